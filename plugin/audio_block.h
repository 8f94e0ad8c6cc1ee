// TwAudioBlock: one block of audio as the runtime, its stages and the effects see it: the host's
// channel pointers laid out in slots (channel j of bus b at slot b x stride + j), the frame count,
// the bus shape and the host's song position, with accessors by bus and channel.
#pragma once

#include <algorithm>

// Number of channel slots in the arrays the host adapters hand in (16 buses of 8 slots).
inline constexpr int TwMaxChannelSlots = 128;
// Slots per bus in those arrays.
inline constexpr int TwBusSlotCount = 8;

// The shape of a block: how many buses each side has, how many channels a bus carries and how
// far apart the buses lie in the pointer arrays.
struct TwAudioBlockLayout {
    int inputBuses = 0;
    int outputBuses = 0;
    int channelsPerBus = 0;
    int slotStride = TwBusSlotCount;

    constexpr bool operator==(const TwAudioBlockLayout&) const noexcept = default;
};

// A value type over borrowed pointer arrays: building or copying one allocates nothing, and the
// arrays must outlive it. A block of 0 frames is valid (every stage does nothing with it).
// Missing inputs (a null array, or 0 input buses) read as a block without inputs. Accessors
// answer null for a bus or channel the block does not have and for a slot the host left empty.
// A sub-block shares the arrays and adds an offset: the channels are never laid out again.
// The song position travels with the block: the runtime stamps the host block with it, and a
// sub-block's position is that of its own first frame.
class TwAudioBlock {
public:
    constexpr TwAudioBlock() noexcept = default;
    // Negative frames read as 0, bus counts are held within what TwMaxChannelSlots slots of the
    // stride hold, a stride below 1 reads as 1; a null array has no buses.
    constexpr TwAudioBlock(float** inputs, float** outputs, int frames,
                           const TwAudioBlockLayout& layout) noexcept
        : inputs(inputs), outputs(outputs), frames(std::max(frames, 0)),
          slotStride(std::max(layout.slotStride, 1)),
          channelsPerBus(std::clamp(layout.channelsPerBus, 0, std::max(layout.slotStride, 1))),
          inputBusCount(inputs != nullptr ? std::clamp(layout.inputBuses, 0, BusCapacity()) : 0),
          outputBusCount(outputs != nullptr ? std::clamp(layout.outputBuses, 0, BusCapacity())
                                            : 0) {}

    constexpr int GetFrames() const noexcept { return frames; }
    constexpr int GetInputBusCount() const noexcept { return inputBusCount; }
    constexpr int GetOutputBusCount() const noexcept { return outputBusCount; }
    constexpr int GetChannelsPerBus() const noexcept { return channelsPerBus; }
    constexpr int GetSlotStride() const noexcept { return slotStride; }
    // Frames of the enclosing block before this sub-block.
    constexpr int GetOffset() const noexcept { return offset; }
    constexpr bool HasInputs() const noexcept { return inputBusCount > 0; }
    constexpr bool HasOutputs() const noexcept { return outputBusCount > 0; }
    constexpr TwAudioBlockLayout GetLayout() const noexcept {
        return {inputBusCount, outputBusCount, channelsPerBus, slotStride};
    }
    // The host's song position at the block's first frame, in quarter notes, and how far it
    // moves per frame; both 0 while the plug-in takes no host time.
    constexpr double GetSongPosition() const noexcept { return songPosition; }
    constexpr double GetQuarterNotesPerFrame() const noexcept { return quarterNotesPerFrame; }
    // The same block at a song position.
    constexpr TwAudioBlock WithSongPosition(double position, double perFrame) const noexcept {
        TwAudioBlock timed = *this;
        timed.songPosition = position;
        timed.quarterNotesPerFrame = perFrame;
        return timed;
    }

    // Channel `channel` (0 .. stride - 1) of bus `bus`, at the sub-block's first frame.
    constexpr float* GetInput(int bus, int channel) const noexcept {
        return Sample(inputs, inputBusCount, bus, channel);
    }
    constexpr float* GetOutput(int bus, int channel) const noexcept {
        return Sample(outputs, outputBusCount, bus, channel);
    }
    // The same by slot number (bus x stride + channel): an effect's channel c is slot c.
    constexpr float* GetInputSlot(int slot) const noexcept {
        return slot < 0 ? nullptr : GetInput(BusOfSlot(slot), ChannelOfSlot(slot));
    }
    constexpr float* GetOutputSlot(int slot) const noexcept {
        return slot < 0 ? nullptr : GetOutput(BusOfSlot(slot), ChannelOfSlot(slot));
    }

    // Frames [start, start + count) of this block, both held within it; its song position
    // moved on by `start` frames.
    constexpr TwAudioBlock GetSubBlock(int start, int count) const noexcept {
        TwAudioBlock part = *this;
        start = std::clamp(start, 0, frames);
        part.offset = offset + start;
        part.frames = std::clamp(count, 0, frames - start);
        part.songPosition = songPosition + start * quarterNotesPerFrame;
        return part;
    }
    // The same frames and shape over other pointer arrays laid out alike (a stage that routes
    // channels anew, the up-sampled buffers); the song position is kept.
    constexpr TwAudioBlock WithArrays(float** newInputs, float** newOutputs,
                                      int newFrames) const noexcept {
        TwAudioBlock other(newInputs, newOutputs, newFrames, GetLayout());
        other.offset = 0;
        other.songPosition = songPosition;
        other.quarterNotesPerFrame = quarterNotesPerFrame;
        return other;
    }

    // The pointer arrays themselves, for the runtime's stages that repair or copy slots; they
    // ignore the sub-block offset. Effects read through the accessors.
    constexpr float** GetInputArray() const noexcept {
        return inputBusCount > 0 ? inputs : nullptr;
    }
    constexpr float** GetOutputArray() const noexcept { return outputs; }

private:
    // The usual stride divides by a constant (a shift): effects ask for slots in every block.
    constexpr int BusCapacity() const noexcept {
        return slotStride == TwBusSlotCount ? TwMaxChannelSlots / TwBusSlotCount
                                            : TwMaxChannelSlots / slotStride;
    }
    constexpr int BusOfSlot(int slot) const noexcept {
        return slotStride == TwBusSlotCount ? slot / TwBusSlotCount : slot / slotStride;
    }
    constexpr int ChannelOfSlot(int slot) const noexcept {
        return slot - BusOfSlot(slot) * slotStride;
    }
    constexpr float* Sample(float** pointers, int busCount, int bus, int channel) const noexcept {
        if (bus < 0 || bus >= busCount || channel < 0 || channel >= slotStride) {
            return nullptr;
        }
        float* samples = pointers[bus * slotStride + channel];
        return samples != nullptr ? samples + offset : nullptr;
    }

    float** inputs = nullptr;
    float** outputs = nullptr;
    int frames = 0;
    int offset = 0;
    int slotStride = TwBusSlotCount;
    int channelsPerBus = 0;
    int inputBusCount = 0;
    int outputBusCount = 0;
    double songPosition = 0.0;
    double quarterNotesPerFrame = 0.0;
};
