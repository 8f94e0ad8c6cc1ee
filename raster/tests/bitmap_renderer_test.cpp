// The bitmap renderer over fake controls and a fake window back buffer.
#include "raster/bitmap_renderer.h"

#include "raster/drawer_to_bitmap.h"
#include "windows/bitmap.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const TwColor opaqueBlack{0, 0, 0, 255};

// A control whose answers come from public fields that a test can change between paints. The
// counters record which drawing calls the renderer made. Parent and window are borrowed pointers
// and must outlive their use.
class FakeControl final : public TwRenderedControl {
public:
    FakeControl(std::int32_t mode, FakeControl* parent, TwPoint offset, TwSize size)
        : mode(mode), parent(parent), offset(offset), size(size) {}

    std::int32_t GetOwnBufferMode() const override { return mode; }
    TwRenderedControl* GetRenderParent() const override { return parent; }
    std::int32_t GetOffsetX() const override { return offset.x; }
    std::int32_t GetOffsetY() const override { return offset.y; }
    // Offsets add up through all parents: (1, 1) inside (4, 2) inside (0, 0) gives (5, 3).
    TwPoint GetWindowPosition() const override {
        return parent ? TwPoint{parent->GetWindowPosition().x + offset.x,
                                parent->GetWindowPosition().y + offset.y}
                      : offset;
    }
    TwSize GetSize() const override { return size; }
    TwSize GetCollapsedSize() const override { return collapsedSize; }
    bool IsCollapsed() const override { return collapsed; }
    // The map keeps ownership, so the returned pointer is valid until the tag is set again or the
    // control dies.
    TwObject* GetAttachment(std::int32_t tag) const override {
        auto found = attachments.find(tag);
        return found == attachments.end() ? nullptr : found->second.get();
    }
    void SetAttachment(std::int32_t tag, std::unique_ptr<TwObject> object) override {
        attachments[tag] = std::move(object);
    }
    void DrawDecoration(TwDrawer& drawer) override {
        ++decorations;
        // A colour with zero alpha, the default, draws nothing but still counts the call.
        // Decoration marks pixel (0, 0) and contents (1, 1), so a pixel tells which of the two
        // drew it.
        if (decorationColour.alpha != 0) {
            drawer.FillRectangle(0, 0, 0, 0, decorationColour, TwColorOp::Copy);
        }
    }
    void DrawContents(TwDrawer& drawer) override {
        ++contents;
        if (contentsColour.alpha != 0) {
            drawer.FillRectangle(1, 1, 1, 1, contentsColour, TwColorOp::Copy);
        }
    }
    TwDrawer* GetWindowDrawer() override { return window; }

    TwBitmap* Buffer() const {
        // Null until a buffer is attached. The cast is unchecked and relies on this tag holding a
        // TwBitmap.
        return static_cast<TwBitmap*>(GetAttachment(TwRenderer_TwBitmap::BackBufferTag));
    }

    std::int32_t mode;
    FakeControl* parent;
    TwPoint offset;
    TwSize size;
    TwSize collapsedSize{};
    bool collapsed = false;
    TwColor decorationColour{};
    TwColor contentsColour{};
    int decorations = 0;
    int contents = 0;
    TwDrawer* window = nullptr;
    std::map<std::int32_t, std::unique_ptr<TwObject>> attachments;
};

struct Window {
    // Must be declared before the drawer, which is built with its address. Copying a Window would
    // leave the new drawer pointing at the old bitmap.
    TwBitmap backBuffer{TwSize{20, 20}, true};
    TwDrawerToTwBitmap drawer{&backBuffer};
};

} // namespace

TEST(TwRendererTwBitmapTest, UnbufferedControlsAreNotDrawn) {
    Window window;
    FakeControl control(0, nullptr, {0, 0}, {5, 5});
    control.window = &window.drawer;
    TwRenderer_TwBitmap renderer;
    renderer.PaintControl(control, TwRect{0, 0, 4, 4});
    EXPECT_EQ(control.decorations, 0);
    EXPECT_EQ(control.Buffer(), nullptr);
    EXPECT_EQ(window.backBuffer.At(0, 0), TwColor{});
}

TEST(TwRendererTwBitmapTest, FirstPaintStartsOpaqueBlackAndReachesTheWindow) {
    Window window;
    FakeControl control(1, nullptr, {3, 4}, {5, 5});
    control.window = &window.drawer;
    control.contentsColour = TwColor{10, 20, 30, 40};
    TwRenderer_TwBitmap renderer;
    renderer.PaintControl(control, TwRect{0, 0, 4, 4});
    ASSERT_NE(control.Buffer(), nullptr);
    // Contents touch only (1, 1), so this corner still shows the starting colour.
    EXPECT_EQ(control.Buffer()->At(4, 4), opaqueBlack);
    // The dirty rectangle lands at the window position with the control's alpha unchanged.
    EXPECT_EQ(window.backBuffer.At(4, 5), (TwColor{10, 20, 30, 40}));
    // Control pixel (0, 0) lands at (3, 4); the next check is one pixel to the left, outside the
    // control.
    EXPECT_EQ(window.backBuffer.At(3, 4), opaqueBlack);
    EXPECT_EQ(window.backBuffer.At(2, 4), TwColor{});
}

TEST(TwRendererTwBitmapTest, ChildrenStartFromTheBufferedAncestorsPixels) {
    Window window;
    FakeControl root(1, nullptr, {0, 0}, {20, 20});
    // Mode 0 gives the group no buffer, so the child must look past it to the root while still
    // counting its offset.
    FakeControl group(0, &root, {4, 2}, {10, 10});
    FakeControl child(1, &group, {1, 1}, {4, 4});
    root.window = group.window = child.window = &window.drawer;
    TwRenderer_TwBitmap renderer;
    renderer.PaintControl(root, TwRect{0, 0, 19, 19});
    // Written after the root was painted, so the window can only receive this colour through the
    // child.
    root.Buffer()->At(6, 4) = TwColor{7, 7, 7, 7};
    renderer.PaintControl(child, TwRect{0, 0, 3, 3});
    // Child pixel (1, 1) lies at root (4 + 1 + 1, 2 + 1 + 1).
    EXPECT_EQ(child.Buffer()->At(1, 1), (TwColor{7, 7, 7, 7}));
    EXPECT_EQ(window.backBuffer.At(6, 4), (TwColor{7, 7, 7, 7}));
}

TEST(TwRendererTwBitmapTest, WithoutABufferedAncestorNothingIsPainted) {
    Window window;
    FakeControl orphanParent(0, nullptr, {0, 0}, {10, 10});
    FakeControl child(1, &orphanParent, {1, 1}, {4, 4});
    child.window = &window.drawer;
    // This parent asks for a buffer but is never painted, so it has none; the parent above is
    // unbuffered and has no ancestor.
    FakeControl unpaintedRoot(1, nullptr, {0, 0}, {10, 10});
    FakeControl second(1, &unpaintedRoot, {1, 1}, {4, 4});
    second.window = &window.drawer;
    TwRenderer_TwBitmap renderer;
    renderer.PaintControl(child, TwRect{0, 0, 3, 3});
    renderer.PaintControl(second, TwRect{0, 0, 3, 3});
    // The counters never fall, so a zero sum means that neither control was drawn.
    EXPECT_EQ(child.decorations + second.decorations, 0);
    EXPECT_EQ(window.backBuffer.At(1, 1), TwColor{});
}

TEST(TwRendererTwBitmapTest, CollapsedSizesModeTwoAndResizing) {
    FakeControl control(2, nullptr, {0, 0}, {6, 5});
    control.collapsed = true;
    // A collapsed size of zero in one direction keeps the full size there, giving a buffer of 3 x
    // 5 from 6 x 5. No window is set in this test, so only the buffers are checked.
    control.collapsedSize = TwSize{3, 0};
    TwRenderer_TwBitmap renderer;
    renderer.PaintControl(control, TwRect{0, 0, 5, 4});
    EXPECT_EQ(control.Buffer()->GetWidth(), 3);
    EXPECT_EQ(control.Buffer()->GetHeight(), 5);
    EXPECT_EQ(control.decorations, 1);
    // Collapsed controls draw their decoration without their contents.
    EXPECT_EQ(control.contents, 0);
    // Mode 2 draws over what the buffer holds.
    control.Buffer()->At(2, 2) = TwColor{1, 1, 1, 1};
    renderer.PaintControl(control, TwRect{0, 0, 5, 4});
    EXPECT_EQ(control.Buffer()->At(2, 2), (TwColor{1, 1, 1, 1}));
    // Resizing reallocates without clearing to black (new memory is zero).
    control.collapsed = false;
    renderer.PaintControl(control, TwRect{0, 0, 5, 4});
    EXPECT_EQ(control.Buffer()->GetWidth(), 6);
    // This pixel lies outside the former 3 x 5 buffer; opaque black here would mean that the
    // resize had cleared it like a first paint.
    EXPECT_EQ(control.Buffer()->At(5, 4), TwColor{});
}
