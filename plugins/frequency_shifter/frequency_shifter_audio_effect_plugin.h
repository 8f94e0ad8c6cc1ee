// TwFrequencyShifterAudioEffectPlugin, the effect of the TwFreqShifter deliverable, and its
// exported effect interface function.
#pragma once

#include "dsp/delay.h"
#include "dsp/filter.h"
#include "dsp/sample_biquad.h"
#include "dsp/section_lane_pair.h"
#include "plugins/modulation/lfo_effect_plugin.h"

#include <cstdint>

// A single-sideband frequency shifter: each channel split by a Hilbert pair of all-pass chains
// into two signals 90 degrees apart, multiplied by the carrier shape read a quarter cycle apart
// and summed; the shift grows per channel by the Width factor, the output may be fed back
// through a (tempo-synchronised) delay, and a prefilter removes what the shift would push past
// 0 Hz or Nyquist.
//
// Threads: Process and the recompute run on the audio thread under the processing lock and
// allocate nothing: SetChannelsAndSampleRate sizes each feedback line for the longest delay (one
// second), and a synchronised delay is held within that. Blocks are at most MaximumBlock frames
// (the effect tells the adapter), the size of the scratch buffers.
class TwFrequencyShifterAudioEffectPlugin : public TwLFOEffectPlugin {
public:
    enum ParameterIndex : int {
        DryWetIndex = 0,
        ShiftIndex,
        WidthIndex,
        FeedbackIndex,
        DelayIndex,
        CharacterIndex,
        PrefilteringIndex,
        SyncIndex,
        ReservedIndex = SyncIndex + 3,
        ParameterCount
    };
    enum Character : int { Clean = 0, Soft, Rough, Ugly, CharacterCount };
    static constexpr int SectionCount = 8;
    static constexpr int PrefilterPasses = 4;
    static constexpr int MaximumBlock = 1024;
    static constexpr double MaximumDelaySeconds = 1.0;
    static constexpr double MaximumShift = 10000.0; // Hz at |Shift| = 1

    TwFrequencyShifterAudioEffectPlugin();
    ~TwFrequencyShifterAudioEffectPlugin() override;

    // Hilbert sections for the character, carrier increments and prefilters per channel, the
    // feedback delay, sync. Nothing before a sample rate is known.
    void OnParametersChanged() override;
    // Clears every filter history and carrier, empties the lines (sized for one second) and maps
    // the Hilbert table's section frequencies onto the rate.
    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: the dry term is read before its output sample is written, so in-place
    // buffers work. Null buffers or 0 frames do nothing.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;
    bool IsOutputSilent() override { return true; }
    int GetTailSize() override { return -1; }

    // Every block one frame at a time instead of in chunks as long as the feedback delay allows;
    // both give the same samples.
    void UseSamplePath(bool samplePath) noexcept { forceSamplePath = samplePath; }
    TwParameterDescription& GetParameter(int index) noexcept { return parameters[index]; }
    int GetDelayLength(int channel) const noexcept { return channels[channel].line.GetLength(); }
    double GetIncrement(int channel) const noexcept { return channels[channel].increment; }
    bool IsPrefilterNeeded(int channel) const noexcept { return channels[channel].prefilterNeeded; }
    const TwAudioFilters::Filter<double>& GetPrefilter(int channel) const noexcept {
        return channels[channel].prefilterSection;
    }
    // Section s of the Hilbert pair (0, 2, 4, 6 the even chain, 1, 3, 5, 7 the odd one).
    const TwAudioFilters::Filter<double>& GetHilbertSection(int s) const noexcept {
        return sections[s];
    }
    // The kernel of every channel's sections (start-up's choice by default); not while a block
    // is being processed.
    void SetSectionKernel(TwSectionCascadeKernel kernel) noexcept;

    // The Shift text: 10000 v^3 Hz as a frequency; a typed frequency f is stored as
    // sign(f) (|f| / 10000)^(1/3).
    static void FormatShiftValue(TwString& output, TwParameterDescription& record,
                                 const TwString& input);

private:
    struct Channel {
        double phase = 0.0;
        double increment = 0.0;
        bool prefilterNeeded = false;
        TwAudioFilters::Filter<double> prefilterSection;
        // The four prefilter passes, both lanes carrying the channel's signal.
        TwSectionLanePair prefilter;
        // The Hilbert pair: lane 0 the even chain, lane 1 the odd chain, both fed the same
        // signal.
        TwSectionLanePair hilbert;
        TwAudioFilters::Delay<float> line;
    };

    // One or two channels processed side by side (the second null for one).
    struct Group {
        Channel* channels[2];
        const float* inputs[2];
        float* outputs[2];
        bool prefilter[2];
    };
    // The block's ramps: a value at frame i of the block is value + i step.
    struct Ramps {
        bool feedbackActive;
        double feedback;
        double feedbackStep;
        double wet;
        double wetStep;
    };

    void ClearHistories(Channel& channel) noexcept;
    // Frames start .. start + n - 1 of the group's block, n at most the feedback delay: every
    // fed-back sample comes from before the chunk.
    void ProcessChunk(const Group& group, const TwSignalGenerator::Reader& carrier, int start,
                      int n, const Ramps& ramps) noexcept;
    void LoadChunk(const Group& group, int start, int n, const Ramps& ramps) noexcept;
    void Prefilter(const Group& group, int n) noexcept;
    void ShiftChunk(const Group& group, const TwSignalGenerator::Reader& carrier, int start, int n,
                    const Ramps& ramps) noexcept;
    int LongestDelay() const noexcept;
    double Value(int index) const noexcept { return parameters[index].FloatInEffect(); }

    TwParameterDescription parameters[ParameterCount];
    // Per character, the table's section frequencies mapped onto the sample rate (set-up).
    double sectionFrequencies[CharacterCount][SectionCount] = {};
    TwAudioFilters::Filter<double> sections[SectionCount];
    Channel channels[TwModulationMaxChannels];
    // The scratch of a chunk (audio thread). Frames of four lanes: the first channel's even and
    // odd chain, then the second's; each channel's input in both of its lanes, then the chains'
    // outputs.
    alignas(32) double lanes[4 * MaximumBlock] = {};
    // Per channel of the group: the input as it came (the dry term) and the samples fed back.
    float dry[2][MaximumBlock] = {};
    float fed[2][MaximumBlock] = {};
    // The unfiltered input of a channel whose partner alone is prefiltered.
    double held[MaximumBlock] = {};
    // Copies that run beside a lone channel's sections, their outputs unused.
    TwSectionLanePair sparePrefilter;
    TwSectionLanePair spareHilbert;
    double feedbackPosition = 0.0;
    double wetPosition = 1.0;
    bool forceSamplePath = false;
};
