// The style of the graph benchmarks: the base style with its colour table filled; no captions,
// borders or decoration.
#pragma once

#include "controls/core/renderer.h"
#include "styles/base/base_style.h"
#include "testing/blank_style_parts.h"

#include <cstdint>
#include <memory>

class GraphBenchStyle final : public TwBlankStyleParts<TwBaseStyle> {
public:
    GraphBenchStyle() {
        SetRenderer(std::make_unique<TwRenderer>(*this));
        const std::uint32_t colours[TwStdColor::Count] = {0xFF101010, 0xFFC0C8D0, 0xFF3070C0,
                                                          0xFFE0E4E8, 0xFF202428, 0xFFC03030,
                                                          0xFF30C030, 0xFF3030C0};
        for (int id = 0; id < TwStdColor::Count; ++id) {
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
