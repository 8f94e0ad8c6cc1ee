// Every built deliverable's editor embedded through the VST 2.4 test host on a display settles
// at one size: once it is painted, idles bring no further resize of its window (ConfigureNotify
// as a second X client sees them) and no further size request to the host, also after the host
// resized its window. Every wait has a deadline.
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst2_test_host.h"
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
    std::vector<std::string> names;
    std::stringstream list(TW_DELIVERABLES);
    std::string name;
    while (std::getline(list, name, ',')) {
        if (!name.empty()) {
            names.push_back(name);
        }
    }
    return names;
}

std::string Vst2File(const std::string& name) {
    return std::string(TW_BUNDLE_FOLDER) + "/vst/" + name + ".so";
}

// Idles in a row without a resize that count as settled, and idles watched after that.
constexpr int SettledIdles = 15;
constexpr int WatchedIdles = 30;
constexpr std::chrono::milliseconds IdleInterval{20};

// The host's window, the editor embedded in it and the resizes of the editor's window its
// connection is told of.
class WatchingHost {
public:
    bool Create(int width, int height) {
        window = client.GetDisplay() != nullptr ? client.CreateHostWindow(width, height) : 0;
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
    void Watch(Window editor) {
        XSelectInput(client.GetDisplay(), editor, StructureNotifyMask);
        XSync(client.GetDisplay(), False);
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
    ASSERT_EQ(vst2.Dispatch(effEditOpen, 0, 0, host.Parent()), 1);
    ASSERT_TRUE(PollUntil([&] { return host.Editor() != 0; }, idle));
    const Window editor = host.Editor();
    host.Watch(editor);

    // Settled: a run of idles without a resize, within the display deadline.
    std::vector<std::pair<int, int>> seen;
    const auto settle = [&] {
        int quiet = 0;
        return PollUntil(
            [&] {
                const std::vector<std::pair<int, int>> resizes = host.TakeResizes();
                seen.insert(seen.end(), resizes.begin(), resizes.end());
                quiet = resizes.empty() ? quiet + 1 : 0;
                return quiet >= SettledIdles;
            },
            idle);
    };
    const auto expectQuiet = [&](const char* when) {
        const std::size_t requests = vst2.SizeRequests().size();
        for (int round = 0; round < WatchedIdles; ++round) {
            idle();
            std::this_thread::sleep_for(IdleInterval);
        }
        EXPECT_EQ(Describe(host.TakeResizes()), "") << when;
        EXPECT_EQ(vst2.SizeRequests().size(), requests) << when;
    };
    EXPECT_TRUE(settle()) << "resizes after open:" << Describe(seen);
    expectQuiet("after open");

    // The host makes its window larger; the editor is told through its window's parent only.
    XWindowAttributes attributes{};
    XGetWindowAttributes(host.client.GetDisplay(), editor, &attributes);
    host.Resize(attributes.width + 60, attributes.height + 40);
    seen.clear();
    EXPECT_TRUE(settle()) << "resizes after the host's resize:" << Describe(seen);
    expectQuiet("after the host's resize");

    vst2.Dispatch(effEditClose);
    vst2.Close();
}

INSTANTIATE_TEST_SUITE_P(Deliverables, EditorSizeSettlingTest, ::testing::ValuesIn(Deliverables()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

} // namespace
