// One frame of a graph editor of 600 x 300: grid, labels of a logarithmic frequency axis and a
// dB axis, and a function graph over a table of 4,096 points, the whole control repainted.
#include "bench/common/headless_gui.h"
#include "bench/graphs/graph_bench_style.h"
#include "graphs/axis_renderers.h"
#include "graphs/function_graph.h"
#include "graphs/graph_editor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t EditorWidth = 600;
constexpr std::int32_t EditorHeight = 300;
constexpr int TablePoints = 4096;
constexpr double LogLowest = 1.3010299956639813;
constexpr double LogHighest = 4.301029995663981;

// A curve held as a table, read with linear interpolation.
class TableCurve {
public:
    TableCurve() : points(TablePoints) {
        for (int i = 0; i < TablePoints; ++i) {
            const double x = static_cast<double>(i) / (TablePoints - 1);
            points[static_cast<std::size_t>(i)] = 0.5 + 0.3 * std::sin(x * 20.0) * (1.0 - x);
        }
    }
    double GetValue(double x) const {
        const double position = std::clamp(x, 0.0, 1.0) * (TablePoints - 1);
        const auto index = static_cast<std::size_t>(position);
        if (index + 1 >= points.size()) {
            return points.back();
        }
        const double t = position - static_cast<double>(index);
        return points[index] + t * (points[index + 1] - points[index]);
    }

private:
    std::vector<double> points;
};

class GraphBench {
public:
    GraphBench() : frequencies(LogLowest, LogHighest), decibels(-24, 24, 6, true) {
        style.Initialize(&gui.GetWindows());
        window.SetStyleValue(&style);
        window.SetControlTypeValue(TwControlType::Window);
        window.SetSizeValue({EditorWidth, EditorHeight});
        editor = new TwGraphEditor(&window, TwString("editor"));
        editor->SetPositionValue({0, 0});
        editor->SetSizeValue({EditorWidth, EditorHeight});
        editor->SetXRange(LogLowest, LogHighest);
        editor->SetYRange(-24.0, 24.0);
        editor->SetXRenderer(&frequencies);
        editor->SetYRenderer(&decibels);
        editor->AddGraph(&curve, false);
        gui.Realize(window);
    }

    void PaintFrame() {
        window.MarkAllDirty();
        window.PaintWindow();
    }
    // Whether the labels are drawn with a font (the style found one).
    bool HasLabelFont() { return style.GetFont(TwStdFont::Small, editor, 0) != nullptr; }

private:
    TwBenchHeadlessGui gui;
    TwBenchBlankStyle style{TwBenchGraphColours};
    TwAxisRendererFrequencyLog frequencies;
    TwAxisRendererVolumedBValues decibels;
    TwFunctionGraphT<TableCurve> curve;
    TwControl window{nullptr, TwString("graphs")};
    TwGraphEditor* editor = nullptr;
};

// The whole editor repainted: target under 2 ms a frame.
void BM_GraphEditorFrame(benchmark::State& state) {
    GraphBench bench;
    bench.PaintFrame();
    for (auto _ : state) {
        bench.PaintFrame();
    }
    state.SetLabel(bench.HasLabelFont() ? "target under 2 ms a frame"
                                        : "target under 2 ms a frame; no font, labels not drawn");
}
BENCHMARK(BM_GraphEditorFrame)->Unit(benchmark::kMicrosecond);

} // namespace
