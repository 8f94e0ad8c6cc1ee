// Tests of the style image records: fill and operation names, state choice, reading of sets,
// images, textures and caption records from a definition.
#include "styles/definition/style_image.h"

#include "styles/tests/definition_test_pack.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

namespace {

using namespace definition_test;

// The fields run blue, green, red, alpha, so the third value makes this red.
constexpr TwColor Red{0, 0, 255, 255};

// A style whose pack holds the given element blocks and images "a40" (40 x 20), "b80"
// (80 x 40) and "red" (4 x 4).
class TwStyleImageTest : public ::testing::Test {
protected:
    // Several blocks can share one body, and a test then reads them one by one by name.
    void Load(const std::string& body, const std::string& rootAttributes = "") {
        LoadPack(style, PackBytes(rootAttributes, body,
                                  {{"a40", TgaImage(40, 20, Red), ""},
                                   {"b80", TgaImage(80, 40, Red), ""},
                                   {"red", TgaImage(4, 4, Red), ""}}));
        // Makes the numbers in the XML come out unscaled. A test that wants other factors has to
        // set them after Load, which would otherwise put them back to 1.
        style.SetResizeFactors(1.0, 1.0);
    }
    // The block is found by its tag name in the loaded pack, so Load has to run before this.
    const TwXMLItem& Element(const char* name) {
        return *style.GetResources().GetDirectory().GetRequiredSubItem(TwString(name));
    }

    NullDrawingStyle style;
};

TEST(TwStyleImageNamesTest, ParseNamesIgnoringCaseAndRejectOthers) {
    // No name at all gives the default, Stretch here and Alphablend for the operations; only a
    // name that is there but unknown is an error.
    EXPECT_EQ(ParseBitmapFill(TwString()), TwBitmapFill::Stretch);
    EXPECT_EQ(ParseBitmapFill(TwString("vpattern")), TwBitmapFill::VPattern);
    EXPECT_EQ(ParseBitmapFill(TwString("Pattern")), TwBitmapFill::Pattern);
    EXPECT_EQ(ParseColorOp(TwString()), TwColorOp::Alphablend);
    EXPECT_EQ(ParseColorOp(TwString("copy")), TwColorOp::Copy);
    EXPECT_EQ(ParseColorOp(TwString("AddAndOverflow")), TwColorOp::AddAndOverflow);
    // The result is thrown away because only the error text counts. It repeats the rejected name
    // as it was written.
    EXPECT_EQ(MessageOf([] { (void)ParseColorOp(TwString("Blend")); }),
              "Invalid TwColorOp identifier to parse (Blend).");
    EXPECT_EQ(MessageOf([] { (void)ParseBitmapFill(TwString("Tile")); }),
              "Invalid TwBitmapFill identifier to parse (Tile).");
}

// ---- choosing an image and an alpha ----

struct ChoiceCase {
    // Printed when a check fails, since the cases have no other readable name.
    const char* what;
    // Which of the seven images exist, in State order.
    std::array<int, TwStateImageSet::StateCount> present;
    // Bits: 1 enabled, 2 focused, 4 highlighted, 8 pressed. Disabled is the lack of bit 1, not a
    // bit of its own.
    std::uint8_t drawState;
    // The image and the alpha are given apart because they can come from different states.
    TwStateImageSet::State image;
    TwStateImageSet::State alpha;
};

// Needs no style or pack: the test builds its image set in memory.
class TwStateChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(TwStateChoiceTest, FallsBackForImagesButNotForAlphas) {
    const ChoiceCase& entry = GetParam();
    TwStateImageSet set;
    for (int state = 0; state < TwStateImageSet::StateCount; ++state) {
        // Each state gets its own width (100 to 106) and alpha (10 to 16), so that a result tells
        // which state it was taken from.
        set.images[state].present = entry.present[state];
        set.images[state].params.width = 100 + state;
        set.alphas[state] = static_cast<std::uint8_t>(10 + state);
    }
    // For example, a focused state without a focused image must give width 100 from Normal but
    // alpha 11 from Focused.
    EXPECT_EQ(set.ChooseImage(entry.drawState).params.width, 100 + entry.image) << entry.what;
    EXPECT_EQ(set.ChooseAlpha(entry.drawState), 10 + entry.alpha) << entry.what;
}

using S = TwStateImageSet;
// The order is normal, focused, highlighted, focused highlighted, pressed, pressed highlighted,
// disabled. Normal is there in every pattern used below, as it is the last resort of the choice.
constexpr std::array<int, 7> all{1, 1, 1, 1, 1, 1, 1};
constexpr std::array<int, 7> normalOnly{1, 0, 0, 0, 0, 0, 0};
constexpr std::array<int, 7> focusedOnly{1, 1, 0, 0, 0, 0, 0};

// An image that is missing gives way to a nearer state before Normal: pressed and focused falls
// back to Focused, and pressed highlighted to Pressed. The alpha ignores which images exist and
// follows the draw state alone. Without bit 1 the state is disabled, whatever the pressed and
// highlighted bits say.
INSTANTIATE_TEST_SUITE_P(
    States, TwStateChoiceTest,
    ::testing::Values(ChoiceCase{"enabled", all, 1, S::Normal, S::Normal},
                      ChoiceCase{"disabled", all, 0, S::Disabled, S::Disabled},
                      ChoiceCase{"disabled wins over pressed", all, 8 | 4, S::Disabled,
                                 S::Disabled},
                      ChoiceCase{"disabled without image", normalOnly, 0, S::Normal, S::Disabled},
                      ChoiceCase{"focused without image", normalOnly, 1 | 2, S::Normal, S::Focused},
                      ChoiceCase{"focused highlighted", all, 1 | 2 | 4, S::FocusedHighlighted,
                                 S::FocusedHighlighted},
                      ChoiceCase{"highlighted", all, 1 | 4, S::Highlighted, S::Highlighted},
                      ChoiceCase{"pressed highlighted", all, 1 | 8 | 4, S::PressedHighlighted,
                                 S::PressedHighlighted},
                      ChoiceCase{"pressed", all, 1 | 8, S::Pressed, S::Pressed},
                      ChoiceCase{"pressed focused, no pressed images", focusedOnly, 1 | 8 | 2,
                                 S::Focused, S::Pressed},
                      ChoiceCase{"pressed highlighted, only pressed",
                                 {1, 0, 0, 0, 1, 0, 0},
                                 1 | 8 | 4,
                                 S::Pressed,
                                 S::PressedHighlighted}));

// ---- reading ----

TEST_F(TwStyleImageTest, SetWithOnlyNormalHasOneImageAndOpaqueAlphas) {
    // The alpha stands on the image and the other parameters on the set, so the checks can tell
    // what is passed down from what is the image's own.
    Load(R"(<part cornersize="7" op="Copy" Gradient="4" borderx="3" contentoffsety="-2">
              <normal alpha="80"><image id="red"/></normal></part>)");
    TwStateImageSet set;
    set.Read(Element("part"), style);
    EXPECT_EQ(set.images[S::Normal].present, 1);
    // Starts after Normal, the one state the block has.
    for (int state = S::Focused; state < S::StateCount; ++state) {
        EXPECT_EQ(set.images[state].present, 0);
        EXPECT_TRUE(set.images[state].textures.empty());
    }
    // The 80 belongs to the normal image's own parameters and must not show up among the alphas by
    // state, which are opaque unless the set gives them.
    for (std::uint8_t alpha : set.alphas) {
        EXPECT_EQ(alpha, 255);
    }
    const TwImageParams& params = set.images[S::Normal].params;
    // The set's parameters are the defaults of its images, but for the gradient.
    EXPECT_EQ(params.cornerSize, 7);
    EXPECT_EQ(params.op, TwColorOp::Copy);
    EXPECT_EQ(params.alpha, 80);
    EXPECT_EQ(params.gradient, TwImageParams::DefaultGradient);
    // Border and offset are kept by the set itself; an offset may be negative.
    EXPECT_EQ(set.borderX, 3);
    EXPECT_EQ(set.contentOffsetY, -2);
    EXPECT_EQ(set.GetFirstTextureSize(), (TwSize{4, 4}));
}

TEST_F(TwStyleImageTest, StateAlphasAreReadWithoutRegardToCase) {
    Load(R"(<part normalalpha="200" focusedalpha="190" hlalpha="180" focusedhlalpha="170"
               clickedalpha="160" clickedhlalpha="150" disabledalpha="140">
              <normal/><disabled/></part>)");
    TwStateImageSet set;
    set.Read(Element("part"), style);
    // Seven different values show that each attribute lands in its own state: "hl" is the
    // highlighted state and "clicked" the pressed one.
    EXPECT_EQ(set.alphas, (std::array<std::uint8_t, 7>{200, 190, 180, 170, 160, 150, 140}));
    // An empty element is enough for a state to count as present, even with no texture in it.
    EXPECT_EQ(set.images[S::Disabled].present, 1);
    // Normal has no texture here, and the size is then zero instead of an error.
    EXPECT_EQ(set.GetFirstTextureSize(), (TwSize{0, 0}));
}

TEST_F(TwStyleImageTest, ImageTakesTheSizeOfItsFirstTexture) {
    // The width and height written here are there to be overruled by the first texture, 40 x 20.
    Load(R"(<part><normal width="7" height="9"><image id="a40"/><image id="b80"/></normal>
              </part>)");
    TwStateImageSet set;
    set.Read(Element("part"), style);
    const TwStateImage& image = set.images[S::Normal];
    ASSERT_EQ(image.textures.size(), 2u);
    EXPECT_EQ(image.params.width, 40);
    EXPECT_EQ(image.params.height, 20);
    // The second texture keeps its own size; it neither changes the image's nor is fitted to it.
    EXPECT_EQ(image.textures[1]->bitmap.GetWidth(), 80);
}

struct CornerCase {
    // Pasted into the image tag as it stands, so it has to be well-formed XML attributes with
    // their quotes.
    const char* attributes;
    std::int32_t minWidth;
    std::int32_t minHeight;
};

// Takes the parameter through the interface class, because TestWithParam would bring in a second
// Test base next to the one of TwStyleImageTest.
class TwTextureCornerTest : public TwStyleImageTest,
                            public ::testing::WithParamInterface<CornerCase> {};

TEST_P(TwTextureCornerTest, CornersLeaveAMiddle) {
    const CornerCase& entry = GetParam();
    // Part parameters pass from the set through the image to the texture.
    Load(std::string("<part hcorner=\"6\"><normal vcorner=\"3\"><image id=\"red\" ") +
         entry.attributes + "/></normal></part>");
    TwStateImageSet set;
    set.Read(Element("part"), style);
    const TwTextureParams& params = set.images[S::Normal].textures.at(0)->params;
    // The minimum is at least both corners and one pixel between them: 2 * 6 + 1 = 13 across and 2
    // * 3 + 1 = 7 down.
    EXPECT_EQ(params.minWidth, entry.minWidth);
    EXPECT_EQ(params.minHeight, entry.minHeight);
}

// A larger minimum is kept (20 and 8), a smaller one is raised (12 to 13). Corners of 0 on the
// image override the inherited 6 and 3 and leave a minimum of 1 x 1.
INSTANTIATE_TEST_SUITE_P(Corners, TwTextureCornerTest,
                         ::testing::Values(CornerCase{"", 13, 7},
                                           CornerCase{"minw=\"20\" minh=\"7\"", 20, 7},
                                           CornerCase{"minw=\"12\" minh=\"8\"", 13, 8},
                                           CornerCase{"hcorner=\"0\" vcorner=\"0\"", 1, 1}));

TEST_F(TwStyleImageTest, TextureFillsAndMissingIds) {
    // Each of the three fills is set at another level, the set, the image and the texture, and all
    // of them must arrive at the texture.
    Load(R"(<part fill="Pattern"><normal hfill="HPattern"><image id="nothere" vfill="vpattern"/>
              </normal></part>
            <noid><normal><image/></normal></noid>
            <nonormal><focused/></nonormal>
            <badfill><normal><image id="red" fill="Tile"/></normal></badfill>)");
    TwStateImageSet set;
    set.Read(Element("part"), style);
    const TwTexture& texture = *set.images[S::Normal].textures.at(0);
    EXPECT_EQ(texture.params.fill, TwBitmapFill::Pattern);
    EXPECT_EQ(texture.params.horizontalFill, TwBitmapFill::HPattern);
    EXPECT_EQ(texture.params.verticalFill, TwBitmapFill::VPattern);
    // An id the pack lacks is a transparent pixel.
    ASSERT_EQ(texture.bitmap.GetWidth(), 1);
    EXPECT_EQ(texture.bitmap.GetPixels()[0], TwColor{});

    // An image without an id is an error, unlike one whose id the pack doesn't know.
    EXPECT_EQ(MessageOf([&] { set.Read(Element("noid"), style); }),
              "Could not find required attribute (id).");
    // The other states are optional, but a set with only a focused image can't be read.
    EXPECT_EQ(MessageOf([&] { set.Read(Element("nonormal"), style); }),
              "Could not find required subitem (normal).");
    EXPECT_EQ(MessageOf([&] { set.Read(Element("badfill"), style); }),
              "Invalid TwBitmapFill identifier to parse (Tile).");
}

TEST_F(TwStyleImageTest, TexturesAndColoursAreTintedTowardsMainColours) {
    // Main colour 0 is opaque blue: a full tint turns the red texture and the colour blue.
    Load(R"(<part><normal changecolortomain0="255" colorizewithsaturation="1" color="FF0000FF">
              <image id="red"/></normal></part>)");
    // Has to be set before Read, which tints the pixels of the texture it loads and the colour it
    // stores. Blue is the first field.
    style.SetMainColor(0, TwColor{255, 0, 0, 255});
    TwStateImageSet set;
    set.Read(Element("part"), style);
    const TwStateImage& image = set.images[S::Normal];
    const TwColor pixel = image.textures.at(0)->bitmap.GetPixels()[0];
    // Wide limits instead of an exact colour: the check is that blue has replaced red, not how the
    // tint rounds.
    EXPECT_GT(pixel.blue, 200);
    EXPECT_LT(pixel.red, 50);
    EXPECT_GT(image.params.color.blue, 200);
    EXPECT_LT(image.params.color.red, 50);
}

TEST_F(TwStyleImageTest, CaptionRecordScalesItsHeightsOnce) {
    Load(R"(<plain captionheight="22"><normal/></plain>
            <full captionheight="20" captionimageheight="10" topborder="4" captionfont="large1"
                  captiontextop="copy" captiontextcolor="10203040" centertext="0"
                  contentleftborder="5"><normal/></full>
            <unknownfont captionheight="1" captionfont="huge"><normal/></unknownfont>
            <badop captionheight="1" captiontextop="Blend"><normal/></badop>
            <noheight><normal/></noheight>)");
    // Only the vertical factor differs from 1, so the heights below must double. It is set after
    // Load, which puts both factors back to 1.
    style.SetResizeFactors(1.0, 2.0);
    TwCaptionRecord caption;
    caption.Read(Element("plain"), style);
    EXPECT_EQ(caption.captionHeight, 44);
    // Without its own attribute the image height takes over the caption height. It must be the
    // scaled 44 and not be scaled a second time to 88.
    EXPECT_EQ(caption.captionImageHeight, 44);
    EXPECT_EQ(caption.textColor, (TwColor{255, 255, 255, 255}));
    EXPECT_EQ(caption.textOp, TwColorOp::Alphablend);
    EXPECT_EQ(caption.font, TwStdFont::Normal);
    EXPECT_EQ(caption.centerText, 1);

    caption.Read(Element("full"), style);
    EXPECT_EQ(caption.captionHeight, 40);
    // A height of its own is scaled by itself: 10 * 2 = 20.
    EXPECT_EQ(caption.captionImageHeight, 20);
    // The top border stays as written, although it is a vertical size too.
    EXPECT_EQ(caption.topBorder, 4);
    EXPECT_EQ(caption.font, TwStdFont::Large1);
    EXPECT_EQ(caption.textOp, TwColorOp::Copy);
    EXPECT_EQ(caption.textColor, (TwColor{0x30, 0x20, 0x10, 0x40}));
    EXPECT_EQ(caption.centerText, 0);
    EXPECT_EQ(caption.contentLeftBorder, 5);

    // The record still holds Large1 from the read before, so Normal shows that an unknown font
    // name sets the font back. It is no error, unlike the unknown operation in the next check.
    caption.Read(Element("unknownfont"), style);
    EXPECT_EQ(caption.font, TwStdFont::Normal);
    EXPECT_EQ(MessageOf([&] { caption.Read(Element("badop"), style); }),
              "Invalid TwColorOp identifier to parse (Blend).");
    EXPECT_EQ(MessageOf([&] { caption.Read(Element("noheight"), style); }),
              "Could not find required attribute (captionheight).");
}

TEST_F(TwStyleImageTest, CopiesAreDeep) {
    // The two states use images of different width, so a copy that mixed them up would show.
    Load(R"(<part><normal><image id="a40"/></normal><hl><image id="b80"/></hl></part>)");
    TwStateImageSet set;
    set.Read(Element("part"), style);
    TwStateImageSet copy = set;
    // The copy must still find its textures after the source has given up its own, so the two
    // can't depend on the same list.
    set.images[S::Normal].textures.clear();
    ASSERT_EQ(copy.images[S::Normal].textures.size(), 1u);
    EXPECT_EQ(copy.images[S::Normal].textures[0]->bitmap.GetWidth(), 40);
    EXPECT_EQ(copy.images[S::Highlighted].textures.at(0)->bitmap.GetWidth(), 80);
    EXPECT_EQ(copy.GetFirstTextureSize(), (TwSize{40, 20}));
}

} // namespace
