// F1 on a private X display: a second client points at a knob in a window and presses F1
// through the XTest extension, and a new top-level window of the plug-in's connection opens
// holding the knob's help page.
#include "controls/basic/static_controls.h"
#include "controls/core/top_window.h"
#include "controls/stml/document.h"
#include "controls/tests/control_test_peer.h"
#include "controls/tests/flat_test_style.h"
#include "controls/value/knob.h"
#include "layout/dialogs/help_window.h"
#include "layout/dialogs/viewer_window.h"
#include "platform/x11/window_system_x11.h"
#include "testing/bounded_wait.h"
#include "testing/string_text.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"
#include "windows/module.h"
#include "windows/windows.h"
#include "xml/values/value_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with names in other headers.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
using Number = TwValueNumber<double, double, 0, 0>;

constexpr unsigned long KeysymF1 = 0xffbe;
const char* const KnobHelp = "<name>Drive</name> of the saturation.";

// Answers the help viewer once it is the active modal window: reads its page and its X window,
// waits until the other client has seen that window, then ends it. Runs from a timer posted
// to the GUI thread, so it also runs inside the viewer's modal loop.
class ViewerWatch : public TwEventTarget {
public:
    explicit ViewerWatch(TwWindows& windows) : windows(windows) {
        tick.AddHandler(this, &ViewerWatch::OnTick);
    }
    ~ViewerWatch() override { DisconnectEvents(); }

    void Arm() { tick.Post(&windows, TwOnClickParams{}); }

    std::atomic<unsigned long> viewerWindow{0};
    std::atomic<bool> seenByClient{false};
    std::atomic<bool> stop{false};
    std::string markup; // written on the GUI thread before viewerWindow is published

private:
    void OnTick(const TwOnClickParams&) {
        for (TwControl* top : windows.GetTopWindows()) {
            auto* viewer = dynamic_cast<TwViewerWindow*>(top);
            if (viewer == nullptr || !viewer->GetFlags().IsVisible()) {
                continue;
            }
            if (viewerWindow.load() == 0) {
                const TwContentRef content = viewer->GetViewer()->GetStatic()->GetContent();
                if (content->richText) {
                    markup = Utf8(content->richText->GetSource());
                }
                viewerWindow =
                    static_cast<unsigned long>(viewer->GetNativeWindow()->GetNativeHandle());
            }
            if (seenByClient.load() || stop.load()) {
                viewer->EndModal(1);
                return;
            }
        }
        if (stop.load()) {
            return;
        }
        std::this_thread::sleep_for(10ms);
        tick.Post(&windows, TwOnClickParams{});
    }

    TwWindows& windows;
    TwOnClick tick;
};

TEST(TwHelpWindowX11Test, F1FromASecondClientOverAKnobOpensItsHelpPage) {
    std::string failure;
    ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Private, failure)) << failure;
    {
        TwXTestClient probe;
        ASSERT_NE(probe.GetDisplay(), nullptr);
        ASSERT_TRUE(probe.HasXTest()) << "the server or libXtst.so.6 lacks the XTest extension";
    }
    TwModule module;
    module.SetName("TwHelpWindowX11Test");
    auto windows = std::make_unique<TwWindows>(&module, std::make_unique<TwWindowSystemX11>());
    TwSetWindows(windows.get());
    auto style = std::make_unique<FlatTestStyle>();
    style->Initialize(windows.get());
    windows->SetDefaultStyle(std::move(style));
    TwHelpWindow::Install();
    {
        TwWindow window(nullptr, "Editor", "Editor");
        window.GetFlags().SetAutoSaveState(false);
        window.GetFlags().SetMoveToScreenCenter(false);
        auto* knob =
            new TwKnob(&window, "Drive", new Number(TwValueStorage<double>(5.0), 0.0, 10.0),
                       true); // owned by the window
        TwControlTestPeer::SetHelpValue(*knob, KnobHelp);
        knob->SetMinClientSize({160, 80});
        knob->SetLayoutRatio({100, 100});
        window.SetClientControl(knob);
        window.ShowNonModal();
        const auto editorWindow = static_cast<Window>(window.GetNativeWindow()->GetNativeHandle());
        const TwPoint knobCentre{knob->GetWindowOrigin().x + knob->GetSizeValue().x / 2,
                                 knob->GetWindowOrigin().y + knob->GetSizeValue().y / 2};
        ViewerWatch watch(*windows);

        std::atomic<const char*> stoppedAt{"nowhere"};
        std::atomic<bool> newTopLevel{false};
        std::thread person([&] {
            TwXTestClient client;
            const auto steps = [&] {
                if (!WaitUntil([&] { return client.Viewable(editorWindow); })) {
                    return stoppedAt.store("the editor never showed");
                }
                // The pointer over the knob; without a window manager the keyboard follows it.
                if (!WaitUntil([&] {
                        client.FakeMotion(editorWindow, knobCentre);
                        const Window focus = client.GetInputFocus();
                        return focus == editorWindow || focus == PointerRoot;
                    })) {
                    return stoppedAt.store("the editor never had the keyboard");
                }
                const std::vector<Window> before =
                    client.TopLevelWindowsOf(client.CreatorOf(editorWindow));
                std::this_thread::sleep_for(100ms);
                if (!client.FakeKeysym(KeysymF1)) {
                    return stoppedAt.store("no key makes F1");
                }
                if (!WaitUntil([&] {
                        const unsigned long viewer = watch.viewerWindow.load();
                        return viewer != 0 && client.Viewable(viewer);
                    })) {
                    return stoppedAt.store("F1 opened no viewable help window");
                }
                const unsigned long viewer = watch.viewerWindow.load();
                const std::vector<Window> after =
                    client.TopLevelWindowsOf(client.CreatorOf(editorWindow));
                newTopLevel = viewer != editorWindow &&
                              std::find(after.begin(), after.end(), viewer) != after.end() &&
                              std::find(before.begin(), before.end(), viewer) == before.end();
                stoppedAt = "done";
            };
            steps();
            watch.seenByClient = true;
            if (std::string(stoppedAt.load()) != "done") {
                watch.stop = true;
            }
        });

        watch.Arm();
        {
            // The person's waits are bounded; this bounds the pumping should they not end.
            TwWaitBound run("the editor's event loop", std::chrono::minutes(3));
            while (!watch.stop.load() &&
                   !(watch.seenByClient.load() && watch.viewerWindow.load() != 0 &&
                     windows->GetTopWindows().size() == 1)) {
                window.ProcessEvents();
                std::this_thread::sleep_for(5ms);
            }
        }
        watch.stop = true;
        TwJoin(person);
        windows->ExecutePendingEvents();

        EXPECT_STREQ(stoppedAt.load(), "done");
        EXPECT_TRUE(newTopLevel.load()) << "the help is not a new top-level window of the plug-in";
        EXPECT_NE(watch.markup.find(KnobHelp), std::string::npos) << watch.markup;
    }
    TwHelpWindow::Remove();
    TwSetWindows(nullptr);
    windows.reset();
}

} // namespace
