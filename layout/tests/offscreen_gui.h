// The GUI object of a dialog test: a module, a TwWindows over the off-screen window system and
// a default style that measures texts with a real font and gives every control its whole area
// as client area; the state files go to a temporary home.
#pragma once

#include "controls/tests/content_test_style.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "testing/temporary_folder.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <memory>

class OffscreenGui {
public:
    class Style : public TwContentTestStyle {
    public:
        void ComputeClientRects(TwControl& control, TwRect& clientRect,
                                TwRect& layoutArea) override {
            const TwPoint size = control.GetEffectiveSize();
            clientRect = TwRect{0, 0, size.x - 1, size.y - 1};
            layoutArea = clientRect;
        }
    };

    explicit OffscreenGui(const char* moduleName) {
        module.SetName(moduleName);
        auto made = std::make_unique<TwWindowSystemOffscreen>();
        system = made.get();
        windows = std::make_unique<TwWindows>(&module, std::move(made));
        TwSetWindows(windows.get());
        auto madeStyle = std::make_unique<Style>();
        madeStyle->Initialize(windows.get());
        madeStyle->UseRenderer();
        windows->SetDefaultStyle(std::move(madeStyle));
    }
    ~OffscreenGui() {
        TwSetWindows(nullptr);
        windows.reset();
    }
    OffscreenGui(const OffscreenGui&) = delete;
    OffscreenGui& operator=(const OffscreenGui&) = delete;

    TemporaryHome home;
    TwModule module;
    TwWindowSystemOffscreen* system = nullptr;
    std::unique_ptr<TwWindows> windows;
};
