// The effect adapter's processing: preparing the effect, the pre- and post-block steps with
// multiparameter switching and meters, the per-sub-block call of the effect, the GUI-side update
// and random settings.
#include "effect/adapter/audio_effect_plugin_adapter.h"

#include "effect/adapter/multi_parameter.h"

#include "dsp/vector.h"
#include "foundation/core/report.h"
#include "foundation/sync/lock.h"
#include "plugin/automation_adapter.h"
#include "plugin/editor_hosting.h"
#include "plugin/plugin.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Raises the busy counter for a scope, so that blocks arriving meanwhile output silence.
class TwBusyScope {
public:
    explicit TwBusyScope(TwAudioPlugin& plugin) noexcept : plugin(plugin) { plugin.BeginBusy(); }
    ~TwBusyScope() { plugin.EndBusy(); }
    TwBusyScope(const TwBusyScope&) = delete;
    TwBusyScope& operator=(const TwBusyScope&) = delete;

private:
    TwAudioPlugin& plugin;
};

bool IsMidSideMode(int mode) noexcept {
    return mode == TwChannelModeMid || mode == TwChannelModeSide || mode == TwChannelModeMidSide;
}

// Flat channel `channel` (as the channel names count them) of the block's inputs or outputs;
// null when the channel lies beyond the buses the block has.
const float* ChannelSamples(const TwAudioBlock& block, bool input, int channel,
                            int channelsPerBus) noexcept {
    if (channel < 0) {
        return nullptr;
    }
    const int perBus = std::clamp(channelsPerBus, 1, TwBusSlotCount);
    const int bus = channel / perBus;
    return input ? block.GetInput(bus, channel % perBus) : block.GetOutput(bus, channel % perBus);
}

} // namespace

// ---- preparation (GUI or host thread) ----

void TwAudioEffectPluginToAudioPluginAdapter::InitProcessing() {
    try {
        {
            TwBusyScope busy(*this);
            TwLocker editorLocker(editorLock);
            TwLocker processingLocker(processingLock);
            TwAudioPlugin::InitProcessing();
            heldNotes = 0;
            hostData.midSide = IsMidSideMode(channelMode.load(std::memory_order_relaxed));
            if (effect != nullptr) {
                effect->SetChannelsAndSampleRate(GetOutputChannelsProcessed(),
                                                 static_cast<double>(processingSampleRate));
                effect->OnParametersChanged();
                effect->CopyParameterValues();
            }
            if (features.multiParameters) {
                for (auto& multiParameter : multiParameters) {
                    if (multiParameter != nullptr) {
                        multiParameter->SetSampleRate(static_cast<double>(processingSampleRate));
                    }
                }
            }
        }
        if (effect != nullptr) {
            effect->RefreshEditor();
        }
        if (features.meters) {
            InitProcessingActivePresets();
        }
        // Program changes also reach hosts that never run the GUI side.
        StartDeferredWork();
    } catch (const TwException&) {
    } catch (...) {
        ReportSystemException("TwAudioEffectPluginToAudioPluginAdapter::InitProcessing");
    }
}

void TwAudioEffectPluginToAudioPluginAdapter::InitProcessingActivePresets() {
    if (!features.meters) {
        return;
    }
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::InitProcessingActivePresets", [&] {
        {
            TwLocker editorLocker(editorLock);
            TwLocker processingLocker(processingLock);
            SetMeterChannelCount(GetOutputChannelsProcessed());
            SetMeterSampleRate(static_cast<double>(hostSampleRate));
            for (TwAdapterPeakMeter* meter : meterGroup.meters) {
                if (meter != nullptr) {
                    meter->Reset();
                }
            }
            if (meterGroup.invalidator != nullptr) {
                meterGroup.invalidator->InvalidateAll();
            }
        }
        // The meter container's size follows the channel count: the editor is laid out again
        // by the next GUI-side update, since this may run on a host thread.
        if (meterGroup.IsActive() && GetEditor() != nullptr) {
            meterLayoutPending.store(true, std::memory_order_release);
        }
    });
}

void TwAudioEffectPluginToAudioPluginAdapter::SetMeterChannelCount(int channels) {
    meterGroup.SetChannelCount(channels);
}

void TwAudioEffectPluginToAudioPluginAdapter::SetMeterSampleRate(double sampleRate) {
    meterGroup.SetSampleRate(sampleRate);
}

void TwAudioEffectPluginToAudioPluginAdapter::ReadEffectLimits() {
    TwPluginDescription* description = GetEffectDescription();
    // A limit below 1 would stall the block loop: the effect processes at least one sample a call.
    effectMaximumBlockLength =
        description != nullptr ? std::max(description->maximumBlockLength, 1) : INT_MAX;
}

// Host threads ask for both while blocks run: the effect answers under the processing lock.
int TwAudioEffectPluginToAudioPluginAdapter::GetLatency() {
    if (effect == nullptr) {
        return 0;
    }
    TwLocker locker(processingLock);
    return effect->GetLatency();
}

int TwAudioEffectPluginToAudioPluginAdapter::GetTailSize() {
    if (effect == nullptr) {
        return -1;
    }
    TwLocker locker(processingLock);
    return effect->GetTailSize();
}

// ---- audio thread: no allocation, no lock but the processing lock, no exception escapes ----

void TwAudioEffectPluginToAudioPluginAdapter::OnParameterValuesChanged() {
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::OnParameterValuesChanged", [&] {
        if (effect != nullptr) {
            effect->OnParametersChanged();
        }
    });
}

namespace {

// A switch or trigger multiparameter follows its automated value: it toggles when the value lies
// on the other side of 0.5 than its state.
void SwitchMultiParameter(TwAudioEffectPluginToAudioPluginAdapter::TwMultiParameter& multi) {
    if (multi.GetMode() == TwAudioEffectPluginToAudioPluginAdapter::MultiParameterNormal) {
        return;
    }
    const double x = multi.GetSwitchInput();
    const bool state = multi.IsSwitchedOn();
    if ((x < 0.5) == state) {
        multi.Trigger();
    }
}

} // namespace

void TwAudioEffectPluginToAudioPluginAdapter::PreProcessBlock(const TwAudioBlock& block,
                                                              bool replacing) {
    (void)replacing;
    const int frames = block.GetFrames();
    perSampleMultiParameterActive = false;
    if (features.multiParameters) {
        TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::PreProcessBlock", [&] {
            for (auto& multiParameter : multiParameters) {
                if (multiParameter == nullptr) {
                    continue;
                }
                SwitchMultiParameter(*multiParameter);
                if (multiParameter->IsMoving() && !multiParameter->IsDisabled()) {
                    perSampleMultiParameterActive = true;
                    break;
                }
            }
        });
    }
    if (features.meters && frames > 0 && meterGroup.IsActive()) {
        if (TwAdapterPeakMeter* meter = meterGroup.meters[TwAdapterMeterGroup::InputMeter]) {
            const int channels = inputChannelNames.Count();
            const int firstShown = meterGroup.firstShownChannel.load(std::memory_order_relaxed);
            for (int c = 0; c < channels; ++c) {
                const int shown = c - firstShown;
                if (shown < 0 || shown >= meterGroup.shownChannels) {
                    continue;
                }
                if (const float* samples = ChannelSamples(block, true, c, channelsPerBus)) {
                    meter->FeedPeak(shown, static_cast<double>(MaxAbs(samples, frames)), frames);
                }
            }
        }
    }
    const int protection = std::max(MaxLFOBlockSize.load(std::memory_order_relaxed), 1);
    const bool bounded = perSampleMultiParameterActive || IsModulationActive();
    subBlockLimit = std::min(effectMaximumBlockLength, bounded ? protection : INT_MAX);
    automationProtectionLength = protection;
}

void TwAudioEffectPluginToAudioPluginAdapter::GetHostSyncInfo() noexcept {
    GetHostSyncInfo(position);
}

void TwAudioEffectPluginToAudioPluginAdapter::GetHostSyncInfo(double songPosition) noexcept {
    if (transport.playing) {
        hostSyncInfo.tempo = tempo;
        hostSyncInfo.position = songPosition;
        hostSyncInfo.barStart = barStart;
        hostSyncInfo.timeSignatureNumerator = timeSignatureNumerator;
        hostSyncInfo.timeSignatureDenominator = timeSignatureDenominator;
    } else {
        hostSyncInfo.tempo = tempo;
        hostSyncInfo.position = -1.0;
        hostSyncInfo.barStart = -1.0;
        hostSyncInfo.timeSignatureNumerator = -1;
        hostSyncInfo.timeSignatureDenominator = -1;
    }
}

void TwAudioEffectPluginToAudioPluginAdapter::PrepareForProcessing(
    const TwAudioBlock& block) noexcept {
    const int frames = block.GetFrames();
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::PrepareForProcessing", [&] {
        if (hostSyncWanted) {
            GetHostSyncInfo(block.GetSongPosition());
        }
        PrepareModulation(block);
        if (!features.multiParameters) {
            return;
        }
        for (auto& multiParameter : multiParameters) {
            if (multiParameter == nullptr) {
                continue;
            }
            if (multiParameter->GetMode() != MultiParameterNormal) {
                SwitchMultiParameter(*multiParameter);
                if (multiParameter->IsMoving() && !multiParameter->IsDisabled()) {
                    multiParameter->Move(frames);
                }
            }
            // A mapping that found the multiparameter lock busy on another thread runs now.
            if (multiParameter->applyPending.load(std::memory_order_acquire) &&
                !multiParameter->IsDisabled()) {
                multiParameter->ApplyToParameters(false);
            }
        }
    });
}

void TwAudioEffectPluginToAudioPluginAdapter::ApplyPendingEffectUpdate() noexcept {
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::ApplyPendingEffectUpdate", [&] {
        TwPluginDescription* description = GetEffectDescription();
        if (effect == nullptr || description == nullptr) {
            return;
        }
        // Cleared before the update runs, so that a write during the update asks again.
        const std::uint32_t before =
            description->flags.fetch_and(~TwPluginDescription::FlagUpdatePending);
        if ((before & TwPluginDescription::FlagUpdatePending) != 0) {
            effect->OnParametersChanged();
        }
    });
}

int TwAudioEffectPluginToAudioPluginAdapter::Process(const TwAudioBlock& block) {
    PrepareForProcessing(block);
    ApplyPendingEffectUpdate();
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::Process", [&] {
        if (effect != nullptr) {
            effect->Process(&hostSyncInfo, block);
        }
        PostProcess(block);
    });
    return 0;
}

void TwAudioEffectPluginToAudioPluginAdapter::PostProcessBlock(const TwAudioBlock& block,
                                                               bool replacing) {
    (void)replacing;
    const int frames = block.GetFrames();
    if (!features.postBlockStep || !features.meters || !meterGroup.IsActive()) {
        return;
    }
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::PostProcessBlock", [&] {
        TwAdapterPeakMeter* outputMeter = meterGroup.meters[TwAdapterMeterGroup::OutputMeter];
        TwAdapterPeakMeter* reductionMeter =
            effectReportsGainReduction ? meterGroup.meters[TwAdapterMeterGroup::GainReductionMeter]
                                       : nullptr;
        const int channels = inputChannelNames.Count();
        const int firstShown = meterGroup.firstShownChannel.load(std::memory_order_relaxed);
        for (int c = 0; c < channels; ++c) {
            const int shown = c - firstShown;
            if (shown < 0 || shown >= meterGroup.shownChannels) {
                continue;
            }
            if (outputMeter != nullptr && frames > 0) {
                if (const float* samples = ChannelSamples(block, false, c, channelsPerBus)) {
                    outputMeter->FeedSignal(shown, samples, frames);
                }
            }
            // The shared block holds eight factors; channels beyond them have none.
            if (reductionMeter != nullptr && c < TwEffectHostData::GainReductionChannels) {
                reductionMeter->FeedGainReduction(shown, hostData.gainReduction[c], frames);
            }
        }
        if (meterGroup.IsActive()) {
            for (TwAdapterPeakMeter* meter : meterGroup.meters) {
                if (meter != nullptr) {
                    meter->EndBlock();
                }
            }
            meterGroup.invalidator->InvalidateAll();
        }
        hostData.ResetGainReduction();
    });
}

// ---- GUI thread ----

void TwAudioEffectPluginToAudioPluginAdapter::ProcessUpdate() {
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::ProcessUpdate", [&] {
        // A program change from MIDI was only recorded on the audio thread; the slot switch
        // loads a stored state, which must happen here.
        ApplyPendingProgramChange(true);
        if (meterLayoutPending.exchange(false, std::memory_order_acq_rel)) {
            TwLocker editorLocker(editorLock);
            if (GetEditor() != nullptr) {
                GetEditor()->Layout();
            }
        }
        if (GetEditor() != nullptr && effect != nullptr) {
            effect->ProcessUpdate();
        }
    });
}

void TwAudioEffectPluginToAudioPluginAdapter::ApplyPendingProgramChange(bool tellHost) {
    int channel = 0;
    int program = 0;
    if (TakePendingProgramChange(channel, program)) {
        requestedProgramSlot = ((program % ProgramSlotCount) + ProgramSlotCount) % ProgramSlotCount;
        OnChangePreset(tellHost);
    }
}

// ---- deferred-work thread ----

void TwAudioEffectPluginToAudioPluginAdapter::RunDeferredWork() {
    // The special parameters' rebuilds left by writes on the audio thread.
    TwAudioPlugin::RunDeferredWork();
    // One pass of grace: a host that idles or drives an editor takes the change on its GUI side,
    // where the values also go to the host.
    const bool pending = HasPendingProgramChange();
    const bool waited = pending && programChangeSeenByWorker;
    programChangeSeenByWorker = pending && !waited;
    if (!waited) {
        return;
    }
    // Under the editor lock no editor is made meanwhile; with one open its timer does the work.
    bool switched = false;
    {
        TwLocker editorLocker(editorLock);
        if (GetEditor() == nullptr) {
            const int slot = GetCurrentProgramSlot();
            ApplyPendingProgramChange(false);
            switched = GetCurrentProgramSlot() != slot;
        }
    }
    // The host is not on this thread: its adapter passes the news on to the host's side.
    if (switched && GetHostAdapter() != nullptr) {
        GetHostAdapter()->ParameterValuesChanged();
    }
}

void TwAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettings(double amount) {
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettings", [&] {
        TwBusyScope busy(*this);
        TwLocker editorLocker(editorLock);
        TwLocker processingLocker(processingLock);
        const int count = GetAutomationAdapterCount();
        for (int i = 0; i < count; ++i) {
            if (AutomationAdapter* adapter = GetAutomationAdapter(i)) {
                adapter->Randomize(amount);
            }
        }
        RandomizeBuildSettings(amount);
        InitProcessing();
        if (GetEditor() != nullptr) {
            GetEditor()->Layout();
        }
        smoothingFirstBlock = true;
    });
}
