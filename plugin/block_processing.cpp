// The block path of the plug-in object, audio thread only: the host block and its named stages
// (silent, bypassed, up-sampled, at host rate), the block loop with the channel mode in and out
// and the sub-block loop. Set-up lives in plugin/processing_setup.cpp.
#include "plugin/audio_plugin.h"

#include "dsp/resampler.h"
#include "foundation/core/report.h"
#include "foundation/cpu/cpu_features.h"
#include "plugin/detail/sample_buffers.h"

#include <algorithm>
#include <cstring>
#include <xmmintrin.h>

namespace {

constexpr int MaxBuses = TwMaxChannelSlots / TwBusSlotCount;
// Added to every input sample on processors without SSE2, where flush-to-zero is missing.
constexpr float DenormalBias = 1e-15f;
// MXCSR bits: flush-to-zero (bit 15) and denormals-are-zero (bit 6).
constexpr unsigned FlushToZeroBit = 1u << 15;
constexpr unsigned DenormalsAreZeroBit = 1u << 6;

// Sets flush-to-zero for one block and gives the host its own setting back afterwards. Writing
// the control register costs more than reading it, so a host that runs with both bits set
// already sees no write at all.
class TwFlushToZeroScope {
public:
    TwFlushToZeroScope() noexcept : saved(_mm_getcsr()) {
        if (!IsSet()) {
            _mm_setcsr(saved | FlushToZeroBit | DenormalsAreZeroBit);
        }
    }
    ~TwFlushToZeroScope() {
        if (!IsSet()) {
            _mm_setcsr(saved);
        }
    }
    TwFlushToZeroScope(const TwFlushToZeroScope&) = delete;
    TwFlushToZeroScope& operator=(const TwFlushToZeroScope&) = delete;

private:
    bool IsSet() const noexcept {
        constexpr unsigned Both = FlushToZeroBit | DenormalsAreZeroBit;
        return (saved & Both) == Both;
    }

    unsigned saved;
};

// Holds the processing lock for one block. The lock is a TwLock member, so both calls go to it
// directly; a lock that cannot be taken (its hold count is exhausted) leaves the block
// unprocessed without building an exception on the audio thread.
class TwBlockLockHold {
public:
    explicit TwBlockLockHold(TwLock& lock) noexcept : lock(lock), held(lock.Lock(-1) == 0) {}
    ~TwBlockLockHold() {
        if (held) {
            lock.Unlock();
        }
    }
    TwBlockLockHold(const TwBlockLockHold&) = delete;
    TwBlockLockHold& operator=(const TwBlockLockHold&) = delete;

    bool IsHeld() const noexcept { return held; }

private:
    TwLock& lock;
    bool held;
};

// M = (L + R) / 2, S = (L - R) / 2, in place.
void EncodeMidSide(float* left, float* right, int frames) noexcept {
    for (int i = 0; i < frames; ++i) {
        const float l = left[i];
        const float r = right[i];
        left[i] = (l + r) * 0.5f;
        right[i] = (l - r) * 0.5f;
    }
}

// L = M + S, R = M - S, in place.
void DecodeMidSide(float* mid, float* side, int frames) noexcept {
    for (int i = 0; i < frames; ++i) {
        const float m = mid[i];
        const float s = side[i];
        mid[i] = m + s;
        side[i] = m - s;
    }
}

int SlotOf(int bus, int channel) noexcept {
    return bus * TwBusSlotCount + channel;
}

// True when RepairChannelPointers would change nothing: every bus's slots up to its channel count
// point somewhere and the host connects all of them (validCount < 0 or at least perBus). Inline,
// as the copies below: each runs twice in every block.
inline bool ChannelPointersWhole(float* const* pointers, int validCount, int busCount,
                                 int perBus) noexcept {
    if (validCount == 0 || pointers == nullptr) {
        return true;
    }
    if (validCount > 0 && validCount < perBus) {
        return false;
    }
    for (int bus = 0; bus < busCount; ++bus) {
        float* const* slots = pointers + bus * TwBusSlotCount;
        for (int channel = 0; channel < perBus; ++channel) {
            if (slots[channel] == nullptr) {
                return false;
            }
        }
    }
    return true;
}

// Copies the slots of the first `filledBuses` of `buses` buses from `source` (null: none) and
// empties the other buses' slots. A bus at a time: the copies have a constant size and need no
// library call.
inline void CopyBusSlots(float* const* source, int filledBuses, int buses,
                         float** target) noexcept {
    const int copied = source != nullptr ? std::clamp(filledBuses, 0, buses) : 0;
    constexpr std::size_t BusBytes = sizeof(float*) * TwBusSlotCount;
    for (int bus = 0; bus < copied; ++bus) {
        std::memcpy(target + bus * TwBusSlotCount, source + bus * TwBusSlotCount, BusBytes);
    }
    for (int bus = copied; bus < buses; ++bus) {
        std::fill_n(target + bus * TwBusSlotCount, TwBusSlotCount, nullptr);
    }
}

} // namespace

// ---- the host block ----

void TwAudioPlugin::PassThroughQueue(TwArrayQueue<float>& queue, const float* input, float* output,
                                     int frames) {
    if (queue.GetSize() > 0) {
        queue.Push(input, frames);
        queue.Pop(output, frames);
    } else {
        TwCopySamples(input, output, frames);
    }
}

void TwAudioPlugin::ProcessAudio(const TwAudioBlock& block, bool replacing) noexcept {
    // Parameter writes from this thread defer what would allocate (special parameters).
    audioThread.store(std::this_thread::get_id(), std::memory_order_release);
    float** const inputs = block.GetInputArray();
    float** const outputs = block.GetOutputArray();
    const int frames = block.GetFrames();
    if (outputs == nullptr || frames <= 0) {
        return;
    }
    if (busyCounter.load(std::memory_order_acquire) > 0) {
        ProcessSilent(block);
        return;
    }
    TwFlushToZeroScope flushToZero;
    try {
        const TwBlockLockHold hold(processingLock);
        if (!hold.IsHeld()) {
            return;
        }
        const int inputBuses =
            inputs == nullptr
                ? 0
                : std::clamp(std::min(GetInputBusCount(), block.GetInputBusCount()), 0, MaxBuses);
        const int outputBuses =
            std::clamp(std::min(GetOutputBusCount(), block.GetOutputBusCount()), 0, MaxBuses);
        if (outputs[0] == nullptr) {
            return;
        }
        const TwAudioBlock hostBlock(inputs, outputs, frames,
                                     {inputBuses, outputBuses, channelsPerBus, TwBusSlotCount});
        // The host's pointers are nearly always whole: the repair runs only when one is missing.
        const int perBus = std::clamp(channelsPerBus, 0, TwBusSlotCount);
        if (inputBuses >= 1 &&
            !ChannelPointersWhole(inputs, validInputChannels, inputBuses, perBus)) {
            RepairChannelPointers(inputs, validInputChannels, inputBuses, true, frames);
        }
        if (!ChannelPointersWhole(outputs, validOutputChannels, outputBuses, perBus)) {
            RepairChannelPointers(outputs, validOutputChannels, outputBuses, false, frames);
        }
        if (!TwCPUHasSSE2) {
            AddDenormalBias(hostBlock);
        }

        PreProcessBlock(hostBlock, replacing);
        if (bypass.load(std::memory_order_relaxed)) {
            ProcessBypassed(hostBlock);
            return;
        }
        channelModeInUse = channelMode;
        if (upsamplingFactor > 1 && inputBuses >= 1) {
            ProcessUpsampled(hostBlock, replacing);
            PostProcessBlock(hostBlock, replacing);
        } else {
            const TwAudioBlock atHostRate = PrepareAtHostRate(hostBlock, replacing);
            ProcessBlock(atHostRate);
            if (!replacing) {
                AddScratchToOutputs(hostBlock);
            }
            PostProcessBlock(replacing ? atHostRate : hostBlock, replacing);
        }
    } catch (const TwException&) {
    } catch (...) {
        ReportSystemException("TwAudioPlugin::ProcessAudio");
    }
}

void TwAudioPlugin::ProcessSilent(const TwAudioBlock& block) noexcept {
    // Busy: silence on every prepared output channel, nothing else (no lock, no hooks).
    try {
        const int outputChannels = std::clamp(GetOutputChannelsToPrepare(), 0, TwBusSlotCount);
        const int outputBuses = std::max(GetOutputBusCount(), 1);
        float** const outputs = block.GetOutputArray();
        for (int bus = 0; bus < outputBuses; ++bus) {
            for (int channel = 0; channel < outputChannels; ++channel) {
                TwClearSamples(outputs[SlotOf(bus, channel)], block.GetFrames());
            }
        }
    } catch (...) {
    }
}

void TwAudioPlugin::AddDenormalBias(const TwAudioBlock& block) noexcept {
    const int inputChannels = std::clamp(GetInputChannelsToPrepare(), 0, TwBusSlotCount);
    for (int bus = 0; bus < block.GetInputBusCount(); ++bus) {
        for (int channel = 0; channel < inputChannels; ++channel) {
            if (float* samples = block.GetInput(bus, channel)) {
                for (int i = 0; i < block.GetFrames(); ++i) {
                    samples[i] += DenormalBias;
                }
            }
        }
    }
}

void TwAudioPlugin::ProcessBypassed(const TwAudioBlock& block) {
    const int frames = block.GetFrames();
    const int outputChannels = std::clamp(GetOutputChannelsToPrepare(), 0, TwBusSlotCount);
    const int common = std::min(block.GetInputBusCount(), block.GetOutputBusCount());
    for (int bus = 0; bus < common; ++bus) {
        for (int channel = 0; channel < outputChannels; ++channel) {
            const float* input = block.GetInput(bus, channel);
            float* output = block.GetOutput(bus, channel);
            if (bypassLatency == 0) {
                TwCopySamples(input, output, frames);
            } else {
                PassThroughQueue(bypassQueues[SlotOf(bus, channel)], input, output, frames);
            }
        }
    }
    for (int bus = common; bus < block.GetOutputBusCount(); ++bus) {
        for (int channel = 0; channel < outputChannels; ++channel) {
            TwClearSamples(block.GetOutput(bus, channel), frames);
        }
    }
}

void TwAudioPlugin::ProcessUpsampled(const TwAudioBlock& block, bool replacing) {
    const int frames = block.GetFrames();
    const int inputBuses = block.GetInputBusCount();
    const int outputBuses = block.GetOutputBusCount();
    const int buses = std::max(inputBuses, outputBuses);
    const int outputChannels = std::clamp(GetOutputChannelsToPrepare(), 0, TwBusSlotCount);
    const int highRateFrames = frames * upsamplingFactor;
    // A slot runs through its resampler only when InitProcessing configured one for the current
    // factor, rate and quality; any other slot is a missing channel: it reads the high-rate input
    // before it in its bus (silence for the first channel), writes into a discard buffer and
    // leaves its host output silent. The audio thread never creates or reconfigures a resampler.
    // Set for the processed channels of the block's buses, and only those are read: the array
    // is not cleared in every block.
    bool prepared[TwMaxChannelSlots];
    bool anyPrepared = false;
    for (int bus = 0; bus < buses; ++bus) {
        for (int channel = 0; channel < outputChannels; ++channel) {
            const int slot = SlotOf(bus, channel);
            prepared[slot] = IsResamplerPrepared(slot);
            anyPrepared = anyPrepared || prepared[slot];
        }
    }
    if (anyPrepared) {
        float* zeros = TwGrowSampleBuffer(silenceBuffer, frames);
        float* highRateZeros = nullptr;
        float* highRateDiscard = nullptr;
        for (int bus = 0; bus < buses; ++bus) {
            for (int channel = 0; channel < TwBusSlotCount; ++channel) {
                const int slot = SlotOf(bus, channel);
                if (channel >= outputChannels) {
                    highRateInputs[slot] = nullptr;
                    highRateOutputs[slot] = nullptr;
                    continue;
                }
                if (!prepared[slot]) {
                    if (highRateZeros == nullptr) {
                        // Sized by InitProcessing; grows only for a block longer than any
                        // prepared for, as the resamplers' own buffers do.
                        highRateZeros = TwGrowSampleBuffer(highRateSilenceBuffer, highRateFrames);
                        TwClearSamples(highRateZeros, highRateFrames);
                        highRateDiscard = TwGrowSampleBuffer(highRateDiscardBuffer, highRateFrames);
                    }
                    highRateInputs[slot] = channel == 0 ? highRateZeros : highRateInputs[slot - 1];
                    highRateOutputs[slot] = highRateDiscard;
                    continue;
                }
                TwResamplerState& resampler = *resamplers[slot];
                const float* source = block.GetInput(bus, channel);
                if (source == nullptr) {
                    TwClearSamples(zeros, frames);
                    source = zeros;
                }
                resampler.Upsample(source, frames);
                highRateInputs[slot] = resampler.GetHighRateInput();
                highRateOutputs[slot] = resampler.GetHighRateOutput();
            }
        }
        ProcessBlock(block.WithArrays(highRateInputs, highRateOutputs, highRateFrames));
    }
    // Without a single prepared slot (the factor, rate or quality changed and InitProcessing has
    // not run yet) the effect is not called: every output is silent.
    const double limit = GetOutputLimit();
    for (int bus = 0; bus < outputBuses; ++bus) {
        for (int channel = 0; channel < outputChannels; ++channel) {
            float* output = block.GetOutput(bus, channel);
            if (output == nullptr) {
                continue;
            }
            const int slot = SlotOf(bus, channel);
            if (!prepared[slot]) {
                if (replacing) {
                    TwClearSamples(output, frames);
                }
                continue;
            }
            resamplers[slot]->Downsample(output, frames, !replacing);
            if (limit >= 0.0) {
                const float bound = static_cast<float>(limit);
                for (int i = 0; i < frames; ++i) {
                    output[i] = std::clamp(output[i], -bound, bound);
                }
            }
        }
    }
}

TwAudioBlock TwAudioPlugin::PrepareAtHostRate(const TwAudioBlock& block, bool replacing) {
    const int frames = block.GetFrames();
    if (!replacing) {
        // Accumulating: the effect writes the scratch buffers, AddScratchToOutputs adds them.
        PrepareScratchBuffers(frames);
        return block.WithArrays(block.GetInputArray(), scratchPointers, frames);
    }
    const int inputBuses = block.GetInputBusCount();
    float** const inputs = block.GetInputArray();
    if (channelModeInUse == TwChannelModeLeftRight || inputBuses < 1 ||
        inputs[0] != block.GetOutputArray()[0]) {
        return block;
    }
    // In place: the channel mode rewrites inputs, so process from a copy.
    PrepareScratchBuffers(frames);
    const int inputChannels = std::clamp(GetInputChannelsToPrepare(), 0, TwBusSlotCount);
    const int outputChannels = std::clamp(GetOutputChannelsToPrepare(), 0, TwBusSlotCount);
    const int channels = std::max(inputChannels, outputChannels);
    const int buses = std::max(inputBuses, block.GetOutputBusCount());
    for (int bus = 0; bus < buses; ++bus) {
        for (int channel = 0; channel < channels; ++channel) {
            const int slot = SlotOf(bus, channel);
            if (const float* input = block.GetInput(bus, channel)) {
                TwCopySamples(input, scratchPointers[slot], frames);
            } else {
                TwClearSamples(scratchPointers[slot], frames);
            }
        }
    }
    return block.WithArrays(scratchPointers, block.GetOutputArray(), frames);
}

void TwAudioPlugin::AddScratchToOutputs(const TwAudioBlock& block) noexcept {
    const int frames = block.GetFrames();
    const int outputChannels = std::clamp(GetOutputChannelsToPrepare(), 0, TwBusSlotCount);
    for (int bus = 0; bus < block.GetOutputBusCount(); ++bus) {
        for (int channel = 0; channel < outputChannels; ++channel) {
            float* output = block.GetOutput(bus, channel);
            const float* processed = scratchPointers[SlotOf(bus, channel)];
            if (output == nullptr || processed == nullptr) {
                continue;
            }
            for (int i = 0; i < frames; ++i) {
                output[i] += processed[i];
            }
        }
    }
}

void TwAudioPlugin::RepairChannelPointers(float** pointers, int validCount, int busCount,
                                          bool isInput, int frames) {
    if (validCount == 0 || pointers == nullptr) {
        return;
    }
    const int perBus = std::clamp(channelsPerBus, 0, TwBusSlotCount);
    // A bus whose first channel is missing reads silence or writes into the discard buffer.
    auto standIn = [&]() -> float* {
        if (isInput) {
            float* zeros = TwGrowSampleBuffer(silenceBuffer, frames);
            TwClearSamples(zeros, frames);
            return zeros;
        }
        return TwGrowSampleBuffer(discardBuffer, frames);
    };
    for (int bus = 0; bus < busCount; ++bus) {
        float** slots = pointers + bus * TwBusSlotCount;
        if (validCount < 0 || validCount >= perBus) {
            for (int channel = 0; channel < perBus; ++channel) {
                if (slots[channel] == nullptr) {
                    slots[channel] = channel == 0 ? standIn() : slots[channel - 1];
                }
            }
            continue;
        }
        for (int channel = 0; channel < validCount; ++channel) {
            if (slots[channel] == nullptr) {
                slots[channel] = channel == 0 ? standIn() : slots[channel - 1];
            }
        }
        for (int channel = validCount; channel < perBus; ++channel) {
            slots[channel] =
                isInput ? slots[validCount - 1] : TwGrowSampleBuffer(discardBuffer, frames);
        }
    }
}

// ---- the block loop ----

int TwAudioPlugin::ProcessBlock(const TwAudioBlock& block) {
    float** const inputs = block.GetInputArray();
    float** const outputs = block.GetOutputArray();
    const int frames = block.GetFrames();
    if (frames <= 0 || outputs == nullptr) {
        return 0;
    }
    const int mode = channelModeInUse;
    const int inputBuses = std::clamp(block.GetInputBusCount(), 0, MaxBuses);
    const int outputBuses = std::clamp(block.GetOutputBusCount(), 0, MaxBuses);
    const int buses = std::max(inputBuses, outputBuses);

    // The pointer arrays the effect sees; the channel modes swap pointers in these copies only.
    // Only the slots of the block's buses are filled (and read): never all 128.
    float* routedInputs[TwMaxChannelSlots];
    float* routedOutputs[TwMaxChannelSlots];
    CopyBusSlots(inputs, inputBuses, buses, routedInputs);
    CopyBusSlots(outputs, outputBuses, buses, routedOutputs);
    // The host's song position rides with the block (0 without host time); each piece of the
    // loop below carries its own.
    const double quarterNotesPerFrame =
        wantsHostTime && processingSampleRate > 0 ? tempo / (processingSampleRate * 60.0) : 0.0;
    const TwAudioBlock routed =
        block.WithArrays(inputBuses >= 1 ? routedInputs : nullptr, routedOutputs, frames)
            .WithSongPosition(wantsHostTime ? position : 0.0, quarterNotesPerFrame);

    const bool transformed =
        mode != TwChannelModeLeftRight && inputBuses >= 1 && GetOutputChannelsToPrepare() == 2 &&
        routedInputs[0] != routedInputs[1] && routedOutputs[0] != routedOutputs[1];
    if (transformed) {
        ApplyChannelModeIn(mode, routed);
    }

    // The sub-block loop: pieces no longer than the sub-block limit (the protection length while
    // values are smoothed), the song position advancing with each.
    int limit = std::max(subBlockLimit, 1);
    bool smoothing = false;
    if (automationProtectionLength < frames) {
        smoothing = InterpolationPrepare(frames);
        if (smoothing) {
            limit = std::min(limit, std::max(automationProtectionLength, 1));
        }
    }

    int result = 0;
    if (limit < frames) {
        // Equal pieces of at most `limit` frames, each cut from the front of what is left, so
        // that the song position moves on by each piece's length in turn.
        const int pieces = (frames + limit - 1) / limit;
        const int length = frames / pieces;
        TwAudioBlock rest = routed;
        while (rest.GetFrames() > 0) {
            const int count = std::min(length, rest.GetFrames());
            result = Process(rest.GetSubBlock(0, count));
            rest = rest.GetSubBlock(count, rest.GetFrames() - count);
            if (rest.GetFrames() > 0 && smoothing) {
                InterpolationProcess(count);
            }
        }
    } else {
        result = Process(routed);
    }
    if (smoothing) {
        InterpolationFinish();
    }

    if (transformed) {
        ApplyChannelModeOut(mode, routed);
    }
    return result;
}

void TwAudioPlugin::ApplyChannelModeIn(int mode, const TwAudioBlock& routed) noexcept {
    const int frames = routed.GetFrames();
    for (int bus = 0; bus < routed.GetInputBusCount(); ++bus) {
        float** busIn = routed.GetInputArray() + bus * TwBusSlotCount;
        float** busOut = routed.GetOutputArray() + bus * TwBusSlotCount;
        if (busIn[0] == nullptr || busIn[1] == nullptr) {
            continue;
        }
        switch (mode) {
        case TwChannelModeLeftRightNegative:
            for (int i = 0; i < frames; ++i) {
                busIn[1][i] = -busIn[1][i];
            }
            break;
        case TwChannelModeMid:
        case TwChannelModeMidSide:
            EncodeMidSide(busIn[0], busIn[1], frames);
            break;
        case TwChannelModeSide:
            EncodeMidSide(busIn[0], busIn[1], frames);
            std::swap(busIn[0], busIn[1]);
            std::swap(busOut[0], busOut[1]);
            break;
        case TwChannelModeRight:
            std::swap(busIn[0], busIn[1]);
            std::swap(busOut[0], busOut[1]);
            break;
        default:
            break;
        }
    }
}

void TwAudioPlugin::ApplyChannelModeOut(int mode, const TwAudioBlock& routed) {
    const int frames = routed.GetFrames();
    const int buses = std::min(routed.GetInputBusCount(), routed.GetOutputBusCount());
    for (int bus = 0; bus < buses; ++bus) {
        float** busIn = routed.GetInputArray() + bus * TwBusSlotCount;
        float** busOut = routed.GetOutputArray() + bus * TwBusSlotCount;
        if (busIn[0] == nullptr || busIn[1] == nullptr || busOut[0] == nullptr ||
            busOut[1] == nullptr) {
            continue;
        }
        TwArrayQueue<float>& queue = channelModeQueues[bus];
        switch (mode) {
        case TwChannelModeLeft:
            PassThroughQueue(queue, busIn[1], busOut[1], frames);
            OnChannelUnprocessed(bus, 1, busIn[1], busOut[1], frames);
            break;
        case TwChannelModeRight:
            std::swap(busIn[0], busIn[1]);
            std::swap(busOut[0], busOut[1]);
            PassThroughQueue(queue, busIn[0], busOut[0], frames);
            OnChannelUnprocessed(bus, 0, busIn[0], busOut[0], frames);
            break;
        case TwChannelModeMid:
            PassThroughQueue(queue, busIn[1], busOut[1], frames);
            OnChannelUnprocessed(bus, 1, busIn[1], busOut[1], frames);
            DecodeMidSide(busOut[0], busOut[1], frames);
            break;
        case TwChannelModeSide:
            std::swap(busIn[0], busIn[1]);
            std::swap(busOut[0], busOut[1]);
            PassThroughQueue(queue, busIn[0], busOut[0], frames);
            OnChannelUnprocessed(bus, 0, busIn[0], busOut[0], frames);
            DecodeMidSide(busOut[0], busOut[1], frames);
            break;
        case TwChannelModeMidSide:
            DecodeMidSide(busOut[0], busOut[1], frames);
            break;
        default:
            break;
        }
    }
}
