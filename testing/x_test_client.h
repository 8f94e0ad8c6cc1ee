// TwXTestClient: a second X client for the tests that run windows on a real display (see
// TwTestDisplay): it reads what the screen shows and sends mouse events as a user or a host
// would, stands in for a host's window, and tells the windows of one connection from those of
// the other clients of a shared display. One object per thread; Xlib stays out of this header.
#pragma once

#include "windows/geometry.h"

#include <chrono>
#include <cstdint>
#include <string>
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
    // One wheel step at a point of the target window (button 4 up, 5 down: press and release).
    void TurnWheel(XWindow target, TwPoint point, bool up);

    // ---- input through the XTest extension ----
    // The server handles this input as a user's: it follows the pointer, the keyboard focus and
    // the grabs of other clients (the events above go to their window whatever the grabs).

    // Whether the server has the extension and its client library (libXtst.so.6, opened at run
    // time) could be loaded; every call below does nothing without them.
    bool HasXTest();
    // Moves the pointer to the point of the window.
    void FakeMotion(XWindow target, TwPoint point);
    // Moves the pointer to the point of the window, then presses and releases the left button.
    void FakeClickLeft(XWindow target, TwPoint point);
    // Presses and releases the key that makes the keysym, Shift held when the keysym is the
    // second of its key, Control held with control. A keysym the keymap lacks is first put on a
    // key that makes nothing (MapKeysym). False when there is no key for it.
    bool FakeKeysym(unsigned long keysym, bool control = false);
    // Each character as its key (Latin-1 keysyms: the code of the character).
    bool FakeTyping(const std::u16string& text);
    // Gives the keysym a key of its own when no key makes it: the first key without keysyms
    // gets it (in both columns). False when every key is taken.
    bool MapKeysym(unsigned long keysym);
    // The window that has the keyboard focus now (0: none, 1: pointer root).
    XWindow GetInputFocus();
    // Grabs the pointer and the keyboard on the root window and lets them go again: true when
    // both grabs were granted, that is no other client holds either.
    bool CanGrabPointerAndKeyboard();

private:
    void SendLeft(XWindow target, int type, TwPoint point);
    // The key and the column (0 plain, 1 with Shift) that make the keysym; false for none.
    bool FindKey(unsigned long keysym, unsigned int& keycode, int& column);
    void FakeKeyEvent(unsigned int keycode, bool press);

    _XDisplay* display;
    std::vector<XWindow> destroyed; // watched windows reported destroyed
    void* xtestLibrary = nullptr;   // the loaded libXtst, when HasXTest found it
    bool xtestChecked = false;
};

// How long a wait for another X client may take on a loaded machine: ten times and more what a
// quiet machine needs to open, paint and settle the largest editor of a sanitizer build.
inline constexpr std::chrono::seconds DisplayTimeout{30};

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
