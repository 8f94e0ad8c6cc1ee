// End-to-end tests of the test plug-in's editor inside a stand-in host window on a real display
// (the one DISPLAY names, which other clients may share, else a private Xvfb), through the dlopen
// VST 2.4 and VST 3 test hosts: embedding, painting read back from the screen, a click reaching the
// editor, the host's resize, taking the editor out again, a screenshot, and no windows left after
// 100 open/close cycles.
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst2_test_host.h"
#include "testing/hosts/vst3_host_objects.h"
#include "testing/hosts/vst3_test_host.h"
#include "testing/test_display.h"
#include "testing/test_plugin/test_plugin.h"
#include "testing/x_test_client.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with names in other headers.
#include <X11/Xlib.h>

namespace {

using Info = TwTestPluginInfo;

constexpr int ButtonX = (Info::ButtonLeft + Info::ButtonRight) / 2;
constexpr int ButtonY = (Info::ButtonTop + Info::ButtonBottom) / 2;
// A background pixel away from the frame and the button.
constexpr int BackgroundX = Info::EditorWidth - 20;
constexpr int BackgroundY = Info::EditorHeight / 2;

std::uint32_t Rgb(std::uint32_t argb) {
    return argb & 0xFFFFFF;
}

// The stand-in host: its own X connection and the window the editor is embedded into.
class StandInHost {
public:
    StandInHost() {
        if (client.GetDisplay() != nullptr) {
            window = client.CreateHostWindow(Info::EditorWidth, Info::EditorHeight);
        }
    }
    ~StandInHost() {
        if (client.GetDisplay() != nullptr) {
            XDestroyWindow(client.GetDisplay(), window);
        }
    }
    StandInHost(const StandInHost&) = delete;
    StandInHost& operator=(const StandInHost&) = delete;

    Display* GetDisplay() const noexcept { return client.GetDisplay(); }
    void* Parent() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }

    std::vector<Window> Children(Window of) {
        XSync(client.GetDisplay(), False);
        return client.Children(of);
    }
    // The colour of one pixel of the host's window as shown (the embedded editor included).
    std::uint32_t PixelAt(int x, int y) {
        XSync(client.GetDisplay(), False);
        const std::vector<std::uint32_t> pixels = client.ReadPixels(window, x, y, 1, 1);
        return pixels.empty() ? 0 : pixels[0];
    }
    void ClickAt(Window target, int x, int y) { client.PressLeft(target, TwPoint{x, y}); }
    // Writes the host window as shown into an RGBA PNG file.
    bool WriteScreenshot(const std::string& path) {
        XSync(client.GetDisplay(), False);
        const std::vector<std::uint32_t> pixels =
            client.ReadPixels(window, 0, 0, Info::EditorWidth, Info::EditorHeight);
        if (pixels.empty()) {
            return false;
        }
        std::vector<png_byte> rgba(pixels.size() * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            png_byte* out = &rgba[i * 4];
            out[0] = static_cast<png_byte>(pixels[i] >> 16);
            out[1] = static_cast<png_byte>(pixels[i] >> 8);
            out[2] = static_cast<png_byte>(pixels[i]);
            out[3] = 255;
        }
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        png.width = Info::EditorWidth;
        png.height = Info::EditorHeight;
        png.format = PNG_FORMAT_RGBA;
        return png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    }

    TwXTestClient client;
    Window window = 0;
};

// Reads an RGBA PNG file; empty on failure.
std::vector<png_byte> ReadPng(const std::string& path, int& width, int& height) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return {};
    }
    png.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) {
        return {};
    }
    width = static_cast<int>(png.width);
    height = static_cast<int>(png.height);
    return pixels;
}

class TwEditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Shared, failure)) << failure;
        TwUseTemporaryTestHome();
        host = std::make_unique<StandInHost>();
        ASSERT_NE(host->GetDisplay(), nullptr);
    }

    std::unique_ptr<StandInHost> host;
};

class TwVst2EditorWindowTest : public TwEditorWindowTest {
protected:
    void SetUp() override {
        TwEditorWindowTest::SetUp();
        ASSERT_TRUE(vst2.Load(TW_TEST_PLUGIN_VST2)) << vst2.GetError();
        ASSERT_NE(vst2.Create(), nullptr);
        vst2.Open();
    }
    // effEditIdle until the condition holds (at most 10 s: a loaded machine may be slow to
    // deliver).
    template <typename Condition>
    bool IdleUntil(Condition done) {
        for (int round = 0; round < 1000; ++round) {
            vst2.Dispatch(effEditIdle);
            if (done()) {
                return true;
            }
            usleep(10000);
        }
        return false;
    }
    Window EditorWindow() {
        const std::vector<Window> children = host->Children(host->window);
        return children.size() == 1 ? children[0] : 0;
    }

    TwVst2TestHost vst2;
};

TEST_F(TwVst2EditorWindowTest, EditorIsEmbeddedPaintedClickedAndTakenOut) {
    ASSERT_NE(vst2.GetEffect()->flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    ASSERT_EQ(vst2.Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, Info::EditorWidth);
    EXPECT_EQ(rect->bottom - rect->top, Info::EditorHeight);

    ASSERT_EQ(vst2.Dispatch(effEditOpen, 0, 0, host->Parent()), 1);
    ASSERT_TRUE(
        IdleUntil([&] { return host->PixelAt(ButtonX, ButtonY) == Rgb(Info::EditorButtonOff); }));
    EXPECT_EQ(host->PixelAt(BackgroundX, BackgroundY), Rgb(Info::EditorBackground));
    EXPECT_EQ(host->PixelAt(0, 0), Rgb(Info::EditorFrame));

    const Window editor = EditorWindow();
    ASSERT_NE(editor, 0u);
    host->ClickAt(editor, ButtonX, ButtonY);
    EXPECT_TRUE(
        IdleUntil([&] { return host->PixelAt(ButtonX, ButtonY) == Rgb(Info::EditorButtonOn); }));
    host->ClickAt(editor, BackgroundX, BackgroundY); // not on the button: nothing changes
    IdleUntil([] { return false; });
    EXPECT_EQ(host->PixelAt(ButtonX, ButtonY), Rgb(Info::EditorButtonOn));

    const std::string screenshot = TwUseTemporaryTestHome() + "/editor.png";
    ASSERT_TRUE(host->WriteScreenshot(screenshot));
    int width = 0;
    int height = 0;
    const std::vector<png_byte> pixels = ReadPng(screenshot, width, height);
    ASSERT_EQ(width, Info::EditorWidth);
    ASSERT_EQ(height, Info::EditorHeight);
    auto shotAt = [&](int x, int y) {
        const png_byte* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    };
    EXPECT_EQ(shotAt(ButtonX, ButtonY), Rgb(Info::EditorButtonOn));
    EXPECT_EQ(shotAt(BackgroundX, BackgroundY), Rgb(Info::EditorBackground));
    EXPECT_EQ(shotAt(Info::EditorWidth - 1, Info::EditorHeight - 1), Rgb(Info::EditorFrame));

    vst2.Dispatch(effEditClose);
    EXPECT_TRUE(host->Children(host->window).empty());
}

TEST_F(TwVst2EditorWindowTest, HundredOpenCloseCyclesLeaveNoWindows) {
    // The first open makes the connection and the editor's window; count after it, and only the
    // windows of the plug-in's connection (known by its editor window): other clients may share
    // the display.
    ASSERT_EQ(vst2.Dispatch(effEditOpen, 0, 0, host->Parent()), 1);
    vst2.Dispatch(effEditIdle);
    const Window editor = EditorWindow();
    ASSERT_NE(editor, 0u);
    const TwXTestClient::Creator plugin = host->client.CreatorOf(editor);
    vst2.Dispatch(effEditClose);
    const std::vector<Window> pluginWindows = host->client.TopLevelWindowsOf(plugin);
    for (int cycle = 0; cycle < 100; ++cycle) {
        ASSERT_EQ(vst2.Dispatch(effEditOpen, 0, 0, host->Parent()), 1);
        vst2.Dispatch(effEditIdle);
        ASSERT_EQ(host->Children(host->window).size(), 1u);
        vst2.Dispatch(effEditClose);
    }
    EXPECT_TRUE(host->Children(host->window).empty());
    EXPECT_EQ(host->client.TopLevelWindowsOf(plugin), pluginWindows);
    // Closing the plug-in destroys its editor window (and, with the last instance, the module's
    // window system, its connection and the windows it keeps).
    ASSERT_FALSE(pluginWindows.empty()) << "the window system keeps a window of its own";
    for (const Window window : pluginWindows) {
        host->client.WatchDestruction(window);
    }
    vst2.Close();
    EXPECT_TRUE(WaitUntil([&] {
        return std::all_of(pluginWindows.begin(), pluginWindows.end(),
                           [&](Window window) { return host->client.Destroyed(window); });
    }));
}

TEST_F(TwEditorWindowTest, Vst3ViewIsAttachedResizedPumpedByTheRunLoopAndRemoved) {
    TwVst3TestHost vst3;
    ASSERT_TRUE(vst3.Load(TW_TEST_PLUGIN_VST3)) << vst3.GetError();
    ASSERT_TRUE(vst3.OpenFactory()) << vst3.GetError();
    ASSERT_TRUE(vst3.CreateInstance()) << vst3.GetError();
    Vst::IPlugView* view = vst3.Controller()->createView("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), Vst::kResultTrue);
    auto* frame = new TwVst3TestPlugFrame;
    view->setFrame(frame);
    ASSERT_EQ(view->attached(host->Parent(), "X11EmbedWindowID"), Vst::kResultTrue);
    ASSERT_FALSE(frame->eventHandlers.empty());
    // The test plug-in's window runs no timer: its descriptors alone wake it.
    EXPECT_TRUE(frame->timers.empty());

    bool painted = false;
    for (int round = 0; round < 1000 && !painted; ++round) {
        frame->FireEventHandlers();
        frame->FireTimers();
        painted = host->PixelAt(ButtonX, ButtonY) == Rgb(Info::EditorButtonOff);
        usleep(10000);
    }
    EXPECT_TRUE(painted);

    Vst::ViewRect size{0, 0, 300, 80};
    EXPECT_EQ(view->onSize(&size), Vst::kResultTrue);
    frame->FireEventHandlers();
    const std::vector<Window> children = host->Children(host->window);
    ASSERT_EQ(children.size(), 1u);
    XWindowAttributes attributes{};
    XGetWindowAttributes(host->GetDisplay(), children[0], &attributes);
    EXPECT_EQ(attributes.width, 300);
    EXPECT_EQ(attributes.height, 80);

    EXPECT_EQ(view->removed(), Vst::kResultTrue);
    EXPECT_TRUE(frame->eventHandlers.empty());
    EXPECT_TRUE(frame->timers.empty());
    EXPECT_TRUE(host->Children(host->window).empty());
    view->setFrame(nullptr);
    view->release();
    frame->release();
    EXPECT_TRUE(vst3.ReleaseInstance());
}

} // namespace
