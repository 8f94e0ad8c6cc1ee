// Rich text: a help page of 2,000 words (paragraphs with bold and italic runs, a table and a
// list) laid out and drawn at 600 pixels width in DejaVu Sans, and the page's measurement.
#include "controls/basic/rich_text.h"
#include "controls/core/control.h"
#include "controls/core/drawer_using_style.h"
#include "controls/tests/content_test_style.h"
#include "windows/bitmap.h"
#include "windows/font.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr std::int32_t PageWidth = 600;
constexpr std::int32_t PageHeight = 3200;
constexpr int PageWords = 2000;

// Regular, bold and italic faces for the font indices 0, 1 and 2.
class HelpStyle : public TwContentTestStyle {
public:
    HelpStyle() {
        bold.Open(TwString("DejaVu Sans"), true, false, false);
        bold.SetCharSize(-12, -12);
        italic.Open(TwString("DejaVu Sans"), false, true, true);
        italic.SetCharSize(-12, -12);
    }
    TwFont* GetFont(std::int32_t index, TwControl*, std::uint8_t) override {
        return index == 1 ? &bold : index == 2 ? &italic : &font;
    }
    TwFont bold;
    TwFont italic;
};

// Paragraphs of 80 words with a bold and an italic phrase each, a five-row table with an icon
// column after the first paragraph and a five-item list after the second.
std::string HelpPage() {
    const char* vocabulary[] = {"the",    "filter", "gain",      "sets",  "level",  "of",
                                "band",   "each",   "frequency", "and",   "slope",  "output",
                                "signal", "a",      "response",  "curve", "knob",   "drag",
                                "value",  "shows",  "when",      "mouse", "double", "click"};
    std::string page;
    int words = 0;
    int paragraph = 0;
    while (words < PageWords) {
        page += "<p>";
        for (int i = 0; i < 80 && words < PageWords; ++i, ++words) {
            if (i == 10) {
                page += "<b>";
            } else if (i == 14) {
                page += "</b>";
            } else if (i == 40) {
                page += "<i>";
            } else if (i == 45) {
                page += "</i>";
            }
            page += vocabulary[(words * 7 + i) % 24];
            page += ' ';
        }
        if (paragraph == 0) {
            for (int row = 0; row < 5; ++row, words += 6) {
                page += "<tr padding=0 cellspaces=4><td valign=center width=MaxStdIconSizeX "
                        "fillalpha=30 padding=3><img icon=help></td><td valign=center><b>Band "
                        "gain</b> sets the level of the band.</td></tr>";
            }
        } else if (paragraph == 1) {
            for (int item = 0; item < 5; ++item, words += 5) {
                page += "<li>Drag the knob to change the value.</li>";
            }
        }
        ++paragraph;
    }
    return page;
}

struct Scene {
    Scene() : control(nullptr, TwString("help")) {
        style.sizes[TwStyleSizeMaxStdIconSizeX] = 16;
        control.SetStyleValue(&style);
        target.Create(TwSize{PageWidth, PageHeight}, false);
        drawer = std::make_unique<TwDrawerUsingStyle>(control, style);
        drawer->SetTarget(&target);
        drawer->SetClipRect({0, 0, PageWidth - 1, PageHeight - 1});
        drawer->SetDrawState(TwDrawStateEnabled);
    }
    HelpStyle style;
    TwControl control;
    TwBitmap target;
    std::unique_ptr<TwDrawerUsingStyle> drawer;
};

// One frame: the page laid out at 600 pixels and drawn.
void BM_HelpPageFrame(benchmark::State& state) {
    Scene scene;
    const std::string markup = HelpPage();
    const TwSTML page(TwString(markup.c_str()));
    for (auto _ : state) {
        page.Draw(*scene.drawer, {0, 0, PageWidth - 1, PageHeight - 1}, -1, TwColor{});
        benchmark::ClobberMemory();
    }
    state.counters["height"] = page.HeightForWidth(*scene.drawer, -1, PageWidth, nullptr);
}
BENCHMARK(BM_HelpPageFrame)->Unit(benchmark::kMillisecond);

// The height the page needs at 600 pixels, as a scroller asks before drawing.
void BM_HelpPageMeasure(benchmark::State& state) {
    Scene scene;
    const std::string markup = HelpPage();
    const TwSTML page(TwString(markup.c_str()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(page.HeightForWidth(*scene.drawer, -1, PageWidth, nullptr));
    }
}
BENCHMARK(BM_HelpPageMeasure)->Unit(benchmark::kMillisecond);

// Parsing the page's markup into a document.
void BM_HelpPageParse(benchmark::State& state) {
    const std::string text = HelpPage();
    const TwString markup(text.c_str());
    for (auto _ : state) {
        const TwSTML page(markup);
        benchmark::DoNotOptimize(page.children.size());
    }
}
BENCHMARK(BM_HelpPageParse)->Unit(benchmark::kMillisecond);

} // namespace
