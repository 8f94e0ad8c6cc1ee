// The headless GUI the control benchmarks draw in: an off-screen GUI object, a blank style and a
// realized top window.
#pragma once

#include "controls/core/control.h"
#include "controls/core/renderer.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "styles/base/base_style.h"
#include "testing/blank_style_parts.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <cstdint>
#include <memory>
#include <span>

// The base style without captions, borders or decoration, so that a benchmark measures the
// controls' own drawing; with a renderer, and its colour table filled when colours are given
// (0xAARRGGBB, in TwStdColor order).
class TwBenchBlankStyle : public TwBlankStyleParts<TwBaseStyle> {
public:
    TwBenchBlankStyle() { SetRenderer(std::make_unique<TwRenderer>(*this)); }
    explicit TwBenchBlankStyle(std::span<const std::uint32_t> colours) : TwBenchBlankStyle() {
        for (std::size_t id = 0; id < colours.size() && id < TwStdColor::Count; ++id) {
            SetColor(static_cast<TwStdColor::Value>(id), TwColor::FromValue(colours[id]));
        }
    }
    void Initialize(TwWindows* owner) override { TwStyle::Initialize(owner); }
    std::int32_t GetCaptionHeight(TwControlType::Value, TwCaptionType::Value, bool) override {
        return 0;
    }
    void GetBorderSizes(TwControlType::Value, bool, std::int32_t& borderX,
                        std::int32_t& borderY) override {
        borderX = borderY = 0;
    }
    void DrawDecoration(TwControl&, TwDrawer&) override {}
};

// An off-screen GUI object, the process's current one for its lifetime (one at a time).
class TwBenchHeadlessGui {
public:
    TwBenchHeadlessGui() : windows(nullptr, std::make_unique<TwWindowSystemOffscreen>()) {
        TwSetWindows(&windows);
    }
    ~TwBenchHeadlessGui() { TwSetWindows(nullptr); }
    TwBenchHeadlessGui(const TwBenchHeadlessGui&) = delete;
    TwBenchHeadlessGui& operator=(const TwBenchHeadlessGui&) = delete;

    TwWindows& GetWindows() noexcept { return windows; }

    // Gives the window (sized already) an off-screen native window of its size, shown and
    // realized, laid out and its clip rectangles computed.
    void Realize(TwControl& window) {
        TwWindowCreation creation;
        creation.size = {window.GetSizeValue().x, window.GetSizeValue().y};
        window.SetNativeWindow(windows.GetWindowSystem().CreateNativeWindow(creation));
        window.GetFlags().SetShown(true);
        window.GetFlags().SetRealized(true);
        window.UpdateLayout();
        window.UpdateClipRects();
    }

private:
    TwWindows windows;
};
