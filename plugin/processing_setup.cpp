// Set-up of the plug-in object's block path (GUI or host thread, under the editor and
// processing locks): channel counts, InitProcessing, the resamplers, the delay queues and the
// sizing of every buffer the audio thread uses. The block path lives in
// plugin/block_processing.cpp.
#include "plugin/audio_plugin.h"

#include "dsp/resampler.h"
#include "foundation/core/report.h"
#include "plugin/detail/sample_buffers.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr int MaxBuses = TwMaxChannelSlots / TwBusSlotCount;

} // namespace

// ---- channel counts ----

namespace {

// The channels of a bus the plug-in processes: the override, else the bus's channels, and never
// more than the host's output bus carries. A host bus narrower than the plug-in's (a mono bus
// where the plug-in has stereo buses) is processed at its own width: the channels it lacks would
// only stand in for the ones it has, and their results would overwrite them.
int ProcessedPerBus(const TwAudioPlugin& plugin) noexcept {
    int perBus = plugin.GetProcessedChannelOverride() < 0 ? plugin.GetChannelsPerBus()
                                                          : plugin.GetProcessedChannelOverride();
    const int hostChannels = plugin.GetHostOutputChannels();
    if (hostChannels > 0 && hostChannels < perBus) {
        perBus = hostChannels;
    }
    return std::clamp(perBus, 0, TwBusSlotCount);
}

// Whole buses of `perBus` (> 0) channels in `count` named channels. The bus counts are read in
// every block: the usual 1, 2 and 8 channels per bus divide by a shift.
int BusesOf(int count, int perBus) noexcept {
    const auto divisor = static_cast<unsigned>(perBus);
    if ((divisor & (divisor - 1)) == 0) {
        return static_cast<int>(static_cast<unsigned>(count) >> std::countr_zero(divisor));
    }
    return count / perBus;
}

} // namespace

int TwAudioPlugin::GetInputChannelsProcessed() {
    if (inputChannelNames.Count() == 0) {
        return 0;
    }
    return std::min(ProcessedPerBus(*this), TwGetChannelModeInfo(channelMode).inputChannels);
}

int TwAudioPlugin::GetOutputChannelsProcessed() {
    const int mode = channelMode;
    const int perBus = ProcessedPerBus(*this);
    const TwChannelModeInfo& info = TwGetChannelModeInfo(mode);
    if (mode >= TwChannelModeMid && mode <= TwChannelModeLeftRightNegative) {
        if (inputChannelNames.Count() > 0 && std::min(perBus, info.outputChannels) == 2) {
            return info.inputChannels;
        }
        return perBus;
    }
    return std::min(perBus, info.inputChannels);
}

int TwAudioPlugin::GetInputChannelsToPrepare() {
    if (inputChannelNames.Count() == 0) {
        return 0;
    }
    return std::min(ProcessedPerBus(*this), TwGetChannelModeInfo(channelMode).outputChannels);
}

int TwAudioPlugin::GetOutputChannelsToPrepare() {
    return std::min(ProcessedPerBus(*this), TwGetChannelModeInfo(channelMode).outputChannels);
}

int TwAudioPlugin::GetInputBusCount() {
    if (channelsPerBus <= 0) {
        return 0;
    }
    return std::min(BusesOf(inputChannelNames.Count(), channelsPerBus), MaxBuses);
}

int TwAudioPlugin::GetOutputBusCount() {
    if (channelsPerBus <= 0) {
        return 0;
    }
    return std::min(BusesOf(outputChannelNames.Count(), channelsPerBus), MaxBuses);
}

TwAudioBlockLayout TwAudioPlugin::GetBlockLayout() {
    return {GetInputBusCount(), GetOutputBusCount(), channelsPerBus, TwBusSlotCount};
}

TwAudioPluginShape TwAudioPlugin::GetShape() {
    return {GetBlockLayout(), inputChannelNames.Count(), outputChannelNames.Count()};
}

void TwAudioPlugin::PrepareScratchBuffers(int frames) {
    const int buses = std::max(GetInputBusCount(), GetOutputBusCount());
    const int channels =
        std::clamp(std::max({GetInputChannelsProcessed(), GetOutputChannelsProcessed(),
                             GetInputChannelsToPrepare(), GetOutputChannelsToPrepare()}),
                   0, TwBusSlotCount);
    for (int bus = 0; bus < buses; ++bus) {
        for (int channel = 0; channel < channels; ++channel) {
            const int slot = bus * TwBusSlotCount + channel;
            scratchPointers[slot] = TwGrowSampleBuffer(scratchBuffers[slot], frames);
        }
    }
}

// ---- preparation ----

void TwAudioPlugin::InitProcessing() {
    TwGuardEntry("TwAudioPlugin::InitProcessing", [&] {
        TwLocker editorLocker(editorLock);
        TwLocker processingLocker(processingLock);
        processingSampleRate = hostSampleRate * upsamplingFactor;
        // Every preparation (a host's resume among them) starts from a clean state, as a fresh
        // instance does: smoothed values jump to their targets, no locate is pending, and the
        // delay lines and resampler filters below hold silence.
        smoothingFirstBlock = true;
        lastSongPosition = 0.0;
        const int inputBuses = GetInputBusCount();
        const int outputBuses = GetOutputBusCount();
        const int buses = std::max(inputBuses, outputBuses);
        const int channels = std::clamp(
            std::max(GetOutputChannelsToPrepare(), GetInputChannelsToPrepare()), 0, TwBusSlotCount);
        for (int bus = 0; bus < buses; ++bus) {
            for (int channel = 0; channel < channels; ++channel) {
                const int slot = bus * TwBusSlotCount + channel;
                if (upsamplingFactor > 1 || resamplers[slot] != nullptr) {
                    PrepareResampler(slot, true);
                }
            }
        }
        UpdateLatency();
        ResetLatencyQueue();
        bypassLatency = GetProcessingLatency();
        const int headroom = maximumBlockSize;
        if (bypassLatency > 0) {
            for (int bus = 0; bus < std::min(inputBuses, outputBuses); ++bus) {
                for (int channel = 0; channel < channels; ++channel) {
                    TwArrayQueue<float>& queue = bypassQueues[bus * TwBusSlotCount + channel];
                    queue.Empty();
                    TwSetQueueLength(queue, bypassLatency, headroom, discardBuffer);
                }
            }
        }
        if (maximumBlockSize > 0) {
            PrepareScratchBuffers(maximumBlockSize);
            TwGrowSampleBuffer(discardBuffer, maximumBlockSize);
            TwGrowSampleBuffer(silenceBuffer, maximumBlockSize);
            if (upsamplingFactor > 1) {
                // Stand-ins of the slots the host may hand beyond the prepared ones.
                const int highRateFrames = maximumBlockSize * upsamplingFactor;
                TwGrowSampleBuffer(highRateSilenceBuffer, highRateFrames);
                TwGrowSampleBuffer(highRateDiscardBuffer, highRateFrames);
            }
        }
    });
}

void TwAudioPlugin::SetMaximumBlockSize(int frames) {
    TwGuardEntry("TwAudioPlugin::SetMaximumBlockSize", [&] {
        TwLocker locker(processingLock);
        maximumBlockSize = std::max(maximumBlockSize, frames);
    });
}

void TwAudioPlugin::SetUpsamplingFactor(int factor) {
    factor = std::max(factor, 1);
    if (factor == upsamplingFactor) {
        return;
    }
    TwGuardEntry("TwAudioPlugin::SetUpsamplingFactor", [&] {
        TwLocker editorLocker(editorLock);
        TwLocker processingLocker(processingLock);
        upsamplingFactor = factor;
        InitProcessing();
    });
}

void TwAudioPlugin::SetHighQualityResampling(bool highQuality) {
    if (highQuality == highQualityResampling) {
        return;
    }
    TwGuardEntry("TwAudioPlugin::SetHighQualityResampling", [&] {
        TwLocker editorLocker(editorLock);
        TwLocker processingLocker(processingLock);
        highQualityResampling = highQuality;
        InitProcessing();
    });
}

void TwAudioPlugin::SetChannelMode(int mode) {
    if (mode < 0 || mode >= TwChannelModeCount) {
        return;
    }
    TwGuardEntry("TwAudioPlugin::SetChannelMode", [&] {
        TwLocker locker(processingLock);
        channelMode = mode;
        ResetLatencyQueue();
    });
}

TwResamplerState* TwAudioPlugin::PrepareResampler(int channel, bool configure) {
    if (channel < 0 || channel >= TwMaxChannelSlots) {
        return nullptr;
    }
    if (resamplers[channel] == nullptr) {
        resamplers[channel] = std::make_unique<TwResamplerState>();
    }
    TwResamplerState& resampler = *resamplers[channel];
    if (configure) {
        TwLocker locker(processingLock);
        ConfigureResampler(resampler);
    }
    return &resampler;
}

bool TwAudioPlugin::IsResamplerPrepared(int channel) const noexcept {
    if (channel < 0 || channel >= TwMaxChannelSlots || resamplers[channel] == nullptr) {
        return false;
    }
    const TwResamplerState& resampler = *resamplers[channel];
    return resampler.factor == upsamplingFactor && resampler.sampleRate == hostSampleRate &&
           resampler.highQuality == highQualityResampling;
}

void TwAudioPlugin::ConfigureResampler(TwResamplerState& resampler) {
    bool changed = false;
    if (resampler.factor != upsamplingFactor) {
        resampler.factor = upsamplingFactor;
        changed = true;
    }
    if (resampler.highQuality != highQualityResampling) {
        resampler.highQuality = highQualityResampling;
        changed = true;
    }
    if (resampler.sampleRate != hostSampleRate) {
        resampler.sampleRate = hostSampleRate;
        changed = true;
    }
    if (changed) {
        resampler.Reconfigure();
    } else {
        // The same design: only the IIR memories of the last blocks go (the FIR block buffers
        // are reset with the block size below).
        ReleaseBiquadStates(resampler.upSections, TwFilterCascade<double>::MaxSections);
        ReleaseBiquadStates(resampler.downSections, TwFilterCascade<double>::MaxSections);
    }
    if (maximumBlockSize > 0) {
        resampler.SetMaximumBlockSize(maximumBlockSize);
    }
}

int TwAudioPlugin::GetProcessingLatency() {
    const int factor = std::max(upsamplingFactor, 1);
    int latency = GetLatency() / factor;
    if (factor > 1 && highQualityResampling && resamplers[0] != nullptr) {
        latency += resamplers[0]->GetLatency();
    }
    return latency;
}

void TwAudioPlugin::ResetLatencyQueue() {
    channelModeLatency = 0;
    if (TwGetChannelModeInfo(channelMode).inputChannels > 1) {
        return;
    }
    const int latency = std::max(GetLatency(), 0);
    const int headroom = maximumBlockSize * std::max(upsamplingFactor, 1);
    for (TwArrayQueue<float>& queue : channelModeQueues) {
        queue.Empty();
        TwSetQueueLength(queue, latency, headroom, discardBuffer);
    }
    channelModeLatency = latency;
}
