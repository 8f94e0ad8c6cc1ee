// The edit-text dialog on the off-screen window system: what it is built of, how its modal and
// non-modal runs end, and the typed value entry of a tracker built on it.
#include "controls/core/top_window.h"
#include "layout/dialogs/edit_text_dialog.h"

#include "controls/basic/button.h"
#include "controls/basic/control_value.h"
#include "controls/basic/static_controls.h"
#include "controls/text/edit.h"
#include "controls/value/knob.h"
#include "controls/value/tracker.h"
#include "controls/value/value_entry.h"
#include "layout/tests/fake_layout_style.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "styles/demo/style_demo_gui.h"
#include "windows/module.h"
#include "windows/virtual_keys.h"
#include "windows/windows.h"
#include "xml/values/value_number.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using Number = TwValueNumber<int, int, 1, 0>;

// Gives every test its own window list on an off-screen system and registers it through
// TwSetWindows, since the tests build and run dialogs without passing a window list to them. Input
// is simulated by handing events straight to a control; a modal run, which blocks its caller, is
// driven from inside its own loop by ExecuteWith.
class TwEditTextDialogTest : public ::testing::Test {
protected:
    TwEditTextDialogTest() {
        windows = std::make_unique<TwWindows>(nullptr, std::make_unique<TwWindowSystemOffscreen>());
        auto made = std::make_unique<FakeLayoutStyle>();
        // The style is initialized while this pointer still owns it; after the move below, made is
        // null.
        made->Initialize(windows.get());
        windows->SetDefaultStyle(std::move(made));
        TwSetWindows(windows.get());
    }
    // The body of a destructor runs before the members are destroyed, so the global pointer is
    // cleared while the window list still exists.
    ~TwEditTextDialogTest() override { TwSetWindows(nullptr); }

    static TwContentRef Message(const char* text) { return TwContentRef::FromText(text, 24); }

    static void Send(TwControl& window, int type, int key, char16_t character = 0) {
        TwSystemEvent event;
        event.type = type;
        event.key = key;
        event.character = character;
        window.DispatchEvent(event);
    }
    // Sends one Character event per char, without key-down or key-up events. The cast widens
    // single bytes, so the text has to be ASCII: a UTF-8 letter of two bytes would arrive as two
    // wrong characters. The text must be terminated and not null.
    static void Type(TwControl& window, const char* text) {
        for (const char* unit = text; *unit != 0; ++unit) {
            Send(window, TwSystemEvent::Character, 0, static_cast<char16_t>(*unit));
        }
    }
    static void PressKey(TwControl& window, int key) {
        Send(window, TwSystemEvent::KeyDown, key);
        Send(window, TwSystemEvent::KeyUp, key);
    }

    // Execute with the user's actions run from inside the modal loop. Should the actions leave
    // the dialog open, it is cancelled, so that the test cannot hang.
    bool ExecuteWith(std::function<void(TwEditTextDialog&)> actions, TwString& text,
                     bool withCancel = true, bool password = false) {
        // Lives on this stack frame, which Execute does not leave until the dialog has ended, so
        // the posted event finds its target alive.
        UserActions user(*this, std::move(actions));
        user.run.AddHandler(&user, &UserActions::OnRun);
        TwOnNotifyParams params;
        // Posted before Execute because Execute blocks: the event waits in the queue until the
        // dialog's modal loop dispatches it. Posted afterwards, the actions could only come once
        // the dialog was gone.
        user.run.Post(windows.get(), params);
        const bool result = TwEditTextDialog::Execute(Message("Name"), text, withCancel, nullptr,
                                                      TwString(), nullptr, password);
        // Guards against a run that ends without the actions. A case that expects false and an
        // unchanged "old" would otherwise pass although nothing was pressed.
        EXPECT_TRUE(user.ran);
        return result;
    }

    // Both owns the event and receives it. The handler finds the dialog through the top windows,
    // because Execute creates it internally and hands out no pointer.
    struct UserActions : TwEventTarget {
        UserActions(TwEditTextDialogTest& test, std::function<void(TwEditTextDialog&)> actions)
            : test(test), actions(std::move(actions)) {}
        void OnRun(const TwOnNotifyParams&) {
            ran = true;
            for (TwControl* window : test.windows->GetTopWindows()) {
                auto* dialog = dynamic_cast<TwEditTextDialog*>(window);
                // Passes over edit-text dialogs that are not in a modal run, for which ending the
                // run below would make no sense.
                if (dialog != nullptr && dialog->GetWindowState().IsOpenModal()) {
                    actions(*dialog);
                    // A result of 0 means that no button or key has ended the run yet. The result
                    // is tested as well as the open state, so a dialog that has its result but is
                    // still unwinding is not reported as left open.
                    if (dialog->GetWindowState().GetModalResult() == 0 &&
                        dialog->GetWindowState().IsOpenModal()) {
                        ADD_FAILURE() << "the actions left the dialog open";
                        // 2 is the modal value of the Cancel button, so the run ends as a
                        // cancelled one. ADD_FAILURE records the failure without returning, which
                        // is why this line is still reached.
                        dialog->EndModal(2);
                    }
                }
            }
        }
        TwEditTextDialogTest& test;
        std::function<void(TwEditTextDialog&)> actions;
        TwOnNotify run;
        bool ran = false;
    };

    std::unique_ptr<TwWindows> windows;
};

// Constructs the dialogs directly and never shows them, so only their structure is tested. The
// last two constructor arguments choose the password form and the multi-line form, in that order.
TEST_F(TwEditTextDialogTest, BuildsTheFormsItIsAskedFor) {
    // Declared before the dialog and so destroyed after it: the editor refers to this very object,
    // as the comparison of addresses below shows.
    const TwCharFilter::IntegerFilter integers;
    TwEditTextDialog full(nullptr, Message("Name"), "abc", true, "Rename", &integers, true, false);
    EXPECT_EQ(full.GetName(), TwString("EditDialog"));
    ASSERT_NE(full.GetInfo(), nullptr);
    EXPECT_EQ(full.GetInfo()->GetName(), TwString("Info"));
    EXPECT_EQ(full.GetEditor().GetName(), TwString("Editor"));
    EXPECT_FALSE(full.GetEditor().IsMultiLine());
    // The whole text is preselected in a single-line dialog. The later tests rely on this when
    // they type a replacement without selecting anything first.
    EXPECT_EQ(full.GetEditor().GetSelectedText(), TwString("abc"));
    EXPECT_EQ(&full.GetEditor().GetCharFilter(), &integers);
    EXPECT_EQ(full.GetEditor().GetPasswordChar(), TwEditTextDialog::PasswordCharacter);
    EXPECT_EQ(full.GetOkButton().GetName(), TwString("Ok"));
    EXPECT_EQ(full.GetOkButton().GetModalValue(), 1);
    EXPECT_NE(full.GetOkButton().GetClassFlags() & TwControl::DefaultControlFlag, 0);
    ASSERT_NE(full.GetCancelButton(), nullptr);
    EXPECT_EQ(full.GetCancelButton()->GetModalValue(), 2);
    EXPECT_NE(full.GetCaptionType(), TwCaptionType::NoCaption);

    // No message, no cancel, no caption: the edit and "Ok" alone, moved by any free area.
    TwEditTextDialog bare(nullptr, Message(""), "abc", false, "", nullptr, false, false);
    EXPECT_EQ(bare.GetInfo(), nullptr);
    EXPECT_EQ(bare.GetCancelButton(), nullptr);
    EXPECT_EQ(bare.GetCaptionType(), TwCaptionType::NoCaption);
    EXPECT_FALSE(bare.GetFlags().IsClicksConsumed());
    // Without a filter of the caller's, the kind is compared instead of the address, so the test
    // does not depend on which accept-all object the editor uses.
    EXPECT_EQ(bare.GetEditor().GetCharFilter().Kind(), TwCharFilter::AllFilter().Kind());

    TwEditTextDialog lines(nullptr, Message("Notes"), "abc", true, "", nullptr, false, true);
    EXPECT_EQ(lines.GetName(), TwString("EditDialogMultiLine"));
    EXPECT_TRUE(lines.GetEditor().IsMultiLine());
    EXPECT_FALSE(lines.GetEditor().HasSelection()) << "a multi-line text is not preselected";
    EXPECT_EQ(lines.GetEditor().GetMinClientSize(), (TwPoint{200, 200}));
    EXPECT_EQ(lines.GetInfo()->GetLayoutRatio().y, 0);
}

TEST_F(TwEditTextDialogTest, ExecuteReturnsTheTextOnlyThroughOk) {
    // One modal run: the actions to perform in it, whether the dialog has a Cancel button, the
    // expected return value and the expected text of the caller afterwards.
    struct Case {
        const char* name;
        std::function<void(TwEditTextDialog&)> actions;
        bool withCancel;
        bool result;
        const char* text;
    };
    const Case cases[] = {
        {"typing replaces the selected text, Ok returns it",
         [](TwEditTextDialog& dialog) {
             // "old" is selected when the dialog opens, so typing leaves "new" and not "oldnew".
             Type(dialog, "new");
             dialog.GetOkButton().Click(0, 0);
         },
         true, true, "new"},
        {"Ok without editing returns the text as it was",
         [](TwEditTextDialog& dialog) { dialog.GetOkButton().Click(0, 0); }, true, true, "old"},
        {"Cancel keeps the caller's text",
         [](TwEditTextDialog& dialog) {
             // Edits first, so that the unchanged text afterwards proves the edit was dropped and
             // not merely that there was none.
             Type(dialog, "new");
             dialog.GetCancelButton()->Click(0, 0);
         },
         true, false, "old"},
        {"Escape keeps it though the user edited",
         [](TwEditTextDialog& dialog) {
             Type(dialog, "new");
             PressKey(dialog, TwVirtualKey::Escape);
         },
         true, false, "old"},
        {"Escape closes a dialog without cancel",
         [](TwEditTextDialog& dialog) { PressKey(dialog, TwVirtualKey::Escape); }, false, false,
         "old"},
    };
    for (const Case& c : cases) {
        // Starts afresh for each case, so a text returned by one run cannot reach the next.
        TwString text("old");
        EXPECT_EQ(ExecuteWith(c.actions, text, c.withCancel), c.result) << c.name;
        EXPECT_EQ(text, TwString(c.text)) << c.name;
    }
    EXPECT_TRUE(windows->GetTopWindows().empty()) << "the dialog is gone after Execute";
}

TEST_F(TwEditTextDialogTest, PasswordDialogShowsBulletsAndReturnsTheTypedText) {
    TwString text;
    EXPECT_TRUE(ExecuteWith(
        [](TwEditTextDialog& dialog) {
            Type(dialog, "pw1");
            // The display text is what the editor draws, not what it holds: "pw1" gives three
            // password characters here, while the caller still receives "pw1" after Ok.
            const TwString shown = dialog.GetEditor().GetDisplayText();
            EXPECT_EQ(shown.GetLength(), 3);
            for (int index = 0; index < shown.GetLength(); ++index) {
                EXPECT_EQ(shown[index], TwEditTextDialog::PasswordCharacter);
            }
            dialog.GetOkButton().Click(0, 0);
        },
        text, true, true));
    EXPECT_EQ(text, TwString("pw1"));
}

struct TextReceiver : TwEventTarget {
    void OnText(const TwOnStringParams& params) {
        // The temporary UTF-8 string lives until the end of this statement, long enough for the
        // vector's std::string to copy its characters.
        texts.push_back(params.text.ToUTF8(true).GetChars());
    }
    std::vector<std::string> texts;
};

TEST_F(TwEditTextDialogTest, NonModalDialogReportsOkThroughItsEvent) {
    // Shared by both dialogs below and declared before them, so it is still there for whatever
    // they report.
    TextReceiver receiver;
    auto dialog =
        TwEditTextDialog::ExecuteNonModal(Message("Name"), "abc", &receiver, &TextReceiver::OnText,
                                          true, nullptr, "", nullptr, false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->GetFlags().IsShown());
    Type(*dialog, "xy");
    dialog->GetOkButton().Click(0, 0);
    EXPECT_EQ(receiver.texts, (std::vector<std::string>{"xy"}));

    auto cancelled =
        TwEditTextDialog::ExecuteNonModal(Message("Name"), "abc", &receiver, &TextReceiver::OnText,
                                          true, nullptr, "", nullptr, false);
    PressKey(*cancelled, TwVirtualKey::Escape);
    // The one entry is the "xy" of the first dialog; a second would mean that Escape had reported
    // a text too.
    EXPECT_EQ(receiver.texts.size(), 1U);
}

class Counter : public TwEventTarget {
public:
    void OnNotify(const TwOnNotifyParams&) { ++count; }
    int count = 0;
};

TEST_F(TwEditTextDialogTest, TypedValueEntrySetsTheValueOnOk) {
    // The prompt is shared by all controls, so the previous one is kept and put back at the end of
    // the test.
    const TwValueEntryPrompt previous = TwInstallEditTextValueEntry();
    TwControl window(nullptr, "Window");
    auto* value = new Number(TwValueStorage<int>(30), 0, 100);
    auto* tracker = new TwTracker(&window, "Gain", value, true);
    Counter notifications;
    tracker->GetNotifyEvent().AddHandler(&notifications, &Counter::OnNotify);

    // The flag asks for the tracker's second value. This tracker was built with one value, so the
    // request has to end without a dialog.
    TwEditValue(*tracker, true);
    EXPECT_EQ(tracker->GetValueEntryDialog(), nullptr) << "no second value, no dialog";

    TwEditValue(*tracker, false);
    auto* first = dynamic_cast<TwEditTextDialog*>(tracker->GetValueEntryDialog());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetEditor().GetText(), value->GetDisplayText());
    EXPECT_TRUE(first->GetFlags().IsShown());
    // Opening it again leaves one dialog on screen.
    TwEditValue(*tracker, false);
    // Fetched anew because the second call may have replaced the dialog; the earlier pointer is
    // not used after it.
    auto* dialog = dynamic_cast<TwEditTextDialog*>(tracker->GetValueEntryDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(windows->GetTopWindows().size(), 1U);

    PressKey(*dialog, TwVirtualKey::Escape);
    // Runs what closing the dialog may have posted, so that a late change or notification would
    // show in the checks that follow.
    windows->ExecutePendingEvents();
    EXPECT_EQ(value->GetValue(), 30);
    EXPECT_EQ(notifications.count, 0);

    TwEditValue(*tracker, false);
    dialog = dynamic_cast<TwEditTextDialog*>(tracker->GetValueEntryDialog());
    ASSERT_NE(dialog, nullptr);
    // Replaces the preselected display text of 30, so the value reads "64" alone.
    Type(*dialog, "64");
    dialog->GetOkButton().Click(0, 0);
    windows->ExecutePendingEvents();
    EXPECT_EQ(value->GetValue(), 64);
    EXPECT_EQ(notifications.count, 1);

    // A text the value cannot read leaves it as it was; the control shows the value again.
    TwEditValue(*tracker, false);
    dialog = dynamic_cast<TwEditTextDialog*>(tracker->GetValueEntryDialog());
    ASSERT_NE(dialog, nullptr);
    Type(*dialog, "loud");
    dialog->GetOkButton().Click(0, 0);
    windows->ExecutePendingEvents();
    EXPECT_EQ(value->GetValue(), 64);
    EXPECT_EQ(tracker->GetContent()->text, value->GetDisplayText());
    // Still the single notification from entering 64: a rejected text neither changes the value
    // nor notifies.
    EXPECT_EQ(notifications.count, 1);
    TwSetValueEntryPrompt(previous);
}

// The typed value entry of a knob at 200 % on a screen of 2732 x 1536 pixels: the window is a
// quarter of the screen wide, as at 100 %; below the click while there is room, and just above
// the knob, not over it, when the knob sits at the screen's bottom edge.
TEST(TwValueEntryPlacementTest, QuarterOfTheScreenAtTwiceTheScaleAndAboveNearTheBottomEdge) {
    TwStyleDemoGui gui(std::make_unique<TwWindowSystemOffscreen>(), 200);
    // A cast to a reference throws std::bad_cast if the type does not match, so no null check is
    // needed.
    auto& system = dynamic_cast<TwWindowSystemOffscreen&>(gui.GetWindows().GetWindowSystem());
    // The edges are inclusive: a right edge of 2731 makes a width of 2732 pixels, and a quarter of
    // that is the 683 expected below.
    constexpr TwRect Screen{0, 0, 2731, 1535};
    system.SetMonitors({TwMonitor{Screen, Screen, true}});
    const TwValueEntryPrompt previous = TwInstallEditTextValueEntry();
    constexpr TwPoint KnobSize{320, 160};
    struct Case {
        const char* where;
        int editorTop;
        bool above;
    };
    // The second top is 1535 + 1 - 160 = 1376. A knob 160 pixels high that starts there ends on
    // row 1535, the last of the screen, leaving no room below it.
    const Case cases[] = {{"mid-screen", 400, false},
                          {"at the bottom edge", Screen.bottom + 1 - KnobSize.y, true}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.where);
        TwWindow editor(nullptr, "Editor", TwString());
        // Neither a saved position nor centring may move the window, since the case depends on the
        // position set below.
        editor.GetFlags().SetAutoSaveState(false);
        editor.GetFlags().SetMoveToScreenCenter(false);
        auto* knob = new TwKnob(
            &editor, "Drive",
            new TwValueNumber<double, double, 0, 0>(TwValueStorage<double>(5.0), 0.0, 10.0), true);
        knob->SetMinClientSize(KnobSize);
        editor.SetClientControl(knob);
        editor.ShowWindow();
        editor.GetNativeWindow()->SetPosition({1000, item.editorTop});
        // The knob's place is computed from the position read back and its origin in the window,
        // so it holds even if the window does not put the knob at its own corner.
        const TwPoint corner = editor.GetNativeWindow()->GetScreenPosition();
        const TwPoint origin = knob->GetWindowOrigin();
        const TwPoint extent = knob->GetEffectiveSize();
        // Inclusive edges again, hence the - 1: a knob 320 wide whose left edge is at 1000 has its
        // right edge at 1319.
        const TwRect knobOnScreen{corner.x + origin.x, corner.y + origin.y,
                                  corner.x + origin.x + extent.x - 1,
                                  corner.y + origin.y + extent.y - 1};
        const TwPoint click{(knobOnScreen.left + knobOnScreen.right) / 2,
                            (knobOnScreen.top + knobOnScreen.bottom) / 2};
        // TwEditValue takes no position, so the cursor is put on the middle of the knob before the
        // call, as after a real click there.
        system.SetCursorState(click, 0);

        TwEditValue(*knob, false);
        auto* dialog = dynamic_cast<TwEditTextDialog*>(knob->GetValueEntryDialog());
        ASSERT_NE(dialog, nullptr);
        const TwRect shown = dialog->GetNativeWindow()->GetRect();
        EXPECT_EQ(shown.right - shown.left + 1, (Screen.right + 1) / 4);
        EXPECT_GE(shown.top, Screen.top);
        EXPECT_LE(shown.bottom, Screen.bottom);
        if (item.above) {
            // Strictly less, because both edges are inclusive: equal values would mean one shared
            // row of pixels.
            EXPECT_LT(shown.bottom, knobOnScreen.top) << "the window covers the knob";
        } else {
            // Only the click has to stay uncovered here; the window may overlap the lower half of
            // the knob.
            EXPECT_GT(shown.top, click.y);
        }
        // Takes the dialog off the knob before the editor window leaves scope at the end of this
        // round.
        knob->SetValueEntryDialog(nullptr);
    }
    TwSetValueEntryPrompt(previous);
}

} // namespace
