// A small style for content tests: DejaVu Sans fonts, settable style sizes and colours, one
// icon bitmap, and no decoration.
#pragma once

#include "controls/core/renderer.h"
#include "controls/core/style.h"
#include "testing/blank_style_parts.h"
#include "windows/bitmap.h"
#include "windows/font.h"

#include <array>
#include <cstdint>
#include <memory>

// Stands in for a full style so that content tests can predict every pixel and size. The
// constructor opens one font, paints one icon and fills the size and colour tables, and the
// queries then answer from those public members. A test can therefore change an entry between
// set-up and use, and later lookups see it. The geometry overrides add no frame, caption or
// margin, so inner and outer sizes are equal. UseRenderer has to run before a test relies on a
// draw scope, because the constructor sets no renderer.
class TwContentTestStyle : public TwBlankStyleParts<TwStyle> {
public:
    TwContentTestStyle() {
        font.Open(TwString("DejaVu Sans"), false, false, false);
        font.SetCharSize(-12, -12);
        icon.Create(TwSize{16, 12}, false);
        icon.Fill(TwColor{0, 0, 255, 255});
        // Sizes not set explicitly read as 0, so borders and spacings taken from the style add
        // nothing to a measured content.
        sizes.fill(0);
        sizes[TwStyleSizeAlphaEnabled] = 255;
        sizes[TwStyleSizeAlphaDisabled] = 100;
        for (TwColor& colour : colours) {
            colour = TwColor{0, 0, 0, 255};
        }
    }

    // Gives the style a renderer, so that draw scopes get drawers bound to their controls.
    void UseRenderer() { SetRenderer(std::make_unique<TwRenderer>(*this)); }

    void LoadResources(TwStream&) override {}
    void SaveResources(TwStream&) override {}
    // The icon id is ignored, so a test can check that an image is drawn but not which icon was
    // asked for. The pointer refers to a member, so it is valid only while the style lives.
    TwBitmap* GetIcon(TwStdIcon::Value, TwControl*, std::uint8_t) override { return &icon; }
    TwBitmap* GetStdBitmap(TwStdBitmap::Value, TwControl*, std::uint8_t) override { return &icon; }
    TwFont* GetFont(std::int32_t, TwControl*, std::uint8_t) override { return &font; }
    TwCursor* GetCursor(TwStdCursor::Value, TwControl*, std::uint8_t) override { return nullptr; }
    // Copies the table entry into the caller's variable and returns that same variable. A colour
    // fetched earlier therefore does not follow a later change to the table.
    TwColor& GetColor(TwColor& colour, TwStdColor::Value id, TwControl*, std::uint8_t) override {
        colour = colours[static_cast<std::size_t>(id)];
        return colour;
    }
    std::int32_t GetSize(TwStyleSize id) override { return sizes[static_cast<std::size_t>(id)]; }
    void AdjustForCaption(TwControl&, TwRect&) override {}
    std::int32_t InnerToOuter(TwControl&, bool, std::int32_t size) override { return size; }
    std::int32_t OuterToInner(TwControl&, bool, std::int32_t size) override { return size; }
    // Leaves both rectangles as they came in, so a test that needs a certain client area sets it
    // on the control by hand.
    void ComputeClientRects(TwControl&, TwRect&, TwRect&) override {}
    bool IsPointInside(TwControl&, std::int32_t, std::int32_t) override { return true; }
    bool IsInCaption(TwControl&, std::int32_t, std::int32_t) override { return false; }
    void GetMinimalInnerSize(TwControl&, std::int32_t& width, std::int32_t& height) override {
        width = height = 0;
    }
    void GetDefaultSize(TwControl&, std::int32_t& width, std::int32_t& height) override {
        width = height = 0;
    }
    void GetCollapsedSize(TwControl&, std::int32_t& width, std::int32_t& height) override {
        width = height = 0;
    }
    void GetOuterSize(TwControl&, std::int32_t innerWidth, std::int32_t innerHeight,
                      std::int32_t& width, std::int32_t& height, bool) override {
        width = innerWidth;
        height = innerHeight;
    }
    void PrepareControl(TwControl&) override {}
    std::int32_t PreviewEvent(TwControl&, const TwSystemEvent&) override { return 0; }
    // Draws nothing and counts the call, which lets a test tell whether the style was asked for a
    // decoration.
    void DrawDecoration(TwControl&, TwDrawer&) override { ++decorations; }
    void ReleaseControl(TwControl&) override {}
    std::int32_t GetCaptionHeight(TwControlType::Value, TwCaptionType::Value, bool) override {
        return 0;
    }
    void GetBorderSizes(TwControlType::Value, bool, std::int32_t& borderX,
                        std::int32_t& borderY) override {
        borderX = borderY = 0;
    }

    TwFont font;
    TwBitmap icon;
    std::array<std::int32_t, TwStyleSizeCount> sizes{};
    std::array<TwColor, TwStdColor::Count> colours{};
    int decorations = 0;
};
