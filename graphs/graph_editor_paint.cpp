// TwGraphEditor's painting: axis lines, labels and grid of the three axes, the graphs in their
// two passes, the hover box and the rectangle of a zoom drag.
#include "graphs/graph_editor.h"

#include "controls/core/style.h"
#include "controls/core/text_measuring.h"
#include "graphs/axis_renderers.h"
#include "windows/drawer.h"
#include "windows/font.h"
#include "windows/text_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// One paint runs from back to front: DrawContents derives its colours from the style, draws the
// axes, lets the graphs paint over them and ends with the hover box and the drag rectangle. Each
// axis has two paths: a renderer places the marks while enough of the axis is visible, otherwise
// labels are spaced evenly over the visible range. Two pieces of state pass through a paint: the
// grid lists, emptied first and refilled from rendered marks, and the hover text, cleared before
// the graphs draw and read after them. Nearly everything is blended with this mode, so the order
// of drawing shows in the result.
constexpr TwColorOp Mode = TwColorOp::Alphablend;
// A renderer lays out the axis only while more than this share of it is visible; a narrower
// view shows evenly spaced values.
constexpr double RendererMinimalView = 0.1;
// Pixels between the y labels and the graph area.
constexpr std::int32_t YLabelGap = 4;
// Half the height of an evenly spaced y label's box.
constexpr std::int32_t YLabelHalfHeight = 10;
// Single-line alignments besides TwTextAlignMiddleLine and TwTextAlignCentredLine: right on the
// middle row, and the corners.
constexpr std::int32_t AlignRightMiddle = TwTextAlignMiddleLine | TwTextAlignRight;
// Left and top have no bit of their own, so the single-line bit alone means the upper left corner.
constexpr std::int32_t AlignLeftTop = TwTextAlignSingleLine;
constexpr std::int32_t AlignRightTop = TwTextAlignSingleLine | TwTextAlignRight;
constexpr std::int32_t AlignLeftBottom = TwTextAlignSingleLine | TwTextAlignBottom;
constexpr std::int32_t AlignRightBottom = AlignLeftBottom | TwTextAlignRight;

// Alpha 255 with share 150 gives 256 * 150 / 256 = 150, and alpha 0 stays 0 for shares below 256.
// The added 1 makes full alpha map exactly to the share; a share of 256 would turn 255 into 256,
// which wraps to 0 in the cast.
std::uint8_t ScaleAlpha(std::uint8_t alpha, int share) noexcept {
    return static_cast<std::uint8_t>((alpha + 1) * share / 256);
}

// Mirrors each channel around 255, so 40 becomes 215, and keeps the alpha for callers to scale
// separately.
TwColor Inverted(TwColor colour) noexcept {
    return {static_cast<std::uint8_t>(255 - colour.blue),
            static_cast<std::uint8_t>(255 - colour.green),
            static_cast<std::uint8_t>(255 - colour.red), colour.alpha};
}

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2. NaN becomes 0 and the clamp
// brings infinities into the range of int32, since converting such values directly would be
// undefined.
std::int32_t RoundHalfUp(double value) noexcept {
    constexpr double Limit = 1e9;
    const double clamped = std::isnan(value) ? 0.0 : std::clamp(value, -Limit, Limit);
    const double floor = std::floor(clamped);
    return static_cast<std::int32_t>(clamped - floor >= 0.5 ? floor + 1.0 : floor);
}

// Drops the fraction towards zero, so 10.9 gives 10 and -0.5 gives 0, with the same guard for NaN
// and huge values as RoundHalfUp.
std::int32_t TruncatePixel(double pixel) noexcept {
    constexpr double Limit = 1e9;
    return static_cast<std::int32_t>(std::isnan(pixel) ? 0.0 : std::clamp(pixel, -Limit, Limit));
}

void DrawText(TwDrawer& drawer, TwFont* font, const TwRect& rect, const TwString& text,
              std::int32_t alignment, TwColor colour) {
    // A drawer without a font draws nothing; recording drawers still see the text.
    drawer.AlignedTextOut(font, rect.left, rect.top, rect.right, rect.bottom, text, alignment,
                          colour, Mode);
}

// Restores the drawer's clip rectangle when it goes.
class ClipScope {
public:
    // The new clip is the overlap with the clip already set, so painting can't spread beyond what
    // the caller allowed. The drawer is held by reference and must outlive the scope.
    ClipScope(TwDrawer& drawer, const TwRect& clip) : drawer(drawer) {
        drawer.GetClipRect(previous);
        TwRect clipped;
        drawer.SetClipRect(clipped.Intersect(previous, clip));
    }
    ~ClipScope() { drawer.SetClipRect(previous); }
    // A copy would restore the clip rectangle a second time, possibly after someone else had set
    // it.
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    TwDrawer& drawer;
    TwRect previous;
};

// The marks of a rendered axis: each placed label drawn by `label`, a major grid line at every
// mark but the first and last, then the renderer's minor lines or, without them, `subdivisions`
// equal steps between neighbouring marks. Every grid line's position goes to `grid`.
template <typename Line, typename Label>
void DrawRenderedMarks(const TwAxisLayout& layout, std::int32_t subdivisions, TwColor major,
                       TwColor minor, std::vector<double>& grid, Line line, Label label) {
    const std::size_t count = layout.placed.size();
    for (std::size_t i = 0; i < count; ++i) {
        const TwAxisMark& mark = *layout.placed[i];
        label(mark);
        // Written as i + 1 != count because count is unsigned and count - 1 would wrap at zero.
        // The outermost marks still get their labels.
        if (i != 0 && i + 1 != count) {
            line(TruncatePixel(mark.pixel), major);
            grid.push_back(mark.position);
        }
    }
    // Minor lines follow all the major ones, so the positions in the grid list are not in
    // ascending order.
    if (!layout.minor.empty()) {
        for (const auto& [pixel, position] : layout.minor) {
            line(TruncatePixel(pixel), minor);
            grid.push_back(position);
        }
        return;
    }
    for (std::size_t i = 1; i < count; ++i) {
        const TwAxisMark& a = *layout.placed[i - 1];
        const TwAxisMark& b = *layout.placed[i];
        // Starting at 1 leaves out the marks themselves: with 4 subdivisions, marks at pixels 100
        // and 180 get lines at 120, 140 and 160. A value of 1 or less gives no minor lines and
        // never reaches the division.
        for (std::int32_t k = 1; k < subdivisions; ++k) {
            const double t = static_cast<double>(k) / subdivisions;
            line(TruncatePixel(a.pixel + t * (b.pixel - a.pixel)), minor);
            grid.push_back(a.position + t * (b.position - a.position));
        }
    }
}

} // namespace

// Worked out once per paint and handed to the axis methods, so that labels and lines match on all
// three axes. The font stays null when the control has no style.
struct TwGraphEditor::PaintColours {
    TwColor text;
    TwColor major;
    TwColor minor;
    TwFont* font = nullptr;
};

TwFont* TwGraphEditor::GetLabelFont() {
    TwStyle* style = GetStyle();
    return style != nullptr ? style->GetFont(TwStdFont::Small, this, GetDrawState()) : nullptr;
}

// Without an area it returns before touching the grid lists or the hover text, which then keep the
// values of the previous paint.
void TwGraphEditor::DrawContents(TwDrawer& drawer) {
    if (area.IsEmpty()) {
        return;
    }
    PaintColours colours;
    TwColor shape;
    GetColor(shape, TwStdColor::Shape);
    constexpr int TextShare = 150;
    constexpr int MajorShare = 80;
    constexpr int MinorShare = 25;
    colours.text = shape;
    colours.text.alpha = ScaleAlpha(shape.alpha, TextShare);
    colours.major = Inverted(colours.text);
    colours.major.alpha = ScaleAlpha(colours.text.alpha, MajorShare);
    colours.minor = colours.major;
    colours.minor.alpha = ScaleAlpha(colours.text.alpha, MinorShare);
    colours.font = GetLabelFont();
    if (HasEditorFlag(AxisLinesFlag)) {
        // A rectangle with equal left and right serves as a line one pixel wide; the grid lines
        // are drawn the same way.
        drawer.FillRectangle(area.left, area.top, area.left, area.bottom, colours.text, Mode);
        drawer.FillRectangle(area.left, area.bottom, area.right, area.bottom, colours.text, Mode);
    }
    // Must come before the axes, which append to these lists. The flags go back to false because
    // the new positions have not yet been prepared for snapping.
    gridX.clear();
    gridY.clear();
    gridXPrepared = false;
    gridYPrepared = false;
    DrawXAxis(drawer, colours);
    DrawYAxis(drawer, colours);
    DrawY2Axis(drawer, colours);
    // Graphs report their hover text while they draw. Text left from the last paint would keep its
    // box on screen after the pointer had moved away, and clearing it after DrawGraphs would lose
    // the new text.
    hoverText = TwString();
    hoverColour = TwColor{0, 0, 0, 0};
    DrawGraphs(drawer);
    if (hoverText.GetLength() > 0) {
        DrawHoverBox(drawer, hoverText, hoverColour);
    } else if (HasEditorFlag(ValueReadOutFlag)) {
        const TwPoint cursor = GetCursorPos();
        // The cursor position and the window origin share one coordinate system; their difference
        // is a pixel of the control, as area and PixelToX expect.
        const std::int32_t mx = cursor.x - GetWindowOrigin().x;
        const std::int32_t my = cursor.y - GetWindowOrigin().y;
        if (area.Contains({mx, my})) {
            // PixelToX gives a normalised position, which is then stretched over the data range:
            // 0.25 in a range of 0 to 200 reads 50.
            const double x = xMin + PixelToX(mx) * (xMax - xMin);
            const double y = yMin + PixelToY(my) * (yMax - yMin);
            DrawHoverBox(drawer, FormatPoint(x, y), shape);
        }
    }
    if (HasEditorFlag(RectangleZoomFlag)) {
        // The drag's corners are kept in normalised coordinates and turned back into pixels here.
        // With an area from 50 to 250 and a view from 0.2 to 0.6, 0.3 lands on 50 + 200 * 0.1 /
        // 0.4 = 100.
        auto pixelX = [this](double u) {
            return RoundHalfUp(area.left +
                               (area.right - area.left) * (u - viewXMin) / (viewXMax - viewXMin));
        };
        // Values grow upwards while pixels grow downwards, so this one counts from the bottom
        // edge.
        auto pixelY = [this](double v) {
            return RoundHalfUp(area.bottom -
                               (area.bottom - area.top) * (v - viewYMin) / (viewYMax - viewYMin));
        };
        const std::int32_t x0 = pixelX(dragStartX);
        const std::int32_t x1 = pixelX(dragCurrentX);
        const std::int32_t y0 = pixelY(dragStartY);
        const std::int32_t y1 = pixelY(dragCurrentY);
        TwColor selection;
        GetColor(selection, TwStdColor::Blue);
        TwColor fill = selection;
        constexpr int SelectionShare = 50;
        // The fill takes its share of the style's alpha before the outline colour is made opaque;
        // the other order would always scale from 255.
        fill.alpha = ScaleAlpha(selection.alpha, SelectionShare);
        selection.alpha = 255;
        // A drag can go in any direction, so its start may lie right of or below its current
        // point.
        const TwRect box{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
        drawer.FillRectangle(box.left, box.top, box.right, box.bottom, fill, Mode);
        drawer.Rectangle(box.left, box.top, box.right, box.bottom, selection, Mode);
    }
}

// The renderer path records its lines in gridX; the evenly spaced path draws lines without
// recording them, which leaves gridX empty for that paint.
void TwGraphEditor::DrawXAxis(TwDrawer& drawer, const PaintColours& colours) {
    const std::int32_t bottom = GetClientRect().bottom;
    const TwRect labels{area.left, area.bottom + 1, area.right, bottom};
    auto line = [&](std::int32_t px, TwColor colour) {
        drawer.FillRectangle(px, area.top, px, area.bottom, colour, Mode);
    };
    if (xRenderer != nullptr && viewXMax - viewXMin > RendererMinimalView) {
        TwAxisLayout layout;
        TwAxisLayoutParams params;
        xRenderer->Render(colours.font, labels, TwAxisRenderer::Horizontal, layout, params,
                          viewXMin, viewXMax);
        // The clip reaches down to the control's bottom edge so that it covers the label strip as
        // well as the grid lines.
        ClipScope clip(drawer, {area.left, area.top, area.right, bottom});
        const bool labelled = HasEditorFlag(XLabelsFlag);
        DrawRenderedMarks(layout, gridSubdivisionsX, colours.major, colours.minor, gridX, line,
                          [&](const TwAxisMark& mark) {
                              if (labelled) {
                                  DrawText(drawer, colours.font, mark.labelRect, mark.label,
                                           TwTextAlignMiddleLine, colours.text);
                              }
                          });
        return;
    }
    // The area's right edge is inclusive, hence the added 1.
    const std::int32_t width = area.right + 1 - area.left;
    const double span = viewXMax - viewXMin;
    if (HasEditorFlag(XLabelsFlag)) {
        DrawText(drawer, colours.font, labels, FormatX(xMin + viewXMin * (xMax - xMin)),
                 TwTextAlignMiddleLine, colours.text);
        DrawText(drawer, colours.font, labels, FormatX(xMin + viewXMax * (xMax - xMin)),
                 AlignRightMiddle, colours.text);
        // Below one label spacing n is 0 and at less than two it is 1; either way the loop is
        // skipped and only the two end labels remain.
        const std::int32_t n = width / labelSpacingX;
        for (std::int32_t k = 1; k < n; ++k) {
            // Multiplying before dividing keeps rounding errors from adding up: for width 500 and
            // n = 8, label 7 sits at offset 437, where seven steps of 62 would give 434.
            const std::int32_t px = area.left + k * width / n;
            const double u = viewXMin + span * k / n;
            DrawText(drawer, colours.font,
                     {px - labelSpacingX, area.bottom + 1, px + labelSpacingX, bottom},
                     FormatX(xMin + u * (xMax - xMin)), TwTextAlignCentredLine, colours.text);
        }
    }
    // Brings major lines to about the smaller of the two label spacings. With spacings 60 and 30
    // and 4 subdivisions, a width of 600 gives 10 * 2 * 4 = 80 steps, every fourth of them major,
    // so major lines are 30 pixels apart, as on the y axis.
    const std::int32_t perLabel = std::max(1, labelSpacingX / labelSpacingY);
    const std::int32_t lines = (width / labelSpacingX) * perLabel * gridSubdivisionsX;
    for (std::int32_t k = 1; k < lines; ++k) {
        line(area.left + k * width / lines,
             k % gridSubdivisionsX == 0 ? colours.major : colours.minor);
    }
}

void TwGraphEditor::DrawYAxis(TwDrawer& drawer, const PaintColours& colours) {
    const std::int32_t left = GetClientRect().left;
    const TwRect labels{left, area.top, area.left - YLabelGap, area.bottom};
    auto line = [&](std::int32_t py, TwColor colour) {
        drawer.FillRectangle(area.left, py, area.right, py, colour, Mode);
    };
    if (yRenderer != nullptr && viewYMax - viewYMin > RendererMinimalView) {
        TwAxisLayout layout;
        TwAxisLayoutParams params;
        yRenderer->Render(colours.font, labels, TwAxisRenderer::Vertical, layout, params, viewYMin,
                          viewYMax);
        ClipScope clip(drawer, {left, area.top, area.right, area.bottom});
        DrawRenderedMarks(layout, gridSubdivisionsY, colours.major, colours.minor, gridY, line,
                          [&](const TwAxisMark& mark) {
                              DrawText(drawer, colours.font, mark.labelRect, mark.label,
                                       AlignRightMiddle, colours.text);
                          });
        return;
    }
    const std::int32_t height = area.bottom + 1 - area.top;
    const double span = viewYMax - viewYMin;
    if (HasEditorFlag(YLabelsFlag)) {
        // The lower end of the view belongs to the bottom of the strip, the upper end to its top.
        DrawText(drawer, colours.font, labels, FormatY(yMin + viewYMin * (yMax - yMin)),
                 AlignRightBottom, colours.text);
        DrawText(drawer, colours.font, labels, FormatY(yMin + viewYMax * (yMax - yMin)),
                 AlignRightTop, colours.text);
        const std::int32_t n = height / labelSpacingY;
        for (std::int32_t k = 1; k < n; ++k) {
            // Counted up from the bottom so that pixel and value rise together: with bottom 309,
            // height 300 and n = 10, label 3 is at pixel 219 and stands for 0.3 of the visible
            // span.
            const std::int32_t py = area.bottom - k * height / n;
            const double v = viewYMin + span * k / n;
            DrawText(drawer, colours.font,
                     {left, py - YLabelHalfHeight, area.left - YLabelGap, py + YLabelHalfHeight},
                     FormatY(yMin + v * (yMax - yMin)), AlignRightMiddle, colours.text);
        }
    }
    const std::int32_t perLabel = std::max(1, labelSpacingY / labelSpacingX);
    const std::int32_t lines = (height / labelSpacingY) * perLabel * gridSubdivisionsY;
    for (std::int32_t k = 1; k < lines; ++k) {
        line(area.bottom - k * height / lines,
             k % gridSubdivisionsY == 0 ? colours.major : colours.minor);
    }
}

// Shares the vertical view with the left axis and differs in its data range, so both label columns
// zoom together. It adds no grid lines and leaves gridY alone.
void TwGraphEditor::DrawY2Axis(TwDrawer& drawer, const PaintColours& colours) {
    const std::int32_t right = GetClientRect().right;
    const TwRect labels{area.right + YLabelGap, area.top, right, area.bottom};
    if (y2Renderer != nullptr && viewYMax - viewYMin > RendererMinimalView) {
        TwAxisLayout layout;
        TwAxisLayoutParams params;
        y2Renderer->Render(colours.font, labels, TwAxisRenderer::Vertical, layout, params, viewYMin,
                           viewYMax);
        for (const TwAxisMark* mark : layout.placed) {
            DrawText(drawer, colours.font, mark->labelRect, mark->label, TwTextAlignMiddleLine,
                     colours.text);
        }
        return;
    }
    if (!HasEditorFlag(Y2LabelsFlag)) {
        return;
    }
    DrawText(drawer, colours.font, labels, FormatY2(y2Min + viewYMin * (y2Max - y2Min)),
             AlignLeftBottom, colours.text);
    DrawText(drawer, colours.font, labels, FormatY2(y2Min + viewYMax * (y2Max - y2Min)),
             AlignLeftTop, colours.text);
    const std::int32_t height = area.bottom + 1 - area.top;
    const std::int32_t n = height / labelSpacingY;
    const double span = viewYMax - viewYMin;
    for (std::int32_t k = 1; k < n; ++k) {
        const std::int32_t py = area.bottom - k * height / n;
        const double v = viewYMin + span * k / n;
        DrawText(drawer, colours.font,
                 {area.right + YLabelGap, py - YLabelHalfHeight, right, py + YLabelHalfHeight},
                 FormatY2(y2Min + v * (y2Max - y2Min)), TwTextAlignMiddleLine, colours.text);
    }
}

// Walks the list backwards, so within a pass the graph added first is painted last and lies over
// the others. Overlay graphs are left to their painter children. A graph's Draw must not add or
// remove graphs, as that would invalidate the iterators.
void TwGraphEditor::DrawGraphs(TwDrawer& drawer) {
    bool anyOnTop = false;
    for (auto it = graphs.rbegin(); it != graphs.rend(); ++it) {
        TwGraph& graph = **it;
        if (!graph.HasGraphFlag(TwGraph::VisibleFlag) || graph.HasGraphFlag(TwGraph::OverlayFlag)) {
            continue;
        }
        if (graph.HasGraphFlag(TwGraph::OnTopFlag)) {
            anyOnTop = true;
            continue;
        }
        graph.Draw(*this, drawer);
    }
    // Saves the second walk when no visible graph asked to be on top.
    if (!anyOnTop) {
        return;
    }
    for (auto it = graphs.rbegin(); it != graphs.rend(); ++it) {
        TwGraph& graph = **it;
        if (graph.HasGraphFlag(TwGraph::VisibleFlag) && !graph.HasGraphFlag(TwGraph::OverlayFlag) &&
            graph.HasGraphFlag(TwGraph::OnTopFlag)) {
            graph.Draw(*this, drawer);
        }
    }
}

void TwGraphEditor::DrawHoverBox(TwDrawer& drawer, const TwString& text, TwColor colour) {
    TwStyle* style = GetStyle();
    TwFont* font = style != nullptr ? style->GetFont(GetFont(), this, GetDrawState()) : nullptr;
    constexpr std::int32_t Padding = 4;
    constexpr std::int32_t WideEnough = 100000;
    // Without a font: 6 pixels a character, 12 rows.
    constexpr std::int32_t FallbackCharWidth = 6;
    constexpr std::int32_t FallbackLineHeight = 12;
    std::int32_t w = FallbackCharWidth * text.GetLength();
    std::int32_t h = FallbackLineHeight;
    if (font != nullptr) {
        // Measuring replaces the estimated width in w; the very large limit keeps long lines from
        // being wrapped.
        h = MeasureTextHeight(TwTextMeasure{text, *font}, WideEnough, &w, 0);
    }
    // Two pixels on each side, matching the inset of the text rectangle at the end.
    w += Padding;
    h += Padding;
    const TwPoint cursor = GetCursorPos();
    const std::int32_t mx = cursor.x - GetWindowOrigin().x;
    const std::int32_t my = cursor.y - GetWindowOrigin().y;
    // Beside the pointer, inside the area: 20 pixels to the right, or to the left near the edge.
    constexpr std::int32_t Distance = 20;
    // Centred on the pointer's height but kept below the area's top edge. If the box would reach
    // the bottom edge it moves up; text taller than the area gets a box cut to the area's height.
    std::int32_t top = std::max(my - h / 2, area.top + 1);
    std::int32_t bottom = top + h - 1;
    if (bottom >= area.bottom) {
        bottom = area.bottom - 1;
        top = std::max(area.bottom - h - 2, area.top + 1);
    }
    // The pointer may be outside the area, so its position is limited to the edge first. With the
    // pointer at 100 and w = 64 the box spans 120 to 183.
    std::int32_t left = std::max(area.left, mx) + Distance;
    std::int32_t right = std::max(area.left, mx) + w + Distance - 1;
    if (right >= area.right) {
        const std::int32_t m = std::min(mx, area.right);
        right = m - Distance;
        left = m - w - Distance - 1;
    }
    TwColor textColour = colour;
    if (colour.alpha == 0) {
        TwColor shape;
        GetColor(shape, TwStdColor::Shape);
        textColour = Inverted(shape);
    }
    // Grey of the inverted text colour (ITU-R 601 weights in 16-bit fixed point).
    const int r = 255 - textColour.red;
    const int g = 255 - textColour.green;
    const int b = 255 - textColour.blue;
    // Dark text gets a light box and light text a dark one. The weights add up to 65535, so black
    // text gives 254 and white text 0.
    const auto grey = static_cast<std::uint8_t>((19595 * r + 38469 * g + 7471 * b) / 65536);
    const TwColor box{grey, grey, grey, textColour.alpha};
    drawer.Rectangle(left, top, right, bottom, box, Mode);
    TwColor inside = box;
    constexpr int InsideShare = 100;
    inside.alpha = ScaleAlpha(box.alpha, InsideShare);
    // Inset by one pixel so that the translucent fill does not blend over the outline.
    drawer.FillRectangle(left + 1, top + 1, right - 1, bottom - 1, inside, Mode);
    // Alignment 0 leaves out the single-line bit, because the text can have several lines, as the
    // default point text does.
    drawer.AlignedTextOut(font, left + 2, top + 2, right - 2, bottom - 2, text, 0, textColour,
                          Mode);
}
