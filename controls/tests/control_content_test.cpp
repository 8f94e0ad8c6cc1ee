// Content controls: shared content between controls, replacement, measuring through a draw
// scope, inverted decoration and the content attributes of a control element.
#include "controls/basic/control_content.h"

#include "controls/core/drawer_using_style.h"
#include "controls/core/identifier_table.h"
#include "controls/tests/content_test_style.h"
#include "foundation/core/exception.h"
#include "windows/bitmap.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Counts the replacements of its content.
class CountingContentControl : public TwControlContent {
public:
    using TwControlContent::TwControlContent;
    // Replaces the base hook without calling it, so a replacement has no effect here beyond the
    // count and the remembered handle.
    void ContentChanged(TwContentRef* handle) override {
        ++changes;
        lastHandle = handle;
    }
    int changes = 0;
    TwContentRef* lastHandle = nullptr;
};

// Gives each test a parent window with the content style already attached, so child controls can
// measure and draw without a native window.
class TwControlContentTest : public ::testing::Test {
protected:
    TwControlContentTest() : window(nullptr, TwString("window")) {
        style.UseRenderer();
        window.SetStyleValue(&style);
    }

    // Declared before the window because members are destroyed in reverse order: the window holds
    // a pointer to the style and has to go first.
    TwContentTestStyle style;
    TwControl window;
};

// Checks copy on write: the controls point at one content until a writer detaches its own handle,
// and the other holders keep the old text.
TEST_F(TwControlContentTest, ControlsShareOneContentUntilOneWrites) {
    const TwContentRef shared = TwContentRef::FromText("old", 8);
    TwControlContent first(&window, TwString("first"), shared);
    TwControlContent second(&window, TwString("second"), shared);
    // Three references: the local one and one in each control.
    EXPECT_EQ(shared.GetReferenceCount(), 3);
    {
        // The content lock is held across detaching and writing, and the block releases it before
        // the checks read the content again.
        const std::lock_guard<TwLock> guard(first.GetContentLock());
        // MakeUnique gives the first control's handle data of its own before the text changes.
        // Writing without it would alter the text seen by the second control too. The shared count
        // falls from 3 to 2 and the new data has a count of 1.
        first.GetContentHandle()->MakeUnique().SetText("new");
    }
    EXPECT_EQ(first.GetContent().GetText().ToUTF8(true).GetChars(), std::string("new"));
    EXPECT_EQ(second.GetContent().GetText().ToUTF8(true).GetChars(), std::string("old"));
    EXPECT_EQ(first.GetContentHandle()->GetReferenceCount(), 1);
    EXPECT_EQ(shared.GetReferenceCount(), 2);
    EXPECT_TRUE(second.GetContent().SharesDataWith(shared)) << "GetContent hands out a reference";
}

// Checks that both ways of replacing content run the hook, and that the hook gets the control's
// own handle and not the address of the argument.
TEST_F(TwControlContentTest, ReplacementRunsContentChangedWithTheHandle) {
    CountingContentControl control(&window, TwString("label"));
    const TwContentRef replacement = TwContentRef::FromText("replaced", 8);
    control.SetContent(replacement);
    // Exactly one change: building the control does not count. A virtual call made in a base
    // constructor could not reach this override anyway.
    EXPECT_EQ(control.changes, 1);
    EXPECT_EQ(control.lastHandle, control.GetContentHandle());
    EXPECT_TRUE(control.GetContentHandle()->SharesDataWith(replacement));
    control.SetContentUnlocked(TwContentRef::FromText("built", 8));
    EXPECT_EQ(control.changes, 2);
}

// Compares the natural size of a text with its plastic size, where the width may shrink and the
// text wraps. The expected values are measured with the style's own font, so they hold whatever
// the glyph widths are.
TEST_F(TwControlContentTest, ContentSizeAndPlasticSizes) {
    TwControlContent control(&window, TwString("text"),
                             TwContentRef::FromText("alpha beta gamma delta", 8));
    const std::int32_t line = style.font.GetLineHeight();
    const std::int32_t oneLine = style.font.GetTextWidth(TwString("alpha beta gamma delta"));
    // The widest of the four words sets the narrowest width at which no word has to be broken.
    const std::int32_t widestWord = style.font.GetTextWidth(TwString("gamma"));
    std::int32_t x = 0;
    std::int32_t y = 0;
    control.GetContentSize(x, y);
    EXPECT_EQ(x, oneLine);
    EXPECT_EQ(y, line);
    control.GetFlags().SetPlastic(true);
    control.GetContentSize(x, y);
    EXPECT_EQ(x, widestWord) << "a plastic control reports its minimal width";
    EXPECT_EQ(y, line);
    // Index 0 passes a width and gets the height it needs. At the width of "gamma" no two words
    // fit side by side, so the four words take four lines.
    EXPECT_EQ(control.ComputePlasticSize(0, widestWord), 4 * line);
    // Index 1 goes the other way: a height of one line needs the width of the unwrapped text.
    EXPECT_EQ(control.ComputePlasticSize(1, line), oneLine);
}

TEST_F(TwControlContentTest, InvertedDecorationFillsWithTheInvertedShapeColour) {
    // The braces fill blue first and red third. Inverting gives 255 - 10 = 245 for blue and 255 -
    // 30 = 225 for red, the values checked below.
    style.colours[TwStdColor::Shape] = TwColor{10, 20, 30, 255};
    TwControlContent control(&window, TwString("pressed"));
    control.SetSizeValue({8, 6});
    control.GetFlags().SetInvertColors(true);
    TwBitmap target(TwSize{10, 10}, false);
    TwDrawerUsingStyle drawer(control, style);
    drawer.SetTarget(&target);
    // Rectangles include their right and bottom edges, so this clip covers the whole 10 by 10
    // target. What stops the fill at (7, 5) is therefore the control's size of 8 by 6, not the
    // clip.
    drawer.SetClipRect({0, 0, 9, 9});
    drawer.SetDrawState(TwDrawStateEnabled);
    control.DrawDecoration(drawer);
    EXPECT_EQ(target.At(0, 0).red, 225);
    EXPECT_EQ(target.At(7, 5).blue, 245);
    EXPECT_EQ(target.At(8, 6).alpha, 0) << "nothing beyond the control";
}

TEST_F(TwControlContentTest, ContentIsDrawnCentredInTheClientRectangle) {
    TwBitmap image(TwSize{6, 4}, false);
    image.Fill(TwColor{0, 255, 0, 255});
    TwContentRef content = TwContentRef::FromBitmap(&image, 0);
    // Fields of the content are written through MakeUnique, so a change never reaches other
    // holders of the same data.
    content.MakeUnique().alignment = TwAlignmentCenter;
    TwControlContent control(&window, TwString("picture"), content);
    control.SetSizeValue({20, 12});
    // The edges are inclusive, so the area is 16 by 8. The image leaves (16 - 6) / 2 = 5 columns
    // on the left and (8 - 4) / 2 = 2 rows above, which puts its corner at (2 + 5, 2 + 2).
    control.SetClientRect({2, 2, 17, 9});
    TwBitmap target(TwSize{20, 12}, false);
    // With an opaque black background, a green value of 0 means that the image did not touch the
    // pixel.
    target.Fill(TwColor{0, 0, 0, 255});
    TwDrawerUsingStyle drawer(control, style);
    drawer.SetTarget(&target);
    drawer.SetClipRect({0, 0, 19, 11});
    drawer.SetDrawState(TwDrawStateEnabled);
    control.DrawContents(drawer);
    // 6 by 4 centred in (2, 2, 17, 9): (7, 4) to (12, 7).
    EXPECT_GE(target.At(7, 4).green, 254);
    EXPECT_GE(target.At(12, 7).green, 254);
    // These four points lie one pixel beyond the left, right, top and bottom edges, so an image
    // shifted or enlarged by a single pixel fails.
    EXPECT_EQ(target.At(6, 4).green, 0);
    EXPECT_EQ(target.At(13, 7).green, 0);
    EXPECT_EQ(target.At(7, 3).green, 0);
    EXPECT_EQ(target.At(7, 8).green, 0);
}

// Loads three elements into one control in turn: a full set of attributes, a rich text that
// replaces the first content, and a value that has to be refused.
TEST_F(TwControlContentTest, ReadsTheContentAttributesOfItsElement) {
    TwControlContent control(&window, TwString("loaded"));
    TwXMLItem element(TwString("static"));
    element.SetAttribute(TwString("text"), TwString("Gain"));
    element.SetAttribute(TwString("icon"), TwString("save"));
    element.SetAttribute(TwString("font"), TwString("bold"));
    element.SetAttribute(TwString("alignment"), TwString("right,bottom"));
    element.SetAttribute(TwString("borderx"), TwString("3"));
    element.SetAttribute(TwString("spacebetweentextandbitmap"), TwString("5"));
    control.LoadFromXml(element);
    const TwContentRef content = control.GetContent();
    EXPECT_EQ(content.GetText().ToUTF8(true).GetChars(), std::string("Gain"));
    // Each flag comes from its own attribute: the text, the icon and the horizontal border. The
    // font, alignment and spacing fill their fields without setting a flag.
    EXPECT_EQ(content->kindFlags, TwContentHasText | TwContentHasImage | TwContentOwnBorders);
    EXPECT_EQ(content->imageKind, TwContentImageStdIcon);
    EXPECT_EQ(content->imageNumber, static_cast<std::int32_t>(TwStdIcon::Save));
    EXPECT_EQ(content->fontId, static_cast<std::int32_t>(TwStdFont::Bold));
    // The two words combine as bits: 2 | 8 = 10, the same pair the geometry tests pass as a layout
    // placement for right and bottom.
    EXPECT_EQ(content->alignment, 10);
    EXPECT_EQ(content->borderX, 3);
    EXPECT_EQ(content->minimalSpacing, 5);

    TwXMLItem rich(TwString("static"));
    rich.SetAttribute(TwString("stml"), TwString("some rich text"));
    // When both attributes are present the rich text wins and the plain text is not loaded, so the
    // content never has both kinds.
    rich.SetAttribute(TwString("text"), TwString("ignored"));
    control.LoadFromXml(rich);
    EXPECT_TRUE(control.GetContent()->Has(TwContentHasRichText));
    EXPECT_FALSE(control.GetContent()->Has(TwContentHasText));

    TwXMLItem wrong(TwString("static"));
    // The lower-case names above are accepted, while capitalised ones raise an exception and do
    // not fall back to a default alignment.
    wrong.SetAttribute(TwString("alignment"), TwString("Left,Top"));
    EXPECT_THROW(control.LoadFromXml(wrong), TwException);
}

} // namespace
