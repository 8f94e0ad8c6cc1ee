// Top windows: TwWindow, the root control that is a window from its construction, and the
// record through which a top window answers the window system.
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

// What a top window keeps beside its native window, in its property table under Key: the client
// through which the window system hands the window's input, paint requests, size changes and
// timer ticks to the control tree, and the end of a modal run. The native window itself is
// destroyed before this record (TwControl's destructor), so the client outlives every call.
// GUI thread only.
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

    // The record of the control's top window; null when it has no native window.
    static TwTopWindowRecord* Find(const TwControl& control) noexcept;

    Client& GetClient() noexcept { return client; }

    // Set by EndModal on a modal window: the modal loop ends even with a result of 0.
    bool endRequested = false;

private:
    Client client;
};
