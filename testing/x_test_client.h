// TwXTestClient: a second X client for the tests that run windows on a real display (see
// TwTestDisplay): it reads what the screen shows and sends mouse events as a user or a host
// would, stands in for a host's window, and tells the windows of one connection from those of
// the other clients of a shared display. One object per thread; Xlib stays out of this header.
#pragma once

#include "windows/geometry.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

struct _XDisplay;

class TwXTestClient {
public:
    // An X window id (Xlib's Window).
    using XWindow = unsigned long;

    // Connects to DISPLAY; GetDisplay() is null when that fails.
    TwXTestClient();
    ~TwXTestClient();
    TwXTestClient(const TwXTestClient&) = delete;
    TwXTestClient& operator=(const TwXTestClient&) = delete;

    _XDisplay* GetDisplay() const noexcept { return display; }

    // True while the window and all its ancestors are mapped.
    bool Viewable(XWindow window);
    // The pixels (0xRRGGBB) of width x height at left, top of the window as the server holds
    // them, row by row; empty when they cannot be read.
    std::vector<std::uint32_t> ReadPixels(XWindow window, int left, int top, int width, int height);
    // A mapped top-level window of the size, as a host's window for an embedded one. The server
    // keeps its contents (backing store), so that ReadPixels gives what it and the windows
    // embedded in it show even while another client's window covers it.
    XWindow CreateHostWindow(int width, int height);
    // The window's children, bottom first; empty when it has none or cannot be queried.
    std::vector<XWindow> Children(XWindow window);

    // The connection that made a window, as the client part of its id (the server hands each
    // connection a range of ids); known without asking the server, so also for a window the
    // server has not created.
    using Creator = unsigned long;
    Creator CreatorOf(XWindow window) const;
    // The top-level windows (the root window's children) that creator made, in ascending order.
    std::vector<XWindow> TopLevelWindowsOf(Creator creator);
    // Selects the window's destruction on this connection; the window must exist. Destroyed
    // tells when it has gone, also when its id is then given to a window of another client.
    void WatchDestruction(XWindow window);
    // True once the server reported the destruction of a watched window; reads the reports that
    // arrived, without waiting.
    bool Destroyed(XWindow window);
    // Left-button events at a point of the target window, each sent and flushed: a press, a
    // move with the button held, a release, and a click (press and release).
    void PressLeft(XWindow target, TwPoint point);
    void MoveLeftHeld(XWindow target, TwPoint point);
    void ReleaseLeft(XWindow target, TwPoint point);
    void ClickLeft(XWindow target, TwPoint point);

private:
    void SendLeft(XWindow target, int type, TwPoint point);

    _XDisplay* display;
    std::vector<XWindow> destroyed; // watched windows reported destroyed
};

// How long a wait for another X client may take on a loaded machine.
inline constexpr std::chrono::seconds DisplayTimeout{10};

// Polls every 10 ms until the condition holds (true) or DisplayTimeout passed (false), calling
// pump before each look.
template <typename Condition, typename Pump>
bool PollUntil(Condition done, Pump pump) {
    const auto deadline = std::chrono::steady_clock::now() + DisplayTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        pump();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// PollUntil without pumping (a thread of its own waiting for the screen).
template <typename Condition>
bool WaitUntil(Condition done) {
    return PollUntil(done, [] {});
}

// PollUntil pumping the window system through pumped (a control, or null for none).
template <typename Condition, typename Pumped>
bool WaitUntil(Condition done, Pumped* pumped) {
    return PollUntil(done, [pumped] {
        if (pumped != nullptr) {
            pumped->ProcessEvents();
        }
    });
}
