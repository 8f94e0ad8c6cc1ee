// One frame of the analyzer's graph editor at 600 x 400 with the spectrum of a 1 kHz sine (the
// average curve filled, its peak label and colour strip) and the sonogram, one new sonogram row
// per frame: the editor's contents (grid, axis labels, graphs) drawn in the default style into a
// bitmap, without the window's decoration.
#include "bench/common/headless_gui.h"
#include "graphs/analyzer/analyzer_graph_editor.h"
#include "raster/drawer_to_bitmap.h"
#include "styles/textured/default_style.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr std::int32_t EditorWidth = 600;
constexpr std::int32_t EditorHeight = 400;
constexpr double Rate = 44100.0;

class AnalyzerBench {
public:
    AnalyzerBench() : bitmap(TwSize{EditorWidth, EditorHeight}, false), drawer(&bitmap) {
        TwInstallDefaultStyle(gui.GetWindows());
        analyzer.sonogramEnabled = true;
        analyzer.sonogramAlpha = 0.5;
        analyzer.ApplySettings(Rate, true);
        window.SetControlTypeValue(TwControlType::Window);
        window.SetSizeValue({EditorWidth, EditorHeight});
        editor = new TwAnalyzerGraphEditor(&window, analyzer);
        editor->SetPositionValue({0, 0});
        editor->SetSizeValue({EditorWidth, EditorHeight});
        gui.Realize(window);
        // Two seconds of the tone, painted now and then so that the sonogram fills.
        std::vector<float> block(512);
        const float* channels[2] = {block.data(), block.data()};
        long long n = 0;
        for (int b = 0; b < static_cast<int>(2.0 * Rate / 512); ++b) {
            for (float& sample : block)
                sample = static_cast<float>(
                    std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(n++) / Rate));
            analyzer.AddBlock(channels, 512, 2);
            if (b % 16 == 0)
                PaintFrame();
        }
    }
    ~AnalyzerBench() { window.DeleteChildren(); }

    void PaintFrame() { editor->DrawContents(drawer); }
    // A new analysis frame of the listened pipeline.
    void NewFrame() { editor->GetSonogram().OnFrame(); }

private:
    TwBenchHeadlessGui gui;
    TwBitmap bitmap;
    TwDrawerToTwBitmap drawer;
    TwSpectralAnalyzerAdvanced analyzer;
    TwControl window{nullptr, TwString("analyzer")};
    TwAnalyzerGraphEditor* editor = nullptr;
};

// Target under 4 ms a frame.
void BM_AnalyzerSpectrumAndSonogramFrame(benchmark::State& state) {
    AnalyzerBench bench;
    bench.PaintFrame();
    for (auto _ : state) {
        bench.NewFrame();
        bench.PaintFrame();
    }
    state.SetLabel("target under 4 ms a frame");
}
BENCHMARK(BM_AnalyzerSpectrumAndSonogramFrame)->Unit(benchmark::kMicrosecond);

} // namespace
