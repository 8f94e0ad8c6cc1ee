// The typed value entry of a knob on a private X display, driven as a host drives an embedded
// editor: the editor lives in a host window that is mapped only after the editor was put into it,
// and the window system is pumped only from a run loop's 10 ms timer and its watch of the
// connection. A second client clicks the knob's value text; the window that opens is read back
// from the server: its size, its place and what it tells the window manager.
#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/core/top_window.h"
#include "controls/text/edit.h"
#include "controls/value/knob.h"
#include "layout/dialogs/edit_text_dialog.h"
#include "platform/x11/window_system_x11.h"
#include "styles/demo/style_demo_gui.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"
#include "windows/module.h"
#include "windows/windows.h"
#include "xml/values/value_number.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with names in other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Number = TwValueNumber<double, double, 0, 0>;
using Clock = std::chrono::steady_clock;

// A host's run loop: the window system is pumped when its connection or wake-up descriptor is
// readable and on every tick of a 10 ms timer, never otherwise.
class HostRunLoop {
public:
    explicit HostRunLoop(TwWindowSystem& system) : system(system) {}

    // Runs until the condition holds (true) or DisplayTimeout passed (false).
    template <typename Condition>
    bool RunUntil(Condition done) {
        constexpr auto TimerInterval = std::chrono::milliseconds(10);
        const auto deadline = Clock::now() + DisplayTimeout;
        auto nextTick = Clock::now() + TimerInterval;
        while (!done()) {
            const auto now = Clock::now();
            if (now > deadline) {
                return false;
            }
            const auto wait =
                std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - now).count();
            const TwWindowSystem::EventDescriptors descriptors = system.GetEventDescriptors();
            pollfd watched[2] = {{descriptors.connection, POLLIN, 0},
                                 {descriptors.wakeUp, POLLIN, 0}};
            const int ready = poll(watched, 2, static_cast<int>(std::max<long>(wait, 0)));
            if (ready > 0) {
                system.ProcessEvents(); // the descriptor handler
            }
            if (Clock::now() >= nextTick) {
                system.ProcessEvents(); // the timer
                nextTick += TimerInterval;
            }
        }
        return true;
    }

private:
    TwWindowSystem& system;
};

struct ShownWindow {
    Window id = 0;
    TwRect rect; // on the screen, inclusive
    XSizeHints hints{};
    long hintsGiven = 0;
};

ShownWindow ReadShownWindow(Display* display, Window id) {
    ShownWindow shown;
    shown.id = id;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, id, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    shown.rect = TwRect{x, y, x + attributes.width - 1, y + attributes.height - 1};
    if (XGetWMNormalHints(display, id, &shown.hints, &shown.hintsGiven) == 0) {
        shown.hints.flags = 0;
    }
    return shown;
}

TEST(TwValueWindowX11Test, OpensLaidOutBelowTheClickInAnEditorDrivenByAHostsRunLoop) {
    std::string failure;
    ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Private, failure)) << failure;
    const TemporaryHome home("tw_value_window"); // no stored window state
    TwXTestClient host;
    ASSERT_NE(host.GetDisplay(), nullptr);
    ASSERT_TRUE(host.HasXTest()) << "the server or libXtst.so.6 lacks the XTest extension";
    Display* display = host.GetDisplay();

    TwModule module;
    module.SetName("TwValueWindowX11Test");
    TwStyleDemoGui gui(std::make_unique<TwWindowSystemX11>(), 100, &module);
    TwWindows* windows = &gui.GetWindows();
    const TwValueEntryPrompt installedBefore = TwInstallEditTextValueEntry();

    // The host's window for the editor, unmapped while the editor is put into it.
    constexpr TwPoint HostPlace{200, 150};
    constexpr int KnobWidth = 160;
    constexpr int KnobHeight = 80;
    XSetWindowAttributes attributes{};
    const Window hostWindow =
        XCreateWindow(display, DefaultRootWindow(display), HostPlace.x, HostPlace.y, KnobWidth,
                      KnobHeight, 0, CopyFromParent, InputOutput, CopyFromParent, 0, &attributes);
    XSync(display, False);
    {
        TwWindow editor(nullptr, "Editor", TwString());
        editor.GetFlags().SetAutoSaveState(false);
        editor.GetFlags().SetMoveToScreenCenter(false);
        auto* knob =
            new TwKnob(&editor, "Drive", new Number(TwValueStorage<double>(5.0), 0.0, 10.0),
                       true); // owned by the window
        knob->SetMinClientSize({KnobWidth, KnobHeight});
        knob->SetLayoutRatio({100, 100});
        editor.SetClientControl(knob);
        editor.EmbedInHostWindow(hostWindow);
        editor.ShowWindow();
        XMapWindow(display, hostWindow);
        XSync(display, False);

        HostRunLoop loop(windows->GetWindowSystem());
        const auto editorWindow = static_cast<Window>(editor.GetNativeWindow()->GetNativeHandle());
        ASSERT_TRUE(loop.RunUntil([&] { return host.Viewable(editorWindow); }));
        const std::vector<Window> before = host.TopLevelWindowsOf(host.CreatorOf(editorWindow));

        // The knob's value text lies right of its dial (as wide as the knob is high).
        const TwPoint valueText{knob->GetWindowOrigin().x + KnobHeight + KnobWidth / 4,
                                knob->GetWindowOrigin().y + KnobHeight / 2};
        host.FakeClickLeft(editorWindow, valueText);
        const TwPoint click{HostPlace.x + valueText.x, HostPlace.y + valueText.y};
        Window opened = 0;
        ASSERT_TRUE(loop.RunUntil([&] {
            for (Window top : host.TopLevelWindowsOf(host.CreatorOf(editorWindow))) {
                if (std::find(before.begin(), before.end(), top) == before.end() &&
                    host.Viewable(top)) {
                    opened = top;
                }
            }
            return opened != 0;
        })) << "the click opened no window";
        TwEditTextDialog* dialog = nullptr;
        for (TwControl* top : windows->GetTopWindows()) {
            dialog = dialog != nullptr ? dialog : dynamic_cast<TwEditTextDialog*>(top);
        }
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(static_cast<Window>(dialog->GetNativeWindow()->GetNativeHandle()), opened);
        const ShownWindow shown = ReadShownWindow(display, opened);
        const int width = shown.rect.right - shown.rect.left + 1;
        const int height = shown.rect.bottom - shown.rect.top + 1;

        // A quarter of the screen wide, as high as its layouts need: the message, the edit and
        // both buttons lie whole inside it.
        EXPECT_EQ(width, DisplayWidth(display, DefaultScreen(display)) / 4);
        EXPECT_EQ(height, dialog->GetSizeValue().y);
        std::vector<TwControl*> parts{dialog->GetInfo(), &dialog->GetEditor(),
                                      &dialog->GetOkButton(), dialog->GetCancelButton()};
        for (TwControl* part : parts) {
            ASSERT_NE(part, nullptr);
            const TwPoint origin = part->GetWindowOrigin();
            const TwPoint size = part->GetSizeValue();
            EXPECT_GT(size.y, 1) << Utf8(part->GetName());
            EXPECT_GE(origin.y, 0) << Utf8(part->GetName());
            EXPECT_LE(origin.y + size.y, height) << Utf8(part->GetName());
            EXPECT_LE(origin.x + size.x, width) << Utf8(part->GetName());
        }
        EXPECT_GE(dialog->GetInfo()->GetSizeValue().x, dialog->GetInfo()->GetMinimalSize().x);

        // Just below the click, centred on it.
        EXPECT_GT(shown.rect.top, click.y);
        EXPECT_LT(shown.rect.top, click.y + 40);
        EXPECT_EQ(shown.rect.left, click.x - width / 2);

        // The window manager is told the place and the size.
        const long told = USPosition | PPosition | USSize | PSize;
        EXPECT_EQ(shown.hints.flags & told, told);
        EXPECT_EQ(shown.hints.x, shown.rect.left);
        EXPECT_EQ(shown.hints.y, shown.rect.top);
        EXPECT_EQ(shown.hints.width, width);
        EXPECT_EQ(shown.hints.height, height);
    }
    TwSetValueEntryPrompt(installedBefore);
    XDestroyWindow(display, hostWindow);
    XSync(display, False);
}

} // namespace
