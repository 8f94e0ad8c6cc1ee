// Tests of block processing: sub-blocks and smoothing, bypass, channel modes, up-sampling,
// silence while busy, accumulating calls and the absence of allocation on the audio path.
#include "plugin/tests/recording_plugin.h"

#include "dsp/resampler.h"
#include "foundation/core/report.h"
#include "foundation/cpu/cpu_features.h"
#include "testing/bounded_wait.h"
#include "testing/stereo_buffers.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include <xmmintrin.h>

namespace {

void Prepare(TwRecordingPlugin& plugin, int maximumBlock = 512) {
    plugin.SetSampleRate(44100);
    plugin.SetMaximumBlockSize(maximumBlock);
    plugin.InitProcessing();
}

} // namespace

// ---- sub-blocks and smoothing ----

TEST(TwProcessingTest, MovingParameterSplitsTheBlockIntoProtectedSubBlocks) {
    TwRecordingPlugin plugin(true);
    Prepare(plugin);
    plugin.automationProtectionLength = 32;
    TwStereoBuffers buffers(500);

    plugin.ProcessAudio(TwAudioBlock(buffers.inputs, buffers.outputs, 500, plugin.GetBlockLayout()),
                        true); // first block: records only
    ASSERT_EQ(plugin.recordCount, 1);
    EXPECT_EQ(plugin.records[0].frames, 500);

    plugin.ClearRecords();
    plugin.ProcessAudio(TwAudioBlock(buffers.inputs, buffers.outputs, 500, plugin.GetBlockLayout()),
                        true); // nothing moves
    ASSERT_EQ(plugin.recordCount, 1);
    EXPECT_EQ(plugin.records[0].frames, 500);

    plugin.SetParameter(0, 0.0, 0);
    plugin.ClearRecords();
    plugin.ProcessAudio(TwAudioBlock(buffers.inputs, buffers.outputs, 500, plugin.GetBlockLayout()),
                        true);
    ASSERT_EQ(plugin.recordCount, 17);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(plugin.records[i].frames, 31) << i;
    }
    EXPECT_EQ(plugin.records[16].frames, 4);
}

TEST(TwProcessingTest, SmoothedParameterStepsFromOldToNewValueAtSubBlockBoundaries) {
    TwRecordingPlugin plugin(true);
    Prepare(plugin);
    plugin.automationProtectionLength = 32;
    TwStereoBuffers buffers(500);
    plugin.ProcessAudio(TwAudioBlock(buffers.inputs, buffers.outputs, 500, plugin.GetBlockLayout()),
                        true);

    plugin.SetParameter(0, 0.0, 0); // from 1.0 to 0.0 over the next block
    plugin.ClearRecords();
    plugin.valueChangedCalls = 0;
    plugin.ProcessAudio(TwAudioBlock(buffers.inputs, buffers.outputs, 500, plugin.GetBlockLayout()),
                        true);
    ASSERT_EQ(plugin.recordCount, 17);
    const double step = -1.0 / 500;
    for (int i = 0; i < 17; ++i) {
        EXPECT_NEAR(plugin.records[i].gain, 1.0 + step * 31 * i, 1e-12) << i;
    }
    // Prepare, 16 steps and Finish each tell the plug-in.
    EXPECT_EQ(plugin.valueChangedCalls, 18);
    EXPECT_DOUBLE_EQ(plugin.gain->Effective(0), 0.0);
    EXPECT_FALSE(plugin.gain->smoothingOn[0]);
    // The output of the first sub-block used the old gain.
    std::fill(buffers.inLeft.begin(), buffers.inLeft.end(), 1.0f);
    plugin.SetParameter(0, 1.0, 0);
    plugin.ProcessAudio(TwAudioBlock(buffers.inputs, buffers.outputs, 500, plugin.GetBlockLayout()),
                        true);
    EXPECT_FLOAT_EQ(buffers.outLeft[0], 0.0f);
    EXPECT_FLOAT_EQ(buffers.outLeft[499], static_cast<float>(2.0 * (31 * 16) / 500.0));
}

TEST(TwProcessingTest, TinyChangesAreAppliedAtOnceAndLargeOnesRamp) {
    struct Case {
        double change;
        int expectedCalls;
    };
    for (const Case& c : {Case{0.00001, 1}, Case{0.000005, 1}, Case{0.00002, 17}}) {
        TwRecordingPlugin plugin(true);
        Prepare(plugin);
        plugin.automationProtectionLength = 32;
        TwStereoBuffers buffers(500);
        plugin.ProcessAudio(
            TwAudioBlock(buffers.inputs, buffers.outputs, 500, plugin.GetBlockLayout()), true);
        plugin.SetParameter(0, 1.0 - c.change, 0);
        plugin.ClearRecords();
        plugin.ProcessAudio(
            TwAudioBlock(buffers.inputs, buffers.outputs, 500, plugin.GetBlockLayout()), true);
        EXPECT_EQ(plugin.recordCount, c.expectedCalls) << c.change;
        EXPECT_NEAR(plugin.records[0].gain, c.expectedCalls == 1 ? 1.0 - c.change : 1.0, 1e-12);
    }
}

TEST(TwProcessingTest, SubBlockLimitAloneSplitsAndHostTimeAdvancesPerSubBlock) {
    TwRecordingPlugin plugin;
    Prepare(plugin);
    plugin.subBlockLimit = 100;
    plugin.wantsHostTime = true;
    plugin.SetTempo(120.0);
    plugin.SetSongPosition(8.0);
    TwStereoBuffers buffers(300);
    plugin.ProcessAudio(TwAudioBlock(buffers.inputs, buffers.outputs, 300, plugin.GetBlockLayout()),
                        true);
    ASSERT_EQ(plugin.recordCount, 3);
    const double beatsPerSample = 120.0 / (44100 * 60.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plugin.records[i].frames, 100);
        EXPECT_NEAR(plugin.records[i].position, 8.0 + 100 * i * beatsPerSample, 1e-12);
    }
    EXPECT_DOUBLE_EQ(plugin.GetSongPosition(), 8.0);
}

// ---- bypass ----

TEST(TwProcessingTest, BypassCopiesOrDelaysByTheLatencyContinuouslyAcrossBlocks) {
    for (int latency : {0, 5, 700}) {
        TwRecordingPlugin plugin;
        plugin.latency = latency;
        Prepare(plugin);
        EXPECT_EQ(plugin.bypassLatency, latency);
        plugin.bypass = true;
        std::vector<float> input;
        std::vector<float> output;
        int next = 1;
        for (int frames : {64, 1, 300, 17, 512, 128}) {
            TwStereoBuffers buffers(frames);
            for (int i = 0; i < frames; ++i) {
                buffers.inLeft[i] = static_cast<float>(next);
                buffers.inRight[i] = static_cast<float>(-next);
                ++next;
            }
            plugin.ProcessAudio(
                TwAudioBlock(buffers.inputs, buffers.outputs, frames, plugin.GetBlockLayout()),
                true);
            input.insert(input.end(), buffers.inLeft.begin(), buffers.inLeft.end());
            output.insert(output.end(), buffers.outLeft.begin(), buffers.outLeft.end());
            for (int i = 0; i < frames; ++i) {
                ASSERT_EQ(buffers.outRight[i], -buffers.outLeft[i]);
            }
        }
        for (std::size_t i = 0; i < output.size(); ++i) {
            const float expected =
                i < static_cast<std::size_t>(latency) ? 0.0f : input[i - latency];
            ASSERT_EQ(output[i], expected) << "latency " << latency << " sample " << i;
        }
        EXPECT_EQ(plugin.processCalls, 0);
        EXPECT_EQ(plugin.preBlockCalls, 6);
        EXPECT_EQ(plugin.postBlockCalls, 0);
    }
}

// ---- channel modes ----

TEST(TwProcessingTest, EachChannelModeProcessesItsChannels) {
    // The effect doubles what it is handed; l and r are the inputs.
    struct Case {
        int mode;
        float left; // expected output for l = 3, r = 1
        float right;
    };
    const float l = 3.0f;
    const float r = 1.0f;
    const float mid = (l + r) * 0.5f;
    const float side = (l - r) * 0.5f;
    const Case cases[] = {
        {TwChannelModeLeftRight, 2 * l, 2 * r},
        {TwChannelModeLeft, 2 * l, r},
        {TwChannelModeRight, l, 2 * r},
        {TwChannelModeMid, 2 * mid + side, 2 * mid - side},
        {TwChannelModeSide, mid + 2 * side, mid - 2 * side},
        {TwChannelModeMidSide, 2 * l, 2 * r},
        {TwChannelModeLeftRightNegative, 2 * l, -2 * r},
        {TwChannelModeSurround, 2 * l, 2 * r},
    };
    for (const Case& c : cases) {
        for (bool inPlace : {false, true}) {
            TwRecordingPlugin plugin;
            Prepare(plugin);
            plugin.SetChannelMode(c.mode);
            TwStereoBuffers buffers(64);
            std::fill(buffers.inLeft.begin(), buffers.inLeft.end(), l);
            std::fill(buffers.inRight.begin(), buffers.inRight.end(), r);
            if (inPlace) {
                buffers.outLeft = buffers.inLeft;
                buffers.outRight = buffers.inRight;
                buffers.inputs[0] = buffers.outputs[0];
                buffers.inputs[1] = buffers.outputs[1];
            }
            plugin.ProcessAudio(
                TwAudioBlock(buffers.inputs, buffers.outputs, 64, plugin.GetBlockLayout()), true);
            EXPECT_FLOAT_EQ(buffers.outLeft[10], c.left) << "mode " << c.mode << " " << inPlace;
            EXPECT_FLOAT_EQ(buffers.outRight[10], c.right) << "mode " << c.mode << " " << inPlace;
            if (!inPlace) {
                // Only the transform of mode 6 and the mid/side encoding touch the inputs.
                EXPECT_EQ(plugin.channelModeInUse, c.mode);
            }
        }
    }
}

TEST(TwProcessingTest, LeftModeDelaysTheUntouchedRightChannelByThePluginLatency) {
    TwRecordingPlugin plugin;
    plugin.latency = 3;
    Prepare(plugin);
    plugin.SetChannelMode(TwChannelModeLeft);
    std::vector<float> right;
    for (int block = 0; block < 3; ++block) {
        TwStereoBuffers buffers(8);
        for (int i = 0; i < 8; ++i) {
            buffers.inLeft[i] = 1.0f;
            buffers.inRight[i] = static_cast<float>(block * 8 + i + 1);
        }
        plugin.ProcessAudio(
            TwAudioBlock(buffers.inputs, buffers.outputs, 8, plugin.GetBlockLayout()), true);
        EXPECT_FLOAT_EQ(buffers.outLeft[0], 2.0f);
        right.insert(right.end(), buffers.outRight.begin(), buffers.outRight.end());
    }
    for (int i = 0; i < 24; ++i) {
        EXPECT_FLOAT_EQ(right[i], i < 3 ? 0.0f : static_cast<float>(i - 2)) << i;
    }
}

TEST(TwProcessingTest, AccumulatingCallAddsToTheOutputs) {
    TwRecordingPlugin plugin;
    Prepare(plugin);
    TwStereoBuffers buffers(32);
    std::fill(buffers.inLeft.begin(), buffers.inLeft.end(), 0.25f);
    std::fill(buffers.inRight.begin(), buffers.inRight.end(), -0.5f);
    std::fill(buffers.outLeft.begin(), buffers.outLeft.end(), 1.0f);
    std::fill(buffers.outRight.begin(), buffers.outRight.end(), 1.0f);
    plugin.ProcessAudio(TwAudioBlock(buffers.inputs, buffers.outputs, 32, plugin.GetBlockLayout()),
                        false);
    EXPECT_FLOAT_EQ(buffers.outLeft[31], 1.5f);
    EXPECT_FLOAT_EQ(buffers.outRight[31], 0.0f);
}

// ---- busy, missing channels ----

TEST(TwProcessingTest, BusyPluginOutputsSilenceWithoutCallingAnything) {
    TwRecordingPlugin plugin;
    Prepare(plugin);
    TwStereoBuffers buffers(64);
    std::fill(buffers.outLeft.begin(), buffers.outLeft.end(), 7.0f);
    std::fill(buffers.outRight.begin(), buffers.outRight.end(), 7.0f);
    std::fill(buffers.inLeft.begin(), buffers.inLeft.end(), 1.0f);
    plugin.BeginBusy();
    plugin.ProcessAudio(TwAudioBlock(buffers.inputs, buffers.outputs, 64, plugin.GetBlockLayout()),
                        true);
    plugin.EndBusy();
    EXPECT_TRUE(std::all_of(buffers.outLeft.begin(), buffers.outLeft.end(),
                            [](float x) { return x == 0.0f; }));
    EXPECT_TRUE(std::all_of(buffers.outRight.begin(), buffers.outRight.end(),
                            [](float x) { return x == 0.0f; }));
    EXPECT_EQ(plugin.processCalls, 0);
    EXPECT_EQ(plugin.preBlockCalls, 0);
    plugin.ProcessAudio(TwAudioBlock(buffers.inputs, buffers.outputs, 64, plugin.GetBlockLayout()),
                        true);
    EXPECT_EQ(plugin.processCalls, 1);
}

TEST(TwProcessingTest, MissingChannelPointersAreRepairedNotDereferenced) {
    TwRecordingPlugin plugin;
    Prepare(plugin);
    TwStereoBuffers buffers(16);
    std::fill(buffers.inLeft.begin(), buffers.inLeft.end(), 1.0f);
    buffers.inputs[1] = nullptr;  // takes the left input
    buffers.outputs[1] = nullptr; // takes the left output
    plugin.ProcessAudio(TwAudioBlock(buffers.inputs, buffers.outputs, 16, plugin.GetBlockLayout()),
                        true);
    EXPECT_EQ(buffers.inputs[1], buffers.inputs[0]);
    EXPECT_FLOAT_EQ(buffers.outLeft[0], 2.0f);

    // A mono host (one valid channel per side): the second input repeats the first, the second
    // output goes to the discard buffer.
    TwStereoBuffers mono(16);
    std::fill(mono.inLeft.begin(), mono.inLeft.end(), 1.0f);
    mono.inputs[1] = nullptr;
    mono.outputs[1] = nullptr;
    plugin.validInputChannels = 1;
    plugin.validOutputChannels = 1;
    plugin.ProcessAudio(TwAudioBlock(mono.inputs, mono.outputs, 16, plugin.GetBlockLayout()), true);
    EXPECT_EQ(mono.inputs[1], mono.inputs[0]);
    EXPECT_EQ(mono.outputs[1], plugin.discardBuffer.Items());
    EXPECT_FLOAT_EQ(mono.outLeft[0], 2.0f);
    // Its second pointers set all the same: the channels it does not connect are still replaced.
    TwStereoBuffers connected(16);
    plugin.ProcessAudio(
        TwAudioBlock(connected.inputs, connected.outputs, 16, plugin.GetBlockLayout()), true);
    EXPECT_EQ(connected.inputs[1], connected.inputs[0]);
    EXPECT_EQ(connected.outputs[1], plugin.discardBuffer.Items());

    // A null first output makes the block a no-op.
    TwStereoBuffers none(16);
    none.outputs[0] = nullptr;
    const int calls = plugin.processCalls;
    plugin.ProcessAudio(TwAudioBlock(none.inputs, none.outputs, 16, plugin.GetBlockLayout()), true);
    EXPECT_EQ(plugin.processCalls, calls);
}

// ---- up-sampling ----

TEST(TwProcessingTest, UpsamplingRunsTheEffectAtTheHighRateWithTheStatedLatency) {
    for (int factor : {2, 4}) {
        TwRecordingPlugin plugin;
        plugin.processGain = 1.0;
        plugin.SetSampleRate(44100);
        plugin.SetMaximumBlockSize(256);
        plugin.SetUpsamplingFactor(factor);
        const int latency = 1536 / factor;
        EXPECT_EQ(plugin.processingSampleRate, 44100 * factor);
        EXPECT_EQ(plugin.GetProcessingLatency(), latency);
        EXPECT_EQ(plugin.bypassLatency, latency);

        std::vector<float> output;
        for (int block = 0; block < 8; ++block) {
            TwStereoBuffers buffers(256);
            if (block == 0) {
                buffers.inLeft[0] = 1.0f;
                buffers.inRight[0] = 0.5f;
            }
            plugin.ProcessAudio(
                TwAudioBlock(buffers.inputs, buffers.outputs, 256, plugin.GetBlockLayout()), true);
            output.insert(output.end(), buffers.outLeft.begin(), buffers.outLeft.end());
            ASSERT_EQ(plugin.records[plugin.recordCount - 1].frames, 256 * factor);
        }
        const auto peak = std::max_element(output.begin(), output.end(), [](float a, float b) {
            return std::fabs(a) < std::fabs(b);
        });
        EXPECT_EQ(peak - output.begin(), latency) << "factor " << factor;
        EXPECT_NEAR(*peak, 1.0f, 0.1f);
    }
}

TEST(TwProcessingTest, OutputLimitClampsUpsampledOutput) {
    TwRecordingPlugin plugin;
    plugin.processGain = 10.0;
    plugin.outputLimit = 0.5;
    plugin.SetSampleRate(44100);
    plugin.SetMaximumBlockSize(256);
    plugin.SetUpsamplingFactor(2);
    float peak = 0.0f;
    for (int block = 0; block < 6; ++block) {
        TwStereoBuffers buffers(256);
        std::fill(buffers.inLeft.begin(), buffers.inLeft.end(), 1.0f);
        plugin.ProcessAudio(
            TwAudioBlock(buffers.inputs, buffers.outputs, 256, plugin.GetBlockLayout()), true);
        for (float x : buffers.outLeft) {
            peak = std::max(peak, std::fabs(x));
        }
    }
    EXPECT_FLOAT_EQ(peak, 0.5f);
}

namespace {

// Host arrays with two buses of four channels (slots 0-3 and 8-11), every input a slow sine.
struct HostBuffers {
    explicit HostBuffers(int frames, int block) {
        for (int slot : {0, 1, 2, 3, 8, 9, 10, 11}) {
            input[slot].resize(static_cast<std::size_t>(frames));
            output[slot].assign(static_cast<std::size_t>(frames), 7.0f);
            for (int i = 0; i < frames; ++i) {
                input[slot][i] = 0.5f * std::sin((block * frames + i) * 0.01f);
            }
            inputs[slot] = input[slot].data();
            outputs[slot] = output[slot].data();
        }
    }
    std::vector<float> input[TwMaxChannelSlots];
    std::vector<float> output[TwMaxChannelSlots];
    float* inputs[TwMaxChannelSlots] = {};
    float* outputs[TwMaxChannelSlots] = {};
};

// Processes every bus it is handed, as a multi-bus effect does.
class TwAllBusesPlugin : public TwRecordingPlugin {
public:
    int Process(const TwAudioBlock& block) override {
        ++processCalls;
        const int frames = block.GetFrames();
        const int channels = GetOutputChannelsProcessed();
        for (int bus = 0; bus < GetOutputBusCount(); ++bus) {
            for (int channel = 0; channel < channels; ++channel) {
                const float* in = block.GetInput(bus, channel);
                for (int i = 0; i < frames; ++i) {
                    block.GetOutput(bus, channel)[i] =
                        static_cast<float>((in != nullptr ? in[i] : 0.0f) * processGain);
                }
            }
        }
        return frames;
    }
};

void PrepareUpsampling(TwRecordingPlugin& plugin) {
    plugin.processGain = 1.0;
    plugin.SetSampleRate(44100);
    plugin.SetMaximumBlockSize(256);
    plugin.SetUpsamplingFactor(2); // prepares one stereo bus
}

} // namespace

TEST(TwProcessingTest, UpsamplingSlotsWithoutAMatchingResamplerAreSilentAndAllocateNothing) {
    // What changes after InitProcessing prepared one stereo bus at factor 2, and which output
    // slots must then stay silent; the others must sound as without the change.
    struct Case {
        const char* name;
        void (*change)(TwAllBusesPlugin&);
        std::vector<int> silent;
        std::vector<int> working;
    };
    const Case cases[] = {
        {"second bus",
         [](TwAllBusesPlugin& p) {
             p.inputChannelNames.Add("In L 2");
             p.inputChannelNames.Add("In R 2");
             p.outputChannelNames.Add("Out L 2");
             p.outputChannelNames.Add("Out R 2");
         },
         {8, 9},
         {0, 1}},
        {"four channels",
         [](TwAllBusesPlugin& p) {
             p.processedChannelOverride = 4;
             p.SetChannelMode(TwChannelModeSurround);
         },
         {2, 3},
         {0, 1}},
        {"factor", [](TwAllBusesPlugin& p) { p.upsamplingFactor = 4; }, {0, 1}, {}},
        {"rate", [](TwAllBusesPlugin& p) { p.SetSampleRate(48000); }, {0, 1}, {}},
        {"quality", [](TwAllBusesPlugin& p) { p.highQualityResampling = false; }, {0, 1}, {}},
    };
    constexpr int frames = 256;
    constexpr int blocks = 6; // past the resampler latency of 768 samples
    for (const Case& c : cases) {
        TwAllBusesPlugin plugin;
        TwAllBusesPlugin reference; // the unchanged plug-in, handed one stereo bus
        PrepareUpsampling(plugin);
        PrepareUpsampling(reference);
        c.change(plugin);
        const int processCalls = plugin.processCalls;
        std::int64_t allocations = 0;
        for (int block = 0; block < blocks; ++block) {
            HostBuffers buffers(frames, block);
            HostBuffers expected(frames, block);
            HostBuffers accumulated(frames, block);
            HostBuffers expectedAccumulated(frames, block);
            for (int slot = 2; slot < TwMaxChannelSlots; ++slot) {
                expected.inputs[slot] = nullptr;
                expected.outputs[slot] = nullptr;
                expectedAccumulated.inputs[slot] = nullptr;
                expectedAccumulated.outputs[slot] = nullptr;
            }
            TwHeapAllocationCounter counter;
            plugin.ProcessAudio(
                TwAudioBlock(buffers.inputs, buffers.outputs, frames, plugin.GetBlockLayout()),
                true);
            allocations += counter.Allocations();
            reference.ProcessAudio(
                TwAudioBlock(expected.inputs, expected.outputs, frames, reference.GetBlockLayout()),
                true);
            for (int slot : c.silent) {
                ASSERT_TRUE(std::all_of(buffers.output[slot].begin(), buffers.output[slot].end(),
                                        [](float x) { return x == 0.0f; }))
                    << c.name << " slot " << slot << " block " << block;
            }
            for (int slot : c.working) {
                for (int i = 0; i < frames; ++i) {
                    ASSERT_EQ(buffers.output[slot][i], expected.output[slot][i])
                        << c.name << " slot " << slot << " block " << block << " sample " << i;
                }
            }
            // An accumulating call adds nothing to a silent slot.
            plugin.ProcessAudio(TwAudioBlock(accumulated.inputs, accumulated.outputs, frames,
                                             plugin.GetBlockLayout()),
                                false);
            reference.ProcessAudio(TwAudioBlock(expectedAccumulated.inputs,
                                                expectedAccumulated.outputs, frames,
                                                reference.GetBlockLayout()),
                                   false);
            for (int slot : c.silent) {
                ASSERT_FLOAT_EQ(accumulated.output[slot][frames - 1], 7.0f) << c.name;
            }
            for (int slot : c.working) {
                ASSERT_EQ(accumulated.output[slot], expectedAccumulated.output[slot]) << c.name;
            }
        }
        for (int slot : c.silent) {
            EXPECT_TRUE(plugin.resamplers[slot] == nullptr || plugin.resamplers[slot]->factor == 2)
                << c.name << ": the audio path made or changed the resampler of slot " << slot;
        }
        if (c.working.empty()) {
            EXPECT_EQ(plugin.processCalls, processCalls) << c.name << ": nothing to process";
        }
        EXPECT_EQ(allocations, 0) << c.name;

        // Preparing again brings every handed slot back.
        plugin.InitProcessing();
        std::vector<float> last[TwMaxChannelSlots];
        for (int block = 0; block < blocks; ++block) {
            HostBuffers buffers(frames, block);
            plugin.ProcessAudio(
                TwAudioBlock(buffers.inputs, buffers.outputs, frames, plugin.GetBlockLayout()),
                true);
            for (int slot : c.silent) {
                last[slot] = buffers.output[slot];
            }
        }
        for (int slot : c.silent) {
            const float peak = std::fabs(
                *std::max_element(last[slot].begin(), last[slot].end(),
                                  [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
            EXPECT_GT(peak, 0.1f) << c.name << " slot " << slot << " after InitProcessing";
        }
    }
}

// ---- allocation ----

TEST(TwProcessingTest, AudioPathAllocatesNothingAcrossManyBlocks) {
    for (int factor : {1, 2}) {
        TwRecordingPlugin plugin(true);
        plugin.latency = 64;
        plugin.automationProtectionLength = 32;
        plugin.SetSampleRate(48000);
        plugin.SetMaximumBlockSize(512);
        plugin.SetUpsamplingFactor(factor);
        plugin.InitProcessing();
        TwStereoBuffers buffers(512);
        for (int i = 0; i < 512; ++i) {
            buffers.inLeft[i] = std::sin(i * 0.01f);
            buffers.inRight[i] = std::cos(i * 0.01f);
        }
        std::int64_t allocations = 0;
        for (int block = 0; block < 300; ++block) {
            plugin.SetParameter(0, (block % 10) / 10.0, 0);
            if (block % 37 == 0) {
                plugin.SetChannelMode((block / 37) % TwChannelModeCount);
            }
            if (block % 23 == 0) {
                plugin.bypass = !plugin.bypass;
            }
            const int frames = 64 + (block * 53) % 449;
            buffers.Bind();
            TwHeapAllocationCounter counter;
            plugin.ProcessAudio(
                TwAudioBlock(buffers.inputs, buffers.outputs, frames, plugin.GetBlockLayout()),
                block % 5 != 0);
            allocations += counter.Allocations();
        }
        EXPECT_EQ(allocations, 0) << "factor " << factor;
        EXPECT_GT(plugin.processCalls, 0);
    }
}

TEST(TwProcessingTest, AllocationCounterCounts) {
    TwHeapAllocationCounter counter;
    std::vector<int> grown(100);
    std::vector<float> more(1000);
    EXPECT_GE(counter.Allocations(), 2);
}

// ---- denormals and faults ----

TEST(TwProcessingTest, DenormalGuardWithoutSSE2AndTheHostsFloatingPointModeIsKept) {
    TwRecordingPlugin plugin;
    plugin.processGain = 1.0;
    Prepare(plugin);
    const unsigned before = _mm_getcsr();
    TwStereoBuffers buffers(16);
    const bool hadSSE2 = TwCPUHasSSE2;
    TwCPUHasSSE2 = false;
    plugin.ProcessAudio(TwAudioBlock(buffers.inputs, buffers.outputs, 16, plugin.GetBlockLayout()),
                        true);
    EXPECT_FLOAT_EQ(buffers.outLeft[3], 1e-15f);
    EXPECT_EQ(_mm_getcsr(), before);
    TwCPUHasSSE2 = true;
    plugin.ProcessAudio(TwAudioBlock(buffers.inputs, buffers.outputs, 16, plugin.GetBlockLayout()),
                        true);
    TwCPUHasSSE2 = hadSSE2;
    EXPECT_FLOAT_EQ(buffers.outLeft[3], 1e-15f); // the bias is not added again with SSE2
}

TEST(TwProcessingTest, BlocksRunWithFlushToZeroWhateverTheHostsModeAndKeepIt) {
    struct ModeRecordingPlugin : TwRecordingPlugin {
        int Process(const TwAudioBlock& block) override {
            modeInBlock = _mm_getcsr();
            return TwRecordingPlugin::Process(block);
        }
        unsigned modeInBlock = 0;
    };
    constexpr unsigned FlushToZero = 1u << 15;
    constexpr unsigned DenormalsAreZero = 1u << 6;
    const unsigned original = _mm_getcsr();
    for (unsigned hostBits : {0u, FlushToZero, DenormalsAreZero, FlushToZero | DenormalsAreZero}) {
        SCOPED_TRACE(hostBits);
        ModeRecordingPlugin plugin;
        Prepare(plugin);
        TwStereoBuffers buffers(16);
        const unsigned hostMode = (original & ~(FlushToZero | DenormalsAreZero)) | hostBits;
        _mm_setcsr(hostMode);
        plugin.ProcessAudio(
            TwAudioBlock(buffers.inputs, buffers.outputs, 16, plugin.GetBlockLayout()), true);
        const unsigned after = _mm_getcsr();
        _mm_setcsr(original);
        EXPECT_EQ(plugin.processCalls, 1);
        EXPECT_EQ(plugin.modeInBlock & (FlushToZero | DenormalsAreZero),
                  FlushToZero | DenormalsAreZero);
        EXPECT_EQ(after, hostMode);
    }
}

namespace {

std::vector<std::string> reports;
void RecordReport(const TwString& text) {
    reports.push_back(Utf8(text));
}

} // namespace

TEST(TwProcessingTest, ExceptionsInsideTheBlockAreCaughtAndReleaseTheLock) {
    struct ThrowingPlugin : TwRecordingPlugin {
        int Process(const TwAudioBlock&) override {
            if (throwFramework) {
                TwThrow("Not now.");
            }
            throw std::runtime_error("broken");
        }
        bool throwFramework = true;
    } plugin;
    Prepare(plugin);
    TwStereoBuffers buffers(16);
    reports.clear();
    const TwReportExceptionObserver previous = SetReportExceptionObserver(RecordReport);
    plugin.ProcessAudio(TwAudioBlock(buffers.inputs, buffers.outputs, 16, plugin.GetBlockLayout()),
                        true);
    EXPECT_TRUE(reports.empty());
    plugin.throwFramework = false;
    plugin.ProcessAudio(TwAudioBlock(buffers.inputs, buffers.outputs, 16, plugin.GetBlockLayout()),
                        true);
    SetReportExceptionObserver(previous);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("TwAudioPlugin::ProcessAudio"), std::string::npos);
    // The processing lock is free again for another thread.
    std::thread other([&] {
        EXPECT_EQ(plugin.ProcessingLock().Lock(0), 0);
        plugin.ProcessingLock().Unlock();
    });
    TwJoin(other);
}

TEST(TwProcessingTest, ChangesFromAnotherThreadWhileBlocksRun) {
    TwRecordingPlugin plugin(true);
    plugin.latency = 16;
    plugin.automationProtectionLength = 32;
    Prepare(plugin, 256);
    std::atomic<bool> done{false};
    std::thread gui([&] {
        for (int round = 0; round < 60 && !done; ++round) {
            plugin.SetParameter(0, (round % 7) / 7.0, 0);
            plugin.SetChannelMode(round % TwChannelModeCount);
            if (round % 10 == 0) {
                plugin.BeginBusy();
                plugin.SetUpsamplingFactor(round % 20 == 0 ? 2 : 1);
                plugin.EndBusy();
            }
            plugin.bypass = round % 3 == 0;
            std::this_thread::yield();
        }
    });
    TwStereoBuffers buffers(256);
    for (int block = 0; block < 200; ++block) {
        buffers.Bind();
        std::fill(buffers.inLeft.begin(), buffers.inLeft.end(), 0.5f);
        plugin.ProcessAudio(
            TwAudioBlock(buffers.inputs, buffers.outputs, 256, plugin.GetBlockLayout()), true);
        for (float x : buffers.outLeft) {
            ASSERT_TRUE(std::isfinite(x));
        }
    }
    done = true;
    TwJoin(gui);
}

// ---- preparation ----

// After InitProcessing (what every resume runs) the block path plays as a fresh instance's:
// nothing of the blocks before rings on in the resamplers or the bypass delay, and a moved gain
// starts at its value instead of sliding from the old one.
TEST(TwProcessingTest, PreparationStartsAsAFreshInstance) {
    constexpr int Frames = 256;
    struct Case {
        const char* name;
        void (*setUp)(TwRecordingPlugin&);
        void (*change)(TwRecordingPlugin&); // between the played blocks and the preparation
    };
    const Case cases[] = {
        {"IIR up-sampling",
         [](TwRecordingPlugin& plugin) {
             plugin.SetHighQualityResampling(false);
             PrepareUpsampling(plugin);
         },
         nullptr},
        {"FIR up-sampling", [](TwRecordingPlugin& plugin) { PrepareUpsampling(plugin); }, nullptr},
        {"bypass delay",
         [](TwRecordingPlugin& plugin) {
             plugin.latency = 100;
             Prepare(plugin);
             plugin.bypass = true;
         },
         nullptr},
        {"smoothed gain", [](TwRecordingPlugin& plugin) { Prepare(plugin); },
         [](TwRecordingPlugin& plugin) { plugin.SetParameter(0, 0.25, 0); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TwRecordingPlugin played(true);
        TwRecordingPlugin fresh(true);
        row.setUp(played);
        row.setUp(fresh);
        unsigned seed = 1;
        for (int block = 0; block < 4; ++block) {
            TwStereoBuffers buffers(Frames);
            for (int i = 0; i < Frames; ++i) {
                seed = seed * 1664525u + 1013904223u;
                buffers.inLeft[i] = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
                buffers.inRight[i] = -buffers.inLeft[i];
            }
            played.ProcessAudio(
                TwAudioBlock(buffers.inputs, buffers.outputs, Frames, played.GetBlockLayout()),
                true);
        }
        if (row.change != nullptr) {
            row.change(played);
            row.change(fresh);
        }
        played.InitProcessing();
        TwStereoBuffers playedBuffers(Frames);
        TwStereoBuffers freshBuffers(Frames);
        for (int i = 0; i < Frames; ++i) {
            const float value = std::sin(0.05f * static_cast<float>(i));
            playedBuffers.inLeft[i] = freshBuffers.inLeft[i] = value;
            playedBuffers.inRight[i] = freshBuffers.inRight[i] = 0.5f * value;
        }
        played.ProcessAudio(TwAudioBlock(playedBuffers.inputs, playedBuffers.outputs, Frames,
                                         played.GetBlockLayout()),
                            true);
        fresh.ProcessAudio(
            TwAudioBlock(freshBuffers.inputs, freshBuffers.outputs, Frames, fresh.GetBlockLayout()),
            true);
        for (int i = 0; i < Frames; ++i) {
            ASSERT_NEAR(playedBuffers.outLeft[i], freshBuffers.outLeft[i], 1e-6) << "frame " << i;
            ASSERT_NEAR(playedBuffers.outRight[i], freshBuffers.outRight[i], 1e-6) << "frame " << i;
        }
    }
}
