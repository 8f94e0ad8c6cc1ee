// Tests of the editor shell's pop-up menus: the settings menu's items per build and the command
// it sends, the channel-mode menu and the multiparameter learn menu.
#include "controls/core/top_window.h"
#include "effect/editor/windows/shell_menus.h"

#include "controls/lists/menu.h"
#include "controls/stml/document.h"
#include "controls/tests/popup_test_fixture.h"
#include "effect/adapter/multi_parameter.h"
#include "effect/editor/windows/tests/shell_test_adapter.h"
#include "windows/virtual_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test opens or fills a menu of the editor shell, types keys at it and reads what reached the
// recording adapter or the caption shell. Menus are opened over the control in host, which owns
// them, so the fixture finds the newest one through host's owned windows. Key presses go straight
// to the menu, and posted events are run after each one before results are read. Tests of item
// lists fill a TwMenu directly and show nothing. Tests of the caption and of learning put the
// fixture's shell into the adapter's editor references first.
class TwShellMenusTest : public TwPopupTest {
protected:
    TwShellMenusTest() : host(MakeHost()) {}

    void SetUp() override { ASSERT_TRUE(adapter.Create()); }
    // Members are destroyed in reverse order, shell before adapter, so the references to shell are
    // dropped while both objects still exist.
    void TearDown() override { adapter.GetEditorReferences().Clear(); }

    // A closed menu stays among the owned windows until another one replaces it, so this also
    // finds a menu after a choice or Escape. The cast to a reference throws when the newest owned
    // window is not a menu.
    TwMenu& ShownMenu() {
        EXPECT_FALSE(host->GetWindowState().GetOwnedWindows().empty());
        return dynamic_cast<TwMenu&>(*host->GetWindowState().GetOwnedWindows().back());
    }
    void Press(TwControl& window, int key) {
        window.DispatchEvent(Key(TwSystemEvent::KeyDown, key));
        RunPostedEvents();
    }
    // Down n times from the first item, then Return.
    void Choose(TwMenu& menu, int downs) {
        // Home makes the count of steps independent of the item that is selected when the menu
        // opens.
        Press(menu, TwVirtualKey::Home);
        for (int i = 0; i < downs; ++i) {
            Press(menu, TwVirtualKey::Down);
        }
        Press(menu, TwVirtualKey::Return);
    }
    static std::vector<int> Values(TwMenu& menu) {
        std::vector<int> values;
        for (int i = 0; i < menu.GetItemCount(); ++i) {
            values.push_back(menu.GetMenuItem(i)->value);
        }
        return values;
    }

    std::unique_ptr<TwControl> host;
    TwRecordingAdapter adapter;
    TwCaptionShell shell;
};

// Separators are disabled items of value 0 (they read as 0 here).
TEST_F(TwShellMenusTest, SettingsMenuItemsFollowTheBuildAndTheEditorSize) {
    struct Case {
        TwEffectAdapterBuild build;
        bool resizable;
        std::vector<int> values;
    };
    // The Older build lacks item 20 together with the separator after it. A fixed editor size
    // removes only item 21; its separator stays because 22 is still in that group.
    const Case cases[] = {
        {TwEffectAdapterBuild::Full, true, {20, 0, 1, 0, 21, 22, 0, 30, 31, 0, 15, 10, 13, 11, 12}},
        {TwEffectAdapterBuild::Full, false, {20, 0, 1, 0, 22, 0, 30, 31, 0, 15, 10, 13, 11, 12}},
        {TwEffectAdapterBuild::Older, true, {1, 0, 21, 22, 0, 30, 31, 0, 15, 10, 13, 11, 12}},
    };
    for (const Case& c : cases) {
        TwRecordingAdapter built(TwMakeAdapterFeatures(c.build));
        TwMenu menu;
        TwFillSettingsMenu(menu, built, c.resizable);
        EXPECT_EQ(Values(menu), c.values) << static_cast<int>(c.build) << " " << c.resizable;
    }
}

TEST_F(TwShellMenusTest, EditorModeItemsCheckTheCurrentModeOnly) {
    struct Case {
        int mode;
        bool slidersChecked;
        bool knobsChecked;
    };
    for (const Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}}) {
        adapter.editorMode = c.mode;
        TwMenu menu;
        TwFillSettingsMenu(menu, adapter, true);
        // The whole markup is compared, so a true result also confirms the wording. A false one
        // could come from changed wording, which the two true cases rule out.
        const auto checked = [&](int row, const char* name) {
            return menu.GetMenuItem(row)->content->richText->GetSource() ==
                   TwMenuTwoLineCaptionMarkup(
                       TwString(name),
                       TwString("Changes the editor mode for all instances of the plugin, the "
                                "change may need restart of your host."),
                       TwStdIcon::CheckBoxOn);
        };
        // Rows 7 and 8 hold values 30 and 31 of the full, resizable list. Without item 20 and its
        // separator they would be rows 5 and 6.
        EXPECT_EQ(checked(7, "Sliders"), c.slidersChecked) << c.mode;
        EXPECT_EQ(checked(8, "Knobs"), c.knobsChecked) << c.mode;
    }
}

TEST_F(TwShellMenusTest, SettingsMenuSendsTheChosenCommandAndNothingOnEscape) {
    ShowSettingsMenu(adapter, *host);
    TwMenu& first = ShownMenu();
    EXPECT_EQ(first.GetName(), TwString("MixerModeMenu"));
    Press(first, TwVirtualKey::Escape);
    EXPECT_TRUE(adapter.commands.empty());

    // A second menu replaces the first; its choice is reported by value.
    ShowSettingsMenu(adapter, *host);
    EXPECT_EQ(host->GetWindowState().GetOwnedWindows().size(), 1u);
    Choose(ShownMenu(), 2); // "Style"
    // Comparing the whole list shows that the choice sent one command and that Escape before it
    // sent none.
    EXPECT_EQ(adapter.commands, std::vector<int>{TwCommandStyle});
    EXPECT_FALSE(ShownMenu().HoldsInputGrab());
}

TEST_F(TwShellMenusTest, ChannelModeMenuSwitchesTheModeAndTheCaption) {
    adapter.GetEditorReferences().shell = &shell;
    ShowChannelModeMenu(adapter, *host);
    TwMenu& menu = ShownMenu();
    ASSERT_EQ(menu.GetItemCount(), 8);
    EXPECT_EQ(menu.GetName(), TwString("ChannelModeMenu"));
    Choose(menu, 5);
    EXPECT_EQ(adapter.GetChannelMode(), TwChannelModeMidSide);
    EXPECT_EQ(shell.caption, TwString("M+S"));

    // The same mode again: processing is prepared again, the caption stays.
    TwApplyChannelMode(adapter, TwChannelModeMidSide);
    // The single change is the one from "L+R" to "M+S" made by the menu choice.
    EXPECT_EQ(shell.captionChanges, 1);
    ShowChannelModeMenu(adapter, *host);
    EXPECT_EQ(host->GetWindowState().GetOwnedWindows().size(), 1u)
        << "one channel-mode menu at a time";
    Press(ShownMenu(), TwVirtualKey::Escape);
    EXPECT_EQ(adapter.GetChannelMode(), TwChannelModeMidSide);
}

TEST_F(TwShellMenusTest, LearnMenuStartsRecordingAndAClickWhileLearningStops) {
    adapter.GetEditorReferences().shell = &shell;
    TwAudioEffectPluginToAudioPluginAdapter::TwMultiParameter* multi = adapter.GetMultiParameter(1);
    ASSERT_NE(multi, nullptr);

    ShowLearnMenu(adapter, 1, *host);
    Press(ShownMenu(), TwVirtualKey::Escape);
    EXPECT_FALSE(multi->IsLearning()) << "a menu closed without a choice starts nothing";

    ShowLearnMenu(adapter, 1, *host);
    ASSERT_EQ(ShownMenu().GetItemCount(), 2);
    Choose(ShownMenu(), 1); // "Clear & Learn"
    EXPECT_TRUE(multi->IsLearning());
    EXPECT_EQ(shell.multiParameterRefreshes, 1);

    TwMenu* before = &ShownMenu();
    ShowLearnMenu(adapter, 1, *host);
    EXPECT_FALSE(multi->IsLearning());
    // Opening a menu replaces the closed one, so the unchanged address shows that the call only
    // stopped the learning. The missing input grab shows that the old menu was not opened again.
    EXPECT_EQ(&ShownMenu(), before) << "no new menu while it learned";
    EXPECT_FALSE(before->HoldsInputGrab());
}

} // namespace
