// Time to scroll a list box of 100,000 items by one page and paint it (layout of the visible
// rows, scroll bar, row backgrounds and texts), with fixed and with measured item heights.
#include "controls/containers/scroll_bar.h"
#include "controls/core/control.h"
#include "controls/core/renderer.h"
#include "controls/lists/list_box.h"
#include "controls/lists/menu.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "styles/base/base_style.h"
#include "testing/blank_style_parts.h"
#include "windows/drawer.h"
#include "windows/module.h"
#include "windows/text_layout.h"
#include "windows/windows.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr std::int32_t Width = 300;
constexpr std::int32_t Height = 400;
constexpr int ItemCount = 100000;
constexpr std::int32_t RowHeight = 18;
// Pixel height of the text (a negative size asks SetCharSize for pixels).
constexpr double FontPixels = -13.0;

// The base style with DejaVu Sans in every font slot and flat row backgrounds.
class ListStyle final : public TwBlankStyleParts<TwBaseStyle> {
public:
    ListStyle() {
        SetRenderer(std::make_unique<TwRenderer>(*this));
        for (int id = 0; id < TwStdColor::Count; ++id) {
            SetColor(static_cast<TwStdColor::Value>(id), TwColor{200, 200, 200, 255});
        }
        SetColor(TwStdColor::Text, TwColor{16, 16, 16, 255});
        SetStateAlphaFactors({0.5f, 1.0f, 0.9f, 0.8f});
        for (int slot = 0; slot < TwStdFont::Count; ++slot) {
            TwFont& font = GetFontSlot(static_cast<TwStdFont::Value>(slot)).font;
            font.Open("DejaVu Sans", false, false, true);
            font.SetCharSize(FontPixels, 0.0);
        }
    }
    void Initialize(TwWindows* owner) override { TwStyle::Initialize(owner); }
    std::int32_t GetCaptionHeight(TwControlType::Value, TwCaptionType::Value, bool) override {
        return 0;
    }
    void GetBorderSizes(TwControlType::Value, bool, std::int32_t& borderX,
                        std::int32_t& borderY) override {
        borderX = borderY = 0;
    }
    void DrawDecoration(TwControl& control, TwDrawer& drawer) override {
        const TwPoint size = control.GetEffectiveSize();
        drawer.FillRectangle(0, 0, size.x - 1, size.y - 1, TwColor{240, 240, 240, 255},
                             TwColorOp::Copy);
    }
    void DrawListItem(TwControl&, TwDrawer& drawer, const TwRect& rect, std::int32_t itemFlags,
                      bool) override {
        const bool selected = (itemFlags & TwListBoxItemBaseWithFeatures::Selected) != 0;
        drawer.FillRectangle(rect.left, rect.top, rect.right, rect.bottom,
                             selected ? TwColor{48, 112, 192, 255} : TwColor{250, 250, 250, 255},
                             TwColorOp::Copy);
    }
};

// A realized window filled by a list box of ItemCount one-line items.
class ListWindow {
public:
    explicit ListWindow(std::int32_t itemHeight)
        : windows(nullptr, std::make_unique<TwWindowSystemOffscreen>()) {
        TwSetWindows(&windows);
        style.Initialize(&windows);
        window.SetStyleValue(&style);
        window.InitWindow(nullptr, TwString("bench"), 0, {0, 0}, {Width, Height}, 0);
        window.SetCaptionTypeValue(TwCaptionType::NoCaption);
        list = new TwListBox(&window, "List");
        list->SetSizeValue({Width, Height});
        list->GetScrollBar()->SetSizeValue({16, Height});
        list->SetOption(TwListBoxBase::ItemHeightInPixels, true);
        list->SetItemSize(itemHeight);
        auto items = std::make_unique<std::vector<TwListBoxItem*>>();
        for (int index = 0; index < ItemCount; ++index) {
            const std::string text = "Item " + std::to_string(index);
            items->push_back(new TwListBoxItem(
                TwContentRef::FromText(TwString::FromChars(text.c_str()), TwTextAlignMiddleLine)));
        }
        list->SetItems(std::move(items));
        window.GetFlags().SetShown(true);
        window.GetFlags().SetRealized(true);
        window.UpdateClipRects();
        Paint();
    }
    ~ListWindow() { TwSetWindows(nullptr); }
    ListWindow(const ListWindow&) = delete;
    ListWindow& operator=(const ListWindow&) = delete;

    // One page down (back to the top at the end), then the window's paint.
    void ScrollOnePage() {
        std::int32_t next = list->GetFirstVisible() + list->GetFullyVisibleCount();
        if (next >= ItemCount - list->GetFullyVisibleCount()) {
            next = 0;
        }
        list->SetFirstVisible(next);
        Paint();
    }
    void Paint() { window.UpdateWindow(); }
    // The dark pixels of the first row's text band, weighted by their place.
    std::uint64_t FirstRowChecksum() {
        TwDrawer& drawer = window.GetNativeWindow()->GetWindowDrawer();
        std::uint64_t sum = 0;
        for (std::int32_t y = 0; y < RowHeight; ++y) {
            for (std::int32_t x = 0; x < Width / 2; ++x) {
                if (drawer.GetPixel({x, y}).red < 128) {
                    sum += 1 + (static_cast<std::uint64_t>(x * 31 + y) << 16);
                }
            }
        }
        return sum;
    }
    TwListBox& GetList() { return *list; }

private:
    TwWindows windows;
    ListStyle style;
    TwControl window{nullptr, TwString("bench")};
    TwListBox* list = nullptr; // a child of the window
};

void ScrollBenchmark(benchmark::State& state, std::int32_t itemHeight) {
    ListWindow window(itemHeight);
    const std::uint64_t before = window.FirstRowChecksum();
    window.ScrollOnePage();
    if (window.GetList().GetFullyVisibleCount() < 2 || before == 0 ||
        window.FirstRowChecksum() == before) {
        state.SkipWithError("the scroll painted no new page of text");
        return;
    }
    for (auto _ : state) {
        window.ScrollOnePage();
    }
    state.SetLabel("100,000 items, one page scrolled and painted; target under 2 ms");
}

void BM_ListBoxPageScrollFixedHeight(benchmark::State& state) {
    ScrollBenchmark(state, RowHeight);
}
BENCHMARK(BM_ListBoxPageScrollFixedHeight)->Unit(benchmark::kMicrosecond);

// Item height 0: every row of the page is measured on each walk.
void BM_ListBoxPageScrollMeasuredHeights(benchmark::State& state) {
    ScrollBenchmark(state, 0);
}
BENCHMARK(BM_ListBoxPageScrollMeasuredHeights)->Unit(benchmark::kMicrosecond);

// The size computation of a popup menu of 100,000 one-line items at its show: every caption is
// measured once; rows, hit tests and drawing are then arithmetic (fixed row height).
void BM_MenuOf100000ItemsSize(benchmark::State& state) {
    ListWindow window(RowHeight);
    TwMenu menu(nullptr, TwString("Menu"));
    menu.SetStyle(window.GetList().GetStyle());
    for (int index = 0; index < ItemCount; ++index) {
        const std::string text = "Entry " + std::to_string(index);
        menu.GetItemList()->push_back(new TwMenuItem(
            TwContentRef::FromText(TwString::FromChars(text.c_str()), TwTextAlignMiddleLine),
            index));
    }
    for (auto _ : state) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        menu.GetContentSize(width, height);
        benchmark::DoNotOptimize(width + height);
    }
    state.SetLabel("measures every caption once");
}
BENCHMARK(BM_MenuOf100000ItemsSize)->Unit(benchmark::kMillisecond);

} // namespace
