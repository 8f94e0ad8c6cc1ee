// Buttons: clicks from mouse and keys, toggles, groups, standard buttons ending a modal run,
// the default button, the repeater's timing and the overlay of a button without background.
#include "controls/basic/button.h"
#include "controls/basic/rich_text.h"
#include "controls/core/top_window.h"
#include "controls/tests/control_test_peer.h"

#include "controls/core/caption_button.h"
#include "controls/core/drawer_using_style.h"
#include "controls/tests/control_test_fixture.h"
#include "testing/string_text.h"
#include "windows/bitmap.h"
#include "windows/virtual_keys.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts the click and notify events of the buttons it watches, by name.
class TwButtonRecorder : public TwEventTarget {
public:
    // One recorder can watch several buttons. Their events land in a single list in the order of
    // delivery, so a test can compare the order across buttons and across both kinds of event.
    void Watch(TwButton& button) {
        button.clickEvent.AddHandler(this, &TwButtonRecorder::OnClick);
        button.GetNotifyEvent().AddHandler(this, &TwButtonRecorder::OnNotify);
    }
    void OnClick(const TwOnClickParams& params) {
        // The click parameters carry the sending control as an integer in word1. Casting it back
        // gives access to its name, so a click on the first button is recorded as "A:click".
        events.push_back(Utf8(reinterpret_cast<TwControl*>(params.word1)->GetName()) + ":click");
    }
    // A notify entry has no button name, so a test that expects one has to make sure that only one
    // watched button can send it.
    void OnNotify(const TwOnNotifyParams&) { events.push_back("notify"); }

    std::vector<std::string> events;
};

// A 200 x 100 window holding three buttons side by side at x 10, 60, 110 (40 x 20 each).
class TwButtonTest : public TwControlTest {
protected:
    TwButtonTest() {
        window.SetSizeValue({200, 100});
        for (int index = 0; index < 3; ++index) {
            // The x positions come out as 10, 60 and 110. With a width of 40, a mouse at x 20 or
            // 25 hits the first button and x 190 lies to the right of all three.
            buttons[index]->SetPositionValue({10 + 50 * index, 10});
            buttons[index]->SetSizeValue({40, 20});
        }
        MakeWindow(window);
        TwControlTestPeer::AddUnhandledEventReceiver(window);
        for (TwButton* button : buttons) {
            recorder.Watch(*button);
        }
    }
    // Members are destroyed in reverse order of declaration, so the recorder would go before the
    // window. Disconnecting in the body happens while the recorder and the window both still
    // exist.
    ~TwButtonTest() override { recorder.DisconnectEvents(); }

    // Dispatches the whole sequence first and runs the posted events once at the end. The list is
    // copied and then cleared, so each call returns only what was recorded since the last
    // clearing.
    std::vector<std::string> Run(const std::vector<TwSystemEvent>& events) {
        for (const TwSystemEvent& event : events) {
            window.DispatchEvent(event);
        }
        RunPostedEvents();
        std::vector<std::string> seen = recorder.events;
        recorder.events.clear();
        return seen;
    }

    // Must stay declared before the buttons, because their initialisers pass its address as the
    // parent.
    TwTestControl window{nullptr, "W"};
    TwButton* buttons[3] = {new TwButton(&window, "A", TwContentRef::FromText("A", 8)),
                            new TwButton(&window, "B", TwContentRef::FromText("B", 8)),
                            new TwButton(&window, "C", TwContentRef::FromText("C", 8))};
    TwButtonRecorder recorder;
};

// The events of a case go through a single Run call, and expected is the complete list it must
// return, in order. An empty list means that nothing at all may be recorded.
struct ClickCase {
    const char* description;
    std::vector<TwSystemEvent> events;
    std::vector<std::string> expected;
};

TEST_F(TwButtonTest, ClicksComeOnReleaseInsideAndOnEnterRelease) {
    // The y of 20 lies inside the row of buttons, which covers 10 to 29, so only x decides what is
    // hit.
    const auto mouse = [](int type, int x) { return Mouse(type, x, 20); };
    const ClickCase cases[] = {
        {"press and release inside",
         {mouse(TwSystemEvent::LeftButtonDown, 20), mouse(TwSystemEvent::LeftButtonUp, 25)},
         {"A:click"}},
        {"press inside, release outside",
         {mouse(TwSystemEvent::LeftButtonDown, 20), mouse(TwSystemEvent::LeftButtonUp, 190)},
         {}},
        {"press alone", {mouse(TwSystemEvent::LeftButtonDown, 20)}, {}},
    };
    for (const ClickCase& test : cases) {
        EXPECT_EQ(Run(test.events), test.expected) << test.description;
        // The case with a press alone leaves the button held. A release at (190, 90), outside all
        // three buttons, ends that press without a click, and clearing the list keeps leftovers
        // out of the next case.
        window.DispatchEvent(Mouse(TwSystemEvent::LeftButtonUp, 190, 90));
        RunPostedEvents();
        recorder.events.clear();
    }
    // The keyboard half works on the focused button, so the click expected below carries the name
    // B.
    buttons[1]->SetFocus();
    EXPECT_EQ(Run({Key(TwSystemEvent::KeyDown, TwVirtualKey::Return)}), std::vector<std::string>{})
        << "the Enter press only shows the button pressed";
    // Bit 8 of the draw state is the pressed look. It is set while Enter is held and gone after
    // the release.
    EXPECT_NE(buttons[1]->GetDrawState() & 8, 0);
    EXPECT_EQ(Run({Key(TwSystemEvent::KeyUp, TwVirtualKey::Return)}),
              std::vector<std::string>{"B:click"});
    EXPECT_EQ(buttons[1]->GetDrawState() & 8, 0);
}

TEST_F(TwButtonTest, SwitchableButtonTogglesNotifiesAndStoresItsState) {
    TwButton& button = *buttons[0];
    button.SetClassFlags(button.GetClassFlags() | (TwButton::SwitchableFlag));
    const std::vector<TwSystemEvent> click{Mouse(TwSystemEvent::LeftButtonDown, 20, 20),
                                           Mouse(TwSystemEvent::LeftButtonUp, 20, 20)};
    // The state change is announced before the click, and the order in the list is part of the
    // check.
    EXPECT_EQ(Run(click), (std::vector<std::string>{"notify", "A:click"}));
    EXPECT_TRUE(button.IsSwitched());
    EXPECT_NE(button.GetDrawState() & 8, 0) << "a switched button looks pressed";
    TwXMLItem state("A");
    EXPECT_TRUE(button.SaveState(state));
    EXPECT_EQ(Utf8(state.GetAttribute("switched")), "1");
    // The returned events are ignored here. The second click matters only because it switches the
    // button back off, which also lets the load below prove that it sets the state.
    Run(click);
    EXPECT_FALSE(button.IsSwitched());

    TwXMLItem stored("A");
    stored.SetAttributeInt("switched", 1);
    button.LoadState(stored);
    EXPECT_TRUE(button.IsSwitched());
}

TEST_F(TwButtonTest, GroupButtonsShareOneCell) {
    // The shared cell holds the switched value of the selected button. The buttons get the values
    // 0, 1 and 2, so -1 matches none of them and means no selection.
    std::int32_t cell = -1;
    for (int index = 0; index < 3; ++index) {
        // The first button joins without a partner and starts the group. The others join through
        // it, and all three receive the same cell.
        buttons[index]->JoinGroup(&cell, index == 0 ? nullptr : buttons[0]);
        buttons[index]->SetSwitchedValue(index);
    }
    buttons[0]->SetSwitched(true);
    ASSERT_EQ(cell, 0);
    // The dirty marks are cleared after the first selection, so any mark found below comes from
    // the next SetSwitched call alone.
    for (TwButton* button : buttons) {
        TwControlTestPeer::SetDirty(*button, 0);
        TwControlTestPeer::SetDirtyRect(*button, TwEmptyRect);
    }

    // The cell goes from 0 to 2. Only the first and the third button change their look, so the
    // middle one must stay clean.
    buttons[2]->SetSwitched(true);
    EXPECT_EQ(cell, 2);
    EXPECT_FALSE(buttons[0]->IsSwitched());
    EXPECT_TRUE(buttons[2]->IsSwitched());
    EXPECT_NE(TwControlTestPeer::GetDirty(*buttons[0]), 0)
        << "the previously selected button repaints";
    EXPECT_EQ(TwControlTestPeer::GetDirty(*buttons[1]), 0);
    EXPECT_NE(TwControlTestPeer::GetDirty(*buttons[2]), 0);

    buttons[2]->SetSwitched(true);
    EXPECT_EQ(cell, 2) << "selecting the selected button changes nothing";
    // The same SetSwitched(true) call on the selected button now has another effect: with this
    // flag it puts the cell back to -1 instead of leaving it at 2.
    buttons[2]->SetClassFlags(buttons[2]->GetClassFlags() | (TwButton::UnswitchableFlag));
    buttons[2]->SetSwitched(true);
    EXPECT_EQ(cell, -1) << "an unswitchable button deselects itself";
    for (TwButton* button : buttons) {
        EXPECT_FALSE(button->IsSwitched());
    }

    delete buttons[1]; // leaves the ring: the others still walk it safely
    buttons[1] = nullptr;
    // Selecting the first and then the third button works across the gap in the group, and the
    // cell ends at 2.
    buttons[0]->SetSwitched(true);
    buttons[2]->SetSwitched(true);
    EXPECT_EQ(cell, 2);
}

TEST_F(TwButtonTest, StandardButtonsCarryTextIconAndModalValue) {
    struct Row {
        int kind;
        const char* text;
        std::int32_t icon;
        std::int32_t modal;
    };
    // Close shares icon and modal value with Cancel. Yes and No reuse the Ok and Cancel icons but
    // have the values 3 and 4 of their own, and Process carries 0.
    const Row rows[] = {{TwButton::OkKind, "Ok", TwStdIcon::Ok, 1},
                        {TwButton::CancelKind, "Cancel", TwStdIcon::Cancel, 2},
                        {TwButton::CloseKind, "Close", TwStdIcon::Cancel, 2},
                        {TwButton::YesKind, "Yes", TwStdIcon::Ok, 3},
                        {TwButton::NoKind, "No", TwStdIcon::Cancel, 4},
                        {TwButton::ProcessKind, "Process", TwStdIcon::Process, 0}};
    for (const Row& row : rows) {
        TwButton button(&window, "standard", row.kind);
        const TwContentRef content = button.GetContent();
        EXPECT_EQ(Utf8(content.GetText()), row.text);
        EXPECT_EQ(content->imageNumber, row.icon) << row.text;
        EXPECT_EQ(content->alignment, 0) << "button contents are centred";
        EXPECT_EQ(button.GetModalValue(), row.modal) << row.text;
    }
    // The six kinds of the table are accepted. The number 6 is none of them, and the constructor
    // reports it with an exception.
    EXPECT_THROW(TwButton(&window, "bad", 6), TwException);
}

TEST_F(TwButtonTest, OkButtonEndsTheModalRunWithOk) {
    TwButton* ok = new TwButton(&window, "ok", TwButton::OkKind);
    recorder.Watch(*ok);
    // The window state is set through the test peer and no modal loop is started, so the click can
    // be made from plain test code. The result of 1 is the modal value of the Ok kind.
    TwControlTestPeer::WindowPart(window).SetOpenModal(true);
    TwControlTestPeer::WindowPart(window).SetModeless(true);
    ok->PerformClick(0, 0);
    RunPostedEvents();
    EXPECT_EQ(window.GetWindowState().GetModalResult(), 1);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"ok:click"});
}

TEST_F(TwButtonTest, DefaultButtonTakesTheWindowsUnhandledEnter) {
    buttons[2]->MakeDefault();
    // The focus is on the window and not on the third button, so the click can only come from its
    // role as default button.
    window.SetFocus();
    EXPECT_EQ(Run({Key(TwSystemEvent::KeyDown, TwVirtualKey::Return),
                   Key(TwSystemEvent::KeyUp, TwVirtualKey::Return)}),
              std::vector<std::string>{"C:click"});
}

TEST_F(TwButtonTest, RepeaterClicksOnPressAndFasterWhileHeld) {
    // The repeater lies below the row of three at (10, 50) and is 40 x 20, so the mouse at (20,
    // 60) hits it and none of the others.
    auto* repeater = new TwRepeaterButton(&window, "R");
    repeater->SetPositionValue({10, 50});
    repeater->SetSizeValue({40, 20});
    // The repeater was added after the fixture had made the window, so the clip rectangles are
    // brought up to date before the first mouse event.
    window.UpdateClipRects();
    int clicks = 0;
    struct Counter : TwEventTarget {
        int* count = nullptr;
        void OnClick(const TwOnClickParams&) { ++*count; }
    } counter;
    counter.count = &clicks;
    repeater->clickEvent.AddHandler(&counter, &Counter::OnClick);

    window.DispatchEvent(Mouse(TwSystemEvent::LeftButtonDown, 20, 60));
    RunPostedEvents();
    EXPECT_EQ(clicks, 1) << "the press clicks at once";
    EXPECT_TRUE(repeater->GetFlags().IsTimerRunning());
    // A simulated clock: the press is time 0 and each entry is the moment of one tick. OnTimer is
    // called by hand, so the test does not wait.
    std::vector<int> times{0};
    int now = 0;
    for (int tick = 0; tick < 18; ++tick) {
        // The interval is read before OnTimer, because the tick shortens it. Read afterwards, the
        // first step would no longer be 200.
        now += repeater->GetCurrentInterval();
        times.push_back(now);
        repeater->OnTimer();
    }
    RunPostedEvents();
    // One click from the press and one from each of the 18 ticks.
    EXPECT_EQ(clicks, 19);
    // The steps between these times are 200, 180, 162, 145, 130, 117 and 105: each is nine tenths
    // of the one before, rounded down. The last two steps, both 40, show that the interval stops
    // shrinking.
    EXPECT_EQ(std::vector<int>(times.begin(), times.begin() + 8),
              (std::vector<int>{0, 200, 380, 542, 687, 817, 934, 1039}));
    EXPECT_EQ(times[17] - times[16], 40);
    EXPECT_EQ(times[18] - times[17], 40);

    repeater->SetFocus();
    // Enter arrives while the mouse button is still down, so two inputs hold the repeater at once.
    window.DispatchEvent(Key(TwSystemEvent::KeyDown, TwVirtualKey::Return));
    RunPostedEvents();
    EXPECT_EQ(clicks, 19) << "the second input neither clicks nor restarts";
    window.DispatchEvent(Mouse(TwSystemEvent::LeftButtonUp, 20, 60));
    RunPostedEvents();
    EXPECT_EQ(clicks, 19) << "a repeater never clicks on the release";
    EXPECT_FALSE(repeater->GetFlags().IsTimerRunning())
        << "the mouse release stops it while Enter is held";
    // The counter is a local variable and dies before the fixture's window with the repeater, so
    // it has to be disconnected first.
    counter.DisconnectEvents();
}

TEST_F(TwButtonTest, ButtonWithoutBackgroundDrawsAnOverlayOnlyWhenHoveredOrPressed) {
    TwButton& button = *buttons[0];
    button.SetButtonBackground(false);
    TwBitmap target(TwSize{40, 20}, false);
    // Paints the target grey again on each call, draws only the decoration and returns the red of
    // the pixel at (5, 5). Results therefore never add up: 128 means untouched.
    const auto overlaidRed = [&]() {
        TwDrawerUsingStyle drawer(button, *style);
        drawer.SetTarget(&target);
        // The corners are inclusive, so 0 to 39 and 0 to 19 cover the whole 40 x 20 bitmap.
        drawer.FillRectangle(0, 0, 39, 19, TwColor{128, 128, 128, 255}, TwColorOp::Copy);
        button.DrawDecoration(drawer);
        return target.GetPixels()[5 * 40 + 5].red;
    };
    // The fake style's shape colour is nearly black: an overlay darkens the grey, the inverted
    // overlay of a pressed button brightens it.
    EXPECT_EQ(overlaidRed(), 128) << "idle: no overlay";
    button.SetClassFlags(button.GetClassFlags() | (TwButton::FaintOverlayFlag));
    EXPECT_LT(overlaidRed(), 128);
    // Drops the faint overlay, so the next measurement shows the effect of the pressed flag alone.
    button.SetClassFlags(0);
    button.SetClassFlags(button.GetClassFlags() | (TwButton::MousePressedFlag));
    const auto pressed = overlaidRed();
    EXPECT_GT(pressed, 128);
    EXPECT_TRUE(button.GetFlags().IsInvertColors())
        << "a pressed button draws its content inverted";
    // The pressed flag is still set here, so this shows that the flag against overlays wins over
    // it.
    button.SetClassFlags(button.GetClassFlags() | (TwButton::NoOverlayFlag));
    EXPECT_EQ(overlaidRed(), 128);
}

TEST_F(TwButtonTest, ButtonBoundToACaptionButtonTogglesItsState) {
    std::uint8_t pinned = 0;
    TwCaptionButton pin("pin", TwContentRef::FromIcon(TwStdIcon::Ok, 0), true, &pinned);
    EXPECT_TRUE(pin.HasFlag(TwCaptionButton::Switchable));
    EXPECT_TRUE(pin.HasFlag(TwCaptionButton::CanSwitchOff));
    TwCaptionButton own("own", TwContentRef(), false, nullptr, 1);
    EXPECT_TRUE(own.IsSwitched()) << "without a cell the record keeps its own state";

    TwButton& button = *buttons[0];
    button.SetClassFlags(button.GetClassFlags() | (TwButton::SwitchableFlag));
    // The button now works on the state that the caption button points to, which is the pinned
    // variable. A click changes it at once, before any posted event has run.
    button.SetSwitchedRef(TwStateRef<std::uint8_t>::Cell(pin.toggle));
    button.PerformClick(20, 20);
    EXPECT_EQ(pinned, 1);
    EXPECT_TRUE(pin.IsSwitched());
    // The button's own state is still off, so the next click turns it on. Were the cell still
    // bound, the same click would set pinned back to 0.
    button.SetSwitchedRef(TwStateRef<std::uint8_t>::Own());
    button.PerformClick(20, 20);
    EXPECT_EQ(pinned, 1) << "bound back to its own state, the cell is left alone";
    EXPECT_TRUE(button.IsSwitched());
    RunPostedEvents();
}

TEST_F(TwButtonTest, ButtonWithInfoShowsLeftAlignedRichText) {
    TwButtonWithInfo info(&window, "info", "Title", "Explanation", TwStdIcon::Ok);
    const TwContentRef content = info.GetContent();
    EXPECT_NE(content->richText, nullptr);
    EXPECT_EQ(content->alignment, 1) << "left,center";
    EXPECT_FALSE(content->richText->GetSingleLineDefault()) << "a long explanation wraps";
    EXPECT_EQ(info.GetControlType(), TwControlType::Button);
}

TEST_F(TwButtonTest, XmlAttributesSetTheButtonUp) {
    TwXMLItem element("button");
    element.SetAttribute("switchable", "1");
    element.SetAttribute("switched", "1");
    // The modal value is given by name, and cancel becomes 2, the same value the standard Cancel
    // button has.
    element.SetAttribute("modalvalue", "cancel");
    element.SetAttribute("showbackground", "0");
    element.SetAttribute("defaultbutton", "1");
    TwButton& button = *buttons[0];
    button.LoadFromXml(element);
    EXPECT_NE(button.GetClassFlags() & TwButton::SwitchableFlag, 0);
    EXPECT_TRUE(button.IsSwitched());
    EXPECT_EQ(button.GetModalValue(), 2);
    EXPECT_EQ(button.GetControlType(), TwControlType::NoBackground);
    EXPECT_NE(button.GetClassFlags() & TwControl::DefaultControlFlag, 0);
}

} // namespace
