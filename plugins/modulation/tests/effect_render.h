// Test helper: one modulation effect inside its deliverable's effect adapter, rendered offline
// block by block, with its records set by key.
#pragma once

#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "foundation/sync/lock.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "testing/hosts/test_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

// Multichannel audio: one vector per channel.
using TwTestAudio = std::vector<std::vector<float>>;

template <typename Effect>
class TwEffectRender {
public:
    // The deliverable's adapter around a new effect, prepared for `channels` channels at `rate`
    // and blocks of up to 8192 frames.
    TwEffectRender(const TwDeliverableInfo& deliverable, TwPluginInterfaceFunction function,
                   double rate, int channels = 2)
        : sampleRate(rate), channelCount(channels) {
        TwUseTemporaryTestHome();
        plugin.reset(dynamic_cast<TwTarvelworkAudioEffectPlugin*>(
            TwCreateDeliverablePluginInstance(deliverable, function)));
        if (plugin == nullptr) {
            ADD_FAILURE() << "no plug-in instance";
            return;
        }
        effect = dynamic_cast<Effect*>(plugin->GetEffect());
        if (effect == nullptr) {
            ADD_FAILURE() << "not the expected effect";
            return;
        }
        plugin->SetSampleRate(static_cast<int>(rate));
        plugin->SetChannelCounts(channels, channels);
        plugin->SetMaximumBlockSize(MaximumBlock);
        plugin->InitProcessing();
    }

    bool IsReady() const noexcept { return effect != nullptr; }
    Effect& GetEffect() noexcept { return *effect; }
    TwTarvelworkAudioEffectPlugin& GetPlugin() noexcept { return *plugin; }

    // The effect's record with the key: its float value, enumeration index or switch set, then
    // the recompute, as a host change followed by the update pass would do.
    void Set(const char* key, double value) {
        TwPluginDescription& description = effect->GetDescription();
        for (int i = 0; i < description.recordCount; ++i) {
            TwParameterDescription& record = description.records[i];
            if (record.key != TwString(key)) {
                continue;
            }
            TwLocker locker(effect->GetLock());
            switch (record.type) {
            case TwParameterTypeFloat:
                record.floating.value = value;
                break;
            case TwParameterTypeInteger:
                record.integer.value = static_cast<std::int32_t>(value);
                break;
            case TwParameterTypeEnumeration:
                record.enumeration.valueIndex = static_cast<std::int32_t>(value);
                break;
            case TwParameterTypeSwitch:
                record.switchValues.value = value != 0.0 ? 1 : 0;
                break;
            case TwParameterTypeGroup:
                if (record.group.onOff != nullptr) {
                    *record.group.onOff = value != 0.0 ? 1 : 0;
                }
                break;
            default:
                break;
            }
            effect->OnParametersChanged();
            return;
        }
        ADD_FAILURE() << "no record " << key;
    }

    // Prepares processing again (the effect's channel and rate set-up, then the recompute), as a
    // host does when it resumes: ramps and slews start at the current settings.
    void Restart() { plugin->InitProcessing(); }

    // Renders the input through the adapter in blocks of `block` frames (processed in place
    // when `inPlace`); answers the output. An optional host time goes with every block.
    TwTestAudio Render(const TwTestAudio& input, int block, bool inPlace = false) {
        const int frames = input.empty() ? 0 : static_cast<int>(input[0].size());
        TwTestAudio output(channelCount, std::vector<float>(frames));
        std::vector<std::vector<float>> in(channelCount, std::vector<float>(block));
        std::vector<std::vector<float>> out(channelCount, std::vector<float>(block));
        float* inputs[TwMaxChannelSlots] = {};
        float* outputs[TwMaxChannelSlots] = {};
        for (int c = 0; c < channelCount; ++c) {
            inputs[c] = in[c].data();
            outputs[c] = inPlace ? in[c].data() : out[c].data();
        }
        for (int at = 0; at < frames; at += block) {
            const int n = std::min(block, frames - at);
            for (int c = 0; c < channelCount; ++c) {
                const std::vector<float>& source =
                    input[std::min<std::size_t>(c, input.size() - 1)];
                std::copy(source.begin() + at, source.begin() + at + n, in[c].begin());
            }
            plugin->ProcessAudio(TwAudioBlock(inputs, outputs, n, plugin->GetBlockLayout()), true);
            for (int c = 0; c < channelCount; ++c) {
                std::copy(outputs[c], outputs[c] + n, output[c].begin() + at);
            }
        }
        return output;
    }

    double GetSampleRate() const noexcept { return sampleRate; }

    static constexpr int MaximumBlock = 8192;

private:
    double sampleRate;
    int channelCount;
    std::unique_ptr<TwTarvelworkAudioEffectPlugin> plugin;
    Effect* effect = nullptr;
};

// Signals.
inline std::vector<float> TwTestImpulse(int frames, int at = 0, float height = 1.0f) {
    std::vector<float> samples(frames);
    samples[at] = height;
    return samples;
}
inline std::vector<float> TwTestSine(int frames, double frequency, double rate,
                                     double amplitude = 0.5) {
    std::vector<float> samples(frames);
    for (int i = 0; i < frames; ++i) {
        samples[i] =
            static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / rate));
    }
    return samples;
}
inline std::vector<float> TwTestConstant(int frames, float value) {
    return std::vector<float>(frames, value);
}

// The amplitude of one frequency in a stretch of samples (a single-bin DFT with a Hann window,
// scaled so that a sine of amplitude a reads a).
inline double TwTestToneAmplitude(const std::vector<float>& samples, int from, int count,
                                  double frequency, double rate) {
    double re = 0.0;
    double im = 0.0;
    double windowSum = 0.0;
    for (int i = 0; i < count; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (count - 1));
        const double angle = 2.0 * std::numbers::pi * frequency * (from + i) / rate;
        re += w * samples[from + i] * std::cos(angle);
        im += w * samples[from + i] * std::sin(angle);
        windowSum += w;
    }
    return 2.0 * std::hypot(re, im) / windowSum;
}
