// The fixture of the list, menu and menu-bar tests: a window system whose windows record their
// kind, owner and input grab, with a scripted, bounded event loop for modal runs.
#pragma once

#include "controls/core/control.h"
#include "controls/tests/fake_style.h"
#include "controls/tests/fake_window_system.h"
#include "controls/tests/synthetic_events.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// A recording window over the fake window of the control tests.
class TwPopupTestWindow final : public TwNativeWindow {
public:
    explicit TwPopupTestWindow(const TwWindowCreation& record) : inner(record) {}

    Handle GetNativeHandle() override { return inner.GetNativeHandle(); }
    void EmbedWindow(Handle host) override { inner.EmbedWindow(host); }
    Handle GetHostWindow() override { return inner.GetHostWindow(); }
    bool IsVisible() override { return inner.IsVisible(); }
    void SetCaption(const TwString& text) override { inner.SetCaption(text); }
    void SetPosition(TwPoint at) override { inner.SetPosition(at); }
    void SetSize(TwSize size) override { inner.SetSize(size); }
    void SetRect(const TwRect& to) override { inner.SetRect(to); }
    TwRect GetRect() override { return inner.GetRect(); }
    void Show() override { inner.Show(); }
    void Hide() override {
        // As the native backends do: hiding a window gives its grab back.
        grabbed = false;
        inner.Hide();
    }
    void Minimize() override { inner.Minimize(); }
    void Activate() override {
        ++activations;
        inner.Activate();
    }
    void Invalidate(const TwRect& area, bool immediate) override {
        inner.Invalidate(area, immediate);
    }
    void Update() override { inner.Update(); }
    TwDrawer& GetWindowDrawer() override { return inner.GetWindowDrawer(); }
    bool CopyWindowBitmap(TwBitmap& target) override { return inner.CopyWindowBitmap(target); }
    void SetCapture(bool on) override { inner.SetCapture(on); }
    TwPoint GetClientCursorPos() override { return inner.GetClientCursorPos(); }
    bool SetCursorPos(TwPoint at) override { return inner.SetCursorPos(at); }
    void TrackMouseLeave(bool on) override { inner.TrackMouseLeave(on); }
    void SetTimer(int elapseMs) override { inner.SetTimer(elapseMs); }
    void SetWindowShape(const TwAlphaMask* mask) override { inner.SetWindowShape(mask); }
    void SetStandardCursor(int cursorId) override { inner.SetStandardCursor(cursorId); }
    void SetImageCursor(const TwBitmap& image, TwPoint hotSpot, int alpha) override {
        inner.SetImageCursor(image, hotSpot, alpha);
    }
    void SetWindowKind(TwWindowKind value) override { kind = value; }
    void SetOwnerWindow(TwNativeWindow* value) override { owner = value; }
    bool GrabInput(bool on) override {
        grabCalls.push_back(on);
        grabbed = on;
        return true;
    }

    TwFakeNativeWindow inner;
    TwWindowKind kind = TwWindowKind::Normal;
    TwNativeWindow* owner = nullptr;
    bool grabbed = false;
    std::vector<bool> grabCalls;
    int activations = 0;
};

// Windows that record; a settable cursor and work area; ProcessEvents runs one scripted step
// (then the posted events) per call, and calls the timeout action once when a modal run is
// still waiting after the script ran out.
class TwPopupTestSystem final : public TwWindowSystem {
public:
    // Idle calls of ProcessEvents (about 1 ms each in the modal loop) before the timeout.
    static constexpr int IdleLimit = 2000;

    int GetSystemType() override { return TwFakeWindowSystem::SystemType; }
    TwString GetDescription() override { return "popup test"; }
    void RegisterWindowClass(TwWindows* windows) override { owner = windows; }
    TwRect GetWorkArea() override { return workArea; }
    void EnableInput(bool, bool) override {}
    bool IsMouseInputEnabled() override { return true; }
    bool IsKeyboardInputEnabled() override { return true; }
    std::unique_ptr<TwNativeWindow> CreateNativeWindow(const TwWindowCreation& record) override {
        auto window = std::make_unique<TwPopupTestWindow>(record);
        windows.push_back(window.get());
        return window;
    }
    int ProcessEvents() override {
        if (!steps.empty()) {
            std::function<void()> step = std::move(steps.front());
            steps.pop_front();
            step();
            owner->ExecutePendingEvents();
            return 1;
        }
        owner->ExecutePendingEvents();
        if (++idleCalls == IdleLimit && onTimeout) {
            onTimeout();
        }
        return 0;
    }
    void PostEvent() override {}
    TwPoint GetCursorPos() override { return cursor; }
    std::uint8_t GetInputState() override { return 0; }
    EventDescriptors GetEventDescriptors() override { return {}; }
    bool SetClipboardData(const TwString&, const std::string&) override { return false; }
    bool GetClipboardData(const TwString&, std::string&) override { return false; }

    TwWindows* owner = nullptr;
    TwRect workArea{0, 0, 1279, 799};
    TwPoint cursor{100, 100};
    std::deque<std::function<void()>> steps;
    std::function<void()> onTimeout;
    int idleCalls = 0;
    std::vector<TwPopupTestWindow*> windows; // owned by their controls
};

class TwPopupTest : public ::testing::Test, public TwSyntheticEvents {
protected:
    TwPopupTest() {
        auto made = std::make_unique<TwPopupTestSystem>();
        system = made.get();
        windows = std::make_unique<TwWindows>(nullptr, std::move(made));
        auto fake = std::make_unique<TwFakeStyle>();
        style = fake.get();
        windows->SetDefaultStyle(std::move(fake));
        style->Initialize(windows.get());
        TwSetWindows(windows.get());
    }
    ~TwPopupTest() override { TwSetWindows(nullptr); }

    // The recording window of a top window.
    static TwPopupTestWindow& Native(TwControl& window) {
        return static_cast<TwPopupTestWindow&>(*window.GetNativeWindow());
    }

    // A realized, shown top window of the size for controls to live in.
    std::unique_ptr<TwControl> MakeHost(TwSize size = {300, 200}) {
        auto host = std::make_unique<TwControl>(nullptr, "Host");
        host->InitWindow(nullptr, "Host", 0, {0, 0}, size, 0);
        host->SetCaptionTypeValue(TwCaptionType::NoCaption);
        host->GetFlags().SetShown(true);
        host->GetFlags().SetRealized(true);
        return host;
    }

    void RunPostedEvents() { windows->ExecutePendingEvents(); }

    TwPopupTestSystem* system = nullptr;
    std::unique_ptr<TwWindows> windows;
    TwFakeStyle* style = nullptr;
};
