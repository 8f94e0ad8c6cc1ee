// Content measuring and drawing with DejaVu Sans through a drawer bound to a control and a small
// style: sizes by image position, borders, alignment, alpha, masks, drawing into a bitmap.
#include "controls/basic/content_data.h"

#include "controls/basic/rich_text.h"
#include "controls/core/control.h"
#include "controls/core/drawer_using_style.h"
#include "controls/tests/content_test_style.h"
#include "windows/bitmap.h"
#include "windows/font.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records the text and image calls a content makes, then draws them as the bitmap drawer does.
class RecordingDrawer : public TwDrawerUsingStyle {
public:
    using TwDrawerUsingStyle::TwDrawerUsingStyle;

    struct TextCall {
        TwRect rect;
        std::int32_t flags;
        TwColor colour;
    };
    struct ImageCall {
        TwRect band;
        std::int32_t flags;
        std::int32_t alpha;
        TwColor firstPixel;
    };

    void AlignedTextOut(TwFont* font, std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom, const TwString& text, std::int32_t flags,
                        TwColor colour, TwColorOp op) override {
        texts.push_back({{left, top, right, bottom}, flags, colour});
        TwDrawerUsingStyle::AlignedTextOut(font, left, top, right, bottom, text, flags, colour, op);
    }
    void DrawBitmapFrame(const TwRect& frame, const TwBitmap& bitmap, const TwRect& sourceRect,
                         std::int32_t flags, std::int32_t alpha, TwColorOp op) override {
        images.push_back({frame, flags, alpha, bitmap.At(0, 0)});
        TwDrawerUsingStyle::DrawBitmapFrame(frame, bitmap, sourceRect, flags, alpha, op);
    }

    std::vector<TextCall> texts;
    std::vector<ImageCall> images;
};

class TwContentDataTest : public ::testing::Test {
protected:
    TwContentDataTest() : control(nullptr, TwString("content")) {
        control.SetStyleValue(&style);
        target.Create(TwSize{100, 50}, false);
        target.Fill(TwColor{0, 0, 0, 255});
        drawer = std::make_unique<RecordingDrawer>(control, style);
        drawer->SetTarget(&target);
        drawer->SetClipRect({0, 0, 99, 49});
        drawer->SetDrawState(TwDrawStateEnabled);
    }

    std::int32_t TextWidth(const char* text) { return style.font.GetTextWidth(TwString(text)); }
    std::int32_t Line() const { return style.font.GetLineHeight(); }
    TwSize Measure(const TwContentRef& content) {
        TwSize size;
        content->Measure(content, *drawer, size.width, size.height);
        return size;
    }

    TwContentTestStyle style;
    TwControl control;
    TwBitmap target;
    std::unique_ptr<RecordingDrawer> drawer;
};

TEST_F(TwContentDataTest, NaturalSizeByImagePositionWithSpacingAndBorders) {
    style.sizes[TwStyleSizeXSpaceInTwContent] = 3;
    style.sizes[TwStyleSizeYSpaceInTwContent] = 5;
    style.sizes[TwStyleSizeXBorderInTwContent] = 2;
    style.sizes[TwStyleSizeYBorderInTwContent] = 1;
    const std::int32_t iw = style.icon.GetWidth();
    const std::int32_t ih = style.icon.GetHeight();
    const std::int32_t tw = TextWidth("Save");
    const std::int32_t th = Line();
    struct Case {
        std::int32_t position;
        std::int32_t minimalSpacing;
        TwSize expected;
    };
    const Case cases[] = {
        {TwContentImageLeft, 0, {iw + 3 + tw + 4, std::max(ih, th) + 2}},
        {TwContentImageRight, 7, {iw + 7 + tw + 4, std::max(ih, th) + 2}},
        {TwContentImageBelow, 0, {std::max(iw, tw) + 4, ih + 5 + th + 2}},
        {TwContentImageAbove, 9, {std::max(iw, tw) + 4, ih + 9 + th + 2}},
    };
    for (const Case& c : cases) {
        TwContentRef content = TwContentRef::FromTextWithIcon("Save", TwStdIcon::Save, c.position);
        content.MakeUnique().minimalSpacing = c.minimalSpacing;
        EXPECT_EQ(Measure(content), c.expected) << "position " << c.position;
        // At its natural width the content needs its natural height.
        EXPECT_EQ(content->MeasureForWidth(content, *drawer, c.expected.width, nullptr),
                  c.expected.height)
            << "position " << c.position;
    }

    // Empty content: the borders only; a text flag with an empty text is one line high.
    const TwContentRef empty;
    EXPECT_EQ(Measure(empty), (TwSize{4, 2}));
    EXPECT_EQ(Measure(TwContentRef::FromText("", 8)), (TwSize{4, th + 2}));
    // The record's own borders replace the style's.
    TwContentRef bordered = TwContentRef::FromText("Save", 8);
    bordered.MakeUnique().SetBorder(6, 7);
    EXPECT_EQ(Measure(bordered), (TwSize{tw + 12, th + 14}));
}

TEST_F(TwContentDataTest, WrappingTextTradesWidthForHeight) {
    const TwContentRef content = TwContentRef::FromText("alpha beta gamma delta", 8);
    const TwSize natural = Measure(content);
    EXPECT_EQ(natural, (TwSize{TextWidth("alpha beta gamma delta"), Line()}));
    EXPECT_TRUE(content->IsWrappable(content));
    const std::int32_t minimal = content->MinimalWidth(content, *drawer);
    EXPECT_EQ(minimal, TextWidth("gamma"));
    std::int32_t used = 0;
    EXPECT_EQ(content->MeasureForWidth(content, *drawer, minimal, &used), 4 * Line());
    EXPECT_LE(used, minimal);
    EXPECT_EQ(content->WidthForHeight(content, *drawer, Line()), natural.width);
    EXPECT_EQ(content->NaturalHeight(content, *drawer), Line());

    // Single line: not wrappable, one-line width for any height.
    const TwContentRef single = TwContentRef::FromText("alpha beta gamma delta", 24);
    EXPECT_FALSE(single->IsWrappable(single));
    for (std::int32_t height : {1, Line(), 10 * Line()}) {
        EXPECT_EQ(single->WidthForHeight(single, *drawer, height), natural.width);
    }
    EXPECT_EQ(single->MinimalWidth(single, *drawer), natural.width);
    const TwContentRef image = TwContentRef::FromIcon(TwStdIcon::Save, 0);
    EXPECT_FALSE(image->IsWrappable(image));
}

TEST(TwAlignRectTest, PlacesASizeByAlignment) {
    struct Case {
        const char* alignment;
        TwRect expected;
    };
    // A 20 by 10 size in (0, 0, 99, 49).
    const Case cases[] = {
        {"center,center", {40, 20, 59, 29}}, {"left,top", {0, 0, 99, 49}},
        {"right,bottom", {80, 40, 99, 49}},  {"left,center", {0, 20, 99, 29}},
        {"center,bottom", {40, 40, 59, 49}}, {"right,top", {80, 0, 99, 49}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlignRect(TwParseAlignment(TwString(c.alignment)), 0, 0, 99, 49, 20, 10),
                  c.expected)
            << c.alignment;
    }
    // An odd remainder goes right: (0 .. 10) for a width of 4 starts at 3.
    EXPECT_EQ(AlignRect(0, 0, 0, 10, 0, 4, 1).left, 3);
}

TEST_F(TwContentDataTest, CentredImageIsDrawnAtItsPlaceMinusTheBorders) {
    TwBitmap image(TwSize{20, 10}, false);
    image.Fill(TwColor{0, 255, 0, 255});
    TwContentRef content = TwContentRef::FromBitmap(&image, 0);
    TwContentData& data = content.MakeUnique();
    data.alignment = TwAlignmentCenter;
    data.SetBorder(2, 1);
    // Natural size with the borders: 24 by 12, centred in 100 by 50 at (38, 19).
    content->Draw(content, *drawer, {0, 0, 99, 49});
    ASSERT_EQ(drawer->images.size(), 1u);
    EXPECT_EQ(drawer->images[0].band, (TwRect{40, 20, 59, 29}));
    // Blending at full alpha may round one step down.
    EXPECT_GE(target.At(40, 20).green, 254);
    EXPECT_GE(target.At(59, 29).green, 254);
    EXPECT_EQ(target.At(39, 20).green, 0);
    EXPECT_EQ(target.At(60, 29).green, 0);
    EXPECT_EQ(target.At(40, 19).green, 0);
    EXPECT_EQ(target.At(40, 30).green, 0);
}

TEST_F(TwContentDataTest, LeftTopFillsTheRectangleAndTheLayoutFlagsPlaceTheText) {
    style.sizes[TwStyleSizeXBorderInTwContent] = 3;
    style.sizes[TwStyleSizeYBorderInTwContent] = 2;
    style.colours[TwStdColor::Text] = TwColor{255, 255, 255, 255};
    const TwContentRef content = TwContentRef::FromText("Hi", 25);
    content->Draw(content, *drawer, {10, 5, 89, 44});
    ASSERT_EQ(drawer->texts.size(), 1u);
    EXPECT_EQ(drawer->texts[0].rect, (TwRect{13, 7, 86, 42}));
    EXPECT_EQ(drawer->texts[0].flags, 25);
    // Text pixels lie around the centre of the rectangle, none near its left edge.
    bool nearCentre = false;
    bool nearLeft = false;
    for (std::int32_t y = 7; y <= 42; ++y) {
        for (std::int32_t x = 13; x <= 86; ++x) {
            if (target.At(x, y).green != 0) {
                (x >= 35 && x <= 65 ? nearCentre : nearLeft) = true;
            }
        }
    }
    EXPECT_TRUE(nearCentre);
    EXPECT_FALSE(nearLeft);
}

TEST_F(TwContentDataTest, TextAndImageBandsByPosition) {
    style.sizes[TwStyleSizeXSpaceInTwContent] = 4;
    style.sizes[TwStyleSizeYSpaceInTwContent] = 6;
    const std::int32_t iw = style.icon.GetWidth();
    const std::int32_t ih = style.icon.GetHeight();
    struct Case {
        std::int32_t position;
        TwRect text;
        TwRect band;
    };
    const TwRect r{0, 0, 99, 49};
    const Case cases[] = {
        {TwContentImageRight, {0, 0, 99 - 4 - iw, 49}, {100 - iw, 0, 99, 49}},
        {TwContentImageLeft, {4 + iw, 0, 99, 49}, {0, 0, iw - 1, 49}},
        {TwContentImageBelow, {0, 0, 99, 49 - 6 - ih}, {0, 50 - ih, 99, 49}},
        {TwContentImageAbove, {0, 6 + ih, 99, 49}, {0, 0, 99, ih - 1}},
    };
    for (const Case& c : cases) {
        drawer->texts.clear();
        drawer->images.clear();
        const TwContentRef content =
            TwContentRef::FromTextWithIcon("Save", TwStdIcon::Save, c.position);
        content->Draw(content, *drawer, r);
        ASSERT_EQ(drawer->texts.size(), 1u);
        ASSERT_EQ(drawer->images.size(), 1u);
        EXPECT_EQ(drawer->texts[0].rect, c.text) << "position " << c.position;
        EXPECT_EQ(drawer->images[0].band, c.band) << "position " << c.position;
    }
}

TEST_F(TwContentDataTest, AlphaOfCustomColourAndOfDisabledIcon) {
    TwContentRef content = TwContentRef::FromTextWithIcon("Save", TwStdIcon::Save, 1);
    TwContentData& data = content.MakeUnique();
    data.colorId = -1;
    data.customColor = 0x80FF0000; // red at alpha 128
    content->Draw(content, *drawer, {0, 0, 99, 49});
    ASSERT_EQ(drawer->texts.size(), 1u);
    EXPECT_EQ(drawer->texts[0].colour, (TwColor{0, 0, 255, 128})) << "255 * 129 / 256";
    EXPECT_EQ(drawer->images[0].alpha, 255);

    // Disabled: the icon takes the style's alphadisabled, the text keeps its own alpha.
    drawer->SetDrawState(0);
    data.textAlpha = 200;
    content->Draw(content, *drawer, {0, 0, 99, 49});
    ASSERT_EQ(drawer->images.size(), 2u);
    EXPECT_EQ(drawer->images[1].alpha, 255 * 101 / 256);
    EXPECT_EQ(drawer->texts[1].colour.alpha, 200 * 129 / 256);
}

TEST_F(TwContentDataTest, MaskImageIsDrawnInTheMaskColour) {
    style.colours[TwStdColor::Shape] = TwColor{0, 200, 0, 255};
    TwBitmap shape(TwSize{4, 4}, false);
    shape.Fill(TwColor{9, 9, 9, 255});
    TwContentRef content = TwContentRef::FromBitmap(&shape, 0);
    content.MakeUnique().imageKind = TwContentImageMask;
    content->Draw(content, *drawer, {0, 0, 3, 3});
    ASSERT_EQ(drawer->images.size(), 1u);
    EXPECT_EQ(drawer->images[0].alpha, 255);
    EXPECT_EQ(drawer->images[0].firstPixel, (TwColor{0, 200, 0, 255}));
    EXPECT_GE(target.At(1, 1).green, 199);
    EXPECT_EQ(target.At(1, 1).red, 0);
}

TEST_F(TwContentDataTest, RichTextMeasuresAsItsTextAndCustomDrawMeasuresEmpty) {
    const TwContentRef rich =
        TwContentRef::FromSTML(std::make_shared<TwSTML>(TwString("alpha beta")));
    EXPECT_EQ(Measure(rich), (TwSize{TextWidth("alpha beta"), Line()}));
    EXPECT_TRUE(rich->IsWrappable(rich));
    TwContentRef copy = rich;
    copy.MakeUnique().textAlpha = 5;
    EXPECT_EQ(copy->richText, rich->richText) << "copies share the unchanged rich text";

    static int calls = 0;
    calls = 0;
    TwContentRef custom;
    custom.MakeUnique().SetCustomDraw(
        [](const TwContentRef&, TwDrawer&, const TwRect&) { ++calls; });
    EXPECT_EQ(Measure(custom), (TwSize{0, 0}));
    EXPECT_FALSE(custom->IsWrappable(custom));
    custom->Draw(custom, *drawer, {0, 0, 9, 9});
    EXPECT_EQ(calls, 1);
}

TEST_F(TwContentDataTest, EmptyRectanglesDrawNothing) {
    TwContentRef content = TwContentRef::FromTextWithIcon("Save", TwStdIcon::Save, 1);
    content.MakeUnique().alignment = TwAlignmentCenter;
    for (const TwRect& rect : {TwRect{0, 0, -1, -1}, TwRect{10, 10, 9, 30}, TwRect{5, 5, 5, 5}}) {
        content->Draw(content, *drawer, rect);
    }
    for (std::int32_t y = 0; y < 50; ++y) {
        for (std::int32_t x = 0; x < 100; ++x) {
            if (x != 5 || y != 5) {
                ASSERT_EQ(target.At(x, y), (TwColor{0, 0, 0, 255})) << x << ", " << y;
            }
        }
    }
    TwRect clip;
    EXPECT_EQ(drawer->GetClipRect(clip), (TwRect{0, 0, 99, 49})) << "the clip is restored";
}

TEST(TwContentDataBareDrawerTest, ABareDrawerMeasuresAndDrawsWithoutThrowing) {
    TwBitmap target(TwSize{10, 10}, false);
    TwDrawerToTwBitmap drawer(&target);
    const TwContentRef content = TwContentRef::FromTextWithIcon("Save", TwStdIcon::Save, 1);
    std::int32_t width = -1;
    std::int32_t height = -1;
    content->Measure(content, drawer, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    content->Draw(content, drawer, {0, 0, 9, 9});
}

} // namespace
