// Tests of the X error handler: errors of the library's own connections are ignored, a host's
// connection keeps the handler it installed before (also while shared-memory images are
// attached on another thread), a handler chained on top by another library stays, and the host's
// handler is put back when the last connection closes.
#include "platform/x11/window_system_x11.h"
#include "testing/bounded_wait.h"
#include "testing/test_display.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with names in other headers.
#include "platform/x11/detail/x11_error_handler.h"
#include "platform/x11/detail/x11_shared_image.h"

namespace {

// The errors that reached the host's handler, by display (any thread).
std::mutex recordedMutex;
std::vector<Display*> recordedDisplays; // guarded by recordedMutex

int RecordHostError(Display* display, XErrorEvent*) {
    std::lock_guard<std::mutex> lock(recordedMutex);
    recordedDisplays.push_back(display);
    return 0;
}

int RecordedFor(Display* display) {
    std::lock_guard<std::mutex> lock(recordedMutex);
    int count = 0;
    for (Display* recorded : recordedDisplays) {
        count += recorded == display ? 1 : 0;
    }
    return count;
}

// Another plug-in library's handler chained on top of ours: it hands on what is not its own.
XErrorHandler otherLibraryPrevious = nullptr;

int ForwardAsAnotherLibrary(Display* display, XErrorEvent* event) {
    return otherLibraryPrevious(display, event);
}

// The handler installed now (Xlib tells it only by replacing it).
XErrorHandler Installed() {
    const XErrorHandler installed = XSetErrorHandler(nullptr);
    XSetErrorHandler(installed);
    return installed;
}

// A window of the display's own that is gone: requests naming it fail with BadWindow.
Window GoneWindow(Display* display) {
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, window);
    XSync(display, False);
    return window;
}

// Has the server report one error for a request of the display, and waits for it.
void ProvokeError(Display* display) {
    const Window gone = GoneWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, gone, &attributes);
    XSync(display, False);
}

// A host: its own connection and its recording handler, installed before the plug-in opens.
class TwX11ErrorHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Shared, failure)) << failure;
        {
            std::lock_guard<std::mutex> lock(recordedMutex);
            recordedDisplays.clear();
        }
        before = XSetErrorHandler(&RecordHostError);
        host = XOpenDisplay(nullptr);
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override {
        if (host != nullptr) {
            XCloseDisplay(host);
        }
        XSetErrorHandler(before);
    }

    XErrorHandler before = nullptr;
    Display* host = nullptr;
};

TEST_F(TwX11ErrorHandlerTest, HostErrorsReachTheHostsHandlerWhileTheWindowSystemIsOpen) {
    {
        TwWindows windows(nullptr, std::make_unique<TwWindowSystemX11>());
        EXPECT_NE(Installed(), &RecordHostError);
        ProvokeError(host);
        EXPECT_EQ(RecordedFor(host), 1);
        // The editor embedded into a window the host destroyed meanwhile: the plug-in's
        // connection gets BadWindow, reported at the latest when it closes.
        TwWindowCreation record;
        auto window = windows.GetWindowSystem().CreateNativeWindow(record);
        window->EmbedWindow(GoneWindow(host));
        window->Show();
        windows.GetWindowSystem().ProcessEvents();
        window.reset();
    }
    std::lock_guard<std::mutex> lock(recordedMutex);
    EXPECT_EQ(recordedDisplays, std::vector<Display*>{host}) << "only the host's error";
    EXPECT_EQ(Installed(), &RecordHostError) << "the host's handler is put back";
}

TEST_F(TwX11ErrorHandlerTest, OwnConnectionsAreIgnoredUntilTheLastOneCloses) {
    Display* first = XOpenDisplay(nullptr);
    Display* second = XOpenDisplay(nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    TwX11ErrorHandler::AddConnection(first);
    TwX11ErrorHandler::AddConnection(second);
    ProvokeError(first);
    ProvokeError(second);
    ProvokeError(host);
    EXPECT_EQ(RecordedFor(first), 0);
    EXPECT_EQ(RecordedFor(second), 0);
    EXPECT_EQ(RecordedFor(host), 1);

    // A connection no longer counted is any other display to the handler.
    TwX11ErrorHandler::RemoveConnection(first);
    EXPECT_NE(Installed(), &RecordHostError) << "one connection is left";
    ProvokeError(first);
    ProvokeError(second);
    EXPECT_EQ(RecordedFor(first), 1);
    EXPECT_EQ(RecordedFor(second), 0);

    TwX11ErrorHandler::RemoveConnection(first); // not counted: nothing
    TwX11ErrorHandler::RemoveConnection(second);
    EXPECT_EQ(Installed(), &RecordHostError);
    XCloseDisplay(first);
    XCloseDisplay(second);
}

TEST_F(TwX11ErrorHandlerTest, AHandlerChainedOnTopStaysAndOursKeepsForwarding) {
    Display* own = XOpenDisplay(nullptr);
    ASSERT_NE(own, nullptr);
    TwX11ErrorHandler::AddConnection(own);
    otherLibraryPrevious = XSetErrorHandler(&ForwardAsAnotherLibrary);
    ProvokeError(own);
    EXPECT_EQ(RecordedFor(own), 0) << "handed on to ours and ignored";

    TwX11ErrorHandler::RemoveConnection(own);
    EXPECT_EQ(Installed(), &ForwardAsAnotherLibrary) << "the other library's handler stays";
    ProvokeError(host);
    ProvokeError(own);
    EXPECT_EQ(RecordedFor(host), 1) << "through the other library's handler and ours";
    EXPECT_EQ(RecordedFor(own), 1);

    // The other library closes and puts back ours; ours, still in the chain, is not installed
    // a second time and goes when the last connection closes again.
    XSetErrorHandler(otherLibraryPrevious);
    TwX11ErrorHandler::AddConnection(own);
    ProvokeError(own);
    EXPECT_EQ(RecordedFor(own), 1);
    TwX11ErrorHandler::RemoveConnection(own);
    EXPECT_EQ(Installed(), &RecordHostError);
    ProvokeError(host);
    EXPECT_EQ(RecordedFor(host), 2);
    XCloseDisplay(own);
}

TEST_F(TwX11ErrorHandlerTest, HostErrorsOnAnotherThreadPassSharedImageAttaches) {
    Display* own = XOpenDisplay(nullptr);
    ASSERT_NE(own, nullptr);
    if (!TwX11SharedImage::IsOffered(own)) {
        XCloseDisplay(own);
        GTEST_SKIP() << "the server offers no shared-memory images";
    }
    TwX11ErrorHandler::AddConnection(own);
    // Enough errors to overlap many attaches, each a round trip of its own.
    constexpr int HostErrors = 300;
    std::atomic<bool> hostDone{false};
    std::thread hostThread([&] {
        for (int i = 0; i < HostErrors; ++i) {
            ProvokeError(host);
        }
        hostDone = true;
    });
    const int screen = DefaultScreen(own);
    int attaches = 0;
    int refused = 0;
    while (!hostDone) {
        TwX11SharedImage image;
        refused += image.Create(own, DefaultVisual(own, screen), DefaultDepth(own, screen), 16, 16)
                       ? 0
                       : 1;
        ++attaches;
    }
    TwJoin(hostThread);
    EXPECT_EQ(refused, 0) << "of " << attaches << " attaches";
    EXPECT_EQ(RecordedFor(host), HostErrors);
    EXPECT_EQ(RecordedFor(own), 0);
    TwX11ErrorHandler::RemoveConnection(own);
    XCloseDisplay(own);
}

} // namespace
