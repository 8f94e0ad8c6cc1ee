// Tests of the base style definition reader: control-size fallbacks, scaled style sizes, fonts
// and their size retry, cursors, icons, named colours and content rendering.
#include "styles/definition/base_style_reader.h"

#include "styles/tests/definition_test_pack.h"
#include "xml/resource_library.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace definition_test;

// All channels are equal, so the channel order doesn't matter, and inverting it gives black.
constexpr TwColor White{255, 255, 255, 255};

// The bytes of the font the project's pack embeds.
const std::string& PackFont() {
    // The pack is read once, on the first call, and the bytes are copied because the library
    // holding them is destroyed when the lambda returns. The string lives until the program ends,
    // so returning a reference is fine.
    static const std::string bytes = [] {
        TwResourceLibrary pack;
        pack.LoadFromFile(TwString(TW_STYLE_PACK_FILE));
        TwResourceLibrary::Resource& font = pack.GetResource(TwString("fontsans"));
        const auto* data = reinterpret_cast<const char*>(font.stream.GetData());
        // The size is passed explicitly because font data contains zero bytes. A TrueType file
        // starts with one, so building from the pointer alone would give an empty string.
        return std::string(data, static_cast<std::size_t>(font.stream.GetSize()));
    }();
    return bytes;
}

// The parts of a definition; each test replaces what it is about.
struct Definition {
    // Attribute text for the root element. Tests append to it and must begin with a space to keep
    // the attributes apart.
    std::string root = R"(iconcolor="102030FF")";
    // Both size elements are present but empty, which leaves the reader to its fallbacks; leaving
    // out the minimal one is an error.
    std::string defaultSizes = "<defaultcontrolsizes/>";
    std::string minimalSizes = "<minimalcontrolsizes/>";
    // There is no alpha factor for the pressed state, so tests can see its default beside the
    // given disabled factor.
    std::string colors = R"(<colors text="000000FF" shape="111111FF" highlight="222222FF"
        light="333333FF" dark="444444FF" red="FF0000FF" green="00FF00FF" blue="0000FFFF"
        disabledalpha="0.5"/>)";
    // Bold and large1 have no height and large4 is absent, which exercises the default height and
    // the size derived from large3. Several tests find and replace exact pieces of this text with
    // fixed lengths, so changing it here means changing them too.
    std::string fonts = R"(<fonts><normal id="font" height="13"/><bold id="font" bold="1"/>
        <italic id="font" italic="1"/><small id="font" height="10"/><large1 id="font"/>
        <large2 id="font"/><large3 id="font" height="18" width="4"/></fonts>)";
    std::string extra;
    // Attributes of the "cursorwait" entry.
    std::string waitCursorEntry = R"(hotx="3" hoty="70000" minalpha="300")";
    // Set to false, no cursor resource is packed at all and reading fails.
    bool withCursors = true;

    std::string Pack() const {
        // One font and one icon are enough: the reader needs the font for its slots, while icons
        // without a resource get a placeholder.
        std::vector<Resource> resources{{"font", PackFont(), ""},
                                        {"iconclose", TgaImage(8, 8, White), ""}};
        if (withCursors) {
            for (int cursor = 0; cursor < TwStdCursor::Count; ++cursor) {
                const std::string name = "cursor" + Utf8(TwStdCursor::GetName(cursor));
                // Only the wait cursor gets attributes; the others show the reader's defaults for
                // hot spot and alpha threshold.
                resources.push_back({name, TgaImage(4, 4, White),
                                     cursor == TwStdCursor::Wait ? waitCursorEntry : ""});
            }
        }
        return PackBytes(root, defaultSizes + minimalSizes + colors + fonts + extra, resources);
    }
};

class TwBaseStyleReaderTest : public ::testing::Test {
protected:
    // Any exception from loading or reading leaves this method and fails the test. Reading again
    // in the same test puts the new pack into the same style object.
    void Read(const Definition& definition) {
        LoadPack(style, definition.Pack());
        TwReadBaseStyleDefinition(style);
    }
    std::string ReadError(const Definition& definition) {
        // Loading stays outside MessageOf, so the message returned can only come from the reader;
        // a pack that fails to load fails the test instead.
        LoadPack(style, definition.Pack());
        return MessageOf([&] { TwReadBaseStyleDefinition(style); });
    }

    NullDrawingStyle style;
};

TEST_F(TwBaseStyleReaderTest, InitializeNeedsAPackAndReadsIt) {
    // These two checks must run before a pack is loaded, as they expect the direct call and
    // Initialize to give the same error on an empty style.
    EXPECT_EQ(MessageOf([&] { TwReadBaseStyleDefinition(style); }),
              "Style resources have not been loaded.");
    EXPECT_EQ(MessageOf([&] { style.Initialize(nullptr); }),
              "Style resources have not been loaded.");
    LoadPack(style, Definition{}.Pack());
    style.Initialize(nullptr);
    EXPECT_EQ(style.GetIconColor(), (TwColor{0x30, 0x20, 0x10, 0xFF}));
}

// ---- control sizes ----

struct SizeCase {
    const char* what;
    const char* defaultSizes;
    const char* minimalSizes;
    // Extra root attributes. The table writes both "ResizeX" and "resizex", so it also covers
    // attribute names that differ in case.
    const char* factors;
    std::int32_t type;
    TwSize expectedDefault;
    // Expected without the resize factors, except for the check box, whose minimal size follows
    // its scaled icon.
    TwSize expectedMinimal;
};

class TwControlSizeFallbackTest : public TwBaseStyleReaderTest,
                                  public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TwControlSizeFallbackTest, FallsBackAndScalesOnlyDefaults) {
    const SizeCase& entry = GetParam();
    Definition definition;
    definition.defaultSizes = entry.defaultSizes;
    definition.minimalSizes = entry.minimalSizes;
    definition.root += std::string(" ") + entry.factors;
    Read(definition);
    EXPECT_EQ(style.GetTypeDefaultSize(entry.type), entry.expectedDefault) << entry.what;
    EXPECT_EQ(style.GetTypeMinimalSize(entry.type), entry.expectedMinimal) << entry.what;
}

// With nothing given both sizes start from 12, and only the default is scaled: 12 * 1.5 = 18 by 12
// * 2 = 24. For Edit the default takes the larger of the general and the per-type minimum: 40 * 2
// = 80 wide, and 20 rather than 4 high. The check box becomes 20 * 2 = 40 wide in both sizes, its
// icon size overriding the 0 and the 3, while the height stays 12.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TwControlSizeFallbackTest,
    ::testing::Values(SizeCase{"nothing given",
                               "<defaultcontrolsizes/>",
                               "<minimalcontrolsizes/>",
                               R"(ResizeX="1.5" ResizeY="2")",
                               TwControlType::Panel,
                               {18, 24},
                               {12, 12}},
                      SizeCase{"nothing given, last type",
                               "<defaultcontrolsizes/>",
                               "<minimalcontrolsizes/>",
                               R"(resizex="1.5" resizey="2")",
                               TwControlType::MenuBar,
                               {18, 24},
                               {12, 12}},
                      SizeCase{"window is never sized",
                               R"(<defaultcontrolsizes windowx="50" windowy="50"/>)",
                               R"(<minimalcontrolsizes windowx="50" windowy="50"/>)",
                               "",
                               TwControlType::Window,
                               {0, 0},
                               {0, 0}},
                      SizeCase{"empty is never sized",
                               R"(<defaultcontrolsizes emptyx="50"/>)",
                               "<minimalcontrolsizes/>",
                               "",
                               TwControlType::Empty,
                               {0, 0},
                               {0, 0}},
                      SizeCase{"minimal falls back to the default element's x, y",
                               R"(<defaultcontrolsizes x="30" y="5"/>)",
                               "<minimalcontrolsizes/>",
                               "",
                               TwControlType::Button,
                               {30, 12},
                               {30, 5}},
                      SizeCase{"default falls back to the larger minimal",
                               "<defaultcontrolsizes/>",
                               R"(<minimalcontrolsizes x="20" y="20" editx="40" edity="4"/>)",
                               R"(ResizeX="2")",
                               TwControlType::Edit,
                               {80, 20},
                               {40, 4}},
                      SizeCase{"per-type values win",
                               R"(<defaultcontrolsizes buttonx="80" buttony="24"/>)",
                               R"(<minimalcontrolsizes buttonx="24" buttony="20"/>)",
                               R"(ResizeY="1.5")",
                               TwControlType::Button,
                               {80, 36},
                               {24, 20}},
                      SizeCase{"check box at least its icon, scaled like the box",
                               R"(<defaultcontrolsizes checkboxx="0"/>)",
                               R"(<minimalcontrolsizes checkboxx="3"/>)",
                               R"(checkboxiconsize="20" ResizeX="2")",
                               TwControlType::CheckBox,
                               {40, 12},
                               {40, 12}}));

// ---- style sizes ----

TEST_F(TwBaseStyleReaderTest, StyleSizesScaleWithTheirDirection) {
    Definition definition;
    // The two factors differ so that a size scaled in the wrong direction shows: the vertical
    // splitter's 6 becomes 9 through ResizeX and would be 12 through ResizeY.
    definition.root += R"( ResizeX="1.5" ResizeY="2" vsplittersize="6" hsplittersize="6"
        windowbordersizex="2" windowbordersizey="1" xspaceintwcontent="4" yspaceintwcontent="4"
        yborderintwcontent="3" deflayoutspace="5" alphadisabled="110" maxstdiconsizey="16")";
    Read(definition);
    struct Case {
        TwStyleSize id;
        std::int32_t expected;
    };
    // The layout space and the disabled alpha keep their values 5 and 110, as neither is scaled.
    // The icon height limit is: 16 * 2 = 32. A size that the definition doesn't give reads 0.
    for (const Case& entry :
         {Case{TwStyleSizeVSplitterSize, 9}, Case{TwStyleSizeHSplitterSize, 12},
          Case{TwStyleSizeWindowBorderSizeX, 3}, Case{TwStyleSizeWindowBorderSizeY, 2},
          Case{TwStyleSizeXSpaceInTwContent, 6}, Case{TwStyleSizeYSpaceInTwContent, 8},
          Case{TwStyleSizeYBorderInTwContent, 6}, Case{TwStyleSizeDefLayoutSpace, 5},
          Case{TwStyleSizeAlphaDisabled, 110}, Case{TwStyleSizeMaxStdIconSizeY, 32},
          Case{TwStyleSizeTabSetLeftSize, 0}}) {
        EXPECT_EQ(style.GetSize(entry.id), entry.expected) << entry.id;
    }
}

TEST_F(TwBaseStyleReaderTest, RootColoursAndFactors) {
    Definition definition;
    // Covers eight digits, six digits, which read as opaque, and a main colour left out, which
    // reads as white. ResizeY is also left out and stays 1.
    definition.root += R"( maincolor1="11223344" maincolor2="ABCDEF" ResizeX="nan")";
    Read(definition);
    EXPECT_EQ(style.GetMainColor(0), White);
    EXPECT_EQ(style.GetMainColor(1), (TwColor{0x33, 0x22, 0x11, 0x44}));
    EXPECT_EQ(style.GetMainColor(2), (TwColor{0xEF, 0xCD, 0xAB, 255}));
    EXPECT_EQ(style.GetIconColor(), (TwColor{0x30, 0x20, 0x10, 0xFF}));
    // A factor that is no number reads 0 rather than poisoning every scaled size.
    EXPECT_EQ(style.GetResizeFactorX(), 0.0);
    EXPECT_EQ(style.GetResizeFactorY(), 1.0);
}

// ---- fonts ----

TEST_F(TwBaseStyleReaderTest, FontsTakeTheirSizesAndLarge4DefaultsToThreeTimesLarge3) {
    Definition definition;
    definition.root += R"( ResizeY="2")";
    // The new element goes in front of the existing large1, and the spacing of 2 expected below
    // shows that the first of two children with the same name counts.
    definition.fonts.insert(definition.fonts.find("<large1"),
                            R"(<large1 id="font" spacebetweenchars="2"/>)");
    Read(definition);
    auto height = [&](TwStdFont::Value slot) {
        // The font reports the requested height as a negative number, so the sign is turned for
        // comparison.
        return -style.GetFontSlot(slot).font.GetRequestedHeight();
    };
    EXPECT_FLOAT_EQ(height(TwStdFont::Normal), 26.0);
    // Bold gives no height, so it starts from 12, and 12 * 2 = 24.
    EXPECT_FLOAT_EQ(height(TwStdFont::Bold), 24.0);
    EXPECT_FLOAT_EQ(height(TwStdFont::Large3), 36.0);
    // Three times the scaled large3: 18 * 2 * 3 = 108. Scaling the result again would give 216.
    // The width follows the same rule, 4 * 3 = 12.
    EXPECT_FLOAT_EQ(height(TwStdFont::Large4), 108.0);
    EXPECT_FLOAT_EQ(-style.GetFontSlot(TwStdFont::Large4).font.GetRequestedWidth(), 12.0);
    EXPECT_EQ(style.GetFontSlot(TwStdFont::Large1).extraSpacing, 2);
    EXPECT_EQ(style.GetFontSlot(TwStdFont::Large1).font.GetExtraSpacing(), 2);
    EXPECT_NE(style.GetFontSlot(TwStdFont::Bold).font.GetTransform(),
              style.GetFontSlot(TwStdFont::Normal).font.GetTransform());
}

TEST_F(TwBaseStyleReaderTest, InstalledFacesComeFirstAndAreScaledOnce) {
    Definition definition;
    definition.root += R"( ResizeY="2")";
    // The count must equal the length of the text searched for. If that text is no longer in the
    // definition, find returns npos and replace throws std::out_of_range.
    definition.fonts.replace(definition.fonts.find("<normal id=\"font\" height=\"13\"/>"), 31,
                             R"(<normal id="font" height="13"><face name=""/>
                                <face name="DejaVu Sans"/></normal>)");
    definition.fonts.replace(definition.fonts.find("<small id=\"font\" height=\"10\"/>"), 30,
                             R"(<small id="font" height="10"><face name="DejaVu Sans" height="7"/>
                                </small>)");
    Read(definition);
    // Without its own height a face keeps the child's scaled height: 13 * 2, not 13 * 2 * 2.
    EXPECT_FLOAT_EQ(-style.GetFontSlot(TwStdFont::Normal).font.GetRequestedHeight(), 26.0);
    // The face's own height replaces the child's 10 and is scaled: 7 * 2 = 14. The child's height
    // would give 20, so this passes only where DejaVu Sans is installed.
    EXPECT_FLOAT_EQ(-style.GetFontSlot(TwStdFont::Small).font.GetRequestedHeight(), 14.0);
    EXPECT_TRUE(style.GetFontSlot(TwStdFont::Small).font.IsOpen());
}

TEST_F(TwBaseStyleReaderTest, RefusedFontSizesShrinkAndGiveUpWithAClearError) {
    Definition definition;
    // The font engine refuses heights above 100000 pixels: 200000 is accepted after 7 tries.
    definition.fonts.replace(definition.fonts.find("height=\"13\""), 11, "height=\"200000\"");
    Read(definition);
    const double accepted = -style.GetFontSlot(TwStdFont::Normal).font.GetRequestedHeight();
    EXPECT_LE(accepted, 100000.0);
    // The lower bound catches a retry that shrinks the size much further than needed.
    EXPECT_GT(accepted, 90000.0);

    // A width that keeps the size test true while every height is refused ends the retry.
    definition.fonts.replace(definition.fonts.find("height=\"200000\""), 15,
                             "height=\"1e30\" width=\"5\"");
    // This definition already holds the first replacement, which is why the search was for 200000.
    // The error names the slot that failed.
    EXPECT_EQ(ReadError(definition), "Style font normal accepts no size.");
}

TEST_F(TwBaseStyleReaderTest, FontFailures) {
    Definition missingSlot;
    // Normal is valid here, so the error comes from the next slot, bold.
    missingSlot.fonts = R"(<fonts><normal id="font"/></fonts>)";
    EXPECT_EQ(ReadError(missingSlot), "Could not find required subitem (bold).");
    Definition missingResource;
    // find stops at the first match, so only the normal font changes and the other slots keep a
    // valid id.
    missingResource.fonts.replace(missingResource.fonts.find("id=\"font\""), 9, "id=\"gone\"");
    EXPECT_EQ(ReadError(missingResource), "Cannot find requested resource (gone).");
    Definition noId;
    noId.fonts.replace(noId.fonts.find("id=\"font\""), 9, "");
    EXPECT_EQ(ReadError(noId), "Could not find required attribute (id).");
}

// ---- cursors, icons ----

TEST_F(TwBaseStyleReaderTest, CursorsTakeTheirEntryAttributes) {
    Read(Definition{});
    const TwCursor& arrow = *style.GetCursor(TwStdCursor::Arrow, nullptr, 0);
    ASSERT_NE(arrow.GetBitmap(), nullptr);
    EXPECT_EQ(arrow.GetHotSpot(), (TwPoint{0, 0}));
    // The same threshold that TwStylePackWriter::CursorInfo starts with.
    EXPECT_EQ(arrow.GetAlphaThreshold(), 50);
    const TwCursor& wait = *style.GetCursor(TwStdCursor::Wait, nullptr, 0);
    // Kept in 16 and 8 bits; the hot spot also stays inside the 4 x 4 image.
    EXPECT_EQ(wait.GetHotSpot().x, 3);
    // 300 keeps its low 8 bits, which is 44.
    EXPECT_EQ(wait.GetAlphaThreshold(), 300 & 0xFF);

    Definition noCursors;
    noCursors.withCursors = false;
    // Unlike icons, cursors have no placeholder: the first one missing ends the read, here the
    // arrow.
    EXPECT_EQ(ReadError(noCursors), "Cannot find requested resource (cursorarrow).");
}

TEST_F(TwBaseStyleReaderTest, MissingIconsAreTransparentAndInvertKeepsAlpha) {
    Definition definition;
    definition.root += R"( inverticons="1")";
    Read(definition);
    // The pack holds no icon for Left, so a single pixel with alpha 0 takes its place and drawing
    // it shows nothing.
    const TwBitmap& missing = *style.GetIcon(TwStdIcon::Left, nullptr, 0);
    ASSERT_EQ(missing.GetWidth(), 1);
    EXPECT_EQ(missing.GetPixels()[0], (TwColor{255, 255, 255, 0}));
    const TwBitmap& close = *style.GetIcon(TwStdIcon::Close, nullptr, 0);
    ASSERT_EQ(close.GetWidth(), 8);
    // The packed icon is opaque white. Inverting turns its colour channels to 0 but leaves alpha
    // at 255; inverting alpha too would make the icon vanish.
    EXPECT_EQ(close.GetPixels()[0], (TwColor{0, 0, 0, 255}));
    EXPECT_EQ(style.GetStdBitmap(TwStdBitmap::Yes, nullptr, 0)->GetWidth(), 1);
}

// ---- colours and content rendering ----

TEST_F(TwBaseStyleReaderTest, NamedColoursAlphaFactorsAndContentRendering) {
    Definition definition;
    // Only the button has an entry, so Edit below shows the defaults: inversion -1 and a text
    // shadow alpha of 100.
    definition.extra = R"(<contentrendering><button invert="1" textshadowalpha="40"/>
        </contentrendering>)";
    Read(definition);
    TwColor colour;
    EXPECT_EQ(style.GetColor(colour, TwStdColor::Dark, nullptr, 0),
              (TwColor{0x44, 0x44, 0x44, 255}));
    // Blue is the first member of TwColor, so "0000FFFF" reads as 255, 0, 0, 255.
    EXPECT_EQ(style.GetColor(colour, TwStdColor::Blue, nullptr, 0), (TwColor{255, 0, 0, 255}));
    EXPECT_FLOAT_EQ(style.GetStateAlphaFactors().disabled, 0.5f);
    EXPECT_FLOAT_EQ(style.GetStateAlphaFactors().pressed, 1.0f);
    EXPECT_EQ(style.GetContentRendering(TwControlType::Button).inversion, 1);
    EXPECT_EQ(style.GetContentRendering(TwControlType::Button).textShadowAlpha, 40);
    EXPECT_EQ(style.GetContentRendering(TwControlType::Edit).inversion, -1);
    EXPECT_EQ(style.GetContentRendering(TwControlType::Edit).textShadowAlpha, 100);
    // Missing entries are added to the definition.
    const TwXMLItem& root = style.GetResources().GetDirectory();
    // Reading thus changes the loaded directory: menubar had no entry in the definition but has
    // one afterwards. Code that walks the directory after a read must expect such additions.
    EXPECT_NE(root.FindSubItem(TwString("contentrendering"))->FindSubItem(TwString("menubar")),
              nullptr);
}

TEST_F(TwBaseStyleReaderTest, MissingColoursFailOnTheFirstAndKeepThePreviousTables) {
    // The first read must succeed, as it fills the tables that have to survive the failed one.
    Read(Definition{});
    Definition noColors;
    noColors.colors.clear();
    // The whole colors element is gone, yet the error names its first attribute: the missing
    // element is added empty, as the next check shows, and then fails on "text".
    EXPECT_EQ(ReadError(noColors), "Could not find required attribute (text).");
    EXPECT_NE(style.GetResources().GetDirectory().FindSubItem(TwString("colors")), nullptr);
    TwColor colour;
    // The style already holds the new pack, but its colours and alpha factors are still those of
    // the first read, so a failed read must not leave them half replaced.
    EXPECT_EQ(style.GetColor(colour, TwStdColor::Shape, nullptr, 0),
              (TwColor{0x11, 0x11, 0x11, 255}));
    EXPECT_FLOAT_EQ(style.GetStateAlphaFactors().disabled, 0.5f);
}

TEST_F(TwBaseStyleReaderTest, RequiredRootParts) {
    Definition noIconColor;
    // This removes the entire root attribute text, and the icon colour is the one root attribute
    // whose absence is reported.
    noIconColor.root.clear();
    EXPECT_EQ(ReadError(noIconColor), "Could not find required attribute (iconcolor).");
    Definition noSizes;
    // An empty element would be accepted; leaving it out is what fails.
    noSizes.minimalSizes.clear();
    EXPECT_EQ(ReadError(noSizes), "Could not find required subitem (minimalcontrolsizes).");
}

} // namespace
