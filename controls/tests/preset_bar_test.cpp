// The preset bar's buttons and steps, and the preset menu's entries and choices.
#include "controls/core/caption_button.h"
#include "controls/lists/menu.h"
#include "controls/lists/menu_item.h"
#include "controls/presets/preset_bar.h"
#include "controls/presets/preset_menu.h"
#include "controls/tests/control_test_fixture.h"
#include "presets/preset_window.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"
#include "xml/values/name_table_gui.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// The edited object: records the "name" of every preset it loads.
struct Edited {
    // Records the name and reports success for any preset. An empty name and a missing one both
    // leave an empty string, so a load still shows as an entry even when there is no name to tell
    // it by.
    bool LoadPreset(TwXMLItem& preset, TwControl* /*control*/) {
        loaded.push_back(Utf8(preset.GetAttribute("name")));
        return true;
    }
    std::vector<std::string> loaded;
};

// Ties the bar's parts together: the manager points at the edited object, which is declared before
// it and so outlives it, and the editor carries the buttons once a test has called
// CreatePresetBar. A click then runs from the button's event through the manager to LoadPreset.
class PresetBarTest : public TwControlTest {
protected:
    PresetBarTest() {
        home.emplace("tw_presetbar");
        manager.name = "TwBar";
        manager.object = &edited;
    }

    // The manager's name "TwBar" gives both the file name and the root element "TwBarpresets". The
    // stream is a temporary, so the file is flushed and closed when the statement ends, before a
    // later click can read it. A second call replaces the earlier text.
    void WritePresets(const std::string& text) {
        std::filesystem::create_directories(home->GetDataHome());
        std::ofstream(home->GetDataHome() / "TwBarpresets.xml") << text;
    }

    // There is no range check: the bar must have been created on the editor first. Index 0 is the
    // presets button, 1 steps back and 2 steps forward.
    TwCaptionButton& Button(int index) { return *editor.GetCaptionButtons()[index]; }
    // Fires the button's event directly, so no window, layout or mouse input is needed.
    void Click(int index) {
        TwOnItemParams<TwCaptionButton*> params;
        params.item = &Button(index);
        Button(index).clickEvent.Fire(params);
    }

    std::optional<TemporaryHome> home;
    Edited edited;
    TwPresetManagerT<Edited> manager;
    TwTestControl editor{nullptr, "editor"};
};

// Three presets stand at the top level and two inside the directory. The flat order is a, b, c,
// the empty name, the missing name, at indices 0 to 4; the menu lists just the three at the top.
constexpr const char* ThreePresets =
    "<TwBarpresets><preset name=\"a\"/><Directory Name=\"F\"><preset name=\"b\"/>"
    "<preset name=\"c\"/></Directory><preset name=\"\"/><preset/></TwBarpresets>";

TEST_F(PresetBarTest, AppendsThreeButtonsWithAGapAfterTheLast) {
    for (const bool showCaption : {true, false}) {
        TwTestControl control(nullptr, "control");
        CreatePresetBar(manager, &control, showCaption, false);
        // Stops the test here on a wrong count, because the loop below indexes the buttons.
        ASSERT_EQ(control.GetCaptionButtons().size(), 3u);
        const char* names[] = {"presetbutton", "presetprevious", "presetnext"};
        for (int index = 0; index < 3; ++index) {
            const TwCaptionButton& button = *control.GetCaptionButtons()[index];
            EXPECT_EQ(Utf8(button.name), names[index]);
            EXPECT_FALSE(button.HasFlag(TwCaptionButton::Switchable));
            EXPECT_EQ(button.HasFlag(TwCaptionButton::GapBefore), index == 2);
            EXPECT_FALSE(button.help.IsEmpty());
        }
        EXPECT_EQ(manager.presetButton, control.GetCaptionButtons()[0]);
        EXPECT_EQ(manager.presetBarControl, &control);
        const TwContentRef& presets = control.GetCaptionButtons()[0]->content;
        EXPECT_EQ(Utf8(presets.GetText()), showCaption ? "Presets" : "");
        EXPECT_EQ(presets.GetData()->imageNumber, TwStdIcon::Process);
        EXPECT_EQ(control.GetCaptionButtons()[1]->content.GetData()->imageNumber, TwStdIcon::Left);
        EXPECT_EQ(control.GetCaptionButtons()[2]->content.GetData()->imageNumber, TwStdIcon::Right);
    }
}

TEST_F(PresetBarTest, PreviousAndNextStepThroughTheFlatOrderWithWrap) {
    WritePresets(ThreePresets);
    CreatePresetBar(manager, &editor, true, false);
    // Forward steps visit indices 1, 2, 3, 4 and 0; the two backward steps then visit 4 and 3.
    manager.currentPresetIndex = 0;
    for (int step = 0; step < 5; ++step) {
        Click(2); // the fifth passes the last preset and reaches the first
    }
    Click(1); // before the first: the last
    Click(1);
    EXPECT_EQ(edited.loaded, (std::vector<std::string>{"b", "c", "", "", "a", "", ""}));
    // The last two presets both record an empty name, so the index is what tells 3 from 4.
    EXPECT_EQ(manager.currentPresetIndex, 3);
}

TEST_F(PresetBarTest, StepsChangeNothingWithoutPresets) {
    CreatePresetBar(manager, &editor, true, false);
    // The case without a file has to come first, since a file once written stays for the later
    // passes. The cast gives the list's elements one common type, which a bare nullptr beside
    // string literals would not.
    for (const char* text : {static_cast<const char*>(nullptr), "<TwBarpresets/>", "<broken"}) {
        if (text != nullptr) {
            WritePresets(text);
        }
        manager.currentPresetIndex = 0;
        Click(1);
        Click(2);
        EXPECT_TRUE(edited.loaded.empty());
        EXPECT_EQ(manager.currentPresetIndex, 0);
    }
}

// Counts the windows made through the hooks; they are plain objects here.
int windowsMade = 0;
// A plain function has no state of its own, so it counts in the variable above; a test must reset
// that before it relies on the number.
TwObject* MakeCountedWindow(TwPresetAccess& /*access*/, TwControl* /*owner*/) {
    ++windowsMade;
    return new TwObject;
}

TEST_F(PresetBarTest, PresetsButtonOpensTheWindowOrTheMenu) {
    // The hooks outlive the test, so the previous ones are kept and put back at the end.
    const TwPresetWindowHooks previous = TwSetPresetWindowHooks({&MakeCountedWindow, nullptr});
    windowsMade = 0;
    CreatePresetBar(manager, &editor, true, false);
    Click(0);
    Click(0); // replaces the first window
    EXPECT_EQ(windowsMade, 2);
    ASSERT_NE(manager.presetWindow, nullptr);
    EXPECT_EQ(manager.presetWindow->GetOwner(), &editor);

    // Menu mode: a presets file that cannot be read opens the window at once.
    TwTestControl menuControl(nullptr, "menu");
    // The same manager now serves a second control. No presets file has been written in this test,
    // so the click has no menu to show and makes window number three.
    CreatePresetBar(manager, &menuControl, true, true);
    TwOnItemParams<TwCaptionButton*> params;
    menuControl.GetCaptionButtons()[0]->clickEvent.Fire(params);
    EXPECT_EQ(windowsMade, 3);
    TwSetPresetWindowHooks(previous);
}

TEST_F(PresetBarTest, MenuListsTopLevelPresetsThenEditAndClose) {
    WritePresets(ThreePresets);
    TwXMLItem document;
    ASSERT_EQ(LoadPresetsFile(manager.GetPresetsFilePath(), document), TwDocumentFileState::Loaded);
    TwMenu menu;
    std::vector<TwXMLItem*> listed;
    // The list receives the elements behind the menu's first entries, so that an entry's value is
    // its index in the list. The count of 5 is the three top-level presets plus the edit and close
    // entries.
    TwFillPresetMenu(menu, manager.GetAccess(), document, &editor, "edit", "close", listed);
    ASSERT_EQ(menu.GetItemCount(), 5);
    // An empty name is shown as "Unnamed preset", while a preset with no name attribute at all
    // keeps an empty text.
    const std::vector<std::string> texts = {"a", "Unnamed preset", ""};
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(Utf8(menu.GetItem(index)->GetText()), texts[index]) << index;
        EXPECT_EQ(menu.GetItem(index)->value, index);
    }
    EXPECT_EQ(menu.GetItem(3)->value, TwPresetMenuEditValue);
    EXPECT_EQ(menu.GetItem(4)->value, TwPresetMenuCloseValue);

    // Value 1 loads the preset with the empty name, which records one empty string and so differs
    // from loading nothing. Value 3 is one past the last listed index and is ignored.
    const struct {
        std::int32_t value;
        bool opensWindow;
        std::vector<std::string> loaded;
    } choices[] = {
        {1, false, {""}},
        {TwPresetMenuEditValue, true, {}},
        {TwPresetMenuCloseValue, false, {}},
        {3, false, {}},
    };
    for (const auto& choice : choices) {
        edited.loaded.clear();
        // The result says whether the choice opens the presets window; loading a preset or closing
        // gives false.
        EXPECT_EQ(TwApplyPresetMenuChoice(manager.GetAccess(), listed, choice.value, &editor),
                  choice.opensWindow)
            << choice.value;
        EXPECT_EQ(edited.loaded, choice.loaded) << choice.value;
    }
}

} // namespace
