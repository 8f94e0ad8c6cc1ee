// TwStereoExpanderAudioEffectPlugin, the effect of the TwStereoExpander deliverable: widens a
// stereo signal by its (band-limited, optionally delayed) side difference while keeping L + R,
// and its exported interface function.
#pragma once

#include "dsp/biquad.h"
#include "dsp/delay.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"

#include <cstdint>

class TwXMLItem;

// Threads: Process runs on the audio thread under the processing lock; the recompute
// (OnParametersChanged) runs under the same lock and may run on the audio thread, so the delay
// lines are sized for the longest delay when the channels and rate are set and never grow
// afterwards.
class TwStereoExpanderAudioEffectPlugin : public TwAudioEffectPlugin {
public:
    enum ParameterIndex : int {
        DepthIndex,
        HighPassIndex,
        LowPassIndex,
        ResonanceIndex,
        DelayIndex,
        DelayDepthIndex,
        ParameterCount
    };
    // The defaults of the band edges; exactly this pair switches the band filter off.
    static constexpr double DefaultHighPass = 100.0;
    static constexpr double DefaultLowPass = 10000.0;
    static constexpr double MaximumDelay = 0.01; // seconds
    static constexpr int TailLength = 2048;

    TwStereoExpanderAudioEffectPlugin();
    ~TwStereoExpanderAudioEffectPlugin() override;

    // ---- TwPlugin ----
    // Band filter switch and coefficients, delay length (stretching the queued audio); nothing
    // before a sample rate of at least 1 Hz.
    void OnParametersChanged() override;
    // Older states store "parameterresonance" r: Resonance becomes 1 - r; then the framework's
    // load.
    int LoadSettings(TwXMLItem& item) override;

    // ---- TwAudioEffectPlugin ----
    // Stores both and empties the delay lines (their storage is sized for the longest delay
    // here: host or GUI thread). Answers 0.
    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: two channels are widened, any other count is copied. No allocation.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;
    // True when both delay lines hold nothing above 1e-20.
    bool IsOutputSilent() override;
    int GetTailSize() override { return TailLength; }

    TwParameterDescription& GetParameter(int index) noexcept { return parameters[index]; }
    bool IsBandFilterOn() const noexcept { return bandFilter; }
    int GetDelayLength() const noexcept { return delays[0].GetLength(); }

private:
    // Frames filtered at a time through the double scratch buffers.
    static constexpr int ChunkFrames = 256;

    void DescribeParameters();
    void ProcessStereo(const float* const inputs[2], float* const outputs[2], int frames) noexcept;

    TwParameterDescription parameters[ParameterCount];
    // Written by the recompute, read by the blocks (both under the processing lock).
    bool bandFilter = false;
    int delayCapacity = 0;
    // Per channel (left, right): the low-pass and the high-pass section.
    TwBiquad<double, double> lowPass[2];
    TwBiquad<double, double> highPass[2];
    TwAudioFilters::Delay<float> delays[2];
};
