// A style with plain numbers for layout tests: a spacing, one border for every control, a
// minimal inner size, a default size and a caption height; draws nothing.
#pragma once

#include "controls/core/control.h"
#include "controls/core/style.h"
#include "testing/blank_style_parts.h"

// Answers the layout code's questions to a style from public fields that a test sets directly, so
// expected positions can be worked out by hand. One pair of borders feeds the size conversions,
// the client rectangle and the reported border sizes, which keeps these answers consistent with
// one another. LayoutTestWindow hands such a style to a root control and builds children under it;
// tests change the fields before they run a layout.
class FakeLayoutStyle : public TwBlankStyleParts<TwStyle> {
public:
    std::int32_t spacing = 0;
    std::int32_t borderX = 0;
    std::int32_t borderY = 0;
    TwPoint minimalInner{0, 0};
    TwPoint defaultSize{0, 0};
    std::int32_t collapsedHeight = 0;

    void LoadResources(TwStream&) override {}
    void SaveResources(TwStream&) override {}
    TwBitmap* GetIcon(TwStdIcon::Value, TwControl*, std::uint8_t) override { return nullptr; }
    TwBitmap* GetStdBitmap(TwStdBitmap::Value, TwControl*, std::uint8_t) override {
        return nullptr;
    }
    TwFont* GetFont(std::int32_t, TwControl*, std::uint8_t) override { return nullptr; }
    TwCursor* GetCursor(TwStdCursor::Value, TwControl*, std::uint8_t) override { return nullptr; }
    TwColor& GetColor(TwColor& colour, TwStdColor::Value, TwControl*, std::uint8_t) override {
        return colour;
    }
    std::int32_t GetSize(TwStyleSize id) override {
        // A size id other than the layout space yields 0, so no other style metric shifts a
        // computed position.
        return id == TwStyleSizeDefLayoutSpace ? spacing : 0;
    }
    void AdjustForCaption(TwControl&, TwRect&) override {}
    std::int32_t InnerToOuter(TwControl&, bool vertical, std::int32_t size) override {
        // With borderY 3, a vertical inner size of 20 becomes 26, and OuterToInner turns 26 back
        // into 20.
        return size + 2 * (vertical ? borderY : borderX);
    }
    std::int32_t OuterToInner(TwControl&, bool vertical, std::int32_t size) override {
        return size - 2 * (vertical ? borderY : borderX);
    }
    void ComputeClientRects(TwControl& control, TwRect& clientRect, TwRect& layoutArea) override {
        const TwPoint size = control.GetEffectiveSize();
        // Right and bottom are inclusive, hence the extra 1. With width 100 and borderX 3 the
        // rectangle runs from 3 to 96, which is 94 pixels, the same as OuterToInner gives for 100.
        clientRect = TwRect{borderX, borderY, size.x - 1 - borderX, size.y - 1 - borderY};
        layoutArea = clientRect;
    }
    bool IsPointInside(TwControl&, std::int32_t, std::int32_t) override { return true; }
    bool IsInCaption(TwControl&, std::int32_t, std::int32_t) override { return false; }
    void GetMinimalInnerSize(TwControl&, std::int32_t& width, std::int32_t& height) override {
        width = minimalInner.x;
        height = minimalInner.y;
    }
    void GetDefaultSize(TwControl&, std::int32_t& width, std::int32_t& height) override {
        width = defaultSize.x;
        height = defaultSize.y;
    }
    void GetCollapsedSize(TwControl&, std::int32_t& width, std::int32_t& height) override {
        width = 0;
        height = collapsedHeight;
    }
    void GetOuterSize(TwControl&, std::int32_t innerWidth, std::int32_t innerHeight,
                      std::int32_t& width, std::int32_t& height, bool) override {
        width = innerWidth + 2 * borderX;
        height = innerHeight + 2 * borderY;
    }
    void PrepareControl(TwControl&) override {}
    std::int32_t PreviewEvent(TwControl&, const TwSystemEvent&) override { return 0; }
    void DrawDecoration(TwControl&, TwDrawer&) override {}
    void ReleaseControl(TwControl&) override {}
    std::int32_t GetCaptionHeight(TwControlType::Value, TwCaptionType::Value, bool) override {
        return 0;
    }
    void GetBorderSizes(TwControlType::Value, bool, std::int32_t& x, std::int32_t& y) override {
        x = borderX;
        y = borderY;
    }
};

// A root control using the fake style, with children made by the tests.
struct LayoutTestWindow {
    FakeLayoutStyle style;
    // Declared after the style, so it is destroyed first, while the style it was given by address
    // still exists.
    TwControl window{nullptr, "Window"};

    LayoutTestWindow() { window.SetStyleValue(&style); }

    // A child of the given size, layout ratios and border.
    TwControl* AddChild(const char* name, TwPoint size, TwPoint ratio = {0, 0},
                        TwPoint border = {0, 0}) {
        auto* child = new TwControl(&window, name);
        child->SetSizeValue(size);
        // The requested size is also the minimum; a test about shrinking has to lower the minimum
        // on the returned child.
        child->SetMinimalSize(size);
        child->SetLayoutRatio(ratio);
        child->SetLayoutBorder(border);
        return child;
    }
};
