// TwNoiseGeneratorAudioEffectPlugin, the effect of the TwNoiseGenerator deliverable: white noise,
// pink noise, random clicks or random stairs from one 64-bit linear congruential generator, at
// the "Wet" gain with the input mixed under it through "Dry"; and its exported interface function.
#pragma once

#include "dsp/editor_snapshot.h"
#include "dsp/gain_stage.h"
#include "dsp/parameter_ramp.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"

#include <atomic>
#include <cstdint>

// Threads: Process runs on the audio thread under the processing lock; the recompute and the
// channel set-up run under the same lock on the host's or GUI thread. The clock is read only
// at construction: later set-ups reset the filters and keep the generator running, so nothing on
// the processing path reads the clock or allocates.
class TwNoiseGeneratorAudioEffectPlugin : public TwAudioEffectPlugin {
public:
    enum ParameterIndex : int { DryIndex, WetIndex, ModeIndex, ProbabilityIndex, ParameterCount };
    enum Mode : int { WhiteNoise, PinkNoise, ClicksAndPops, Stairs, ModeCount };
    static constexpr int MaximumChannels = 8;
    static constexpr int PinkStates = 7;

    TwNoiseGeneratorAudioEffectPlugin();
    ~TwNoiseGeneratorAudioEffectPlugin() override;

    // ---- TwPlugin ----
    // Once a sample rate is known: "Probability" is enabled for clicks and stairs only, and the
    // host hears message 2 (an enabled flag changed).
    void OnParametersChanged() override;

    // ---- TwAudioEffectPlugin ----
    // Stores both (channels held in 0..8) and clears the pink filters and held stair values.
    // Answers 0.
    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: no allocation; frames <= 0 do nothing. Inputs may be the outputs.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;

    // The generator state a time t in microseconds gives: p = t x 0xABCDEF12, s = (t + 1) x p,
    // modulo 2^64.
    static std::uint64_t SeedFromTime(std::int64_t microseconds) noexcept;
    // Any thread, beside the blocks: the next block starts from this generator state (the same
    // state gives the same noise). Blocks nothing.
    void Seed(std::uint64_t state) noexcept;
    // One step s = s x 214013 + 2531011 (mod 2^64); the new state as a fraction in [0, 1).
    static double NextUnit(std::uint64_t& state) noexcept;

    TwParameterDescription& GetParameter(int index) noexcept { return parameters[index]; }

private:
    void DescribeParameters();
    void ResetStates() noexcept;
    // audio thread: fills one channel with the mode's signal and advances the state; the
    // generator steps four at a time, the samples are those of single steps.
    void Generate(int mode, int channel, float* out, int frames, double probability) noexcept;

    TwParameterDescription parameters[ParameterCount];
    // Guarded by the processing lock (GetLock()).
    std::uint64_t state = 0; // shared by all channels, consumed channel after channel
    // A state Seed handed to the next block.
    std::atomic<std::uint64_t> seededState{0};
    TwEditorRequest seedRequest;
    double pink[MaximumChannels][PinkStates] = {};
    float held[MaximumChannels] = {};
    TwParameterRamp dryRamp;
    TwParameterRamp wetRamp;
    TwGainStage dryStage{0}; // the input under the noise, one channel per output
};
