// Tests of the element records: caption heights, rotary directions, the value button and
// scroll-bar attributes, and the control check marks.
#include "styles/definition/style_elements.h"

#include "styles/tests/definition_test_pack.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace definition_test;

// Fills the images of the pack; the tests below tell images apart by size and never look at a
// pixel.
constexpr TwColor Grey{128, 128, 128, 255};

// Caption blocks of heights 18, 22 and 26 with a top border of 4.
const char* const CaptionedBlock = R"(<panel><image><normal/></image>
    <smallcaption captionheight="18" topborder="4"><normal/></smallcaption>
    <normalcaption captionheight="22" topborder="4"><normal/></normalcaption>
    <largecaption captionheight="26" topborder="4"><normal/></largecaption></panel>)";

// Each test gets a new fixture and so a new style: resize factors set in one test don't reach the
// next.
class TwStyleElementsTest : public ::testing::Test {
protected:
    // The three images differ in width (30, 5 and 6), so that a width alone shows which one an
    // element picked up.
    void Load(const std::string& body) {
        LoadPack(style, PackBytes("", body,
                                  {{"knob", TgaImage(30, 8, Grey), ""},
                                   {"on", TgaImage(5, 5, Grey), ""},
                                   {"off", TgaImage(6, 6, Grey), ""}}));
    }
    // Gives a reference into the style's own directory, so Load has to run first. A missing block
    // raises the same kind of "required subitem" error as the tests expect, but with the block's
    // name in the brackets.
    const TwXMLItem& Element(const char* name) {
        return *style.GetResources().GetDirectory().GetRequiredSubItem(TwString(name));
    }

    NullDrawingStyle style;
};

TEST_F(TwStyleElementsTest, CaptionHeightAddsTheTopBorderUnlessThin) {
    Load(CaptionedBlock);
    TwCaptionedElement panel;
    panel.Read(Element("panel"), style);
    struct Case {
        // A plain integer, so that a value outside the caption types, such as 4, can be passed
        // too.
        std::int32_t captionType;
        bool thin;
        std::int32_t height;
    };
    // The normal caption is 22 when thin and 22 + 4 = 26 otherwise; the small one is 18 + 4 = 22.
    // No caption and the unknown type 4 both give 0, without the border.
    for (const Case& entry :
         {Case{TwCaptionType::Normal, true, 22}, Case{TwCaptionType::Normal, false, 26},
          Case{TwCaptionType::Small, false, 22}, Case{TwCaptionType::Large, true, 26},
          Case{TwCaptionType::NoCaption, false, 0}, Case{4, false, 0}}) {
        EXPECT_EQ(panel.GetCaptionHeight(entry.captionType, entry.thin), entry.height)
            << entry.captionType << " thin " << entry.thin;
    }
    EXPECT_EQ(panel.GetCaption(0), nullptr);
}

TEST_F(TwStyleElementsTest, CaptionedElementNeedsEveryCaption) {
    Load(R"(<panel><image><normal/></image>
              <smallcaption captionheight="18"><normal/></smallcaption></panel>)");
    TwCaptionedElement panel;
    // The large caption is missing as well, but the error names the normal one, which is therefore
    // looked for first.
    EXPECT_EQ(MessageOf([&] { panel.Read(Element("panel"), style); }),
              "Could not find required subitem (normalcaption).");
}

TEST(TwRotaryElementTest, SelectorTurnsClockwiseThroughTheTop) {
    TwRotaryElement knob;
    // The base angle is the gap on either side of straight down, in radians. With 45 degrees, 270
    // degrees are left for the values 0 to 1.
    knob.baseAngle = std::numbers::pi / 4;
    struct Case {
        double value;
        double dx;
        double dy;
    };
    // The y axis points down: 0 is at the lower left, 0.5 straight up (dy = -1) and 1 at the lower
    // right.
    for (const Case& entry : {Case{0.0, -0.70710678, 0.70710678}, Case{0.5, 0.0, -1.0},
                              Case{1.0, 0.70710678, 0.70710678}}) {
        // Starts outside the range of a unit vector, so that a call which leaves the results unset
        // fails.
        double dx = 9.0;
        double dy = 9.0;
        knob.GetDirection(entry.value, dx, dy);
        EXPECT_NEAR(dx, entry.dx, 1e-6) << entry.value;
        EXPECT_NEAR(dy, entry.dy, 1e-6) << entry.value;
    }
}

TEST_F(TwStyleElementsTest, RotaryPartsAreOptional) {
    Load(R"(<knob baseangle="0.5"><selector><normal><image id="knob"/></normal></selector></knob>
            <bare/>)");
    TwRotaryElement knob;
    knob.Read(Element("knob"), style);
    EXPECT_DOUBLE_EQ(knob.baseAngle, 0.5);
    // The block gives no ratio, so this is the default and not the base angle, which has the same
    // number.
    EXPECT_DOUBLE_EQ(knob.selectorRatio, 0.5);
    EXPECT_EQ(knob.selector.GetFirstTextureSize(), (TwSize{30, 8}));
    EXPECT_EQ(knob.image.images[TwStateImageSet::Normal].present, 0);
    TwRotaryElement bare;
    bare.Read(Element("bare"), style);
    // Without a baseangle attribute the angle is a quarter of pi, 45 degrees.
    EXPECT_NEAR(bare.baseAngle, std::numbers::pi / 4, 1e-6);
}

TEST_F(TwStyleElementsTest, ValueButtonIsReadOnlyWhenEnabledAndScalesItsMinimalWidth) {
    Load(R"(<on enablevaluebutton="1" selectoroverlay="2"><image><normal/></image>
              <selector><normal/></selector>
              <valuebutton><normal><image id="knob" minw="10"/></normal></valuebutton></on>
            <off><image><normal/></image><selector><normal/></selector></off>
            <missing enablevaluebutton="1"><image><normal/></image><selector><normal/></selector>
            </missing>)");
    // Must come before Read, which stores sizes already scaled: the minimal width 10 becomes 10 *
    // 1.5 = 15.
    style.SetResizeFactors(1.5, 1.0);
    TwTrackerElement tracker;
    tracker.Read(Element("on"), style);
    EXPECT_EQ(tracker.selectorOverlay, 2);
    EXPECT_EQ(tracker.valueButton.images[TwStateImageSet::Normal].textures.at(0)->params.minWidth,
              15);
    TwTrackerElement plain;
    plain.Read(Element("off"), style);
    // Without enablevaluebutton the absent block is no error and the set stays empty; once
    // enabled, as in the last check, the block is required.
    EXPECT_EQ(plain.valueButton.images[TwStateImageSet::Normal].present, 0);
    EXPECT_EQ(MessageOf([&] { plain.Read(Element("missing"), style); }),
              "Could not find required subitem (valuebutton).");
}

TEST_F(TwStyleElementsTest, ScrollBarNeedsArrowSizeAndMeasuresItsLocator) {
    Load(R"(<bar arrowsize="14"><image><normal/></image>
              <locator><normal><image id="knob"/></normal></locator></bar>
            <noarrow><image><normal/></image><locator><normal/></locator></noarrow>)");
    TwScrollBarElement bar;
    bar.Read(Element("bar"), style);
    EXPECT_EQ(bar.arrowSize, 14);
    // The locator is measured along its height: the knob image is 30 x 8, so the length is 8.
    EXPECT_EQ(bar.locatorLength, 8);
    // The image and the locator are there, so that the arrow size is all this block lacks.
    EXPECT_EQ(MessageOf([&] { bar.Read(Element("noarrow"), style); }),
              "Could not find required attribute (arrowsize).");
}

TEST_F(TwStyleElementsTest, ControlCheckMarksChooseByTheLowBitsAndScaleTheirAlpha) {
    Load(R"(<marks iconon="on" iconoff="off" icongrayed="gone" alpha="200"/>
            <tree linecolor="FF000080"/>)");
    TwControlCheckBoxElement marks;
    marks.Read(Element("marks"), style);
    // Bit 0 is looked at before bit 1: 1 and 3 give the "on" icon (5 wide), 2 the grayed one and 0
    // the "off" icon (6 wide).
    EXPECT_EQ(marks.GetIcon(0).GetWidth(), 6);
    EXPECT_EQ(marks.GetIcon(1).GetWidth(), 5);
    EXPECT_EQ(marks.GetIcon(3).GetWidth(), 5);
    EXPECT_EQ(marks.GetIcon(2).GetWidth(), 1); // not in the pack
    EXPECT_EQ(marks.GetScaledAlpha(1.0f), 200);
    // 200 * 0.45 = 90, while 200 * 2 = 400 is held at 255 instead of wrapping round in a byte.
    EXPECT_EQ(marks.GetScaledAlpha(0.45f), 90);
    EXPECT_EQ(marks.GetScaledAlpha(2.0f), 255);

    TwTreeControlElement tree;
    tree.Read(Element("tree"));
    // The text is red, green, blue, alpha, but the colour's fields start with blue. The two values
    // after this are defaults, as the block sets only the line colour.
    EXPECT_EQ(tree.lineColor, (TwColor{0, 0, 255, 0x80}));
    EXPECT_EQ(tree.fillColor, (TwColor{0xC0, 0xC0, 0xC0, 0xC0}));
    EXPECT_EQ(tree.parentCrossOffset, 3);
}

} // namespace
