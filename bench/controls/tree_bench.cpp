// Tree control with 100,000 items: open and close of a branch, a key step through fully open
// trees, and the page model's refresh. Each costs what is shown, never what is only held.
#include "controls/lists/tree_control.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "styles/base/base_style.h"
#include "testing/blank_style_parts.h"
#include "windows/module.h"
#include "windows/virtual_keys.h"
#include "windows/windows.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Times three tree operations on an off-screen window that is never painted by this code.
// BenchTree builds the GUI object, style, window and tree in its constructor, and each benchmark
// makes one before its timed loop, so building 100,100 items is not timed. The loops leave the
// tree as they found it, so every iteration measures the same starting state.
constexpr int TopItems = 100;
constexpr int ChildrenPerItem = 1000; // 100,000 items below the top level
constexpr std::int32_t ItemHeight = 14;

class TreeBenchStyle final : public TwBlankStyleParts<TwBaseStyle> {
public:
    TreeBenchStyle() {
        SetSize(TwStyleSizeDefaultTreeItemHeight, ItemHeight);
        SetSize(TwStyleSizeTreeItemCheckBoxSize, 8);
        SetTypeDefaultSize(TwControlType::TreeControl, TwSize{300, 400});
        SetTypeDefaultSize(TwControlType::VScrollBar, TwSize{16, 40});
    }
    void Initialize(TwWindows* owner) override { TwStyle::Initialize(owner); }
    // No decoration, caption or border: the tree's own work is measured.
    void DrawDecoration(TwControl&, TwDrawer&) override {}
    std::int32_t GetCaptionHeight(TwControlType::Value, TwCaptionType::Value, bool) override {
        return 0;
    }
    void GetBorderSizes(TwControlType::Value, bool, std::int32_t& borderX,
                        std::int32_t& borderY) override {
        borderX = borderY = 0;
    }
};

// A realized window holding a tree of TopItems top-level items (root hidden) with
// ChildrenPerItem leaves each; `open` opens every top-level item.
class BenchTree {
public:
    // The GUI object becomes the current one before the style is initialized and the tree is
    // created. The native window gets the same 320 by 420 size as the control, and the clip
    // rectangles are computed last, once the window is flagged shown and realized.
    explicit BenchTree(bool open) : windows(nullptr, std::make_unique<TwWindowSystemOffscreen>()) {
        TwSetWindows(&windows);
        style.Initialize(&windows);
        window.SetStyleValue(&style);
        window.SetSizeValue({320, 420});
        tree = new TwTreeControl(&window, TwString("Tree"));
        tree->SetShowRoot(false);
        TwTreeControlItem* root = tree->CreateRootItem();
        for (int top = 0; top < TopItems; ++top) {
            auto* item = root->AppendChild(std::make_unique<TwTreeControlItem>());
            item->content.SetText(TwString::FromChars(std::to_string(top).c_str()));
            item->SetFlag(TwTreeItemFlags::Open, open);
            for (int child = 0; child < ChildrenPerItem; ++child) {
                item->AppendChild(std::make_unique<TwTreeControlItem>());
            }
        }
        TwWindowCreation creation;
        creation.size = {320, 420};
        window.SetNativeWindow(windows.GetWindowSystem().CreateNativeWindow(creation));
        window.GetFlags().SetShown(true);
        window.GetFlags().SetRealized(true);
        window.UpdateClipRects();
    }
    // Deletes the tree while the GUI object is still current. The members go after this body, in
    // reverse order of declaration: window, style, then windows.
    ~BenchTree() {
        window.DeleteChildren();
        TwSetWindows(nullptr);
    }

    TwTreeControl& Tree() { return *tree; }

private:
    // The style is handed a pointer to windows and the window a pointer to the style, so this
    // declaration order keeps each one alive longer than its user.
    TwWindows windows;
    TreeBenchStyle style;
    TwControl window{nullptr, TwString("bench")};
    // Not owned here: the tree is a child of window, and the pointer is dead after DeleteChildren.
    TwTreeControl* tree = nullptr;
};

void BM_TreeToggleBranchOf1000In100000(benchmark::State& state) {
    BenchTree bench(false);
    TwTreeControl& tree = bench.Tree();
    TwTreeControlItem* branch = tree.GetRootItem()->GetChild(TopItems / 2);
    for (auto _ : state) {
        // Two toggles make one iteration: the closed branch adds its 1,000 rows, then removes
        // them, so the row count is back at 100 for the next pass.
        tree.ToggleExpanded(branch);
        tree.ToggleExpanded(branch);
    }
    benchmark::DoNotOptimize(tree.GetTotalRows());
    state.SetLabel("open + close; shown rows 100 .. 1,100 of 100,100 held");
}
BENCHMARK(BM_TreeToggleBranchOf1000In100000)->Unit(benchmark::kMicrosecond);

void BM_TreeKeyDownIn100000ShownItems(benchmark::State& state) {
    BenchTree bench(true);
    TwTreeControl& tree = bench.Tree();
    // An open top-level item takes 1,001 rows with its children, so this index falls among the
    // leaves of the fiftieth branch (49 * 1,001 = 49,049), far from both ends of the tree.
    tree.SetSelectedItem(tree.GetItemByIndex(50000), false);
    TwSystemEvent down;
    down.type = TwSystemEvent::KeyDown;
    down.key = TwVirtualKey::Down;
    TwSystemEvent up = down;
    up.key = TwVirtualKey::Up;
    for (auto _ : state) {
        // Up undoes Down. With Down alone the selection would wander and reach the last row after
        // some 50,000 iterations.
        tree.OnEvent(down);
        tree.OnEvent(up);
    }
    state.SetLabel("down + up at row 50,000 of 100,100 shown");
}
BENCHMARK(BM_TreeKeyDownIn100000ShownItems)->Unit(benchmark::kMicrosecond);

void BM_TreeRefreshOf100000ShownItems(benchmark::State& state) {
    BenchTree bench(true);
    TwTreeControl& tree = bench.Tree();
    for (auto _ : state) {
        tree.Refresh();
    }
    state.SetLabel("page model over 100,100 shown rows");
}
BENCHMARK(BM_TreeRefreshOf100000ShownItems)->Unit(benchmark::kMicrosecond);

} // namespace
