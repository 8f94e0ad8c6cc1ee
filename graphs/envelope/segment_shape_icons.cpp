// The segment shape pictures: each type's curve from (0, 0) to (1, 1) with its marker.
#include "graphs/envelope/segment_shape_icons.h"

#include "envelopes/envelope.h"
#include "envelopes/envelope_computer.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "windows/geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The shape fills the square of side Span whose lower-left corner is (Left, Bottom): the value
// v at the fraction t of the width lies at pixel (Left + Span t, Bottom - Span v).
constexpr double Left = 3.0;
constexpr double Bottom = 61.0;
constexpr double Span = 58.0;
// The curves are sampled at t = i / Span, i = 1 ... Span - 1; the marker sits at the middle one.
constexpr int Samples = 58;
constexpr int MiddleSample = Samples / 2;
// Half the width of the drawn line and the radius of a marker, in pixels.
constexpr double PenRadius = 0.8;
constexpr double MarkerRadius = 2.0;
// The curvatures the computed shapes are drawn with.
constexpr double ExponentialCurvature = 0.9;
constexpr double FreeCurvatureX = 1.0;
constexpr double FreeCurvature = 0.2;

using Point = std::pair<double, double>; // (t, v)

TwPointDouble Pixel(const Point& point) {
    return {Left + Span * point.first, Bottom - Span * point.second};
}

// Coverage in the alpha of a white picture: every pixel within the radius of the spot.
void Spot(TwBitmap& bitmap, const TwPointDouble& centre, double radius) {
    const int x0 = std::max(0, static_cast<int>(std::floor(centre.x - radius - 1.0)));
    const int x1 =
        std::min(bitmap.GetWidth() - 1, static_cast<int>(std::ceil(centre.x + radius + 1.0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(centre.y - radius - 1.0)));
    const int y1 =
        std::min(bitmap.GetHeight() - 1, static_cast<int>(std::ceil(centre.y + radius + 1.0)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double distance = std::hypot(x - centre.x, y - centre.y);
            const double coverage = std::clamp(radius + 0.5 - distance, 0.0, 1.0);
            TwColor& pixel = bitmap.At(x, y);
            pixel.alpha = std::max(pixel.alpha, static_cast<std::uint8_t>(coverage * 255.0));
        }
    }
}

void Polyline(TwBitmap& bitmap, const std::vector<Point>& points) {
    constexpr double StepsPerPixel = 4.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const TwPointDouble from = Pixel(points[i - 1]);
        const TwPointDouble to = Pixel(points[i]);
        const int steps = std::max(
            1,
            static_cast<int>(std::ceil(std::hypot(to.x - from.x, to.y - from.y) * StepsPerPixel)));
        for (int step = 0; step <= steps; ++step) {
            const double f = static_cast<double>(step) / steps;
            Spot(bitmap, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}, PenRadius);
        }
    }
}

// The value at t of a two-point envelope from (0, 0) to (1, 1) whose segment has the type.
class ComputedSegment {
public:
    ComputedSegment(int type, double curvatureX, double curvature) {
        TwEnvelope envelope;
        TwEnvelopePoint start(0.0, 0.0, TwEnvelopePoint::LoadFlags, type);
        start.curvature = curvature;
        start.curvatureX = curvatureX;
        envelope.AddPoint(start);
        envelope.AddPoint(TwEnvelopePoint(1.0, 1.0, TwEnvelopePoint::LoadFlags, type));
        computer.Build(envelope);
    }
    double operator()(double t) {
        computer.Rewind(t);
        return computer.Seek(t);
    }

private:
    TwEnvelopeComputer computer;
};

template <typename Function>
std::vector<Point> Sampled(Function&& function) {
    std::vector<Point> points;
    for (int i = 1; i < Samples; ++i) {
        const double t = static_cast<double>(i) / Samples;
        points.emplace_back(t, function(t));
    }
    return points;
}

// The curve of the type and where its marker goes (none for the stepped types and the cubics).
std::vector<Point> ShapeOf(int type, std::vector<Point>& markers) {
    // The cubic Hermite from (0, 0) with slope 2 to (1, 1) with slope 3: 3t^3 - 4t^2 + 2t.
    const auto hermite = [](double t) { return ((3.0 * t - 4.0) * t + 2.0) * t; };
    std::vector<Point> points;
    switch (type) {
    case TwEnvelopePointType::Mode1:
        points = Sampled([](double t) { return t * t; });
        break;
    case TwEnvelopePointType::Mode2:
        points = Sampled([](double t) { return t * t * t * t; });
        break;
    case TwEnvelopePointType::Mode3:
        points = Sampled(ComputedSegment(type, 0.0, ExponentialCurvature));
        points.emplace_back(1.0, 1.0);
        break;
    case TwEnvelopePointType::Free1:
        points = Sampled(ComputedSegment(type, FreeCurvatureX, FreeCurvature));
        // The handle: ((1 - cx) x0 + (1 + cx) x1) / 2 and ((1 - c) y0 + (1 + c) y1) / 2.
        markers.emplace_back((1.0 + FreeCurvatureX) / 2.0, (1.0 + FreeCurvature) / 2.0);
        return points;
    case TwEnvelopePointType::Double1:
        points = Sampled(ComputedSegment(type, 0.0, ExponentialCurvature));
        break;
    case TwEnvelopePointType::Smooth1:
    case TwEnvelopePointType::Smooth2:
        return Sampled(hermite);
    case TwEnvelopePointType::Stairs:
        return {{0.0, 0.0},  {0.25, 0.0},  {0.25, 0.33}, {0.5, 0.33},
                {0.5, 0.66}, {0.75, 0.66}, {0.75, 1.0},  {1.0, 1.0}};
    case TwEnvelopePointType::Pulses:
        return {{0.0, 1.0},  {0.25, 1.0}, {0.25, 0.0}, {0.5, 0.0}, {0.5, 1.0},
                {0.75, 1.0}, {0.75, 0.0}, {1.0, 0.0},  {1.0, 1.0}};
    default:
        return points;
    }
    markers.push_back(points[MiddleSample - 1]);
    return points;
}

} // namespace

std::shared_ptr<TwBitmap> TwDrawSegmentShapeIcon(int type) {
    auto bitmap = std::make_shared<TwBitmap>();
    bitmap->Create(TwSize{TwSegmentShapeIconWidth, TwSegmentShapeIconHeight}, false);
    TwColor* pixels = bitmap->GetPixels();
    std::fill(pixels, pixels + TwSegmentShapeIconWidth * TwSegmentShapeIconHeight,
              TwColor{255, 255, 255, 0});
    std::vector<Point> markers;
    std::vector<Point> points;
    try {
        points = ShapeOf(type, markers);
    } catch (const TwException&) {
        return bitmap;
    }
    Polyline(*bitmap, points);
    for (const Point& marker : markers) {
        Spot(*bitmap, Pixel(marker), MarkerRadius);
    }
    return bitmap;
}

TwContentRef TwSegmentShapeIconContent(int type) {
    std::shared_ptr<TwBitmap> bitmap = TwDrawSegmentShapeIcon(type);
    const char* name = TwEnvelopePointType::GetName(type);
    TwContentRef content = TwContentRef::FromTextWithBitmap(
        name != nullptr ? TranslateText(TwString(name), TwString()) : TwString(), bitmap.get(),
        TwContentImageAbove);
    TwContentData& data = content.MakeUnique();
    data.imageKind = TwContentImageMask;
    data.keptBitmap = std::move(bitmap);
    return content;
}
