// TwEqualizerProcessorPlugin: the equalizer's block processing inside its effect: band sections
// per channel, output gain and soft saturation.
#pragma once

#include "plugin/audio_block.h"

#include "dsp/equalizer_channel_state.h"
#include "dsp/gain_stage.h"
#include "dsp/parameter_ramp.h"
#include "dsp/saturation.h"
#include "plugins/equalizer/equalizer_processor.h"

#include <memory>
#include <vector>

class TwAudioEffectPlugin;
class TwParameterDescription;

// The owning effect is known through two borrowed pointers set by SetEffect: the effect itself
// (its processing lock becomes the update lock, and host messages 1 and 3 go through its
// SendHostMessage) and its parameter records, of which the records at the three indices are read:
// Dry/wet (band gain scale, read in UpdateFromParameters), Gain (dB, read every block) and Soft
// saturation (0..1, read every block). An index of -1 (the state after construction) switches
// that feature off; an index outside the record count counts as -1.
//
// Channel states: eight after construction; SetChannels grows the list to any channel count the
// runtime gives (allocation there, never in ProcessBlock). ProcessBlock passes channels beyond the
// list through unfiltered.
class TwEqualizerProcessorPlugin : public TwEqualizerProcessor {
public:
    static constexpr int InitialChannelStates = 8;
    static constexpr int TailSamplesPerSection = 1024;

    TwEqualizerProcessorPlugin();
    ~TwEqualizerProcessorPlugin() override;

    // ---- set-up (effect construction) ----
    // effect and parameters are borrowed and must outlive this object; null unbinds. The
    // effect's lock becomes the update lock at once.
    void SetEffect(TwAudioEffectPlugin* effect, TwParameterDescription* parameters,
                   int parameterCount) noexcept;
    void SetParameterIndices(int dryWet, int gain, int softSaturation) noexcept;
    int GetDryWetIndex() const noexcept { return dryWetIndex; }
    int GetGainIndex() const noexcept { return gainIndex; }
    int GetSoftSaturationIndex() const noexcept { return softSaturationIndex; }
    // Saturation curve (TwSoftSaturationCurve type and threshold) and the factor of the
    // second-order term. Construction: curve 0, threshold 0, factor 0; the effect sets 0.8.
    void SetupSoftSaturation(int curveType, double threshold, double secondOrderFactor) noexcept;
    double GetSecondOrderFactor() const noexcept { return secondOrderFactor; }

    // ---- TwEqualizerBase ----
    // Host message 3 with the window system in value 1.
    void OnWindowSystem(void* windowSystem) override;
    // Host message 1 (empty record), then UpdateFilters.
    void Update() override;

    // Channel count or sample rate change (host or GUI thread, processing lock held): grows the
    // channel states to `channels` (allocates), resets the runners of every channel below it,
    // puts the output gain's ramp at its value and keeps the sample rate for
    // UpdateFromParameters. Does not update the filters.
    void SetChannels(int channels, double rate);
    int GetChannelStateCount() const noexcept { return static_cast<int>(channelStates.size()); }
    TwEqualizerChannelState& GetChannelState(int channel);
    // Resets the runners of every channel state.
    void ResetAllSectionRunners() noexcept;

    // The effect's recompute: takes the effect's processing lock as update lock, reads the rate
    // kept by SetChannels (integer hertz) and the Dry/wet value (1 without a Dry/wet index) and
    // calls SetProcessingParameters.
    void UpdateFromParameters();

    // audio thread (effect's processing lock held): no allocation, no exceptions.
    // Runs the active sections over every channel below `channels` (input straight to output when
    // none runs), applies the Gain and the soft saturation
    //   y = wet (f(x) + k (f(x) - c(x))^2) + dry x,  wet = s, dry = 1 - s, c(x) = clamp(x, -1, 1)
    // (k the second-order factor, f the saturation curve; c keeps the squared term at zero above
    // full scale so the output stays bounded), and replaces anything non-finite by 0. Channel c
    // is slot c of the block. 0 frames does nothing; missing channels are skipped. Inputs and
    // outputs may be the same buffers.
    void ProcessBlock(const TwAudioBlock& block, int channels) noexcept;

    // (active section count + 1) * 1024 samples.
    int GetTailSize() const noexcept;

    // The instruction set the band sections run on: the processor's best by default; SSE2 lets a
    // benchmark time the path of processors without FMA. Set-up, or under the processing lock.
    void SetSectionKernel(TwSectionCascadeKernel kernel) noexcept { sectionKernel = kernel; }
    TwSectionCascadeKernel GetSectionKernel() const noexcept { return sectionKernel; }

private:
    double ReadParameter(int index, double fallback) const noexcept;
    void ApplySoftSaturation(float* samples, int frames, double amount) const noexcept;

    TwAudioEffectPlugin* effect = nullptr;
    TwParameterDescription* parameters = nullptr;
    int parameterCount = 0;
    int dryWetIndex = -1;
    int gainIndex = -1;
    int softSaturationIndex = -1;
    double effectSampleRate = 0.0; // kept by SetChannels

    std::vector<std::unique_ptr<TwEqualizerChannelState>> channelStates;
    TwSectionCascadeKernel sectionKernel = TwGetSectionCascadeKernel();

    TwSoftSaturationCurve saturation;
    double secondOrderFactor = 0.0;

    TwParameterRamp gainRamp; // dB
};
