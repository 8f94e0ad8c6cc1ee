// A small table-free style for the control tests: fixed borders and caption, one flat colour
// per control type, and counters of what the controls asked.
#pragma once

#include "controls/core/control.h"
#include "controls/core/renderer.h"
#include "testing/blank_style_parts.h"
#include "windows/cursor.h"
#include "windows/drawer.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

// Answers with simple values that a test can work out by hand, and records the calls it gets.
// Nothing here clears the records or watches a control's lifetime, so the stored pointers serve
// for comparing, not for dereferencing.
class TwFakeStyle : public TwBlankStyleParts<TwStyle> {
public:
    // Frame width of panels and windows, and the caption band of a control with a caption.
    static constexpr int Border = 2;
    static constexpr int CaptionHeight = 10;

    // Done in the body, when the members are already built, because the renderer is handed a
    // reference to this style.
    TwFakeStyle() { SetRenderer(std::make_unique<TwRenderer>(*this)); }

    // The flat colour the decoration of a control type is drawn with.
    static TwColor TypeColour(std::int32_t type) {
        // Type 0 gets red 16 and type 3 gets 64. The cast keeps eight bits, so types 16 apart
        // share a colour.
        return TwColor{static_cast<std::uint8_t>(16 * (type + 1)), 40, 80, 255};
    }
    // The colour DrawContents of test controls uses.
    static constexpr TwColor ContentColour{200, 200, 200, 255};

    // The one place where a control's frame is decided; the size and rectangle methods below build
    // on it. Other types have no frame.
    static int BorderOf(const TwControl& control) {
        return control.GetControlType() == TwControlType::Panel ||
                       control.GetControlType() == TwControlType::Window
                   ? Border
                   : 0;
    }

    void LoadResources(TwStream&) override {}
    void SaveResources(TwStream&) override {}
    TwBitmap* GetIcon(TwStdIcon::Value, TwControl*, std::uint8_t) override { return nullptr; }
    TwBitmap* GetStdBitmap(TwStdBitmap::Value, TwControl*, std::uint8_t) override {
        return nullptr;
    }
    TwFont* GetFont(std::int32_t, TwControl*, std::uint8_t) override { return nullptr; }
    TwCursor* GetCursor(TwStdCursor::Value cursor, TwControl*, std::uint8_t) override {
        requestedCursors.push_back(cursor);
        // The remainder keeps the index inside the array whatever value is asked for.
        return &cursors[static_cast<std::size_t>(cursor) % cursors.size()];
    }
    TwColor& GetColor(TwColor& colour, TwStdColor::Value id, TwControl*,
                      std::uint8_t state) override {
        // Red carries the id and green the state, so a drawn pixel shows which colour was
        // requested, up to 255.
        colour = TwColor{static_cast<std::uint8_t>(id), state, 0, 255};
        return colour;
    }
    // Returns the id itself, so a result tells which size was asked for.
    std::int32_t GetSize(TwStyleSize id) override { return id; }
    void AdjustForCaption(TwControl& control, TwRect& rect) override {
        if (control.GetCaptionType() != TwCaptionType::NoCaption) {
            // Sets the top instead of adding to it: the caption band takes the place of the upper
            // frame and does not come on top of it.
            rect.top = CaptionHeight;
        }
    }
    // A panel's 100 becomes 104, in both directions alike. The caption is not included, and
    // OuterToInner must stay the exact inverse.
    std::int32_t InnerToOuter(TwControl& control, bool, std::int32_t size) override {
        return size + 2 * BorderOf(control);
    }
    std::int32_t OuterToInner(TwControl& control, bool, std::int32_t size) override {
        return size - 2 * BorderOf(control);
    }
    void ComputeClientRects(TwControl& control, TwRect& clientRect, TwRect& layoutArea) override {
        const TwPoint size = control.GetEffectiveSize();
        const int border = BorderOf(control);
        // The bounds are inclusive. A 100 by 50 window with a caption gets 2, 10, 97, 47; without
        // one the top is 2.
        clientRect = {border, border, size.x - 1 - border, size.y - 1 - border};
        AdjustForCaption(control, clientRect);
        layoutArea = clientRect;
    }
    bool IsPointInside(TwControl& control, std::int32_t x, std::int32_t y) override {
        const TwPoint size = control.GetEffectiveSize();
        // The far edges are outside: a width of 10 takes x from 0 to 9.
        return x >= 0 && y >= 0 && x < size.x && y < size.y;
    }
    bool IsInCaption(TwControl& control, std::int32_t, std::int32_t y) override {
        // Looks at y alone, so a caller that cares about x has to check it separately.
        return control.GetCaptionType() != TwCaptionType::NoCaption && y >= 0 && y < CaptionHeight;
    }
    void GetMinimalInnerSize(TwControl&, std::int32_t& width, std::int32_t& height) override {
        width = 0;
        height = 0;
    }
    void GetDefaultSize(TwControl& control, std::int32_t& width, std::int32_t& height) override {
        // Types at or above Count get no default size, so such a control has to be given one.
        const bool known = control.GetControlType() < TwControlType::Count;
        width = known ? 40 : 0;
        height = known ? 20 : 0;
    }
    void GetCollapsedSize(TwControl& control, std::int32_t& width, std::int32_t& height) override {
        width = 0;
        // Only the caption stays visible, 10 high. Without one a panel or window shrinks to its
        // two frames, 4, and other types to 0.
        height = control.GetCaptionType() != TwCaptionType::NoCaption ? CaptionHeight
                                                                      : 2 * BorderOf(control);
    }
    std::int32_t ScaleX(std::int32_t value) override {
        // The cast drops the fraction: 5 at a factor of 1.5 gives 7.
        return static_cast<std::int32_t>(value * resizeX);
    }
    std::int32_t ScaleY(std::int32_t value) override {
        return static_cast<std::int32_t>(value * resizeY);
    }
    void GetOuterSize(TwControl& control, std::int32_t innerWidth, std::int32_t innerHeight,
                      std::int32_t& width, std::int32_t& height, bool) override {
        width = innerWidth + 2 * BorderOf(control);
        height = innerHeight + 2 * BorderOf(control);
    }
    // A control seen for the first time starts at zero, so the count after this call is 1.
    void PrepareControl(TwControl& control) override { ++prepared[&control]; }
    std::int32_t PreviewEvent(TwControl&, const TwSystemEvent&) override { return 0; }
    void DrawDecoration(TwControl& control, TwDrawer& drawer) override {
        decorated.push_back(&control);
        const TwPoint size = control.GetEffectiveSize();
        // Covers the whole control, frame included, and overwrites what was there. The corners are
        // inclusive, hence the -1.
        drawer.FillRectangle(0, 0, size.x - 1, size.y - 1, TypeColour(control.GetControlType()),
                             TwColorOp::Copy);
    }
    void ReleaseControl(TwControl& control) override { released.push_back(&control); }
    std::int32_t GetCaptionHeight(TwControlType::Value, TwCaptionType::Value captionType,
                                  bool) override {
        return captionType != TwCaptionType::NoCaption ? CaptionHeight : 0;
    }
    void GetBorderSizes(TwControlType::Value type, bool, std::int32_t& borderX,
                        std::int32_t& borderY) override {
        // Decides by type because no control is given. It has to agree with BorderOf, or sizes
        // worked out by the two ways would differ.
        borderX = borderY =
            type == TwControlType::Panel || type == TwControlType::Window ? Border : 0;
    }

    // Factors for ScaleX and ScaleY. Tests may set them directly; 1.0 leaves values unchanged.
    double resizeX = 1.0;
    double resizeY = 1.0;
    std::map<const TwControl*, int> prepared;
    std::vector<const TwControl*> released;
    std::vector<const TwControl*> decorated;
    // In the order of the requests, repeats included.
    std::vector<TwStdCursor::Value> requestedCursors;
    std::array<TwCursor, TwStdCursor::Count> cursors;
};
