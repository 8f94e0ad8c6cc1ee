// TwGraphEditor: construction, the graph list, the view and its zoomers, text functions, input
// gestures, cursor, help and stored state; the painting lives in graph_editor_paint.cpp.
#include "graphs/graph_editor.h"

#include "controls/basic/builtin_help.h"
#include "controls/containers/zoomer.h"
#include "controls/core/style.h"
#include "controls/core/text_measuring.h"
#include "controls/layouts/corner_layout.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "graphs/axis_renderers.h"
#include "windows/drawer.h"
#include "windows/font.h"
#include "windows/virtual_keys.h"
#include "windows/window_system.h"
#include "windows/windows.h"
#include "xml/values/physical.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

// Margins around the graph area, with and without labels on that side.
constexpr std::int32_t LabelMargin = 41;
constexpr std::int32_t BottomLabelMargin = 17;
constexpr std::int32_t PlainMargin = 5;
// Pixels between a y label and the graph area (as the labels are drawn), and one of air.
constexpr std::int32_t YLabelReach = 5;
// The area the content size asks for, and what the preferred size adds.
constexpr std::int32_t ContentWidth = 60;
constexpr std::int32_t ContentHeight = 30;
constexpr std::int32_t PreferredExtra = 96;
// Values closer than this count as one grid line.
constexpr double GridTolerance = 1e-50;
// Page factor of one digit level: '1' shows the whole range, '0' 0.75^9 of it.
constexpr double DigitZoomBase = 0.75;
constexpr int DigitZeroLevel = 9;

// The three axis texts start with this function, and their setters return to it when given an
// empty one, so FormatX, FormatY and FormatY2 always have something to call.
TwString DefaultValueText(TwGraphEditor&, double value) {
    return FormatPercent(value);
}

// Relies on the mouse event types being numbered in one unbroken run from LeftButtonDown to
// MouseLeave.
bool IsMouseEvent(int type) noexcept {
    return type >= TwSystemEvent::LeftButtonDown && type <= TwSystemEvent::MouseLeave;
}

} // namespace

// The zoomers are children of the editor, placed below and to the right of the graph area by the
// corner layout. They hold the zoom state; the view fields are derived from them in
// OnZoomerChanged.
TwGraphEditor::TwGraphEditor(TwControl* parent, const TwString& name)
    : TwControl(parent, name), xText(DefaultValueText), yText(DefaultValueText),
      y2Text(DefaultValueText) {
    SetControlTypeValue(TwControlType::Control);
    auto* corner = new TwLayoutCorner(this);
    constexpr std::uint8_t AllButtons =
        TwZoomer::ZoomInButton | TwZoomer::ZoomOutButton | TwZoomer::ZoomDefaultButton;
    constexpr std::int32_t Horizontal = 1;
    constexpr std::int32_t Vertical = 2;
    zoomerX =
        new TwZoomer(this, TwString("ZoomerX"), Horizontal, 0.0, 1.0, AllButtons, MinimalPage);
    zoomerY = new TwZoomer(this, TwString("ZoomerY"), Vertical, 0.0, 1.0, AllButtons, MinimalPage);
    corner->GetBottomRow().AddControl(zoomerX);
    corner->GetRightStack().AddControl(zoomerY);
    zoomerX->SetViewCells(&viewXMin, &viewXMax);
    // Both zoomers share one handler. It reads the state of both, so it need not know which one
    // moved.
    zoomerX->GetNotifyEvent().AddHandler(this, &TwGraphEditor::OnZoomerNotify);
    zoomerY->GetNotifyEvent().AddHandler(this, &TwGraphEditor::OnZoomerNotify);
    invalidator = std::make_unique<TwControlInvalidator>(this);
    SetDefaultSize();
}

TwGraphEditor::~TwGraphEditor() {
    // The overlay painters are children; the graphs outlive the editor and must not point at
    // painters that go with it.
    for (TwGraph* graph : graphs) {
        graph->SetOverlayPainter(nullptr);
        // A graph destroyed later then skips ForgetGraph, which would otherwise run on an editor
        // that is gone.
        graph->shownBy = nullptr;
    }
    graphs.clear();
    invalidator.reset();
}

// Reached from a graph's destructor and from AddGraph of another editor. Erasing by value removes
// every entry of the graph, and the graph itself is not deleted, since the editor only borrows it.
void TwGraphEditor::ForgetGraph(TwGraph* graph) noexcept {
    graphs.erase(std::remove(graphs.begin(), graphs.end(), graph), graphs.end());
    graph->shownBy = nullptr;
    // The painter child draws the graph: it goes with it.
    delete graph->GetOverlayPainter();
    // Without this, a graph that moves to another editor would carry a pointer to the deleted
    // painter.
    graph->SetOverlayPainter(nullptr);
}

// The order of adding is also the order in which graphs are offered events and asked for a cursor,
// so an earlier graph wins over a later one.
void TwGraphEditor::AddGraph(TwGraph* graph, bool adoptRanges) {
    TwAssertGuiThread(*this);
    if (graph == nullptr) {
        return;
    }
    // The old editor must let go before shownBy is overwritten. The graph's destructor tells only
    // the editor in shownBy, so the old list would keep a dangling pointer.
    if (graph->shownBy != nullptr && graph->shownBy != this) {
        graph->shownBy->ForgetGraph(graph);
    }
    graphs.push_back(graph);
    graph->shownBy = this;
    // Checked after the push, so a size of 1 means this is the first graph. Later graphs leave the
    // ranges alone.
    if (adoptRanges && graphs.size() == 1) {
        graph->GetRanges(xMin, xMax, yMin, yMax);
    }
    if (graph->HasGraphFlag(TwGraph::OverlayFlag)) {
        // The painter becomes a child of the editor and gets the current overlay bounds;
        // UpdateClipRect moves it along when the layout changes.
        auto* painter = new TwGraph::TwOverlayPainter(this, TwString(), graph);
        graph->SetOverlayPainter(painter);
        painter->SetPositionValue({overlay.left, overlay.top});
        painter->SetSizeValue({static_cast<std::int32_t>(overlay.GetWidth()),
                               static_cast<std::int32_t>(overlay.GetHeight())});
    }
    Invalidate();
}

void TwGraphEditor::SetXTextFunction(ValueText function) {
    xText = function ? std::move(function) : ValueText(DefaultValueText);
}

void TwGraphEditor::SetYTextFunction(ValueText function) {
    yText = function ? std::move(function) : ValueText(DefaultValueText);
}

void TwGraphEditor::SetY2TextFunction(ValueText function) {
    y2Text = function ? std::move(function) : ValueText(DefaultValueText);
}

// Has no default: with an empty function FormatPoint joins the x and y texts on two lines.
void TwGraphEditor::SetPointTextFunction(PointText function) {
    pointText = std::move(function);
}

TwString TwGraphEditor::FormatX(double x) {
    return xText(*this, x);
}

TwString TwGraphEditor::FormatY(double y) {
    return yText(*this, y);
}

TwString TwGraphEditor::FormatY2(double y) {
    return y2Text(*this, y);
}

TwString TwGraphEditor::FormatPoint(double x, double y) {
    if (pointText) {
        return pointText(*this, x, y);
    }
    TwString text = FormatX(x);
    text.AppendLineBreak();
    text.Append(FormatY(y));
    return text;
}

// Gives a position on the whole 0 to 1 axis, not clamped: with the columns 100 to 300 and a view
// of 0.25 to 0.75, pixel 200 gives 0.5 and pixel 0 gives 0. A zero-width area gives NaN or an
// infinity, which callers must handle.
double TwGraphEditor::PixelToX(double px) const noexcept {
    return viewXMin + (viewXMax - viewXMin) * (px - area.left) / (area.right - area.left);
}

// Measured up from the bottom row, so larger values lie higher.
double TwGraphEditor::PixelToY(double py) const noexcept {
    return viewYMin + (viewYMax - viewYMin) * (area.bottom - py) / (area.bottom - area.top);
}

void TwGraphEditor::ZoomInAt(std::int32_t px, std::int32_t py) {
    // An area without width or height has no point to zoom about: that axis keeps its view.
    const double x = PixelToX(px);
    // The Y zoomer counts from the top while the view counts from the bottom, so 0.75 in the view
    // is 0.25 for the zoomer.
    const double y = 1.0 - PixelToY(py);
    if (HasEditorFlag(ZoomXFlag) && std::isfinite(x)) {
        zoomerX->ZoomInAt(x, true);
    }
    if (HasEditorFlag(ZoomYFlag) && std::isfinite(y)) {
        zoomerY->ZoomInAt(y, true);
    }
    // Runs after both axes are set, so the view and the graphs catch up with the two changes
    // together.
    OnZoomerChanged();
}

// Follows ZoomInAt: the same flipped y, and an axis without its zoom flag or without a finite
// position stays as it is.
void TwGraphEditor::ZoomOutAt(std::int32_t px, std::int32_t py) {
    const double x = PixelToX(px);
    const double y = 1.0 - PixelToY(py);
    if (HasEditorFlag(ZoomXFlag) && std::isfinite(x)) {
        zoomerX->ZoomOutAt(x, true);
    }
    if (HasEditorFlag(ZoomYFlag) && std::isfinite(y)) {
        zoomerY->ZoomOutAt(y, true);
    }
    OnZoomerChanged();
}

void TwGraphEditor::OnZoomerNotify(const TwOnNotifyParams&) {
    OnZoomerChanged();
}

// Copies the zoomers' state into the view fields. Code that moves a zoomer calls this afterwards;
// until then the pixel mappings still use the old view.
void TwGraphEditor::OnZoomerChanged() {
    viewXMin = zoomerX->GetPosition();
    viewXMax = zoomerX->GetPosition() + zoomerX->GetPageSize();
    // The Y axis is turned over: position 0.1 with page size 0.5 shows 0.4 to 0.9.
    viewYMin = 1.0 - zoomerY->GetPosition() - zoomerY->GetPageSize();
    viewYMax = 1.0 - zoomerY->GetPosition();
    Refresh();
    // Comes after the view fields are written, because graphs recompute their transforms from
    // them.
    for (TwGraph* graph : graphs) {
        graph->OnEditorChanged(*this);
    }
}

// Only stores the text and colour and asks for no repaint.
void TwGraphEditor::SetHoverText(const TwString& text, TwColor colour) {
    hoverText = text;
    hoverColour = colour;
}

double TwGraphEditor::SnapToGridX(double x) {
    return SnapToGrid(gridX, gridXPrepared, x);
}

double TwGraphEditor::SnapToGridY(double y) {
    return SnapToGrid(gridY, gridYPrepared, y);
}

// An empty grid means no snapping at all, not even to 0 and 1. The first call on a filled grid
// adds those two, sorts and merges near-equal lines. Whoever changes the grid later must clear the
// prepared flag, since the search below needs sorted lines.
double TwGraphEditor::SnapToGrid(std::vector<double>& grid, bool& prepared, double value) {
    if (grid.empty()) {
        return value;
    }
    if (!prepared) {
        grid.push_back(0.0);
        grid.push_back(1.0);
        std::sort(grid.begin(), grid.end());
        grid.erase(std::unique(grid.begin(), grid.end(),
                               [](double a, double b) { return std::abs(a - b) < GridTolerance; }),
                   grid.end());
        prepared = true;
    }
    // NaN compares false with every line, so the search would run to the end and snap it to the
    // last line.
    if (std::isnan(value)) {
        return value;
    }
    // The first line above the value; the interval is [previous, that one].
    auto upper = std::upper_bound(grid.begin(), grid.end(), value);
    // A value below the first line or beyond the last snaps to that outermost line.
    if (upper == grid.begin()) {
        return grid.front();
    }
    if (upper == grid.end()) {
        return grid.back();
    }
    const double high = *upper;
    const double low = *(upper - 1);
    // A tie goes to the upper line: between 0 and 0.25, the value 0.125 becomes 0.25.
    return value - low < high - value ? low : high;
}

// The measured label width is already in pixels and is not scaled again: where the scaled label
// margin is 41, a label 50 pixels wide raises the left margin to 55.
TwRect TwGraphEditor::GetMargins() const noexcept {
    // Design units: the labels in them grow with the style's scaling; the left margin widens
    // further when the widest y label needs it.
    const std::int32_t left = HasEditorFlag(YLabelsFlag)
                                  ? std::max(ScaleX(LabelMargin), yLabelWidth + YLabelReach)
                                  : ScaleX(PlainMargin);
    return {left, ScaleY(PlainMargin),
            ScaleX(HasEditorFlag(Y2LabelsFlag) ? LabelMargin : PlainMargin),
            ScaleY(HasEditorFlag(XLabelsFlag) ? BottomLabelMargin : PlainMargin)};
}

// The left margin uses the label width from the last UpdateClipRect, so the answer can grow after
// a layout pass has measured wider labels.
void TwGraphEditor::GetContentSize(std::int32_t& x, std::int32_t& y) {
    const TwRect margins = GetMargins();
    x = ContentWidth + margins.left + margins.right;
    y = ContentHeight + margins.top + margins.bottom;
}

void TwGraphEditor::QueryContentSize(std::int32_t& x, std::int32_t& y) {
    GetContentSize(x, y);
    x += PreferredExtra;
    y += PreferredExtra;
}

std::uint8_t TwGraphEditor::GetStretchFlags() {
    constexpr std::uint8_t BothDirections = 3;
    return BothDirections;
}

// Answers 0 without a label font or without y labels, which leaves GetMargins on its fixed widths.
std::int32_t TwGraphEditor::MeasureYLabels() {
    TwFont* font = GetLabelFont();
    if (font == nullptr || !HasEditorFlag(YLabelsFlag)) {
        return 0;
    }
    std::int32_t widest = 0;
    const auto measure = [&](const TwString& label) {
        widest =
            std::max(widest, MeasureTextWidth(TwTextMeasure{label, *font}, TwMeasureSingleLine));
    };
    if (yRenderer != nullptr) {
        // The marks the whole axis shows, laid out over the client's height.
        constexpr std::int32_t WideEnough = 100000;
        TwAxisLayout layout;
        TwAxisLayoutParams params;
        // The graph area is not set yet when UpdateClipRect measures, so the client's height is
        // used, and at least 1 so that the renderer has some length to divide.
        const TwRect column{0, 0, WideEnough,
                            std::max<std::int32_t>(1, GetClientRect().GetHeight())};
        // Renders 0 to 1 rather than the current view, so zooming does not shift the left margin.
        yRenderer->Render(font, column, TwAxisRenderer::Vertical, layout, params, 0.0, 1.0);
        for (const TwAxisMark* mark : layout.placed) {
            measure(mark->label);
        }
        return widest;
    }
    // The ends carry the longest numbers of the plain labels.
    measure(FormatY(yMin));
    measure(FormatY(yMax));
    return widest;
}

// The order of steps matters: the label width feeds the margins, the margins give the area, and
// the frame and overlay are built around the area. Graphs are told last, because their transforms
// read the finished area.
void TwGraphEditor::UpdateClipRect() {
    TwControl::UpdateClipRect();
    yLabelWidth = MeasureYLabels();
    const TwRect margins = GetMargins();
    const TwRect& client = GetClientRect();
    area = {client.left + margins.left, client.top + margins.top, client.right - margins.right,
            client.bottom - margins.bottom};
    frame = {area.left - 1, area.top - 1, area.right + 1, area.bottom + 1};
    constexpr std::int32_t OverlayReach = 2;
    // Starts at the control's top row and runs to its right edge, so an overlay graph can also
    // draw over the top and right margins.
    overlay = {area.left - OverlayReach, 0, GetSizeValue().x - 1, area.bottom + OverlayReach};
    zoomerX->SetVisible(HasEditorFlag(ZoomXFlag));
    zoomerY->SetVisible(HasEditorFlag(ZoomYFlag));
    for (TwGraph* graph : graphs) {
        graph->OnEditorChanged(*this);
        if (TwGraph::TwOverlayPainter* painter = graph->GetOverlayPainter()) {
            painter->SetPositionValue({overlay.left, overlay.top});
            painter->SetSizeValue({static_cast<std::int32_t>(overlay.GetWidth()),
                                   static_cast<std::int32_t>(overlay.GetHeight())});
        }
    }
}

bool TwGraphEditor::IsAltHeld(std::uint8_t modifiers) const noexcept {
    // The X11 backend reports Super with the mouse as Alt, since window managers often take
    // Alt with the mouse for themselves.
    return (modifiers & TwSystemEvent::Alt) != 0;
}

// Answers 1 when the gesture used the event and -1 when OnEvent should go on with it. ScrollFlag
// and RectangleZoomFlag carry the drag from one event to the next; a drag must start inside the
// area but may leave it. Double clicks zoom and still answer -1, so graphs see them too.
std::int32_t TwGraphEditor::OnZoomGesture(const TwSystemEvent& event, std::int32_t x,
                                          std::int32_t y) {
    const bool inside = area.Contains({x, y});
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown:
        if (inside && IsAltHeld(event.modifiers)) {
            // The drag is kept in axis positions instead of pixels, so its ends can be given to
            // the zoomers directly.
            dragStartX = dragCurrentX = PixelToX(x);
            dragStartY = dragCurrentY = PixelToY(y);
            SetEditorFlags(
                editorFlags |
                ((event.modifiers & TwSystemEvent::Control) != 0 ? ScrollFlag : RectangleZoomFlag));
            Invalidate();
            return 1;
        }
        break;
    case TwSystemEvent::LeftButtonUp:
        // The end of a scroll does not use up the release, which still travels on to the graphs.
        editorFlags &= ~ScrollFlag;
        if (HasEditorFlag(RectangleZoomFlag)) {
            editorFlags &= ~RectangleZoomFlag;
            const double x0 = std::min(dragStartX, dragCurrentX);
            const double x1 = std::max(dragStartX, dragCurrentX);
            const double y0 = std::min(dragStartY, dragCurrentY);
            const double y1 = std::max(dragStartY, dragCurrentY);
            // A click without movement has no extent. It leaves the view as it was instead of
            // asking for an empty page, but the release still counts as used.
            if (x1 - x0 >= GridTolerance && y1 - y0 >= GridTolerance) {
                zoomerX->SetPageSize(x1 - x0, true);
                zoomerX->SetPosition(x0, true);
                zoomerY->SetPageSize(y1 - y0, true);
                // The zoomer's position is the upper edge counted from the top: a drag from y 0.25
                // to 0.75 sets page 0.5 and position 0.25, which OnZoomerChanged turns back into
                // the view 0.25 to 0.75.
                zoomerY->SetPosition(1.0 - y1, true);
                OnZoomerChanged();
            }
            Invalidate();
            return 1;
        }
        break;
    case TwSystemEvent::LeftDoubleClick:
        if (inside && IsAltHeld(event.modifiers)) {
            ZoomOutAt(x, y);
        }
        break;
    case TwSystemEvent::RightDoubleClick:
        if (inside && IsAltHeld(event.modifiers)) {
            ZoomInAt(x, y);
        }
        break;
    case TwSystemEvent::MouseMove:
        // The read-out only needs a repaint, so the move goes on to the gestures and graphs below.
        if (HasEditorFlag(ValueReadOutFlag)) {
            Invalidate();
        }
        if (HasEditorFlag(ScrollFlag)) {
            // Moves the view against the pointer so that the grabbed value stays under it. With
            // the columns 0 to 200 and a view of 0.25 to 0.75, dragging from pixel 100 to 140 goes
            // from 0.5 to 0.6, so the position becomes 0.15.
            zoomerX->SetPosition(zoomerX->GetPosition() + dragStartX - PixelToX(x), true);
            // The signs are the reverse of the line above because the Y zoomer counts from the
            // top.
            zoomerY->SetPosition(PixelToY(y) + zoomerY->GetPosition() - dragStartY, true);
            OnZoomerChanged();
            // Read again after the view has moved, because the same pixel now stands for another
            // value; the next move is measured from here.
            dragStartX = PixelToX(x);
            dragStartY = PixelToY(y);
            return 1;
        }
        if (HasEditorFlag(RectangleZoomFlag)) {
            dragCurrentX = PixelToX(x);
            dragCurrentY = PixelToY(y);
            Invalidate();
            return 1;
        }
        break;
    default:
        break;
    }
    return -1;
}

// Offers an event first to the zoom gestures, then to the graphs in list order, and last to
// OnUnusedEvent. The first taker ends the search, so Alt drags are kept from the graphs.
std::int32_t TwGraphEditor::OnEvent(const TwSystemEvent& event) {
    const std::int32_t x = event.x - GetWindowOrigin().x;
    const std::int32_t y = event.y - GetWindowOrigin().y;
    // The drag gestures move both axes at once, so they need both zoomers enabled.
    if (HasEditorFlag(ZoomXFlag) && HasEditorFlag(ZoomYFlag)) {
        const std::int32_t result = OnZoomGesture(event, x, y);
        if (result >= 0) {
            return result;
        }
    }
    if (event.type == TwSystemEvent::KeyUp) {
        for (TwGraph* graph : graphs) {
            if (graph->HasGraphFlag(TwGraph::EnabledFlag) &&
                graph->HasGraphFlag(TwGraph::VisibleFlag) &&
                graph->OnKeyUp(*this, event.key, event.modifiers)) {
                return 1;
            }
        }
    }
    // Without an area the pixel mappings have nothing to divide by, so graphs get no mouse events
    // then.
    if (!area.IsEmpty() && IsMouseEvent(event.type)) {
        for (TwGraph* graph : graphs) {
            if (!graph->HasGraphFlag(TwGraph::EnabledFlag) ||
                !graph->HasGraphFlag(TwGraph::VisibleFlag)) {
                continue;
            }
            if (const std::int32_t used = graph->OnMouse(*this, event); used != 0) {
                // The base control still sees an event a graph has used, but its answer is dropped
                // in favour of the graph's.
                TwControl::OnEvent(event);
                return used;
            }
        }
    }
    return OnUnusedEvent(event);
}

// Default handling for events that no gesture or graph wanted: the wheel zooms about the pointer,
// arrow keys scroll and digits set the zoom. Other event types and other keys go to the base
// control.
std::int32_t TwGraphEditor::OnUnusedEvent(const TwSystemEvent& event) {
    const std::int32_t x = event.x - GetWindowOrigin().x;
    const std::int32_t y = event.y - GetWindowOrigin().y;
    switch (event.type) {
    case TwSystemEvent::Wheel: {
        const int steps = event.wheelDelta / TwSystemEvent::WheelStep;
        steps < 0 ? ZoomOutAt(x, y) : ZoomInAt(x, y);
        return 1;
    }
    case TwSystemEvent::KeyDown:
    case TwSystemEvent::KeyUp: {
        TwZoomer* zoomer = nullptr;
        double direction = 1.0;
        switch (event.key) {
        case TwVirtualKey::Left:
            zoomer = zoomerX;
            direction = -1.0;
            break;
        case TwVirtualKey::Right:
            zoomer = zoomerX;
            break;
        case TwVirtualKey::Up:
            zoomer = zoomerY;
            // Towards the top is towards position 0 of the Y zoomer, so Up lowers the position.
            direction = -1.0;
            break;
        case TwVirtualKey::Down:
            zoomer = zoomerY;
            break;
        default:
            return TwControl::OnEvent(event);
        }
        // The release of an arrow key is used as well, though it moves nothing, so it does not
        // reach the base control.
        if (event.type == TwSystemEvent::KeyDown) {
            // The step is a share of the visible page, so a key press moves the picture equally
            // far at every zoom level.
            const double step = zoomer->GetLineFraction() * zoomer->GetPageSize();
            zoomer->SetPosition(zoomer->GetPosition() + direction * step, true);
            OnZoomerChanged();
        }
        return 1;
    }
    case TwSystemEvent::Character: {
        const bool zoomX = HasEditorFlag(ZoomXFlag);
        const bool zoomY = HasEditorFlag(ZoomYFlag);
        // Other characters answer 0 here and are not passed to the base control.
        if (event.character < u'0' || event.character > u'9' || (!zoomX && !zoomY)) {
            return 0;
        }
        // Key 1 gives level 0 and the factor 1, key 2 gives 0.75, key 3 gives 0.5625, and key 0
        // comes after 9 with about 0.075.
        const int level = event.character == u'0' ? DigitZeroLevel : event.character - u'1';
        const double factor = std::pow(DigitZoomBase, level);
        if (zoomX) {
            zoomerX->SetZoom(factor, true);
        }
        if (zoomY) {
            zoomerY->SetZoom(factor, true);
        }
        OnZoomerChanged();
        return 1;
    }
    default:
        return TwControl::OnEvent(event);
    }
}

// A running drag decides the cursor first, so it does not flicker as the pointer crosses graphs.
// Then the first graph with a preference wins, then the Alt hint, then the base control.
std::int32_t TwGraphEditor::HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) {
    cursorOverride = nullptr;
    if (HasEditorFlag(ScrollFlag)) {
        return TwStdCursor::Move;
    }
    if (HasEditorFlag(RectangleZoomFlag)) {
        return TwStdCursor::Cross;
    }
    const std::int32_t localX = x - GetWindowOrigin().x;
    const std::int32_t localY = y - GetWindowOrigin().y;
    // Stays 0 without a window system, so graphs are asked as if no modifier were held and the Alt
    // hint is off.
    std::uint8_t modifiers = 0;
    if (TwWindows* windows = GetWindows()) {
        modifiers = windows->GetWindowSystem().GetInputState();
    }
    for (TwGraph* graph : graphs) {
        if (graph->HasGraphFlag(TwGraph::EnabledFlag) &&
            graph->HasGraphFlag(TwGraph::VisibleFlag)) {
            if (const std::int32_t cursor = graph->GetCursor(*this, localX, localY, modifiers);
                cursor != -1) {
                return cursor;
            }
        }
    }
    if (IsAltHeld(modifiers) && (HasEditorFlag(ZoomXFlag) || HasEditorFlag(ZoomYFlag))) {
        // Splits on Control as OnZoomGesture does, showing beforehand whether a drag would scroll
        // or select.
        return (modifiers & TwSystemEvent::Control) != 0 ? TwStdCursor::Move : TwStdCursor::Cross;
    }
    return TwControl::HitTest(x, y, cursorOverride);
}

void TwGraphEditor::WriteHelpInfo(TwXMLItem& element) {
    TwControl::WriteHelpInfo(element);
    element.SetAttribute("controlname", TranslateText("Graph editor", TwString()));
    element.SetAttribute(
        "control",
        TranslateText("Graph editor will show and edit one or more graphs.", TwString()));
    auto addItem = [&element](const char* text) { AddUsageLine(element, text); };
    const bool zoomX = HasEditorFlag(ZoomXFlag);
    const bool zoomY = HasEditorFlag(ZoomYFlag);
    if (zoomX || zoomY) {
        addItem("<control>Zoomers</control> below and on the right control zoom and position of "
                "the view.");
    }
    // Needs both axes, matching the condition under which OnEvent runs the drag gestures.
    if (zoomX && zoomY) {
        addItem("<control>Mouse wheel</control> zooms in or out. Alternatively you can zoom in "
                "using <control>Alt + right button double click</control> and out using "
                "<control>Alt + left button double click</control>. You can also use keyboard "
                "<control>numbers 0 to 9</control> to quickly set zoom level.");
        addItem("<control>Drag a rectangle using the left mouse button while holding "
                "Alt</control> zooms into the selected rectangle if possible.");
        addItem("<control>Drag using the left mouse button while holding Alt and Ctrl</control> "
                "to scroll the view. This is not possible when zoomed all the way out.");
    }
    for (TwGraph* graph : graphs) {
        graph->GetHelp(element);
    }
}

// Each graph is stored under its index in the list, as graph0, graph1 and so on. State therefore
// returns to the right graph only when the graphs are added in the same order before loading.
bool TwGraphEditor::SaveState(TwXMLItem& element) {
    bool stored = TwControl::SaveState(element);
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        TwString name("graph");
        name.Append(Int64ToString(static_cast<std::int64_t>(i)));
        if (TwXMLItem* item = element.AddSubItem(name)) {
            // The call stands left of the ||, so each graph is saved even when something was
            // stored before.
            stored = graphs[i]->SaveState(*item) || stored;
        }
    }
    return stored;
}

void TwGraphEditor::LoadState(TwXMLItem& element) {
    TwControl::LoadState(element);
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        TwString name("graph");
        name.Append(Int64ToString(static_cast<std::int64_t>(i)));
        // A graph without a stored item keeps its current state.
        if (TwXMLItem* item = element.FindSubItem(name)) {
            graphs[i]->LoadState(*item);
        }
    }
    // The view fields are not stored here; they are derived again from the zoomers once the graphs
    // have loaded, and the graphs then update their transforms.
    OnZoomerChanged();
}

// The painter borrows its graph and its editor. ForgetGraph deletes it when the graph leaves, so
// the graph pointer holds for as long as the painter can draw.
TwGraph::TwOverlayPainter::TwOverlayPainter(TwGraphEditor* editor, const TwString& name,
                                            TwGraph* graph)
    : TwControl(editor, name), graph(graph), editor(editor) {
    SetControlTypeValue(TwControlType::NoBackground);
    GetFlags().SetOverlayControl(true);
    GetFlags().SetHitTestsToParent(true);
    invalidator = std::make_unique<TwControlInvalidator>(this);
}

TwGraph::TwOverlayPainter::~TwOverlayPainter() {
    invalidator.reset();
}

void TwGraph::TwOverlayPainter::DrawContents(TwDrawer& drawer) {
    const TwRect& overlay = editor->GetOverlayRect();
    // Graphs draw in editor coordinates, while the painter's own origin is the overlay's top left
    // corner. The shifted drawer puts the editor column overlay.left on the painter's column 0, so
    // a graph draws the same way with or without a painter.
    TwDrawer view(&drawer, -overlay.left, -overlay.top);
    graph->Draw(*editor, view);
}
