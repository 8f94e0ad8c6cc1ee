// A window system for the control tests that records what the controls ask of it.
#pragma once

#include "raster/drawer_to_bitmap.h"
#include "windows/bitmap.h"
#include "windows/window_system.h"

#include <memory>
#include <vector>

// One native window: a back buffer of its size and a record of every request.
class TwFakeNativeWindow final : public TwNativeWindow {
public:
    // The rectangle is inclusive on both ends: a position of 10 and a width of 100 give left 10
    // and right 109. Its members are set before the body runs, which matters because MakeBuffer
    // reads the rectangle to size the buffer.
    explicit TwFakeNativeWindow(const TwWindowCreation& record)
        : rect{record.position.x, record.position.y, record.position.x + record.size.width - 1,
               record.position.y + record.size.height - 1},
          caption(record.caption) {
        MakeBuffer();
    }

    // Each fake window answers with the same nonzero handle, so tests cannot tell two windows
    // apart by it.
    Handle GetNativeHandle() override { return 1; }
    void EmbedWindow(Handle host) override { hostWindow = host; }
    Handle GetHostWindow() override { return hostWindow; }
    bool IsVisible() override { return visible; }
    void SetCaption(const TwString& text) override { caption = text; }
    // Moves the rectangle with its extent kept. The buffer stays as it is, because its size
    // depends on the extent alone, so pixels drawn before the move survive.
    void SetPosition(TwPoint at) override {
        rect = {at.x, at.y, at.x + rect.right - rect.left, at.y + rect.bottom - rect.top};
    }
    // Left and top stay fixed and the inclusive right and bottom follow. The buffer is made anew,
    // so earlier drawing is lost.
    void SetSize(TwSize size) override {
        rect.right = rect.left + size.width - 1;
        rect.bottom = rect.top + size.height - 1;
        MakeBuffer();
    }
    // Makes a new buffer even if only the position differs, unlike SetPosition.
    void SetRect(const TwRect& to) override {
        rect = to;
        MakeBuffer();
    }
    TwRect GetRect() override { return rect; }
    void Show() override { visible = true; }
    void Hide() override { visible = false; }
    void Minimize() override { visible = false; }
    void Activate() override { ++activations; }
    void Invalidate(const TwRect& area, bool) override { invalidated.push_back(area); }
    void Update() override { ++updates; }
    // Each call resets target and clip to the whole buffer, so a clip left by an earlier caller
    // cannot leak in. A test that wants its own clip has to set it after this call.
    TwDrawer& GetWindowDrawer() override {
        drawer.SetTarget(&backBuffer);
        drawer.SetClipRect({0, 0, backBuffer.GetWidth() - 1, backBuffer.GetHeight() - 1});
        return drawer;
    }
    bool CopyWindowBitmap(TwBitmap&) override { return false; }
    // Keeps both the latest state and the full history, so a test can check repeated or unbalanced
    // calls.
    void SetCapture(bool on) override {
        captured = on;
        captureCalls.push_back(on);
    }
    TwPoint GetClientCursorPos() override { return cursor; }
    bool SetCursorPos(TwPoint at) override {
        cursor = at;
        return true;
    }
    void TrackMouseLeave(bool on) override { trackingLeave = on; }
    void SetTimer(int elapseMs) override { timerIntervals.push_back(elapseMs); }
    void SetWindowShape(const TwAlphaMask*) override {}
    void SetStandardCursor(int cursorId) override { standardCursors.push_back(cursorId); }
    void SetImageCursor(const TwBitmap&, TwPoint, int) override { ++imageCursors; }

    TwBitmap& GetBackBuffer() noexcept { return backBuffer; }

    TwRect rect;
    TwString caption;
    Handle hostWindow = 0;
    bool visible = false;
    bool captured = false;
    bool trackingLeave = false;
    int activations = 0;
    int updates = 0;
    int imageCursors = 0;
    TwPoint cursor;
    std::vector<TwRect> invalidated;
    std::vector<bool> captureCalls;
    std::vector<int> timerIntervals;
    std::vector<int> standardCursors;

private:
    // Undoes the inclusive form: a rectangle from 10 to 109 is 109 - 10 + 1 = 100 pixels wide. The
    // fill gives each new buffer a known starting colour to compare against.
    void MakeBuffer() {
        backBuffer.Create({rect.right - rect.left + 1, rect.bottom - rect.top + 1}, true);
        backBuffer.Fill(TwColor{0, 0, 0, 255});
    }

    TwBitmap backBuffer;
    TwDrawerToTwBitmap drawer;
};

// Live resizing, a fixed work area (settable, so an empty one can be tried), no clipboard.
class TwFakeWindowSystem final : public TwWindowSystem {
public:
    // Bit value 2: windows resize live.
    static constexpr int SystemType = 2;

    int GetSystemType() override { return SystemType; }
    TwString GetDescription() override { return "fake"; }
    void RegisterWindowClass(TwWindows*) override {}
    TwRect GetWorkArea() override { return workArea; }
    void EnableInput(bool, bool) override {}
    bool IsMouseInputEnabled() override { return true; }
    bool IsKeyboardInputEnabled() override { return true; }
    // The raw pointer is taken before ownership passes to the caller, and is good only for as long
    // as the caller keeps the window. A later call overwrites it.
    std::unique_ptr<TwNativeWindow> CreateNativeWindow(const TwWindowCreation& record) override {
        auto window = std::make_unique<TwFakeNativeWindow>(record);
        lastWindow = window.get();
        return window;
    }
    int ProcessEvents() override { return 0; }
    void PostEvent() override {}
    TwPoint GetCursorPos() override { return {}; }
    std::uint8_t GetInputState() override { return 0; }
    EventDescriptors GetEventDescriptors() override { return {}; }
    bool SetClipboardText(const TwString&) override { return false; }
    TwString GetClipboardText() override { return {}; }
    bool SetClipboardData(const TwString&, const std::string&) override { return false; }
    bool GetClipboardData(const TwString&, std::string&) override { return false; }

    // Inclusive corners again: 1280 by 800 pixels.
    TwRect workArea{0, 0, 1279, 799};
    TwFakeNativeWindow* lastWindow = nullptr; // the window made last; owned by its control
};
