// The vector editor: normalised cells, the mouse with and without y up, drawing, XML, state and
// help.
#include "controls/core/drawer_using_style.h"
#include "controls/editors/vector_editor.h"
#include "controls/tests/control_test_fixture.h"
#include "controls/tests/control_test_peer.h"
#include "testing/string_text.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Vector = TwVector2DEditor::Vector;

class NotifyCounter : public TwEventTarget {
public:
    // The editor posts its notifications, so tests call RunPostedEvents before they rely on this
    // count.
    void OnNotify(const TwOnNotifyParams&) { ++count; }
    int count = 0;
};

// Puts one 65 x 65 editor at (10, 20) in a 100 x 100 window. The odd size gives a true centre
// pixel, (32, 32), with 32 pixels on either side, so the expected vectors follow from simple
// offsets to that point.
class TwVectorEditorTest : public TwControlTest {
protected:
    TwVectorEditorTest() {
        window.SetSizeValue({100, 100});
        editor = new TwVector2DEditor(&window, TwString("direction"));
        editor->SetPositionValue({10, 20});
        editor->SetSizeValue({65, 65}); // centre (32, 32), radius 32
        MakeWindow(window);
        editor->GetNotifyEvent().AddHandler(&notifications, &NotifyCounter::OnNotify);
    }
    // A press at the editor point (control coordinates).
    void Press(int x, int y) {
        // The events enter through the window, so the editor's position is added: Press(32, 60)
        // clicks at the window point (42, 80).
        window.DispatchEvent(Mouse(TwSystemEvent::LeftButtonDown, 10 + x, 20 + y));
        window.DispatchEvent(
            Mouse(TwSystemEvent::LeftButtonUp, 10 + x, 20 + y, TwSystemEvent::LeftButton));
    }

    TwTestControl window{nullptr, TwString("window")};
    TwVector2DEditor* editor = nullptr;
    NotifyCounter notifications;
};

TEST_F(TwVectorEditorTest, SetVectorRefNormalisesAndBinds) {
    EXPECT_EQ(editor->GetVector(), (Vector{1.0, 0.0})) << "a form editor starts at (1, 0)";
    EXPECT_TRUE(editor->GetFlags().IsTabStop());
    EXPECT_EQ(editor->GetLayoutRatio().x, 0);

    // (3, 4) has length 5 and is stored as (0.6, 0.8).
    editor->SetVectorRef(TwStateRef<Vector>::Value({3.0, 4.0}));
    EXPECT_DOUBLE_EQ(editor->GetVector().x, 0.6);
    EXPECT_DOUBLE_EQ(editor->GetVector().y, 0.8);
    // A zero vector has no direction; it stays (0, 0) and is not divided by its length.
    editor->SetVectorRef(TwStateRef<Vector>::Value({0.0, 0.0}));
    EXPECT_EQ(editor->GetVector(), (Vector{0.0, 0.0}));

    Vector cell{0.0, -2.0};
    // Binding writes to the caller's variable: (0, -2) is divided by its length 2 in place. The
    // cell has to stay alive while the editor is bound to it.
    editor->SetVectorRef(TwStateRef<Vector>::Cell(&cell));
    EXPECT_EQ(cell, (Vector{0.0, -1.0})) << "the bound cell is normalised";
    // Setting a plain value does not undo the binding: (5, 0) is normalised and lands in the cell
    // as (1, 0).
    editor->SetVectorRef(TwStateRef<Vector>::Value({5.0, 0.0}));
    EXPECT_EQ(cell, (Vector{1.0, 0.0}));
    // Own ends the binding: the editor reads (0, 0), the last value it was given before the cell,
    // and not the cell's (1, 0).
    editor->SetVectorRef(TwStateRef<Vector>::Own());
    EXPECT_EQ(editor->GetVector(), (Vector{0.0, 0.0}));
    EXPECT_EQ(notifications.count, 0);
}

TEST_F(TwVectorEditorTest, ClicksPointAtTheMouseWithEitherYDirection) {
    struct Case {
        bool yUp;
        int x, y;
        Vector expected;
    };
    // The expected vector is the offset from (32, 32) divided by its length, with y negated when y
    // is up. (35, 36) gives (3, 4) and so (0.6, 0.8); (32, 0) gives (0, -32) and, with y up, (0,
    // 1). The centre itself gives the zero vector.
    const Case cases[] = {
        {false, 32, 32, {0.0, 0.0}}, {false, 32, 60, {0.0, 1.0}}, {true, 32, 60, {0.0, -1.0}},
        {false, 35, 36, {0.6, 0.8}}, {true, 0, 32, {-1.0, 0.0}},  {true, 32, 0, {0.0, 1.0}},
    };
    for (const Case& tested : cases) {
        SCOPED_TRACE(testing::Message() << tested.x << "," << tested.y << " y up " << tested.yUp);
        editor->SetYUp(tested.yUp);
        Press(tested.x, tested.y);
        EXPECT_NEAR(editor->GetVector().x, tested.expected.x, 1e-12);
        EXPECT_NEAR(editor->GetVector().y, tested.expected.y, 1e-12);
    }
    // Notifications arrive when the posted events run. Consecutive cases expect different vectors,
    // so six clicks make six changes; whether a click that changes nothing would notify is left
    // open.
    RunPostedEvents();
    EXPECT_EQ(notifications.count, 6);
}

TEST_F(TwVectorEditorTest, MoveWithoutTheButtonRepaintsButChangesNothing) {
    // Clears what the set-up left dirty, so that a dirty flag seen below comes from the mouse
    // move.
    TwControlTestPeer::SetDirty(*editor, 0);
    TwControlTestPeer::SetDirtyRect(*editor, TwEmptyRect);
    EXPECT_EQ(window.DispatchEvent(Mouse(TwSystemEvent::MouseMove, 10 + 5, 20 + 5)), 1);
    EXPECT_NE(TwControlTestPeer::GetDirty(*editor), 0);
    EXPECT_EQ(editor->GetVector(), (Vector{1.0, 0.0}));
    RunPostedEvents();
    EXPECT_EQ(notifications.count, 0);

    // The press lies 8 pixels below the centre, direction (0, 1), and the move 8 pixels to its
    // right, direction (1, 0): the result must come from the latest pointer position, not from the
    // press.
    window.DispatchEvent(Mouse(TwSystemEvent::LeftButtonDown, 10 + 32, 20 + 40));
    window.DispatchEvent(
        Mouse(TwSystemEvent::MouseMove, 10 + 40, 20 + 32, TwSystemEvent::LeftButton));
    EXPECT_EQ(editor->GetVector(), (Vector{1.0, 0.0})) << "the drag follows the pointer";
    // This point is far below the window too. The offset (0, 468) still gives (0, 1), as the
    // distance does not matter.
    window.DispatchEvent(
        Mouse(TwSystemEvent::MouseMove, 10 + 32, 20 + 500, TwSystemEvent::LeftButton));
    EXPECT_EQ(editor->GetVector(), (Vector{0.0, 1.0})) << "also outside the editor";
}

TEST_F(TwVectorEditorTest, HandRunsFromTheCentreToTheRadius) {
    TwBitmap target(TwSize{65, 65}, false);
    // Paints the background white before the hand, so the second call shows nothing of the first
    // hand. The fill's corners are inclusive: 0 to 64 covers all 65 pixels.
    const auto draw = [&]() {
        TwDrawerUsingStyle drawer(*editor, *style);
        drawer.SetTarget(&target);
        drawer.FillRectangle(0, 0, 64, 64, TwColor{255, 255, 255, 255}, TwColorOp::Copy);
        editor->DrawContents(drawer);
    };
    // White has red and blue at 255, so low values in both mark the hand. Green is not looked at,
    // and blue may be off by one.
    const auto isShape = [&](int x, int y) {
        const TwColor pixel = target.GetRow(y)[x];
        return pixel.red == 0 && pixel.blue <= 1;
    };
    draw();
    EXPECT_TRUE(isShape(64, 32)) << "(1, 0) reaches (64, 32)";
    EXPECT_TRUE(isShape(48, 32));
    EXPECT_FALSE(isShape(32, 48));

    // With y up, (0, 1) runs from (32, 32) towards (32, 0), so row 8 is on the hand and row 56, on
    // the other side of the centre, is not.
    editor->SetYUp(true);
    editor->SetVectorRef(TwStateRef<Vector>::Value({0.0, 1.0}));
    draw();
    EXPECT_TRUE(isShape(32, 8)) << "y up points the hand upward";
    EXPECT_FALSE(isShape(32, 56));
}

TEST_F(TwVectorEditorTest, XmlValueAndStateRoundTrip) {
    struct Case {
        const char* text;
        Vector expected;
    };
    // Comma and semicolon both separate the components. A missing y reads as 0 and does not keep
    // the old one: "-5" follows (0, -1) and still gives exactly (-1, 0).
    const Case cases[] = {{"3,4", {0.6, 0.8}}, {"0;-2", {0.0, -1.0}}, {"-5", {-1.0, 0.0}}};
    for (const Case& tested : cases) {
        TwXMLItem element(TwString("vector"));
        element.SetAttribute(TwString("value"), TwString(tested.text));
        editor->LoadFromXml(element);
        EXPECT_NEAR(editor->GetVector().x, tested.expected.x, 1e-12) << tested.text;
        EXPECT_NEAR(editor->GetVector().y, tested.expected.y, 1e-12) << tested.text;
    }

    editor->SetVectorRef(TwStateRef<Vector>::Value({1.0, 1.0}));
    TwXMLItem state(TwString("direction"));
    EXPECT_TRUE(editor->SaveState(state));
    const Vector saved = editor->GetVector();
    // Moves the editor away from the saved vector, so that the checks after LoadState cannot pass
    // by themselves.
    editor->SetVectorRef(TwStateRef<Vector>::Value({0.0, 1.0}));
    editor->LoadState(state);
    // The tight tolerance means that the saved text has to carry nearly the full precision of a
    // double.
    EXPECT_NEAR(editor->GetVector().x, saved.x, 1e-15);
    EXPECT_NEAR(editor->GetVector().y, saved.y, 1e-15);

    TwXMLItem onlyY(TwString("direction"));
    onlyY.SetAttribute(TwString("y"), TwString("1"));
    editor->LoadState(onlyY); // x keeps its current component
    // The mix of old x and new y is normalised again: x is about 0.7071 and y is 1, the length is
    // about 1.2247, and x becomes about 0.5774.
    EXPECT_NEAR(editor->GetVector().x, saved.x / std::hypot(saved.x, 1.0), 1e-12);
}

TEST_F(TwVectorEditorTest, HelpDescribesTheEditor) {
    TwXMLItem help(TwString("help"));
    editor->WriteHelpInfo(help);
    EXPECT_EQ(Utf8(help.GetAttribute(TwString("controlname"))), "Vector editor");
    // Must stop the test when the item is absent, because the next check dereferences it.
    ASSERT_NE(help.FindSubItem(TwString("controlitem")), nullptr);
    EXPECT_NE(Utf8(help.FindSubItem(TwString("controlitem"))->text).find("Click/drag"),
              std::string::npos);
}

} // namespace
