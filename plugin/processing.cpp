// Audio block processing of the plug-in object: the host block, bypass, channel modes, the
// sub-block loop, up-sampling and the preparation of all of it.
#include "plugin/audio_plugin.h"

#include "dsp/resampler.h"
#include "foundation/core/report.h"
#include "foundation/cpu/cpu_features.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <xmmintrin.h>

namespace {

// A channel's place in the flat arrays is bus * TwBusSlotCount + channel. Limiting bus counts to
// this value and channels to TwBusSlotCount keeps each such index below TwMaxChannelSlots.
constexpr int MaxBuses = TwMaxChannelSlots / TwBusSlotCount;
// Added to every input sample on processors without SSE2, where flush-to-zero is missing.
constexpr float DenormalBias = 1e-15f;
// MXCSR bits: flush-to-zero (15) and denormals-are-zero (6).
constexpr unsigned FlushToZeroBits = 0x8040u;

// Sets flush-to-zero for one block and gives the host its own setting back afterwards.
class TwFlushToZeroScope {
public:
    // The bits are added to the current register, so the host's rounding and exception settings
    // stay in force. The destructor restores the saved word on every way out of the block,
    // including early returns and exceptions.
    TwFlushToZeroScope() noexcept : saved(_mm_getcsr()) { _mm_setcsr(saved | FlushToZeroBits); }
    ~TwFlushToZeroScope() { _mm_setcsr(saved); }
    TwFlushToZeroScope(const TwFlushToZeroScope&) = delete;
    TwFlushToZeroScope& operator=(const TwFlushToZeroScope&) = delete;

private:
    unsigned saved;
};

// Grows a buffer to hold n samples (capacity: the next power of two); allocates only when n is
// larger than any size before.
float* GrowBuffer(TwList<float>& buffer, int n) {
    // A growing call can move the storage, which ends the life of pointers taken earlier from the
    // same buffer. Repeated calls with the same n within a block do not grow it, so several slots
    // can share one buffer.
    if (buffer.Count() < n) {
        buffer.Resize(n);
    }
    return buffer.Items();
}

void CopySamples(const float* input, float* output, int frames) noexcept {
    // In-place buffers need no copy, and a missing side is skipped. memmove allows the two ranges
    // to overlap partly.
    if (input != output && input != nullptr && output != nullptr) {
        std::memmove(output, input, static_cast<std::size_t>(frames) * sizeof(float));
    }
}

void ClearSamples(float* output, int frames) noexcept {
    if (output != nullptr) {
        std::memset(output, 0, static_cast<std::size_t>(frames) * sizeof(float));
    }
}

// M = (L + R) / 2, S = (L - R) / 2, in place.
void EncodeMidSide(float* left, float* right, int frames) noexcept {
    for (int i = 0; i < frames; ++i) {
        // Both samples are read before either is written, since the results replace them. L = 1
        // and R = 0.5 give M = 0.75 and S = 0.25, from which DecodeMidSide restores 1 and 0.5
        // without further scaling.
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

// A queue brought to exactly `length` samples: zeros appended, or the oldest samples dropped.
// `spare` holds the samples while the storage grows to `length + headroom`, so that blocks of up
// to `headroom` samples never make the queue allocate.
void SetQueueLength(TwArrayQueue<float>& queue, int length, int headroom, TwList<float>& spare) {
    length = std::max(length, 0);
    if (queue.GetSize() > length) {
        // The surplus has to be popped somewhere, so it lands in the spare buffer and is ignored.
        // Whatever the caller kept in that buffer is lost.
        float* dropped = GrowBuffer(spare, queue.GetSize() - length);
        queue.Pop(dropped, queue.GetSize() - length);
    } else if (queue.GetSize() < length) {
        queue.PushRepeated(0.0f, length - queue.GetSize());
    }
    // PassThroughQueue pushes a whole block before it pops one, so the queue briefly holds its
    // length plus the block: 64 samples of delay and blocks of 512 need room for 576.
    const int wanted = length + std::max(headroom, 0);
    if (queue.GetStorage().Count() < wanted && length > 0) {
        // The storage grows by pushing the full wanted count once. The delayed samples are parked
        // in the spare buffer meanwhile and pushed back in order, so the delay line's content
        // survives. A length of 0 skips this, because an empty queue is bypassed by
        // PassThroughQueue.
        float* kept = GrowBuffer(spare, length);
        queue.Pop(kept, length);
        queue.PushRepeated(0.0f, wanted);
        queue.Empty();
        queue.Push(kept, length);
    }
}

} // namespace

// ---- channel counts ----

namespace {

int ProcessedPerBus(const TwAudioPlugin& plugin) noexcept {
    // A negative override means none is set, and channelsPerBus applies. The clamp keeps the
    // result within the slots of one bus.
    const int p = plugin.processedChannelOverride < 0 ? plugin.channelsPerBus
                                                      : plugin.processedChannelOverride;
    return std::clamp(p, 0, TwBusSlotCount);
}

} // namespace

int TwAudioPlugin::GetInputChannelsProcessed() {
    if (inputChannelNames.Count() == 0) {
        return 0;
    }
    // This is the number the effect works on in the current mode. GetInputChannelsToPrepare takes
    // the mode's outputChannels instead, since a channel that is merely passed through needs
    // buffers as well.
    return std::min(ProcessedPerBus(*this), TwGetChannelModeInfo(channelMode).inputChannels);
}

int TwAudioPlugin::GetOutputChannelsProcessed() {
    const int mode = channelMode;
    const int p = ProcessedPerBus(*this);
    const TwChannelModeInfo& info = TwGetChannelModeInfo(mode);
    // These modes change the count only when there is an input and a full pair of channels, much
    // as ProcessBlock requires before it transforms anything. Without them the plain channel count
    // stands.
    if (mode >= TwChannelModeMid && mode <= TwChannelModeLeftRightNegative) {
        if (inputChannelNames.Count() > 0 && std::min(p, info.outputChannels) == 2) {
            return info.inputChannels;
        }
        return p;
    }
    return std::min(p, info.inputChannels);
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
    // Guards the division below. Names that do not fill a whole bus are left out: 5 names at 2 per
    // bus make 2 buses.
    if (channelsPerBus <= 0) {
        return 0;
    }
    return std::min(inputChannelNames.Count() / channelsPerBus, MaxBuses);
}

int TwAudioPlugin::GetOutputBusCount() {
    if (channelsPerBus <= 0) {
        return 0;
    }
    return std::min(outputChannelNames.Count() / channelsPerBus, MaxBuses);
}

// ---- the host block ----

void TwAudioPlugin::PassThroughQueue(TwArrayQueue<float>& queue, const float* input, float* output,
                                     int frames) {
    // The number of queued samples is the delay, and equal pushes and pops keep it constant. With
    // 64 queued and a block of 256, the output gets the 64 old samples and then 192 new ones.
    // Pushing first lets a block be longer than the queue and lets input and output be the same
    // buffer.
    if (queue.GetSize() > 0) {
        queue.Push(input, frames);
        queue.Pop(output, frames);
    } else {
        CopySamples(input, output, frames);
    }
}

TwAudioBlockLayout TwAudioPlugin::GetBlockLayout() {
    return {GetInputBusCount(), GetOutputBusCount(), channelsPerBus, TwBusSlotCount};
}

// One host block takes one of five ways: silence while busy, bypass, up-sampled processing,
// replacing, or adding to the output. All but the first run under processingLock, which the
// preparation methods also take, so buffers and modes stay put during a block.
void TwAudioPlugin::ProcessAudio(const TwAudioBlock& block, bool replacing) noexcept {
    float** const inputs = block.GetInputArray();
    float** const outputs = block.GetOutputArray();
    const int frames = block.GetFrames();
    if (outputs == nullptr || frames <= 0) {
        return;
    }
    // Tested ahead of the lock, so the audio thread does not wait for a lock holder while the
    // counter is raised.
    if (busyCounter.load(std::memory_order_acquire) > 0) {
        // Busy: silence on every prepared output channel, nothing else (no lock, no hooks).
        try {
            const int g = std::clamp(GetOutputChannelsToPrepare(), 0, TwBusSlotCount);
            const int m = std::max(GetOutputBusCount(), 1);
            for (int bus = 0; bus < m; ++bus) {
                for (int channel = 0; channel < g; ++channel) {
                    ClearSamples(outputs[bus * TwBusSlotCount + channel], frames);
                }
            }
        } catch (...) {
        }
        return;
    }
    TwFlushToZeroScope flushToZero;
    try {
        TwLocker locker(processingLock);
        const int e = std::clamp(GetInputChannelsToPrepare(), 0, TwBusSlotCount);
        const int g = std::clamp(GetOutputChannelsToPrepare(), 0, TwBusSlotCount);
        // The smaller of the effect's and the host's bus counts is used, so no slot is read that
        // either side lacks. Without an input array the input count is 0.
        const int h =
            inputs == nullptr
                ? 0
                : std::clamp(std::min(GetInputBusCount(), block.GetInputBusCount()), 0, MaxBuses);
        const int m =
            std::clamp(std::min(GetOutputBusCount(), block.GetOutputBusCount()), 0, MaxBuses);
        if (outputs[0] == nullptr) {
            return;
        }
        const TwAudioBlock hostBlock(inputs, outputs, frames,
                                     {h, m, channelsPerBus, TwBusSlotCount});
        if (h >= 1) {
            // The repair writes into the block's own pointer arrays, so the code below and both
            // hooks work with the filled-in slots.
            RepairChannelPointers(inputs, validInputChannels, h, true, frames);
        }
        RepairChannelPointers(outputs, validOutputChannels, m, false, frames);
        if (!TwCPUHasSSE2) {
            for (int bus = 0; bus < h; ++bus) {
                for (int channel = 0; channel < e; ++channel) {
                    if (float* samples = inputs[bus * TwBusSlotCount + channel]) {
                        for (int i = 0; i < frames; ++i) {
                            samples[i] += DenormalBias;
                        }
                    }
                }
            }
        }

        // This hook also runs for a bypassed block, whereas PostProcessBlock does not, because the
        // bypass branch returns before reaching it.
        PreProcessBlock(hostBlock, replacing);

        if (bypass.load(std::memory_order_relaxed)) {
            const int common = std::min(h, m);
            for (int bus = 0; bus < common; ++bus) {
                for (int channel = 0; channel < g; ++channel) {
                    const int slot = bus * TwBusSlotCount + channel;
                    // bypassLatency was set by InitProcessing from GetProcessingLatency. Delaying
                    // the dry signal by that amount keeps it aligned in time with the processed
                    // signal when bypass is switched.
                    if (bypassLatency == 0) {
                        CopySamples(inputs[slot], outputs[slot], frames);
                    } else {
                        PassThroughQueue(bypassQueues[slot], inputs[slot], outputs[slot], frames);
                    }
                }
            }
            // Output buses without a matching input have nothing to pass on, so they are silenced
            // instead of keeping old buffer content.
            for (int bus = common; bus < m; ++bus) {
                for (int channel = 0; channel < g; ++channel) {
                    ClearSamples(outputs[bus * TwBusSlotCount + channel], frames);
                }
            }
            return;
        }

        // The mode is copied once per block. The in-place test below and ProcessBlock both read
        // the copy, so they agree on whether inputs get rewritten.
        channelModeInUse = channelMode;
        float** usedInputs = inputs;
        const int buses = std::max(h, m);

        if (upsamplingFactor > 1 && h >= 1) {
            // The effect sees the longer block: 256 host frames at factor 4 become 1024.
            const int highRateFrames = frames * upsamplingFactor;
            // A slot runs through its resampler only when InitProcessing configured one for the
            // current factor, rate and quality; any other slot is a missing channel: it reads
            // the high-rate input before it in its bus (silence for the first channel), writes
            // into a discard buffer and leaves its host output silent. The audio thread never
            // creates or reconfigures a resampler.
            bool prepared[TwMaxChannelSlots] = {};
            bool anyPrepared = false;
            for (int bus = 0; bus < buses; ++bus) {
                for (int channel = 0; channel < g; ++channel) {
                    const int slot = bus * TwBusSlotCount + channel;
                    prepared[slot] = IsResamplerPrepared(slot);
                    anyPrepared = anyPrepared || prepared[slot];
                }
            }
            if (anyPrepared) {
                float* zeros = GrowBuffer(silenceBuffer, frames);
                float* highRateZeros = nullptr;
                float* highRateDiscard = nullptr;
                for (int bus = 0; bus < buses; ++bus) {
                    for (int channel = 0; channel < TwBusSlotCount; ++channel) {
                        const int slot = bus * TwBusSlotCount + channel;
                        if (channel >= g) {
                            highRateInputs[slot] = nullptr;
                            highRateOutputs[slot] = nullptr;
                            continue;
                        }
                        if (!prepared[slot]) {
                            if (highRateZeros == nullptr) {
                                // Sized by InitProcessing; grows only for a block longer than
                                // any prepared for, as the resamplers' own buffers do.
                                highRateZeros = GrowBuffer(highRateSilenceBuffer, highRateFrames);
                                std::memset(highRateZeros, 0,
                                            static_cast<std::size_t>(highRateFrames) *
                                                sizeof(float));
                                highRateDiscard = GrowBuffer(highRateDiscardBuffer, highRateFrames);
                            }
                            // Relies on channels being visited in rising order: the slot before
                            // has already been filled in this block.
                            highRateInputs[slot] =
                                channel == 0 ? highRateZeros : highRateInputs[slot - 1];
                            highRateOutputs[slot] = highRateDiscard;
                            continue;
                        }
                        TwResamplerState& resampler = *resamplers[slot];
                        const float* source = bus < h ? inputs[slot] : nullptr;
                        if (source == nullptr) {
                            // Cleared at each use, since this buffer may also stand in for a
                            // missing input that gets rewritten. An output-only bus is fed silence
                            // so that its resampler still provides the high-rate buffers the
                            // effect reads and writes.
                            std::memset(zeros, 0, static_cast<std::size_t>(frames) * sizeof(float));
                            source = zeros;
                        }
                        resampler.Upsample(source, frames);
                        highRateInputs[slot] = resampler.GetHighRateInput();
                        highRateOutputs[slot] = resampler.GetHighRateOutput();
                    }
                }
                ProcessBlock(hostBlock.WithArrays(highRateInputs, highRateOutputs, highRateFrames));
            }
            // Without a single prepared slot (the factor, rate or quality changed and
            // InitProcessing has not run yet) the effect is not called: every output is silent.
            const double limit = GetOutputLimit();
            for (int bus = 0; bus < m; ++bus) {
                for (int channel = 0; channel < g; ++channel) {
                    const int slot = bus * TwBusSlotCount + channel;
                    float* output = outputs[slot];
                    if (output == nullptr) {
                        continue;
                    }
                    if (!prepared[slot]) {
                        // When the host wants its output added to, an unprepared slot contributes
                        // nothing and the samples already there stay.
                        if (replacing) {
                            ClearSamples(output, frames);
                        }
                        continue;
                    }
                    resamplers[slot]->Downsample(output, frames, !replacing);
                    // A negative limit means no limit. A limit of 1.0 turns 1.3 into 1.0 and -1.3
                    // into -1.0, at the host's rate after down-sampling.
                    if (limit >= 0.0) {
                        const float bound = static_cast<float>(limit);
                        for (int i = 0; i < frames; ++i) {
                            output[i] = std::clamp(output[i], -bound, bound);
                        }
                    }
                }
            }
        } else if (replacing) {
            if (channelModeInUse != TwChannelModeLeftRight && h >= 1 && inputs[0] == outputs[0]) {
                // In place: the channel mode rewrites inputs, so process from a copy.
                PrepareScratchBuffers(frames);
                const int channels = std::max(e, g);
                for (int bus = 0; bus < buses; ++bus) {
                    for (int channel = 0; channel < channels; ++channel) {
                        const int slot = bus * TwBusSlotCount + channel;
                        if (bus < h && inputs[slot] != nullptr) {
                            CopySamples(inputs[slot], scratchPointers[slot], frames);
                        } else {
                            // Scratch buffers still hold audio from earlier blocks, so a slot
                            // without input has to be cleared.
                            ClearSamples(scratchPointers[slot], frames);
                        }
                    }
                }
                // PostProcessBlock later receives this array as well, so it sees the copied inputs
                // and not the host buffers that the effect has overwritten.
                usedInputs = scratchPointers;
            }
            ProcessBlock(hostBlock.WithArrays(usedInputs, outputs, frames));
        } else {
            PrepareScratchBuffers(frames);
            // The effect overwrites its outputs, so it writes into scratch memory first and the
            // result is then summed onto what the host already has there.
            ProcessBlock(hostBlock.WithArrays(inputs, scratchPointers, frames));
            for (int bus = 0; bus < m; ++bus) {
                for (int channel = 0; channel < g; ++channel) {
                    const int slot = bus * TwBusSlotCount + channel;
                    float* output = outputs[slot];
                    const float* processed = scratchPointers[slot];
                    if (output == nullptr || processed == nullptr) {
                        continue;
                    }
                    for (int i = 0; i < frames; ++i) {
                        output[i] += processed[i];
                    }
                }
            }
        }

        // The hook gets host-rate arrays and the host's frame count even when the effect itself
        // ran up-sampled.
        PostProcessBlock(hostBlock.WithArrays(usedInputs, outputs, frames), replacing);
    } catch (const TwException&) {
    } catch (...) {
        // An exception leaving a noexcept function would end the process. A TwException is dropped
        // without a report here; anything else is reported under this method's name.
        ReportSystemException("TwAudioPlugin::ProcessAudio");
    }
}

void TwAudioPlugin::RepairChannelPointers(float** pointers, int validCount, int busCount,
                                          bool isInput, int frames) {
    // A valid count of 0 turns the repair off. A negative count, or one covering the whole bus,
    // fills null slots and leaves the others alone. A count in between also replaces the slots
    // from that count on, whatever the host put there.
    if (validCount == 0 || pointers == nullptr) {
        return;
    }
    const int perBus = std::clamp(channelsPerBus, 0, TwBusSlotCount);
    // A bus whose first channel is missing reads silence or writes into the discard buffer.
    auto standIn = [&]() -> float* {
        if (isInput) {
            // The silence is written anew on each call, because channel modes encode their inputs
            // in place and may have left samples in it.
            float* zeros = GrowBuffer(silenceBuffer, frames);
            std::memset(zeros, 0, static_cast<std::size_t>(frames) * sizeof(float));
            return zeros;
        }
        return GrowBuffer(discardBuffer, frames);
    };
    for (int bus = 0; bus < busCount; ++bus) {
        float** slots = pointers + bus * TwBusSlotCount;
        if (validCount < 0 || validCount >= perBus) {
            for (int channel = 0; channel < perBus; ++channel) {
                if (slots[channel] == nullptr) {
                    // A missing channel shares the buffer of the one before it, which the rising
                    // order guarantees to be filled. ProcessBlock compares the first two pointers
                    // for this reason and skips its transformation when they are equal.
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
            // With 2 channels per bus and 1 valid, the second input reads the first channel again,
            // and the second output goes to the discard buffer, where it cannot overwrite the
            // first.
            slots[channel] = isInput ? slots[validCount - 1] : GrowBuffer(discardBuffer, frames);
        }
    }
}

void TwAudioPlugin::PrepareScratchBuffers(int frames) {
    const int buses = std::max(GetInputBusCount(), GetOutputBusCount());
    // The largest of the four counts is taken because callers walk the slots by different ones.
    // The pointers are fetched again on each call, since a growing buffer may move.
    const int channels =
        std::clamp(std::max({GetInputChannelsProcessed(), GetOutputChannelsProcessed(),
                             GetInputChannelsToPrepare(), GetOutputChannelsToPrepare()}),
                   0, TwBusSlotCount);
    for (int bus = 0; bus < buses; ++bus) {
        for (int channel = 0; channel < channels; ++channel) {
            const int slot = bus * TwBusSlotCount + channel;
            scratchPointers[slot] = GrowBuffer(scratchBuffers[slot], frames);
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
    const int h = std::clamp(block.GetInputBusCount(), 0, MaxBuses);
    const int m = std::clamp(block.GetOutputBusCount(), 0, MaxBuses);
    const int buses = std::max(h, m);
    const int g = GetOutputChannelsToPrepare();

    // The pointer arrays the effect sees; the channel modes swap pointers in these copies only.
    float* in[TwMaxChannelSlots] = {};
    float* out[TwMaxChannelSlots] = {};
    const int slotCount = buses * TwBusSlotCount;
    for (int slot = 0; slot < slotCount; ++slot) {
        // A side with fewer buses gets null in its remaining slots, so the effect finds entries
        // for every bus up to the larger count and the host array is not read past its own.
        in[slot] = (inputs != nullptr && slot < h * TwBusSlotCount) ? inputs[slot] : nullptr;
        out[slot] = slot < m * TwBusSlotCount ? outputs[slot] : nullptr;
    }

    // The modes need two separate channels. If both slots shared one buffer, in-place encoding
    // would read samples it had just overwritten, and a sign change meant for the right channel
    // would hit the left as well.
    const bool transformed =
        mode != TwChannelModeLeftRight && h >= 1 && g == 2 && in[0] != in[1] && out[0] != out[1];
    if (transformed) {
        for (int bus = 0; bus < h; ++bus) {
            float** busIn = in + bus * TwBusSlotCount;
            float** busOut = out + bus * TwBusSlotCount;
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
                // After encoding, mid is in the first slot and side in the second. The swap puts
                // side first, where an effect that works on a single channel looks; outputs are
                // swapped alike so that its result ends up in the side buffer.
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

    const TwAudioBlock routed = block.WithArrays(h >= 1 ? in : nullptr, out, frames);

    // At least 1, because the limit is a divisor below.
    int limit = std::max(subBlockLimit, 1);
    bool smoothing = false;
    if (automationProtectionLength < frames) {
        // Parameter interpolation is requested just for blocks longer than the protection length.
        // When it is accepted, pieces are cut to that length at most, so that parameters can move
        // between them.
        smoothing = InterpolationPrepare(frames);
        if (smoothing) {
            limit = std::min(limit, std::max(automationProtectionLength, 1));
        }
    }

    int result = 0;
    if (limit < frames) {
        // The piece count is rounded up and the frames are spread evenly: 1000 frames at limit 256
        // give 4 pieces of 250 rather than three of 256 and a short rest. When the division leaves
        // a remainder an extra call takes it: 10 frames at limit 4 run as 3, 3, 3 and 1.
        const int pieces = (frames + limit - 1) / limit;
        const int length = frames / pieces;
        const double blockStart = position;
        double hostPosition = blockStart;
        // Uses the processing rate because frames are counted at that rate when up-sampling. At
        // tempo 120 and 48000 samples per second a quarter note spans 24000 samples, so a piece of
        // 250 advances the position by about 0.0104.
        const double beatsPerSample =
            processingSampleRate > 0 ? tempo / (processingSampleRate * 60.0) : 0.0;
        int done = 0;
        while (done < frames) {
            const int count = std::min(length, frames - done);
            // Each piece sees the position of its own first sample. An effect that did not ask for
            // host time reads 0 in every piece.
            position = wantsHostTime ? hostPosition : 0.0;
            result = Process(routed.GetSubBlock(done, count));
            done += count;
            hostPosition += count * beatsPerSample;
            // Runs between pieces and not after the last one; InterpolationFinish closes the
            // sequence instead.
            if (done < frames && smoothing) {
                InterpolationProcess(count);
            }
        }
        // The host's block position stays what the adapter set for MIDI event times.
        position = blockStart;
    } else {
        result = Process(routed);
    }
    if (smoothing) {
        InterpolationFinish();
    }

    if (transformed) {
        // Passing a channel through needs both an input and an output, so buses that exist on one
        // side alone are left out.
        for (int bus = 0; bus < std::min(h, m); ++bus) {
            float** busIn = in + bus * TwBusSlotCount;
            float** busOut = out + bus * TwBusSlotCount;
            if (busIn[0] == nullptr || busIn[1] == nullptr || busOut[0] == nullptr ||
                busOut[1] == nullptr) {
                continue;
            }
            TwArrayQueue<float>& queue = channelModeQueues[bus];
            switch (mode) {
            case TwChannelModeLeft:
                // The right channel was not processed, so it travels through the bus's queue. That
                // queue holds as many samples as the effect's latency and keeps the channel
                // aligned with the processed one.
                PassThroughQueue(queue, busIn[1], busOut[1], frames);
                OnChannelUnprocessed(bus, 1, busIn[1], busOut[1], frames);
                break;
            case TwChannelModeRight:
                // The pointers are swapped back first, so that index 0 means left again for the
                // pass-through, the hook and the caller's buffers.
                std::swap(busIn[0], busIn[1]);
                std::swap(busOut[0], busOut[1]);
                PassThroughQueue(queue, busIn[0], busOut[0], frames);
                OnChannelUnprocessed(bus, 0, busIn[0], busOut[0], frames);
                break;
            case TwChannelModeMid:
                PassThroughQueue(queue, busIn[1], busOut[1], frames);
                OnChannelUnprocessed(bus, 1, busIn[1], busOut[1], frames);
                // Decoding comes last: it needs the processed mid and the delayed side in place,
                // and the hook before it still sees mid/side samples.
                DecodeMidSide(busOut[0], busOut[1], frames);
                break;
            case TwChannelModeSide:
                // Swapping back returns mid to slot 0 and side to slot 1, the order DecodeMidSide
                // expects. Here mid is the channel that passes through the queue.
                std::swap(busIn[0], busIn[1]);
                std::swap(busOut[0], busOut[1]);
                PassThroughQueue(queue, busIn[0], busOut[0], frames);
                OnChannelUnprocessed(bus, 0, busIn[0], busOut[0], frames);
                DecodeMidSide(busOut[0], busOut[1], frames);
                break;
            case TwChannelModeMidSide:
                // Both channels were processed and carry the same latency, so no queue is
                // involved.
                DecodeMidSide(busOut[0], busOut[1], frames);
                break;
            default:
                break;
            }
        }
    }
    // For a divided block this is the answer of the last piece; the earlier ones are overwritten.
    return result;
}

// ---- preparation ----

void TwAudioPlugin::InitProcessing() {
    TwGuardEntry("TwAudioPlugin::InitProcessing", [&] {
        // The editor lock is taken before the processing lock, here and in the setters below;
        // another order could deadlock against them. Those setters already hold both when they
        // call this method, so the locks must allow repeated entry by the same thread.
        TwLocker editorLocker(editorLock);
        TwLocker processingLocker(processingLock);
        processingSampleRate = hostSampleRate * upsamplingFactor;
        const int inputBuses = GetInputBusCount();
        const int outputBuses = GetOutputBusCount();
        const int buses = std::max(inputBuses, outputBuses);
        const int channels = std::clamp(
            std::max(GetOutputChannelsToPrepare(), GetInputChannelsToPrepare()), 0, TwBusSlotCount);
        for (int bus = 0; bus < buses; ++bus) {
            for (int channel = 0; channel < channels; ++channel) {
                const int slot = bus * TwBusSlotCount + channel;
                // Resamplers that already exist are reconfigured even when the factor has gone
                // back to 1, so they do not keep settings from the former factor.
                if (upsamplingFactor > 1 || resamplers[slot] != nullptr) {
                    PrepareResampler(slot, true);
                }
            }
        }
        UpdateLatency();
        ResetLatencyQueue();
        // Follows the resampler loop on purpose: GetProcessingLatency adds the latency of
        // resampler 0, which has to be configured by then.
        bypassLatency = GetProcessingLatency();
        const int headroom = maximumBlockSize;
        if (bypassLatency > 0) {
            for (int bus = 0; bus < std::min(inputBuses, outputBuses); ++bus) {
                for (int channel = 0; channel < channels; ++channel) {
                    SetQueueLength(bypassQueues[bus * TwBusSlotCount + channel], bypassLatency,
                                   headroom, discardBuffer);
                }
            }
        }
        // Growing everything here lets blocks up to the maximum size run without allocating on the
        // audio thread.
        if (maximumBlockSize > 0) {
            PrepareScratchBuffers(maximumBlockSize);
            GrowBuffer(discardBuffer, maximumBlockSize);
            GrowBuffer(silenceBuffer, maximumBlockSize);
            if (upsamplingFactor > 1) {
                // Stand-ins of the slots the host may hand beyond the prepared ones.
                const int highRateFrames = maximumBlockSize * upsamplingFactor;
                GrowBuffer(highRateSilenceBuffer, highRateFrames);
                GrowBuffer(highRateDiscardBuffer, highRateFrames);
            }
        }
    });
}

void TwAudioPlugin::SetMaximumBlockSize(int frames) {
    TwGuardEntry("TwAudioPlugin::SetMaximumBlockSize", [&] {
        TwLocker locker(processingLock);
        // The size can grow but not shrink. Setting it does not enlarge any buffer; InitProcessing
        // does that afterwards.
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
        // The factor changes and the preparation runs under the same locks, so no block can run
        // with the new factor and resamplers still set for the old one.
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
        // As with the factor, preparation follows under the same locks. It also renews the
        // latency, which depends on this setting.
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
        // The queues still hold samples of the channel that the former mode passed through, so
        // they are refilled with silence before the next block can use them.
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
        // Callers such as InitProcessing may hold this lock already. It is taken here so that a
        // direct call cannot reconfigure a resampler in the middle of a block.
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
    // Plain equality is enough, because ConfigureResampler copies these three values unchanged. A
    // setting altered since then makes the slot count as unprepared until InitProcessing has run
    // again.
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
    // Reconfigure runs just when one of the three settings differs. The block size is passed on
    // each time, since it can grow while the others stay the same.
    if (changed) {
        resampler.Reconfigure();
    }
    if (maximumBlockSize > 0) {
        resampler.SetMaximumBlockSize(maximumBlockSize);
    }
}

int TwAudioPlugin::GetProcessingLatency() {
    const int factor = std::max(upsamplingFactor, 1);
    // The effect counts its latency at the processing rate, and the division turns it into host
    // samples: 100 at factor 4 become 25. A remainder is dropped, so 102 also gives 25.
    int latency = GetLatency() / factor;
    // Slot 0 speaks for all slots, since ConfigureResampler gives each one the same settings.
    if (factor > 1 && highQualityResampling && resamplers[0] != nullptr) {
        latency += resamplers[0]->GetLatency();
    }
    return latency;
}

void TwAudioPlugin::ResetLatencyQueue() {
    channelModeLatency = 0;
    // With more than one processed channel nothing is passed through beside the effect, so no
    // delay is needed and the recorded latency stays 0.
    if (TwGetChannelModeInfo(channelMode).inputChannels > 1) {
        return;
    }
    // Unlike in GetProcessingLatency the value is not divided by the factor: these queues run
    // inside ProcessBlock, at the processing rate. The headroom is multiplied by the factor for
    // the same reason.
    const int latency = std::max(GetLatency(), 0);
    const int headroom = maximumBlockSize * std::max(upsamplingFactor, 1);
    for (TwArrayQueue<float>& queue : channelModeQueues) {
        // Emptying first makes SetQueueLength fill the whole delay with zeros. Otherwise a queue
        // of the right length would keep its old audio.
        queue.Empty();
        SetQueueLength(queue, latency, headroom, discardBuffer);
    }
    channelModeLatency = latency;
}
