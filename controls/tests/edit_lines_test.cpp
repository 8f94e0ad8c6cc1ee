// Multi-line edits: the line table at several widths with and without wrapping, the caret's
// line, moves between lines, scrolling to the caret, points to positions, and drawing.
#include "controls/containers/scroll_bar.h"
#include "controls/tests/edit_test_fixture.h"
#include "raster/drawer_to_bitmap.h"
#include "windows/bitmap.h"

#include <vector>

namespace {

using Event = TwSystemEvent;
using Line = TwEdit::Line;
namespace Vk = TwVirtualKey;

// Letters are 4 pixels wide and a space 2; a wrapped line holds (width - 1) pixels.
TEST_F(TwEditTest, LineTableAtSeveralWidths) {
    struct Case {
        const char* name;
        std::u16string text;
        int width;
        bool wrap;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"empty text has one empty line", u"", 100, true, {{0, 0}}},
        {"a final line feed adds an empty line", u"ab\n", 100, true, {{0, 2}, {3, 0}}},
        {"the break space belongs to no line", u"abc def", 19, true, {{0, 3}, {4, 3}}},
        {"wide enough for all", u"abc def", 31, true, {{0, 7}}},
        {"a long word breaks where the width ends",
         u"abcdefgh",
         13,
         true,
         {{0, 3}, {3, 3}, {6, 2}}},
        {"a word breaks after a shorter word", u"ab cdefghij", 21, true, {{0, 2}, {3, 5}, {8, 3}}},
        {"narrower than one character: one per line", u"abc", 3, true, {{0, 1}, {1, 1}, {2, 1}}},
        {"empty lines between line feeds", u"a\n\nb", 100, true, {{0, 1}, {2, 0}, {3, 1}}},
        {"a pair is never split", u"a\xD83D\xDE00", 5, true, {{0, 1}, {1, 2}}},
        {"without wrapping only line feeds break",
         u"abc def\nx\n",
         13,
         false,
         {{0, 7}, {8, 1}, {10, 0}}},
    };
    for (const Case& c : cases) {
        auto& edit = Make<TwMultiLineEdit>(c.text, {c.width, 5 * LineHeight});
        edit.SetWrapLines(c.wrap);
        edit.RebuildLines();
        EXPECT_EQ(edit.GetLines(), c.lines) << c.name;
        // No character is lost: the lines and their break characters cover the text.
        int covered = 0;
        for (const Line& line : edit.GetLines()) {
            EXPECT_GE(line.start, covered) << c.name;
            covered = line.start + line.length;
        }
        EXPECT_LE(covered, static_cast<int>(c.text.size())) << c.name;
        delete &edit;
    }
}

TEST_F(TwEditTest, ScrollBarsFollowTheLines) {
    auto& edit = Make<TwMultiLineEdit>(u"abc\nde\nf\ng", {40, 2 * LineHeight});
    EXPECT_EQ(edit.GetVisibleLineCount(), 2);
    EXPECT_TRUE(edit.GetVerticalScrollBar()->GetFlags().IsVisible());
    EXPECT_FALSE(edit.GetHorizontalScrollBar()->GetFlags().IsVisible());
    EXPECT_EQ(edit.GetVerticalScrollBar()->GetMaximum(), 3);
    EXPECT_EQ(edit.GetVerticalScrollBar()->GetPageSize(), 2);

    edit.SetWrapLines(false);
    edit.RebuildLines();
    EXPECT_TRUE(edit.GetHorizontalScrollBar()->GetFlags().IsVisible());
    EXPECT_EQ(edit.GetWidestLineWidth(), 12);
    edit.SetScrollX(-5);
    EXPECT_EQ(edit.GetScrollX(), 0);

    // A text rectangle narrower than a pixel leaves the table empty and the bars as they were.
    Resize(edit, {0, 2 * LineHeight});
    EXPECT_TRUE(edit.GetLines().empty());
    EXPECT_EQ(edit.GetVerticalScrollBar()->GetMaximum(), 3);
    EXPECT_EQ(edit.GetCaretLine(), -1);
    EXPECT_EQ(Key(Vk::Up), 1) << "moves without lines do nothing";
    EXPECT_EQ(Key(Vk::Home), 1);

    TwEdit& single = Make(u"abc");
    EXPECT_FALSE(single.GetVerticalScrollBar()->GetFlags().IsVisible());
    EXPECT_TRUE(single.GetLines().empty());
}

TEST_F(TwEditTest, CaretMovesBetweenLinesAndStaysInView) {
    // Lines "abc", "defgh", "ij", "klm" at 2 visible lines.
    auto& edit = Make<TwMultiLineEdit>(u"abc\ndefgh\nij\nklm", {100, 2 * LineHeight});
    edit.SetCaret(6); // "de|fgh"
    EXPECT_EQ(edit.GetCaretLine(), 1);
    Key(Vk::Up);
    EXPECT_EQ(edit.GetCaret(), 2);
    Key(Vk::Up);
    EXPECT_EQ(edit.GetCaret(), 2) << "nothing above the first line";
    Key(Vk::End);
    EXPECT_EQ(edit.GetCaret(), 3);
    Key(Vk::Down, Event::Shift);
    EXPECT_EQ(edit.GetCaret(), 7);
    EXPECT_EQ(Units(edit.GetSelectedText()), u"\ndef");
    Key(Vk::Down);
    EXPECT_EQ(edit.GetCaret(), 12) << "the shorter line's end";
    EXPECT_EQ(edit.GetFirstVisibleLine(), 1);
    Key(Vk::PageDown);
    EXPECT_EQ(edit.GetCaretLine(), 3);
    EXPECT_EQ(edit.GetFirstVisibleLine(), 2);
    Key(Vk::Home);
    EXPECT_EQ(edit.GetCaret(), 13);
    Key(Vk::PageUp);
    Key(Vk::PageUp);
    EXPECT_EQ(edit.GetCaret(), 0);
    EXPECT_EQ(edit.GetFirstVisibleLine(), 0);

    // Enter types a line feed and scrolls to the new line.
    Key(Vk::End);
    Key(Vk::Return);
    EXPECT_EQ(Units(edit.GetText()).substr(0, 5), u"abc\n\n");
    EXPECT_EQ(edit.GetCaretLine(), 1);
}

TEST_F(TwEditTest, PointsFindTheirCharacters) {
    auto& edit = Make<TwMultiLineEdit>(u"abc\ndefgh\nij\n", {100, 4 * LineHeight});
    struct Case {
        int x;
        int y;
        int position;
    };
    const Case cases[] = {
        {1, 1, 0},   {5, 1, 1},    {99, 1, 3},    {9, 13, 6},   {-3, 13, 4},
        {5, 30, 11}, {50, 40, 13}, {50, 200, 13}, {50, -20, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(edit.PositionAt(c.x, c.y), c.position) << c.x << "," << c.y;
    }
    // The empty last line after the final line feed takes the caret.
    Mouse(Event::LeftButtonDown, 5, 40, Event::LeftButton);
    Mouse(Event::LeftButtonUp, 5, 40);
    EXPECT_EQ(edit.GetCaret(), 13);
    EXPECT_EQ(edit.GetCaretLine(), 3);
}

TEST_F(TwEditTest, WheelScrollsAMultiLineEdit) {
    auto& edit = Make<TwMultiLineEdit>(u"a\nb\nc\nd\ne", {100, 2 * LineHeight});
    TwSystemEvent wheel;
    wheel.type = Event::Wheel;
    wheel.x = 5;
    wheel.y = 5;
    wheel.wheelDelta = -Event::WheelStep;
    window->DispatchEvent(wheel);
    windows->ExecutePendingEvents();
    EXPECT_EQ(edit.GetFirstVisibleLine(), 1);
}

// An empty edit without the focus draws nothing; with text it draws its characters.
TEST_F(TwEditTest, EmptyUnfocusedEditDrawsNothing) {
    TwEdit& edit = Make(u"", {40, LineHeight});
    auto* other = new TwControl(window.get(), TwString("Other"));
    other->SetSizeValue({10, 10});
    window->UpdateClipRects();
    other->SetFocus();
    TwBitmap target;
    target.Create(TwSize{40, LineHeight}, true);
    const TwColor background{9, 9, 9, 255};
    target.Fill(background);
    TwDrawerToTwBitmap drawer(&target);
    drawer.SetClipRect({0, 0, 39, LineHeight - 1});
    style->colours[TwStdColor::Text] = TwColor{255, 255, 255, 255};
    const auto changed = [&]() {
        int count = 0;
        for (int y = 0; y < LineHeight; ++y) {
            for (int x = 0; x < 40; ++x) {
                count += target.GetPixels()[y * 40 + x] == background ? 0 : 1;
            }
        }
        return count;
    };
    edit.DrawContents(drawer);
    EXPECT_EQ(changed(), 0);
    edit.SetText(Text(u"ab"));
    edit.DrawContents(drawer);
    EXPECT_GT(changed(), 0);
}

// Above the glyphs (row 0) only the caret and the selection change pixels: the caret one column
// at the width of the text before it, the selection the columns of its characters.
TEST_F(TwEditTest, CaretAndSelectionInvertTheirColumns) {
    TwEdit& edit = Make(u"abc", {40, LineHeight});
    TwBitmap target;
    target.Create(TwSize{40, LineHeight}, true);
    TwDrawerToTwBitmap drawer(&target);
    drawer.SetClipRect({0, 0, 39, LineHeight - 1});
    const TwColor background{9, 9, 9, 255};
    const auto changedColumns = [&]() {
        target.Fill(background);
        edit.DrawContents(drawer);
        std::vector<int> columns;
        for (int x = 0; x < 40; ++x) {
            if (!(target.GetPixels()[x] == background)) {
                columns.push_back(x);
            }
        }
        return columns;
    };
    edit.SetCaret(1);
    ASSERT_TRUE(edit.IsCaretShown());
    EXPECT_EQ(changedColumns(), (std::vector<int>{4}));
    edit.OnTimer();
    edit.SetSelection(1, 3);
    EXPECT_EQ(changedColumns(), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
}

} // namespace
