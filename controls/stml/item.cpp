// The drawing context, the item base with its background rule, and containers.
#include "controls/stml/item.h"

#include "controls/core/drawer_using_style.h"
#include "windows/drawer.h"

#include <algorithm>

// --- Context ---

TwSTMLContext::TwSTMLContext(const TwSTML& document, TwDrawer& drawer, std::int32_t defaultFont,
                             TwColor defaultColour) noexcept
    : document(document), drawer(drawer), style(drawer),
      bound(dynamic_cast<TwDrawerUsingStyle*>(&drawer)), defaultFont(defaultFont),
      defaultColour(defaultColour) {}

TwFont* TwSTMLContext::FontAsStored(std::int32_t index) const {
    return style.GetFont(index);
}

// Sizes reach this with an index stored by the markup reader, so the range is tested before the
// cast. An index outside the table measures 0 instead of being handed to the style.
std::int32_t TwSTMLContext::Metric(std::int32_t index) const {
    if (index < 0 || index >= TwStyleSizeCount) {
        return 0;
    }
    return style.GetSize(static_cast<TwStyleSize>(index));
}

// Without a style-using drawer behind the context there is no scale to apply, and the value passes
// through unchanged.
std::int32_t TwSTMLContext::ScaleX(std::int32_t value) const {
    return bound != nullptr ? bound->ScaleX(value) : value;
}

std::int32_t TwSTMLContext::ScaleY(std::int32_t value) const {
    return bound != nullptr ? bound->ScaleY(value) : value;
}

// Only pixel sizes are scaled; a metric is returned as the style gives it. A percentage falls to
// the default branch and comes back raw, 50% as 50, so a caller must test IsPercent() before using
// the result as a length.
std::int32_t TwSTMLContext::ResolveWidth(const TwSTMLSize& size) const {
    switch (size.kind) {
    case TwSTMLSize::Metric:
        return Metric(size.metricIndex);
    case TwSTMLSize::Pixels:
        return ScaleX(size.value);
    default:
        return size.value;
    }
}

// Differs from ResolveWidth only in taking the vertical scale for pixels, so the two must be
// changed together.
std::int32_t TwSTMLContext::ResolveHeight(const TwSTMLSize& size) const {
    switch (size.kind) {
    case TwSTMLSize::Metric:
        return Metric(size.metricIndex);
    case TwSTMLSize::Pixels:
        return ScaleY(size.value);
    default:
        return size.value;
    }
}

// --- Colours ---

namespace TwSTMLColours {

// Alpha is left alone, which lets DrawBackground scale it afterwards from the original value.
TwColor Negate(TwColor colour) noexcept {
    colour.red = static_cast<std::uint8_t>(255 - colour.red);
    colour.green = static_cast<std::uint8_t>(255 - colour.green);
    colour.blue = static_cast<std::uint8_t>(255 - colour.blue);
    return colour;
}

// Goes through HSV so that hue and saturation survive: a value of 200 becomes 55, and a dark red
// turns into a bright red, not into cyan as Negate would make it.
TwColor InvertBrightness(TwColor colour) noexcept {
    std::uint8_t hue = 0;
    std::uint8_t saturation = 0;
    std::uint8_t value = 0;
    colour.ToHSV(hue, saturation, value);
    colour.FromHSV(hue, saturation, static_cast<std::uint8_t>(255 - value));
    return colour;
}

// The rectangle is inclusive, so x1 equal to x2 is one column wide; only crossed edges count as
// empty. Children laid out at height 0 arrive with such crossed edges.
void FillMirroredGradient(TwDrawer& drawer, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                          std::int32_t y2, TwColor colour) {
    if (x2 < x1 || y2 < y1) {
        return;
    }
    // The twin: the largest channel m moves by 16 (up below 128, down from 128), the others
    // scale with it; black becomes grey 16.
    constexpr std::int32_t Step = 16;
    constexpr std::int32_t Middle = 128;
    const std::int32_t m = std::max({colour.red, colour.green, colour.blue});
    // A colour of 100, 50, 0 has m = 100 and moves to 116, giving the twin 116, 58, 0; 200, 100,
    // 50 moves down to 184, 92, 46. The moved value stays between 16 and 239, and no channel
    // exceeds m, so the casts below lose nothing.
    const std::int32_t moved = m < Middle ? m + Step : m - Step;
    TwColor twin = colour;
    // Black needs its own branch because the scaling divides by m.
    if (m == 0) {
        twin.red = twin.green = twin.blue = static_cast<std::uint8_t>(moved);
    } else {
        twin.red = static_cast<std::uint8_t>(colour.red * moved / m);
        twin.green = static_cast<std::uint8_t>(colour.green * moved / m);
        twin.blue = static_cast<std::uint8_t>(colour.blue * moved / m);
    }
    constexpr std::int32_t Vertical = 0;
    // The sum is taken in 64 bits because two large coordinates could overflow 32. Rows 10 to 20
    // split into 10 to 15 and 16 to 20.
    const std::int32_t middle = TwSTMLClamp((std::int64_t{y1} + y2) / 2);
    drawer.FillRectangleGradient({x1, y1, x2, middle}, colour, twin, Vertical,
                                 TwColorOp::Alphablend);
    // A rectangle one row high is finished by the first half, as the middle then equals y2.
    if (middle < y2) {
        drawer.FillRectangleGradient({x1, middle + 1, x2, y2}, twin, colour, Vertical,
                                     TwColorOp::Alphablend);
    }
}

} // namespace TwSTMLColours

// --- Item base ---

TwSTMLItem::~TwSTMLItem() = default;

// A null answer means "not copyable", and the container's copy constructor leaves such a child
// out.
std::unique_ptr<TwSTMLItem> TwSTMLItem::Clone() const {
    return nullptr;
}

std::int32_t TwSTMLItem::Layout(const TwSTMLContext&, std::int32_t, std::int32_t) {
    return layoutHeight = 0;
}

std::int32_t TwSTMLItem::HeightForWidth(const TwSTMLContext&, std::int32_t,
                                        std::int32_t& usedWidth) {
    usedWidth = 0;
    return 0;
}

std::int32_t TwSTMLItem::MinimalWidth(const TwSTMLContext&) {
    return 0;
}

std::int32_t TwSTMLItem::LineHeight(const TwSTMLContext&) {
    return 0;
}

void TwSTMLItem::Draw(const TwSTMLContext&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      bool) {}

bool TwSTMLItem::IsMultiLine() const {
    return false;
}

// The cases are tried in order of precedence. The invert flag returns early, so an inverted item
// shows neither border nor fill; fillAlpha in turn wins over a fill colour. Only the invert flag
// flips the state handed to the contents.
bool TwSTMLItem::DrawBackground(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1,
                                std::int32_t x2, std::int32_t y2, bool inverted,
                                std::int32_t borderWidth, std::int32_t borderAlpha) const {
    TwColor text = context.StyleColour(0);
    // In inverted surroundings the text colour is negated first, so the block, outline or tint
    // derived from it contrasts with what lies around it.
    if (inverted) {
        text = TwSTMLColours::Negate(text);
    }
    TwDrawer& drawer = context.GetDrawer();
    if (invert) {
        constexpr std::int32_t FullScale = 255;
        TwColor colour = text;
        // Scaling by 255 returns the alpha unchanged: 128 gives 129 * 255 / 256 = 128.
        colour.alpha = TwSTMLColours::ScaleAlpha(text.alpha, FullScale);
        TwSTMLColours::FillMirroredGradient(drawer, x1, y1, x2, y2, colour);
        return !inverted;
    }
    if (borderWidth > 0) {
        TwColor outline = text;
        outline.alpha = TwSTMLColours::ScaleAlpha(text.alpha, borderAlpha);
        std::int32_t left = x1;
        std::int32_t top = y1;
        std::int32_t right = x2;
        std::int32_t bottom = y2;
        // Each pass draws an outline one pixel further in. The edge test ends the loop once they
        // cross: a 5 by 5 box with a border of 10 gets three outlines, the last a single pixel.
        for (std::int32_t i = 0; i < borderWidth && left <= right && top <= bottom; ++i) {
            drawer.Rectangle(left++, top++, right--, bottom--, outline, TwColorOp::Alphablend);
        }
    }
    if (fillAlpha > 0) {
        TwColor colour = text;
        colour.alpha = TwSTMLColours::ScaleAlpha(text.alpha, fillAlpha);
        TwSTMLColours::FillMirroredGradient(drawer, x1, y1, x2, y2, colour);
        return inverted;
    }
    if (fill.alpha > 0) {
        // The contents of a coloured fill keep the incoming state: the fill follows it in
        // brightness, so text on it reads as it does around it.
        TwSTMLColours::FillMirroredGradient(
            drawer, x1, y1, x2, y2, inverted ? TwSTMLColours::InvertBrightness(fill) : fill);
    }
    return inverted;
}

// --- Container ---

TwSTMLContainer::TwSTMLContainer(const TwSTMLContainer& other) : TwSTMLItem(other) {
    children.reserve(other.children.size());
    for (const std::unique_ptr<TwSTMLItem>& child : other.children) {
        // Children without a copy are dropped, so the new list may be shorter but holds no null
        // entry; the loops below dereference children unchecked.
        if (std::unique_ptr<TwSTMLItem> copy = child->Clone()) {
            children.push_back(std::move(copy));
        }
    }
}

TwSTMLContainer::~TwSTMLContainer() = default;

std::unique_ptr<TwSTMLItem> TwSTMLContainer::Clone() const {
    // Builds exactly this type. A subclass with fields of its own has to override Clone, or a copy
    // made through the base loses them.
    return std::make_unique<TwSTMLContainer>(*this);
}

// Must run before Draw, since each child's Layout stores the layoutHeight that DrawChildren steps
// by. A child is offered what its predecessors left, which can be 0 or less: in a height of 50,
// after a child of 30, the next is offered 20.
std::int32_t TwSTMLContainer::Layout(const TwSTMLContext& context, std::int32_t width,
                                     std::int32_t height) {
    std::int64_t sum = 0;
    for (const std::unique_ptr<TwSTMLItem>& child : children) {
        sum += child->Layout(context, width, TwSTMLClamp(std::int64_t{height} - sum));
    }
    // The container reports no more than its box, even when the children's own heights add up to
    // more.
    return layoutHeight = TwSTMLClamp(std::min<std::int64_t>(sum, height));
}

std::int32_t TwSTMLContainer::HeightForWidth(const TwSTMLContext& context, std::int32_t width,
                                             std::int32_t& usedWidth) {
    std::int64_t sum = 0;
    usedWidth = 0;
    for (const std::unique_ptr<TwSTMLItem>& child : children) {
        // Each child overwrites its output, so it gets a separate variable and the maximum is kept
        // outside.
        std::int32_t used = 0;
        sum += child->HeightForWidth(context, width, used);
        usedWidth = std::max(usedWidth, used);
    }
    return TwSTMLClamp(sum);
}

std::int32_t TwSTMLContainer::MinimalWidth(const TwSTMLContext& context) {
    std::int32_t widest = 0;
    for (const std::unique_ptr<TwSTMLItem>& child : children) {
        widest = std::max(widest, child->MinimalWidth(context));
    }
    return widest;
}

// Children stay stacked even when each is a single line, hence a sum and not a maximum.
std::int32_t TwSTMLContainer::LineHeight(const TwSTMLContext& context) {
    std::int64_t sum = 0;
    for (const std::unique_ptr<TwSTMLItem>& child : children) {
        sum += child->LineHeight(context);
    }
    return TwSTMLClamp(sum);
}

void TwSTMLContainer::Draw(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1,
                           std::int32_t x2, std::int32_t y2, bool inverted) {
    constexpr std::int32_t NoBorder = 0;
    constexpr std::int32_t OpaqueBorder = 255;
    // With a border width of 0 the alpha argument has no effect. The returned state, not the
    // incoming one, goes to the children, so text on an inverted container is drawn to match it.
    const bool state = DrawBackground(context, x1, y1, x2, y2, inverted, NoBorder, OpaqueBorder);
    DrawChildren(context, x1, y1, x2, state);
}

void TwSTMLContainer::DrawChildren(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1,
                                   std::int32_t x2, bool inverted) {
    std::int64_t y = y1;
    for (const std::unique_ptr<TwSTMLItem>& child : children) {
        // Bottom edges are inclusive: a child of height 5 at y = 10 covers 10 to 14, and the next
        // starts at 15.
        const std::int64_t bottom = y + child->layoutHeight - 1;
        child->Draw(context, x1, TwSTMLClamp(y), x2, TwSTMLClamp(bottom), inverted);
        y += child->layoutHeight;
    }
}

bool TwSTMLContainer::IsMultiLine() const {
    return std::any_of(
        children.begin(), children.end(),
        [](const std::unique_ptr<TwSTMLItem>& child) { return child->IsMultiLine(); });
}
