// Tests of the audio block: accessors by bus, channel and slot, missing channels and buses,
// empty blocks, sub-blocks over the same pointer arrays and the song position they carry.
#include "plugin/audio_block.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Two stereo buses in the runtime's layout (bus b at slot b x 8), slot 9 left empty by the host.
struct TwoBuses {
    TwoBuses() {
        for (int slot : {0, 1, 8}) {
            inputs[static_cast<std::size_t>(slot)] = samples[static_cast<std::size_t>(slot)].data();
            outputs[static_cast<std::size_t>(slot)] =
                samples[static_cast<std::size_t>(slot)].data();
        }
    }
    TwAudioBlock Block(int frames = 16) {
        return TwAudioBlock(inputs.data(), outputs.data(), frames, {2, 2, 2, TwBusSlotCount});
    }
    std::array<std::vector<float>, TwMaxChannelSlots> samples{
        std::vector<float>(16), std::vector<float>(16), {}, {}, {}, {}, {}, {},
        std::vector<float>(16)};
    std::array<float*, TwMaxChannelSlots> inputs{};
    std::array<float*, TwMaxChannelSlots> outputs{};
};

TEST(TwAudioBlockTest, ChannelsByBusAndSlotAndWhatIsMissing) {
    TwoBuses buffers;
    const TwAudioBlock block = buffers.Block();
    EXPECT_EQ(block.GetFrames(), 16);
    EXPECT_TRUE(block.HasInputs());
    EXPECT_EQ(block.GetInput(0, 1), buffers.samples[1].data());
    EXPECT_EQ(block.GetOutput(1, 0), buffers.samples[8].data());
    EXPECT_EQ(block.GetInputSlot(8), block.GetInput(1, 0));
    // Missing: a slot the host left empty, a bus the block does not have, negative numbers.
    EXPECT_EQ(block.GetInput(1, 1), nullptr);
    EXPECT_EQ(block.GetInput(2, 0), nullptr);
    EXPECT_EQ(block.GetOutput(0, TwBusSlotCount), nullptr);
    EXPECT_EQ(block.GetOutputSlot(-1), nullptr);
    EXPECT_EQ(block.GetInput(-1, 0), nullptr);
}

TEST(TwAudioBlockTest, SlotsMapToBusAndChannelForEveryStride) {
    // Slot s is channel s mod stride of bus s / stride, whatever the stride; the bus count is
    // held to what 128 slots of it hold.
    std::array<float, 1> sample{};
    std::array<float*, TwMaxChannelSlots> pointers{};
    pointers.fill(sample.data());
    for (int stride : {TwBusSlotCount, 1, 2, 3, 16}) {
        SCOPED_TRACE(stride);
        const TwAudioBlock block(pointers.data(), pointers.data(), 1, {200, 200, 1, stride});
        const int buses = TwMaxChannelSlots / stride;
        EXPECT_EQ(block.GetInputBusCount(), buses);
        for (int slot = 0; slot < buses * stride + stride; ++slot) {
            EXPECT_EQ(block.GetInputSlot(slot), block.GetInput(slot / stride, slot % stride));
            EXPECT_EQ(block.GetOutputSlot(slot), block.GetOutput(slot / stride, slot % stride));
            EXPECT_EQ(block.GetInputSlot(slot) != nullptr, slot < buses * stride) << slot;
        }
    }
}

TEST(TwAudioBlockTest, SubBlocksShareTheArraysAndStayInside) {
    TwoBuses buffers;
    const TwAudioBlock block = buffers.Block();
    const TwAudioBlock middle = block.GetSubBlock(5, 7);
    EXPECT_EQ(middle.GetFrames(), 7);
    EXPECT_EQ(middle.GetOffset(), 5);
    EXPECT_EQ(middle.GetInput(0, 0), buffers.samples[0].data() + 5);
    EXPECT_EQ(middle.GetInput(1, 1), nullptr); // still missing, not offset
    EXPECT_EQ(middle.GetInputArray(), buffers.inputs.data());
    // A sub-block of a sub-block adds up; a range past the end is cut to the block.
    const TwAudioBlock inner = middle.GetSubBlock(2, 100);
    EXPECT_EQ(inner.GetOffset(), 7);
    EXPECT_EQ(inner.GetFrames(), 5);
    EXPECT_EQ(block.GetSubBlock(20, 4).GetFrames(), 0);
    EXPECT_EQ(block.GetSubBlock(-3, 4).GetOffset(), 0);
}

TEST(TwAudioBlockTest, SongPositionFollowsSubBlocksAndOtherArrays) {
    TwoBuses buffers;
    EXPECT_EQ(buffers.Block().GetSongPosition(), 0.0);
    const TwAudioBlock timed = buffers.Block().WithSongPosition(8.0, 0.25);
    EXPECT_EQ(timed.GetQuarterNotesPerFrame(), 0.25);
    // A sub-block is at its own first frame, also when cut from a sub-block or held inside.
    EXPECT_EQ(timed.GetSubBlock(4, 4).GetSongPosition(), 9.0);
    EXPECT_EQ(timed.GetSubBlock(4, 8).GetSubBlock(2, 2).GetSongPosition(), 9.5);
    EXPECT_EQ(timed.GetSubBlock(-3, 4).GetSongPosition(), 8.0);
    EXPECT_EQ(timed.GetSubBlock(40, 4).GetSongPosition(), 12.0);
    // Other arrays over the same frames keep the position.
    const TwAudioBlock routed =
        timed.GetSubBlock(4, 4).WithArrays(buffers.inputs.data(), buffers.outputs.data(), 4);
    EXPECT_EQ(routed.GetSongPosition(), 9.0);
    EXPECT_EQ(routed.GetOffset(), 0);
}

TEST(TwAudioBlockTest, EmptyAndDegenerateBlocks) {
    TwoBuses buffers;
    const TwAudioBlock none;
    EXPECT_EQ(none.GetFrames(), 0);
    EXPECT_FALSE(none.HasInputs());
    EXPECT_FALSE(none.HasOutputs());
    EXPECT_EQ(none.GetOutput(0, 0), nullptr);
    // Negative frames read as 0; null inputs are a block without inputs.
    const TwAudioBlock negative = buffers.Block(-5);
    EXPECT_EQ(negative.GetFrames(), 0);
    const TwAudioBlock outputsOnly(nullptr, buffers.outputs.data(), 8, {2, 2, 2, TwBusSlotCount});
    EXPECT_FALSE(outputsOnly.HasInputs());
    EXPECT_EQ(outputsOnly.GetInputArray(), nullptr);
    EXPECT_EQ(outputsOnly.GetInput(0, 0), nullptr);
    EXPECT_NE(outputsOnly.GetOutput(0, 0), nullptr);
    // Bus counts are held to what the slot arrays can hold.
    const TwAudioBlock tooMany(buffers.inputs.data(), buffers.outputs.data(), 8,
                               {1000, 1000, 2, TwBusSlotCount});
    EXPECT_EQ(tooMany.GetInputBusCount(), TwMaxChannelSlots / TwBusSlotCount);
}

} // namespace
