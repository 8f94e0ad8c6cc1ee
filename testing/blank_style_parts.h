// TwBlankStyleParts: the style operations a test style answers the same way on top of any style
// base: an empty description, the content rectangle left as it is, no tracker or scroll-bar
// logic, and no control parts drawn. A test style derives from it and overrides what it tests.
#pragma once

#include "controls/core/style.h"
#include "windows/geometry.h"

#include <cstdint>

template <class Base>
class TwBlankStyleParts : public Base {
public:
    using Base::Base;

    TwStyleDescription& GetDescription(TwStyleDescription& description) override {
        return description;
    }
    void AdjustContentRect(TwControl&, TwRect&) override {}
    double TrackerPositionToValue(TwControl&, std::int32_t) override { return 0.0; }
    TwRect& GetValueButtonRect(TwRect& rect, TwControl&) override { return rect; }
    std::int32_t ScrollBarMouse(TwControl&, const TwSystemEvent&) override { return 0; }
    TwStdCursor::Value ScrollBarCursor(TwControl&, std::int32_t, std::int32_t) override {
        return TwStdCursor::Arrow;
    }
    void DrawCheckMark(TwControl&, TwDrawer&, TwCheckBoxState::Value, const TwRect&) override {}
    void DrawListItem(TwControl&, TwDrawer&, const TwRect&, std::int32_t, bool) override {}
    void DrawTreeExpander(TwControl&, TwDrawer&, const TwRect&, std::int32_t, std::int32_t,
                          bool) override {}
    void DrawTreeLine(TwControl&, TwDrawer&, std::int32_t, std::int32_t, std::int32_t,
                      std::int32_t) override {}
    void DrawTab(TwControl&, TwDrawer&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                 bool) override {}
    void DrawMenuBarItem(TwControl&, TwDrawer&, std::int32_t, std::int32_t, std::int32_t,
                         std::int32_t, bool, bool) override {}
    void DrawSplitter(TwControl&, TwDrawer&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::int32_t, bool) override {}
};
