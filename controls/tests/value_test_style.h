// A style for the tracker, rotator, knob and scroll-bar tests: the tracker bar maps x over
// pixels 0 to 79, its value button covers x 80 to 99, and scroll bars have arrow zones of 10
// pixels and a thumb of at least 8.
#pragma once

#include "controls/containers/scroll_bar.h"
#include "controls/tests/content_test_style.h"

class TwValueTestStyle final : public TwContentTestStyle {
public:
    static constexpr std::int32_t BarLength = 80;
    static constexpr std::int32_t ArrowLength = 10;
    static constexpr std::int32_t MinimalThumb = 8;

    double TrackerPositionToValue(TwControl&, std::int32_t x) override {
        return static_cast<double>(x) / BarLength;
    }
    TwRect& GetValueButtonRect(TwRect& rect, TwControl& control) override {
        rect = {BarLength, 0, BarLength + 19, control.GetSizeValue().y - 1};
        return rect;
    }
    std::int32_t ScrollBarMouse(TwControl& control, const TwSystemEvent& event) override {
        return static_cast<TwScrollBar&>(control).TrackMouse(event, ArrowLength, MinimalThumb);
    }
    TwStdCursor::Value ScrollBarCursor(TwControl& control, std::int32_t x,
                                       std::int32_t y) override {
        return static_cast<TwScrollBar&>(control).TrackCursor(x, y, ArrowLength, MinimalThumb);
    }
};
