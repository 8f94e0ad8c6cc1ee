// The editor's active-presets layout headless: no pages without prepared presets, the two pages
// and the "Edit" switch, the selector loading a prepared preset, the meters row, and the pages
// following a loaded state.
#include "effect/editor/active_presets_layout.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/core/top_window.h"
#include "controls/tests/find_control.h"
#include "controls/value/selector.h"
#include "effect/adapter/state_document.h"
#include "effect/editor/editor_frame.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "effect/tests/test_effect.h"
#include "graphs/meters/meter_scale.h"
#include "graphs/meters/peak_meter.h"
#include "testing/string_text.h"
#include "testing/test_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Turns every byte into two upper-case digits, high half first, so '<' (0x3C) becomes "3C". An
// empty string gives an empty text.
std::string ToHex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // The bytes are read as unsigned: a signed char from 0x80 up would be negative after the shift
    // and index in front of the digit table.
    for (const unsigned char byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

// The walk starts at the parent, so a control is not its own ancestor, while a direct parent
// counts as well as a distant one. It ends at the control that has no parent.
bool HasAncestor(TwControl& control, TwControl& ancestor) {
    for (TwControl* parent = control.GetParent(); parent != nullptr; parent = parent->GetParent()) {
        if (parent == &ancestor) {
            return true;
        }
    }
    return false;
}

// The multiparameter panel builder of the tests: counts its calls and leaves one control.
int builderCalls = 0;
// The new control is attached to parts.editors through its constructor and no pointer is kept
// here. One control per call lets a test tell by the child count whether the previous one was
// removed.
void CountingBuilder(TwAudioEffectPluginToAudioPluginAdapter&, const TwActivePresetsParts& parts) {
    ++builderCalls;
    new TwStatic(parts.editors, TwString("Multiparameters"));
}

// The usual order in a test is WriteList, Create, Open, since the list is read at creation and the
// layout is built at opening. Members are destroyed in reverse order, so the adapter goes before
// the GUI and the folder it works with.
class ActivePresetsLayoutTest : public ::testing::Test {
protected:
    // The setter returns the builder it replaces, which is kept for the destructor to put back.
    // The call counter is a global and would otherwise carry over from the test before.
    ActivePresetsLayoutTest() : previousBuilder(TwSetActivePresetsPanelBuilder(&CountingBuilder)) {
        builderCalls = 0;
    }
    ~ActivePresetsLayoutTest() override {
        // The editor is closed in the destructor body, while the GUI and the counting builder are
        // still in place; members are destroyed after this body.
        adapter.DestroyEditor();
        TwSetActivePresetsPanelBuilder(previousBuilder);
    }

    // "presets.active" with the entries (name, gain); a null name leaves "Name" out.
    void WriteList(const std::vector<std::pair<const char*, int>>& entries) {
        const std::filesystem::path share = folder.GetPath() + "/.local/share";
        std::filesystem::create_directories(share);
        // The effect's name and "presets.active" are joined without a separator. The stream closes
        // when the function returns, so the list is completely on disk before Create() looks for
        // it.
        std::ofstream file(share / "TwTestEffectpresets.active");
        file << "<list>";
        for (const auto& [name, gain] : entries) {
            file << "<preset";
            if (name != nullptr) {
                file << " Name=\"" << name << "\"";
            }
            // The settings are themselves XML, so they are stored as hex digits and their quotes
            // and angle brackets cannot clash with the list's own markup. A gain of 6 is the hex
            // of <settings parametergain="6"/>.
            file << ">" << ToHex("<settings parametergain=\"" + std::to_string(gain) + "\"/>")
                 << "</preset>";
        }
        file << "</list>";
    }
    void Create() { ASSERT_TRUE(adapter.Create()); }
    // Also keeps the root in the member that Layout() and Window() dereference, so those two need
    // an earlier Open(). The check is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value.
    TwEffectEditorRoot& Open() {
        root = TwHeadlessEditorGui::Open(adapter);
        EXPECT_NE(root, nullptr);
        return *root;
    }
    TwActivePresetsLayout& Layout() { return *root->GetActivePresetsLayout(); }
    TwWindow& Window() { return *root->GetWindow(); }
    // Reads the plain value, not a normalised one, so it compares directly with the number given
    // to WriteList.
    double Gain() {
        return adapter.GetTestEffect()->records[TwTestEffect::GainIndex].floating.value;
    }
    // The edit state shows in six places: the adapter, the layout's flag, two page visibilities
    // and two switches. All must agree, and the pages are checked in opposite senses so that
    // exactly one is visible.
    void ExpectPage(bool editing) {
        EXPECT_EQ(adapter.IsActivePresetEdited(), editing);
        EXPECT_EQ(Layout().GetEditFlag() != 0, editing);
        EXPECT_EQ(Layout().GetEditorPage()->GetFlags().IsVisible(), editing);
        EXPECT_EQ(Layout().GetSimplePage()->GetFlags().IsVisible(), !editing);
        EXPECT_EQ(Layout().GetEditCaptionButton()->IsSwitched(), editing);
        EXPECT_EQ(Layout().GetEditButton()->IsSwitched(), editing);
    }

    TwTestDataFolder folder;
    TwHeadlessEditorGui gui;
    TwTestAdapter adapter;
    TwEffectEditorRoot* root = nullptr;
    TwActivePresetsPanelBuilder previousBuilder;
};

TEST_F(ActivePresetsLayoutTest, WithoutPreparedPresetsTheEffectSitsInTheRoot) {
    Create();
    Open();
    EXPECT_FALSE(Layout().IsBuilt());
    for (const char* name : {TwActivePresetsPageName, TwActivePresetsEditorPageName,
                             TwActivePresetsMetersName, TwActivePresetSelectorName}) {
        EXPECT_EQ(TwFindControlByName(Window(), name), nullptr) << name;
    }
    EXPECT_EQ(TwFindCaptionButton(Window(), TwEditCaptionButtonName), nullptr);
    TwControl* user = TwFindControlByName(Window(), TwUserControlsName);
    ASSERT_NE(user, nullptr);
    // Without pages the user controls are a direct child of the window; with pages they sit
    // somewhere below the editor page.
    EXPECT_EQ(user->GetParent(), &Window());
    EXPECT_EQ(adapter.GetMeterGroup().meters[TwAdapterMeterGroup::InputMeter], nullptr);
    EXPECT_EQ(builderCalls, 0);
}

TEST_F(ActivePresetsLayoutTest, PreparedPresetsGiveTwoPagesAndTheSelector) {
    // The position in the list is the preset's index: "Warm" is 0, the nameless entry 1 and
    // "Bright" 2.
    WriteList({{"Warm", 6}, {nullptr, -3}, {"Bright", 12}});
    Create();
    EXPECT_EQ(Gain(), 6.0) << "creation loads the first entry";
    Open();
    ASSERT_TRUE(Layout().IsBuilt());
    ExpectPage(false);
    EXPECT_EQ(builderCalls, 1) << "the compact page's multiparameter controls";
    TwControl* user = TwFindControlByName(Window(), TwUserControlsName);
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(HasAncestor(*user, *Layout().GetEditorPage()));

    TwSelector* selector = Layout().GetSelector();
    // The nameless entry still takes a row. The count is asserted because index 2 is chosen
    // further down.
    ASSERT_EQ(selector->GetCount(), 3);
    EXPECT_EQ(selector->GetSelected(), 0);
    EXPECT_EQ(adapter.GetActivePresets()[1].name, TwString()) << "no Name: an empty name";
    // Caption button and page parts, in the roles the layout gives them.
    EXPECT_NE(TwFindCaptionButton(Window(), TwEditCaptionButtonName), nullptr);
    EXPECT_EQ(Layout().GetParts().editors->GetName(), TwString(TwActivePresetsEditorsName));
    EXPECT_EQ(Layout().GetSimplePage()->GetClientControl(), Layout().GetParts().editors);
    EXPECT_EQ(Layout().GetParts().imageBox->GetClientControl(), Layout().GetParts().image);
    EXPECT_NE(adapter.GetMeterGroup().meters[TwAdapterMeterGroup::InputMeter], nullptr);

    // Choosing a prepared preset while editing loads it and leaves edit mode.
    adapter.SetActivePresetEdited(true);
    // The flag was set on the adapter directly, not through one of the edit controls, so the
    // layout is told to catch up before the pages are checked.
    Layout().Refresh();
    ExpectPage(true);
    // Index 2 is "Bright" with gain 12, while 0 was selected until now, so both the current preset
    // and the gain have to change.
    selector->SetSelectedRef(TwStateRef<std::int32_t>::Value(2), true);
    gui.GetWindows().ExecutePendingEvents();
    EXPECT_EQ(adapter.GetCurrentActivePreset(), 2);
    EXPECT_EQ(Gain(), 12.0);
    ExpectPage(false);
}

TEST_F(ActivePresetsLayoutTest, EitherEditControlSwapsThePagesAndBothFollow) {
    WriteList({{"Warm", 6}, {"Cold", -6}});
    Create();
    Open();
    ExpectPage(false);
    ASSERT_EQ(builderCalls, 1);

    // The page's button switches editing on and the caption button switches it off again, so both
    // controls are shown to act on the same flag.
    Layout().GetEditButton()->Click(0, 0);
    gui.GetWindows().ExecutePendingEvents();
    ExpectPage(true);
    EXPECT_EQ(builderCalls, 1) << "no multiparameter controls are built for the hidden page";

    TwClickCaptionButton(*Layout().GetEditCaptionButton());
    gui.GetWindows().ExecutePendingEvents();
    ExpectPage(false);
    EXPECT_EQ(builderCalls, 2) << "back on the compact page its controls are built again";
    EXPECT_EQ(Layout().GetParts().editors->GetChildren().size(), 1u) << "the old ones went";
}

TEST_F(ActivePresetsLayoutTest, RebuiltEditorBuildsTheLayoutAgainAndKeepsTheFlag) {
    WriteList({{"Warm", 6}, {"Cold", -6}});
    Create();
    Open();
    Layout().GetEditButton()->Click(0, 0);
    gui.GetWindows().ExecutePendingEvents();
    ASSERT_TRUE(adapter.RebuildEditor());
    // Layout() goes through the root on every call, so this reads the layout as it stands after
    // the rebuild. A reference taken before the rebuild should not be used here.
    ASSERT_TRUE(Layout().IsBuilt());
    ExpectPage(true);
    EXPECT_NE(adapter.GetMeterGroup().meters[TwAdapterMeterGroup::OutputMeter], nullptr);
    TwClickCaptionButton(*Layout().GetEditCaptionButton());
    gui.GetWindows().ExecutePendingEvents();
    ExpectPage(false);
}

TEST_F(ActivePresetsLayoutTest, EditFlagSetAtOpeningShowsTheFullPageAndBuildsNoPanel) {
    WriteList({{"Warm", 6}});
    Create();
    // The flag is set before the editor exists, so the first page shown is already the full one
    // and the compact page's builder has no reason to run.
    adapter.SetActivePresetEdited(true);
    Open();
    ExpectPage(true);
    EXPECT_EQ(builderCalls, 0);
}

TEST_F(ActivePresetsLayoutTest, MetersRowReadsLeftToRight) {
    // With a gain-reduction meter: logarithmic axis, "R", spacer, axis, "In", spacer, "Out";
    // without one: axis, "In", spacer, "Out", flipped axis.
    const struct {
        bool gainReduction;
        std::vector<std::string> row;
    } cases[] = {
        {true, {"logarithmic axis", "R", "Spacer", "axis", "In", "spacer", "Out"}},
        {false, {"axis", "In", "spacer", "Out", "axis"}},
    };
    WriteList({{"Warm", 6}});
    Create();
    for (const auto& c : cases) {
        // Set before opening, because the row is made together with the editor. Each pass ends by
        // destroying the editor, so the next one builds its row anew.
        adapter.effectReportsGainReduction = c.gainReduction;
        Open();
        std::vector<std::string> row;
        for (TwControl* child : Layout().GetMetersPanel()->GetChildren()) {
            // The logarithmic axis is asked for before the plain one, since a cast to a class also
            // succeeds for classes derived from it. A flipped axis reads as "axis" too.
            if (dynamic_cast<TwPeakMeter::AxisdBLogarithmic*>(child) != nullptr) {
                row.push_back("logarithmic axis");
            } else if (dynamic_cast<TwPeakMeter::AxisdB*>(child) != nullptr) {
                row.push_back("axis");
            } else if (dynamic_cast<TwPeakMeter::GainReductionMeterLogarithmic*>(child) !=
                       nullptr) {
                row.push_back("R");
            } else {
                // The other children are told apart by name, compared exactly: "Spacer" beside the
                // gain-reduction meter and "spacer" between the level meters are different
                // entries.
                row.push_back(Utf8(child->GetName()));
            }
        }
        EXPECT_EQ(row, c.row) << c.gainReduction;
        adapter.DestroyEditor();
        // The meter group belongs to the adapter and outlives the editor, so its pointer must be
        // cleared when the meter control goes.
        EXPECT_EQ(adapter.GetMeterGroup().meters[TwAdapterMeterGroup::InputMeter], nullptr);
    }
}

TEST_F(ActivePresetsLayoutTest, LoadedStatePicksThePageOnceTheEditorExists) {
    WriteList({{"Warm", 6}, {"Cold", -6}, {"Dark", -12}});
    Create();
    const std::string editing =
        R"(<settings><ActivePreset Edit="1" CurrentActivePreset="2"/></settings>)";
    // No editor yet: nothing to refresh, and nothing fails.
    ASSERT_TRUE(TwLoadStateDocument(adapter, editing.data(), std::int64_t(editing.size())));
    Open();
    ExpectPage(true);
    EXPECT_EQ(Layout().GetSelector()->GetSelected(), 2);

    // The host closing the editor window only hides it: the pages still follow.
    adapter.GetEditor()->HideWindow();
    // Here the Edit attribute is left out, which has to read as not editing. Index 1 differs from
    // the 2 loaded before, so the selector must move as well.
    const std::string compact = R"(<settings><ActivePreset CurrentActivePreset="1"/></settings>)";
    ASSERT_TRUE(TwLoadStateDocument(adapter, compact.data(), std::int64_t(compact.size())));
    ExpectPage(false);
    EXPECT_EQ(Layout().GetSelector()->GetSelected(), 1);
}

} // namespace
