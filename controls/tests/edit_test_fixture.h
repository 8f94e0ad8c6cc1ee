// The fixture of the edit tests: an off-screen window system (it keeps a clipboard), a style with
// the fixed-advance test font, and a window holding the edit under test.
#pragma once

#include "controls/tests/content_test_style.h"
#include "controls/text/edit.h"
#include "foundation/event/event.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "raster/tests/fake_font.h"
#include "windows/module.h"
#include "windows/virtual_keys.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Letters and digits advance 4 pixels, a space 2, a tab 3, 'W' 7; lines are 12 pixels high. The
// client rectangle is the whole control, scroll bars have no size.
class TwEditTestStyle : public TwContentTestStyle {
public:
    TwFont* GetFont(std::int32_t, TwControl*, std::uint8_t) override { return &fakeFont; }
    void ComputeClientRects(TwControl& control, TwRect& clientRect, TwRect& layoutArea) override {
        const TwPoint size = control.GetEffectiveSize();
        clientRect = {0, 0, size.x - 1, size.y - 1};
        layoutArea = clientRect;
    }

    TwFakeFont fakeFont;
};

class TwNotifyCounter : public TwEventTarget {
public:
    void OnNotify(const TwOnNotifyParams&) { ++count; }
    int count = 0;
};

class TwEditTest : public ::testing::Test {
public:
    static constexpr int LineHeight = 12;

    TwEditTest() {
        auto system = std::make_unique<TwWindowSystemOffscreen>();
        offscreen = system.get();
        windows = std::make_unique<TwWindows>(nullptr, std::move(system));
        auto made = std::make_unique<TwEditTestStyle>();
        style = made.get();
        windows->SetDefaultStyle(std::move(made));
        style->Initialize(windows.get());
        TwSetWindows(windows.get());
        window = std::make_unique<TwControl>(nullptr, TwString("Window"));
        window->GetFlags().SetShown(true);
        window->GetFlags().SetRealized(true);
    }
    ~TwEditTest() override {
        window.reset();
        TwSetWindows(nullptr);
    }

    // A focused edit of the size with the text, caret at the end, counting its notifications.
    template <typename Edit = TwEdit>
    Edit& Make(const std::u16string& text, TwPoint size = {200, LineHeight}) {
        auto* edit = new Edit(window.get(), TwString("Edit"), Text(text));
        edit->SetPositionValue({0, 0});
        Resize(*edit, size);
        edit->SetCaret(static_cast<int>(text.size()));
        edit->ClearSelection();
        edit->SetFocus();
        edit->GetNotifyEvent().AddHandler(&notifications, &TwNotifyCounter::OnNotify);
        return *edit;
    }
    void Resize(TwEdit& edit, TwPoint size) {
        edit.SetSizeValue(size);
        window->SetSizeValue(size);
        window->UpdateClipRects();
    }

    static TwString Text(const std::u16string& units) {
        return TwString::FromUnits(units.data(), static_cast<int>(units.size()));
    }
    static std::u16string Units(const TwString& text) {
        std::u16string units;
        for (int index = 0; index < text.GetLength(); ++index) {
            units.push_back(text[index]);
        }
        return units;
    }

    std::int32_t Key(int key, std::uint8_t modifiers = 0) {
        TwSystemEvent event;
        event.type = TwSystemEvent::KeyDown;
        event.key = key;
        event.modifiers = modifiers;
        const std::int32_t used = window->DispatchEvent(event);
        event.type = TwSystemEvent::KeyUp;
        window->DispatchEvent(event);
        return used;
    }
    // Each unit as one character event, preceded by the key of a letter or digit.
    void Type(const std::u16string& units) {
        for (char16_t unit : units) {
            TwSystemEvent event;
            event.type = TwSystemEvent::Character;
            event.character = unit;
            window->DispatchEvent(event);
        }
    }
    std::int32_t Mouse(int type, int x, int y, std::uint8_t modifiers = 0) {
        TwSystemEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        event.modifiers = modifiers;
        return window->DispatchEvent(event);
    }

    void SetClipboard(const std::u16string& units) {
        windows->GetWindowSystem().SetClipboardText(Text(units));
    }
    std::u16string Clipboard() { return Units(windows->GetWindowSystem().GetClipboardText()); }

    // Runs the posted notifications; the number that arrived since the last call.
    int TakeNotifications() {
        windows->ExecutePendingEvents();
        return std::exchange(notifications.count, 0);
    }

    TwWindowSystemOffscreen* offscreen = nullptr;
    std::unique_ptr<TwWindows> windows;
    TwEditTestStyle* style = nullptr;
    TwNotifyCounter notifications;
    std::unique_ptr<TwControl> window;
};
