// A control, a small style with a regular and a bold DejaVu Sans, and a drawer into a bitmap
// that records the primitives rich text draws with.
#pragma once

#include "controls/basic/rich_text.h"
#include "controls/core/control.h"
#include "controls/core/drawer_using_style.h"
#include "controls/tests/content_test_style.h"
#include "windows/bitmap.h"
#include "windows/font.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Font 1 ("b") is bold; every other index is the regular font.
class TwSTMLTestStyle : public TwContentTestStyle {
public:
    TwSTMLTestStyle() {
        bold.Open(TwString("DejaVu Sans"), true, false, false);
        bold.SetCharSize(-12, -12);
    }
    // The returned pointer refers to a member and stays valid only as long as the style. The
    // control and the last argument play no part, so text in <i>, which has font index 2, is
    // measured with the regular font.
    TwFont* GetFont(std::int32_t index, TwControl*, std::uint8_t) override {
        return index == 1 ? &bold : &font;
    }

    TwFont bold;
};

// Each override records the call and then lets the base class draw it. While the base runs, depth
// is above zero, so primitives that it calls on this same object pass through the overrides again
// without being recorded.
class TwSTMLRecordingDrawer : public TwDrawerUsingStyle {
public:
    using TwDrawerUsingStyle::TwDrawerUsingStyle;

    enum class Kind { Glyph, Fill, Gradient, Outline, Stretch };
    struct Call {
        Kind kind;
        TwRect rect;
        TwColor colour;
    };

    void BlendBlt(const TwRect& rect, const TwAlphaMask& mask, std::int32_t maskX,
                  std::int32_t maskY, TwColor colour, TwColorOp op) override {
        // Recorded before the guard below raises depth. In the other order depth would never be 0
        // here and nothing would be recorded.
        Record(Kind::Glyph, rect, colour);
        // The guard needs a name: an unnamed one would be destroyed at the end of its own
        // statement, and depth would be back at 0 before the base call.
        const Nested nested(depth);
        TwDrawerUsingStyle::BlendBlt(rect, mask, maskX, maskY, colour, op);
    }
    void FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       TwColor colour, TwColorOp op) override {
        Record(Kind::Fill, TwRect{left, top, right, bottom}, colour);
        const Nested nested(depth);
        TwDrawerUsingStyle::FillRectangle(left, top, right, bottom, colour, op);
    }
    void FillRectangleGradient(const TwRect& rect, TwColor first, TwColor second,
                               std::int32_t direction, TwColorOp op) override {
        // A call holds one colour, so only the first of the gradient's two is kept.
        Record(Kind::Gradient, rect, first);
        const Nested nested(depth);
        TwDrawerUsingStyle::FillRectangleGradient(rect, first, second, direction, op);
    }
    void Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                   TwColor colour, TwColorOp op) override {
        Record(Kind::Outline, TwRect{left, top, right, bottom}, colour);
        const Nested nested(depth);
        TwDrawerUsingStyle::Rectangle(left, top, right, bottom, colour, op);
    }
    void StretchBlt(const TwRect& rect, const TwBitmap& source, const TwRect& sourceRect,
                    std::int32_t alpha, TwColorOp op) override {
        // This call has no colour of its own. The empty TwColor is a filler and should not be
        // compared.
        Record(Kind::Stretch, rect, TwColor{});
        const Nested nested(depth);
        TwDrawerUsingStyle::StretchBlt(rect, source, sourceRect, alpha, op);
    }

    // The calls rich text makes, not those the base drawer makes to carry them out.
    void Record(Kind kind, const TwRect& rect, TwColor colour) {
        if (depth == 0) {
            calls.push_back({kind, rect, colour});
        }
    }
    struct Nested {
        // The parameter hides the member of the same name, so ++depth raises the drawer's own
        // counter and the member is then bound to it. The destructor lowers it again, also when
        // the base call throws.
        explicit Nested(int& depth) : depth(++depth) {}
        ~Nested() { --depth; }
        int& depth;
    };

    // Returns copies in the order of drawing, so the result stays valid when calls is cleared or
    // grows.
    std::vector<Call> Of(Kind kind) const {
        std::vector<Call> found;
        for (const Call& call : calls) {
            if (call.kind == kind) {
                found.push_back(call);
            }
        }
        return found;
    }

    // Nothing here empties the list. Calls from several drawings add up unless the test clears it
    // in between.
    std::vector<Call> calls;
    int depth = 0;
};

class TwSTMLFixture : public ::testing::Test {
protected:
    static constexpr std::int32_t Width = 400;
    static constexpr std::int32_t Height = 300;

    TwSTMLFixture() : control(nullptr, TwString("rich")) {
        // The style is set before the drawer is made, so that the control and the drawer work with
        // the same one.
        control.SetStyleValue(&style);
        target.Create(TwSize{Width, Height}, false);
        target.Fill(TwColor{255, 255, 255, 255});
        drawer = std::make_unique<TwSTMLRecordingDrawer>(control, style);
        drawer->SetTarget(&target);
        // The right and bottom edges are inclusive, hence the - 1 to cover exactly the bitmap.
        drawer->SetClipRect({0, 0, Width - 1, Height - 1});
        drawer->SetDrawState(TwDrawStateEnabled);
    }

    // A null font means the regular one. For bold text pass style.bold, or the distance is
    // computed from the wrong glyph.
    std::int32_t Advance(char16_t code, TwFont* font = nullptr) {
        TwFont& used = font != nullptr ? *font : style.font;
        return used.GetGlyph(code).advanceX + used.GetExtraSpacing();
    }
    std::int32_t TextWidth(const char* text) { return style.font.GetTextWidth(TwString(text)); }
    std::int32_t Line() const { return style.font.GetLineHeight(); }
    // The pen x of a recorded glyph.
    std::int32_t PenX(const TwSTMLRecordingDrawer::Call& glyph, char16_t code) {
        // A glyph is drawn at the pen position plus its left offset, so the offset is taken off
        // again: a rectangle starting at 12 with an offset of 2 gives pen x 10. The offset comes
        // from the regular font, so this holds for regular glyphs only.
        return glyph.rect.left - style.font.GetGlyph(code).left;
    }

    // The order of the members matters. They are destroyed in reverse, so the drawer goes first,
    // while the control, style and bitmap it was given still exist.
    TwSTMLTestStyle style;
    TwControl control;
    TwBitmap target;
    std::unique_ptr<TwSTMLRecordingDrawer> drawer;
};
