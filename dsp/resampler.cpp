// Raising one audio channel to L times its rate and bringing it back.
#include "dsp/resampler.h"

#include <algorithm>
#include <cstring>

namespace {

// Above this high rate the long FIR stage replaces the short one.
constexpr double kLongStageRate = 200000.0;
// FIR cut-off as a fraction of the host rate.
constexpr double kFIRCutoff = 0.49;
// IIR cut-off as a fraction of the host rate: 20 kHz at 44.1 kHz.
constexpr double kIIRCutoff = 0.45351473922902497;
// Ten sections: order index 10 of the Butterworth table.
constexpr int kIIROrderIndex = 10;
// Denormal guard of the zero-stuffed samples.
constexpr float kGuard = 1e-15f;

} // namespace

TwResamplerState::TwResamplerState() {
    iirDesign.count = TwFilterCascade<double>::MaxSections;
    Reconfigure();
}

TwResamplerState::Path TwResamplerState::GetPath() const noexcept {
    if (factor <= 1) {
        return Path::None;
    }
    if (highQuality) {
        return highRateInUse ? Path::LongFIR : Path::ShortFIR;
    }
    return useIIR ? Path::IIR : Path::None;
}

void TwResamplerState::Reconfigure() {
    if (factor <= 1) {
        return;
    }
    GrowBuffers(maximumBlockSize * factor);
    const double highRate = double(sampleRate) * factor;
    if (highQuality) {
        highRateInUse = highRate > kLongStageRate;
        if (highRateInUse) {
            highRateStage.Design(kFIRCutoff * sampleRate, highRate);
        } else {
            normalRateStage.Design(kFIRCutoff * sampleRate, highRate);
        }
        ResetStageBuffers();
    } else if (useIIR) {
        ReleaseBiquadStates(upSections, TwFilterCascade<double>::MaxSections);
        ReleaseBiquadStates(downSections, TwFilterCascade<double>::MaxSections);
        iirDesign.SetButterworth(TwAudioFilters::LowPass, kIIRCutoff * sampleRate, highRate,
                                 kIIROrderIndex);
    }
}

void TwResamplerState::ResetStageBuffers() {
    const int reserve = maximumBlockSize * std::max(factor, 1);
    if (highRateInUse) {
        highRateUp.Reset(reserve);
        highRateDown.Reset(reserve);
    } else {
        normalRateUp.Reset(reserve);
        normalRateDown.Reset(reserve);
    }
}

void TwResamplerState::SetMaximumBlockSize(int n) {
    maximumBlockSize = std::max(n, 0);
    GrowBuffers(maximumBlockSize * std::max(factor, 1));
    if (factor > 1 && highQuality) {
        ResetStageBuffers();
    }
}

void TwResamplerState::GrowBuffers(int highRateCount) {
    // Never shrunk: a shorter block reuses the storage.
    if (upBuffer.Count() < highRateCount) {
        upBuffer.Resize(highRateCount);
    }
    if (downBuffer.Count() < highRateCount) {
        downBuffer.Resize(highRateCount);
    }
}

void TwResamplerState::Upsample(const float* values, int n) {
    if (n <= 0) {
        return;
    }
    const int L = std::max(factor, 1);
    const int count = n * L;
    GrowBuffers(count);
    float* high = upBuffer.Items();
    const Path path = GetPath();
    // Zero-stuffing keeps the average, so the interpolation filter's unit DC gain needs the
    // factor L; without a filter the samples are kept as they are and the way down picks them
    // up unchanged.
    const float gain = path == Path::None ? 1.0f : float(L);
    for (int i = 0; i < n; ++i) {
        high[i * L] = (values[i] + kGuard) * gain;
        for (int j = 1; j < L; ++j) {
            high[i * L + j] = kGuard;
        }
    }
    switch (path) {
    case Path::ShortFIR:
        normalRateStage.Process(normalRateUp, high, high, count);
        break;
    case Path::LongFIR:
        highRateStage.Process(highRateUp, high, high, count);
        break;
    case Path::IIR:
        iirDesign.Process(upSections, high, high, count);
        break;
    case Path::None:
        break;
    }
    std::fill_n(downBuffer.Items(), count, 0.0f);
}

void TwResamplerState::Downsample(float* values, int n, bool add) {
    if (n <= 0) {
        return;
    }
    const int L = std::max(factor, 1);
    const int count = n * L;
    GrowBuffers(count);
    float* high = downBuffer.Items();
    switch (GetPath()) {
    case Path::ShortFIR:
        normalRateStage.Process(normalRateDown, high, high, count);
        break;
    case Path::LongFIR:
        highRateStage.Process(highRateDown, high, high, count);
        break;
    case Path::IIR:
        iirDesign.Process(downSections, high, high, count);
        break;
    case Path::None:
        break;
    }
    if (add) {
        for (int i = 0; i < n; ++i) {
            values[i] += high[i * L];
        }
    } else {
        for (int i = 0; i < n; ++i) {
            values[i] = high[i * L];
        }
    }
}

int TwResamplerState::GetLatency() const noexcept {
    switch (GetPath()) {
    case Path::ShortFIR:
        return 2 * (TwFIRStage<512>::B + (TwFIRStage<512>::Taps - 1) / 2) / factor;
    case Path::LongFIR:
        return 2 * (TwFIRStage<2048>::B + (TwFIRStage<2048>::Taps - 1) / 2) / factor;
    default:
        return 0;
    }
}
