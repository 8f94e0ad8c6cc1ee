// Tests of the eight program slots: switching saves the live settings into the current slot and
// loads the requested one; the A/B button and invalid slots.
#include "effect/adapter/program_slots.h"

#include "effect/tests/test_effect.h"
#include "testing/recording_host_adapter.h"
#include "testing/test_data_folder.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

namespace {

class TwProgramSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plugin.Create());
        effect = plugin.GetTestEffect();
        // As the maker's subclass does after creation: every slot starts with the live state.
        for (TwXMLItem& slot : plugin.programSlots) {
            TwStoreContext storing(true, &slot);
            plugin.StoreSettings(storing);
        }
        plugin.SetHostAdapter(&host);
    }
    void TearDown() override { plugin.SetHostAdapter(nullptr); }

    double& Gain() { return effect->records[TwTestEffect::GainIndex].floating.value; }
    std::int32_t& Steps() { return effect->records[TwTestEffect::StepsIndex].integer.value; }

    TwTestDataFolder folder;
    TwTestAdapter plugin;
    TwTestEffect* effect = nullptr;
    TwRecordingHostAdapter host;
};

TEST_F(TwProgramSlotsTest, SwitchingKeepsEachSlotsEdits) {
    Gain() = -3.0; // edit made while A is current
    TwSelectProgramSlot(plugin, 1);
    EXPECT_EQ(plugin.currentProgramSlot, 1);
    EXPECT_EQ(plugin.previousProgramSlot, 0);
    EXPECT_EQ(Gain(), 0.0); // B holds the initial state
    EXPECT_FALSE(host.automations.empty());

    Gain() = 12.0;
    Steps() = 9;
    TwSelectProgramSlot(plugin, 0);
    EXPECT_EQ(Gain(), -3.0);
    EXPECT_EQ(Steps(), 3);

    TwSelectProgramSlot(plugin, 1);
    EXPECT_EQ(Gain(), 12.0);
    EXPECT_EQ(Steps(), 9);
    // The slot left behind holds exactly what was live: its stored gain attribute.
    EXPECT_EQ(plugin.programSlots[0].GetAttribute("parametergain"), TwString("-3.000000000000"));
}

TEST_F(TwProgramSlotsTest, SelectingTheCurrentOrAnInvalidSlotChangesNothing) {
    Gain() = 5.0;
    const TwString slotA = plugin.programSlots[0].GetAttribute("parametergain");
    for (int slot : {0, -1, 8, 1000}) {
        SCOPED_TRACE(slot);
        TwSelectProgramSlot(plugin, slot);
        EXPECT_EQ(plugin.currentProgramSlot, 0);
        EXPECT_EQ(Gain(), 5.0);
        EXPECT_TRUE(host.automations.empty());
        EXPECT_EQ(plugin.programSlots[0].GetAttribute("parametergain"), slotA);
    }
    // A requested index that went bad on its own (a stray control value) is refused too.
    plugin.requestedProgramSlot = 9;
    plugin.OnChangePreset();
    EXPECT_EQ(plugin.currentProgramSlot, 0);
    EXPECT_EQ(plugin.requestedProgramSlot, 0);
    EXPECT_TRUE(host.automations.empty());
}

TEST_F(TwProgramSlotsTest, ABButtonTogglesWithThePreviousSlot) {
    EXPECT_EQ(plugin.previousProgramSlot, -1);
    TwSelectPreviousProgramSlot(plugin); // no previous slot: B
    EXPECT_EQ(plugin.currentProgramSlot, 1);
    TwSelectProgramSlot(plugin, 6);
    TwSelectPreviousProgramSlot(plugin);
    EXPECT_EQ(plugin.currentProgramSlot, 1);
    TwSelectPreviousProgramSlot(plugin);
    EXPECT_EQ(plugin.currentProgramSlot, 6);
}

TEST_F(TwProgramSlotsTest, ProgramChangeSwitchesOnTheGuiSideOnly) {
    Gain() = -9.0;
    // Arrives with the MIDI of a block: only recorded, the live settings stay.
    plugin.ProcessProgramChange(0, 0.0, 0, 9);
    EXPECT_EQ(plugin.currentProgramSlot, 0);
    EXPECT_EQ(Gain(), -9.0);
    plugin.ProcessUpdate();
    EXPECT_EQ(plugin.currentProgramSlot, 1); // 9 mod 8
    EXPECT_EQ(Gain(), 0.0);
    plugin.ProcessProgramChange(0, 0.0, 0, 16);
    plugin.ProcessUpdate();
    EXPECT_EQ(plugin.currentProgramSlot, 0);
    EXPECT_EQ(Gain(), -9.0);
}

TEST(TwProgramSlotLabelTest, LettersAToH) {
    EXPECT_EQ(TwGetProgramSlotLabel(0), TwString("A"));
    EXPECT_EQ(TwGetProgramSlotLabel(7), TwString("H"));
    EXPECT_TRUE(TwGetProgramSlotLabel(8).IsEmpty());
    EXPECT_TRUE(TwGetProgramSlotLabel(-1).IsEmpty());
}

} // namespace
