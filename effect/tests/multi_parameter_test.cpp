// Tests of the multiparameters: range mapping, applying to targets, switch and trigger glides,
// value texts, learning, target rebinding and the adapter's multiparameter host parameters.
#include "effect/adapter/multi_parameter.h"

#include "effect/tests/test_effect.h"
#include "plugin/automation_adapter_kinds.h"
#include "testing/test_data_folder.h"
#include "xml/values/physical.h"

#include "testing/allocation_counter.h"
#include "testing/bounded_wait.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using Adapter = TwAudioEffectPluginToAudioPluginAdapter;
using MultiParameter = Adapter::TwMultiParameter;
using Target = Adapter::TwParameterToEdit;

// ---------------------------------------------------------------------------------------------
// Range mapping

struct MapCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* label;
    // Runs from -1 to 1, not 0 to 1: -1 is the start of the range, 1 its end, and an inverted
    // target swaps the two.
    double position;
    double base;
    // Matters in the interval rows, where the map runs from base to this value: inverted at -1, a
    // base of 0.2 with 0.7 here gives 0.7.
    double intervalEnd;
    double range;
    int mode;
    bool invert;
    double expected;
};

// Full range: base 0.1 with width 0.5 cannot be centred, so the centre moves to 0.25 and the map
// covers 0.0 to 0.5. Up only runs from the base to base plus range, so 0.8 with 0.5 would reach
// 1.3 and is clipped to 1.0; down only is clipped at 0 in the same way. An unknown mode returns
// the base.
const MapCase mapCases[] = {
    // The half-range of "Up and down" is limited by the distance to the nearer end.
    {"UpDownTop", 1.0, 0.8, 0.5, 1.0, Adapter::RangeUpAndDown, false, 1.0},
    {"UpDownBottom", -1.0, 0.8, 0.5, 1.0, Adapter::RangeUpAndDown, false, 0.6},
    {"UpDownNarrow", 1.0, 0.5, 0.5, 0.4, Adapter::RangeUpAndDown, false, 0.7},
    {"UpDownInverted", 1.0, 0.5, 0.5, 0.4, Adapter::RangeUpAndDown, true, 0.3},
    // "Full range" moves the centre so that the whole width fits.
    {"FullTop", 1.0, 0.9, 0.5, 0.4, Adapter::RangeFull, false, 1.0},
    {"FullBottom", -1.0, 0.9, 0.5, 0.4, Adapter::RangeFull, false, 0.6},
    {"FullLowCentre", -1.0, 0.1, 0.5, 0.5, Adapter::RangeFull, false, 0.0},
    {"FullLowCentreTop", 1.0, 0.1, 0.5, 0.5, Adapter::RangeFull, false, 0.5},
    {"FullMiddle", -1.0, 0.5, 0.5, 0.5, Adapter::RangeFull, false, 0.25},
    {"UpOnlyStart", -1.0, 0.1, 0.5, 0.5, Adapter::RangeUpOnly, false, 0.1},
    {"UpOnlyEnd", 1.0, 0.1, 0.5, 0.5, Adapter::RangeUpOnly, false, 0.6},
    {"UpOnlyClipped", 1.0, 0.8, 0.5, 0.5, Adapter::RangeUpOnly, false, 1.0},
    {"DownOnlyStart", -1.0, 0.1, 0.5, 0.5, Adapter::RangeDownOnly, false, 0.1},
    {"DownOnlyEnd", 1.0, 0.1, 0.5, 0.5, Adapter::RangeDownOnly, false, 0.0},
    {"IntervalStart", -1.0, 0.2, 0.7, 1.0, Adapter::RangeInterval, false, 0.2},
    {"IntervalInvertedStart", -1.0, 0.2, 0.7, 1.0, Adapter::RangeInterval, true, 0.7},
    {"IntervalInvertedEnd", 1.0, 0.2, 0.7, 1.0, Adapter::RangeInterval, true, 0.2},
    {"UnknownMode", 1.0, 0.3, 0.7, 1.0, 9, false, 0.3},
};

class TwMultiParameterMapRangeTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(TwMultiParameterMapRangeTest, MapsPositionOntoTheRange) {
    const MapCase& c = GetParam();
    // The tolerance only absorbs rounding of the double arithmetic; a wrong limit or centre in the
    // table's cases is off by far more.
    EXPECT_NEAR(Adapter::MapRange(c.position, c.base, c.intervalEnd, c.range, c.mode, c.invert),
                c.expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, TwMultiParameterMapRangeTest, ::testing::ValuesIn(mapCases),
                         [](const ::testing::TestParamInfo<MapCase>& info) {
                             return std::string(info.param.label);
                         });

// ---------------------------------------------------------------------------------------------
// A plug-in with three plain float parameters 0..1 ("Gain", "Freq", "Mix") and one
// multiparameter over it.

class TwMultiParameterTest : public ::testing::Test {
protected:
    static constexpr int ParameterCount = 3;

    // The adapters point into records, so the array must stay where it is. The multiparameter is
    // made last, when the three parameters it can bind to are already in the plug-in.
    TwMultiParameterTest() {
        const char* names[ParameterCount] = {"Gain", "Freq", "Mix"};
        for (int i = 0; i < ParameterCount; ++i) {
            records[i].SetFloat(names[i], names[i], TwString(), 0.0, 1.0, 0.0);
            auto* adapter = new ParameterFloatT<ParameterBaseCustom>(&records[i]);
            adapter->SetNames(records[i].name, TwString(), TwString());
            adapter->SetOwner(&plugin);
            plugin.AddAutomationAdapter(adapter);
        }
        plugin.UpdateAutomationAdapters();
        multi = std::make_unique<MultiParameter>(&plugin, nullptr, 0);
        // The glide tests count in these units: a block of 480 frames lasts 10 ms, so 100 blocks
        // make one second.
        multi->SetSampleRate(48000.0);
    }

    // Binds target `which` (appending as needed) to a parameter with the given range.
    Target& Bind(int which, int parameter, double value, double maxValue, double range, int mode,
                 bool invert = false) {
        // A multiparameter starts with one entry, so binding target 0 appends nothing and target 2
        // on a fresh one appends two.
        while (multi->GetTargetCount() <= which) {
            multi->AppendTarget();
        }
        // Runs after the loop, when the list already contains the entries appended just now.
        multi->ConnectCallbacks();
        Target* bound = multi->GetTarget(which);
        if (bound == nullptr) {
            // Throws instead of using an ASSERT macro, because those return without a value and
            // this helper has to return a reference.
            throw std::logic_error("no target to bind");
        }
        Target& target = *bound;
        // Only the binding and the five arguments are set. ParameterEnabled, UseFirstRange and the
        // shape keep their state, so tests change them through the returned reference.
        target.SetParameter(parameter, plugin);
        target.Value.floating.value = value;
        target.MaxValue.floating.value = maxValue;
        target.Range.floating.value = range;
        target.FullRange = mode;
        target.Invert = invert;
        return target;
    }

    // Applies the value at once, without processing a block, and returns parameter 0 only. Tests
    // that bind other parameters read those from the plug-in themselves.
    double Apply(double value) {
        multi->SetValue(value);
        multi->ApplyToParameters(false);
        return plugin.GetParameter(0);
    }

    TwAudioPlugin plugin;
    TwParameterDescription records[ParameterCount];
    // Declared last and therefore destroyed first, while the plug-in it was given still exists.
    std::unique_ptr<MultiParameter> multi;
};

TEST_F(TwMultiParameterTest, FreshMultiParameterHasDefaultsAndDrivesNothing) {
    EXPECT_EQ(multi->GetTargetCount(), 1);
    EXPECT_DOUBLE_EQ(multi->GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(multi->GetSwitchTime(), 1.0);
    EXPECT_EQ(multi->Mode, Adapter::MultiParameterNormal);
    EXPECT_EQ(multi->ValueMode, Adapter::MultiParameterValuePercents);
    const Target& first = multi->First();
    EXPECT_DOUBLE_EQ(first.Value.floating.value, 0.5);
    EXPECT_DOUBLE_EQ(first.MaxValue.floating.value, 0.5);
    EXPECT_DOUBLE_EQ(first.Range.floating.value, 1.0);
    EXPECT_TRUE(first.ParameterEnabled);
    // -1 lies outside the parameters' range of 0 to 1, so it cannot be confused with a learned
    // minimum.
    EXPECT_DOUBLE_EQ(first.learnedMin, -1.0);

    // The unbound placeholder must not pull parameter 0 about.
    plugin.SetParameter(0, 0.9, 0);
    multi->SetValue(0.0);
    multi->ApplyToParameters(false);
    EXPECT_DOUBLE_EQ(plugin.GetParameter(0), 0.9);
}

TEST_F(TwMultiParameterTest, ApplyCarriesTheValueThroughEachTargetsRange) {
    Bind(0, 0, 0.3, 0.5, 1.0, Adapter::RangeUpAndDown);
    EXPECT_NEAR(Apply(0.5), 0.3, 1e-12);
    EXPECT_NEAR(Apply(1.0), 0.6, 1e-12);
    EXPECT_NEAR(Apply(0.0), 0.0, 1e-12);

    // A second target following the first's numbers keeps its own inversion; a disabled third
    // target keeps its parameter.
    Target& second = Bind(1, 1, 0.9, 0.9, 0.1, Adapter::RangeUpOnly, true);
    // The second target's own numbers would give 0.9 at value 1, as its inverted position is the
    // start of an upward range. The expected 0.0 is the lower end of the first target's range,
    // reached by the second's own inversion.
    second.UseFirstRange = true;
    Target& third = Bind(2, 2, 0.1, 0.9, 1.0, Adapter::RangeInterval);
    third.ParameterEnabled = false;
    // If the disabled target were driven, its interval would put 0.9 here at value 1.
    plugin.SetParameter(2, 0.42, 0);
    Apply(1.0);
    EXPECT_NEAR(plugin.GetParameter(0), 0.6, 1e-12);
    EXPECT_NEAR(plugin.GetParameter(1), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(plugin.GetParameter(2), 0.42);
}

TEST_F(TwMultiParameterTest, ShapeBendsTheValueBeforeTheRange) {
    Target& target = Bind(0, 0, 0.0, 1.0, 1.0, Adapter::RangeInterval);
    // The new points replace the shape the target came with. Together they make a falling line, so
    // the shape turns x into 1 - x.
    target.Shape.Clear();
    target.Shape.AddPoint(TwEnvelopePoint(0.0, 1.0));
    target.Shape.AddPoint(TwEnvelopePoint(1.0, 0.0));
    // Called after the points are changed and before the shape is used, so that what is evaluated
    // matches the new points.
    target.RebuildShape();
    target.ShapeEnabled = true;
    EXPECT_NEAR(Apply(0.0), 1.0, 1e-9);
    EXPECT_NEAR(Apply(1.0), 0.0, 1e-9);
    // 0.25 becomes 0.75 through the shape, and the interval from 0 to 1 passes it on unchanged.
    EXPECT_NEAR(multi->GetFirstParameterValue(0.25), 0.75, 1e-9);
}

TEST_F(TwMultiParameterTest, SwitchGlidesOverTheSwitchTimeAndBack) {
    Bind(0, 0, 0.0, 1.0, 1.0, Adapter::RangeInterval);
    multi->Mode = Adapter::MultiParameterSwitch;
    multi->SwitchTimeRecord.floating.value = 2.0;
    // The press sets the value to 1 at once, while switchPosition travels there over the switch
    // time. The value thus tells where the switch is heading, not where it is.
    multi->PressSwitch();
    EXPECT_TRUE(multi->IsMoving());
    EXPECT_TRUE(multi->IsSwitchedOn());
    EXPECT_DOUBLE_EQ(multi->GetValue(), 1.0);

    // 2 s at 48 kHz: 96000 frames in blocks of 480.
    for (int block = 0; block < 100; ++block) {
        multi->PrepareForBlock(480);
    }
    EXPECT_NEAR(multi->switchPosition, 0.5, 1e-9);
    EXPECT_NEAR(plugin.GetParameter(0), 0.5, 1e-9);
    for (int block = 0; block < 100; ++block) {
        multi->PrepareForBlock(480);
    }
    EXPECT_DOUBLE_EQ(multi->switchPosition, 1.0);
    EXPECT_FALSE(multi->IsMoving());
    EXPECT_NEAR(plugin.GetParameter(0), 1.0, 1e-9);

    // The host turning the value off presses the switch again: it glides back to 0.
    multi->SetValue(0.0);
    // The way back takes 200 blocks; one more makes sure that the end is reached. The position
    // must then stop at exactly 0.
    for (int block = 0; block < 201; ++block) {
        multi->PrepareForBlock(480);
    }
    EXPECT_DOUBLE_EQ(multi->switchPosition, 0.0);
    EXPECT_FALSE(multi->IsMoving());
    EXPECT_FALSE(multi->IsSwitchedOn());
    EXPECT_NEAR(plugin.GetParameter(0), 0.0, 1e-9);

    // A press during a glide reverses it.
    multi->PressSwitch();
    // 4800 frames are 0.1 s of the 2 s glide, so the second press arrives while the switch is
    // still near the start.
    multi->PrepareForBlock(4800);
    multi->PressSwitch();
    EXPECT_LT(multi->switchDirection, 0.0);
    EXPECT_DOUBLE_EQ(multi->GetValue(), 0.0);
}

TEST_F(TwMultiParameterTest, TriggerGoesUpAndComesBackByItself) {
    Bind(0, 0, 0.0, 1.0, 1.0, Adapter::RangeInterval);
    multi->Mode = Adapter::MultiParameterTrigger;
    multi->SwitchTimeRecord.floating.value = 1.0;
    multi->SetValue(1.0); // the host presses the button
    // A block of zero frames picks up the press without moving anything. The value is back at 0
    // right afterwards, so the next 1 from the host is a change again, and a trigger never counts
    // as switched on here.
    multi->PrepareForBlock(0);
    EXPECT_TRUE(multi->IsMoving());
    EXPECT_FALSE(multi->IsSwitchedOn());
    EXPECT_DOUBLE_EQ(multi->GetValue(), 0.0);

    double highest = 0.0;
    // The switch time covers one direction: 100 blocks are the full second upwards, and reaching
    // the top turns the direction in the same block.
    for (int block = 0; block < 100; ++block) {
        multi->PrepareForBlock(480);
        highest = std::max(highest, multi->switchPosition);
    }
    EXPECT_DOUBLE_EQ(highest, 1.0);
    EXPECT_TRUE(multi->IsMoving()) << "turned downwards at the top";
    EXPECT_LT(multi->switchDirection, 0.0);
    // A press on the way down turns it up again; one on the way up changes nothing.
    multi->PressSwitch();
    EXPECT_GT(multi->switchDirection, 0.0);
    // Unlike in switch mode, where a press during the glide reverses it, a trigger already on its
    // way up ignores the press.
    multi->PressSwitch();
    EXPECT_GT(multi->switchDirection, 0.0);
    // A complete way up and down takes 200 blocks, so 300 are enough from wherever the press
    // caught it.
    for (int block = 0; block < 300; ++block) {
        multi->PrepareForBlock(480);
    }
    EXPECT_FALSE(multi->IsMoving());
    EXPECT_DOUBLE_EQ(multi->switchPosition, 0.0);
    EXPECT_NEAR(plugin.GetParameter(0), 0.0, 1e-9);
}

// A switch time of 0 must not be used as a plain divisor: a block of any length then completes the
// glide, here a single frame.
TEST_F(TwMultiParameterTest, ZeroSwitchTimeJumpsInOneBlock) {
    Bind(0, 0, 0.0, 1.0, 1.0, Adapter::RangeInterval);
    multi->Mode = Adapter::MultiParameterSwitch;
    multi->SwitchTimeRecord.floating.value = 0.0;
    multi->PressSwitch();
    multi->PrepareForBlock(1);
    EXPECT_DOUBLE_EQ(multi->switchPosition, 1.0);
    EXPECT_FALSE(multi->IsMoving());
    multi->PressSwitch();
    // Zero frames over zero seconds would be 0/0. The position therefore stays at 1.0, although
    // the press has already asked for the way down.
    multi->PrepareForBlock(0); // zero frames: no NaN, no motion
    EXPECT_DOUBLE_EQ(multi->switchPosition, 1.0);
}

// The default switch time of 1 s applies. The first 12000 frames are missed while the lock is
// held, and the next block makes up for them: 24000 of 48000 frames give 0.5, where losing them
// would give 0.25.
TEST_F(TwMultiParameterTest, GlideWaitsForNoLockAndKeepsTheFramesItMissed) {
    Bind(0, 0, 0.0, 1.0, 1.0, Adapter::RangeInterval);
    multi->Mode = Adapter::MultiParameterSwitch;
    multi->PressSwitch();

    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread editor([&] {
        TwLocker locker(MultiParameterLock());
        held = true;
        // If PrepareForBlock waited for the lock, release could not be set before it returned. The
        // deadline ends that wait after 500 ms, so the position check fails and the test does not
        // hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (!release && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
    });
    // Without this wait the block could run before the other thread has taken the lock, and the
    // glide would move.
    TwSpinUntil([&] { return held.load(); });
    multi->PrepareForBlock(12000); // returns at once: the editor holds the lock
    // An EXPECT and not an ASSERT: leaving the function here would destroy a thread that has not
    // been joined, which terminates the program.
    EXPECT_DOUBLE_EQ(multi->switchPosition, 0.0);
    release = true;
    // Once the thread has ended, its lock is released, so the next block is certain to get it.
    TwJoin(editor);
    multi->PrepareForBlock(12000);
    EXPECT_NEAR(multi->switchPosition, 0.5, 1e-12);
    EXPECT_NEAR(plugin.GetParameter(0), 0.5, 1e-12);
}

TEST_F(TwMultiParameterTest, GlideAllocatesNothing) {
    Bind(0, 0, 0.0, 1.0, 1.0, Adapter::RangeInterval);
    // A second target with a shape and another range mode brings more of the mapping code into the
    // measured blocks.
    Target& shaped = Bind(1, 1, 0.2, 0.8, 1.0, Adapter::RangeFull);
    shaped.ShapeEnabled = true;
    multi->Mode = Adapter::MultiParameterTrigger;
    multi->SetValue(1.0);
    multi->PrepareForBlock(0); // first use of every path
    {
        // Checks the counter itself first. If it did not see allocations on this thread, the 0
        // expected below would prove nothing.
        const TwHeapAllocationCounter probe;
        int* volatile kept = new int(1); // volatile: the pair is not optimised away
        delete kept;
        ASSERT_EQ(probe.Allocations(), 1) << "the counter counts this thread's allocations";
    }
    const TwHeapAllocationCounter counter;
    // With the default switch time of 1 s, 200 blocks cover the way up, the turn at the top and
    // the way down, including the block that ends the glide.
    for (int block = 0; block < 200; ++block) {
        multi->PrepareForBlock(480);
    }
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_DOUBLE_EQ(multi->switchPosition, 0.0) << "the trigger went up and came back";
}

TEST_F(TwMultiParameterTest, ValueTextsFollowTheValueMode) {
    multi->SetValue(0.25);
    EXPECT_EQ(Utf8(multi->GetValueText()), Utf8(FormatPercent(0.25)));
    // The text is read as percent even without a sign: 40 becomes 0.4.
    EXPECT_TRUE(multi->ParseValueText("40"));
    EXPECT_DOUBLE_EQ(multi->GetValue(), 0.4);
    EXPECT_FALSE(multi->ParseValueText("loud"));
    EXPECT_DOUBLE_EQ(multi->GetValue(), 0.4);

    // "By first parameter": the first target's texts, found back by bisection.
    Bind(0, 0, 0.2, 0.7, 1.0, Adapter::RangeInterval);
    multi->ValueMode = Adapter::MultiParameterValueByFirstParameter;
    // The interval from 0.2 to 0.7 puts 0.5 at 0.45, so the text must be the one the plug-in gives
    // for 0.45.
    EXPECT_EQ(Utf8(multi->GetValueTextOf(0.5)), Utf8(plugin.GetParameterValueNameFrom01(0, 0.45)));
    EXPECT_TRUE(multi->ParseValueText("0.45"));
    // The search only approaches the value, hence the wider tolerance of 1e-8. An accepted text
    // also moves the parameter, as the next check shows.
    EXPECT_NEAR(multi->GetValue(), 0.5, 1e-8);
    EXPECT_NEAR(plugin.GetParameter(0), 0.45, 1e-8);
    // A value the range cannot reach is rejected and changes nothing.
    EXPECT_FALSE(multi->ParseValueText("0.9"));
    EXPECT_NEAR(multi->GetValue(), 0.5, 1e-8);
    // A falling (inverted) map is searched as well.
    multi->First().Invert = true;
    // Inverted, the map is 0.7 - 0.5 * value, so 0.3 is found at 0.8. A search that assumed a
    // rising map would go the wrong way.
    EXPECT_TRUE(multi->ParseValueText("0.3"));
    EXPECT_NEAR(multi->GetValue(), 0.8, 1e-8);
    // No value mode has the number 7; there is then no text to show, and none is accepted.
    multi->ValueMode = 7;
    EXPECT_TRUE(multi->GetValueText().IsEmpty());
    EXPECT_FALSE(multi->ParseValueText("0.3"));
}

TEST_F(TwMultiParameterTest, LearningRecordsTheMovedParameters) {
    Bind(0, 0, 0.3, 0.3, 1.0, Adapter::RangeUpAndDown);
    // false keeps the existing targets and adds to them; true, used in the next test, clears the
    // list first.
    multi->StartLearning(false);
    // While learning, moving the multiparameter changes nothing.
    plugin.SetParameter(0, 0.9, 0);
    // If it were applied, target 0 would go to 0.0, the bottom of its range around 0.3.
    Apply(0.0);
    EXPECT_DOUBLE_EQ(plugin.GetParameter(0), 0.9);

    // The recording keeps the smallest and the largest value, not the first and the last: 0.2,
    // 0.7, 0.4 yields the interval 0.2 to 0.7, and the width 0.5 becomes the range.
    multi->LearnParameterChange(1, 0.2);
    multi->LearnParameterChange(1, 0.7);
    multi->LearnParameterChange(1, 0.4);
    multi->LearnParameterChange(2, 0.6); // moved to a single value only
    multi->StopLearning();
    EXPECT_FALSE(multi->IsLearning());

    // Target 0 was not part of the recording and stays; the "Freq" target spans what was seen;
    // "Mix" never widened and is dropped.
    ASSERT_EQ(multi->GetTargetCount(), 2);
    const Target& learned = *multi->GetTarget(1);
    EXPECT_EQ(learned.parameter, 1);
    EXPECT_EQ(Utf8(learned.ParameterName), "Freq");
    EXPECT_EQ(learned.FullRange, Adapter::RangeInterval);
    EXPECT_DOUBLE_EQ(learned.Value.floating.value, 0.2);
    EXPECT_DOUBLE_EQ(learned.MaxValue.floating.value, 0.7);
    EXPECT_NEAR(learned.Range.floating.value, 0.5, 1e-12);
    Apply(1.0);
    EXPECT_DOUBLE_EQ(plugin.GetParameter(1), 0.7);
}

TEST_F(TwMultiParameterTest, ClearAndLearnReplacesThePlaceholder) {
    Bind(0, 0, 0.3, 0.3, 1.0, Adapter::RangeUpAndDown);
    Bind(1, 2, 0.3, 0.3, 1.0, Adapter::RangeUpAndDown);
    multi->StartLearning(true);
    // The list is never empty: clearing both targets leaves one entry, which the first learned
    // parameter then takes over instead of being appended.
    EXPECT_EQ(multi->GetTargetCount(), 1);
    multi->LearnParameterChange(1, 0.1);
    multi->LearnParameterChange(1, 0.3);
    multi->StopLearning();
    ASSERT_EQ(multi->GetTargetCount(), 1);
    EXPECT_EQ(multi->First().parameter, 1);
    EXPECT_TRUE(multi->First().ParameterEnabled);

    // Nothing learned at all: the lone placeholder stays, disabled.
    multi->StartLearning(true);
    multi->StopLearning();
    ASSERT_EQ(multi->GetTargetCount(), 1);
    // Disabling the leftover entry keeps the multiparameter from driving a parameter nobody chose.
    EXPECT_FALSE(multi->First().ParameterEnabled);
}

TEST_F(TwMultiParameterTest, FreshMultiParameterLearnsIntoItsPlaceholder) {
    // Nothing is cleared here, but the only entry is unbound, so learning fills it. In the first
    // learning test the entry was bound and a second one was added.
    multi->StartLearning(false);
    multi->LearnParameterChange(2, 0.5);
    multi->LearnParameterChange(2, 0.9);
    multi->StopLearning();
    ASSERT_EQ(multi->GetTargetCount(), 1);
    EXPECT_EQ(Utf8(multi->First().ParameterName), "Mix");
}

TEST_F(TwMultiParameterTest, UnresolvedTargetsAreDroppedKeepingOne) {
    Bind(0, 0, 0.3, 0.3, 1.0, Adapter::RangeUpAndDown);
    Bind(1, 1, 0.4, 0.4, 1.0, Adapter::RangeUpOnly);
    Bind(2, 2, 0.6, 0.6, 1.0, Adapter::RangeDownOnly);
    // Only the names change while the stored indexes stay valid, so the test shows that a target
    // counts as resolved by its name.
    multi->GetTarget(1)->ParameterName = "Gone";
    multi->GetTarget(0)->ParameterName = "Vanished";
    Target* firstObject = &multi->First();
    multi->DropUnresolvedTargets();
    // The first entry's object stays (adapters point at its records) and holds the third one.
    ASSERT_EQ(multi->GetTargetCount(), 1);
    // The surviving third entry is copied into the first object, not moved to the front of the
    // list. Replacing the object would leave the adapters pointing at its old records.
    EXPECT_EQ(&multi->First(), firstObject);
    EXPECT_EQ(multi->First().parameter, 2);
    EXPECT_EQ(multi->First().FullRange, Adapter::RangeDownOnly);

    // A lone entry whose parameter is gone stays, but no longer drives parameter 0.
    multi->First().ParameterName = "Gone";
    multi->DropUnresolvedTargets();
    ASSERT_EQ(multi->GetTargetCount(), 1);
    EXPECT_FALSE(multi->First().ParameterEnabled);
    EXPECT_EQ(Utf8(multi->First().ParameterName), "Gone");
}

TEST_F(TwMultiParameterTest, ContainerKeepsOneEntryAndRejectsBadIndexes) {
    Bind(0, 0, 0.3, 0.3, 1.0, Adapter::RangeUpAndDown);
    Bind(1, 1, 0.4, 0.4, 1.0, Adapter::RangeUpOnly);
    // With two entries, 2 is the first index past the end. The rejected calls must leave the list
    // as it is for the removals below.
    EXPECT_THROW(multi->RemoveAt(2), TwException);
    EXPECT_THROW(multi->RemoveAt(-1), TwException);
    multi->RemoveAt(0);
    ASSERT_EQ(multi->GetTargetCount(), 1);
    EXPECT_EQ(multi->First().parameter, 1);
    // Removing the last entry resets it instead: it becomes unbound and returns to the default
    // value of 0.5.
    multi->RemoveAt(0);
    ASSERT_EQ(multi->GetTargetCount(), 1);
    EXPECT_FALSE(multi->First().IsBound());
    EXPECT_DOUBLE_EQ(multi->First().Value.floating.value, 0.5);
}

TEST_F(TwMultiParameterTest, AssignCopiesTargetsAndKeepsTextBindings) {
    Bind(0, 0, 0.3, 0.3, 1.0, Adapter::RangeUpAndDown);
    Bind(1, 1, 0.4, 0.9, 1.0, Adapter::RangeInterval, true);
    multi->Name = "Sweep";
    multi->Mode = Adapter::MultiParameterSwitch;
    multi->SetValue(0.8);
    MultiParameter copy(&plugin, nullptr, 1);
    copy.Assign(*multi);
    ASSERT_EQ(copy.GetTargetCount(), 2);
    EXPECT_EQ(Utf8(copy.Name), "Sweep");
    EXPECT_EQ(copy.Mode, Adapter::MultiParameterSwitch);
    EXPECT_DOUBLE_EQ(copy.GetValue(), 0.8);
    const Target* second = copy.GetTarget(1);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->Invert);
    EXPECT_DOUBLE_EQ(second->MaxValue.floating.value, 0.9);
    // The text callback must point to the copy. A plain field copy would carry over the source's
    // address, giving the source's texts and a dangling pointer once the source is gone.
    EXPECT_EQ(second->Value.formatterContext, &copy);
    // Back to fewer targets.
    MultiParameter single(&plugin, nullptr, 2);
    // A multiparameter with a single default target, so the assignment has to shrink the list from
    // two entries.
    copy.Assign(single);
    EXPECT_EQ(copy.GetTargetCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// The adapter's multiparameter host parameters

class TwAdapterMultiParameterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The options belong to the class and outlast a test, so they are reset before Create to
        // keep one test's settings out of the next.
        TwTestEffect::NextOptions() = TwTestEffect::Options();
        ASSERT_TRUE(adapter.Create());
    }
    // Compares the complete name, so "MultiParameter 1" does not match "MultiParameter 1
    // MaxValue". Returns -1 when nothing matches, which the callers must check before using it as
    // an index.
    int FindByName(const char* name) {
        for (int i = 0; i < adapter.GetParameterCount(); ++i) {
            if (Utf8(adapter.GetParameterName(i)) == name) {
                return i;
            }
        }
        return -1;
    }
    TwTestDataFolder folder;
    TwTestAdapter adapter;
};

TEST_F(TwAdapterMultiParameterTest, HostValueMovesTheTargets) {
    for (int k = 0; k < Adapter::MultiParameterCount; ++k) {
        const auto* multiParameter = adapter.GetMultiParameter(k);
        ASSERT_NE(multiParameter, nullptr);
        EXPECT_EQ(multiParameter->GetIndex(), k);
    }
    const int main = FindByName("MultiParameter 1");
    ASSERT_GE(main, 0);
    // The host names count from 1 and the indexes from 0: "MultiParameter 1" is index 0.
    MultiParameter& multi = *adapter.GetMultiParameter(0);
    Target& target = multi.First();
    target.SetParameter(TwTestEffect::DryWetIndex, adapter);
    target.Value.floating.value = 0.0;
    target.MaxValue.floating.value = 1.0;
    // An interval from 0 to 1 passes the value through unchanged, so the host's 0.25 arrives at
    // the target as 0.25 without a block being processed.
    target.FullRange = Adapter::RangeInterval;

    adapter.SetParameter(main, 0.25, 0);
    EXPECT_NEAR(adapter.GetParameter(TwTestEffect::DryWetIndex), 0.25, 1e-9);
    // The first target's range is automatable under the multiparameter's prefix.
    const int maxValue = FindByName("MultiParameter 1 MaxValue");
    ASSERT_GE(maxValue, 0) << "range adapters carry the prefix";
    adapter.SetParameter(maxValue, 0.5, 0);
    EXPECT_DOUBLE_EQ(target.MaxValue.floating.value, 0.5);

    // The multiparameter's own values are never learned as its targets.
    multi.StartLearning(false);
    // Both parameters move over the same span, 0.1 to 0.9, wide enough to be learned. Only the
    // gain may be, because a multiparameter with itself as a target would feed back into itself.
    adapter.RecordMultiParameterValue(main, 0.1);
    adapter.RecordMultiParameterValue(main, 0.9);
    adapter.RecordMultiParameterValue(TwTestEffect::GainIndex, 0.1);
    adapter.RecordMultiParameterValue(TwTestEffect::GainIndex, 0.9);
    multi.StopLearning();
    // The bound dry/wet target stays as entry 0 and the gain is appended as entry 1; a third entry
    // would be the multiparameter itself.
    ASSERT_EQ(multi.GetTargetCount(), 2);
    EXPECT_EQ(multi.GetTarget(1)->parameter, TwTestEffect::GainIndex);
}

} // namespace
