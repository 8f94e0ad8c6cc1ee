// Top windows: TwWindow, the root control that is a window from its construction, and the
// record through which a top window answers the window system.
#pragma once

#include "controls/core/control.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A root TwControl made a top window by its constructor: InitWindow with the owner, the
// caption, the flags, position (0, 0), size (1, 1) and option 0.
class TwWindow : public TwControl {
public:
    TwWindow(TwControl* owner, const TwString& name, const TwString& caption,
             std::uint32_t flags = 0);
};

// What only a top window has: the client through which the window system hands the window's
// input, paint requests, size changes and timer ticks to the control tree, the end of a modal
// run, the owner and owned windows, the unhandled-event receivers, the focus, the mouse capture,
// the modal result, the state of a window drag, the rectangle before a maximize and the timers.
// Owned by the root control (TwControl::GetTopWindowPart). The native window is destroyed before
// this record (TwControl's destructor), so the client outlives every call. GUI thread only.
class TwTopWindowRecord {
public:
    // The client side of one native window: every call is an entry from the window system and
    // catches what the control tree throws.
    class Client : public TwNativeWindowClient {
    public:
        explicit Client(TwControl& window) : window(window) {}
        bool OnSystemEvent(const TwSystemEvent& event) override;
        void OnPaint(TwDrawer& drawer, const TwRect& area) override;
        void OnResize(TwSize size) override;
        void OnTimer() override;
        // Refused while a modal window above is shown (that one is activated); a modal window
        // ends with 2, another closes as its close button does.
        void OnCloseRequest() override;

    private:
        TwControl& window;
    };

    explicit TwTopWindowRecord(TwControl& window) : client(window) {}
    TwTopWindowRecord(const TwTopWindowRecord&) = delete;
    TwTopWindowRecord& operator=(const TwTopWindowRecord&) = delete;

    // The record of the control's top window once InitWindow made its native window; null
    // before.
    static TwTopWindowRecord* Find(const TwControl& control) noexcept;

    Client& GetClient() noexcept { return client; }

    // Set when CreateNativeWindow made the native window with this record's client.
    bool windowCreated = false;
    // Set by EndModal on a modal window: the modal loop ends even with a result of 0.
    bool endRequested = false;
    bool openModal = false;          // opened by ShowModal or Show
    bool modeless = false;           // opened by Show
    bool moving = false;             // a window move is in progress
    bool windowDragCapture = false;  // the mouse is captured for a window move or resize
    bool embedded = false;           // embedded in a host's window
    bool active = false;             // has the keyboard focus
    bool stateLoaded = false;        // the stored state was loaded
    bool windowRectRestored = false; // the stored rectangle was applied
    bool paintingSuspended = false;
    // A button press anywhere on the window, also on a child, brings it to the front.
    bool activateOnPress = false;
    std::vector<TwControl*> unhandledEventReceivers; // not owned
    TwControl* focusedControl = nullptr;             // the control with the keyboard focus
    std::int32_t modalResult = 0;
    TwControl* ownerWindow = nullptr;     // the owning window
    std::vector<TwControl*> ownedWindows; // not owned
    TwBitmap* backgroundBitmap = nullptr; // not owned
    std::uint8_t resizeBorder = 6;        // pixels of the border that resizes a window
    std::uint8_t dragEdges = 0;           // edges being dragged (TwControl::ResizeEdgeLeft, ...)
    TwRect dragRect{0, 0, 0, 0};          // left, top, width, height; the anchor of a move
    // A control of the tree holds the mouse capture.
    bool mouseCaptured = false;
    // Maximized: the window's rectangle before, for Restore. The window-system interface keeps
    // no maximized state of its own.
    std::optional<TwRect> restoreRect;
    // The running timers of the tree's controls; the native timer ticks at the shortest interval.
    struct Timer {
        TwControl* control = nullptr;
        std::int32_t intervalMs = 0;
        std::uint32_t startedAt = 0;
    };
    std::vector<Timer> timers;
    // Destroyed before the client: the window system may call the client until then.
    std::unique_ptr<TwNativeWindow> nativeWindow;

private:
    Client client;
};
