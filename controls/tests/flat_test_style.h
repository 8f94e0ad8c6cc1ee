// A small style for the end-to-end tests: the base style's tables with flat decorations, one
// colour per control type, and the renderer that paints through them.
#pragma once

#include "controls/core/control.h"
#include "controls/core/renderer.h"
#include "styles/base/base_style.h"
#include "testing/blank_style_parts.h"
#include "windows/color_op.h"
#include "windows/drawer.h"

#include <memory>

// Gives each control type a fixed size and one flat colour, so an end-to-end test can work out
// layout and pixels by hand. The constructor fills the size tables, and Initialize stores the
// owner and installs the renderer. Drawing a control then comes down to DrawDecoration, which
// fills its whole area with the colour that ColorOf picks for its type.
class FlatTestStyle : public TwBlankStyleParts<TwBaseStyle> {
public:
    static constexpr TwColor WindowColor = TwColor::FromValue(0xFF203040);
    static constexpr TwColor StaticColor = TwColor::FromValue(0xFF40A060);
    static constexpr TwColor ButtonColor = TwColor::FromValue(0xFFD09020);
    static constexpr TwSize StaticSize{70, 24};
    static constexpr TwSize ButtonSize{70, 30};

    FlatTestStyle() {
        // Minimal and default size are equal, so a control gets the same size whichever of the two
        // is used.
        SetTypeMinimalSize(TwControlType::Static, StaticSize);
        SetTypeDefaultSize(TwControlType::Static, StaticSize);
        SetTypeMinimalSize(TwControlType::Button, ButtonSize);
        SetTypeDefaultSize(TwControlType::Button, ButtonSize);
        SetTypeMinimalSize(TwControlType::Window, TwSize{40, 40});
        SetTypeDefaultSize(TwControlType::Window, TwSize{40, 40});
    }

    void Initialize(TwWindows* windows) override {
        // The tables are set by hand: no definition to read, only the owner to store.
        TwStyle::Initialize(windows);
        auto renderer = std::make_unique<TwRenderer>(*this);
        // The owner has to be set before the move below, which leaves this pointer empty.
        renderer->SetOwner(windows);
        SetRenderer(std::move(renderer));
    }

    // Types without a colour of their own share the window's, so they cannot be told from it by
    // pixel.
    static TwColor ColorOf(std::int32_t type) {
        switch (type) {
        case TwControlType::Static:
            return StaticColor;
        case TwControlType::Button:
            return ButtonColor;
        default:
            return WindowColor;
        }
    }

    // Without caption and borders, no space is taken from a control's area.
    std::int32_t GetCaptionHeight(TwControlType::Value, TwCaptionType::Value, bool) override {
        return 0;
    }
    void GetBorderSizes(TwControlType::Value, bool, std::int32_t& borderX,
                        std::int32_t& borderY) override {
        borderX = 0;
        borderY = 0;
    }
    void DrawDecoration(TwControl& control, TwDrawer& drawer) override {
        const TwPoint size = control.GetEffectiveSize();
        // Corners are inclusive: a 70 by 24 control is filled from 0,0 to 69,23.
        drawer.FillRectangle(0, 0, size.x - 1, size.y - 1, ColorOf(control.GetControlType()),
                             TwColorOp::Copy);
    }
};
