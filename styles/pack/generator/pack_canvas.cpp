// The supersampled canvas of the style pack generator.
#include "styles/pack/generator/pack_canvas.h"

#include "raster/drawer_to_bitmap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Draws shapes given in fractional image pixels on a grid four times as fine and averages the
// result down to smooth pixels. Each drawing method rasterizes its shape into a Layer that serves
// as a coverage mask, gives the layer a colour and lets Compose blend it into the shared float
// samples. Outlines use two layers, the inner one taken out of the outer by Cut before composing.
// Shapes cover one another in the order of the calls, and Resolve reads the samples without
// changing them. TwOutlineImage stands apart and works on a finished bitmap.
constexpr float Scale = TwPackCanvas::Oversampling;
constexpr TwColor Opaque{255, 255, 255, 255};

std::int32_t Sample(float position) {
    return static_cast<std::int32_t>(std::lround(position * Scale));
}

// The inclusive sample rectangle covering the pixel-edge rectangle.
TwRect SampleRect(float left, float top, float right, float bottom) {
    // The far edges lose one sample because the rasterizer's rectangle includes its last row and
    // column. Edges 2 and 14 give samples 8 to 55, which is 48 samples or exactly 12 pixels;
    // without the subtraction, adjoining rectangles would overlap.
    return TwRect{Sample(left), Sample(top), Sample(right) - 1, Sample(bottom) - 1};
}

TwPoint SamplePoint(TwPackPoint point) {
    return TwPoint{Sample(point.x), Sample(point.y)};
}

} // namespace

// A transparent bitmap of the canvas's sample size with its drawer; shapes go on in opaque
// white with Copy, only the coverage (alpha) counts.
class TwPackCanvas::Layer {
public:
    Layer(std::int32_t width, std::int32_t height)
        : bitmap(TwSize{width * Oversampling, height * Oversampling}, false), drawer(&bitmap) {}

    // Must stay declared before the drawer: members are initialized in declaration order, and the
    // drawer is given this bitmap's address.
    TwBitmap bitmap;
    TwDrawerToTwBitmap drawer;
    // The colour the layer is laid on with; alpha comes from the coverage.
    TwColor colour{};
    // Optional per-row colours (a vertical gradient), one per sample row.
    std::vector<TwColor> rowColours;
};

// Four floats per sample, all zero, which is full transparency. A 32 by 32 image takes 32 * 32 *
// 16 * 4 = 65536 of them. The cast comes first so that the whole product is computed as size_t.
TwPackCanvas::TwPackCanvas(std::int32_t width, std::int32_t height)
    : width(width), height(height),
      samples(static_cast<std::size_t>(width) * height * Oversampling * Oversampling * 4, 0.0f) {}

TwPackCanvas::~TwPackCanvas() = default;

// Lays the layer over the samples with source over. Pure red at alpha 0.5 on opaque white leaves
// red at 0.5 + 0.5 = 1, green and blue at 0.5 and alpha at 1.
void TwPackCanvas::Compose(const Layer& layer, std::uint8_t opacity) {
    const std::int32_t sampleWidth = width * Oversampling;
    const std::int32_t sampleHeight = height * Oversampling;
    for (std::int32_t y = 0; y < sampleHeight; ++y) {
        // Row colours take precedence when present. They are indexed by canvas row without a
        // check, so a layer that has them needs one for each sample row.
        const TwColor colour = layer.rowColours.empty() ? layer.colour : layer.rowColours[y];
        const float red = colour.red / 255.0f;
        const float green = colour.green / 255.0f;
        const float blue = colour.blue / 255.0f;
        const TwColor* row = layer.bitmap.GetRow(y);
        for (std::int32_t x = 0; x < sampleWidth; ++x) {
            const float alpha =
                row[x].alpha / 255.0f * (colour.alpha / 255.0f) * (opacity / 255.0f);
            // Only a shortcut, since blending with alpha 0 would leave the sample as it is.
            if (alpha <= 0.0f) {
                continue;
            }
            float* sample = &samples[(static_cast<std::size_t>(y) * sampleWidth + x) * 4];
            // The layer's colour is straight and gets multiplied by alpha here, while the stored
            // sample is premultiplied already.
            sample[0] = red * alpha + sample[0] * (1.0f - alpha);
            sample[1] = green * alpha + sample[1] * (1.0f - alpha);
            sample[2] = blue * alpha + sample[2] * (1.0f - alpha);
            sample[3] = alpha + sample[3] * (1.0f - alpha);
        }
    }
}

// Both layers must have the same size, because the rows of the cut are read over the full width of
// the layer. Full coverage in the cut erases a sample, and none leaves it unchanged.
void TwPackCanvas::Cut(Layer& layer, const Layer& cut) {
    for (std::int32_t y = 0; y < layer.bitmap.GetHeight(); ++y) {
        TwColor* row = layer.bitmap.GetRow(y);
        const TwColor* cutRow = cut.bitmap.GetRow(y);
        for (std::int32_t x = 0; x < layer.bitmap.GetWidth(); ++x) {
            row[x].alpha = static_cast<std::uint8_t>(row[x].alpha * (255 - cutRow[x].alpha) / 255);
        }
    }
}

// An edge inside a pixel yields partial coverage: a left edge at 5.5 starts at sample 22, so pixel
// 5 keeps half its samples and resolves to alpha 128.
void TwPackCanvas::FillRect(float left, float top, float right, float bottom, TwColor colour) {
    Layer layer(width, height);
    const TwRect rect = SampleRect(left, top, right, bottom);
    layer.drawer.FillRectangle(rect.left, rect.top, rect.right, rect.bottom, Opaque,
                               TwColorOp::Copy);
    layer.colour = colour;
    Compose(layer, 255);
}

void TwPackCanvas::FillRound(float left, float top, float right, float bottom, float radius,
                             TwColor colour) {
    // With equal end colours the gradient gives the same colour in each row, so one implementation
    // serves both.
    FillRoundGradient(left, top, right, bottom, radius, colour, colour);
}

void TwPackCanvas::FillRoundGradient(float left, float top, float right, float bottom, float radius,
                                     TwColor topColour, TwColor bottomColour) {
    Layer layer(width, height);
    const TwRect rect = SampleRect(left, top, right, bottom);
    // A radius of zero means square corners and takes the plain rectangle path.
    if (radius > 0.0f) {
        layer.drawer.FillRoundRectangle(rect, Sample(radius), Opaque, TwColorOp::Copy);
    } else {
        layer.drawer.FillRectangle(rect.left, rect.top, rect.right, rect.bottom, Opaque,
                                   TwColorOp::Copy);
    }
    // Covers the height of the canvas, not just of the shape, because Compose looks colours up by
    // canvas row.
    layer.rowColours.resize(static_cast<std::size_t>(height) * Oversampling);
    // At least 1, so that a shape one sample high does not divide by zero below.
    const float span = std::max(1, rect.bottom - rect.top);
    for (std::size_t y = 0; y < layer.rowColours.size(); ++y) {
        // Runs from 0 in the shape's first sample row to 1 in its last. For rows 8 to 55 the span
        // is 47, so row 55 gives 47 / 47 = 1. Rows outside the shape are clamped; they have no
        // coverage, but their colours must still be in range.
        const float t = std::clamp((static_cast<float>(y) - rect.top) / span, 0.0f, 1.0f);
        auto mix = [t](std::uint8_t a, std::uint8_t b) {
            // The bytes are promoted to int, so a falling channel works too: from 200 to 100 at t
            // = 0.5 gives 150.
            return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
        };
        layer.rowColours[y] = TwColor{
            mix(topColour.blue, bottomColour.blue), mix(topColour.green, bottomColour.green),
            mix(topColour.red, bottomColour.red), mix(topColour.alpha, bottomColour.alpha)};
    }
    Compose(layer, 255);
}

// Fills the outer shape and removes a copy shrunk by the line width on each side. Because the line
// is composed once as a whole, a translucent colour stays even at the corners.
void TwPackCanvas::FrameRound(float left, float top, float right, float bottom, float radius,
                              float lineWidth, TwColor colour) {
    Layer outer(width, height);
    const TwRect outerRect = SampleRect(left, top, right, bottom);
    const TwRect innerRect =
        SampleRect(left + lineWidth, top + lineWidth, right - lineWidth, bottom - lineWidth);
    Layer inner(width, height);
    if (radius > 0.0f) {
        outer.drawer.FillRoundRectangle(outerRect, Sample(radius), Opaque, TwColorOp::Copy);
        // The inner radius shrinks with the line to keep the thickness even around the corner:
        // radius 2 with a line of 1.2 leaves 0.8. The lower bound covers lines wider than the
        // radius.
        inner.drawer.FillRoundRectangle(innerRect, Sample(std::max(0.0f, radius - lineWidth)),
                                        Opaque, TwColorOp::Copy);
    } else {
        outer.drawer.FillRectangle(outerRect.left, outerRect.top, outerRect.right, outerRect.bottom,
                                   Opaque, TwColorOp::Copy);
        inner.drawer.FillRectangle(innerRect.left, innerRect.top, innerRect.right, innerRect.bottom,
                                   Opaque, TwColorOp::Copy);
    }
    Cut(outer, inner);
    outer.colour = colour;
    Compose(outer, 255);
}

// Centre and radius are rounded to samples separately, so a radius of 2.8 becomes 11 samples, or
// 2.75 pixels.
void TwPackCanvas::FillCircle(float centreX, float centreY, float radius, TwColor colour) {
    Layer layer(width, height);
    layer.drawer.FillCircle(SamplePoint({centreX, centreY}), Sample(radius), Opaque,
                            TwColorOp::Copy);
    layer.colour = colour;
    Compose(layer, 255);
}

void TwPackCanvas::Ring(float centreX, float centreY, float radius, float lineWidth,
                        TwColor colour) {
    Layer outer(width, height);
    Layer inner(width, height);
    const TwPoint centre = SamplePoint({centreX, centreY});
    // Half the line lies on each side of the radius: radius 9 and width 4 give discs of 11 and 7
    // pixels, 44 and 28 samples. The inner disc has a positive radius only while the line is
    // narrower than twice the radius.
    outer.drawer.FillCircle(centre, Sample(radius + lineWidth / 2), Opaque, TwColorOp::Copy);
    inner.drawer.FillCircle(centre, Sample(radius - lineWidth / 2), Opaque, TwColorOp::Copy);
    Cut(outer, inner);
    outer.colour = colour;
    Compose(outer, 255);
}

void TwPackCanvas::FillPolygon(std::initializer_list<TwPackPoint> points, TwColor colour) {
    FillPolygon(std::vector<TwPackPoint>(points), colour);
}

// Corners are joined in the order given. Callers do not repeat the first point, in contrast to
// Stroke, where a closed line needs it.
void TwPackCanvas::FillPolygon(const std::vector<TwPackPoint>& points, TwColor colour) {
    Layer layer(width, height);
    std::vector<TwPoint> corners;
    for (const TwPackPoint& point : points) {
        corners.push_back(SamplePoint(point));
    }
    layer.drawer.FillPolygon(corners, Opaque, TwColorOp::Copy);
    layer.colour = colour;
    Compose(layer, 255);
}

void TwPackCanvas::Stroke(std::initializer_list<TwPackPoint> points, float lineWidth,
                          TwColor colour) {
    Stroke(std::vector<TwPackPoint>(points), lineWidth, colour);
}

// Builds the line from a disc at each point and a rectangle along each segment, all in one layer.
// Writing opaque samples twice changes nothing, so the overlaps do not show even with a
// translucent colour.
void TwPackCanvas::Stroke(const std::vector<TwPackPoint>& points, float lineWidth, TwColor colour) {
    Layer layer(width, height);
    const float half = lineWidth / 2;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The discs round the two ends and fill the wedge that opens on the outer side of a bend.
        // A single point draws just a dot.
        layer.drawer.FillCircle(SamplePoint(points[i]), Sample(half), Opaque, TwColorOp::Copy);
        if (i + 1 == points.size()) {
            break;
        }
        const TwPackPoint a = points[i];
        const TwPackPoint b = points[i + 1];
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        // Two equal points in a row have no direction, and the division below would be by zero.
        // The disc already marks the place.
        if (length <= 0.0f) {
            continue;
        }
        // The segment's sides, half the width either side of the centre line.
        const float nx = -(b.y - a.y) / length * half;
        // Together with nx this is the segment's normal, scaled to half the width. From (4, 16) to
        // (28, 16) at width 2 it is (0, 1), so the line covers y from 15 to 17.
        const float ny = (b.x - a.x) / length * half;
        // The corners run along one side and back along the other. Another order would cross the
        // edges into a bow tie.
        const TwPoint quad[] = {
            SamplePoint({a.x + nx, a.y + ny}), SamplePoint({b.x + nx, b.y + ny}),
            SamplePoint({b.x - nx, b.y - ny}), SamplePoint({a.x - nx, a.y - ny})};
        layer.drawer.FillPolygon(quad, Opaque, TwColorOp::Copy);
    }
    layer.colour = colour;
    Compose(layer, 255);
}

void TwPackCanvas::Arc(float centreX, float centreY, float radius, float fromAngle, float toAngle,
                       float lineWidth, TwColor colour) {
    // About one point per two pixels of arc, at least eight.
    const int steps = std::max(8, static_cast<int>(std::fabs(toAngle - fromAngle) * radius / 2));
    // The arc becomes a chain of short segments for Stroke, which supplies the round ends. A sweep
    // of 0.7 pi at radius 9 gives 9.9, cut to 9 steps and so 10 points.
    std::vector<TwPackPoint> points;
    // Includes the last step, so the final point lies at the end angle itself.
    for (int i = 0; i <= steps; ++i) {
        const float angle = fromAngle + (toAngle - fromAngle) * static_cast<float>(i) / steps;
        points.push_back({centreX + radius * std::cos(angle), centreY + radius * std::sin(angle)});
    }
    Stroke(points, lineWidth, colour);
}

// Creates the image anew at the canvas size, dropping whatever the bitmap held.
void TwPackCanvas::Resolve(TwBitmap& image) const {
    image.Create(TwSize{width, height}, false);
    const std::int32_t sampleWidth = width * Oversampling;
    constexpr float count = Oversampling * Oversampling;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int sy = 0; sy < Oversampling; ++sy) {
                for (int sx = 0; sx < Oversampling; ++sx) {
                    const std::size_t index =
                        (static_cast<std::size_t>(y * Oversampling + sy) * sampleWidth +
                         x * Oversampling + sx) *
                        4;
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += samples[index + c];
                    }
                }
            }
            const float alpha = sum[3] / count;
            TwColor& pixel = image.At(x, y);
            // Mean coverage of the 16 samples: with 8 of them fully covered it is 0.5, which
            // rounds from 127.5 to 128.
            pixel.alpha = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
            // An uncovered pixel has no colour to recover, and the divisions would be by zero.
            if (sum[3] > 0.0f) {
                // Back from premultiplied: the colour is the coverage-weighted mean.
                pixel.red = static_cast<std::uint8_t>(std::lround(sum[0] / sum[3] * 255.0f));
                pixel.green = static_cast<std::uint8_t>(std::lround(sum[1] / sum[3] * 255.0f));
                pixel.blue = static_cast<std::uint8_t>(std::lround(sum[2] / sum[3] * 255.0f));
            }
        }
    }
}

// Grows the shape by one pixel in all eight directions and puts the shape back on top. Pixels are
// collected in a separate buffer because neighbours must be read in their original state; written
// in place, the outline would feed on itself and spread across the image.
void TwOutlineImage(TwBitmap& image, TwColor colour) {
    const std::int32_t width = image.GetWidth();
    const std::int32_t height = image.GetHeight();
    std::vector<TwColor> result(static_cast<std::size_t>(width) * height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            int coverage = 0;
            for (std::int32_t dy = -1; dy <= 1; ++dy) {
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    const std::int32_t nx = x + dx;
                    const std::int32_t ny = y + dy;
                    // Neighbours beyond the border are skipped. A shape touching the image's edge
                    // therefore has no outline on that side, and figures to be outlined need a
                    // free pixel around them.
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height) {
                        coverage = std::max<int>(coverage, image.At(nx, ny).alpha);
                    }
                }
            }
            // The shape over the outline: source over with the shape's alpha.
            const TwColor shape = image.At(x, y);
            const float top = shape.alpha / 255.0f;
            // The outline's own alpha scales the strongest coverage found. An empty pixel beside
            // an opaque one takes the full outline colour, while an opaque shape pixel hides the
            // outline entirely.
            const float below = coverage / 255.0f * (colour.alpha / 255.0f);
            const float alpha = top + below * (1.0f - top);
            TwColor out{};
            // Pixels with neither shape nor outline stay zero, which also keeps the division by
            // alpha valid.
            if (alpha > 0.0f) {
                auto channel = [&](std::uint8_t s, std::uint8_t d) {
                    // Dividing by the combined alpha returns to straight colour. A white pixel of
                    // alpha 128 over a full black outline comes out opaque with channels of 128.
                    return static_cast<std::uint8_t>(
                        std::lround((s * top + d * below * (1.0f - top)) / alpha));
                };
                out = TwColor{channel(shape.blue, colour.blue), channel(shape.green, colour.green),
                              channel(shape.red, colour.red),
                              static_cast<std::uint8_t>(std::lround(alpha * 255.0f))};
            }
            result[static_cast<std::size_t>(y) * width + x] = out;
        }
    }
    // Relies on the bitmap's pixels lying row after row without gaps, in the same layout as the
    // buffer.
    std::copy(result.begin(), result.end(), image.GetPixels());
}
