/*
 * Turns mouse input on the equalizer's graph into band changes and paints the band points, the
 * response curve and the listening readout. A press picks a point or a width handle, moves change
 * that band through the equalizer, and the release clears the pick and the solo listening that
 * went with it. Hit tests read the equalizer's current bands, while painting reads the shape
 * returned by ReadShape. The band and response graphs refresh their pixel mapping before they use
 * it, because view and scale may have changed since the last call. Listening at a frequency is
 * held in the equalizer, so the auto-listen graph has no state of its own.
 */
#include "plugins/equalizer/equalizer_graphs.h"

#include "controls/basic/builtin_help.h"
#include "controls/core/control.h"
#include "controls/core/style.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "graphs/graph_editor.h"
#include "plugins/equalizer/band_point_images.h"
#include "plugins/equalizer/equalizer_settings.h"
#include "windows/drawer.h"
#include "windows/text_layout.h"
#include "windows/window_system.h"
#include "xml/store_context.h"
#include "xml/values/name_table_gui.h"
#include "xml/values/physical.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>

namespace {

// Converting a double outside the integer's range is undefined in C++, so the value is first
// limited to plus or minus 1e9, which fits 32 bits and leaves room for the subtractions in the hit
// tests. NaN goes to -1e9, far off the screen. The fraction is cut towards zero: 12.9 gives 12 and
// -0.5 gives 0.
std::int32_t Truncate(double value) noexcept {
    constexpr double Limit = 1e9;
    return static_cast<std::int32_t>(std::isnan(value) ? -Limit : std::clamp(value, -Limit, Limit));
}

// Events arrive in top-window coordinates, but the graph area and the transform work in the
// editor's own. With the editor's origin at x 120, an event at 300 becomes 180. The const_cast is
// there only to call GetWindowOrigin on a const editor.
TwPoint EditorPoint(const TwGraphEditor& editor, const TwSystemEvent& event) noexcept {
    const TwPoint origin = const_cast<TwGraphEditor&>(editor).GetWindowOrigin();
    return {event.x - origin.x, event.y - origin.y};
}

// Decides whether a band has handles to draw and grab and whether the wheel acts on it; it depends
// on the type alone, not on the band being enabled.
bool HasWidth(const BandPoint& band) noexcept {
    return BandTypeHasQ(band.type);
}

// The x range is fixed here so that points and response curve share one frequency scale; only the
// dB limits differ between the graphs.
void UpdateRanges(TwGraphTransform& transform, const TwGraphEditor& editor, double yLow,
                  double yHigh) noexcept {
    transform.Update(editor, TwEqualizerGraphRange::XMin, TwEqualizerGraphRange::XMax, yLow, yHigh);
}

} // namespace

// ---- band points ----

double TwEqualizerBandGraph::DefaultWidth() noexcept {
    // Comes to about 0.8746 on the width scale, the value that a double-click or right click on a
    // handle restores and that a newly enabled band starts with.
    constexpr double Root = 0.9670623167325063;
    return Root * Root * Root * Root;
}

TwEqualizerBandGraph::TwEqualizerBandGraph(TwEqualizerBase& equalizer) : equalizer(equalizer) {}

void TwEqualizerBandGraph::GetRanges(double& xMin, double& xMax, double& yMin, double& yMax) {
    xMin = TwEqualizerGraphRange::XMin;
    xMax = TwEqualizerGraphRange::XMax;
    yMin = TwEqualizerGraphRange::YMin;
    yMax = TwEqualizerGraphRange::YMax;
}

void TwEqualizerBandGraph::OnEditorChanged(TwGraphEditor& editor) {
    UpdateGeometry(editor);
}

// Has to run before any hit test or PixelOf call, as it sets the transform, radius and reach they
// depend on. The images are loaded first because the radius is taken from band 0's image.
void TwEqualizerBandGraph::UpdateGeometry(TwGraphEditor& editor) {
    UpdateRanges(transform, editor, TwEqualizerGraphRange::YMin, TwEqualizerGraphRange::YMax);
    // The images follow the style's scale; every band's image has the same size.
    LoadBandPointImages(editor);
    const TwBitmap& image = GetBandPointImage(0);
    radius = image.GetWidth() > 0 && image.GetHeight() > 0 ? image.GetWidth() / 2
                                                           : editor.ScaleX(PointRadius);
    reach = editor.ScaleX(HandleReach);
}

bool TwEqualizerBandGraph::SaveState(TwXMLItem& item) {
    // The lock is held for the whole walk over the bands, so the stored list is one consistent
    // state and not a mix of before and after a change.
    TwLocker locker(equalizer.GetUpdateLock());
    TwStoreContext context(true, &item);
    StoreBandList(equalizer, context, "point");
    return true;
}

void TwEqualizerBandGraph::LoadState(TwXMLItem& item) {
    TwLocker locker(equalizer.GetUpdateLock());
    // Defaults go in first, under the same lock as the load, so a band that has no stored item
    // ends up with default values and not with those it had before.
    for (int i = 0; i < equalizer.GetBandCount(); ++i) {
        equalizer.GetBand(i).SetDefaults();
    }
    TwStoreContext context(false, &item);
    StoreBandList(equalizer, context, "point");
}

TwPoint TwEqualizerBandGraph::PixelOf(const BandPoint& band) const noexcept {
    return {Truncate(transform.XToPixel(band.x)), Truncate(transform.YToPixel(band.y))};
}

// The hit area is a square around the point, edges included: with a radius of 5, a click 5 pixels
// off on both axes still counts. An enabled band returns at once, while a disabled one is only
// remembered, so an enabled point lying under or over a disabled one can still be reached.
std::int32_t TwEqualizerBandGraph::PointAt(std::int32_t x, std::int32_t y) const noexcept {
    std::int32_t found = -1;
    for (int i = 0; i < equalizer.GetBandCount(); ++i) {
        const BandPoint& band = equalizer.GetBand(i);
        const TwPoint p = PixelOf(band);
        if (std::abs(p.x - x) <= radius && std::abs(p.y - y) <= radius) {
            if (band.enabled) {
                return i;
            }
            found = i;
        }
    }
    return found;
}

// The box reaches radius + reach to both sides, 55 pixels with the default sizes at 100 %,
// whatever the band's current width is. It also covers the point itself, which is why callers try
// PointAt first. leftSide may be null and is written only on a hit; a pointer exactly at the
// centre counts as the right side.
std::int32_t TwEqualizerBandGraph::WidthHandleAt(std::int32_t x, std::int32_t y,
                                                 bool* leftSide) const noexcept {
    for (int i = 0; i < equalizer.GetBandCount(); ++i) {
        const BandPoint& band = equalizer.GetBand(i);
        if (!band.enabled || !HasWidth(band)) {
            continue;
        }
        const TwPoint p = PixelOf(band);
        if (std::abs(p.y - y) <= radius && std::abs(p.x - x) <= radius + reach) {
            if (leftSide != nullptr) {
                *leftSide = x < p.x;
            }
            return i;
        }
    }
    return -1;
}

bool TwEqualizerBandGraph::InArea(const TwGraphEditor& editor, const TwPoint& at) const noexcept {
    return editor.GetGraphArea().Contains({at.x, at.y});
}

// Makes the band the listened one for the length of the drag; OnRelease takes that back with
// SetListenBand(-1).
void TwEqualizerBandGraph::StartDrag(std::int32_t band, const TwPoint& at) {
    draggedPoint = band;
    last = at;
    equalizer.SetListenBand(band);
}

// To be called after the equalizer has taken the change, since the callback's receiver may read
// the band's new values. The callback is optional; the repaint is requested either way.
void TwEqualizerBandGraph::Changed(TwGraphEditor& editor, std::int32_t band) {
    if (onPointChanged) {
        onPointChanged(band);
    }
    editor.Invalidate();
}

// Besides -1 for none, this rejects an index that no longer fits the current band count, so the
// drag and context indices are tested with it before use.
bool TwEqualizerBandGraph::IsBand(std::int32_t index) const noexcept {
    return index >= 0 && index < equalizer.GetBandCount();
}

std::int32_t TwEqualizerBandGraph::OnMouse(TwGraphEditor& editor, const TwSystemEvent& event) {
    UpdateGeometry(editor);
    const TwPoint at = EditorPoint(editor, event);
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown:
    case TwSystemEvent::LeftDoubleClick:
        return OnLeftPress(editor, event.type == TwSystemEvent::LeftDoubleClick, at);
    case TwSystemEvent::MouseMove:
        return OnDrag(editor, at, event.modifiers);
    case TwSystemEvent::LeftButtonUp:
    case TwSystemEvent::MouseLeave:
        return OnRelease(editor, event.type == TwSystemEvent::LeftButtonUp);
    case TwSystemEvent::RightButtonDown:
        // The press only remembers the band; the action waits for the button to come up, where
        // OnRightUp checks that the pointer is still on the same band. A press outside the graph
        // area leaves no band remembered, so the release does nothing.
        contextIndex = -1;
        if (InArea(editor, at)) {
            contextIndex = PointAt(at.x, at.y);
            if (contextIndex < 0) {
                contextIndex = WidthHandleAt(at.x, at.y, nullptr);
            }
        }
        return contextIndex >= 0 ? 1 : 0;
    case TwSystemEvent::RightButtonUp:
        return OnRightUp(editor, at);
    case TwSystemEvent::Wheel:
        return OnWheel(editor, at, event);
    default:
        return 0;
    }
}

// Any earlier drag is dropped first, so at most one of draggedPoint and draggedWidth is set
// afterwards. A single press starts a drag; a double-click toggles a point, resets a handle's
// width or, on empty space, brings up a disabled band.
std::int32_t TwEqualizerBandGraph::OnLeftPress(TwGraphEditor& editor, bool doubleClick,
                                               const TwPoint& at) {
    draggedPoint = -1;
    draggedWidth = -1;
    if (!InArea(editor, at)) {
        return 0;
    }
    // A width drag measures its first movement from here, as it does not go through StartDrag.
    last = at;
    const std::int32_t point = PointAt(at.x, at.y);
    bool left = false;
    // The handle is looked up only when no point was hit, because the handle's box includes the
    // point and would otherwise compete with it.
    const std::int32_t handle = point < 0 ? WidthHandleAt(at.x, at.y, &left) : -1;
    if (!doubleClick) {
        if (point >= 0) {
            StartDrag(point, at);
            return 1;
        }
        if (handle >= 0) {
            draggedWidth = handle;
            grabbedLeft = left;
            equalizer.SetListenBand(handle);
            return 1;
        }
        return 0;
    }
    if (point >= 0) {
        equalizer.ToggleBand(point);
        Changed(editor, point);
        return 1;
    }
    if (handle >= 0) {
        equalizer.SetBandWidth(handle, DefaultWidth());
        Changed(editor, handle);
        return 1;
    }
    return EnableNearestBand(editor, at);
}

std::int32_t TwEqualizerBandGraph::EnableNearestBand(TwGraphEditor& editor, const TwPoint& at) {
    // Empty space: the nearest disabled band comes on at the pointer and follows it.
    const double mx = transform.PixelToX(at.x);
    const double my = transform.PixelToY(at.y);
    std::int32_t nearest = -1;
    double distance = 1.7e308;
    for (int i = 0; i < equalizer.GetBandCount(); ++i) {
        const BandPoint& band = equalizer.GetBand(i);
        // The squared distance mixes decades and dB without scaling, so gain weighs heavily: a
        // band one decade away at the same gain scores 1, one at the same frequency but 2 dB off
        // scores 4. On a tie the lower index stays, because the comparison is strict.
        const double d = (band.x - mx) * (band.x - mx) + (band.y - my) * (band.y - my);
        if (!band.enabled && d < distance) {
            distance = d;
            nearest = i;
        }
    }
    // With all bands already enabled there is nothing to bring up, and the double-click has no
    // effect.
    if (nearest < 0) {
        return 0;
    }
    equalizer.EnableBandAt(nearest, mx, my, DefaultWidth());
    // The button is still down from the double-click, so the moves that follow drag the new point
    // until the release.
    StartDrag(nearest, at);
    Changed(editor, nearest);
    return 1;
}

// A point drag places the band at the pointer, or with Ctrl moves it by small steps relative to
// the last position. An empty optional leaves that coordinate untouched. Ten pixels to the right
// with Ctrl add 10 * 0.0005, or 0.5 %, of the frequency range; the vertical difference is reversed
// because pixels count downwards while gain counts upwards.
std::int32_t TwEqualizerBandGraph::OnDrag(TwGraphEditor& editor, const TwPoint& at,
                                          std::uint8_t modifiers) {
    const bool ctrl = (modifiers & TwSystemEvent::Control) != 0;
    if (IsBand(draggedPoint)) {
        // Shift keeps the frequency, Alt the gain.
        const bool keepX = (modifiers & TwSystemEvent::Shift) != 0;
        const bool keepY = (modifiers & TwSystemEvent::Alt) != 0;
        if (ctrl) {
            const double xSpan = TwEqualizerGraphRange::XMax - TwEqualizerGraphRange::XMin;
            const double ySpan = TwEqualizerGraphRange::YMax - TwEqualizerGraphRange::YMin;
            equalizer.MoveBandBy(
                draggedPoint,
                keepX ? std::nullopt : std::optional((at.x - last.x) * FineStep * xSpan),
                keepY ? std::nullopt : std::optional((last.y - at.y) * FineStep * ySpan));
        } else {
            equalizer.MoveBandTo(draggedPoint,
                                 keepX ? std::nullopt : std::optional(transform.PixelToX(at.x)),
                                 keepY ? std::nullopt : std::optional(transform.PixelToY(at.y)));
        }
        // Kept current in both modes, so pressing Ctrl in the middle of a drag continues from the
        // pointer's present position without a jump.
        last = at;
        Changed(editor, draggedPoint);
        return 1;
    }
    if (IsBand(draggedWidth)) {
        // The signs are arranged so that pulling either handle outwards widens the band. Right
        // handle 10 pixels right: d is -10, the change is -(0.005 * -10) = +0.05. Left handle 10
        // pixels left: d is 10, turned into -10, and again +0.05. With Ctrl the same move gives
        // 0.005.
        double d = last.x - at.x;
        if (grabbedLeft) {
            d = -d;
        }
        equalizer.ChangeBandWidth(draggedWidth, -((ctrl ? FineStep : WidthStep) * d));
        Changed(editor, draggedWidth);
        // The pointer is put back where it was, so the handle drags without it moving away
        // (the cursor is hidden meanwhile).
        if ((at.x != last.x || at.y != last.y) && !editor.SetCursorPos(last.x, last.y)) {
            // When the cursor could be put back, last stays the anchor and the next move is
            // measured from it again; a move event at the anchor itself changes nothing. When it
            // could not, the anchor must follow the pointer, or the same distance would be added
            // again at every move.
            last = at;
        }
        return 1;
    }
    last = at;
    return 0;
}

std::int32_t TwEqualizerBandGraph::OnRelease(TwGraphEditor& editor, bool buttonUp) {
    const bool dragging = IsBand(draggedPoint) || IsBand(draggedWidth);
    // Read before the indices are cleared, since the final notification still needs the band.
    const std::int32_t band = IsBand(draggedPoint) ? draggedPoint : draggedWidth;
    draggedPoint = -1;
    draggedWidth = -1;
    if (!dragging) {
        return 0;
    }
    // The band plays on its own (auto-listen) only while it is dragged.
    equalizer.SetListenBand(-1);
    Changed(editor, band);
    // A pointer leaving the window ends the drag just like a release, but is reported as 0.
    return buttonUp ? 1 : 0;
}

std::int32_t TwEqualizerBandGraph::OnRightUp(TwGraphEditor& editor, const TwPoint& at) {
    const std::int32_t context = contextIndex;
    contextIndex = -1;
    if (!InArea(editor, at) || !IsBand(context)) {
        return 0;
    }
    // The point is tested before the handle, as in the press. Releasing on the point opens its
    // context action; releasing beside it, within the same band's handle box, sets the default
    // width, even if the press was on the point.
    if (PointAt(at.x, at.y) == context) {
        if (onPointContext) {
            onPointContext(context);
        }
        return 1;
    }
    if (WidthHandleAt(at.x, at.y, nullptr) == context) {
        equalizer.SetBandWidth(context, DefaultWidth());
        Changed(editor, context);
        return 1;
    }
    return 0;
}

// Works on disabled points too, as long as their type has a width. The division is done in double
// so that partial notches count: one notch adds 0.025, half a notch 0.0125, and with Ctrl a full
// notch adds 0.0005.
std::int32_t TwEqualizerBandGraph::OnWheel(TwGraphEditor& editor, const TwPoint& at,
                                           const TwSystemEvent& event) {
    const std::int32_t point = PointAt(at.x, at.y);
    if (!IsBand(point) || !HasWidth(equalizer.GetBand(point))) {
        return 0;
    }
    const bool ctrl = (event.modifiers & TwSystemEvent::Control) != 0;
    const double steps = static_cast<double>(event.wheelDelta) / TwSystemEvent::WheelStep;
    equalizer.ChangeBandWidth(point, (ctrl ? FineStep : WheelWidthStep) * steps);
    Changed(editor, point);
    return 1;
}

// The drag state comes first, so the cursor keeps its shape even when a fast move carries the
// pointer off the point or handle. -1 means the graph has no cursor of its own for this place.
std::int32_t TwEqualizerBandGraph::GetCursor(TwGraphEditor& editor, std::int32_t x, std::int32_t y,
                                             std::uint8_t) {
    UpdateGeometry(editor);
    if (draggedPoint >= 0) {
        return TwStdCursor::Move;
    }
    if (draggedWidth >= 0) {
        return TwStdCursor::Hollow;
    }
    if (PointAt(x, y) >= 0) {
        return TwStdCursor::Move;
    }
    if (WidthHandleAt(x, y, nullptr) >= 0) {
        return TwStdCursor::ArrowLeftRight;
    }
    return -1;
}

void TwEqualizerBandGraph::GetHelp(TwXMLItem& helpItem) {
    AddUsageLine(helpItem,
                 "<control>Left mouse button</control> can be used to drag a <i>point</i> or "
                 "<i>point width</i>. Hold <control>Ctrl</control> for more accuracy. Hold "
                 "<control>Shift</control> to keep X coordinate and move just with Y. Hold "
                 "<control>Alt</control> to keep Y coordinate and move just with X.");
    AddUsageLine(helpItem, "<control>Left mouse button double-click</control> enables or disables "
                           "the point.");
    AddUsageLine(helpItem, "<control>Mouse wheel</control> modifies a <i>point width</i>. Hold "
                           "<control>Ctrl</control> for more accuracy.");
    AddUsageLine(helpItem, "<control>Right mouse button</control> can be used to change filter "
                           "type of a band.");
}

void TwEqualizerBandGraph::Draw(TwGraphEditor& editor, TwDrawer& drawer) {
    UpdateGeometry(editor);
    TwRect previous;
    drawer.GetClipRect(previous);
    TwRect clip;
    // Points near the border would otherwise paint over the axes; the previous clip is kept and
    // put back at the end.
    drawer.SetClipRect(clip.Intersect(previous, editor.GetGraphArea()));
    TwStyle* style = editor.GetStyle();
    TwFont* font = style != nullptr
                       ? style->GetFont(TwStdFont::Small, &editor, editor.GetDrawState())
                       : nullptr;
    constexpr std::int32_t FullAlpha = 255;
    // The bars are 3 pixels high and the ticks 3 wide and 7 high at 100 %.
    const std::int32_t bar = editor.ScaleY(1);
    const std::int32_t tickWidth = editor.ScaleX(1);
    const std::int32_t tickHeight = editor.ScaleY(3);
    const std::int32_t offset = editor.ScaleX(HandleOffset);
    const std::int32_t span = editor.ScaleX(HandleSpan);
    // The bands as the latest rebuild published them: the paint takes no processing lock.
    const TwEqualizerShape& shape = equalizer.ReadShape();
    // Painted from last to first so that lower bands lie on top, in keeping with the hit tests,
    // which give the lower index precedence among enabled bands.
    for (int i = shape.bandCount - 1; i >= 0; --i) {
        const BandPoint& band = shape.bands[i];
        // Disabled bands stay visible but faint: 255 * 51 / 256 gives an alpha of 50.
        const std::int32_t alpha = band.enabled ? FullAlpha : FullAlpha * 51 / 256;
        const TwBitmap& image = GetBandPointImage(i);
        const bool hasImage = image.GetWidth() > 0 && image.GetHeight() > 0;
        radius = hasImage ? image.GetWidth() / 2 : editor.ScaleX(PointRadius);
        const TwColor colour = GetBandColour(i);
        const TwColor handle{
            colour.blue, colour.green, colour.red,
            static_cast<std::uint8_t>((alpha * 221 / 256) * (colour.alpha + 1) / 256)};
        const TwPoint p = PixelOf(band);
        if (band.enabled && HasWidth(band)) {
            // Distance from the centre to the tick. At 100 % with radius 5 and the default width
            // it is floor(5 + 10 + 40 * 0.8746) = 49, so the tick covers 48 to 50 pixels from the
            // centre, and the bar runs from the radius to 48 and does not overlap the tick.
            const auto c = static_cast<std::int32_t>(std::floor(radius + offset + span * band.q));
            drawer.FillRectangle(p.x - c + 1, p.y - bar, p.x - radius, p.y + bar, handle,
                                 TwColorOp::Alphablend);
            drawer.FillRectangle(p.x + radius, p.y - bar, p.x - 1 + c, p.y + bar, handle,
                                 TwColorOp::Alphablend);
            drawer.FillRectangle(p.x - c - tickWidth, p.y - tickHeight, p.x - c + tickWidth,
                                 p.y + tickHeight, handle, TwColorOp::Alphablend);
            drawer.FillRectangle(p.x + c - tickWidth, p.y - tickHeight, p.x + c + tickWidth,
                                 p.y + tickHeight, handle, TwColorOp::Alphablend);
        }
        if (hasImage) {
            const std::int32_t left = p.x - image.GetWidth() / 2;
            const std::int32_t top = p.y - image.GetHeight() / 2;
            // The rectangle includes its right and bottom edges, hence the - 1.
            drawer.BitBlt({left, top, left + image.GetWidth() - 1, top + image.GetHeight() - 1},
                          image, 0, 0, alpha, TwColorOp::Alphablend);
            continue;
        }
        // Without the style's image: a plain disc with the number in white.
        drawer.FillCircle(p, radius, handle, TwColorOp::Alphablend);
        const TwColor white{255, 255, 255, static_cast<std::uint8_t>(alpha)};
        drawer.AlignedTextOut(font, p.x - radius, p.y - radius, p.x + radius, p.y + radius,
                              Int32ToString(i + 1), TwTextAlignCentre | TwTextAlignMiddle, white,
                              TwColorOp::Alphablend);
    }
    // The index is checked against the shape's own band count, as the values shown come from the
    // shape and not from the equalizer's current bands.
    if (draggedPoint >= 0 && draggedPoint < shape.bandCount) {
        const BandPoint& band = shape.bands[draggedPoint];
        editor.SetHoverText(editor.FormatPoint(band.x, band.y), TwColor{0, 0, 0, 0});
    } else if (draggedWidth >= 0 && draggedWidth < shape.bandCount) {
        // The stored q is a position on the width scale, so the readout asks for the real Q.
        const double q = shape.bands[draggedWidth].GetRealQ();
        TwString text("Q\n");
        text += TwFormat(TwString("{0;.2}")).Insert(q).GetString();
        editor.SetHoverText(text, TwColor{0, 0, 0, 0});
    }
    drawer.SetClipRect(previous);
}

// ---- response curve ----

TwEqualizerResponseGraph::TwEqualizerResponseGraph(TwEqualizerBase& equalizer, int channel)
    : equalizer(equalizer), channel(channel) {}

void TwEqualizerResponseGraph::OnEditorChanged(TwGraphEditor& editor) {
    UpdateRanges(transform, editor, -RangeDb, RangeDb);
}

// Taken once per drawing, so that all columns are computed from the same set of sections. A
// negative count is treated as no sections.
void TwEqualizerResponseGraph::TakeSnapshot() {
    const TwEqualizerShape& shape = equalizer.ReadShape();
    sampleRate = shape.sampleRate;
    sectionCount = std::clamp(shape.sectionCount, 0, TwEqualizerShape::MaximumSections);
    std::copy_n(shape.sections, sectionCount, sections);
}

double TwEqualizerResponseGraph::GetValue(double x) const noexcept {
    if (sectionCount == 0 || !(sampleRate > 0.0)) {
        return 0.0;
    }
    const double omega = 6.283185307179586 * std::pow(10.0, x) / sampleRate;
    const std::complex<double> z1 = std::polar(1.0, -omega);
    const std::complex<double> z2 = std::polar(1.0, -2.0 * omega);
    double magnitude = 1.0;
    for (int i = 0; i < sectionCount; ++i) {
        const TwEqualizerBase::Section& s = sections[i];
        const std::complex<double> numerator = s.b0 + s.b1 * z1 + s.b2 * z2;
        // The feedback coefficients are stored with their sign already reversed, so they are
        // subtracted here where the usual form adds a1 and a2.
        const std::complex<double> denominator = 1.0 - s.minusA1 * z1 - s.minusA2 * z2;
        magnitude *= std::abs(numerator) / std::abs(denominator);
    }
    return 20.0 * std::log10(magnitude);
}

void TwEqualizerResponseGraph::Draw(TwGraphEditor& editor, TwDrawer& drawer) {
    UpdateRanges(transform, editor, -RangeDb, RangeDb);
    const TwRect& area = editor.GetGraphArea();
    if (area.IsEmpty()) {
        return;
    }
    TwRect previous;
    drawer.GetClipRect(previous);
    TwRect clip;
    drawer.SetClipRect(clip.Intersect(previous, area));
    TakeSnapshot();
    const TwColor colour = GetColor(editor, drawer);
    TwColor fill = colour;
    // A fully opaque curve colour gives (25500 + 100) / 256 = 100, so the spectrum stays visible
    // through the fill.
    fill.alpha = static_cast<std::uint8_t>((colour.alpha * 100 + 100) / 256);
    const auto base = static_cast<std::int32_t>(std::floor(transform.YToPixel(0.0) + 0.5));
    double previousY = 0.0;
    // Only the columns inside the clip are computed, which keeps a partial repaint cheap. Each is
    // filled between the curve and the 0 dB row, above it for a boost and below it for a cut.
    for (std::int32_t column = clip.left; column <= clip.right; ++column) {
        const double value = std::clamp(GetValue(transform.PixelToX(column)), -RangeDb, RangeDb);
        // A magnitude of zero gives minus infinity, which the clamp turns into -24 dB; NaN passes
        // through the clamp and is drawn at 0 dB.
        const double y = transform.YToPixel(std::isnan(value) ? 0.0 : value);
        const auto row = static_cast<std::int32_t>(std::floor(y + 0.5));
        drawer.FillRectangle(column, std::min(row, base), column, std::max(row, base), fill,
                             TwColorOp::Alphablend);
        // The first column has no previous value to draw a line from.
        if (column > clip.left) {
            drawer.MoveToSubpixel({static_cast<double>(column - 1), previousY});
            drawer.LineToSubpixel({static_cast<double>(column), y}, colour, TwColorOp::Alphablend);
        }
        previousY = y;
    }
    drawer.SetClipRect(previous);
}

// ---- auto-listen ----

TwEqualizerAutoListenGraph::TwEqualizerAutoListenGraph(TwEqualizerBase& equalizer)
    : equalizer(equalizer) {}

// Calls into the equalizer, which therefore has to outlive the graph.
TwEqualizerAutoListenGraph::~TwEqualizerAutoListenGraph() {
    StopListening();
}

void TwEqualizerAutoListenGraph::StopListening() {
    // Returning early spares a filter rebuild when neither kind of listening is on, so the method
    // can be called at any time.
    if (!equalizer.IsListeningAtFrequency() && equalizer.GetListenBand() < 0) {
        return;
    }
    // Frequency and width are passed back unchanged; only the switch goes off.
    equalizer.SetListenAtFrequency(false, equalizer.GetListenFrequency(),
                                   equalizer.GetListenWidth());
    equalizer.SetListenBand(-1);
    equalizer.Update();
}

// Maps the pointer through the visible part of the graph, so zooming is respected: with a view
// from 0.25 to 0.75, a quarter of the way across gives b = 0.375, which is 1.125 decades above
// XMin. The clamps hold the position at the edge once the pointer is dragged outside the area, and
// max(1, ...) avoids dividing by zero in an empty one. The top of the graph gives the largest
// width value, the bottom the smallest.
void TwEqualizerAutoListenGraph::ListenAt(TwGraphEditor& editor, const TwPoint& at) {
    const TwRect& area = editor.GetGraphArea();
    const double width = std::max(1, area.right - area.left);
    const double height = std::max(1, area.bottom - area.top);
    const double b =
        std::clamp(editor.GetViewXMin() +
                       (editor.GetViewXMax() - editor.GetViewXMin()) * (at.x - area.left) / width,
                   0.0, 1.0);
    const double w =
        std::clamp(editor.GetViewYMin() + (editor.GetViewYMax() - editor.GetViewYMin()) *
                                              (area.bottom - at.y) / height,
                   0.0, 1.0);
    equalizer.SetListenAtFrequency(true, std::pow(10.0, 3.0 * b + TwEqualizerGraphRange::XMin), w);
    equalizer.Update();
    editor.Invalidate();
}

std::int32_t TwEqualizerAutoListenGraph::OnMouse(TwGraphEditor& editor,
                                                 const TwSystemEvent& event) {
    const TwPoint at = EditorPoint(editor, event);
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown:
        if (!editor.GetGraphArea().Contains({at.x, at.y})) {
            return 0;
        }
        if (equalizer.IsAutoListenEnabled() || (event.modifiers & TwSystemEvent::Shift) != 0) {
            ListenAt(editor, at);
            return 1;
        }
        return 0;
    case TwSystemEvent::MouseMove:
        // Whether listening is on decides here, not auto-listen or Shift, so letting go of Shift
        // during the drag does not stop it.
        if (!equalizer.IsListeningAtFrequency()) {
            return 0;
        }
        ListenAt(editor, at);
        return 1;
    case TwSystemEvent::LeftButtonUp:
    case TwSystemEvent::MouseLeave:
        if (!equalizer.IsListeningAtFrequency()) {
            return 0;
        }
        StopListening();
        editor.Invalidate();
        return event.type == TwSystemEvent::LeftButtonUp ? 1 : 0;
    default:
        return 0;
    }
}

void TwEqualizerAutoListenGraph::Draw(TwGraphEditor& editor, TwDrawer&) {
    if (!equalizer.IsListeningAtFrequency()) {
        return;
    }
    const double frequency = equalizer.GetListenFrequency();
    TwString text = FormatFrequency(frequency);
    text += "\n";
    text += FormatNoteWithCents(frequency);
    editor.SetHoverText(text, TwColor{0, 0, 0, 0});
}
