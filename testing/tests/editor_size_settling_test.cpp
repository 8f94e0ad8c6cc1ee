// Every built deliverable's editor embedded through the VST 2.4 and VST 3 test hosts on a
// display settles at one size: once settled, idles bring no further resize of its window
// (ConfigureNotify as a second X client sees them) and no further size request to the host,
// also after the host resized its window. Every wait has a deadline.
#include "testing/hosts/deliverable_files.h"
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst2_test_host.h"
#include "testing/hosts/vst3_host_objects.h"
#include "testing/hosts/vst3_test_host.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with names in other headers.
#include <X11/Xlib.h>

namespace {

std::vector<std::string> Deliverables() {
    return TwBuiltDeliverables();
}

std::string Vst3File(const std::string& name) {
    return TwDeliverableVst3File(name);
}

std::string Vst2File(const std::string& name) {
    return TwDeliverableVst2File(name);
}

// Idles in a row without a resize that count as settled, and idles watched after that.
constexpr int SettledIdles = 15;
constexpr int WatchedIdles = 30;
constexpr std::chrono::milliseconds IdleInterval{20};

// The host's window, the editor embedded in it and the resizes of the windows embedded in it
// (the editor's, from its embedding on) its connection is told of.
class WatchingHost {
public:
    bool Create(int width, int height) {
        window = client.GetDisplay() != nullptr ? client.CreateHostWindow(width, height) : 0;
        if (window != 0) {
            XSelectInput(client.GetDisplay(), window, SubstructureNotifyMask);
        }
        return window != 0;
    }
    ~WatchingHost() {
        if (window != 0) {
            XDestroyWindow(client.GetDisplay(), window);
        }
    }
    void* Parent() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }
    Window Editor() {
        XSync(client.GetDisplay(), False);
        const std::vector<Window> children = client.Children(window);
        return children.size() == 1 ? children[0] : 0;
    }
    // The editor's resizes reported since the last call, as sizes.
    std::vector<std::pair<int, int>> TakeResizes() {
        XSync(client.GetDisplay(), False);
        std::vector<std::pair<int, int>> sizes;
        XEvent event;
        while (XCheckTypedEvent(client.GetDisplay(), ConfigureNotify, &event)) {
            sizes.emplace_back(event.xconfigure.width, event.xconfigure.height);
        }
        return sizes;
    }
    void Resize(int width, int height) {
        XResizeWindow(client.GetDisplay(), window, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        XSync(client.GetDisplay(), False);
    }

    TwXTestClient client;
    Window window = 0;
};

// The first sizes, enough to see a pattern.
std::string Describe(const std::vector<std::pair<int, int>>& sizes) {
    constexpr std::size_t Shown = 12;
    std::string text;
    for (std::size_t index = 0; index < sizes.size() && index < Shown; ++index) {
        text +=
            " " + std::to_string(sizes[index].first) + "x" + std::to_string(sizes[index].second);
    }
    if (sizes.size() > Shown) {
        text += " ... (" + std::to_string(sizes.size()) + " in all)";
    }
    return text;
}

// Settled: a run of pumps without a resize of the editor's window, within the display
// deadline; the resizes seen on the way are described in the failure.
template <typename Pump>
void ExpectSettled(WatchingHost& host, Pump pump, const char* when) {
    std::vector<std::pair<int, int>> seen;
    int quiet = 0;
    EXPECT_TRUE(PollUntil(
        [&] {
            const std::vector<std::pair<int, int>> resizes = host.TakeResizes();
            seen.insert(seen.end(), resizes.begin(), resizes.end());
            quiet = resizes.empty() ? quiet + 1 : 0;
            return quiet >= SettledIdles;
        },
        pump))
        << "resizes " << when << ":" << Describe(seen);
}

// Once settled, pumps at a host's idle pace bring no resize and no size request.
template <typename Pump, typename Requests>
void ExpectQuiet(WatchingHost& host, Pump pump, Requests requests, const char* when) {
    const std::size_t before = requests();
    for (int round = 0; round < WatchedIdles; ++round) {
        pump();
        std::this_thread::sleep_for(IdleInterval);
    }
    EXPECT_EQ(Describe(host.TakeResizes()), "") << when;
    EXPECT_EQ(requests(), before) << "size requests " << when;
}

class EditorSizeSettlingTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string failure;
        ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Shared, failure)) << failure;
        TwUseTemporaryTestHome();
    }
};

TEST_P(EditorSizeSettlingTest, Vst2EditorSettlesAfterOpenAndAfterAHostResize) {
    TwVst2TestHost vst2;
    ASSERT_TRUE(vst2.Load(Vst2File(GetParam()).c_str())) << vst2.GetError();
    ASSERT_NE(vst2.Create(), nullptr) << vst2.GetError();
    vst2.Open();
    ERect* rect = nullptr;
    ASSERT_EQ(vst2.Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    WatchingHost host;
    ASSERT_TRUE(host.Create(rect->right - rect->left, rect->bottom - rect->top));
    std::size_t requestsFollowed = 0;
    // The host follows the editor's size requests, as hosts do.
    const auto idle = [&] {
        vst2.Dispatch(effEditIdle);
        if (vst2.SizeRequests().size() > requestsFollowed) {
            requestsFollowed = vst2.SizeRequests().size();
            host.Resize(vst2.SizeRequests().back().width, vst2.SizeRequests().back().height);
        }
    };
    const auto requests = [&] { return vst2.SizeRequests().size(); };
    ASSERT_EQ(vst2.Dispatch(effEditOpen, 0, 0, host.Parent()), 1);
    ASSERT_TRUE(PollUntil([&] { return host.Editor() != 0; }, idle));
    const Window editor = host.Editor();
    ExpectSettled(host, idle, "after open");
    ExpectQuiet(host, idle, requests, "after open");

    // The host makes its window larger: the editor's window stays as it is.
    XWindowAttributes attributes{};
    XGetWindowAttributes(host.client.GetDisplay(), editor, &attributes);
    host.Resize(attributes.width + 60, attributes.height + 40);
    ExpectSettled(host, idle, "after the host's resize");
    ExpectQuiet(host, idle, requests, "after the host's resize");

    vst2.Dispatch(effEditClose);
    vst2.Close();
}

TEST_P(EditorSizeSettlingTest, Vst3ViewSettlesAfterAttachAndAfterAHostResize) {
    TwVst3TestHost vst3;
    ASSERT_TRUE(vst3.Load(Vst3File(GetParam()).c_str())) << vst3.GetError();
    ASSERT_TRUE(vst3.OpenFactory()) << vst3.GetError();
    ASSERT_TRUE(vst3.CreateInstance()) << vst3.GetError();
    Vst::IPlugView* view = vst3.Controller()->createView("editor");
    ASSERT_NE(view, nullptr);
    auto* frame = new TwVst3TestPlugFrame;
    view->setFrame(frame);
    Vst::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), Vst::kResultTrue);
    WatchingHost host;
    ASSERT_TRUE(host.Create(size.right - size.left, size.bottom - size.top));
    std::size_t requestsFollowed = 0;
    const auto resizeView = [&](Vst::ViewRect wanted) {
        host.Resize(wanted.right - wanted.left, wanted.bottom - wanted.top);
        view->onSize(&wanted);
    };
    const auto pump = [&] {
        frame->FireEventHandlers();
        frame->FireTimers();
        if (frame->resizeRequests.size() > requestsFollowed) {
            requestsFollowed = frame->resizeRequests.size();
            resizeView(frame->resizeRequests.back());
        }
    };
    const auto requests = [&] { return frame->resizeRequests.size(); };
    ASSERT_EQ(view->attached(host.Parent(), "X11EmbedWindowID"), Vst::kResultTrue);
    ASSERT_TRUE(PollUntil([&] { return host.Editor() != 0; }, pump));
    const Window editor = host.Editor();
    ExpectSettled(host, pump, "after attach");
    ExpectQuiet(host, pump, requests, "after attach");

    // The host makes the view larger: the editor takes that size and keeps it.
    XWindowAttributes attributes{};
    XGetWindowAttributes(host.client.GetDisplay(), editor, &attributes);
    const Vst::ViewRect larger{0, 0, attributes.width + 60, attributes.height + 40};
    resizeView(larger);
    ExpectSettled(host, pump, "after the host's resize");
    ExpectQuiet(host, pump, requests, "after the host's resize");
    XGetWindowAttributes(host.client.GetDisplay(), editor, &attributes);
    EXPECT_EQ(attributes.width, larger.right);
    EXPECT_EQ(attributes.height, larger.bottom);

    EXPECT_EQ(view->removed(), Vst::kResultTrue);
    view->setFrame(nullptr);
    view->release();
    frame->release();
    EXPECT_TRUE(vst3.ReleaseInstance());
}

INSTANTIATE_TEST_SUITE_P(Deliverables, EditorSizeSettlingTest, ::testing::ValuesIn(Deliverables()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

} // namespace
