// Tests of A-B-C-D morphing: where the morph result goes, the question for slots A to D, and the
// restore on cancel.
#include "effect/adapter/program_slots.h"
#include "effect/adapter/state_document.h"

#include "effect/tests/test_effect.h"
#include "testing/recording_host_adapter.h"
#include "testing/test_data_folder.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A morph window that sets the gain to a blend value and answers OK or cancel; a question box
// with a fixed answer.
class ScriptedMorphSeam : public TwStateEditorSeam {
public:
    int RunMorphWindow(TwAudioEffectPluginToAudioPluginAdapter& plugin,
                       TwXMLItem& keptState) override {
        ++windows;
        if (keepState) {
            keptState.name = TwStateDocumentRootName;
            TwStoreContext storing(true, &keptState);
            plugin.StoreSettings(storing);
        }
        auto* effect = static_cast<TwTestEffect*>(plugin.GetEffect());
        effect->records[TwTestEffect::GainIndex].floating.value = morphedGain;
        return ok ? 1 : 2;
    }
    bool AskQuestion(const TwString& text, const TwString& title) override {
        ++questions;
        question = text;
        EXPECT_TRUE(title.IsEmpty());
        return answer;
    }
    void RefreshABCDDisplay(TwAudioEffectPluginToAudioPluginAdapter& plugin) override {
        (void)plugin;
        ++refreshes;
    }

    bool ok = true;
    bool answer = true;
    bool keepState = true;
    double morphedGain = 7.5;
    int windows = 0;
    int questions = 0;
    int refreshes = 0;
    TwString question;
};

class TwMorphingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plugin.Create());
        for (TwXMLItem& slot : plugin.programSlots) {
            TwStoreContext storing(true, &slot);
            plugin.StoreSettings(storing);
        }
        TwSetStateEditorSeam(&seam);
    }
    void TearDown() override { TwSetStateEditorSeam(nullptr); }

    double& Gain() {
        return plugin.GetTestEffect()->records[TwTestEffect::GainIndex].floating.value;
    }
    // Makes the slot current with the given live gain.
    void Enter(int slot, double gain) {
        TwSelectProgramSlot(plugin, slot);
        ASSERT_EQ(plugin.currentProgramSlot, slot);
        Gain() = gain;
    }
    TwString SlotGain(int slot) { return plugin.programSlots[slot].GetAttribute("parametergain"); }

    TwTestDataFolder folder;
    TwTestAdapter plugin;
    ScriptedMorphSeam seam;
};

TEST_F(TwMorphingTest, SlotCWithYesMovesTheResultToSlotE) {
    Enter(2, -2.0);
    plugin.OnPresetMorph();
    EXPECT_EQ(seam.questions, 1);
    EXPECT_EQ(seam.question.FindNoCase("Preset C is currently selected"), 0);
    EXPECT_GT(seam.question.FindNoCase("select preset E"), 0);
    EXPECT_EQ(plugin.currentProgramSlot, 4);
    EXPECT_EQ(plugin.requestedProgramSlot, 4);
    EXPECT_EQ(seam.refreshes, 1);
    EXPECT_EQ(Gain(), 7.5);                              // live settings are the morph result
    EXPECT_EQ(SlotGain(2), TwString("-2.000000000000")); // C keeps its pre-morph state
    // The next switch saves the result into E, not C.
    TwSelectProgramSlot(plugin, 0);
    EXPECT_EQ(SlotGain(4), TwString("7.500000000000"));
    EXPECT_EQ(SlotGain(2), TwString("-2.000000000000"));
}

TEST_F(TwMorphingTest, ResultStaysInTheCurrentSlotWithNoOrFromEToH) {
    struct Case {
        int slot;
        bool answer;
        int questions;
    };
    for (const Case& c : {Case{1, false, 1}, Case{5, true, 0}, Case{7, true, 0}}) {
        SCOPED_TRACE(c.slot);
        seam.questions = 0;
        seam.answer = c.answer;
        Enter(c.slot, -1.0);
        plugin.OnPresetMorph();
        EXPECT_EQ(seam.questions, c.questions);
        EXPECT_EQ(plugin.currentProgramSlot, c.slot);
        EXPECT_EQ(Gain(), 7.5);
        const int other = c.slot == 0 ? 3 : 0;
        TwSelectProgramSlot(plugin, other);
        EXPECT_EQ(SlotGain(c.slot), TwString("7.500000000000"));
    }
}

TEST_F(TwMorphingTest, CancelRestoresTheSettingsFromBeforeTheMorph) {
    seam.ok = false;
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        seam.keepState = keep;
        Enter(3, -4.0);
        plugin.OnPresetMorph();
        EXPECT_EQ(seam.questions, 0);
        EXPECT_EQ(plugin.currentProgramSlot, 3);
        EXPECT_EQ(Gain(), -4.0);
        TwSelectProgramSlot(plugin, 6);
    }
}

// The drag sent the blended values to the host: the cancel sends every restored value, so that
// the host holds what plays.
TEST_F(TwMorphingTest, CancelTellsTheHostEveryRestoredValue) {
    TwRecordingHostAdapter host;
    plugin.SetHostAdapter(&host);
    seam.ok = false;
    Enter(5, -4.0);
    host.automations.clear();
    plugin.OnPresetMorph();
    plugin.SetHostAdapter(nullptr);
    ASSERT_EQ(static_cast<int>(host.automations.size()), plugin.GetParameterCount());
    const auto& gain = host.automations[TwTestEffect::GainIndex];
    EXPECT_EQ(gain.index, TwTestEffect::GainIndex);
    EXPECT_DOUBLE_EQ(gain.value, plugin.GetParameter(TwTestEffect::GainIndex));
    EXPECT_EQ(Gain(), -4.0);
}

TEST_F(TwMorphingTest, WithoutAnEditorShellNothingChanges) {
    TwSetStateEditorSeam(nullptr);
    Enter(2, 1.5);
    plugin.OnPresetMorph();
    EXPECT_EQ(plugin.currentProgramSlot, 2);
    EXPECT_EQ(Gain(), 1.5);
}

} // namespace
