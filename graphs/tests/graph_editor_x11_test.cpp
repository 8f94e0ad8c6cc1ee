// A graph editor on a private X display (the drag grabs the pointer): a second X client turns
// the wheel over it, which zooms the view about the pointer, and drags a pull point, whose value
// follows the pointer through the zoomed view.
#include "graphs/graph_editor.h"
#include "graphs/pull_point_graph.h"

#include "controls/core/top_window.h"
#include "controls/layouts/client_layout.h"
#include "controls/tests/flat_test_style.h"
#include "platform/x11/window_system_x11.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Drags the point under a left press as the equalizer drags its bands: found by the hit test,
// moved to the value under the pointer until the release.
class DraggedPoints : public TwPullPointGraph<TwPullPointList<TwPullPoint>> {
public:
    std::int32_t OnMouse(TwGraphEditor& editor, const TwSystemEvent& event) override {
        const std::int32_t x = event.x - editor.GetWindowOrigin().x;
        const std::int32_t y = event.y - editor.GetWindowOrigin().y;
        switch (event.type) {
        case TwSystemEvent::LeftButtonDown:
            dragged = PointIndexAt(editor, x, y);
            return dragged >= 0 ? 1 : 0;
        case TwSystemEvent::MouseMove:
            if (dragged < 0) {
                return 0;
            }
            points[static_cast<std::size_t>(dragged)]->x = transform.PixelToX(x);
            points[static_cast<std::size_t>(dragged)]->y = transform.PixelToY(y);
            return 1;
        case TwSystemEvent::LeftButtonUp: {
            const bool was = dragged >= 0;
            dragged = -1;
            return was ? 1 : 0;
        }
        default:
            return 0;
        }
    }
    std::int32_t dragged = -1;
};

class TwGraphEditorX11Test : public ::testing::Test {
protected:
    static constexpr int Width = 500;
    static constexpr int Height = 360;

    void SetUp() override {
        std::string failure;
        ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Private, failure)) << failure;
        module.SetName("TwGraphEditorX11Test");
        windows = std::make_unique<TwWindows>(&module, std::make_unique<TwWindowSystemX11>());
        TwSetWindows(windows.get());
        auto style = std::make_unique<FlatTestStyle>();
        style->Initialize(windows.get());
        windows->SetDefaultStyle(std::move(style));
        window = std::make_unique<TwWindow>(nullptr, TwString("GraphWindow"), TwString("Graph"));
        window->GetFlags().SetAutoSaveState(false);
        window->GetFlags().SetEnableSaveState(false);
        editor = new TwGraphEditor(window.get(), TwString("Graph"));
        editor->SetEditorFlags(TwGraphEditor::ZoomXFlag | TwGraphEditor::ZoomYFlag);
        (new TwLayoutHorizontal(window.get()))->AddControl(editor);
        auto point = std::make_unique<TwPullPoint>();
        point->x = 0.5;
        point->y = 0.5;
        points.points.push_back(std::move(point));
        editor->AddGraph(&points, false);
        user = std::make_unique<TwXTestClient>();
        ASSERT_NE(user->GetDisplay(), nullptr);
    }
    void TearDown() override {
        user.reset();
        window.reset();
        TwSetWindows(nullptr);
        windows.reset();
    }

    TwXTestClient::XWindow Native() const {
        return static_cast<TwXTestClient::XWindow>(window->GetNativeWindow()->GetNativeHandle());
    }
    // A pixel of the editor in window coordinates.
    TwPoint InWindow(double px, double py) const {
        return TwPoint{editor->GetWindowOrigin().x + static_cast<int>(std::lround(px)),
                       editor->GetWindowOrigin().y + static_cast<int>(std::lround(py))};
    }
    double ViewWidth() const { return editor->GetViewXMax() - editor->GetViewXMin(); }

    TwModule module;
    std::unique_ptr<TwWindows> windows;
    std::unique_ptr<TwWindow> window;
    TwGraphEditor* editor = nullptr; // a child of the window
    DraggedPoints points;            // shown by the editor; TearDown ends the window first
    std::unique_ptr<TwXTestClient> user;
};

TEST_F(TwGraphEditorX11Test, WheelZoomsAboutThePointerAndADragMovesThePointThroughTheView) {
    // At its size from the start: a configure notice of the mapped window's first size, handled
    // after the resize, would shrink a window whose minimal size is smaller.
    window->SetMinimalSize({Width, Height});
    window->ShowWindow();
    window->Resize(Width, Height);
    // The user waits until the window is on the screen at its new size, so that the editor
    // is where its pixels are.
    const TwRect& area = editor->GetGraphArea();
    ASSERT_TRUE(WaitUntil(
        [&] {
            const TwRect& visible = editor->GetVisibleRect();
            return user->Viewable(Native()) && area.right - area.left > Width / 2 &&
                   visible.right >= area.right && visible.bottom >= area.bottom &&
                   windows->IsMouseInputAllowed();
        },
        window.get()));

    // A wheel step up at a quarter of the area's width zooms in about that place.
    const double wheelX = area.left + (area.right - area.left) * 0.25;
    const double wheelY = area.top + (area.bottom - area.top) * 0.5;
    const double underPointer = editor->PixelToX(wheelX);
    user->TurnWheel(Native(), InWindow(wheelX, wheelY), true);
    ASSERT_TRUE(WaitUntil([&] { return ViewWidth() < 0.999; }, window.get()))
        << "the wheel zooms in";
    const double pixel = 1.0 / (area.right - area.left);
    EXPECT_NEAR(editor->PixelToX(wheelX), underPointer, ViewWidth() * pixel * 2)
        << "the place under the pointer stays";
    EXPECT_LT(editor->GetViewYMax() - editor->GetViewYMin(), 0.999) << "both axes zoom";

    // The point, now off the middle, is dragged 40 pixels right and 30 up.
    const TwPullPoint& point = *points.points[0];
    const auto at = points.PixelOf(point);
    ASSERT_GE(at.x, area.left);
    ASSERT_LE(at.x, area.right);
    const double startX = point.x;
    const double startY = point.y;
    user->PressLeft(Native(), InWindow(at.x, at.y));
    ASSERT_TRUE(WaitUntil([&] { return points.dragged == 0; }, window.get()))
        << "the press finds the point";
    user->MoveLeftHeld(Native(), InWindow(at.x + 40, at.y - 30));
    user->ReleaseLeft(Native(), InWindow(at.x + 40, at.y - 30));
    ASSERT_TRUE(WaitUntil([&] { return points.dragged < 0; }, window.get()));
    const TwGraphTransform& transform = points.GetTransform();
    EXPECT_DOUBLE_EQ(point.x, transform.PixelToX(at.x + 40)) << "the value under the pointer";
    EXPECT_DOUBLE_EQ(point.y, transform.PixelToY(at.y - 30));
    // 40 pixels of the zoomed view span less of the range than 40 pixels of the whole one.
    EXPECT_GT(point.x - startX, 0.0);
    EXPECT_LT(point.x - startX, 40.0 / (area.right - area.left));
    EXPECT_GT(point.y, startY) << "up on the screen is up in value";
}

} // namespace
