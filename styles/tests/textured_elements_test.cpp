// Tests of the textured style's element records: reading from the project's pack, fallbacks,
// the border table, caption heights and the drawing of a state image set.
#include "styles/textured/textured_style.h"

#include "controls/basic/check_box.h"
#include "controls/containers/scroll_bar.h"
#include "controls/core/control.h"
#include "raster/drawer_to_bitmap.h"
#include "styles/tests/edited_pack.h"
#include "testing/expect_failure.h"
#include "windows/bitmap.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The table is indexed by control type, and an entry repeats the borders and content offsets of
// the image set that draws that type. Comparing with the element records lets the pack change
// freely, while the button is also pinned to fixed numbers, so that a table and records that are
// both zero cannot pass.
TEST(TwTexturedElementsTest, BorderTableComesFromTheElementImages) {
    TwTexturedStyle style;
    style.Initialize(nullptr);
    const auto& table = style.GetBorderTable();
    const auto& e = style.GetElements();
    const auto expect = [&](std::int32_t type, const TwStateImageSet& set) {
        const auto& entry = table[static_cast<std::size_t>(type)];
        EXPECT_EQ(entry.borderX, set.borderX) << type;
        EXPECT_EQ(entry.borderY, set.borderY) << type;
        EXPECT_EQ(entry.contentOffsetX, set.contentOffsetX) << type;
        EXPECT_EQ(entry.contentOffsetY, set.contentOffsetY) << type;
    };
    expect(TwControlType::Window, e.window.background);
    // Not every type has a record of its own: the list box takes its borders from the general
    // control element, and the switcher below takes them from the edit element.
    expect(TwControlType::ListBox, e.control.background);
    expect(TwControlType::Switcher, e.edit.background);
    expect(TwControlType::Button, e.button.image);
    expect(TwControlType::CheckBox, e.checkBox.image);
    expect(TwControlType::Knob, e.knob.image);
    EXPECT_EQ(table[TwControlType::Button].borderX, 6);
    EXPECT_EQ(table[TwControlType::Button].borderY, 3);
    // These types draw no background, so their contents may use the whole control and both borders
    // have to be zero.
    for (std::int32_t type :
         {TwControlType::Empty, TwControlType::NoBackground, TwControlType::Static}) {
        EXPECT_EQ(table[static_cast<std::size_t>(type)].borderX, 0);
        EXPECT_EQ(table[static_cast<std::size_t>(type)].borderY, 0);
    }
    // Start from a value that is no valid border, so that an output left unwritten fails the
    // checks.
    std::int32_t x = -1;
    std::int32_t y = -1;
    style.GetBorderSizes(TwControlType::Button, true, x, y);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 3);
}

// Without a radiobutton block, Initialize still succeeds and fills the radio button from the check
// box. The test compares sizes, borders and texture counts, which holds whether the textures are
// shared or loaded twice.
TEST(TwTexturedElementsTest, RadioButtonsLookLikeCheckBoxesWithoutTheirOwnBlock) {
    TwTexturedStyle style;
    // The pack has to be edited before Initialize, because that is where the element records are
    // read from it.
    LoadEditedPack(style, [](TwXMLItem& root) { root.RemoveSubItems("radiobutton"); });
    style.Initialize(nullptr);
    const auto& e = style.GetElements();
    EXPECT_EQ(TwTexturedStyle::GetMinimalSetSize(e.radioButton.on),
              TwTexturedStyle::GetMinimalSetSize(e.checkBox.on));
    EXPECT_EQ(e.radioButton.image.borderX, e.checkBox.image.borderX);
    EXPECT_EQ(e.radioButton.on.images[0].textures.size(), e.checkBox.on.images[0].textures.size());
}

// A rotator that cannot be read is not fatal, unlike a missing required element: Initialize
// completes and the record from the earlier Initialize stays. This needs two calls on the same
// style object, the first with the unedited pack.
TEST(TwTexturedElementsTest, BrokenRotatorKeepsItsPreviousLookAndInitializeCompletes) {
    TwTexturedStyle style;
    style.Initialize(nullptr);
    const TwSize face = style.GetElements().rotator.image.GetFirstTextureSize();
    // With an empty face to begin with, losing the image would go unnoticed by the comparison at
    // the end.
    ASSERT_GT(face.width, 0);

    LoadEditedPack(style, [](TwXMLItem& root) {
        TwXMLItem* rotator = root.GetRequiredSubItem("rotator");
        // The angle is readable by itself; the block is broken by the missing normal image. If 1.5
        // showed up afterwards, the record would be a mix of the new angle and the old image.
        rotator->SetAttribute("baseangle", "1.5");
        rotator->GetRequiredSubItem("image")->RemoveSubItems("normal");
    });
    style.Initialize(nullptr);
    EXPECT_EQ(style.GetElements().rotator.image.GetFirstTextureSize(), face);
    // The old angle shows that the record is kept as a whole, not field by field.
    EXPECT_DOUBLE_EQ(style.GetElements().rotator.baseAngle, 0.785398);
}

// When a required element is missing, Initialize throws and none of the new pack may reach the
// records. The button serves as the witness: its block is fine and changed in the same pack, so
// reading straight into the live records could leave the new value behind.
TEST(TwTexturedElementsTest, MissingElementLeavesThePreviousRecords) {
    TwTexturedStyle style;
    style.Initialize(nullptr);
    const std::int32_t moveY = style.GetElements().button.contentMoveY;

    LoadEditedPack(style, [](TwXMLItem& root) {
        // 7 has to differ from the pack's own value, or the last check could not tell old records
        // from new ones.
        root.GetRequiredSubItem("button")->SetAttribute("contentmovey", "7");
        root.RemoveSubItems("splitter");
    });
    ExpectFailure([&] { style.Initialize(nullptr); }, "Could not find required subitem (splitter).",
                  0);
    EXPECT_EQ(style.GetElements().button.contentMoveY, moveY);
}

// The knob's default and minimal size are both the size of the first texture of its value button,
// so changing that texture in the pack resizes the control.
TEST(TwTexturedElementsTest, KnobSizeFollowsItsValueButton) {
    TwTexturedStyle style;
    style.Initialize(nullptr);
    const TwSize button = style.GetElements().knob.valueButton.GetFirstTextureSize();
    EXPECT_EQ(style.GetTypeDefaultSize(TwControlType::Knob), button);
    EXPECT_EQ(style.GetTypeMinimalSize(TwControlType::Knob), button);

    // A second style object is used so that no value button from an earlier Initialize can stand
    // in for the removed one. The knob then has no size to follow and reports 0 x 0 instead of
    // failing.
    TwTexturedStyle bare;
    LoadEditedPack(bare, [](TwXMLItem& root) {
        root.GetRequiredSubItem("knob")->RemoveSubItems("valuebutton");
    });
    bare.Initialize(nullptr);
    EXPECT_EQ(bare.GetTypeDefaultSize(TwControlType::Knob), (TwSize{0, 0}));
    EXPECT_EQ(bare.GetTypeMinimalSize(TwControlType::Knob), (TwSize{0, 0}));
}

// The last argument decides whether the top border counts: with true the height is the caption's
// 22 alone, with false it is 22 + 4 = 26. A control without a caption, or of a type that has none,
// gives 0 whatever the pack says.
TEST(TwTexturedElementsTest, CaptionHeightByTypeAndCaptionType) {
    TwTexturedStyle style;
    LoadEditedPack(style, [](TwXMLItem& root) {
        TwXMLItem* caption = root.GetRequiredSubItem("panel")->GetRequiredSubItem("normalcaption");
        caption->SetAttribute("captionheight", "22");
        caption->SetAttribute("topborder", "4");
    });
    style.Initialize(nullptr);
    EXPECT_EQ(style.GetCaptionHeight(TwControlType::Panel, TwCaptionType::Normal, true), 22);
    EXPECT_EQ(style.GetCaptionHeight(TwControlType::Panel, TwCaptionType::Normal, false), 26);
    EXPECT_EQ(style.GetCaptionHeight(TwControlType::Panel, TwCaptionType::NoCaption, false), 0);
    EXPECT_EQ(style.GetCaptionHeight(TwControlType::Static, TwCaptionType::Normal, false), 0);
    EXPECT_EQ(style.GetCaptionHeight(TwControlType::Switcher, TwCaptionType::Normal, false), 0);
}

// The top colour and the gradient go in, and bottom is the expected end colour. The channels are
// written in the order blue, green, red, alpha.
struct GradientCase {
    TwColor top;
    std::int32_t gradient;
    TwColor bottom;
};

class TwTexturedGradientTest : public ::testing::TestWithParam<GradientCase> {};

// Let M be the brightest channel. A bright M goes down by the gradient and a dark one goes up: 200
// gives 184, 100 gives 116, and 128 already counts as bright. The other channels keep their ratio
// to M, so with 184 / 200 = 0.92 the colour 100, 50, 200 becomes 92, 46, 184. Black has no ratio
// to keep and turns into the grey 16, 16, 16. Alpha is unchanged. In the wrapping case 128 - 200 =
// -72, which is 184 in 8 bits.
TEST_P(TwTexturedGradientTest, BrightestChannelMovesTowardsTheMiddle) {
    EXPECT_EQ(TwTexturedStyle::GetGradientEnd(GetParam().top, GetParam().gradient).ToValue(),
              GetParam().bottom.ToValue());
}

// TwColor is {blue, green, red, alpha}.
INSTANTIATE_TEST_SUITE_P(Colours, TwTexturedGradientTest,
                         ::testing::Values(GradientCase{{0, 0, 200, 255}, 16, {0, 0, 184, 255}},
                                           GradientCase{
                                               {100, 50, 200, 128}, 16, {92, 46, 184, 128}},
                                           GradientCase{{0, 0, 100, 255}, 16, {0, 0, 116, 255}},
                                           GradientCase{{0, 0, 0, 255}, 16, {16, 16, 16, 255}},
                                           // M - gradient below 0 wraps in 8 bits.
                                           GradientCase{{0, 0, 128, 255}, 200, {0, 0, 184, 255}}));

// The set has no textures, so what is drawn comes from the colour parameters alone. Rectangles
// include their right and bottom edge: 0, 0, 11, 7 covers the whole 12 x 8 bitmap, and borders of
// 2 and 1 shrink it to 2, 1, 9, 6. The outline runs along that edge and the fill lies within it.
TEST(TwTexturedDrawingTest, ColourFillAndOutlineInsideTheRectangleBorder) {
    TwTexturedStyle style;
    TwStateImageSet set;
    TwStateImage& normal = set.images[TwStateImageSet::Normal];
    normal.present = 1;
    normal.params.color = TwColor{10, 20, 30, 255};
    normal.params.rectangleColor = TwColor{200, 100, 50, 255};
    normal.params.rectangleBorderX = 2;
    normal.params.rectangleBorderY = 1;
    normal.params.gradient = 0;
    // With Copy the pixels take the given colours exactly, so the checks can compare whole values.
    normal.params.op = TwColorOp::Copy;

    TwBitmap target(TwSize{12, 8}, false);
    // Clear the bitmap first, so that a pixel nobody drew reads as 0.
    for (int i = 0; i < 12 * 8; ++i) {
        target.GetPixels()[i] = TwColor{0, 0, 0, 0};
    }
    TwDrawerToTwBitmap drawer(&target);
    style.DrawStateImageSet(set, drawer, TwRect{0, 0, 11, 7}, 1);

    const auto at = [&](int x, int y) { return target.GetPixels()[y * 12 + x].ToValue(); };
    EXPECT_EQ(at(0, 0), 0u);                                     // outside the border
    EXPECT_EQ(at(1, 3), 0u);                                     // inside x border 2
    EXPECT_EQ(at(2, 1), (TwColor{200, 100, 50, 255}.ToValue())); // outline corner
    EXPECT_EQ(at(9, 6), (TwColor{200, 100, 50, 255}.ToValue())); // opposite corner
    EXPECT_EQ(at(5, 3), (TwColor{10, 20, 30, 255}.ToValue()));   // fill
    // The outline ends at column 9, so column 10 belongs to the right border and stays clear.
    EXPECT_EQ(at(10, 3), 0u);
}

} // namespace

namespace {

// Gives each test an initialised style and a cleared 16 x 16 bitmap with a drawer on it.
class TwTexturedPartsTest : public ::testing::Test {
protected:
    TwTexturedPartsTest() : target(TwSize{16, 16}, false), drawer(&target) {
        style.Initialize(nullptr);
        for (int i = 0; i < 16 * 16; ++i) {
            target.GetPixels()[i] = TwColor{0, 0, 0, 0};
        }
    }
    std::uint32_t At(int x, int y) { return target.GetPixels()[y * 16 + x].ToValue(); }

    TwTexturedStyle style;
    // Must stay above the drawer: members are built in the order they are declared, and the drawer
    // is given the address of this bitmap.
    TwBitmap target;
    TwDrawerToTwBitmap drawer;
};

// Three points are enough to tell the signs apart: 4, 7 lies on the left arm of the horizontal
// bar, 7, 5 on the upper arm of the vertical one, and 7, 12 below both, where only the fill shows.
// Comparing the points with each other avoids fixing the pack's colours in the test.
TEST_F(TwTexturedPartsTest, ExpanderShowsPlusWhenCollapsedAndMinusWhenExpanded) {
    TwControl tree(nullptr, "Tree");
    const TwRect box{0, 0, 15, 15};
    style.DrawTreeExpander(tree, drawer, box, 0, 0, false);
    const std::uint32_t fillOnly = At(7, 12);
    const std::uint32_t verticalBar = At(7, 5);
    EXPECT_NE(At(4, 7), fillOnly); // the horizontal bar
    EXPECT_NE(verticalBar, fillOnly);

    // Clear again, or the vertical bar of the plus could remain under the second drawing.
    for (int i = 0; i < 16 * 16; ++i) {
        target.GetPixels()[i] = TwColor{0, 0, 0, 0};
    }
    style.DrawTreeExpander(tree, drawer, box, 0, 0, true);
    EXPECT_NE(At(4, 7), At(7, 12));
    EXPECT_EQ(At(7, 5), At(7, 12)); // no vertical bar: a minus
}

} // namespace

namespace {

// The control type and the caption type to draw it with.
struct DecorationCase {
    std::int32_t type;
    std::int32_t captionType;
};

class TwTexturedDecorationTest : public ::testing::TestWithParam<DecorationCase> {};

// Every control kind with a look of its own paints its middle from the project's pack.
TEST_P(TwTexturedDecorationTest, PaintsTheControlFromThePack) {
    TwTexturedStyle style;
    style.Initialize(nullptr);
    TwControl control(nullptr, "Drawn");
    // The object is a plain control that merely carries the type, so the style also has to cope
    // with a tracker or scroll bar type on an object that is not of the matching class.
    control.SetControlTypeValue(GetParam().type);
    control.SetCaptionTypeValue(GetParam().captionType);
    control.SetSizeValue(TwPoint{64, 40});

    TwBitmap target(TwSize{64, 40}, false);
    for (int i = 0; i < 64 * 40; ++i) {
        target.GetPixels()[i] = TwColor{0, 0, 0, 0};
    }
    TwDrawerToTwBitmap drawer(&target);
    style.DrawDecoration(control, drawer);
    int painted = 0;
    for (int i = 0; i < 64 * 40; ++i) {
        // Blending keeps the target's alpha: count the colour that arrived.
        painted += (target.GetPixels()[i].ToValue() & 0xFFFFFF) != 0 ? 1 : 0;
    }
    // More than half means over 1280 of the 2560 pixels, which borders alone would not reach. A
    // pixel painted pure black counts as unpainted.
    EXPECT_GT(painted, 64 * 40 / 2) << "type " << GetParam().type;
}

INSTANTIATE_TEST_SUITE_P(
    Types, TwTexturedDecorationTest,
    ::testing::Values(DecorationCase{TwControlType::Window, TwCaptionType::Normal},
                      DecorationCase{TwControlType::Panel, TwCaptionType::NoCaption},
                      DecorationCase{TwControlType::Panel, TwCaptionType::Small},
                      DecorationCase{TwControlType::Edit, TwCaptionType::NoCaption},
                      DecorationCase{TwControlType::Button, TwCaptionType::NoCaption},
                      DecorationCase{TwControlType::Tracker, TwCaptionType::NoCaption},
                      DecorationCase{TwControlType::ProgressBar, TwCaptionType::NoCaption},
                      DecorationCase{TwControlType::HScrollBar, TwCaptionType::NoCaption}));

// A window without a parent keeps its buffer from one paint to the next (nothing is copied under
// it): painting it again over its own picture gives that picture, whatever the buffer held
// first. The pack's stretched frames are slightly translucent, so a blend over the last frame
// would lighten the window with every repaint.
TEST(TwTexturedDecorationTest, WindowWithoutParentRepaintsTheSamePixels) {
    TwTexturedStyle style;
    style.Initialize(nullptr);
    TwControl window(nullptr, "Window");
    window.SetControlTypeValue(TwControlType::Window);
    window.SetCaptionTypeValue(TwCaptionType::Normal);
    window.SetSizeValue(TwPoint{300, 200});
    TwBitmap target(TwSize{300, 200}, false);
    target.Fill(TwColor{0, 0, 0, 255});
    TwDrawerToTwBitmap drawer(&target);
    style.DrawDecoration(window, drawer);
    // Keep a copy of the pixels, because the later paints go into the same bitmap.
    const std::vector<TwColor> first(target.GetPixels(), target.GetPixels() + 300 * 200);
    style.DrawDecoration(window, drawer);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), target.GetPixels(),
                           [](TwColor a, TwColor b) { return a.ToValue() == b.ToValue(); }))
        << "the repaint changed the window";
    // A buffer that held something else (a resize keeps no pixels) ends the same too.
    target.Fill(TwColor{0x40, 0x80, 0xC0, 0x10});
    style.DrawDecoration(window, drawer);
    // The comparison includes alpha. The buffer now started at alpha 0x10 instead of 255, so a
    // leftover alpha would show here even if the colours agreed.
    EXPECT_TRUE(std::equal(first.begin(), first.end(), target.GetPixels(),
                           [](TwColor a, TwColor b) { return a.ToValue() == b.ToValue(); }))
        << "what the buffer held shows through";
}

// Here the whole pixel value has to stay 0, alpha included, while the test of the painted types
// looks at the colour alone.
TEST(TwTexturedDecorationTest, StaticsAndEmptyControlsPaintNothing) {
    TwTexturedStyle style;
    style.Initialize(nullptr);
    for (std::int32_t type :
         {TwControlType::Empty, TwControlType::NoBackground, TwControlType::Static}) {
        TwControl control(nullptr, "Drawn");
        control.SetControlTypeValue(type);
        control.SetSizeValue(TwPoint{16, 16});
        TwBitmap target(TwSize{16, 16}, false);
        for (int i = 0; i < 16 * 16; ++i) {
            target.GetPixels()[i] = TwColor{0, 0, 0, 0};
        }
        TwDrawerToTwBitmap drawer(&target);
        style.DrawDecoration(control, drawer);
        for (int i = 0; i < 16 * 16; ++i) {
            // An assertion ends the test at the first wrong pixel, which avoids up to 256 messages
            // for one control.
            ASSERT_EQ(target.GetPixels()[i].ToValue(), 0u) << type;
        }
    }
}

} // namespace

namespace {

// A scroll bar whose notification does nothing, so that moving it in a test has no effect outside
// the bar.
class QuietScrollBar : public TwScrollBar {
public:
    using TwScrollBar::TwScrollBar;
    void PostNotify() override {}
};

// The style hands a scroll bar's presses and cursor queries to the bar's track logic with the
// arrow size and minimal locator length of the bar's element.
TEST(TwTexturedElementsTest, ScrollBarInputGoesToTheBarWithItsElementSizes) {
    TwTexturedStyle style;
    style.Initialize(nullptr);
    const TwScrollBarElement& element = style.GetElements().horizontalScrollBar;
    // With arrows of size 0 the press below would land on the track, and the test would check
    // something else.
    ASSERT_GT(element.arrowSize, 0);
    QuietScrollBar bar(nullptr, TwString("bar"), TwScrollBar::Horizontal, 0, 99, 40, 20, 2);
    bar.SetSizeValue({200, 16});
    TwSystemEvent press{};
    press.type = TwSystemEvent::LeftButtonDown;
    press.x = element.arrowSize / 2;
    press.y = 8;
    EXPECT_EQ(style.ScrollBarMouse(bar, press), 1);
    EXPECT_EQ(bar.GetPosition(), 38) << "the first arrow steps back one line";
    EXPECT_EQ(style.ScrollBarCursor(bar, element.arrowSize / 2, 8), TwStdCursor::Link);
    // The arguments are evaluated before the call, so the thumb's ends are those the bar holds
    // after the press and the query above. Their midpoint lies on the thumb at any arrow size.
    EXPECT_EQ(style.ScrollBarCursor(bar, (bar.GetThumbStart() + bar.GetThumbEnd()) / 2, 8),
              TwStdCursor::Move);

    TwControl other(nullptr, TwString("other"));
    EXPECT_EQ(style.ScrollBarMouse(other, press), 0) << "only scroll bars take part";
}

} // namespace

namespace {

// The pixels of a check box of the given state drawn through the style's decoration.
std::vector<std::uint32_t> DrawnCheckBox(TwTexturedStyle& style, std::int32_t state) {
    // A real check box is needed here, since the state to be drawn is held by the box and not by
    // its control type.
    TwCheckBox box(nullptr, TwString("box"), TwContentRef(),
                   TwStateRef<std::int32_t>::Value(state));
    box.SetSizeValue(TwPoint{60, 20});
    TwBitmap target(TwSize{60, 20}, false);
    for (int i = 0; i < 60 * 20; ++i) {
        target.GetPixels()[i] = TwColor{0, 0, 0, 0};
    }
    TwDrawerToTwBitmap drawer(&target);
    style.DrawDecoration(box, drawer);
    std::vector<std::uint32_t> pixels;
    // Copy the pixels out, as the bitmap ends with this function.
    for (int i = 0; i < 60 * 20; ++i) {
        pixels.push_back(target.GetPixels()[i].ToValue());
    }
    return pixels;
}

// The frame is the same for every state; the mark in the square at the left tells them apart.
TEST(TwTexturedDecorationTest, CheckBoxDrawsTheMarkOfItsState) {
    TwTexturedStyle style;
    style.Initialize(nullptr);
    const std::int32_t square = style.GetSize(TwStyleSizeCheckBoxIconSize);
    // A size of 0 would shrink the area for the mark to a single column.
    ASSERT_GT(square, 0);
    const auto off = DrawnCheckBox(style, TwCheckBoxState::Off);
    const auto on = DrawnCheckBox(style, TwCheckBoxState::On);
    int markDifferences = 0;
    int otherDifferences = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 60; ++x) {
            // Columns 0 to square, the last one included, count as the mark's area. A difference
            // further right would mean that the state also changes the frame.
            const bool differs = off[y * 60 + x] != on[y * 60 + x];
            (x <= square ? markDifferences : otherDifferences) += differs ? 1 : 0;
        }
    }
    EXPECT_GT(markDifferences, 0);
    EXPECT_EQ(otherDifferences, 0);
}

} // namespace
