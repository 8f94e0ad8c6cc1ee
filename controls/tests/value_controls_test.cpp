// Trackers, rotators and knobs: input tables for the wheel, keys, drags (direct, fine, endless)
// and clicks, the value-entry prompt, restoring with Escape, second values and cursors.
#include "controls/tests/control_test_fixture.h"
#include "controls/tests/value_test_style.h"
#include "controls/value/knob.h"
#include "controls/value/rotator.h"
#include "controls/value/tracker.h"
#include "controls/value/value_entry.h"
#include "windows/virtual_keys.h"
#include "xml/values/value_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A range of 0 to 1000 gives a plain step of 1.
using Number = TwValueNumber<double, double, 0, 0>;
using Event = TwSystemEvent;

// The virtual-key code of the letter A, a key the tracker has no use for and must leave
// unconsumed.
constexpr int KeyA = 0x41;

// Counts the notifications a user change posts.
template <typename T>
class Counting : public T {
public:
    using T::T;
    // Replaces the base method without calling it, so a user change is counted here and not
    // posted.
    void PostNotify() override { ++notifications; }
    int notifications = 0;
};

// What the installed prompt was asked to show.
struct Prompted {
    // True when the prompt was asked for the control's second value.
    bool second = false;
    std::string title;
    std::string text;
};
// At file scope because the prompt is installed as a plain function and has no object to store
// into. The fixture empties it before each test.
std::vector<Prompted> prompts;

// Stands in for the real prompt: it shows nothing and copies the texts into strings of its own, so
// a record stays valid after the call.
void RecordPrompt(TwControlValue&, bool second, const TwString& title, const TwString& text) {
    prompts.push_back({second, title.ToUTF8(true).GetChars(), text.ToUTF8(true).GetChars()});
}

// The controls sit at (10, 10) in a window; events carry window coordinates, so the fixture
// adds the offset.
class TwValueControlsTest : public TwControlTest {
protected:
    static constexpr int Offset = 10;

    TwValueControlsTest() {
        window.SetSizeValue({200, 100});
        // Kept so that Pointer can read where a control has put the mouse pointer.
        native = &MakeWindow(window);
        window.SetStyleValue(&valueStyle);
        prompts.clear();
        // The prompt is shared by the whole process, so the previous one is kept and put back by
        // the destructor.
        previousPrompt = TwSetValueEntryPrompt(&RecordPrompt);
    }
    ~TwValueControlsTest() override {
        TwSetValueEntryPrompt(previousPrompt);
        window.SetStyleValue(nullptr);
    }

    // The text the value shows at the number.
    static std::string Shown(double number) {
        // Formats through the same number type and range as the controls under test, so the
        // expected text does not depend on a format spelled out here.
        const Number value(TwValueStorage<double>(number), 0.0, 1000.0);
        return value.GetDisplayText().ToUTF8(true).GetChars();
    }
    // The tests never delete the number. They hand it to a control and read it through this
    // pointer while that control exists.
    static Number* Make(double start) {
        return new Number(TwValueStorage<double>(start), 0.0, 1000.0);
    }

    // Places the control at (Offset, Offset) with the size and gives it the focus.
    void Place(TwControl& control, TwPoint extent) {
        control.SetPositionValue({Offset, Offset});
        control.SetSizeValue(extent);
        window.UpdateClipRects();
        // Keys are sent to the window, so the control under test needs the focus to receive them.
        control.SetFocus();
    }

    // The modifiers also carry the held mouse buttons, which is why drags pass Event::LeftButton
    // with each press and move.
    std::int32_t Send(int type, int x, int y, std::uint8_t modifiers = 0) {
        return window.DispatchEvent(Mouse(type, x + Offset, y + Offset, modifiers));
    }
    // The wheel is turned over the point (5, 5) of the control; 120 is one notch.
    std::int32_t Wheel(int delta, std::uint8_t modifiers = 0) {
        TwSystemEvent event = Mouse(Event::Wheel, Offset + 5, Offset + 5, modifiers);
        event.wheelDelta = delta;
        return window.DispatchEvent(event);
    }
    std::int32_t Press(int key, std::uint8_t modifiers = 0) {
        return window.DispatchEvent(Key(Event::KeyDown, key, modifiers));
    }
    // The pointer position the control put back, in control coordinates.
    TwPoint Pointer() const { return {native->cursor.x - Offset, native->cursor.y - Offset}; }

    // Declared before the window and therefore destroyed after it, since the window holds a
    // pointer to this style.
    TwValueTestStyle valueStyle;
    TwTestControl window{nullptr, TwString("window")};
    TwFakeNativeWindow* native = nullptr;
    TwValueEntryPrompt previousPrompt = nullptr;
};

// One event (or key press) on a control whose value starts at 50.
struct StepCase {
    // Printed with a failed check, to tell which row of the table it came from.
    const char* name;
    int key;   // 0: a wheel event with the delta
    int delta; // wheel delta
    // The values expected after the event, both controls having started at 500.
    int tracker;
    int rotator;
};

TEST_F(TwValueControlsTest, WheelAndKeysStepTrackersAndRotators) {
    // A notch moves the tracker four steps and the rotator one: 240 is two notches, so 500 becomes
    // 508 and 502. Half a notch changes neither. An arrow key is one step on both, while Home and
    // End go to the ends of the range, 0 and 1000.
    const StepCase cases[] = {
        {"half a notch", 0, 60, 500, 500},           {"two notches", 0, 240, 508, 502},
        {"one notch down", 0, -120, 496, 499},       {"home", TwVirtualKey::Home, 0, 0, 0},
        {"end", TwVirtualKey::End, 0, 1000, 1000},   {"left", TwVirtualKey::Left, 0, 499, 499},
        {"down", TwVirtualKey::Down, 0, 499, 499},   {"up", TwVirtualKey::Up, 0, 501, 501},
        {"right", TwVirtualKey::Right, 0, 501, 501},
    };
    for (const StepCase& c : cases) {
        Number* trackerValue = Make(500);
        Number* rotatorValue = Make(500);
        auto* tracker = new TwTracker(&window, TwString("tracker"), trackerValue, true);
        auto* rotator = new TwRotator(&window, TwString("rotator"), rotatorValue, true);
        // Both controls are placed at the same spot of one window, so the one not under test is
        // hidden from the events.
        rotator->GetFlags().SetVisible(false);
        Place(*tracker, {100, 20});
        // 1 means consumed, and it is expected for the half notch as well, although the value does
        // not move.
        EXPECT_EQ(c.key == 0 ? Wheel(c.delta) : Press(c.key), 1) << c.name;
        tracker->GetFlags().SetVisible(false);
        rotator->GetFlags().SetVisible(true);
        Place(*rotator, {40, 40});
        EXPECT_EQ(c.key == 0 ? Wheel(c.delta) : Press(c.key), 1) << c.name;
        // The numbers are read before the controls are deleted below, because the pointers are not
        // used beyond that.
        EXPECT_EQ(trackerValue->GetValue(), c.tracker) << c.name;
        EXPECT_EQ(rotatorValue->GetValue(), c.rotator) << c.name;
        delete tracker;
        delete rotator;
    }
}

// The value follows the position on the bar: 1000 is spread over 80 of the 100 pixels, 12.5 for
// each, so x = 40 gives 500 and x = 60 gives 750.
TEST_F(TwValueControlsTest, TrackerDirectDragFollowsThePointerAndEscapeRestores) {
    Number* value = Make(200);
    auto* tracker = new Counting<TwTracker>(&window, TwString("tracker"), value, true);
    Place(*tracker, {100, 20});

    Send(Event::LeftButtonDown, 40, 5, Event::LeftButton);
    EXPECT_TRUE(tracker->IsDirectDragging());
    // The press alone already moves the value to the pointer, before any mouse move.
    EXPECT_EQ(value->GetValue(), 500);
    Send(Event::MouseMove, 60, 5, Event::LeftButton);
    EXPECT_EQ(value->GetValue(), 750);
    {
        TwCursor* cursor = nullptr;
        EXPECT_EQ(tracker->HitTest(60, 5, cursor), TwStdCursor::Arrow);
    }
    // Escape puts back the value of the press and the drag goes on.
    EXPECT_EQ(Press(TwVirtualKey::Escape), 1);
    // Goes back to 200, the value before the press, and not to the 500 that the press had set.
    EXPECT_EQ(value->GetValue(), 200);
    EXPECT_TRUE(tracker->IsDirectDragging());
    Send(Event::MouseMove, 20, 5, Event::LeftButton);
    // The position decides, not the distance moved since Escape: 20 of 80 pixels is 250.
    EXPECT_EQ(value->GetValue(), 250);
    Send(Event::LeftButtonUp, 20, 5);
    EXPECT_FALSE(tracker->IsDirectDragging());
    EXPECT_TRUE(prompts.empty());
    // The press, the move to 60, Escape and the move to 20 count one each; the release changes
    // nothing and adds none.
    EXPECT_EQ(tracker->notifications, 4);

    // Without a drag Escape goes on to the window (one with closeonescape would close).
    window.GetFlags().SetCloseOnEscape(false);
    // Calls the control directly to see its own answer: 0 means it leaves the key to others.
    EXPECT_EQ(tracker->OnEvent(Key(Event::KeyDown, TwVirtualKey::Escape)), 0);
    EXPECT_EQ(tracker->OnEvent(Key(Event::KeyDown, TwVirtualKey::Back)), 0);
    EXPECT_EQ(tracker->OnEvent(Key(Event::KeyUp, TwVirtualKey::Escape)), 0);
    EXPECT_EQ(tracker->OnEvent(Key(Event::KeyDown, KeyA)), 0);
    // Releasing a key that the tracker handles is consumed just like pressing it.
    EXPECT_EQ(tracker->OnEvent(Key(Event::KeyUp, TwVirtualKey::Home)), 1);
}

TEST_F(TwValueControlsTest, TrackerFineDragStepsPerPixelWithThePointerHeld) {
    // One way to start a fine drag: the button message, the modifiers held throughout and the
    // matching release.
    struct Case {
        const char* name;
        int press;
        std::uint8_t modifiers;
        int release;
    };
    const Case cases[] = {
        {"ctrl left", Event::LeftButtonDown, Event::Control, Event::LeftButtonUp},
        {"ctrl right", Event::RightButtonDown, Event::Control, Event::RightButtonUp},
        {"middle", Event::MiddleButtonDown, 0, Event::MiddleButtonUp},
    };
    for (const Case& c : cases) {
        Number* value = Make(500);
        auto* tracker = new TwTracker(&window, TwString("tracker"), value, true);
        Place(*tracker, {100, 20});
        Send(c.press, 30, 10, c.modifiers);
        // Unlike a direct drag, the press leaves the value alone: the 506 below is 500 plus the
        // move.
        EXPECT_TRUE(tracker->IsFineDragging()) << c.name;
        TwCursor* cursor = nullptr;
        EXPECT_EQ(tracker->HitTest(30, 10, cursor), TwStdCursor::Hollow) << c.name;
        Send(Event::MouseMove, 35, 4, c.modifiers);
        // The pointer went 5 pixels right and 6 up, and the value rises by 6, not 11: the two
        // directions are not added. One pixel is one step.
        EXPECT_EQ(value->GetValue(), 506) << c.name;
        // The pointer went back to the anchor, so the next move counts from there.
        EXPECT_EQ(Pointer().x, 30) << c.name;
        EXPECT_EQ(Pointer().y, 10) << c.name;
        Send(Event::MouseMove, 30, 12, c.modifiers);
        // Two pixels down from the anchor at y = 10 take two steps off 506.
        EXPECT_EQ(value->GetValue(), 504) << c.name;
        Send(c.release, 30, 10);
        EXPECT_FALSE(tracker->IsFineDragging()) << c.name;
        // With Control held, neither the left nor the right button counts as a click that asks for
        // a value.
        EXPECT_TRUE(prompts.empty()) << c.name;
        delete tracker;
    }
}

TEST_F(TwValueControlsTest, TrackerValueEntryOpensOnTheRelease) {
    // afterPress is the value right after the button goes down; prompt tells whether the release
    // opens the value entry.
    struct Case {
        const char* name;
        int x;
        std::uint8_t modifiers;
        bool valueEntry;
        int afterPress;
        bool prompt;
    };
    const Case cases[] = {
        {"shift click on the bar", 40, Event::Shift, true, 300, true},
        {"click in the value button", 90, 0, true, 300, true},
        {"value entry off: direct drag", 90, 0, false, 1000, false},
        {"plain click on the bar", 40, 0, true, 500, false},
    };
    for (const Case& c : cases) {
        // The records would otherwise pile up over the cases, and the size check below counts this
        // case alone.
        prompts.clear();
        Number* value = Make(300);
        auto* tracker = new TwTracker(&window, TwString("tracker"), value, true);
        tracker->SetValueEntry(c.valueEntry);
        Place(*tracker, {100, 20});
        Send(Event::LeftButtonDown, c.x, 5, c.modifiers | Event::LeftButton);
        // A press that leads to the prompt keeps 300. The others jump to the pointer: x = 40 is
        // 500, and x = 90 lies past the 80 pixels of the bar and gives the maximum.
        EXPECT_EQ(value->GetValue(), c.afterPress) << c.name;
        EXPECT_TRUE(prompts.empty()) << c.name;
        Send(Event::LeftButtonUp, c.x, 5, c.modifiers);
        // Has to be an assertion: the lines below read prompts[0], which does not exist if nothing
        // was recorded.
        ASSERT_EQ(prompts.size(), c.prompt ? 1U : 0U) << c.name;
        if (c.prompt) {
            EXPECT_EQ(prompts[0].title, "Enter new value") << c.name;
            EXPECT_EQ(prompts[0].text, Shown(300)) << c.name;
            EXPECT_FALSE(prompts[0].second) << c.name;
        }
        TwCursor* cursor = nullptr;
        // The link cursor over the value button appears just when value entry is on, so the cursor
        // agrees with what a click there does.
        EXPECT_EQ(tracker->HitTest(90, 5, cursor) == TwStdCursor::Link, c.valueEntry) << c.name;
        delete tracker;
    }
    // The accepted text sets the value and notifies.
    auto* tracker = new Counting<TwTracker>(&window, TwString("tracker"), Make(300), true);
    EXPECT_TRUE(TwAcceptValueEntry(*tracker, false, TwString("64")));
    // The cast is valid because Make created the number with exactly this type.
    EXPECT_EQ(static_cast<Number*>(tracker->GetValue())->GetValue(), 64);
    EXPECT_EQ(tracker->notifications, 1);
    // This tracker was built without a second value, so there is nothing to set and the call
    // reports false.
    EXPECT_FALSE(TwAcceptValueEntry(*tracker, true, TwString("64")));
    delete tracker;
}

TEST_F(TwValueControlsTest, TrackerSecondValueAnswersAltAndTheRightButton) {
    Number* lower = Make(200);
    Number* upper = Make(800);
    // One tracker with two values. Alt, or the right button, directs the input to the upper one.
    auto* tracker = new TwTracker(&window, TwString("range"), lower, true, upper, true);
    Place(*tracker, {100, 20});

    Wheel(120, Event::Alt);
    // One notch is four steps for the second value as well.
    EXPECT_EQ(upper->GetValue(), 804);
    Press(TwVirtualKey::Left, Event::Alt);
    EXPECT_EQ(upper->GetValue(), 803);
    Send(Event::LeftButtonDown, 10, 10, Event::Control | Event::Alt | Event::LeftButton);
    Send(Event::MouseMove, 10, 7, Event::Control | Event::Alt | Event::LeftButton);
    Send(Event::LeftButtonUp, 10, 10);
    // Control makes it a fine drag and Alt picks the upper value: 3 pixels up take 803 to 806. A
    // direct drag would have jumped to the position x = 10 instead.
    EXPECT_EQ(upper->GetValue(), 806);
    Press(TwVirtualKey::End, Event::Alt);
    EXPECT_EQ(upper->GetValue(), 1000);
    // None of the Alt input may leak into the first value.
    EXPECT_EQ(lower->GetValue(), 200);

    // A right drag moves the second value; the release ends it without a prompt.
    Send(Event::RightButtonDown, 60, 5, Event::RightButton);
    // The same scale as for the first value: 60 of 80 pixels is 750, and 64 is 800.
    EXPECT_EQ(upper->GetValue(), 750);
    Send(Event::MouseMove, 64, 5, Event::RightButton);
    EXPECT_EQ(upper->GetValue(), 800);
    Send(Event::RightButtonUp, 64, 5);
    EXPECT_FALSE(tracker->IsDirectDragging());
    EXPECT_EQ(lower->GetValue(), 200);
    // The right button both drags and, with Shift, asks for a value; a plain drag must not end in
    // the prompt.
    EXPECT_TRUE(prompts.empty());

    // Shift with the right button asks for the maximum.
    Send(Event::RightButtonDown, 40, 5, Event::Shift | Event::RightButton);
    Send(Event::RightButtonUp, 40, 5, Event::Shift);
    ASSERT_EQ(prompts.size(), 1U);
    EXPECT_EQ(prompts[0].title, "Enter new maximum value");
    EXPECT_TRUE(prompts[0].second);
    // The prompt is filled with the second value as the drag left it, 800.
    EXPECT_EQ(prompts[0].text, Shown(800));
}

TEST_F(TwValueControlsTest, RightClickRestoresTheDefault) {
    Number* trackerValue = Make(400);
    Number* knobValue = Make(400);
    auto* tracker = new TwTracker(&window, TwString("tracker"), trackerValue, true);
    Place(*tracker, {100, 20});
    // Moves the value to 1000 first, so that the return to the default can be seen.
    Press(TwVirtualKey::End);
    Send(Event::RightButtonDown, 10, 5, Event::RightButton);
    Send(Event::RightButtonUp, 10, 5);
    // The default is the value the number was created with; nothing in the test sets one
    // separately.
    EXPECT_EQ(trackerValue->GetValue(), 400);
    // The knob is placed at the same spot, so the tracker has to be out of the way of its events.
    tracker->GetFlags().SetVisible(false);

    auto* knob = new TwKnob(&window, TwString("knob"), knobValue, true);
    Place(*knob, {120, 30});
    Press(TwVirtualKey::Home);
    EXPECT_EQ(knobValue->GetValue(), 0);
    Send(Event::RightButtonDown, 5, 5, Event::RightButton);
    // Checked without a release: the knob restores the default on the press.
    EXPECT_EQ(knobValue->GetValue(), 400);
}

TEST_F(TwValueControlsTest, RotaryDragMovesFourStepsPerPixelOrOneWhenFine) {
    // middle adds a press of the middle button while the left one is already dragging;
    // moveModifiers are the buttons and keys held during the move.
    struct Case {
        const char* name;
        std::uint8_t moveModifiers;
        bool middle;
        int expected;
    };
    // The move is 10 pixels up in each case: four steps a pixel give 540, and one step a pixel
    // with Control or the middle button gives 510.
    const Case cases[] = {
        {"plain", Event::LeftButton, false, 540},
        {"ctrl", Event::LeftButton | Event::Control, false, 510},
        {"middle held too", Event::LeftButton | Event::MiddleButton, true, 510},
    };
    for (const Case& c : cases) {
        Number* value = Make(500);
        auto* rotator = new Counting<TwRotator>(&window, TwString("rotator"), value, true);
        Place(*rotator, {40, 40});
        Send(Event::LeftButtonDown, 20, 20, Event::LeftButton);
        EXPECT_TRUE(rotator->IsDragging()) << c.name;
        if (c.middle) {
            // Joins a running left drag; it must turn the drag fine without ending it or starting
            // from another value.
            Send(Event::MiddleButtonDown, 20, 20, Event::LeftButton | Event::MiddleButton);
        }
        Send(Event::MouseMove, 20, 10, c.moveModifiers);
        EXPECT_EQ(value->GetValue(), c.expected) << c.name;
        // The pointer is put back to the height of the press, so the drag is not limited by the
        // edge of the screen.
        EXPECT_EQ(Pointer().y, 20) << c.name;
        TwCursor* cursor = nullptr;
        EXPECT_EQ(rotator->HitTest(20, 20, cursor), TwStdCursor::Hollow) << c.name;

        // Backspace restores the value of the press and the drag goes on.
        EXPECT_EQ(Press(TwVirtualKey::Back), 1) << c.name;
        EXPECT_EQ(value->GetValue(), 500) << c.name;
        EXPECT_TRUE(rotator->IsDragging()) << c.name;
        Send(Event::LeftButtonUp, 20, 20);
        EXPECT_FALSE(rotator->IsDragging()) << c.name;
        // Idle, the cursor shows that the control is dragged up and down; during the drag above it
        // was the hollow one.
        EXPECT_EQ(rotator->HitTest(20, 20, cursor), TwStdCursor::ArrowUpDown) << c.name;
        window.GetFlags().SetCloseOnEscape(false);
        // No drag is running any more, so Escape is not consumed. Closing on Escape is switched
        // off around this call and on again for the next case, which uses the same window.
        EXPECT_EQ(rotator->OnEvent(Key(Event::KeyDown, TwVirtualKey::Escape)), 0) << c.name;
        window.GetFlags().SetCloseOnEscape(true);
        // The move and the restore count one each; the presses and the release count none.
        EXPECT_EQ(rotator->notifications, 2) << c.name;
        delete rotator;
    }
}

// The knob has two zones: x = 20 falls on the graphic, which drags, and x = 60 on the value text,
// which opens the prompt.
TEST_F(TwValueControlsTest, KnobValueTextOpensThePromptAndTheGraphicDrags) {
    Number* value = Make(500);
    auto* knob = new TwKnob(&window, TwString("knob"), value, true);
    Place(*knob, {120, 30});
    TwCursor* cursor = nullptr;
    EXPECT_EQ(knob->HitTest(60, 10, cursor), TwStdCursor::Link);
    EXPECT_EQ(knob->HitTest(20, 10, cursor), TwStdCursor::ArrowUpDown);
    // A release below the knob, right of the graphic, still counts as the value text.
    EXPECT_EQ(knob->HitTest(60, 45, cursor), TwStdCursor::Link);

    Send(Event::LeftButtonDown, 60, 10, Event::LeftButton);
    // A press on the text starts no drag; the prompt waits for the release, as on the tracker.
    EXPECT_FALSE(knob->IsDragging());
    Send(Event::LeftButtonUp, 60, 10);
    ASSERT_EQ(prompts.size(), 1U);
    EXPECT_EQ(prompts[0].title, "Enter new value");

    Send(Event::LeftButtonDown, 20, 10, Event::LeftButton);
    EXPECT_TRUE(knob->IsDragging());
    Send(Event::MouseMove, 20, 8, Event::LeftButton);
    // Two pixels up at four steps each: 500 becomes 508.
    EXPECT_EQ(value->GetValue(), 508);
    Send(Event::LeftButtonUp, 20, 10);
    // Still the one prompt from before: the release that ends a drag asks for nothing.
    EXPECT_EQ(prompts.size(), 1U);

    // Shift opens the prompt on a rotator; without value entry the click drags.
    auto* rotator = new TwRotator(&window, TwString("rotator"), Make(50), true);
    // The rotator is placed over the knob's position, so the knob is hidden first.
    knob->GetFlags().SetVisible(false);
    Place(*rotator, {40, 40});
    Send(Event::LeftButtonDown, 20, 20, Event::Shift | Event::LeftButton);
    EXPECT_FALSE(rotator->IsDragging());
    Send(Event::LeftButtonUp, 20, 20, Event::Shift);
    // The knob's prompt is still in the list, so the rotator's is the second.
    EXPECT_EQ(prompts.size(), 2U);
    rotator->SetValueEntry(false);
    Send(Event::LeftButtonDown, 20, 20, Event::Shift | Event::LeftButton);
    // With value entry off Shift has no special meaning left, and the same press starts a drag.
    EXPECT_TRUE(rotator->IsDragging());
}

TEST_F(TwValueControlsTest, KnobLabelIsMadeUniqueAndCentred) {
    auto* knob = new TwKnob(&window, TwString("knob"), Make(50), true);
    // The test keeps this reference to see whether the knob changes content that others may share.
    TwContentRef shared = TwContentRef::FromText(TwString("Gain"), 0);
    knob->SetLabel(shared);
    const TwContentRef label = knob->GetLabel();
    EXPECT_EQ(label.GetText().ToUTF8(true).GetChars(), std::string("Gain"));
    EXPECT_EQ(label.GetLayout(), 25);
    // The knob sets its own layout on the label. It has to do so on a separate copy, or the
    // caller's content would change from layout 0 as well.
    EXPECT_FALSE(label.SharesDataWith(shared));
    EXPECT_EQ(shared.GetLayout(), 0);
}

TEST_F(TwValueControlsTest, ConstructionSettings) {
    // Built without a value. As locals the three controls are destroyed before the fixture's
    // window, which is their parent.
    TwTracker tracker(&window, TwString("tracker"));
    TwRotator rotator(&window, TwString("rotator"));
    TwKnob knob(&window, TwString("knob"));
    EXPECT_EQ(tracker.GetControlType(), TwControlType::Tracker);
    EXPECT_EQ(rotator.GetControlType(), TwControlType::Rotator);
    EXPECT_EQ(knob.GetControlType(), TwControlType::Knob);
    EXPECT_TRUE(tracker.GetFlags().IsHighlightOnHover());
    EXPECT_EQ(tracker.GetLayoutRatio().x, 100);
    EXPECT_EQ(tracker.GetLayoutRatio().y, 0);
    EXPECT_EQ(rotator.GetLayoutRatio().x, 0);
    EXPECT_EQ(knob.GetLayoutRatio().x, 100);
    EXPECT_EQ(knob.GetLayoutRatio().y, 0);
    EXPECT_EQ(tracker.GetStretchFlags(), 1);
    EXPECT_EQ(knob.GetStretchFlags(), 1);
    EXPECT_TRUE(tracker.HasValueEntry());
    EXPECT_TRUE(tracker.HasValueButton());
    // Without a value every operation is a no-op but the events are still consumed.
    EXPECT_EQ(tracker.OnEvent(Key(Event::KeyDown, TwVirtualKey::End)), 1);
    // The right button normally restores the default; with no value to restore, the press is
    // consumed all the same.
    EXPECT_EQ(rotator.OnEvent(Mouse(Event::RightButtonDown, 0, 0)), 1);
}

} // namespace

namespace {

// The knob reports the larger width and height of its label and value text, not their sum; the
// value text is the widest its range shows (here that at the highest value), not the current.
TEST(TwKnobContentTest, ContentSizeIsTheLargerOfLabelAndWidestValueText) {
    // Declared before the window, so that it outlives the window that points to it.
    TwContentTestStyle style;
    style.UseRenderer();
    TwControl window(nullptr, TwString("window"));
    window.SetStyleValue(&style);
    const std::int32_t line = style.font.GetLineHeight();
    struct Case {
        const char* label;
        double value;
        double max;
    };
    // The first case pairs a long label with a short range. The other two pair a one-letter label
    // with a range up to a million, while the current values are just 1 and 2, so a width taken
    // from the current value would differ.
    const Case cases[] = {{"Frequency", 4.0, 10.0}, {"Q", 1.0, 1.0e6}, {"A", 2.0, 1.0e6}};
    for (const Case& c : cases) {
        auto* value = new Number(TwValueStorage<double>(c.value), 0.0, c.max);
        // A local knob, so each case ends with its knob destroyed before the next one is added to
        // the window.
        TwKnob knob(&window, TwString("knob"), value, true);
        knob.SetLabel(TwContentRef::FromText(TwString(c.label), 0));
        const std::int32_t labelWidth = style.font.GetTextWidth(TwString(c.label));
        // A separate number set to the top of the range gives the widest text without moving the
        // knob's own value.
        const Number highest(TwValueStorage<double>(c.max), 0.0, c.max);
        const std::int32_t valueWidth = style.font.GetTextWidth(highest.GetDisplayText());
        std::int32_t x = 0;
        std::int32_t y = 0;
        knob.GetContentSize(x, y);
        EXPECT_EQ(x, std::max(labelWidth, valueWidth)) << c.label;
        // Label and value text are one line high each, and the larger of the two is one line, not
        // two.
        EXPECT_EQ(y, line) << c.label;
    }
}

} // namespace
