// TwWindowSystemOffscreen: the window system without a display, for headless tests. Windows are
// back buffers with the state a native window would have; tests feed input with SendInput.
#pragma once

#include "windows/window_system.h"

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class TwNativeWindowOffscreen;

// Behaves as the X11 system does where it can without a display: work handed over from other
// threads waits for ProcessEvents and is dropped with its window, timers tick from ProcessEvents,
// painting goes to the back buffers, the clipboard lives in this object.
class TwWindowSystemOffscreen : public TwWindowSystem {
public:
    static constexpr int SystemType = 4;
    // The screen the work area describes.
    static constexpr TwSize ScreenSize{1920, 1080};

    TwWindowSystemOffscreen();
    ~TwWindowSystemOffscreen() override;

    int GetSystemType() override { return SystemType; }
    TwString GetDescription() override { return TwString("Off-screen window-system"); }
    void RegisterWindowClass(TwWindows* owner) override;
    TwRect GetWorkArea() override;
    // The monitors SetMonitors gave, else one monitor of the screen.
    std::vector<TwMonitor> GetMonitors() override;
    void EnableInput(bool mouse, bool keyboard) override;
    bool IsMouseInputEnabled() override { return mouseInput; }
    bool IsKeyboardInputEnabled() override { return keyboardInput; }
    std::unique_ptr<TwNativeWindow> CreateNativeWindow(const TwWindowCreation& record) override;
    int ProcessEvents() override;
    void PostEvent() override;
    TwPoint GetCursorPos() override { return cursor; }
    std::uint8_t GetInputState() override { return inputState; }
    EventDescriptors GetEventDescriptors() override { return EventDescriptors{}; }
    bool SetClipboardData(const TwString& format, const std::string& bytes) override;
    bool GetClipboardData(const TwString& format, std::string& bytes) override;

    // ---- for tests ----
    // Queues an input event for the window with this handle; delivered by ProcessEvents.
    void SendInput(TwNativeWindow::Handle window, const TwSystemEvent& event);
    // Queues the window manager's close request for the window (delivered by ProcessEvents).
    void SendCloseRequest(TwNativeWindow::Handle window);
    // What the windows told the window manager: the kind (Normal for an unknown handle), the
    // owner's handle (0: none) and the window that holds the input grab (0: none).
    TwWindowKind GetWindowKind(TwNativeWindow::Handle window) const;
    TwNativeWindow::Handle GetOwnerWindow(TwNativeWindow::Handle window) const;
    TwNativeWindow::Handle GetGrabHolder() const noexcept { return grabHolder; }
    void SetCursorState(TwPoint screenPosition, std::uint8_t state) noexcept {
        cursor = screenPosition;
        inputState = state;
    }
    // Stands for a multi-monitor screen (primary first); an empty list restores the single
    // screen.
    void SetMonitors(std::vector<TwMonitor> list) { monitors = std::move(list); }
    int GetWindowCount() const noexcept { return static_cast<int>(windows.size()); }
    int GetWakeUpCount() const noexcept;

    // Used by the windows.
    struct Work {
        TwNativeWindow::Handle window = 0;
        int kind = 0;
        TwSystemEvent event;
    };
    static constexpr int InvalidateWork = 2;
    static constexpr int ShowWork = 3;
    static constexpr int HideWork = 4;
    static constexpr int InputWork = 5;
    static constexpr int CloseWork = 6;
    void Queue(const Work& work);
    bool IsGuiThread() const noexcept { return std::this_thread::get_id() == guiThread; }
    TwWindows* GetOwner() const noexcept { return owner; }
    TwNativeWindow::Handle Register(TwNativeWindowOffscreen* window);
    void Unregister(TwNativeWindow::Handle handle) noexcept;
    // One grab per system: a new holder takes it from the last; a release by another window
    // leaves it.
    void SetGrabHolder(TwNativeWindow::Handle handle) noexcept { grabHolder = handle; }
    void ReleaseGrab(TwNativeWindow::Handle handle) noexcept {
        if (grabHolder == handle) {
            grabHolder = 0;
        }
    }

private:
    TwNativeWindowOffscreen* Find(TwNativeWindow::Handle handle) const;

    TwWindows* owner = nullptr;
    std::thread::id guiThread = std::this_thread::get_id();
    bool mouseInput = true;
    bool keyboardInput = true;
    TwPoint cursor;
    std::uint8_t inputState = 0;
    TwNativeWindow::Handle nextHandle = 1;
    TwNativeWindow::Handle grabHolder = 0;
    std::map<TwNativeWindow::Handle, TwNativeWindowOffscreen*> windows;
    std::map<std::string, std::string> clipboard;
    std::vector<TwMonitor> monitors;
    mutable std::mutex workMutex;
    std::vector<Work> work; // guarded by workMutex
    int wakeUps = 0;        // guarded by workMutex
};
