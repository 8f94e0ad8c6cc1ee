// Checks every modulation effect shares, run through its effect adapter offline: blocks of 1 to
// 8192 frames at 8 to 384 kHz with recomputes in between stay bounded and allocate nothing,
// in-place processing equals separate buffers, and non-finite input leaves no lasting NaN.
#include "plugins/autopan/autopan_audio_effect_plugin.h"
#include "plugins/flanger/flanger_audio_effect_plugin.h"
#include "plugins/frequency_shifter/frequency_shifter_audio_effect_plugin.h"
#include "plugins/modulation/tests/effect_render.h"
#include "plugins/phaser/phaser_audio_effect_plugin.h"
#include "plugins/ring_modulator/ring_modulator_audio_effect_plugin.h"
#include "plugins/tremolo/tremolo_audio_effect_plugin.h"
#include "plugins/vibrato/vibrato_audio_effect_plugin.h"

#include "testing/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs seven modulation effects through an offline renderer, with no plug-in host involved. The
// table names each effect with its deliverable row and its interface function, and the suite
// builds new renderers from them, so state does not pass from one test to the next. Settings are
// changed by writing the records under the effect's lock and raising the pending-update flag; the
// next processed block then does the recompute. The checks look at the size, finiteness and
// equality of samples and not at how an effect sounds, which is why one set fits them all.
struct Effect {
    const char* name;
    const TwDeliverableInfo& deliverable;
    TwPluginInterfaceFunction function;
};

const Effect Effects[] = {
    {"Flanger", TwDeliverableRow("TwFlanger"), &TwPluginInterface<TwFlangerAudioEffectPlugin>},
    {"Tremolo", TwDeliverableRow("TwTremolo"), &TwPluginInterface<TwTremoloAudioEffectPlugin>},
    {"Autopan", TwDeliverableRow("TwAutopan"), &TwPluginInterface<TwAutopanAudioEffectPlugin>},
    {"RingModulator", TwDeliverableRow("TwRingModulator"),
     &TwPluginInterface<TwRingModulatorAudioEffectPlugin>},
    {"Vibrato", TwDeliverableRow("TwVibrato"), &TwPluginInterface<TwVibratoAudioEffectPlugin>},
    {"Phaser", TwDeliverableRow("TwPhaser"), &TwPluginInterface<TwPhaserAudioEffectPlugin>},
    {"FreqShifter", TwDeliverableRow("TwFreqShifter"),
     &TwPluginInterface<TwFrequencyShifterAudioEffectPlugin>},
};

using Render = TwEffectRender<TwAudioEffectPlugin>;

// Moves every float, integer and enumeration record of the effect to a random value and asks
// for the update pass, which the adapter runs inside its next block.
void RandomizeRecords(TwAudioEffectPlugin& effect, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    TwPluginDescription& description = effect.GetDescription();
    // Held until the function returns, so the new values and the flag that announces them are
    // written under one lock.
    TwLocker locker(effect.GetLock());
    for (int i = 0; i < description.recordCount; ++i) {
        TwParameterDescription& record = description.records[i];
        switch (record.type) {
        case TwParameterTypeFloat:
            // Scales a number from 0 to 1 onto the record's range: 0.25 with limits -1 and 1 gives
            // -0.5.
            record.floating.value =
                record.floating.min + unit(random) * (record.floating.max - record.floating.min);
            break;
        case TwParameterTypeInteger:
            record.integer.value =
                record.integer.min +
                static_cast<std::int32_t>(unit(random) * (record.integer.max - record.integer.min));
            break;
        case TwParameterTypeEnumeration:
            // The remainder keeps the index below the count even if rounding brings the product up
            // to the count itself. It needs at least one entry in the enumeration.
            record.enumeration.valueIndex =
                static_cast<std::int32_t>(unit(random) * record.enumeration.count) %
                record.enumeration.count;
            break;
        case TwParameterTypeSwitch:
            // Switches jump as well, with even odds, so effects are also switched between modes
            // from block to block.
            record.switchValues.value = unit(random) < 0.5 ? 1 : 0;
            break;
        default:
            break;
        }
    }
    // Sets this one bit atomically and leaves the other flags as they are. It comes last, once the
    // values are in place.
    description.flags.fetch_or(TwPluginDescription::FlagUpdatePending);
}

class TwModulationSmokeTest : public ::testing::TestWithParam<Effect> {};

TEST_P(TwModulationSmokeTest, BlocksOfEveryLengthAtEveryRateStayFiniteAndAllocateNothing) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (double rate : {8000.0, 44100.0, 96000.0, 384000.0}) {
        SCOPED_TRACE(rate);
        // A new instance for each rate, so its state and settings start afresh.
        Render render(GetParam().deliverable, GetParam().function, rate);
        ASSERT_TRUE(render.IsReady());
        TwTarvelworkAudioEffectPlugin& plugin = render.GetPlugin();
        // Sized once for the longest block, before counting starts. The frame counts below must
        // not exceed MaximumBlock, or the fill loop would write past the end.
        std::vector<std::vector<float>> buffers(2, std::vector<float>(Render::MaximumBlock));
        float* inputs[TwMaxChannelSlots] = {buffers[0].data(), buffers[1].data()};
        // The same memory as the inputs, so these blocks are processed in place and the noise is
        // replaced by the output.
        float* outputs[TwMaxChannelSlots] = {buffers[0].data(), buffers[1].data()};
        for (int frames : {1, 2, 7, 32, 33, 256, 1000, 1024, 4096, 8192}) {
            SCOPED_TRACE(frames);
            for (int pass = 0; pass < 3; ++pass) {
                // Every setting jumps before each block: the recompute runs inside it.
                RandomizeRecords(render.GetEffect(), random);
                for (auto& channel : buffers) {
                    for (int i = 0; i < frames; ++i) {
                        channel[i] = noise(random);
                    }
                }
                // Created after the records and the noise are written, so it counts the block and
                // the recompute inside it, not the test's own preparation.
                const TwHeapAllocationCounter counter;
                plugin.ProcessAudio(TwAudioBlock(inputs, outputs, frames, plugin.GetBlockLayout()),
                                    true);
                // Checked before the samples are looked at, straight after the block.
                ASSERT_EQ(counter.Allocations(), 0) << "pass " << pass;
                for (const auto& channel : buffers) {
                    // Only the first frames belong to this block; the rest of the buffer still
                    // holds older samples.
                    for (int i = 0; i < frames; ++i) {
                        ASSERT_TRUE(std::isfinite(channel[i]));
                    }
                }
            }
        }
        // Jumps of every setting at every block may ring loudly, but the rings die away: a
        // stretch of silence at the last settings without feedback ends quiet.
        TwLocker locker(render.GetEffect().GetLock());
        TwPluginDescription& description = render.GetEffect().GetDescription();
        for (int i = 0; i < description.recordCount; ++i) {
            TwParameterDescription& record = description.records[i];
            // The keys are compared exactly and the effects spell this one in three ways. An
            // effect without such a record is simply left as it is.
            if (record.type == TwParameterTypeFloat &&
                (record.key == TwString("Feedback") || record.key == TwString("FeedBack") ||
                 record.key == TwString("feedback"))) {
                record.floating.value = 0.0;
            }
        }
        // Without the flag the zeroed feedback would stay in the record and not reach the running
        // effect.
        description.flags.fetch_or(TwPluginDescription::FlagUpdatePending);
        // Four seconds of silence, 32000 samples at 8000 Hz, through the same instance, so the
        // rings of the blocks above are what decays here.
        const TwTestAudio tail =
            render.Render({TwTestConstant(static_cast<int>(rate) * 4, 0.0f)}, 4096);
        for (const auto& channel : tail) {
            // Only the last tenth of a second has to be quiet: the final 800 samples at 8000 Hz.
            const auto last = channel.end() - static_cast<int>(rate) / 10;
            for (auto it = last; it != channel.end(); ++it) {
                ASSERT_LT(std::fabs(*it), 0.05f);
            }
        }
    }
}

TEST_P(TwModulationSmokeTest, InPlaceProcessingEqualsSeparateBuffers) {
    // Two instances, because an effect keeps state: a second pass through the same one would start
    // from a different phase and different delay contents.
    Render separate(GetParam().deliverable, GetParam().function, 48000.0);
    Render inPlace(GetParam().deliverable, GetParam().function, 48000.0);
    ASSERT_TRUE(separate.IsReady() && inPlace.IsReady());
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    TwTestAudio input(2, std::vector<float>(4000));
    for (auto& channel : input) {
        for (float& sample : channel) {
            sample = noise(random);
        }
    }
    const TwTestAudio a = separate.Render(input, 500);
    // The last argument asks for in-place processing; input and block length match the other run,
    // eight blocks of 500.
    const TwTestAudio b = inPlace.Render(input, 500, true);
    for (int c = 0; c < 2; ++c) {
        for (std::size_t i = 0; i < a[c].size(); ++i) {
            // Compared exactly: both runs do the same arithmetic, so a difference means an input
            // sample was overwritten before it was read.
            ASSERT_EQ(a[c][i], b[c][i]) << "channel " << c << " sample " << i;
        }
    }
}

TEST_P(TwModulationSmokeTest, NonFiniteInputLeavesNoLastingNaN) {
    // Infinities are tried too because inf - inf and inf x 0 give NaN, so they can turn into one
    // inside a filter or a feedback path.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float value : bad) {
        SCOPED_TRACE(value);
        // A new instance for each value, so what one leaves behind cannot be blamed on the next.
        Render render(GetParam().deliverable, GetParam().function, 48000.0);
        ASSERT_TRUE(render.IsReady());
        std::vector<float> poisoned = TwTestSine(512, 440.0, 48000.0);
        poisoned[100] = value;
        // The output of this block is not checked and may hold non-finite samples; the block only
        // has to carry the bad value into the effect's state.
        render.Render({poisoned}, 512);
        // Everything after the bad block is finite again.
        const TwTestAudio after = render.Render({TwTestSine(48000, 440.0, 48000.0)}, 512);
        for (const auto& channel : after) {
            for (std::size_t i = 0; i < channel.size(); ++i) {
                // A NaN kept in a feedback path would feed itself for ever, so one second is
                // checked from its very first sample.
                ASSERT_TRUE(std::isfinite(channel[i])) << "sample " << i;
            }
        }
    }
}

TEST_P(TwModulationSmokeTest, SilenceDecaysWithoutStallingOnTinyNumbers) {
    // A short burst, then a long silence: the effect keeps running on its decaying state.
    Render render(GetParam().deliverable, GetParam().function, 48000.0);
    ASSERT_TRUE(render.IsReady());
    // An amplitude of 1e-30 is still a normal float, but its decay soon falls below about 1.2e-38,
    // where subnormal numbers begin.
    render.Render({TwTestSine(4800, 440.0, 48000.0, 1e-30)}, 256);
    // Two seconds of silence through the same instance, so the decaying state of the burst is what
    // is being processed.
    const TwTestAudio out = render.Render({TwTestConstant(96000, 0.0f)}, 1024);
    for (const auto& channel : out) {
        for (float sample : channel) {
            ASSERT_TRUE(std::isfinite(sample));
            // Far above anything the burst could leave, so it catches an effect that produces a
            // signal of its own from silence.
            ASSERT_LT(std::fabs(sample), 1e-3f);
        }
    }
}

// The name becomes the last part of the test's name, as in
// Effects/TwModulationSmokeTest.InPlaceProcessingEqualsSeparateBuffers/Flanger, so it has to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Effects, TwModulationSmokeTest, ::testing::ValuesIn(Effects),
                         [](const ::testing::TestParamInfo<Effect>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
