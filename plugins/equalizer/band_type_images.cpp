#include "plugins/equalizer/band_type_images.h"

#include "dsp/filter.h"
#include "plugins/equalizer/band_types.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace {

// The response is drawn at 1 kHz over 20 Hz .. 20 kHz and +-18 dB, with +12 dB for the types
// that have a gain.
constexpr double SampleRate = 48000.0;
constexpr double CentreHz = 1000.0;
constexpr double IconGainDb = 12.0;
constexpr double RangeDb = 18.0;
constexpr double Quality = 1.0;
constexpr double LogMinimum = 1.3010299956639813;
constexpr double LogMaximum = 4.301029995663981;
// A blue that stands out on light and dark button faces alike.
constexpr TwColor LineColour{215, 120, 40, 255};
constexpr TwColor FillColour{215, 120, 40, 90};

double ResponseDb(const TwAudioFilters::Filter<double>& section, double frequency) {
    const double omega = 6.283185307179586 * frequency / SampleRate;
    const std::complex<double> z1 = std::polar(1.0, -omega);
    const std::complex<double> z2 = std::polar(1.0, -2.0 * omega);
    const std::complex<double> numerator = section.b0 + section.b1 * z1 + section.b2 * z2;
    const std::complex<double> denominator = 1.0 - section.minusA1 * z1 - section.minusA2 * z2;
    const double magnitude = std::abs(numerator) / std::max(std::abs(denominator), 1e-300);
    return 20.0 * std::log10(std::max(magnitude, 1e-30));
}

// The row of a level: +RangeDb at the top, -RangeDb at the bottom.
int RowOf(double db) {
    const double clamped = std::clamp(db, -RangeDb, RangeDb);
    const double fraction = (RangeDb - clamped) / (2.0 * RangeDb);
    return std::clamp(static_cast<int>(std::lround(fraction * (BandTypeImageHeight - 3))) + 1, 1,
                      BandTypeImageHeight - 2);
}

void DrawIcon(TwBitmap& image, int type) {
    image.Create({BandTypeImageWidth, BandTypeImageHeight}, false);
    image.Fill(TwColor{0, 0, 0, 0});
    TwAudioFilters::Filter<double> section;
    section.SetParameters(type, BandTypeHasGain(type) ? IconGainDb : 0.0, CentreHz, SampleRate,
                          Quality);
    const int baseRow = RowOf(0.0);
    int previousRow = -1;
    for (int column = 0; column < BandTypeImageWidth; ++column) {
        const double x =
            LogMinimum + (LogMaximum - LogMinimum) * (column + 0.5) / BandTypeImageWidth;
        const int row = RowOf(ResponseDb(section, std::pow(10.0, x)));
        // The area between the curve and 0 dB, then the line joined to the previous column.
        image.FillRect({column, std::min(row, baseRow), column, std::max(row, baseRow)},
                       FillColour);
        const int from = previousRow < 0 ? row : previousRow;
        image.FillRect({column, std::min(from, row), column, std::max(from, row) + 1}, LineColour);
        previousRow = row;
    }
}

} // namespace

TwBitmap& GetBandTypeImage(int type) {
    static std::array<TwBitmap, BandTypeCount> images;
    static std::array<bool, BandTypeCount> drawn{};
    const int index = ClampBandType(type);
    if (!drawn[index]) {
        drawn[index] = true;
        DrawIcon(images[index], index);
    }
    return images[index];
}
