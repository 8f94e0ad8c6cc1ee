// The fixture of the control tests: a GUI object over the recording window system with the
// fake style as its default style, and test controls that record their events.
#pragma once

#include "controls/core/control.h"
#include "controls/tests/fake_style.h"
#include "controls/tests/fake_window_system.h"
#include "controls/tests/synthetic_events.h"
#include "windows/drawer.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A control that records every event its own handler sees and answers with `answer`; its
// contents are a flat rectangle over its client area.
class TwTestControl : public TwControl {
public:
    struct Seen {
        int type = 0;
        int x = 0;
        int y = 0;
    };

    TwTestControl(TwControl* parent, const TwString& name, TwRect rect = {0, 0, -1, -1})
        : TwControl(parent, name) {
        SetPositionValue({rect.left, rect.top});
        SetSizeValue({rect.right - rect.left + 1, rect.bottom - rect.top + 1});
    }

    std::int32_t OnEvent(const TwSystemEvent& event) override {
        seen.push_back({event.type, event.x, event.y});
        const std::int32_t base = TwControl::OnEvent(event);
        return answer != 0 ? answer : base;
    }
    std::int32_t OnUnhandledEvent(const TwSystemEvent& event) override {
        unhandled.push_back({event.type, event.x, event.y});
        return TwControl::OnUnhandledEvent(event);
    }
    void ShowHelp(std::int32_t helpSource, TwControl* control) override {
        ++helpRequests;
        TwControl::ShowHelp(helpSource, control);
    }
    bool OnDropFiles(const std::vector<TwString>& names) override {
        dropped.insert(dropped.end(), names.begin(), names.end());
        return GetFlags().AcceptsDroppedFiles() || TwControl::OnDropFiles(names);
    }
    void OnTimer() override {
        ++ticks;
        TwControl::OnTimer();
    }
    void DrawContents(TwDrawer& drawer) override {
        ++contentDraws;
        drawer.FillRectangle(GetClientRect().left, GetClientRect().top, GetClientRect().right,
                             GetClientRect().bottom, TwFakeStyle::ContentColour, TwColorOp::Copy);
    }

    // The event types seen, in order.
    std::vector<int> Types() const {
        std::vector<int> types;
        for (const Seen& event : seen) {
            types.push_back(event.type);
        }
        return types;
    }

    std::int32_t answer = 0;
    std::vector<Seen> seen;
    std::vector<Seen> unhandled;
    int contentDraws = 0;
    int helpRequests = 0;
    int ticks = 0;
    std::vector<TwString> dropped;
};

class TwControlTest : public ::testing::Test, public TwSyntheticEvents {
protected:
    TwControlTest() {
        auto system = std::make_unique<TwFakeWindowSystem>();
        fakeSystem = system.get();
        windows = std::make_unique<TwWindows>(nullptr, std::move(system));
        auto made = std::make_unique<TwFakeStyle>();
        style = made.get();
        windows->SetDefaultStyle(std::move(made));
        style->Initialize(windows.get());
        TwSetWindows(windows.get());
    }
    ~TwControlTest() override { TwSetWindows(nullptr); }

    // Makes the root a realized top window with a native window of its size, and
    // computes the areas of the whole tree.
    TwFakeNativeWindow& MakeWindow(TwControl& window) {
        TwWindowCreation creation;
        creation.size = {window.GetSizeValue().x, window.GetSizeValue().y};
        window.SetNativeWindow(fakeSystem->CreateNativeWindow(creation));
        TwFakeNativeWindow& native = *fakeSystem->lastWindow;
        native.visible = true;
        window.GetFlags().SetShown(true);
        window.GetFlags().SetRealized(true);
        window.UpdateClipRects();
        return native;
    }

    // Runs the posted events (clicks, notifications).
    void RunPostedEvents() { windows->ExecutePendingEvents(); }

    TwFakeWindowSystem* fakeSystem = nullptr;
    std::unique_ptr<TwWindows> windows;
    TwFakeStyle* style = nullptr;
};
