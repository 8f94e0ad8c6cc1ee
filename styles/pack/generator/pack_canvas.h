// A supersampled drawing surface for the style pack's images: shapes drawn with the rasterizer
// at four times the size, composited with true alpha and reduced to smooth pixels.
#pragma once

#include "windows/bitmap.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class TwDrawerToTwBitmap;

// An opaque colour from 0xRRGGBB with an alpha.
constexpr TwColor TwPackColor(std::uint32_t rgb, std::uint8_t alpha = 255) {
    return TwColor{static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                   static_cast<std::uint8_t>(rgb >> 16), alpha};
}

// A point in image pixels; (0, 0) is the top-left corner of the first pixel, so a pixel's
// centre lies at (x + 0.5, y + 0.5).
struct TwPackPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Every operation draws one shape onto a transparent layer with the rasterizer, then lays the
// layer over the image (source over, premultiplied arithmetic), so overlapping parts of one shape
// never blend twice and translucent colours compose correctly.
class TwPackCanvas {
public:
    // Samples per pixel along each axis.
    static constexpr int Oversampling = 4;

    TwPackCanvas(std::int32_t width, std::int32_t height);
    ~TwPackCanvas();
    TwPackCanvas(const TwPackCanvas&) = delete;
    TwPackCanvas& operator=(const TwPackCanvas&) = delete;

    std::int32_t GetWidth() const noexcept { return width; }
    std::int32_t GetHeight() const noexcept { return height; }

    // The rectangle from (left, top) to (right, bottom), edges in image pixels.
    void FillRect(float left, float top, float right, float bottom, TwColor colour);
    // The same with rounded corners of the radius.
    void FillRound(float left, float top, float right, float bottom, float radius, TwColor colour);
    // A rounded rectangle shading from the top colour in its first row to the bottom colour.
    void FillRoundGradient(float left, float top, float right, float bottom, float radius,
                           TwColor topColour, TwColor bottomColour);
    // The outline of a rounded rectangle, the line lying inside the edges.
    void FrameRound(float left, float top, float right, float bottom, float radius, float lineWidth,
                    TwColor colour);
    void FillCircle(float centreX, float centreY, float radius, TwColor colour);
    // A ring whose line is centred on the radius.
    void Ring(float centreX, float centreY, float radius, float lineWidth, TwColor colour);
    void FillPolygon(std::initializer_list<TwPackPoint> points, TwColor colour);
    void FillPolygon(const std::vector<TwPackPoint>& points, TwColor colour);
    // A line through the points with round ends and joints.
    void Stroke(std::initializer_list<TwPackPoint> points, float lineWidth, TwColor colour);
    void Stroke(const std::vector<TwPackPoint>& points, float lineWidth, TwColor colour);
    // An arc of the circle from one angle to another (radians, 0 to the right, growing
    // clockwise on screen), with round ends.
    void Arc(float centreX, float centreY, float radius, float fromAngle, float toAngle,
             float lineWidth, TwColor colour);

    // The image at its own size, each pixel the mean of its samples.
    void Resolve(TwBitmap& image) const;

private:
    class Layer;
    void Compose(const Layer& layer, std::uint8_t opacity);
    // Layer alpha becomes a x (255 - cut alpha) / 255.
    static void Cut(Layer& layer, const Layer& cut);

    std::int32_t width;
    std::int32_t height;
    // Premultiplied samples: red, green, blue, alpha as floats in 0..1.
    std::vector<float> samples;
};

// Puts a line of the colour around the drawn shape: every transparent or partly covered pixel
// takes the strongest coverage of its eight neighbours as the outline's alpha, under the shape.
void TwOutlineImage(TwBitmap& image, TwColor colour);
