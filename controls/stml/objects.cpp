// Object sizing, placement and the drawing of images, lines, rectangles and indicators.
#include "controls/stml/objects.h"

#include "controls/stml/document.h"
#include "windows/bitmap.h"
#include "windows/drawer.h"

#include <algorithm>
#include <cmath>

namespace {

// The extent of an object along one axis: set sizes bound by what is available, never below
// the natural extent.
std::int64_t PlacedExtent(const TwSTMLSize& size, std::int64_t available, std::int32_t natural,
                          std::int32_t resolved) {
    // An unset size keeps the natural extent even when that is larger than what is available;
    // TwSTMLObject::Draw cuts the result back to its box afterwards.
    if (!size.IsSet()) {
        return natural;
    }
    // A percentage is taken of the available extent in 64 bits, so the product cannot overflow 32,
    // and is truncated: 50 of 101 gives 50. The natural extent is the floor, so a small percentage
    // cannot squeeze the object below it.
    if (size.IsPercent()) {
        return std::max<std::int64_t>(std::int64_t{size.value} * available / 100, natural);
    }
    // With 100 available and a natural extent of 20, a resolved size of 300 gives 100 and a
    // resolved size of 10 gives 20. The natural extent is applied last, so it wins even over the
    // available space.
    const std::int64_t smaller = std::min<std::int64_t>(available, resolved);
    return smaller < natural ? natural : smaller;
}

// The start of an extent in the range by alignment (0 start, 2 end, otherwise centred).
std::int64_t PlacedStart(std::int32_t alignment, std::int32_t low, std::int32_t high,
                         std::int64_t extent) {
    // Both ends of the range are inclusive, hence the extra 1; the subtraction is done in 64 bits
    // because the ends can lie far apart.
    const std::int64_t available = std::int64_t{high} - low + 1;
    // An extent that fills or exceeds the range starts at its low end whatever the alignment, so
    // the excess lies past the high end, where Draw trims it.
    if (extent >= available) {
        return low;
    }
    if (alignment == 0) {
        return low;
    }
    if (alignment == 2) {
        return std::int64_t{high} - extent + 1;
    }
    return (std::int64_t{low} + high - extent) / 2;
}

} // namespace

// --- Object base ---

TwSTMLObject::~TwSTMLObject() = default;

std::unique_ptr<TwSTMLObject> TwSTMLObject::CloneObject() const {
    // The downcast relies on each object class overriding Clone to return a copy of its own type.
    // Ownership passes straight from the released pointer to the new one, so a class whose Clone
    // returned some other kind of item would break this cast.
    std::unique_ptr<TwSTMLItem> copy = Clone();
    return std::unique_ptr<TwSTMLObject>(static_cast<TwSTMLObject*>(copy.release()));
}

// Both offered extents are ignored, because an object does not wrap: its height does not depend on
// the width it is given.
std::int32_t TwSTMLObject::Layout(const TwSTMLContext& context, std::int32_t, std::int32_t) {
    std::int32_t naturalWidth = 0;
    std::int32_t naturalHeight = 0;
    NaturalSize(context, naturalWidth, naturalHeight);
    layoutHeight = naturalHeight;
    // A percentage refers to the box the object is finally drawn in, which is known only in Draw,
    // so it cannot add to the layout height here.
    if (!height.IsPercent()) {
        layoutHeight = std::max(layoutHeight, context.ResolveHeight(height));
    }
    return layoutHeight;
}

std::int32_t TwSTMLObject::HeightForWidth(const TwSTMLContext& context, std::int32_t,
                                          std::int32_t& usedWidth) {
    std::int32_t naturalHeight = 0;
    // NaturalSize writes the caller's usedWidth directly, so the reported width can exceed the
    // width that was offered.
    NaturalSize(context, usedWidth, naturalHeight);
    return naturalHeight;
}

std::int32_t TwSTMLObject::MinimalWidth(const TwSTMLContext& context) {
    std::int32_t naturalWidth = 0;
    std::int32_t naturalHeight = 0;
    NaturalSize(context, naturalWidth, naturalHeight);
    return naturalWidth;
}

std::int32_t TwSTMLObject::LineHeight(const TwSTMLContext& context) {
    std::int32_t naturalWidth = 0;
    std::int32_t naturalHeight = 0;
    NaturalSize(context, naturalWidth, naturalHeight);
    return naturalHeight;
}

void TwSTMLObject::Draw(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1,
                        std::int32_t x2, std::int32_t y2, bool inverted) {
    std::int32_t naturalWidth = 0;
    std::int32_t naturalHeight = 0;
    NaturalSize(context, naturalWidth, naturalHeight);
    const std::int64_t availableWidth = std::int64_t{x2} - x1 + 1;
    const std::int64_t availableHeight = std::int64_t{y2} - y1 + 1;
    // The size is resolved only when it is set and not a percentage, the one case in which
    // PlacedExtent reads the last argument; otherwise 0 is passed as filler. For example, an unset
    // width with a natural width of 40 in a box from 0 to 99 gives 40, and alignment 2 then places
    // it from 60 to 99.
    const std::int64_t placedWidth =
        PlacedExtent(width, availableWidth, naturalWidth,
                     width.IsSet() && !width.IsPercent() ? context.ResolveWidth(width) : 0);
    const std::int64_t placedHeight =
        PlacedExtent(height, availableHeight, naturalHeight,
                     height.IsSet() && !height.IsPercent() ? context.ResolveHeight(height) : 0);
    const std::int64_t x = PlacedStart(alignment, x1, x2, placedWidth);
    const std::int64_t y = PlacedStart(verticalAlignment, y1, y2, placedHeight);
    // The rectangle is cut to the box, so an object larger than its box is handed a smaller
    // rectangle instead of spilling over. The ends are inclusive: an extent of 0 yields a right
    // end one less than the left, and DrawObject has to cope with such an empty rectangle.
    DrawObject(context, TwSTMLClamp(std::max<std::int64_t>(x, x1)),
               TwSTMLClamp(std::max<std::int64_t>(y, y1)),
               TwSTMLClamp(std::min<std::int64_t>(x + placedWidth - 1, x2)),
               TwSTMLClamp(std::min<std::int64_t>(y + placedHeight - 1, y2)), inverted);
}

// --- Image ---

std::unique_ptr<TwSTMLItem> TwSTMLImage::Clone() const {
    return std::make_unique<TwSTMLImage>(*this);
}

TwBitmap* TwSTMLImage::GetBitmap(const TwSTMLContext& context) const {
    // Registered and any unknown kind take the default branch, where the value is looked up as a
    // key among the document's images.
    switch (sourceKind) {
    case StdIcon:
        return context.GetIcon(sourceValue);
    case StdBitmap:
        return context.GetStdBitmap(sourceValue);
    default:
        return context.GetDocument().FindImage(sourceValue, context.GetDrawer());
    }
}

void TwSTMLImage::NaturalSize(const TwSTMLContext& context, std::int32_t& naturalWidth,
                              std::int32_t& naturalHeight) {
    const TwBitmap* bitmap = GetBitmap(context);
    // A missing bitmap measures 0 by 0, so an unresolved image takes no room of its own and layout
    // goes on without it.
    naturalWidth = bitmap != nullptr ? bitmap->GetWidth() : 0;
    naturalHeight = bitmap != nullptr ? bitmap->GetHeight() : 0;
}

void TwSTMLImage::DrawObject(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1,
                             std::int32_t x2, std::int32_t y2, bool) {
    const TwBitmap* bitmap = GetBitmap(context);
    // Besides a missing bitmap this rejects empty sources and the empty rectangles Draw can pass,
    // so StretchBlt gets at least one pixel on both sides.
    if (bitmap == nullptr || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0 || x2 < x1 ||
        y2 < y1) {
        return;
    }
    // Rectangles include their last pixel, so the whole bitmap runs from 0 to its width and height
    // minus 1.
    context.GetDrawer().StretchBlt({x1, y1, x2, y2}, *bitmap,
                                   {0, 0, bitmap->GetWidth() - 1, bitmap->GetHeight() - 1},
                                   context.GetBitmapAlpha(), TwColorOp::Alphablend);
}

// --- Line ---

TwSTMLLine::TwSTMLLine() {
    // The natural width of a line is only its two margins plus one pixel, 13 with the default
    // margins of 6. Without this default of 100 percent, Draw would place it at that width instead
    // of across the box.
    constexpr std::int32_t FullWidthPercent = 100;
    width.kind = TwSTMLSize::Percent;
    width.value = FullWidthPercent;
}

std::unique_ptr<TwSTMLItem> TwSTMLLine::Clone() const {
    return std::make_unique<TwSTMLLine>(*this);
}

void TwSTMLLine::NaturalSize(const TwSTMLContext&, std::int32_t& naturalWidth,
                             std::int32_t& naturalHeight) {
    naturalWidth = TwSTMLClamp(2 * std::int64_t{horizontalSpace} + 1);
    naturalHeight = TwSTMLClamp(std::int64_t{size} + 2 * std::int64_t{verticalSpace});
}

void TwSTMLLine::DrawObject(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1,
                            std::int32_t x2, std::int32_t y2, bool inverted) {
    TwColor colour = context.RunColour(colourIndex);
    // The line's own alpha is applied on top of the alpha of the style colour, so either one being
    // zero can make the line vanish, and the drawing is then skipped.
    colour.alpha = TwSTMLColours::ScaleAlpha(colour.alpha, alpha);
    if (colour.alpha == 0) {
        return;
    }
    if (inverted) {
        colour = TwSTMLColours::Negate(colour);
    }
    // The vertical position comes from the box alone; verticalSpace counts only in NaturalSize.
    // The horizontal margins are taken off here instead: a box from 0 to 99 with margins of 6 is
    // drawn from 6 to 93.
    const std::int64_t top = (std::int64_t{y1} + y2 - size) / 2;
    context.GetDrawer().FillRectangle(TwSTMLClamp(std::int64_t{x1} + horizontalSpace),
                                      TwSTMLClamp(top),
                                      TwSTMLClamp(std::int64_t{x2} - horizontalSpace),
                                      TwSTMLClamp(top + size - 1), colour, TwColorOp::Alphablend);
}

// --- Rectangle ---

std::unique_ptr<TwSTMLItem> TwSTMLRectangle::Clone() const {
    return std::make_unique<TwSTMLRectangle>(*this);
}

void TwSTMLRectangle::NaturalSize(const TwSTMLContext&, std::int32_t& naturalWidth,
                                  std::int32_t& naturalHeight) {
    // There is no content to measure, so the visible size comes from the width and height
    // settings; with both unset, Draw places a single pixel.
    naturalWidth = naturalHeight = 1;
}

void TwSTMLRectangle::DrawObject(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1,
                                 std::int32_t x2, std::int32_t y2, bool) {
    TwDrawer& drawer = context.GetDrawer();
    // The outline takes the outermost pixels and the fill area shrinks by one on each side, so a
    // translucent fill does not blend over the border. A box from 0 to 9 leaves 1 to 8 for the
    // fill.
    if (borderColour.alpha > 0) {
        drawer.Rectangle(x1, y1, x2, y2, borderColour, TwColorOp::Alphablend);
        ++x1;
        ++y1;
        --x2;
        --y2;
    }
    // A box of one or two pixels is used up by the outline: 0 to 1 becomes 1 to 0, and the fill is
    // skipped.
    if (fillColour.alpha > 0 && x1 <= x2 && y1 <= y2) {
        drawer.FillRectangle(x1, y1, x2, y2, fillColour, TwColorOp::Alphablend);
    }
}

// --- Indicator ---

std::unique_ptr<TwSTMLItem> TwSTMLIndicator::Clone() const {
    return std::make_unique<TwSTMLIndicator>(*this);
}

void TwSTMLIndicator::NaturalSize(const TwSTMLContext&, std::int32_t& naturalWidth,
                                  std::int32_t& naturalHeight) {
    naturalWidth = naturalHeight = 1;
}

void TwSTMLIndicator::DrawObject(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1,
                                 std::int32_t x2, std::int32_t y2, bool) {
    TwDrawer& drawer = context.GetDrawer();
    // The range is negative when minimum is greater than maximum. Positions still work, because
    // the offset from minimum is divided by the same signed range, so the bar simply runs the
    // other way.
    const double range = maximum - minimum;
    const bool positioned =
        std::isfinite(range) && range != 0.0 && std::isfinite(middle) && std::isfinite(minimum);
    const double span = static_cast<double>(x2) - x1;
    // A position on the bar, rounded toward zero and kept in the 32-bit range.
    auto position = [&](double at) {
        // With x1 10, x2 110, minimum 0 and maximum 1, a value of 0.25 gives an offset of 25 and
        // position 35. The offset is bounded while still a double, since converting one that does
        // not fit the integer type is undefined.
        const double offset = std::trunc(span * (at - minimum) / range);
        return TwSTMLClamp(static_cast<std::int64_t>(std::clamp(offset, -4.0e9, 4.0e9)) + x1);
    };
    // The middle is not limited to the range, so its position can fall outside the bar. When
    // nothing can be positioned x1 merely fills the variable, and both uses below are guarded by
    // the same flag.
    const std::int32_t middlePosition = positioned ? position(middle) : x1;
    if (positioned && fillColour.alpha > 0) {
        // The bounds are sorted because std::clamp requires low not to exceed high. NaN would pass
        // through the clamp, so it is replaced by the smaller bound.
        const double low = std::min(minimum, maximum);
        const double high = std::max(minimum, maximum);
        const double clamped = std::isnan(value) ? low : std::clamp(value, low, high);
        const std::int32_t valuePosition = position(clamped);
        // The value can lie on either side of the middle, so the two positions are sorted before
        // they become the left and right ends.
        TwSTMLColours::FillMirroredGradient(
            drawer, std::min(middlePosition, valuePosition), TwSTMLClamp(std::int64_t{y1} + 1),
            std::max(middlePosition, valuePosition), TwSTMLClamp(std::int64_t{y2} - 1), fillColour);
    }
    // The outline and the marker come after the fill so that they stay visible on top of it.
    if (borderColour.alpha > 0) {
        drawer.Rectangle(TwSTMLClamp(std::int64_t{x1} + 1), TwSTMLClamp(std::int64_t{y1} + 1),
                         TwSTMLClamp(std::int64_t{x2} - 1), TwSTMLClamp(std::int64_t{y2} - 1),
                         borderColour, TwColorOp::Alphablend);
        // The marker is three pixels wide around the middle position and starts one row inside the
        // outline at top and bottom.
        if (positioned) {
            drawer.FillRectangle(
                TwSTMLClamp(std::int64_t{middlePosition} - 1), TwSTMLClamp(std::int64_t{y1} + 2),
                TwSTMLClamp(std::int64_t{middlePosition} + 1), TwSTMLClamp(std::int64_t{y2} - 2),
                borderColour, TwColorOp::Alphablend);
        }
    }
}
