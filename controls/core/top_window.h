// Top windows: TwWindow, the root control that is a window from its construction, and the
// record through which a top window owns its native window and answers the window system.
#pragma once

#include "controls/core/control.h"

#include <memory>

// A root TwControl made a top window by its constructor: InitWindow with the owner, the
// caption, the flags, position (0, 0), size (1, 1) and option 0.
class TwWindow : public TwControl {
public:
    TwWindow(TwControl* owner, const TwString& name, const TwString& caption,
             std::uint32_t flags = 0);
};

// The native-window record of a top window, kept in its property table under Key: the native
// window and the client through which the window system hands the window's input, paint
// requests, size changes and timer ticks to the control tree. GUI thread only.
class TwTopWindowRecord : public TwObject {
public:
    static constexpr std::int32_t Key = 0x5477526B; // "TwRk"

    // The client side of one native window: every call is an entry from the window system and
    // catches what the control tree throws.
    class Client : public TwNativeWindowClient {
    public:
        explicit Client(TwControl& window) : window(window) {}
        bool OnSystemEvent(const TwSystemEvent& event) override;
        void OnPaint(TwDrawer& drawer, const TwRect& area) override;
        void OnResize(TwSize size) override;
        void OnTimer() override;

    private:
        TwControl& window;
    };

    explicit TwTopWindowRecord(TwControl& window) : client(window) {}
    // Destroys the native window before the client it calls.
    ~TwTopWindowRecord() override;

    // The record of the control's top window; null when it has no native window.
    static TwTopWindowRecord* Find(const TwControl& control) noexcept;

    Client& GetClient() noexcept { return client; }
    TwNativeWindow* GetNativeWindow() const noexcept { return nativeWindow.get(); }
    void SetNativeWindow(std::unique_ptr<TwNativeWindow> window) {
        nativeWindow = std::move(window);
    }

    // Set by EndModal on a modal window: the modal loop ends even with a result of 0.
    bool endRequested = false;

private:
    Client client;
    std::unique_ptr<TwNativeWindow> nativeWindow;
};
