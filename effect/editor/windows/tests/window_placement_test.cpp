// Where the windows an editor opens are put on a 1366 x 768 screen whose top 28 rows are the
// host's menu bar, the editor off the screen's centre: the place each window asks the window system
// for when it is first shown, with no stored window state and with one.
#include "controls/basic/button.h"
#include "controls/basic/control_value.h"
#include "controls/core/top_window.h"
#include "controls/value/knob.h"
#include "controls/value/value_entry.h"
#include "effect/editor/windows/settings_window.h"
#include "effect/editor/windows/tests/shell_test_adapter.h"
#include "layout/dialogs/edit_text_dialog.h"
#include "layout/dialogs/help_window.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/dialogs/viewer_window.h"
#include "layout/presets/preset_window.h"
#include "layout/tests/modal_window_driver.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "presets/preset_manager.h"
#include "styles/configuration/style_configuration.h"
#include "styles/demo/style_demo_gui.h"
#include "styles/textured/textured_style.h"
#include "testing/temporary_folder.h"
#include "windows/module.h"
#include "windows/windows.h"
#include "xml/values/value_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

using Number = TwValueNumber<double, double, 0, 0>;

constexpr TwRect Screen{0, 0, 1365, 767};
constexpr TwRect WorkArea{0, 28, 1365, 767}; // below the host's menu bar
constexpr TwRect EditorPlace{300, 200, 899, 599};

TwRect NonModalPlace(TwControl& window) {
    return window.GetNativeWindow()->GetRect();
}

// What the preset window edits: nothing is loaded or stored.
struct Edited {
    bool LoadPreset(TwXMLItem&, TwControl*) { return false; }
    bool StorePreset(TwXMLItem&, int, TwControl*, bool) { return false; }
};

class WindowPlacementTest : public ::testing::Test {
protected:
    WindowPlacementTest() {
        system->SetMonitors({TwMonitor{Screen, WorkArea, true}});
        editor.GetFlags().SetAutoSaveState(false);
        editor.GetFlags().SetMoveToScreenCenter(false);
        knob = new TwKnob(&editor, "Drive", new Number(TwValueStorage<double>(5.0), 0.0, 10.0),
                          true); // owned by the window
        editor.SetClientControl(knob);
        editor.ShowWindow();
        editor.SetWindowRect(EditorPlace);
        editor.ReadWindowRect(true);
        installedEntry = TwInstallEditTextValueEntry();
        TwHelpWindow::Install();
    }
    ~WindowPlacementTest() override {
        TwHelpWindow::Remove();
        TwSetValueEntryPrompt(installedEntry);
        adapter.GetEditorReferences().Clear();
    }

    TemporaryHome home{"tw_window_placement"};
    struct NamedModule : TwModule {
        NamedModule() { SetName("TwWindowPlacementTest"); }
    } module;
    TwWindowSystemOffscreen* system = new TwWindowSystemOffscreen; // owned by the GUI object
    TwStyleDemoGui gui{std::unique_ptr<TwWindowSystem>(system), 100, &module};
    TwWindow editor{nullptr, TwString("Editor"), TwString()};
    TwKnob* knob = nullptr;
    TwValueEntryPrompt installedEntry = nullptr;
    // The knob's typed value entry opened with the pointer at the screen point: its place.
    TwRect ValueEntryPlace(TwPoint pointer) {
        system->SetCursorState(pointer, 0);
        TwEditValue(*knob, false);
        for (TwControl* top : gui.GetWindows().GetTopWindows()) {
            if (dynamic_cast<TwEditTextDialog*>(top) != nullptr) {
                return NonModalPlace(*top);
            }
        }
        return TwRect{};
    }

    TwRecordingAdapter adapter;
    Edited edited;
    TwPresetManagerT<Edited> presetManager;
    std::unique_ptr<TwPresetWindow> presetWindow;
};

// Runs `open`, which shows a window of class Shown modally; answers its rectangle as asked for
// when it is shown, then ends it.
template <typename Shown>
TwRect ModalPlace(TwWindows& windows, const std::function<void()>& open) {
    TwRect place{};
    ModalWindowDriver<Shown> driver(windows);
    driver.Then([&](Shown& window) {
        place = window.GetNativeWindow()->GetRect();
        window.EndModal(2);
    });
    driver.Start();
    open();
    EXPECT_FALSE(driver.TimedOutOnce());
    return place;
}

std::string Text(const TwRect& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " - " +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

// Centred over the editor's window and kept on the work area: shifted back over its right and
// bottom edges, its top-left corner on it when the window is larger.
TwRect Centred(const TwRect& shown) {
    const int width = shown.right - shown.left + 1;
    const int height = shown.bottom - shown.top + 1;
    const int left = std::max(std::min((EditorPlace.left + EditorPlace.right) / 2 - width / 2,
                                       WorkArea.right - width + 1),
                              WorkArea.left);
    const int top = std::max(std::min((EditorPlace.top + EditorPlace.bottom) / 2 - height / 2,
                                      WorkArea.bottom - height + 1),
                             WorkArea.top);
    return TwRect{left, top, left + width - 1, top + height - 1};
}

TEST_F(WindowPlacementTest, EachWindowGoesWhereItsKindPlacesIt) {
    ASSERT_TRUE(adapter.Create());
    // The knob on the screen: a click on it opens the entry below the click, a key below it.
    const TwRect knobArea{EditorPlace.left + knob->GetWindowOrigin().x,
                          EditorPlace.top + knob->GetWindowOrigin().y,
                          EditorPlace.left + knob->GetWindowOrigin().x + knob->GetSizeValue().x - 1,
                          EditorPlace.top + knob->GetWindowOrigin().y + knob->GetSizeValue().y - 1};
    const TwPoint Pointer{knobArea.left + 10, knobArea.top + 10};
    const TwPoint knobBottom{(knobArea.left + knobArea.right) / 2, knobArea.bottom};
    constexpr TwPoint Moved{700, 120};
    enum class Place { Centred, BelowPointer, BelowKnob, Stored };
    struct Case {
        const char* window;
        Place place;
        std::function<TwRect()> open; // answers the rectangle the window system was asked for
    };
    const Case cases[] = {
        {"settings", Place::Centred,
         [&] { return NonModalPlace(*OpenSettingsWindow(adapter, editor)); }},
        {"presets", Place::Centred,
         [&] {
             presetManager.name = "TwPlacement";
             presetManager.object = &edited;
             presetWindow = std::make_unique<TwPresetWindow>(presetManager.GetAccess(), &editor);
             presetWindow->Show(&editor);
             return NonModalPlace(*presetWindow);
         }},
        {"style configuration", Place::Centred,
         [&] {
             return ModalPlace<TwTexturedStyleConfiguration>(
                 gui.GetWindows(), [&] { gui.GetStyle().ShowConfiguration(&editor); });
         }},
        {"help", Place::Centred,
         [&] {
             return ModalPlace<TwViewerWindow>(gui.GetWindows(),
                                               [&] { TwHelpWindow::ShowHelp(1, knob); });
         }},
        {"message box", Place::Centred,
         [&] {
             return ModalPlace<TwMessageDialogWindow>(gui.GetWindows(), [&] {
                 TwMessageDialogWindow::ShowInformation(TwContentRef::FromText("Saved.", 24),
                                                        &editor, TwString());
             });
         }},
        {"edit text", Place::Centred,
         [&] {
             return ModalPlace<TwEditTextDialog>(gui.GetWindows(), [&] {
                 TwString text("Preset 1");
                 TwEditTextDialog::Execute(TwContentRef::FromText("Enter name", 24), text, true,
                                           &editor, TwString(), nullptr, false);
             });
         }},
        // Moved by the user, it opens there the next time: its stored window state.
        {"edit text again", Place::Stored,
         [&] {
             ModalWindowDriver<TwEditTextDialog> driver(gui.GetWindows());
             driver.Then([&](TwEditTextDialog& window) {
                 window.SetWindowPosition({Moved.x, Moved.y});
                 window.ReadWindowRect(false);
                 window.EndModal(2);
             });
             driver.Start();
             TwString text("Preset 1");
             TwEditTextDialog::Execute(TwContentRef::FromText("Enter name", 24), text, true,
                                       &editor, TwString(), nullptr, false);
             return ModalPlace<TwEditTextDialog>(gui.GetWindows(), [&] {
                 TwEditTextDialog::Execute(TwContentRef::FromText("Enter name", 24), text, true,
                                           &editor, TwString(), nullptr, false);
             });
         }},
        {"value entry", Place::BelowPointer, [&] { return ValueEntryPlace(Pointer); }},
        // Asked for with the pointer elsewhere: below the knob.
        {"value entry by key", Place::BelowKnob,
         [&] {
             return ValueEntryPlace({20, 700});
         }},
    };
    for (const Case& tested : cases) {
        const TwRect shown = tested.open();
        const int width = shown.right - shown.left + 1;
        const int height = shown.bottom - shown.top + 1;
        ASSERT_GT(width, 1) << tested.window;
        ASSERT_GT(height, 1) << tested.window;
        switch (tested.place) {
        case Place::Centred:
            EXPECT_EQ(Text(shown), Text(Centred(shown))) << tested.window;
            break;
        case Place::BelowPointer:
            EXPECT_EQ(shown.left, Pointer.x - width / 2) << tested.window;
            EXPECT_GT(shown.top, Pointer.y) << tested.window;
            EXPECT_LT(shown.top, Pointer.y + 40) << tested.window;
            break;
        case Place::BelowKnob:
            EXPECT_EQ(shown.left, knobBottom.x - width / 2) << tested.window;
            EXPECT_GT(shown.top, knobBottom.y) << tested.window;
            EXPECT_LT(shown.top, knobBottom.y + 40) << tested.window;
            break;
        case Place::Stored:
            EXPECT_EQ(shown.left, Moved.x) << tested.window;
            EXPECT_EQ(shown.top, Moved.y) << tested.window;
            break;
        }
        // Never over the menu bar or off the screen's left and top edges.
        EXPECT_GE(shown.left, WorkArea.left) << tested.window;
        EXPECT_GE(shown.top, WorkArea.top) << tested.window;
    }
}

} // namespace
