// TwVibratoAudioEffectPlugin, the effect of the TwVibrato deliverable, and its exported effect
// interface function.
#pragma once

#include "dsp/lfo_table.h"
#include "dsp/vibrato.h"
#include "plugins/modulation/lfo_effect_plugin.h"

#include <cstdint>

// Each channel read from a delay line whose delay the LFO sweeps (pitch vibrato), with an
// optional tremolo from the same shape; the output is the modulated signal alone. "Simulate
// realistic shapes" reads an integrated copy of the shape, so that the pitch (the slope of the
// delay) rather than the delay follows the drawn shape.
//
// The line always carries the 39-sample kernel margin, so a read lies 20 + r (1 - T) samples
// back with either interpolation. The reported latency is that delay at the centre of the
// sweep, 20 + trunc(r), taken for the range the Depth asks for when processing is prepared
// (SetChannelsAndSampleRate) and held until the next preparation: a Depth change while playing
// slews the range but never moves the latency hosts compensate.
//
// Threads: Process, Advance and the recompute run on the audio thread under the processing lock;
// nothing allocates there (the lines are sized when the format is set; the integrated table is
// a fixed array).
class TwVibratoAudioEffectPlugin : public TwLFOEffectPlugin {
public:
    enum ParameterIndex : int {
        DepthIndex = 0,
        RateIndex,
        PhaseDifferenceIndex,
        TremoloIndex,
        TremoloPhaseIndex,
        TremoloInvertIndex,
        RealisticIndex,
        SyncIndex,
        ParameterCount = SyncIndex + TwAudioPluginHostSync::RecordCount
    };
    // The read lies this many samples behind the kernel's centre (39 - 39 / 2).
    static constexpr int KernelDelay = 20;
    static constexpr int KernelMargin = TwAudioFilters::Vibrato<float>::LongMargin;

    TwVibratoAudioEffectPlugin();
    ~TwVibratoAudioEffectPlugin() override;

    // A change of the shape (index -1) refreshes the integrated copy at the next recompute.
    void OnParameterChanged(int index) override;
    // Rate, the shape in use (integrating the copy when due), range target and slew, sync.
    void OnParametersChanged() override;
    int LoadSettings(TwXMLItem& item) override;

    // Sizes and clears the lines (excursion M = trunc(rate x 200 / 44100)), restarts the range.
    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: reads the input sample before writing the output, so that in-place buffers
    // work. Null buffers or 0 frames do nothing.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;
    bool IsOutputSilent() override;
    int GetLatency() override;
    // The line length, 2 M + 39.
    int GetTailSize() override;

    TwParameterDescription& GetParameter(int index) noexcept { return parameters[index]; }
    double GetRange() const noexcept { return range; }
    int GetMaximumRange() const noexcept { return maximumRange; }
    const TwLFOTable& GetIntegratedShape() const noexcept { return integrated; }
    bool IsReadingIntegratedShape() const noexcept { return useIntegrated; }

private:
    // The running sum of the shape's table, normalised to -1 .. 1 and blended into a cycle.
    void IntegrateShape() noexcept;
    double Value(int index) const noexcept { return parameters[index].FloatInEffect(); }
    double RangeTargetFor(double depth) const noexcept;

    TwParameterDescription parameters[ParameterCount];
    TwAudioFilters::Vibrato<float> lines[TwModulationMaxChannels];
    TwLFOTable integrated;
    bool refreshIntegrated = true;
    bool useIntegrated = false;
    bool latchLatency = true;
    int maximumRange = 0;
    double range = 0.0;
    double rangeTarget = 0.0;
    double rangeStep = 0.0;
    double latencyRange = 0.0;
    double phaseDifference = 0.0;
    double tremoloPosition = 0.0;
    double tremoloPhasePosition = 0.0;
};
