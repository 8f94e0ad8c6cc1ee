// The piano keyboard: key hit testing, clicks in both modes, scrolling by wheel and to a key,
// and the sizes of a scrolling and a fixed keyboard.
#include "graphs/meters/piano.h"

#include "controls/containers/scroll_bar.h"
#include "controls/tests/control_test_fixture.h"
#include "graphs/tests/help_page.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// One counter type serves both events: the parameters are ignored, so the same OnNotify can be
// attached to key clicks and to value notifications, each with its own instance.
struct NotifyCounter : TwEventTarget {
    void OnNotify(const TwOnNotifyParams&) { ++count; }
    int count = 0;
};

class TwPianoTest : public TwControlTest {
protected:
    // The default width of 1100 is ten octaves of 110 pixels. The content rectangle is read only
    // after MakeWindow, and the helpers below add its origin to their arguments, so a fixture that
    // changes the scale later has to read it again.
    explicit TwPianoTest(int width = 1100) {
        window.SetSizeValue({width + 40, 120});
        piano->SetPositionValue({0, 0});
        piano->SetSizeValue({width, TwPiano::ContentHeight});
        piano->SetScrollable(false);
        MakeWindow(window);
        piano->GetContentRect(content);
        piano->keyClickEvent.AddHandler(&clicks, &NotifyCounter::OnNotify);
        piano->GetNotifyEvent().AddHandler(&notifications, &NotifyCounter::OnNotify);
    }

    // Hit test and click at content coordinates.
    int KeyAt(int x, int y) { return piano->KeyAt(content.left + x, content.top + y); }
    void Click(int x, int y) { piano->Click(content.left + x, content.top + y); }
    // The key under each point of content coordinates.
    struct KeyCase {
        int x;
        int y;
        int key;
        const char* what;
    };
    // The text of a case is printed on failure, since every case reports from the same line.
    void ExpectKeys(std::initializer_list<KeyCase> cases) {
        for (const KeyCase& c : cases) {
            EXPECT_EQ(KeyAt(c.x, c.y), c.key) << c.what;
        }
    }

    // The window must stay declared before the piano, whose initializer takes its address as the
    // parent.
    TwTestControl window{nullptr, "W"};
    TwPiano* piano = new TwPiano(&window, "piano");
    TwRect content;
    NotifyCounter clicks;
    NotifyCounter notifications;
};

TEST_F(TwPianoTest, KeysUnderThePoint) {
    // The edges of a TwRect belong to it, hence the + 1. The rows below are meaningless if the
    // content is not exactly 56 high, so this check ends the test.
    ASSERT_EQ(content.bottom - content.top + 1, TwPiano::ContentHeight);
    // 56 rows: keys in rows 0 to 42 (the upper part to 28), labels below.
    ExpectKeys({
        {8, 5, 0, "C, upper part"},
        {9, 5, 1, "C sharp begins at the C's upper edge"},
        {14, 35, 1, "the 2-pixel C sharp strip between C and D, lower part"},
        {12, 35, 0, "C is wider below"},
        {108, 5, 11, "B"},
        {555, 20, 60, "C of octave index 5 starts at 550"},
        {560, 20, 61, "its C sharp"},
        {1098, 40, 119, "the last key"},
        {1099, 40, -1, "the gap after the last B"},
        {1100, 5, -1, "right of the last octave"},
        {50, 43, -1, "the label strip"},
    });
}

// The key is the octave index times twelve plus the place in the octave: x = 555 lies 5 pixels
// into octave 5 (550 / 110), so it is 5 * 12 + 0 = 60.
TEST_F(TwPianoTest, SingleSelectionClicks) {
    Click(555, 20);
    EXPECT_EQ(piano->GetValue(), 60);
    Click(555, 20);
    Click(50, 50); // the label strip: no key
    // Both events are posted, not sent, so the counters stay behind until the queue has run. The
    // repeated click and the one on the label strip raise the key-click event but leave the value
    // at 60.
    RunPostedEvents();
    EXPECT_EQ(notifications.count, 1) << "only a different key notifies";
    EXPECT_EQ(clicks.count, 3) << "every click posts the key-click event";

    // The start value 7 is neither of the keys set below, so each check proves that the cell was
    // really written.
    int outside = 7;
    piano->SetValueReference(&outside);
    Click(14, 35);
    EXPECT_EQ(outside, 1) << "the bound cell takes the key";
    piano->SetValue(30);
    EXPECT_EQ(outside, 30) << "a value set is copied into the bound cell";
}

TEST_F(TwPianoTest, MarkingModeTogglesKeys) {
    // One byte for each of the 120 keys. Key 60 is clicked twice and returns to 0, key 61 once and
    // stays 1. Each of the three clicks changes a mark, so each notifies, unlike a repeated click
    // in single selection.
    std::uint8_t keys[120] = {};
    piano->SetSelection(keys, false);
    Click(555, 20);
    Click(560, 20);
    Click(555, 20);
    RunPostedEvents();
    EXPECT_EQ(keys[60], 0);
    EXPECT_EQ(keys[61], 1);
    EXPECT_EQ(piano->GetValue(), 0) << "the value plays no part";
    EXPECT_EQ(notifications.count, 3);
}

class TwScrollingPianoTest : public TwPianoTest {
protected:
    // The base constructor has already made the window with scrolling off, so content still holds
    // the rectangle read then. The first assertion of the wheel test checks that it is 400 wide.
    TwScrollingPianoTest() : TwPianoTest(400) { piano->SetScrollable(true); }

    void Wheel(int delta) {
        TwSystemEvent event = Mouse(TwSystemEvent::Wheel, 10, 10);
        event.wheelDelta = delta;
        piano->OnEvent(event);
    }
};

TEST_F(TwScrollingPianoTest, WheelStepsAndShowKey) {
    const int width = content.right - content.left + 1;
    ASSERT_EQ(width, 400) << "the hidden scroll bar took no room";
    Wheel(60);
    EXPECT_EQ(piano->GetScrollOffset(), 0) << "half a step scrolls nothing";
    // One step of 120 moves 22 pixels. The -360 that follows asks for three steps back, 66 pixels,
    // and stops at 0.
    Wheel(120);
    EXPECT_EQ(piano->GetScrollOffset(), 22);
    Wheel(-360);
    EXPECT_EQ(piano->GetScrollOffset(), 0) << "clamped at the start";

    // C sharp starts 9 pixels into its octave, so key 61 is at 5 * 110 + 9 = 559. Less half the
    // width of 400, the offset becomes 359 and the key lands at x = 200.
    piano->ShowKey(61);
    EXPECT_EQ(piano->GetScrollOffset(), 559 - 200) << "x = 559 lay outside [0, 399]";
    // D's upper part starts at 570, which is 211 after scrolling by 359 and so already in view.
    piano->ShowKey(62);
    EXPECT_EQ(piano->GetScrollOffset(), 359) << "a key in view does not scroll";
    EXPECT_EQ(KeyAt(200, 5), 61) << "hit testing follows the offset: the key sits centred";
    // The largest offset is the keyboard's width less the visible width, here 700.
    piano->SetScrollOffset(100000);
    EXPECT_EQ(piano->GetScrollOffset(), 1100 - 400);
}

// A change of scale keeps the same keys in view: the offset follows the octaves' width.
TEST_F(TwScrollingPianoTest, ScaleChangeKeepsTheKeysInView) {
    piano->ShowKey(61);
    const int offset = piano->GetScrollOffset();
    const int leftmost = KeyAt(1, 5);
    // Without this check two misses would compare equal as -1 and the test would prove nothing.
    ASSERT_GE(leftmost, 0);
    style->resizeX = 2.0;
    style->resizeY = 2.0;
    // The new scale is followed by UpdateClipRects before the offset and the content rectangle are
    // read. The offset of 359 becomes 718, and x = 2 now stands for the same spot as x = 1 did.
    window.UpdateClipRects();
    piano->GetContentRect(content);
    EXPECT_EQ(piano->GetScrollOffset(), 2 * offset);
    EXPECT_EQ(KeyAt(2, 5), leftmost) << "the keyboard starts at the same key";
    style->resizeX = 1.0;
    style->resizeY = 1.0;
    window.UpdateClipRects();
    EXPECT_EQ(piano->GetScrollOffset(), offset);
}

TEST_F(TwPianoTest, ContentSizeAndHelp) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    piano->GetContentSize(x, y);
    EXPECT_EQ(x, 1100) << "not scrollable: ten octaves";
    EXPECT_EQ(y, 56);
    piano->SetOctaves(1, 0);
    piano->GetContentSize(x, y);
    EXPECT_EQ(x, 110) << "a single octave";
    piano->SetScrollable(true);
    piano->GetContentSize(x, y);
    // A scrollable keyboard asks for a width of only 1, whatever its number of octaves, because
    // scrolling reaches the rest.
    EXPECT_EQ(x, 1);

    TwXMLItem help("help");
    piano->WriteHelpInfo(help);
    EXPECT_EQ(help.GetAttribute("controlname"), TwString("Piano"));
    const std::vector<std::string> bullets = HelpPageBullets(*piano);
    ASSERT_EQ(bullets.size(), 2U);
    EXPECT_EQ(bullets[0], "<control>Left mouse button</control> marks or unmarks particular key.");
    EXPECT_FALSE(bullets[1].empty());
}

// Records the gradient fills of a paint.
class TwGradientRecorder : public TwDrawer {
public:
    struct Fill {
        TwRect rect;
        TwColor first;
    };
    // Only the rectangle and the first colour are kept. That is enough to tell the states of a key
    // apart.
    void FillRectangleGradient(const TwRect& rect, TwColor first, TwColor, std::int32_t,
                               TwColorOp) override {
        fills.push_back({rect, first});
    }
    // The first colour of the fill whose rectangle starts at (left, top), if one does.
    std::optional<TwColor> At(int left, int top) const {
        for (const Fill& fill : fills) {
            if (fill.rect.left == left && fill.rect.top == top) {
                return fill.first;
            }
        }
        return std::nullopt;
    }
    std::vector<Fill> fills;
};

TEST_F(TwPianoTest, PaintShowsSelectionMarksAndHover) {
    // Every call paints into a new recorder, so At never finds a fill left from an earlier state.
    // At returns the colour by value, which lets the temporary recorder go at the end of the
    // expression.
    const auto paint = [&] {
        auto recorder = std::make_unique<TwGradientRecorder>();
        piano->DrawContents(*recorder);
        return recorder;
    };
    // The upper part of D in octave index 5 starts right of C sharp's upper edge (550 + 19).
    const int left = content.left + 570;
    const int top = content.top;
    auto plain = paint();
    EXPECT_EQ(plain->fills.size(), 240u) << "upper and lower part of all 120 keys";
    const std::optional<TwColor> white = plain->At(left, top);
    ASSERT_TRUE(white.has_value()) << "D's upper part was drawn";

    piano->SetValueReference(nullptr);
    Click(575, 5);
    ASSERT_EQ(piano->GetValue(), 62);
    const std::optional<TwColor> selected = paint()->At(left, top);
    EXPECT_NE(selected, white) << "the selected key is drawn red";

    std::uint8_t marks[120] = {};
    marks[62] = 1;
    piano->SetValueReference(nullptr);
    // Selecting key 0 takes the red selection away from D, so the colour found there next comes
    // from the mark alone.
    Click(8, 5);
    piano->SetMarks(marks, false);
    const std::optional<TwColor> marked = paint()->At(left, top);
    EXPECT_NE(marked, white);
    EXPECT_NE(marked, selected) << "marked blue, not red";

    // The marks go first, so that only the hover can change D's colour.
    piano->SetMarks(nullptr, false);
    piano->OnEvent(Mouse(TwSystemEvent::MouseMove, content.left + 575, content.top + 5));
    EXPECT_EQ(piano->GetHoveredKey(), 62);
    const std::optional<TwColor> hovered = paint()->At(left, top);
    EXPECT_NE(hovered, white) << "the hovered key is lightened";
    piano->OnEvent(Mouse(TwSystemEvent::MouseLeave, 0, 0));
    EXPECT_EQ(piano->GetHoveredKey(), -1);
}

// The piano at a content scale of 200 %: keys, label strip and octaves twice as large.
class TwScaledPianoTest : public TwPianoTest {
protected:
    // The base constructor has laid everything out at scale 1. Control sizes are in real pixels
    // and are doubled here by hand, and content is read again once the clip rectangles are
    // updated.
    TwScaledPianoTest() {
        style->resizeX = 2.0;
        style->resizeY = 2.0;
        window.SetSizeValue({2240, 240});
        piano->SetSizeValue({2200, 2 * TwPiano::ContentHeight});
        window.UpdateClipRects();
        piano->GetContentRect(content);
    }
};

TEST_F(TwScaledPianoTest, KeysStripAndOctavesFollowTheScale) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    piano->GetContentSize(width, height);
    EXPECT_EQ(width, 2200);
    EXPECT_EQ(height, 112);
    ASSERT_EQ(content.bottom - content.top + 1, 112);
    // 112 rows: keys in rows 0 to 85 (the upper part to 56), the label strip below.
    ExpectKeys({
        {17, 10, 0, "C, upper part"},
        {18, 10, 1, "C sharp begins at the C's upper edge"},
        {28, 70, 1, "the C sharp strip between C and D, lower part"},
        {25, 70, 0, "C is wider below"},
        {1110, 40, 60, "C of octave index 5 starts at 1100"},
        {2197, 80, 119, "the last key"},
        {2200, 10, -1, "right of the last octave"},
        {100, 85, 5, "F, in the last row of keys"},
        {100, 86, -1, "the label strip"},
    });

    TwGradientRecorder recorder;
    piano->DrawContents(recorder);
    // Each key gives its upper fill and then its lower one: 0 and 1 are the first C, 239 is the
    // lower part of the last B. The count is asserted because the indexing below depends on it.
    ASSERT_EQ(recorder.fills.size(), 240u);
    const TwRect& upperC = recorder.fills[0].rect;
    const TwRect& lowerC = recorder.fills[1].rect;
    EXPECT_EQ(upperC.right - upperC.left, 18);
    EXPECT_EQ(upperC.bottom - upperC.top, 56);
    EXPECT_EQ(lowerC.right - lowerC.left, 26);
    EXPECT_EQ(lowerC.bottom - content.top, 85) << "the keys end above the label strip";
    EXPECT_EQ(recorder.fills[239].rect.right, content.left + 2196)
        << "the last B ends two pixels early";
}

} // namespace
