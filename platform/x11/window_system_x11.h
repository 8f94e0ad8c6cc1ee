// TwWindowSystemX11: the window system on an X11 display (one connection per window system).
#pragma once

#include "windows/window_system.h"

#include <memory>

// Opens its own connection to the display named by DISPLAY when constructed (so it is made when
// the first editor opens, never at load) and closes it when destroyed, after its windows. All
// Xlib calls stay on the GUI thread; other threads wake it through a pipe.
class TwWindowSystemX11 : public TwWindowSystem {
public:
    // The window-system kind of this backend.
    static constexpr int SystemType = 3;
    // How long a clipboard request waits for the owner's answer.
    static constexpr int ClipboardTimeoutMs = 1000;

    // Throws TwException "Could not open the X display." without a display.
    TwWindowSystemX11();
    ~TwWindowSystemX11() override;
    TwWindowSystemX11(const TwWindowSystemX11&) = delete;
    TwWindowSystemX11& operator=(const TwWindowSystemX11&) = delete;

    int GetSystemType() override { return SystemType; }
    TwString GetDescription() override;
    void RegisterWindowClass(TwWindows* owner) override;
    TwRect GetWorkArea() override;
    // The RandR monitors, each with its share of the desktop's work area; the screen as one
    // monitor when the server lists none.
    std::vector<TwMonitor> GetMonitors() override;
    void EnableInput(bool mouse, bool keyboard) override;
    bool IsMouseInputEnabled() override;
    bool IsKeyboardInputEnabled() override;
    std::unique_ptr<TwNativeWindow> CreateNativeWindow(const TwWindowCreation& record) override;
    int ProcessEvents() override;
    void PostEvent() override;
    TwPoint GetCursorPos() override;
    std::uint8_t GetInputState() override;
    EventDescriptors GetEventDescriptors() override;

    // Text goes out as UTF8_STRING and "text/plain;charset=utf-8", and as STRING (Latin-1)
    // too when every character fits it, for the clients that ask for no other.
    bool SetClipboardText(const TwString& text) override;
    bool SetClipboardData(const TwString& format, const std::string& bytes) override;
    bool GetClipboardData(const TwString& format, std::string& bytes) override;

    // Number of native windows alive (for leak checks).
    int GetWindowCount() const noexcept;
    // Windows paint through shared-memory images when the server offers them on a local
    // connection (the default), else by sending their pixels. Off sends pixels from the next
    // paint on; on takes effect only where the server offers them.
    void EnableSharedMemoryImages(bool on);
    bool UsesSharedMemoryImages() const noexcept;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};
