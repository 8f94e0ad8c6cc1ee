// The envelope graph's envelope, change notices, transform, help and stored state.
#include "graphs/envelope/envelope_graph.h"

#include "controls/basic/builtin_help.h"
#include "controls/core/control.h"
#include "foundation/core/exception.h"
#include "graphs/envelope/detail/envelope_graph_support.h"
#include "graphs/graph_editor.h"
#include "windows/windows.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <cmath>

using namespace TwEnvelopeGraphDetail;

// Keeps the envelope pointer, the computed curve and the pixel transform of the graph in step with
// each other. The pointer is non-null from construction on, since SetEnvelope answers null with a
// fresh empty envelope, and OwnsEnvelopeFlag decides whether the graph deletes it. Replacing the
// envelope or loading its state ends in Rebuild, which refreshes the computer that
// CurveValueAtPixel reads. The conversions between pixels and values rest on the bounds stored by
// OnEditorChanged, so that has to run first whenever the view or the area changes.
TwEnvelopeGraph::TwEnvelopeGraph() {
    SetGraphFlags(EnabledFlag | VisibleFlag | FillFlag | ImmediateFlag);
    CreateOwnEnvelope();
}

TwEnvelopeGraph::~TwEnvelopeGraph() {
    if (HasGraphFlag(OwnsEnvelopeFlag)) {
        delete envelope;
    }
}

void TwEnvelopeGraph::SetEnvelope(TwEnvelope* value, bool owned) {
    // Passing the current pointer again must not delete it; such a call only changes who owns it
    // and rebuilds the curve.
    if (HasGraphFlag(OwnsEnvelopeFlag) && value != envelope) {
        delete envelope;
    }
    envelope = value;
    SetGraphFlag(OwnsEnvelopeFlag, owned && value != nullptr);
    if (envelope == nullptr) {
        CreateOwnEnvelope();
        return;
    }
    Rebuild();
}

void TwEnvelopeGraph::CreateOwnEnvelope() {
    if (HasGraphFlag(OwnsEnvelopeFlag)) {
        delete envelope;
    }
    envelope = new TwEnvelope();
    SetGraphFlag(OwnsEnvelopeFlag, true);
    Rebuild();
}

// Copies under the lock and builds after releasing it, so a thread waiting for the envelope is
// held up by the copy alone and not by the curve calculation.
void TwEnvelopeGraph::Rebuild() {
    TwEnvelope copy;
    {
        TwOptionalLockGuard guard(lock);
        copy = *envelope;
    }
    try {
        computer.Build(copy);
    } catch (const TwException&) {
        // A point of an unknown type: the last good curve stays.
    }
}

void TwEnvelopeGraph::PostChange() {
    TwOnNotifyParams params;
    params.sender = this;
    changed.Post(TwControl::GetWindows(), params);
}

void TwEnvelopeGraph::MarkChanged(bool isChanged) {
    // The argument counts only in the deferred mode, where repeated calls during a drag collapse
    // into one pending mark.
    if (HasGraphFlag(ImmediateFlag)) {
        PostChange();
    } else {
        SetGraphFlag(PendingChangeFlag, isChanged);
    }
}

void TwEnvelopeGraph::GetRanges(double& xMin, double& xMax, double& yMin, double& yMax) {
    xMin = envelope->minimumX;
    xMax = envelope->maximumX;
    yMin = envelope->minimumY;
    yMax = envelope->maximumY;
}

// Turns the editor's view, given as fractions of the full range, into value limits. With a range
// of 0 to 4 and a view from 0.25 to 0.75, x0 becomes 1 and x1 becomes 3.
void TwEnvelopeGraph::OnEditorChanged(TwGraphEditor& editor) {
    lastEditor = &editor;
    const TwRect& area = editor.GetGraphArea();
    left = area.left;
    top = area.top;
    right = area.right;
    bottom = area.bottom;
    const double width = envelope->maximumX - envelope->minimumX;
    const double height = envelope->maximumY - envelope->minimumY;
    x0 = envelope->minimumX + width * editor.GetViewXMin();
    x1 = envelope->minimumX + width * editor.GetViewXMax();
    y0 = envelope->minimumY + height * editor.GetViewYMin();
    y1 = envelope->minimumY + height * editor.GetViewYMax();
}

double TwEnvelopeGraph::ValueToPixelX(double x) const noexcept {
    return left + (x - x0) * (right - left) / (x1 - x0);
}

double TwEnvelopeGraph::ValueToPixelY(double y) const noexcept {
    // Pixel rows grow downwards while values grow upwards, so the distance is taken off the
    // bottom: with rows 0 to 200 and values 0 to 1, 0.25 lands on 200 - 50 = 150.
    return bottom - (y - y0) * (bottom - top) / (y1 - y0);
}

// Inverse of ValueToPixelX. The result is not limited to the envelope's range, so a caller that
// needs a value inside it has to clamp.
double TwEnvelopeGraph::PixelToValueX(double px, bool snap) {
    double x = x0 + (px - left) * (x1 - x0) / (right - left);
    // An area without width divides by zero; the infinity or NaN is replaced here so that it
    // cannot reach a point.
    if (!std::isfinite(x)) {
        return envelope->minimumX;
    }
    if (snap && lastEditor != nullptr) {
        const double width = envelope->maximumX - envelope->minimumX;
        // The grid works on fractions of the range, so the value is normalised, snapped and scaled
        // back. A range of zero width has no such fraction and stays unsnapped.
        if (width != 0.0) {
            x = envelope->minimumX +
                lastEditor->SnapToGridX((x - envelope->minimumX) / width) * width;
        }
    }
    return x;
}

double TwEnvelopeGraph::PixelToValueY(double py, bool snap) {
    double y = y0 + (bottom - py) * (y1 - y0) / (bottom - top);
    if (!std::isfinite(y)) {
        return envelope->minimumY;
    }
    if (snap && lastEditor != nullptr) {
        const double height = envelope->maximumY - envelope->minimumY;
        if (height != 0.0) {
            y = envelope->minimumY +
                lastEditor->SnapToGridY((y - envelope->minimumY) / height) * height;
        }
    }
    return y;
}

// Evaluates the curve of the last Build, which can lag behind points edited since then.
double TwEnvelopeGraph::CurveValueAtPixel(double px) {
    const double x = PixelToValueX(px, false);
    computer.Rewind(x);
    return computer.Seek(x);
}

void TwEnvelopeGraph::GetHelp(TwXMLItem& helpItem) {
    static const char* const Texts[] = {
        "<control>Left mouse button</control> can be used to select points. If there is a "
        "<i>point</i>, you can move it (or the entire selection) by dragging it. If there is a "
        "<i>curvature circle</i>, you can setup tension by dragging it. If there is a "
        "<i>line</i>, you can drag both edge points of it. If there is a <i>smoothing "
        "controller</i>, you can drag its size. Hold <control>Shift</control> to drag more "
        "accurately. Hold <control>Ctrl</control> to create a new point and remove any points "
        "above or below.",
        "<control>Left mouse button double click</control> can be used to create a new point. If "
        "there is a <i>point</i>, it will be removed instead. If there is a <i>curvature "
        "circle</i>, zero tension will be set. If there is a <i>smoothing controller</i>, zero "
        "size will be set.",
        "<control>Right mouse button</control> shows a context menu relevant to object under the "
        "cursor or the entire selection. Hold <control>Ctrl</control> to create or remove any "
        "points above or below.",
        "<control>Middle mouse button</control> drag creates a new point and removes any points "
        "above or below. It is equal to holding Ctrl and dragging using left mouse button.",
        "<control>Mouse wheel</control> over a point modifies its smoothing controller. If the "
        "point is selected, the entire selection is modified.",
        "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all "
        "selected points."};
    for (const char* text : Texts) {
        AddUsageLine(helpItem, text);
    }
}

bool TwEnvelopeGraph::SaveState(TwXMLItem& item) {
    TwOptionalLockGuard guard(lock);
    TwStoreContext context(true, &item);
    // The same call serves both directions: the context's first argument makes it write here and
    // read in LoadState.
    envelope->StoreSettings(context);
    return true;
}

void TwEnvelopeGraph::LoadState(TwXMLItem& item) {
    {
        TwOptionalLockGuard guard(lock);
        TwStoreContext context(false, &item);
        envelope->StoreSettings(context);
    }
    // Runs after the guard's block has ended, because Rebuild takes the lock itself and is meant
    // to compute outside it.
    Rebuild();
}
