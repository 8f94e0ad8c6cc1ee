// Top windows: TwWindow, the root control that is a window from its construction, and the
// top-window part through which a top window answers the window system.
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
// input, paint requests, size changes and timer ticks to the control tree, the state of a modal
// run, the owner and owned windows, the unhandled-event receivers, the focus, the mouse capture,
// the state of a window drag, the rectangle before a maximize and the timers of the tree's
// controls. Owned by the root control (TwControl::GetTopWindowPart). The native window is
// destroyed before this part (TwControl's destructor), so the client outlives every call. GUI
// thread only.
class TwTopWindow {
public:
    // The client side of one native window: every call is an entry from the window system and
    // catches what the control tree throws.
    class Client : public TwNativeWindowClient {
    public:
        explicit Client(TwControl* window) : windowControl(window) {}
        bool OnSystemEvent(const TwSystemEvent& event) override;
        void OnPaint(TwDrawer& drawer, const TwRect& area) override;
        void OnResize(TwSize size) override;
        void OnTimer() override;
        // Refused while a modal window above is shown (that one is activated); a modal window
        // ends with 2, another closes as its close button does.
        void OnCloseRequest() override;

    private:
        TwControl* windowControl; // null only in TwTopWindow::None
    };

    explicit TwTopWindow(TwControl& window) : client(&window) {}
    TwTopWindow(const TwTopWindow&) = delete;
    TwTopWindow& operator=(const TwTopWindow&) = delete;

    // The part of the control's top window once InitWindow made its native window; null
    // before.
    static TwTopWindow* Find(const TwControl& control) noexcept;
    // The state of a control that never acted as a window: every query gives its default.
    static const TwTopWindow& None() noexcept;

    Client& GetClient() noexcept { return client; }

    // ---- the native window ----

    TwNativeWindow* GetNativeWindow() const noexcept { return nativeWindow.get(); }
    void SetNativeWindow(std::unique_ptr<TwNativeWindow> window) noexcept {
        nativeWindow = std::move(window);
    }
    // Set when CreateNativeWindow made the native window with this part's client.
    bool IsWindowCreated() const noexcept { return windowCreated; }
    void MarkWindowCreated() noexcept { windowCreated = true; }

    // ---- the modal run ----

    // Opened by ShowModal or Show (open modal), by Show (modeless).
    bool IsOpenModal() const noexcept { return openModal; }
    void SetOpenModal(bool value) noexcept { openModal = value; }
    bool IsModeless() const noexcept { return modeless; }
    void SetModeless(bool value) noexcept { modeless = value; }
    std::int32_t GetModalResult() const noexcept { return modalResult; }
    void SetModalResult(std::int32_t value) noexcept { modalResult = value; }
    // A run starts: no result, no end pending.
    void BeginRun() noexcept {
        modalResult = 0;
        endRequested = false;
    }
    // A result is stored or an end is pending: the modal loop stops.
    bool IsRunEnding() const noexcept { return modalResult != 0 || endRequested; }
    // Stores the result and marks the end pending, once: false when the run ends already.
    bool RequestEnd(std::int32_t result) noexcept {
        if (IsRunEnding()) {
            return false;
        }
        modalResult = result;
        endRequested = true;
        return true;
    }

    // Handles the window system's events, waiting for more between them, until the run ends.
    void RunModalLoop(TwWindowSystem& windowSystem) const;

    // ---- owner links and receivers ----

    TwControl* GetOwnerWindow() const noexcept { return ownerWindow; }
    void SetOwnerWindow(TwControl* window) noexcept { ownerWindow = window; }
    // Not owned, in the order they were attached.
    const std::vector<TwControl*>& GetOwnedWindows() const noexcept { return ownedWindows; }
    void AddOwnedWindow(TwControl* window) { ownedWindows.push_back(window); }
    void RemoveOwnedWindow(TwControl* window) noexcept;
    void ForgetOwnedWindows() noexcept { ownedWindows.clear(); }
    // Not owned; a control is listed once.
    const std::vector<TwControl*>& GetUnhandledEventReceivers() const noexcept {
        return unhandledEventReceivers;
    }
    void AddUnhandledEventReceiver(TwControl* control);
    void RemoveUnhandledEventReceiver(TwControl* control) noexcept;
    void ForgetUnhandledEventReceivers() noexcept { unhandledEventReceivers.clear(); }

    // ---- focus, capture, activation ----

    // The control with the keyboard focus.
    TwControl* GetFocusedControl() const noexcept { return focusedControl; }
    void SetFocusedControl(TwControl* control) noexcept { focusedControl = control; }
    // A control of the tree holds the mouse capture.
    bool IsMouseCaptured() const noexcept { return mouseCaptured; }
    void SetMouseCaptured(bool value) noexcept { mouseCaptured = value; }
    // Has the keyboard focus.
    bool IsActive() const noexcept { return active; }
    void SetActive(bool value) noexcept { active = value; }
    // A button press anywhere on the window, also on a child, brings it to the front.
    bool IsActivateOnPress() const noexcept { return activateOnPress; }
    void SetActivateOnPress(bool value) noexcept { activateOnPress = value; }
    // Embedded in a host's window.
    bool IsEmbedded() const noexcept { return embedded; }
    void SetEmbedded(bool value) noexcept { embedded = value; }

    // ---- stored state and painting ----

    // The stored state was loaded; its rectangle was applied.
    bool IsStateLoaded() const noexcept { return stateLoaded; }
    void SetStateLoaded(bool value) noexcept { stateLoaded = value; }
    bool IsWindowRectRestored() const noexcept { return windowRectRestored; }
    void SetWindowRectRestored(bool value) noexcept { windowRectRestored = value; }
    bool IsPaintingSuspended() const noexcept { return paintingSuspended; }
    void SetPaintingSuspended(bool value) noexcept { paintingSuspended = value; }
    // Not owned.
    TwBitmap* GetBackgroundBitmap() const noexcept { return backgroundBitmap; }

    // ---- window drags, maximize ----

    // Pixels of the border that resizes a window.
    std::uint8_t GetResizeBorder() const noexcept { return resizeBorder; }
    // A window move is in progress; the mouse is captured for a move or resize.
    bool IsMoving() const noexcept { return moving; }
    void SetMoving(bool value) noexcept { moving = value; }
    bool IsWindowDragCapture() const noexcept { return windowDragCapture; }
    void SetWindowDragCapture(bool value) noexcept { windowDragCapture = value; }
    // Edges being dragged (TwControl::ResizeEdgeLeft, ...).
    std::uint8_t GetDragEdges() const noexcept { return dragEdges; }
    void SetDragEdges(std::uint8_t edges) noexcept { dragEdges = edges; }
    // Left, top, width, height: the anchor of a move or the rectangle of a resize.
    const TwRect& GetDragRect() const noexcept { return dragRect; }
    void SetDragRect(const TwRect& rect) noexcept { dragRect = rect; }
    // A drag or maximize ends any move or resize in progress.
    void StopDrag() noexcept {
        dragEdges = 0;
        moving = false;
    }
    // Maximized: the window-system interface keeps no maximized state of its own, so the
    // rectangle before is kept here for Restore; a second maximize keeps the first one.
    bool IsMaximized() const noexcept { return restoreRect.has_value(); }
    void KeepRestoreRect(const TwRect& rect) {
        if (!restoreRect) {
            restoreRect = rect;
        }
    }
    // The kept rectangle, which the window no longer holds; none when it was not maximized.
    std::optional<TwRect> TakeRestoreRect() noexcept;

    // ---- timers ----

    // Starts (or restarts) the control's timer; returns the shortest running interval.
    std::int32_t StartTimer(TwControl* control, std::int32_t intervalMs, std::uint32_t now);
    // Stops the control's timer; returns the shortest running interval (0: none).
    std::int32_t StopTimer(const TwControl* control) noexcept;
    // The controls whose interval passed at `now`, in the order they started; their intervals
    // start again.
    std::vector<TwControl*> TakeDueTimers(std::uint32_t now);
    bool HasTimer(const TwControl* control) const noexcept;
    // The native window's timer ticked: every control whose interval passed gets OnTimer.
    void DispatchTimerTick();

private:
    TwTopWindow() : client(nullptr) {}
    std::int32_t ShortestInterval() const noexcept;

    struct Timer {
        TwControl* control = nullptr;
        std::int32_t intervalMs = 0;
        std::uint32_t startedAt = 0;
    };

    bool windowCreated = false;
    // Set by EndModal on a modal window: the modal loop ends even with a result of 0.
    bool endRequested = false;
    bool openModal = false;
    bool modeless = false;
    bool moving = false;
    bool windowDragCapture = false;
    bool embedded = false;
    bool active = false;
    bool stateLoaded = false;
    bool windowRectRestored = false;
    bool paintingSuspended = false;
    bool activateOnPress = false;
    bool mouseCaptured = false;
    std::vector<TwControl*> unhandledEventReceivers;
    TwControl* focusedControl = nullptr;
    std::int32_t modalResult = 0;
    TwControl* ownerWindow = nullptr;
    std::vector<TwControl*> ownedWindows;
    TwBitmap* backgroundBitmap = nullptr;
    std::uint8_t resizeBorder = 6;
    std::uint8_t dragEdges = 0;
    TwRect dragRect{0, 0, 0, 0};
    std::optional<TwRect> restoreRect;
    std::vector<Timer> timers;
    // Destroyed before the client: the window system may call the client until then.
    std::unique_ptr<TwNativeWindow> nativeWindow;
    Client client;
};
