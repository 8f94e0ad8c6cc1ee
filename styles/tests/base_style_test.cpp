// Tests of the table-driven base style: per-type sizes, scaling, colour states and inversion,
// borders and outer sizes, inversion decided by ancestors, the pack, its images and the settings.
#include "styles/base/base_style.h"

#include "controls/core/control.h"
#include "controls/tests/control_test_peer.h"
#include "streams/memory_stream.h"
#include "styles/tests/definition_test_pack.h"
#include "testing/string_text.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using definition_test::LoadPack;
using definition_test::PackBytes;
using definition_test::Resource;
using definition_test::TgaImage;

// A concrete base style with fixed metrics: outer border (3, 2), inner border (5, 4), caption
// height 20 (18 with a thin border). Drawing and the control-kind operations do nothing.
class TableStyle : public definition_test::NullDrawingStyle {
public:
    // All six metrics differ from one another, so a result shows which one was used. A swapped
    // axis, a mixed-up inner and outer border or a missed thin caption each give a different
    // number in the tests below.
    static constexpr std::int32_t OuterX = 3;
    static constexpr std::int32_t OuterY = 2;
    static constexpr std::int32_t InnerX = 5;
    static constexpr std::int32_t InnerY = 4;
    static constexpr std::int32_t CaptionHeight = 20;
    static constexpr std::int32_t ThinCaptionHeight = 18;

    // The caption type is ignored, NoCaption included, for which this would still return 20. The
    // base style therefore has to check for a missing caption itself, and the NoCaption size cases
    // below fail if it adds this height.
    std::int32_t GetCaptionHeight(TwControlType::Value, TwCaptionType::Value,
                                  bool thinBorder) override {
        return thinBorder ? ThinCaptionHeight : CaptionHeight;
    }
    void GetBorderSizes(TwControlType::Value, bool inner, std::int32_t& borderX,
                        std::int32_t& borderY) override {
        borderX = inner ? InnerX : OuterX;
        borderY = inner ? InnerY : OuterY;
    }
};

class TwBaseStyleTest : public ::testing::Test {
protected:
    // The style is declared before the control, so it is built first and destroyed last. The
    // control has no parent and serves as the root in tests that hang further controls below it.
    TableStyle style;
    TwControl control{nullptr, TwString("control")};
};

// ---- per-type sizes ----

struct TypeSizeCase {
    // A plain integer rather than the enumeration, so that the table can hold values outside it,
    // such as -1, 40 and Count itself.
    std::int32_t type;
    TwSize defaultSize;
    TwSize minimalSize;
    TwSize expectedDefault;
    TwSize expectedMinimalInner; // minimal minus twice the outer border (3, 2)
};

class TwBaseStyleTypeSizeTest : public TwBaseStyleTest,
                                public ::testing::WithParamInterface<TypeSizeCase> {};

// Setting a size and asking for one treat an unknown type differently: the setter fails with an
// index error, while the getters quietly report zero. Known types get the larger of default and
// minimal on each axis separately.
TEST_P(TwBaseStyleTypeSizeTest, DefaultNeverBelowMinimalAndUnknownTypesAreZero) {
    const TypeSizeCase& entry = GetParam();
    if (entry.type >= 0 && entry.type < TwControlType::Count) {
        style.SetTypeDefaultSize(entry.type, entry.defaultSize);
        style.SetTypeMinimalSize(entry.type, entry.minimalSize);
    } else {
        EXPECT_EQ(MessageOf([&] { style.SetTypeDefaultSize(entry.type, entry.defaultSize); }),
                  "Index out of range.");
        // Every known type holds sizes, so an unknown one cannot borrow a neighbour's.
        for (std::int32_t type = 0; type < TwControlType::Count; ++type) {
            style.SetTypeDefaultSize(type, TwSize{50, 50});
            style.SetTypeMinimalSize(type, TwSize{50, 50});
        }
    }
    control.SetControlTypeValue(entry.type);
    // Starting from -1 proves that the getter writes both outputs even for an unknown type, where
    // the expected answer is 0 x 0.
    std::int32_t width = -1;
    std::int32_t height = -1;
    style.GetDefaultSize(control, width, height);
    EXPECT_EQ((TwSize{width, height}), entry.expectedDefault);
    // The outer border is taken off both sides: the button's 64 x 12 becomes 64 - 2 * 3 = 58 by 12
    // - 2 * 2 = 8. An unknown type stays at 0 x 0 and does not drop to -6 x -4.
    style.GetMinimalInnerSize(control, width, height);
    EXPECT_EQ((TwSize{width, height}), entry.expectedMinimalInner);
}

// The edit row mixes the axes: default 100 x 10 against minimal 40 x 16 gives 100 x 16, so neither
// size wins as a whole. The last three rows probe one past the end, far past it and below zero.
INSTANTIATE_TEST_SUITE_P(
    Types, TwBaseStyleTypeSizeTest,
    ::testing::Values(TypeSizeCase{TwControlType::Button, {0, 0}, {64, 12}, {64, 12}, {58, 8}},
                      TypeSizeCase{TwControlType::Edit, {100, 10}, {40, 16}, {100, 16}, {34, 12}},
                      TypeSizeCase{TwControlType::MenuBar, {7, 30}, {7, 30}, {7, 30}, {1, 26}},
                      TypeSizeCase{TwControlType::Count, {9, 9}, {9, 9}, {0, 0}, {0, 0}},
                      TypeSizeCase{40, {9, 9}, {9, 9}, {0, 0}, {0, 0}},
                      TypeSizeCase{-1, {9, 9}, {9, 9}, {0, 0}, {0, 0}}));

TEST_F(TwBaseStyleTest, UnknownTypesHaveNoShadowAndLeaveInversionToAncestors) {
    // The first value is the inversion mode and the second the alpha of the text shadow. Mode 1 on
    // the window type is what the child below has to pick up.
    style.SetContentRendering(TwControlType::Window, {1, 100});
    TwControl child(&control, TwString("child"));
    control.SetControlTypeValue(TwControlType::Window);
    // Three past the last known type, so the child has no table entry of its own. PrepareControl
    // then goes on to the parent, whose window type sets the flag, while the shadow alpha is not
    // inherited and stays 0.
    child.SetControlTypeValue(TwControlType::Count + 3);
    style.PrepareControl(child);
    EXPECT_TRUE(child.GetFlags().IsStyleFlag());
    EXPECT_EQ(style.GetTextShadowAlpha(&child), 0);
    EXPECT_EQ(style.GetTextShadowAlpha(&control), 100);
    // TwStyleSizeCount is one past the last size id. Reading it yields 0, unlike colours, icons
    // and fonts, whose bad indices raise an error.
    EXPECT_EQ(style.GetSize(static_cast<TwStyleSize>(TwStyleSizeCount)), 0);
}

// ---- scaling ----

struct ScaleCase {
    double factor;
    std::int32_t value;
    std::int32_t expected;
};

class TwBaseStyleScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// One axis gets the factor while the other stays at 1, then the roles change, so crossed factors
// would be noticed. Truncation goes toward zero: 0.5 * -3 = -1.5 becomes -1, where rounding down
// would give -2.
TEST_P(TwBaseStyleScaleTest, MultipliesAndTruncatesTowardZero) {
    const ScaleCase& entry = GetParam();
    TableStyle style;
    style.SetResizeFactors(entry.factor, 1.0);
    EXPECT_EQ(style.ScaleX(entry.value), entry.expected);
    EXPECT_EQ(style.ScaleY(entry.value), entry.value);
    style.SetResizeFactors(1.0, entry.factor);
    EXPECT_EQ(style.ScaleY(entry.value), entry.expected);
}

// The lowest 32-bit value is written as -2147483647 - 1 because the literal 2147483648 does not
// fit an int, and the minus sign would only be applied to it afterwards.
INSTANTIATE_TEST_SUITE_P(Factors, TwBaseStyleScaleTest,
                         ::testing::Values(ScaleCase{1.25, 10, 12}, ScaleCase{1.25, -10, -12},
                                           ScaleCase{1.0, 17, 17}, ScaleCase{0.5, -3, -1},
                                           ScaleCase{1.5, 7, 10}, ScaleCase{0.0, 99, 0},
                                           // A damaged factor saturates instead of overflowing.
                                           ScaleCase{1e300, 2, 2147483647},
                                           ScaleCase{1e300, -2, -2147483647 - 1}));

// The object is built here without the fixture, so nothing has touched its state. The four
// operations that need a pack must fail with the same message, whereas reading a main colour or a
// factor works without one.
TEST(TwBaseStyleFreshTest, StartsWithUnitFactorsAndNoPack) {
    TableStyle style;
    EXPECT_EQ(style.GetResizeFactorX(), 1.0);
    EXPECT_EQ(style.GetResizeFactorY(), 1.0);
    EXPECT_EQ(style.GetMainColor(3), TwColor{});
    EXPECT_FALSE(style.HasResources());
    TwMemoryStream stream;
    TwXMLItem item;
    const std::string expected = "Style resources have not been loaded.";
    EXPECT_EQ(MessageOf([&] { style.GetResources(); }), expected);
    EXPECT_EQ(MessageOf([&] { style.SaveResources(stream); }), expected);
    EXPECT_EQ(MessageOf([&] { style.LoadSettings(item); }), expected);
    EXPECT_EQ(MessageOf([&] { style.StoreSettings(item); }), expected);
}

// ---- colours ----

TEST_F(TwBaseStyleTest, ColourWithoutControlIsTheTableColourWhateverTheState) {
    const TwColor text = TwColor::FromValue(0x80102030);
    style.SetColor(TwStdColor::Text, text);
    // Factors of 0.1 would visibly reduce the alpha of 0x80 if a state were applied. With a null
    // control neither state nor inversion has an effect, so the table colour must come back
    // unchanged.
    style.SetStateAlphaFactors({0.1f, 0.1f, 0.1f, 0.1f});
    TwColor colour;
    for (std::uint8_t state : {0, 1, 2, 15}) {
        EXPECT_EQ(style.GetColor(colour, TwStdColor::Text, nullptr, state), text);
    }
}

struct AlphaCase {
    std::uint8_t state;
    std::uint8_t alpha;
    std::uint8_t expected;
};

class TwBaseStyleAlphaTest : public TwBaseStyleTest,
                             public ::testing::WithParamInterface<AlphaCase> {};

// The alpha is multiplied by the factors of the state, limited to 255 and then truncated. The
// disabled factor applies when the enabled bit is missing, and it combines with the others instead
// of replacing them.
TEST_P(TwBaseStyleAlphaTest, StateFactorsScaleAlphaClampedAndTruncated) {
    const AlphaCase& entry = GetParam();
    // The channels are given in the order blue, green, red, alpha, so this is pure red. The check
    // on red further down shows that state factors leave the colour channels alone.
    style.SetColor(TwStdColor::Red, TwColor{0, 0, 255, entry.alpha});
    // disabled, focused, highlighted, pressed
    style.SetStateAlphaFactors({0.2581f, 1.5f, 0.5f, 3.0f});
    TwColor colour;
    style.GetColor(colour, TwStdColor::Red, &control, entry.state);
    EXPECT_EQ(colour.alpha, entry.expected);
    EXPECT_EQ(colour.red, 255);
}

// Enabled and highlighted gives 255 * 0.5 = 127.5, cut to 127. Focused gives 200 * 1.5 = 300,
// limited to 255. Highlighted without the enabled bit gives 100 * 0.2581 * 0.5 = 12.9, cut to 12,
// where rounding would give 13.
INSTANTIATE_TEST_SUITE_P(
    States, TwBaseStyleAlphaTest,
    ::testing::Values(AlphaCase{TwDrawStateEnabled, 255, 255}, // factor 1
                      AlphaCase{0, 255, 65},                   // 65.8 truncated
                      AlphaCase{TwDrawStateEnabled | TwDrawStateHighlighted, 255, 127},
                      AlphaCase{TwDrawStateEnabled | TwDrawStateFocused, 200, 255}, // clamped
                      AlphaCase{TwDrawStateEnabled | TwDrawStatePressed | TwDrawStateFocused, 255,
                                255},
                      AlphaCase{TwDrawStateHighlighted, 100, 12})); // 100 * 0.2581 * 0.5

struct InversionCase {
    bool styleFlag;
    bool invertColors;
    bool inverted;
};

class TwBaseStyleInversionTest : public TwBaseStyleTest,
                                 public ::testing::WithParamInterface<InversionCase> {};

// A control's style flag and its own invert flag cancel each other out when both are set. The
// first comes from PrepareControl in normal use and is set by hand here, so that the four
// combinations can be tested alone.
TEST_P(TwBaseStyleInversionTest, TextToDarkInvertByExclusiveOrAndPrimariesNever) {
    const InversionCase& entry = GetParam();
    const TwColor black = TwColor::FromValue(0xFF000000);
    const TwColor white = TwColor::FromValue(0xFFFFFFFF);
    for (std::int32_t id = 0; id < TwStdColor::Count; ++id) {
        // Black makes inversion easy to see, since it turns into white. Every table entry gets it,
        // so a colour read from the wrong entry cannot explain a difference between the ids.
        style.SetColor(static_cast<TwStdColor::Value>(id), black);
    }
    // Factors of 1 keep the alpha at 255, which lets the whole colour be compared below.
    style.SetStateAlphaFactors({1.0f, 1.0f, 1.0f, 1.0f});
    control.GetFlags().SetStyleFlag(entry.styleFlag);
    control.GetFlags().SetInvertColors(entry.invertColors);
    for (std::int32_t id = 0; id < TwStdColor::Count; ++id) {
        TwColor colour;
        style.GetColor(colour, static_cast<TwStdColor::Value>(id), &control, TwDrawStateEnabled);
        // This relies on the order of the enumeration: the ids from 0 up to and including Dark
        // follow the flags, and the ones after it keep their colour. A new id must be placed on
        // the right side of Dark.
        const bool follows = id <= TwStdColor::Dark;
        EXPECT_EQ(colour, follows && entry.inverted ? white : black) << "colour " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, TwBaseStyleInversionTest,
                         ::testing::Values(InversionCase{false, false, false},
                                           InversionCase{true, false, true},
                                           InversionCase{false, true, true},
                                           InversionCase{true, true, false}));

// Only the brightness value is mirrored, as 255 - value. Here the largest channel is 0xC0 = 192,
// so the inverted colour has the value 63 with the same hue and saturation.
TEST_F(TwBaseStyleTest, InversionKeepsHueSaturationAndAlpha) {
    TwColor original = TwColor::FromValue(0x40C03020);
    std::uint8_t hue = 0;
    std::uint8_t saturation = 0;
    std::uint8_t value = 0;
    original.ToHSV(hue, saturation, value);
    style.SetColor(TwStdColor::Highlight, original);
    style.SetStateAlphaFactors({1.0f, 1.0f, 1.0f, 1.0f});
    control.GetFlags().SetInvertColors(true);
    TwColor colour;
    style.GetColor(colour, TwStdColor::Highlight, &control, TwDrawStateEnabled);
    // The expected colour starts as a copy because FromHSV is given only hue, saturation and
    // value. The alpha of 0x40 has to come from the original.
    TwColor expected = original;
    expected.FromHSV(hue, saturation, static_cast<std::uint8_t>(255 - value));
    EXPECT_EQ(colour, expected);
    EXPECT_EQ(colour.alpha, 0x40);
}

// ---- inversion decided along the parents ----

struct PrepareCase {
    // A mode of -1 means that the type does not decide and its parent is asked. 0 decides against
    // inversion and 1 decides for it.
    std::int8_t childMode;
    std::int8_t parentMode;
    std::int8_t rootMode;
    bool expected;
};

class TwBaseStylePrepareTest : public TwBaseStyleTest,
                               public ::testing::WithParamInterface<PrepareCase> {};

TEST_P(TwBaseStylePrepareTest, NearestDecidingTypeWins) {
    const PrepareCase& entry = GetParam();
    // The chain is control, parent, child, with one type per level so that each mode can be set
    // separately. The locals are destroyed in reverse order, the child before its parent and both
    // before the fixture's control.
    TwControl parent(&control, TwString("parent"));
    TwControl child(&parent, TwString("child"));
    control.SetControlTypeValue(TwControlType::Window);
    parent.SetControlTypeValue(TwControlType::Panel);
    child.SetControlTypeValue(TwControlType::Button);
    style.SetContentRendering(TwControlType::Window, {entry.rootMode, 100});
    style.SetContentRendering(TwControlType::Panel, {entry.parentMode, 100});
    style.SetContentRendering(TwControlType::Button, {entry.childMode, 100});
    // The flag starts with the opposite of the expected result. PrepareControl must therefore
    // write it in both directions; if it merely set the flag and never cleared it, the false cases
    // would fail.
    child.GetFlags().SetStyleFlag(!entry.expected);
    style.PrepareControl(child);
    EXPECT_EQ(child.GetFlags().IsStyleFlag(), entry.expected);
}

// The row -1, 1, 0 shows the nearer panel winning over the window, and 0, 1, 1 shows a child's
// refusal stopping the search. With -1 on all three levels nobody decides, and the result is
// false.
INSTANTIATE_TEST_SUITE_P(Modes, TwBaseStylePrepareTest,
                         ::testing::Values(PrepareCase{-1, 1, 0, true},
                                           PrepareCase{-1, -1, -1, false},
                                           PrepareCase{0, 1, 1, false}, PrepareCase{1, 0, 0, true},
                                           PrepareCase{-1, 5, 1, true},
                                           PrepareCase{-1, -1, 1, true}));

// ---- borders, captions, inner and outer sizes ----

TEST_F(TwBaseStyleTest, InnerAndOuterSizesUseTheOuterBorderOrTheThinOne) {
    // The thin border gets unequal sizes, 1 and 7, so that the axes can be told apart. They have
    // no effect until the control's thin border flag is set further down.
    style.SetSize(TwStyleSizeWindowBorderSizeX, 1);
    style.SetSize(TwStyleSizeWindowBorderSizeY, 7);
    // The boolean selects the axis, false for x and true for y. Both sides are added: 50 + 2 * 3 =
    // 56 and 50 + 2 * 2 = 54, and OuterToInner takes the same amounts off again.
    EXPECT_EQ(style.InnerToOuter(control, false, 50), 56);
    EXPECT_EQ(style.InnerToOuter(control, true, 50), 54);
    EXPECT_EQ(style.OuterToInner(control, false, 56), 50);
    EXPECT_EQ(style.OuterToInner(control, true, 54), 50);
    control.GetFlags().SetThinBorder(true);
    EXPECT_EQ(style.InnerToOuter(control, false, 50), 52);
    // With the thin border the y size of 7 counts on both sides: 50 - 2 * 7 = 36.
    EXPECT_EQ(style.OuterToInner(control, true, 50), 36);
}

struct OuterSizeCase {
    std::int32_t captionType;
    bool thinBorder;
    bool innerBorder;
    TwSize expected; // for the inner size 100 x 40
};

class TwBaseStyleOuterSizeTest : public TwBaseStyleTest,
                                 public ::testing::WithParamInterface<OuterSizeCase> {};

// The inner border replaces the outer one and is not added to it, and the thin border takes
// precedence over both. A caption stands in for the top border, so only the bottom border is added
// to its height.
TEST_P(TwBaseStyleOuterSizeTest, AddsBordersAndCaption) {
    const OuterSizeCase& entry = GetParam();
    style.SetSize(TwStyleSizeWindowBorderSizeX, 1);
    style.SetSize(TwStyleSizeWindowBorderSizeY, 1);
    control.SetCaptionTypeValue(entry.captionType);
    control.GetFlags().SetThinBorder(entry.thinBorder);
    std::int32_t width = 0;
    std::int32_t height = 0;
    style.GetOuterSize(control, 100, 40, width, height, entry.innerBorder);
    EXPECT_EQ((TwSize{width, height}), entry.expected);
}

// Normal gives 40 + 20 + 2 = 62 in height. Small with the inner border gives 40 + 20 + 4 = 64, and
// Large with the thin border 40 + 18 + 1 = 59. The widths do not depend on the caption.
INSTANTIATE_TEST_SUITE_P(
    Borders, TwBaseStyleOuterSizeTest,
    ::testing::Values(OuterSizeCase{TwCaptionType::NoCaption, false, false, {106, 44}},
                      OuterSizeCase{TwCaptionType::NoCaption, false, true, {110, 48}},
                      OuterSizeCase{TwCaptionType::NoCaption, true, true, {102, 42}},
                      // caption height plus one bottom border
                      OuterSizeCase{TwCaptionType::Normal, false, false, {106, 62}},
                      OuterSizeCase{TwCaptionType::Small, false, true, {110, 64}},
                      OuterSizeCase{TwCaptionType::Large, true, false, {102, 59}}));

TEST_F(TwBaseStyleTest, ClientRectAndLayoutAreaFollowBordersCaptionAndCollapse) {
    control.SetSizeValue(TwPoint{200, 100});
    TwRect client;
    TwRect area;
    style.ComputeClientRects(control, client, area);
    // Right and bottom are inclusive, so the client area ends at 200 - 3 - 1 = 196 and 100 - 2 - 1
    // = 97. The layout area uses the inner border, measured from the control's edge and not from
    // the client area.
    EXPECT_EQ(client, (TwRect{3, 2, 196, 97}));
    EXPECT_EQ(area, (TwRect{5, 4, 194, 95}));

    control.SetCaptionTypeValue(TwCaptionType::Normal);
    style.ComputeClientRects(control, client, area);
    // The caption height of 20 replaces the top border in both rectangles, so they start on the
    // same row while their other edges stay as they were.
    EXPECT_EQ(client, (TwRect{3, 20, 196, 97}));
    EXPECT_EQ(area, (TwRect{5, 20, 194, 95}));

    // Collapsed: the collapsed height counts, the collapsed width 0 keeps the normal width.
    control.GetFlags().SetCollapsed(true);
    control.SetCollapsedSize(TwPoint{0, 30});
    style.ComputeClientRects(control, client, area);
    // The bottom edge now follows from the collapsed height, 30 - 2 - 1 = 27, while the right edge
    // still comes from the width of 200.
    EXPECT_EQ(client, (TwRect{3, 20, 196, 27}));

    control.GetFlags().SetThinBorder(true);
    style.SetSize(TwStyleSizeWindowBorderSizeX, 1);
    style.SetSize(TwStyleSizeWindowBorderSizeY, 1);
    style.ComputeClientRects(control, client, area);
    // The thin border of 1 replaces the outer and the inner border alike, which makes both
    // rectangles equal. The top is the thin caption height of 18 and the bottom is 30 - 1 - 1 =
    // 28.
    EXPECT_EQ(client, (TwRect{1, 18, 198, 28}));
    EXPECT_EQ(area, (TwRect{1, 18, 198, 28}));
}

TEST_F(TwBaseStyleTest, CollapsedSizeAndCaptionBand) {
    std::int32_t width = -1;
    std::int32_t height = -1;
    style.GetCollapsedSize(control, width, height);
    EXPECT_EQ((TwSize{width, height}), (TwSize{0, 8})); // twice the inner border y 4
    // Without a caption the band is as high as the inner border, so rows 0 to 3 belong to it and
    // row 4 does not.
    EXPECT_TRUE(style.IsInCaption(control, 500, 3));
    EXPECT_FALSE(style.IsInCaption(control, 0, 4));

    control.SetCaptionTypeValue(TwCaptionType::Small);
    control.GetFlags().SetThinBorder(true);
    style.GetCollapsedSize(control, width, height);
    EXPECT_EQ((TwSize{width, height}), (TwSize{0, TableStyle::ThinCaptionHeight}));
    // The caption band ignores the thin border.
    EXPECT_TRUE(style.IsInCaption(control, 0, 19));
    // The band covers rows 0 to 19 from the full height of 20, although the collapsed size above
    // uses the thin height of 18 for the same control.
    EXPECT_FALSE(style.IsInCaption(control, 0, 20));

    TwRect rect{0, 0, 10, 10};
    style.AdjustForCaption(control, rect);
    // Only the top edge moves, by the thin caption height; the bottom stays at 10 even though the
    // top has passed it. Without a caption the rectangle is left as it is.
    EXPECT_EQ(rect, (TwRect{0, TableStyle::ThinCaptionHeight, 10, 10}));
    control.SetCaptionTypeValue(TwCaptionType::NoCaption);
    rect = TwRect{0, 0, 10, 10};
    style.AdjustForCaption(control, rect);
    EXPECT_EQ(rect, (TwRect{0, 0, 10, 10}));
}

TEST_F(TwBaseStyleTest, PointInsideTheVisibleRectangleWithInclusiveBounds) {
    // The visible rectangle is set directly through the test peer, so the check does not depend on
    // any layout. The corners 2, 3 and 10, 20 count as inside, and one step beyond them does not.
    TwControlTestPeer::SetVisibleRect(control, TwRect{2, 3, 10, 20});
    EXPECT_TRUE(style.IsPointInside(control, 2, 3));
    EXPECT_TRUE(style.IsPointInside(control, 10, 20));
    EXPECT_FALSE(style.IsPointInside(control, 11, 20));
    EXPECT_FALSE(style.IsPointInside(control, 5, 2));
}

// ---- owned objects ----

TEST_F(TwBaseStyleTest, ObjectsAreStableAndIndicesChecked) {
    // The style owns these objects and hands out the same pointer whatever control and state are
    // passed. The font pointer leads straight into the font slot.
    TwBitmap* icon = style.GetIcon(TwStdIcon::Phone, nullptr, 0);
    EXPECT_EQ(style.GetIcon(TwStdIcon::Phone, &control, 15), icon);
    EXPECT_NE(style.GetIcon(TwStdIcon::Left, nullptr, 0), icon);
    EXPECT_EQ(style.GetFont(TwStdFont::Large4, nullptr, 0),
              &style.GetFontSlot(TwStdFont::Large4).font);
    EXPECT_NE(style.GetCursor(TwStdCursor::Hollow, nullptr, 0), nullptr);
    EXPECT_NE(style.GetStdBitmap(TwStdBitmap::Exclamation, nullptr, 0), nullptr);
    EXPECT_EQ(MessageOf([&] {
                  style.GetIcon(static_cast<TwStdIcon::Value>(TwStdIcon::Count), nullptr, 0);
              }),
              "Index out of range.");
    EXPECT_EQ(MessageOf([&] { style.GetFont(-1, nullptr, 0); }), "Index out of range.");
    TwColor colour;
    EXPECT_EQ(MessageOf([&] {
                  style.GetColor(colour, static_cast<TwStdColor::Value>(TwStdColor::Count), nullptr,
                                 0);
              }),
              "Index out of range.");
}

// ---- the pack, its images and the settings ----

struct BitmapScaleCase {
    double factorX;
    double factorY;
    TwSize expected; // for a stored 10 x 8 image
};

class TwBaseStyleBitmapTest : public TwBaseStyleTest,
                              public ::testing::WithParamInterface<BitmapScaleCase> {};

// Factors of 1 and 1.4 leave the stored 10 x 8 pixels alone, while 1.5 and 0.9 resample them. The
// upper-case id also shows that resource names are found regardless of case.
TEST_P(TwBaseStyleBitmapTest, ImagesScaleOnlyOutsideTheUnscaledBand) {
    const BitmapScaleCase& entry = GetParam();
    const std::string image = TgaImage(10, 8, TwColor{10, 20, 30, 255});
    LoadPack(style, PackBytes("", "", {Resource{"iconleft", image, ""}}));
    style.SetResizeFactors(entry.factorX, entry.factorY);
    TwBitmap bitmap;
    style.LoadStyleBitmap(bitmap, TwString("ICONLEFT"), true);
    EXPECT_EQ((TwSize{bitmap.GetWidth(), bitmap.GetHeight()}), entry.expected);
    // Resampled pixels keep the image's colour up to the sampler's rounding.
    const TwColor corner = bitmap.GetRow(bitmap.GetHeight() - 1)[bitmap.GetWidth() - 1];
    EXPECT_NEAR(corner.blue, 10, 3);
    EXPECT_NEAR(corner.red, 30, 3);
    EXPECT_NEAR(corner.alpha, 255, 3);
    // With scaling switched off the stored size returns although the factors are still set.
    // Loading into the same bitmap replaces its earlier size and contents.
    style.LoadStyleBitmap(bitmap, TwString("iconleft"), false);
    EXPECT_EQ((TwSize{bitmap.GetWidth(), bitmap.GetHeight()}), (TwSize{10, 8}));
}

INSTANTIATE_TEST_SUITE_P(Factors, TwBaseStyleBitmapTest,
                         ::testing::Values(BitmapScaleCase{1.0, 1.0, {10, 8}},
                                           BitmapScaleCase{1.4, 1.4, {10, 8}},
                                           BitmapScaleCase{1.5, 1.0, {15, 8}},
                                           BitmapScaleCase{0.9, 1.0, {9, 8}},
                                           BitmapScaleCase{2.0, 2.5, {20, 20}}));

TEST_F(TwBaseStyleTest, MissingImageIsATransparentPixelAtAnyScale) {
    LoadPack(style, PackBytes("", "", {}));
    style.SetResizeFactors(3.0, 3.0);
    TwBitmap bitmap(TwSize{4, 4}, true);
    // The bitmap starts with another size and a visible colour, so leftovers from before the call
    // would be noticed. The missing image counts as one transparent pixel, which the factor 3
    // turns into 3 x 3.
    bitmap.Fill(TwColor{1, 2, 3, 4});
    style.LoadStyleBitmap(bitmap, TwString("iconnothere"), true);
    // The size must be asserted before the pixel is read, because row 1, column 1 does not exist
    // in a smaller bitmap.
    ASSERT_EQ((TwSize{bitmap.GetWidth(), bitmap.GetHeight()}), (TwSize{3, 3}));
    EXPECT_EQ(bitmap.GetRow(1)[1], TwColor{});
}

TEST_F(TwBaseStyleTest, PackReplacementKeepsTheOldPackWhenReadingFails) {
    LoadPack(style, PackBytes("name=\"first\"", "", {}));
    // Only the fact that loading fails matters here, not the message. The name read afterwards
    // shows that the first pack stays in use.
    EXPECT_NE(MessageOf([&] { LoadPack(style, "garbage"); }), NoException);
    EXPECT_EQ(Utf8(style.GetResources().GetDirectory().GetAttribute(TwString("name"))), "first");
}

TEST_F(TwBaseStyleTest, SavedPackReadsBackAndCompressedEntriesCannotBeAttached) {
    LoadPack(style, PackBytes("name=\"saved\"", "",
                              {Resource{"plain", "abcd", ""},
                               Resource{"packed", "efgh", "compressed=\"1\""}}));
    TwMemoryStream& plain = style.GetResourceMemoryStream(TwString("PLAIN"));
    char bytes[4] = {};
    // The position is moved on purpose: the next request for the same resource must return the
    // same stream object, set back to its start.
    plain.Seek(2, TwStream::FromStart);
    EXPECT_EQ(&style.GetResourceMemoryStream(TwString("plain")), &plain);
    EXPECT_EQ(plain.GetPosition(), 0);
    ASSERT_EQ(plain.Read(bytes, 4), 4);
    EXPECT_EQ(std::string(bytes, 4), "abcd");
    EXPECT_EQ(MessageOf([&] { style.GetResourceMemoryStream(TwString("packed")); }),
              "Attempt to attach compressed resource using memory-stream.");
    EXPECT_EQ(MessageOf([&] { style.GetResourceMemoryStream(TwString("none")); }),
              "Cannot find requested resource (none).");

    TwMemoryStream saved;
    style.SaveResources(saved);
    // Saving leaves the position at the end of the written data, so the stream has to be set back
    // before another style can read the pack from it.
    saved.Seek(0, TwStream::FromStart);
    TableStyle other;
    other.LoadResources(saved);
    EXPECT_EQ(Utf8(other.GetResources().GetDirectory().GetAttribute(TwString("name"))), "saved");
    TwMemoryStream& copy = other.GetResourceMemoryStream(TwString("plain"));
    ASSERT_EQ(copy.Read(bytes, 4), 4);
    EXPECT_EQ(std::string(bytes, 4), "abcd");
}

TEST_F(TwBaseStyleTest, SettingsGoToTheDefinitionAndComeBackFromTheFactorsInUse) {
    // The pack sets ResizeX to 2.0, which the settings below leave out. An absent factor is stored
    // as 1 and does not keep the old value, whereas an absent colour leaves the pack's colour in
    // place.
    LoadPack(style, PackBytes("maincolor0=\"11111111\" maincolor1=\"22222222\" "
                              "maincolor2=\"33333333\" maincolor3=\"44444444\" ResizeX=\"2.0\"",
                              "", {}));
    TwXMLItem settings(TwString("Style"));
    settings.SetAttribute(TwString("maincolor1"), TwString("AABBCCDD"));
    settings.SetAttribute(TwString("ResizeY"), TwString("1.25"));
    style.LoadSettings(settings);
    const TwXMLItem& root = style.GetResources().GetDirectory();
    EXPECT_EQ(Utf8(root.GetAttribute(TwString("maincolor0"))), "11111111");
    EXPECT_EQ(Utf8(root.GetAttribute(TwString("maincolor1"))), "AABBCCDD");
    EXPECT_EQ(Utf8(root.GetAttribute(TwString("ResizeX"))), "1.000000000000"); // absent: 1
    EXPECT_EQ(Utf8(root.GetAttribute(TwString("ResizeY"))), "1.250000000000");
    // Nothing is rebuilt until the next initialisation.
    EXPECT_EQ(style.GetResizeFactorY(), 1.0);

    // These factors differ from those in the definition, 1 and 1.25. StoreSettings must report the
    // ones the style is using, while the colours are taken from the definition.
    style.SetResizeFactors(1.5, 0.75);
    TwXMLItem stored(TwString("Style"));
    style.StoreSettings(stored);
    EXPECT_EQ(Utf8(stored.GetAttribute(TwString("maincolor1"))), "AABBCCDD");
    EXPECT_EQ(Utf8(stored.GetAttribute(TwString("maincolor3"))), "44444444");
    EXPECT_EQ(Utf8(stored.GetAttribute(TwString("ResizeX"))), "1.500000000000");
    EXPECT_EQ(Utf8(stored.GetAttribute(TwString("ResizeY"))), "0.750000000000");
}

// Text that reads as not-a-number or infinity is replaced by 1 before it is written to the
// definition, on both axes.
TEST_F(TwBaseStyleTest, SettingsRejectFactorsThatAreNoNumbers) {
    LoadPack(style, PackBytes("", "", {}));
    TwXMLItem settings(TwString("Style"));
    settings.SetAttribute(TwString("ResizeX"), TwString("nan"));
    settings.SetAttribute(TwString("ResizeY"), TwString("inf"));
    style.LoadSettings(settings);
    const TwXMLItem& root = style.GetResources().GetDirectory();
    EXPECT_EQ(Utf8(root.GetAttribute(TwString("ResizeX"))), "1.000000000000");
    EXPECT_EQ(Utf8(root.GetAttribute(TwString("ResizeY"))), "1.000000000000");
}

TEST_F(TwBaseStyleTest, StoringSettingsNeedsEveryMainColour) {
    LoadPack(style, PackBytes("maincolor0=\"11111111\" maincolor1=\"22222222\"", "", {}));
    TwXMLItem stored(TwString("Style"));
    // The colours are copied in order and the first missing one stops the call with an error. The
    // target item is then partly filled, so a caller must not take it for a complete set after a
    // failure.
    EXPECT_EQ(MessageOf([&] { style.StoreSettings(stored); }),
              "Could not find required attribute (maincolor2).");
    // The colours before the missing one were written.
    EXPECT_EQ(Utf8(stored.GetAttribute(TwString("maincolor1"))), "22222222");
}

} // namespace
