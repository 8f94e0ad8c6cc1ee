#include "plugins/equalizer/equalizer_processor.h"

#include "foundation/sync/lock.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this band gain scale (Dry/wet) no band section runs.
constexpr double MinimumGainScale = 1e-20;
// A harmonic whose gain falls below this many dB ends the series.
constexpr double MinimumHarmonicGain = 0.001;

} // namespace

TwEqualizerProcessor::TwEqualizerProcessor() = default;

TwEqualizerProcessor::~TwEqualizerProcessor() = default;

void TwEqualizerProcessor::Update() {
    UpdateFilters();
}

void TwEqualizerProcessor::UpdateFilters() {
    TwLocker locker(GetUpdateLock());
    activeSectionCount = 0;
    int firstBand = 0;
    int lastBand = GetBandCount() - 1;
    if (autoListenEnabled && listenBand >= 0) {
        firstBand = lastBand = std::clamp(listenBand, 0, BandCount - 1);
    }
    if (listenAtFrequency) {
        AppendSection(TwAudioFilters::BandPass, 0.0, listenFrequency,
                      BandPoint::QFromNormalized(listenWidth));
    } else if (bandGainScale > MinimumGainScale) {
        for (int band = firstBand; band <= lastBand && band < GetBandCount(); ++band) {
            if (bands[static_cast<std::size_t>(band)]->enabled) {
                AddBandSections(band, bandGainScale);
            }
        }
    }
    shapeChanged = true;
    PublishShape();
}

void TwEqualizerProcessor::AddBandSections(int bandIndex, double gainScale) {
    const BandPoint& band = *bands[static_cast<std::size_t>(bandIndex)];
    const int type = ClampBandType(band.type);
    const double quality = band.GetRealQ();
    double frequency = band.GetFrequency();
    double gain = gainScale * band.y;
    const bool shaping = BandTypeHasGain(type);
    const int count = shaping ? std::clamp(band.harmonicsMaxCount, 0, BandPoint::HarmonicCount) + 1
                              : std::clamp(band.order, 0, BandPoint::MaximumOrder) + 1;

    if (autoListenEnabled && listenBand == bandIndex) {
        if (shaping || type == TwAudioFilters::Notch) {
            // What the band adds to the signal: H(z) - 1, designed at the gain of 1 + the band's
            // linear gain so that the difference is audible at a useful level.
            const double listenGain =
                std::fabs(20.0 * std::log10(std::pow(10.0, gain / 20.0) + 1.0));
            const int index = activeSectionCount;
            AppendSection(type, listenGain, frequency, quality);
            if (activeSectionCount > index) {
                Section& section = sectionPool[index];
                section.b0 -= 1.0;
                section.b1 += section.minusA1;
                section.b2 += section.minusA2;
            }
        } else {
            for (int i = 0; i < count; ++i) {
                AppendSection(type, std::fabs(gain), frequency, quality);
            }
        }
        return;
    }

    const double semitoneFactor = std::fabs(band.harmonicsSemitones - 12.0) < 1e-50
                                      ? 2.0
                                      : std::pow(2.0, band.harmonicsSemitones / 12.0);
    for (int i = 0; i < count; ++i) {
        if (i == 0 || band.harmonics[i - 1]) {
            AppendSection(type, gain, frequency, quality);
        }
        if (shaping) {
            // A disabled harmonic still advances, so harmonic k stays at f0 2^(k s / 12) with
            // gain g0 depth^k.
            gain *= band.harmonicsDepth;
            if (std::fabs(gain) < MinimumHarmonicGain) {
                break;
            }
            frequency *= semitoneFactor;
            if (!(frequency < sampleRate / 2.0)) {
                break;
            }
        }
    }
}

void TwEqualizerProcessor::AppendSection(int type, double gainDb, double frequencyHz,
                                         double quality) {
    if (activeSectionCount >= SectionPoolSize) {
        return;
    }
    // The design holds the frequency within 0.499 of the rate and Q, gain and rate finite, so a
    // band above Nyquist (as at 22.05 kHz) stays stable.
    sectionPool[activeSectionCount].SetParameters(type, gainDb, frequencyHz, sampleRate, quality);
    ++activeSectionCount;
}
