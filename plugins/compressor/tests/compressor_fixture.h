// A compressor effect driven directly, as the adapter does: parameters set on its records, the
// recompute, and blocks of constant or given samples.
#pragma once

#include "plugins/compressor/compressor_audio_effect_plugin.h"

#include <cmath>
#include <vector>

struct TwCompressorFixture {
    static constexpr int SampleRate = 48000;

    explicit TwCompressorFixture(int channels = 2, int rate = SampleRate) : channels(channels) {
        effect.SetChannelsAndSampleRate(channels, rate);
        effect.OnParametersChanged();
    }

    void SetFloat(int index, double value) {
        effect.GetParameter(index).floating.value = value;
        effect.OnParametersChanged();
    }
    void SetSwitch(int index, bool on) {
        effect.GetParameter(index).switchValues.value = on ? 1 : 0;
        effect.OnParametersChanged();
    }
    void SetKneeMode(int mode) {
        effect.GetParameter(TwCompressorAudioEffectPlugin::KneeModeIndex).enumeration.valueIndex =
            mode;
        effect.OnParametersChanged();
    }

    // Runs `frames` frames of per-channel constant levels in place; answers channel c's output.
    std::vector<std::vector<float>> RunConstant(const std::vector<float>& levels, int frames) {
        std::vector<std::vector<float>> buffers(channels);
        for (int c = 0; c < channels; ++c) {
            buffers[c].assign(frames, levels[c]);
        }
        Run(buffers);
        return buffers;
    }

    // In place, in blocks of `block` frames.
    void Run(std::vector<std::vector<float>>& buffers, int block = 512) {
        const int frames = static_cast<int>(buffers[0].size());
        for (int start = 0; start < frames; start += block) {
            const int count = std::min(block, frames - start);
            float* pointers[8] = {};
            for (int c = 0; c < channels; ++c) {
                pointers[c] = buffers[c].data() + start;
            }
            effect.Process(nullptr, TwAudioBlock(pointers, pointers, count, {1, 1, channels, 8}));
        }
    }

    int channels;
    TwCompressorAudioEffectPlugin effect;
};
