// The segment shape pictures: a sample envelope per type, evaluated column by column.
#include "graphs/envelope/segment_shape_icons.h"

#include "envelopes/envelope.h"
#include "envelopes/envelope_computer.h"
#include "foundation/core/exception.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double SampleCurvature = 0.6;
// Three steps (or pulses) per segment: the count is curvature^2 x 64, rounded.
constexpr double StepCurvature = 0.22;

// Rows of the curve's value v (0 at the bottom, 1 at the top) inside a one-pixel margin.
double RowOf(double v) {
    constexpr double usable = TwSegmentShapeIconHeight - 3.0;
    return 1.0 + (1.0 - std::clamp(v, 0.0, 1.0)) * usable;
}

} // namespace

std::shared_ptr<TwBitmap> TwDrawSegmentShapeIcon(int type) {
    auto bitmap = std::make_shared<TwBitmap>();
    bitmap->Create(TwSize{TwSegmentShapeIconWidth, TwSegmentShapeIconHeight}, false);
    TwColor* pixels = bitmap->GetPixels();
    std::fill(pixels, pixels + TwSegmentShapeIconWidth * TwSegmentShapeIconHeight,
              TwColor{255, 255, 255, 0});
    if (type < 0 || type >= TwEnvelopePointType::Count) {
        return bitmap;
    }
    TwEnvelope envelope;
    for (const auto& [x, y] : {std::pair{0.0, 0.1}, std::pair{0.4, 0.9}, std::pair{1.0, 0.3}}) {
        TwEnvelopePoint point(x, y, TwEnvelopePoint::LoadFlags, type);
        const bool stepped =
            type == TwEnvelopePointType::Stairs || type == TwEnvelopePointType::Pulses;
        point.curvature = stepped ? StepCurvature : SampleCurvature;
        point.curvatureX = SampleCurvature;
        envelope.AddPoint(point);
    }
    TwEnvelopeComputer computer;
    try {
        computer.Build(envelope);
    } catch (const TwException&) {
        return bitmap;
    }
    auto valueAt = [&computer](double x) {
        computer.Rewind(x);
        return RowOf(computer.Seek(x));
    };
    constexpr double last = TwSegmentShapeIconWidth - 1.0;
    for (std::int32_t column = 0; column < TwSegmentShapeIconWidth; ++column) {
        // The rows the curve passes through within the column, so steep parts stay connected.
        const double left = valueAt(std::max(0.0, column - 0.5) / last);
        const double right = valueAt(std::min(last, column + 0.5) / last);
        const double centre = valueAt(column / last);
        const double low = std::min({left, right, centre});
        const double high = std::max({left, right, centre});
        for (std::int32_t row = 0; row < TwSegmentShapeIconHeight; ++row) {
            const double distance = std::max({0.0, low - row, row - high});
            const double coverage = std::clamp(1.2 - distance, 0.0, 1.0);
            pixels[row * TwSegmentShapeIconWidth + column].alpha =
                static_cast<std::uint8_t>(std::lround(coverage * 255.0));
        }
    }
    return bitmap;
}

TwContentRef TwSegmentShapeIconContent(int type) {
    std::shared_ptr<TwBitmap> bitmap = TwDrawSegmentShapeIcon(type);
    TwContentRef content = TwContentRef::FromBitmap(bitmap.get(), 0);
    TwContentData& data = content.MakeUnique();
    data.imageKind = TwContentImageMask;
    data.keptBitmap = std::move(bitmap);
    return content;
}
