#include "plugins/equalizer/equalizer_processor_plugin.h"

#include "dsp/filter_guard.h"
#include "dsp/section_cascade_simd.h"
#include "foundation/core/exception.h"
#include "plugin/host_message.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "plugin/plugin_host.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Host messages the equalizer sends through its effect, under the runtime's codes. Both go
// unanswered in this runtime: it installs no callback for code 1 (the filters changed, for an
// editor's graph) nor for code 3 (the window system, sent on the parameter-changed code); they
// answer 0 and change nothing until an editor shell installs them.
constexpr int HostMessageFiltersChanged = TwHostNotifyUnused;
constexpr int HostMessageWindowSystem = TwHostNotifyParameterChanged;
// Saturation amounts at or below this leave the signal alone.
constexpr double MinimumSaturation = 1e-20;
// A flat gain this close to 1 is skipped.
constexpr double UnityTolerance = 1e-50;

} // namespace

TwEqualizerProcessorPlugin::TwEqualizerProcessorPlugin() {
    channelStates.reserve(InitialChannelStates);
    for (int i = 0; i < InitialChannelStates; ++i) {
        channelStates.push_back(std::make_unique<TwEqualizerChannelState>());
    }
    saturation.SetupSoftSaturationCurve(TwSoftSaturationCurve::Sine, 0.0);
}

TwEqualizerProcessorPlugin::~TwEqualizerProcessorPlugin() = default;

void TwEqualizerProcessorPlugin::SetEffect(TwAudioEffectPlugin* owner,
                                           TwParameterDescription* records, int count) noexcept {
    effect = owner;
    SetUpdateLock(owner != nullptr ? &owner->GetLock() : nullptr);
    parameters = records;
    parameterCount = records != nullptr ? std::max(count, 0) : 0;
}

void TwEqualizerProcessorPlugin::SetParameterIndices(int dryWet, int gain,
                                                     int softSaturation) noexcept {
    dryWetIndex = dryWet;
    gainIndex = gain;
    softSaturationIndex = softSaturation;
}

void TwEqualizerProcessorPlugin::SetupSoftSaturation(int curveType, double threshold,
                                                     double factor) noexcept {
    saturation.SetupSoftSaturationCurve(curveType, threshold);
    secondOrderFactor = std::isfinite(factor) ? factor : 0.0;
}

void TwEqualizerProcessorPlugin::OnWindowSystem(void* windowSystem) {
    if (effect != nullptr) {
        TwHostMessage message = TwHostMessage::FromPointers(windowSystem);
        effect->SendHostMessage(HostMessageWindowSystem, message);
    }
}

void TwEqualizerProcessorPlugin::Update() {
    if (effect != nullptr) {
        // The effect's lock in use may have been pointed elsewhere since SetEffect.
        SetUpdateLock(&effect->GetLock());
        effect->SendHostMessage(HostMessageFiltersChanged);
    }
    UpdateFilters();
}

void TwEqualizerProcessorPlugin::SetChannels(int channels, double rate) {
    const int count = std::max(channels, 0);
    while (GetChannelStateCount() < count) {
        channelStates.push_back(std::make_unique<TwEqualizerChannelState>());
    }
    for (int i = 0; i < count; ++i) {
        ResetSectionRunners(*channelStates[static_cast<std::size_t>(i)]);
    }
    effectSampleRate = std::isfinite(rate) && rate > 0.0 ? rate : 0.0;
    // The output gain starts at its value (a loaded state among them), as a new instance's does.
    const double gainDb = ReadParameter(gainIndex, 0.0);
    gainRamp.target = gainRamp.position = std::isfinite(gainDb) ? gainDb : 0.0;
}

TwEqualizerChannelState& TwEqualizerProcessorPlugin::GetChannelState(int channel) {
    if (channel < 0 || channel >= GetChannelStateCount()) {
        TwThrow("Index out of range.");
    }
    return *channelStates[static_cast<std::size_t>(channel)];
}

void TwEqualizerProcessorPlugin::ResetAllSectionRunners() noexcept {
    for (auto& state : channelStates) {
        ResetSectionRunners(*state);
    }
}

double TwEqualizerProcessorPlugin::ReadParameter(int index, double fallback) const noexcept {
    if (index < 0 || index >= parameterCount) {
        return fallback;
    }
    return parameters[index].FloatInEffect();
}

void TwEqualizerProcessorPlugin::UpdateFromParameters() {
    if (effect != nullptr) {
        SetUpdateLock(&effect->GetLock());
    }
    // The effect keeps its rate in whole hertz.
    const double rate = std::floor(effectSampleRate);
    SetProcessingParameters(rate, ReadParameter(dryWetIndex, 1.0));
}

int TwEqualizerProcessorPlugin::GetTailSize() const noexcept {
    return (GetActiveSectionCount() + 1) * TailSamplesPerSection;
}

void TwEqualizerProcessorPlugin::ApplySoftSaturation(float* samples, int frames,
                                                     double amount) const noexcept {
    const double wet = amount;
    const double dry = 1.0 - amount;
    for (int i = 0; i < frames; ++i) {
        const double x = samples[i];
        const double shaped = saturation.Evaluate(x);
        // The even term rides on the curve's deviation from the (clipped) input: it shapes the
        // range below full scale and vanishes above it, so the output stays bounded.
        const double deviation = shaped - std::clamp(x, -1.0, 1.0);
        samples[i] = static_cast<float>(wet * (shaped + secondOrderFactor * deviation * deviation) +
                                        dry * x);
    }
}

void TwEqualizerProcessorPlugin::ProcessBlock(const TwAudioBlock& block, int channels) noexcept {
    const int frames = block.GetFrames();
    if (frames <= 0 || !block.HasInputs() || !block.HasOutputs() || channels <= 0) {
        return;
    }
    const int sectionCount = GetActiveSectionCount();
    for (int c = 0; c < channels; ++c) {
        const float* input = block.GetInputSlot(c);
        float* output = block.GetOutputSlot(c);
        if (input == nullptr || output == nullptr) {
            continue;
        }
        // Two channels at a time share the vector lanes of the section kernel.
        const int next = c + 1;
        const float* nextInput = block.GetInputSlot(next);
        float* nextOutput = block.GetOutputSlot(next);
        if (next < channels && next < GetChannelStateCount() && nextInput != nullptr &&
            nextOutput != nullptr) {
            TwRunSectionCascadePair(GetSections(),
                                    std::min(sectionCount, TwEqualizerChannelState::RunnerCount),
                                    channelStates[static_cast<std::size_t>(c)]->runners, input,
                                    output, channelStates[static_cast<std::size_t>(next)]->runners,
                                    nextInput, nextOutput, frames, sectionKernel);
            c = next;
        } else if (c < GetChannelStateCount()) {
            channelStates[static_cast<std::size_t>(c)]->Process(GetSections(), sectionCount, input,
                                                                output, frames, sectionKernel);
        } else if (input != output) {
            std::memmove(output, input, sizeof(float) * static_cast<std::size_t>(frames));
        }
    }

    double start = 1.0;
    double step = 0.0;
    bool ramp = false;
    bool applyGain = false;
    if (gainIndex >= 0 && gainIndex < parameterCount) {
        const double gainDb = ReadParameter(gainIndex, 0.0);
        gainRamp.target = std::isfinite(gainDb) ? gainDb : 0.0;
        ramp = TwGainStage::GetGains(gainRamp, TwGainScale::Decibels, frames, start, step, 1.0);
        applyGain = ramp || !(std::fabs(start - 1.0) < UnityTolerance);
    }
    const double amount = ReadParameter(softSaturationIndex, 0.0);
    const bool saturate = amount > MinimumSaturation;

    for (int c = 0; c < channels; ++c) {
        float* output = block.GetOutputSlot(c);
        if (output == nullptr || block.GetInputSlot(c) == nullptr) {
            continue;
        }
        if (applyGain) {
            for (int i = 0; i < frames; ++i) {
                output[i] = static_cast<float>(output[i] * (start + step * i));
            }
        }
        if (saturate) {
            ApplySoftSaturation(output, frames, std::min(amount, 1.0));
        }
        TwScrubNonFinite(output, frames);
    }
}
