// The drawer over a bitmap: path choice, operation switch and exception wrapper of every primitive.
#include "raster/drawer_to_bitmap.h"

#include "foundation/core/report.h"
#include "raster/circles.h"
#include "raster/color_steps.h"
#include "raster/lines.h"
#include "raster/polygon.h"
#include "raster/rectangles.h"
#include "raster/round_rectangles.h"
#include "raster/stretch.h"
#include "raster/subpixel_lines.h"
#include "raster/system_drawing.h"
#include "raster/text_lines.h"
#include "raster/transfers.h"
#include "windows/alpha_mask.h"
#include "windows/bitmap.h"
#include "windows/font.h"
#include "windows/text_layout.h"

#include <algorithm>

namespace {

// Fonts whose line height is at most this get no text shadow.
constexpr std::int32_t ShadowMinimumLineHeight = 10;
// Alphablend colours at least this opaque count as opaque shapes for the system route.
constexpr std::uint8_t OpaqueShapeAlpha = 0xF0;

// Lays the text out and draws it with the step's colour (the shadow or the text itself).
template <typename Step>
void DrawAlignedText(TwBitmap& target, const TwRect& rect, const std::u32string& text, TwFont& font,
                     std::int32_t flags, const Step& step) {
    // The source points at the caller's text and font and lives on this stack frame, so layout and
    // drawing must both finish before the function returns.
    TextLayoutCursor::Source source{text.data(), static_cast<std::int32_t>(text.size()), &font, 0};
    TextLayoutCursor cursor;
    cursor.Start(rect.left, rect.top, rect.right, rect.bottom, &source, flags);
    // Text that lays out to no characters ends here, before the line drawing gets a cursor with
    // nothing in it.
    if (cursor.characterCount == 0) {
        return;
    }
    TwBitmapOps::DrawTextLines(target, cursor, step);
}

// Circles go to the system only with a radius the software path draws as a circle; others keep
// the software path's answer (an outline of the absolute radius, or nothing).
bool IsRoutableRadius(std::int32_t radius) noexcept {
    return radius >= 0 && radius <= TwBitmapOps::MaximumCircleRadius;
}

// The inclusive bounding box of a circle, wrapping like the 32-bit coordinates.
TwRect CircleBox(const TwPoint& centre, std::int32_t radius) noexcept {
    // The sum is formed in 64 bits and narrowed through the unsigned type, so it wraps modulo 2^32
    // instead of overflowing a signed value: centre 2147483647 with radius 5 gives a right edge of
    // -2147483644.
    const auto at = [](std::int32_t value, std::int64_t offset) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value + offset));
    };
    // Both edges belong to the box: centre 10 with radius 3 spans 7 to 13, seven pixels. The
    // negation needs a radius above INT32_MIN, which holds because callers test IsRoutableRadius
    // earlier in the same && chain.
    return TwRect{at(centre.x, -radius), at(centre.y, -radius), at(centre.x, radius),
                  at(centre.y, radius)};
}

// One more pixel right and down, saturating at the 32-bit edge.
std::int32_t Next(std::int32_t value) noexcept {
    // Adding 1 to INT32_MAX would be signed overflow, which is undefined, so the largest
    // coordinate stays where it is.
    return value == INT32_MAX ? value : value + 1;
}

} // namespace

TwSystemDrawing::~TwSystemDrawing() = default;

std::int32_t TwDrawerToTwBitmap::GetWidth() {
    return target != nullptr ? target->GetWidth() : 0;
}

std::int32_t TwDrawerToTwBitmap::GetHeight() {
    return target != nullptr ? target->GetHeight() : 0;
}

TwRect& TwDrawerToTwBitmap::GetClipRect(TwRect& rect) {
    // Without a target the result is an empty rectangle: with inclusive edges, a right of -1
    // against a left of 0 contains no pixel. The caller's own rectangle is filled and handed back
    // by reference.
    rect = target != nullptr ? target->GetClipRect() : TwRect{0, 0, -1, -1};
    return rect;
}

void TwDrawerToTwBitmap::SetClipRect(const TwRect& rect) {
    if (target != nullptr) {
        target->SetClipRect(rect);
    }
}

bool TwDrawerToTwBitmap::IsOpaqueShape(TwColor colour, TwColorOp op) noexcept {
    // Copy counts whatever the alpha, because the operation alone decides it. For Alphablend the
    // threshold is inclusive: alpha 239 stays on the software path and 240 may be routed, where it
    // is treated as opaque.
    return op == TwColorOp::Copy ||
           (op == TwColorOp::Alphablend && colour.alpha >= OpaqueShapeAlpha);
}

bool TwDrawerToTwBitmap::RouteShape(const TwSystemShapeRequest& request) {
    // False means that no route is set or that the route declined the request; callers then draw
    // the shape in software. The target is dereferenced without a test, so every caller checks it
    // for null first.
    return systemRoute != nullptr && systemRoute->DrawShape(*target, request);
}

bool TwDrawerToTwBitmap::RouteRoundRectangle(bool filled, const TwRect& rect, std::int32_t radius,
                                             TwColor colour, TwColorOp op) {
    // These tests come before the corner computation, so a shape that cannot be routed goes back
    // to the software path at once and has its corners worked out there.
    if (!systemDrawing || !IsOpaqueShape(colour, op) || !target->HasSystemBitmap()) {
        return false;
    }
    const TwBitmapOps::TwRoundRectangleCorners corners(rect, radius);
    // Returning true here tells the caller that the shape is finished although nothing was drawn;
    // false would send it on to the software path for no result.
    if (!corners.valid) {
        return true;
    }
    const auto kind = filled ? TwSystemShapeRequest::Kind::FilledRoundRectangle
                             : TwSystemShapeRequest::Kind::RoundRectangle;
    // The request carries the radius held by the computed corners, not the one the caller passed
    // in.
    return RouteShape({kind, rect, static_cast<std::int32_t>(corners.r), colour, {}});
}

bool TwDrawerToTwBitmap::RouteTransfer(const TwSystemTransferRequest& request) {
    // Follows the same contract as RouteShape: false leaves the transfer to the software code
    // below the call, and the target must already be known to be non-null.
    return systemRoute != nullptr && systemRoute->Transfer(*target, request);
}

void TwDrawerToTwBitmap::PatBlt(const TwRect& rect, const TwBitmap& source,
                                const TwRect& sourceRect, std::int32_t alpha, TwColorOp op) {
    TwGuardEntry("TwDrawerToTwBitmap::PatBlt", [&] {
        if (target == nullptr) {
            return;
        }
        // Only Alphablend has a system path for patterns, and only when the target has a system
        // bitmap. Every other operation drops straight to the software step.
        if (systemRoute != nullptr && op == TwColorOp::Alphablend && target->HasSystemBitmap()) {
            // The premultiplied copy is a cache of the source's pixels.
            if (!PrepareBitmap(const_cast<TwBitmap&>(source))) {
                return;
            }
            if (RouteTransfer({TwSystemTransferRequest::Kind::AlphaBlendPattern, rect, &source,
                               sourceRect, static_cast<std::uint8_t>(alpha)})) {
                return;
            }
        }
        if (source.IsEmpty()) {
            return;
        }
        // TwWithSourceStep picks the step for the operation once and hands it to the generic
        // lambda. The raster function is thus instantiated for each step type, and the operation
        // is not examined again for every pixel.
        TwWithSourceStep(op, alpha, [&](const auto& step) {
            TwBitmapOps::PatBlt(*target, rect, source, sourceRect, rect.left, rect.top, step);
        });
    });
}

void TwDrawerToTwBitmap::BitBlt(const TwRect& rect, const TwBitmap& source, std::int32_t sourceX,
                                std::int32_t sourceY, std::int32_t alpha, TwColorOp op) {
    TwGuardEntry("TwDrawerToTwBitmap::BitBlt", [&] {
        if (target == nullptr) {
            return;
        }
        // Copy is settled first and never reaches the route or the step machinery. The alpha
        // argument has no effect on it.
        if (op == TwColorOp::Copy) {
            target->CopyRect(rect, source, sourceX, sourceY);
            return;
        }
        if (systemRoute != nullptr && op == TwColorOp::Alphablend && target->HasSystemBitmap()) {
            if (!PrepareBitmap(const_cast<TwBitmap&>(source))) {
                return;
            }
            // The source rectangle gets the same extent as the destination, so the system blend
            // does not scale. A destination from 10 to 19 with sourceX 5 reads columns 5 to 14.
            // Starting the sum from a 64-bit value keeps right - left from overflowing on the way.
            const TwRect sourceRect{
                sourceX, sourceY,
                static_cast<std::int32_t>(std::int64_t{sourceX} + rect.right - rect.left),
                static_cast<std::int32_t>(std::int64_t{sourceY} + rect.bottom - rect.top)};
            if (RouteTransfer({TwSystemTransferRequest::Kind::AlphaBlend, rect, &source, sourceRect,
                               static_cast<std::uint8_t>(alpha)})) {
                return;
            }
        }
        // The routed branch has already turned away empty sources through PrepareBitmap; this test
        // covers the operations and targets that skipped that branch.
        if (source.IsEmpty()) {
            return;
        }
        TwWithSourceStep(op, alpha, [&](const auto& step) {
            TwBitmapOps::BitBlt(*target, rect, source, sourceX, sourceY, step);
        });
    });
}

void TwDrawerToTwBitmap::BlendBlt(const TwRect& rect, const TwAlphaMask& mask, std::int32_t maskX,
                                  std::int32_t maskY, TwColor colour, TwColorOp op) {
    if (target == nullptr) {
        return;
    }
    // A mask has no system path here: the software step runs even when a route is set. The colour
    // is bound into the step, while the mask and its offset go to the raster function.
    TwWithSolidStep(op, colour, [&](const auto& step) {
        TwBitmapOps::BlendBlt(*target, rect, mask, maskX, maskY, step);
    });
}

void TwDrawerToTwBitmap::StretchBlt(const TwRect& rect, const TwBitmap& source,
                                    const TwRect& sourceRect, std::int32_t alpha, TwColorOp op) {
    TwGuardEntry("TwDrawerToTwBitmap::StretchBlt", [&] {
        if (target == nullptr) {
            return;
        }
        // A stretched Copy can be routed only when both bitmaps have a system bitmap. The alpha
        // blend below asks this of the target alone, because its source is read through the
        // premultiplied copy that PrepareBitmap provides.
        if (systemRoute != nullptr && op == TwColorOp::Copy && target->HasSystemBitmap() &&
            source.HasSystemBitmap()) {
            if (RouteTransfer({TwSystemTransferRequest::Kind::StretchCopy, rect, &source,
                               sourceRect, static_cast<std::uint8_t>(alpha)})) {
                return;
            }
        }
        if (systemRoute != nullptr && op == TwColorOp::Alphablend && target->HasSystemBitmap()) {
            if (!PrepareBitmap(const_cast<TwBitmap&>(source))) {
                return;
            }
            // This is the same request kind that BitBlt sends. Here the source rectangle comes
            // from the caller and may differ in size from the destination, so the blend may have
            // to scale.
            if (RouteTransfer({TwSystemTransferRequest::Kind::AlphaBlend, rect, &source, sourceRect,
                               static_cast<std::uint8_t>(alpha)})) {
                return;
            }
        }
        TwWithSourceStep(op, alpha, [&](const auto& step) {
            // All four source edges are passed as floats because both axes are stretched. A float
            // holds integers exactly only up to 2^24, so larger coordinates may be rounded.
            TwBitmapOps::StretchBlt(*target, rect, source, static_cast<float>(sourceRect.left),
                                    static_cast<float>(sourceRect.top),
                                    static_cast<float>(sourceRect.right),
                                    static_cast<float>(sourceRect.bottom), step);
        });
    });
}

void TwDrawerToTwBitmap::StretchBltH(const TwRect& rect, const TwBitmap& source,
                                     const TwRect& sourceRect, std::int32_t alpha, TwColorOp op) {
    TwGuardEntry("TwDrawerToTwBitmap::StretchBltH", [&] {
        if (target == nullptr) {
            return;
        }
        if (systemRoute != nullptr && op == TwColorOp::Alphablend && target->HasSystemBitmap()) {
            if (!PrepareBitmap(const_cast<TwBitmap&>(source))) {
                return;
            }
            if (RouteTransfer({TwSystemTransferRequest::Kind::AlphaBlendH, rect, &source,
                               sourceRect, static_cast<std::uint8_t>(alpha)})) {
                return;
            }
        }
        TwWithSourceStep(op, alpha, [&](const auto& step) {
            // Only left and right become floats, since the stretch runs along x; top and bottom
            // stay exact integers. StretchBltV mirrors this.
            TwBitmapOps::StretchBltH(*target, rect, source, static_cast<float>(sourceRect.left),
                                     sourceRect.top, static_cast<float>(sourceRect.right),
                                     sourceRect.bottom, step);
        });
    });
}

void TwDrawerToTwBitmap::StretchBltV(const TwRect& rect, const TwBitmap& source,
                                     const TwRect& sourceRect, std::int32_t alpha, TwColorOp op) {
    TwGuardEntry("TwDrawerToTwBitmap::StretchBltV", [&] {
        if (target == nullptr) {
            return;
        }
        if (systemRoute != nullptr && op == TwColorOp::Alphablend && target->HasSystemBitmap()) {
            if (!PrepareBitmap(const_cast<TwBitmap&>(source))) {
                return;
            }
            // The vertical stretch has its own request kind, so a route can tell it from the
            // horizontal and the two-way stretch. If the route declines it, the software version
            // below draws it.
            if (RouteTransfer({TwSystemTransferRequest::Kind::AlphaBlendV, rect, &source,
                               sourceRect, static_cast<std::uint8_t>(alpha)})) {
                return;
            }
        }
        TwWithSourceStep(op, alpha, [&](const auto& step) {
            // Top and bottom are the float edges here, as the stretch runs along y, while left and
            // right stay integers.
            TwBitmapOps::StretchBltV(*target, rect, source, sourceRect.left,
                                     static_cast<float>(sourceRect.top), sourceRect.right,
                                     static_cast<float>(sourceRect.bottom), step);
        });
    });
}

void TwDrawerToTwBitmap::AlignedTextOut(TwFont* font, std::int32_t left, std::int32_t top,
                                        std::int32_t right, std::int32_t bottom,
                                        const TwString& text, std::int32_t flags, TwColor colour,
                                        TwColorOp op) {
    TwGuardEntry("TwDrawerToTwBitmap::AlignedTextOut", [&] {
        // All the reasons to draw nothing are tested before the text is decoded, so a call without
        // a target, font, drawing operation or text costs no conversion.
        if (target == nullptr || font == nullptr || !TwIsDrawingOp(op) || text.IsEmpty()) {
            return;
        }
        // Decoded once and shared by the shadow and the text pass, which lay it out separately
        // because their rectangles differ.
        const std::u32string codes = TextLayoutCursor::DecodeText(text);
        const TwRect rect{left, top, right, bottom};
        // The comparison is strict: a line height of 10 gets no shadow and 11 does. The shadow is
        // drawn before the text so that the text lies on top where they overlap.
        if (font->GetLineHeight() > ShadowMinimumLineHeight && GetTextShadowAlpha() != 0) {
            // The shadow takes the inverted colour, so dark text gets a light shadow and light
            // text a dark one. Its alpha is scaled by the text's own: alpha 255 with shadow alpha
            // 128 gives 256 x 128 >> 8 = 128, and alpha 127 gives 64.
            const TwColor shadow{
                static_cast<std::uint8_t>(255 - colour.blue),
                static_cast<std::uint8_t>(255 - colour.green),
                static_cast<std::uint8_t>(255 - colour.red),
                static_cast<std::uint8_t>(((colour.alpha + 1) * GetTextShadowAlpha()) >> 8)};
            // All four edges move by one, so the layout rectangle keeps its size and the shadow
            // normally breaks and aligns like the text. At INT32_MAX an edge stays put and the
            // rectangle shrinks by a pixel.
            const TwRect moved{Next(left), Next(top), Next(right), Next(bottom)};
            TwWithSolidStep(op, shadow, [&](const auto& step) {
                DrawAlignedText(*target, moved, codes, *font, flags, step);
            });
        }
        // Fully transparent text skips its own pass for every operation, Copy included.
        if (colour.alpha != 0) {
            TwWithSolidStep(op, colour, [&](const auto& step) {
                DrawAlignedText(*target, rect, codes, *font, flags, step);
            });
        }
    });
}

void TwDrawerToTwBitmap::MoveTo(const TwPoint& point) {
    if (target != nullptr) {
        // LineTo receives only an end point, so the start of the next line has to be stored here
        // first.
        target->Pen() = point;
    }
}

void TwDrawerToTwBitmap::LineTo(const TwPoint& point, TwColor colour, TwColorOp op) {
    if (target == nullptr) {
        return;
    }
    TwWithSolidStep(op, colour,
                    [&](const auto& step) { TwBitmapOps::LineTo(*target, point, step); });
}

void TwDrawerToTwBitmap::MoveToSubpixel(const TwPointDouble& point) {
    if (target != nullptr) {
        // This pen is separate from the one MoveTo sets; a sub-pixel line needs its start placed
        // through this method.
        target->SubpixelPen() = point;
    }
}

void TwDrawerToTwBitmap::LineToSubpixel(const TwPointDouble& point, TwColor colour, TwColorOp op) {
    if (target == nullptr) {
        return;
    }
    TwWithSolidStep(op, colour,
                    [&](const auto& step) { TwBitmapOps::LineToSubpixel(*target, point, step); });
}

void TwDrawerToTwBitmap::Rectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                                   std::int32_t bottom, TwColor colour, TwColorOp op) {
    TwGuardEntry("TwDrawerToTwBitmap::Rectangle", [&] {
        if (target == nullptr) {
            return;
        }
        const TwRect rect{left, top, right, bottom};
        // Unlike circles, round rectangles, polylines and polygons, this does not ask for
        // systemDrawing: a set route, an opaque shape and a system bitmap are enough.
        if (IsOpaqueShape(colour, op) && target->HasSystemBitmap() &&
            RouteShape({TwSystemShapeRequest::Kind::Rectangle, rect, 0, colour, {}})) {
            return;
        }
        TwWithSolidStep(op, colour,
                        [&](const auto& step) { TwBitmapOps::DrawRectangle(*target, rect, step); });
    });
}

void TwDrawerToTwBitmap::FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                                       std::int32_t bottom, TwColor colour, TwColorOp op) {
    if (target == nullptr) {
        return;
    }
    const TwRect rect{left, top, right, bottom};
    // The shortcut needs alpha 255, not the 240 of IsOpaqueShape. FillRect writes the colour as it
    // is, so a blend at 250 still has to go through the step to mix with the pixels below.
    if (op == TwColorOp::Copy || (op == TwColorOp::Alphablend && colour.alpha == 255)) {
        target->FillRect(rect, colour);
        return;
    }
    TwWithSolidStep(op, colour,
                    [&](const auto& step) { TwBitmapOps::FillRectangle(*target, rect, step); });
}

void TwDrawerToTwBitmap::FillRectangleGradient(const TwRect& rect, TwColor first, TwColor second,
                                               std::int32_t direction, TwColorOp op) {
    TwGuardEntry("TwDrawerToTwBitmap::FillRectangleGradient", [&] {
        // Edges are inclusive, so only a right below left or a bottom below top is empty; equal
        // edges make a single line and are drawn.
        if (target == nullptr || rect.right < rect.left || rect.bottom < rect.top) {
            return;
        }
        // Direction 1 runs from left to right with vertical lines; any other value runs from top
        // to bottom with horizontal ones.
        const bool across = direction == 1;
        const std::int64_t start = across ? rect.left : rect.top;
        // This is the index of the last line, one less than their number: top 0 and bottom 10 give
        // 10 for eleven lines. Widening to 64 bits keeps the difference of two extreme coordinates
        // exact.
        const std::int64_t lines = (across ? std::int64_t{rect.right} : rect.bottom) - start;
        // A rectangle of one line has a difference of 0; the minimum of 1 avoids a division by
        // zero, and that line gets the first colour at t = 0.
        const std::int64_t divisor = std::max<std::int64_t>(lines, 1);
        // Only the lines that cross the clip rectangle are drawn, so a huge rectangle costs its
        // visible part.
        const TwRect& clip = target->GetClipRect();
        // Both bounds are offsets from the rectangle's start, not coordinates. If the rectangle
        // lies wholly outside the clip along this axis, the first exceeds the last and the loop
        // does not run.
        const std::int64_t firstLine =
            std::max<std::int64_t>(0, (across ? clip.left : clip.top) - start);
        const std::int64_t lastLine =
            std::min<std::int64_t>(lines, (across ? clip.right : clip.bottom) - start);
        auto mix = [](int a, int b, std::int64_t t) {
            // The weights add up to 255 but the shift divides by 256, so even the end lines come
            // out slightly lower: a channel of 255 in both colours gives 65025 >> 8 = 254. This
            // applies to alpha too.
            return static_cast<std::uint8_t>(((255 - t) * a + t * b) >> 8);
        };
        // t = 255 i / divisor, stepped line by line (quotient and remainder) instead of divided
        // each time: a narrow rectangle's lines are a pixel or two, cheaper than the division.
        const std::int64_t quotientStep = 255 / divisor;
        const std::int64_t remainderStep = 255 % divisor;
        std::int64_t t = 255 * firstLine / divisor;
        std::int64_t remainder = 255 * firstLine % divisor;
        for (std::int64_t i = firstLine; i <= lastLine; ++i) {
            const TwColor colour{mix(first.blue, second.blue, t), mix(first.green, second.green, t),
                                 mix(first.red, second.red, t), mix(first.alpha, second.alpha, t)};
            // The cast cannot lose bits, because every line drawn lies between two 32-bit edges of
            // the rectangle.
            const auto line = static_cast<std::int32_t>(start + i);
            if (across) {
                FillRectangle(line, rect.top, line, rect.bottom, colour, op);
            } else {
                FillRectangle(rect.left, line, rect.right, line, colour, op);
            }
            t += quotientStep;
            remainder += remainderStep;
            if (remainder >= divisor) {
                ++t;
                remainder -= divisor;
            }
        }
    });
}

void TwDrawerToTwBitmap::RoundRectangle(const TwRect& rect, std::int32_t radius, TwColor colour,
                                        TwColorOp op) {
    TwGuardEntry("TwDrawerToTwBitmap::RoundRectangle", [&] {
        if (target == nullptr) {
            return;
        }
        // The route is asked first; its true also covers corners with nothing to draw, so the
        // software call must not follow it.
        if (RouteRoundRectangle(false, rect, radius, colour, op)) {
            return;
        }
        TwWithSolidStep(op, colour, [&](const auto& step) {
            TwBitmapOps::DrawRoundRectangle(*target, rect, radius, step);
        });
    });
}

void TwDrawerToTwBitmap::FillRoundRectangle(const TwRect& rect, std::int32_t radius, TwColor colour,
                                            TwColorOp op) {
    TwGuardEntry("TwDrawerToTwBitmap::FillRoundRectangle", [&] {
        if (target == nullptr) {
            return;
        }
        if (RouteRoundRectangle(true, rect, radius, colour, op)) {
            return;
        }
        TwWithSolidStep(op, colour, [&](const auto& step) {
            TwBitmapOps::FillRoundRectangle(*target, rect, radius, step);
        });
    });
}

void TwDrawerToTwBitmap::Circle(const TwPoint& centre, std::int32_t radius, TwColor colour,
                                TwColorOp op) {
    TwGuardEntry("TwDrawerToTwBitmap::Circle", [&] {
        if (target == nullptr) {
            return;
        }
        // The cheap local conditions stand before the route call, and the radius test must precede
        // CircleBox. A negative or oversized radius skips the system and reaches DrawCircle
        // unchanged.
        if (systemDrawing && IsOpaqueShape(colour, op) && target->HasSystemBitmap() &&
            IsRoutableRadius(radius) &&
            RouteShape({TwSystemShapeRequest::Kind::Ellipse,
                        CircleBox(centre, radius),
                        radius,
                        colour,
                        {}})) {
            return;
        }
        TwWithSolidStep(op, colour, [&](const auto& step) {
            TwBitmapOps::DrawCircle(*target, centre, radius, step);
        });
    });
}

void TwDrawerToTwBitmap::FillCircle(const TwPoint& centre, std::int32_t radius, TwColor colour,
                                    TwColorOp op) {
    TwGuardEntry("TwDrawerToTwBitmap::FillCircle", [&] {
        if (target == nullptr) {
            return;
        }
        if (systemDrawing && IsOpaqueShape(colour, op) && target->HasSystemBitmap() &&
            IsRoutableRadius(radius) &&
            RouteShape({TwSystemShapeRequest::Kind::FilledEllipse,
                        CircleBox(centre, radius),
                        radius,
                        colour,
                        {}})) {
            return;
        }
        TwWithSolidStep(op, colour, [&](const auto& step) {
            TwBitmapOps::FillCircle(*target, centre, radius, step);
        });
    });
}

void TwDrawerToTwBitmap::PolyLine(std::span<const TwPoint> points, TwColor colour, TwColorOp op) {
    TwGuardEntry("TwDrawerToTwBitmap::PolyLine", [&] {
        if (target == nullptr || points.empty()) {
            return;
        }
        // The shape is described by its points alone, so the rectangle and radius of the request
        // stay zero. The span refers to the caller's array, which has to outlive the route call.
        if (systemDrawing && IsOpaqueShape(colour, op) && target->HasSystemBitmap() &&
            RouteShape({TwSystemShapeRequest::Kind::PolyLine, {}, 0, colour, points})) {
            return;
        }
        TwWithSolidStep(op, colour,
                        [&](const auto& step) { TwBitmapOps::PolyLine(*target, points, step); });
    });
}

void TwDrawerToTwBitmap::FillPolygon(std::span<const TwPoint> points, TwColor colour,
                                     TwColorOp op) {
    TwGuardEntry("TwDrawerToTwBitmap::FillPolygon", [&] {
        // A fill needs at least two points to go further, whereas PolyLine lets a single point
        // through.
        if (target == nullptr || points.size() < 2) {
            return;
        }
        if (systemDrawing && IsOpaqueShape(colour, op) && target->HasSystemBitmap() &&
            RouteShape({TwSystemShapeRequest::Kind::Polygon, {}, 0, colour, points})) {
            return;
        }
        TwWithSolidStep(op, colour,
                        [&](const auto& step) { TwBitmapOps::FillPolygon(*target, points, step); });
    });
}

TwColor TwDrawerToTwBitmap::GetPixel(const TwPoint& point) {
    constexpr TwColor opaqueBlack{0, 0, 0, 255};
    if (target == nullptr) {
        return opaqueBlack;
    }
    const TwRect& clip = target->GetClipRect();
    // The limit is the clip rectangle, not just the bitmap's bounds: a pixel that exists but is
    // clipped away also reads as opaque black. The caller cannot tell this from a real black
    // pixel.
    if (point.x < clip.left || point.x > clip.right || point.y < clip.top ||
        point.y > clip.bottom) {
        return opaqueBlack;
    }
    return target->At(point.x, point.y);
}

void TwDrawerToTwBitmap::SetPixel(const TwPoint& point, TwColor colour) {
    if (target == nullptr) {
        return;
    }
    const TwRect& clip = target->GetClipRect();
    if (point.x < clip.left || point.x > clip.right || point.y < clip.top ||
        point.y > clip.bottom) {
        return;
    }
    // The colour replaces the whole pixel, alpha included, with no colour operation applied. The
    // clip test above must come first, as At is then called only with coordinates inside the clip
    // rectangle.
    target->At(point.x, point.y) = colour;
}

bool TwDrawerToTwBitmap::CreateBitmap(TwBitmap& bitmap, TwSize size) noexcept {
    return TwGuardEntry(
        "TwDrawerToTwBitmap::CreateBitmap",
        [&] {
            // The body returns true only once Create has finished; an exception leaves through the
            // guard, which yields the false given as its last argument.
            bitmap.Create(size, true);
            return true;
        },
        false);
}

void TwDrawerToTwBitmap::UpdateBitmap(TwBitmap& bitmap) noexcept {
    TwGuardEntry("TwDrawerToTwBitmap::UpdateBitmap", [&] {
        if (bitmap.GetWidth() > 0 && bitmap.GetHeight() > 0) {
            // Dropping the copy is what refreshes it: PrepareBitmap builds one only when none
            // exists. Code that changes pixels after a copy was made has to call this, or later
            // system blends read the old pixels.
            bitmap.ReleaseSystemBitmapWithAlpha();
        }
    });
}

bool TwDrawerToTwBitmap::PrepareBitmap(TwBitmap& bitmap) noexcept {
    return TwGuardEntry(
        "TwDrawerToTwBitmap::PrepareBitmap",
        [&] {
            if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0) {
                return false;
            }
            // An existing copy is reused as it is, without comparing it with the pixels, so
            // repeated blends of an unchanged source pay for the conversion once.
            if (bitmap.GetSystemBitmapWithAlpha() == nullptr) {
                bitmap.CreateSystemBitmapWithAlpha();
            }
            return true;
        },
        false);
}
