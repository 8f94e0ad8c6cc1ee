// Tests of the editor root over a native window, on the off-screen window system: the window's
// size and embedding follow the editor, input reaches the content, the pump paints it.
#include "testing/test_plugin/window_editor_root.h"

#include "platform/offscreen/window_system_offscreen.h"
#include "windows/bitmap.h"
#include "windows/drawer.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The four bytes all differ, so a pixel with two channels swapped would not compare equal.
constexpr TwColor Content = TwColor::FromValue(0xFF405060);

// Stands in for an editor's content: it counts its paints and keeps each event it is given, so the
// tests can check what the root passed on.
class ContentRoot : public TwWindowEditorRoot {
public:
    using TwWindowEditorRoot::TwWindowEditorRoot;
    std::vector<TwSystemEvent> events;
    int paints = 0;

protected:
    // Ignores the rectangle it is given and fills the whole surface. The right and bottom edges
    // are inclusive, hence the - 1: a 400 x 100 window is filled up to (399, 99), the pixel the
    // test reads back.
    void PaintEditor(TwDrawer& drawer, const TwRect&) override {
        ++paints;
        drawer.FillRectangle(0, 0, drawer.GetWidth() - 1, drawer.GetHeight() - 1, Content,
                             TwColorOp::Copy);
    }
    bool OnEditorEvent(const TwSystemEvent& event) override {
        events.push_back(event);
        // Only key presses count as handled, so that DispatchEvent can be seen to return both
        // answers.
        return event.type == TwSystemEvent::KeyDown;
    }
};

class TwWindowEditorRootTest : public ::testing::Test {
protected:
    TwWindowEditorRootTest()
        : windows(nullptr, std::make_unique<TwWindowSystemOffscreen>()),
          root(windows, TwEditorSize{300, 200}) {}

    // Declared before root, which is constructed from it and therefore has to be destroyed first.
    TwWindows windows;
    ContentRoot root;
};

TEST_F(TwWindowEditorRootTest, WindowFollowsTheEditorAndIsPaintedByThePump) {
    EXPECT_EQ(root.GetNativeSize().width, 0) << "no window before CreateEditorWindow";
    root.CreateEditorWindow();
    ASSERT_NE(root.GetWindow(), nullptr);
    // The window starts 1 wide although the editor was given 300 x 200; SetSize is what brings it
    // to the editor's size.
    EXPECT_EQ(root.GetNativeSize().width, 1);
    root.SetSize(TwEditorSize{400, 100});
    EXPECT_EQ(root.GetNativeSize().width, 400);
    EXPECT_EQ(root.GetNativeSize().height, 100);
    // Still the width given to the constructor: SetSize(400, 100) leaves the minimum alone.
    EXPECT_EQ(root.GetMinimalSize().width, 300);

    root.SetNativeParent(0x4200001);
    EXPECT_EQ(root.GetWindow()->GetHostWindow(), 0x4200001u);
    root.ShowWindow();
    EXPECT_TRUE(root.GetWindow()->IsVisible());
    // One round of the pump gives exactly one paint, whatever the resizing, embedding and showing
    // before it asked for.
    root.ProcessEvents();
    EXPECT_EQ(root.paints, 1);
    TwBitmap shown;
    ASSERT_TRUE(root.GetWindow()->CopyWindowBitmap(shown));
    EXPECT_EQ(shown.At(399, 99), Content);

    root.HideWindow();
    root.SetNativeParent(0);
    EXPECT_FALSE(root.GetWindow()->IsVisible());
    EXPECT_EQ(root.GetWindow()->GetHostWindow(), 0u);
    EXPECT_EQ(root.GetEventSources().connection, -1) << "no display: nothing for a run loop";
}

TEST_F(TwWindowEditorRootTest, ForwardedKeysReachTheContent) {
    root.CreateEditorWindow();
    EXPECT_TRUE(
        root.DispatchEvent(TwEditorRoot::KeyDownEvent, 'A', 3, 4, TwEditorRoot::ModifierShift));
    EXPECT_FALSE(root.DispatchEvent(TwEditorRoot::CharacterEvent, 'a', 3, 4, 0));
    // Both events arrive, the refused character too: the result of OnEditorEvent decides only what
    // DispatchEvent returns.
    ASSERT_EQ(root.events.size(), 2u);
    EXPECT_EQ(root.events[0].key, 'A');
    EXPECT_EQ(root.events[0].modifiers, TwSystemEvent::Shift);
    EXPECT_EQ(root.events[0].x, 3);
    EXPECT_EQ(root.events[1].type, TwSystemEvent::Character);
    EXPECT_EQ(root.events[1].character, u'a');
}

} // namespace
