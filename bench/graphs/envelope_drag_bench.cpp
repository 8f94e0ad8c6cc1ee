// One step of dragging a point of a generator's 64-point drawn shape in an envelope graph of
// 600 x 300: the mouse move edits the point under the owner's lock, the posted change rebuilds
// the generator's table, and the whole editor is repainted.
#include "bench/common/headless_gui.h"
#include "bench/graphs/graph_bench_style.h"
#include "envelopes/signal_generator.h"
#include "foundation/sync/lock.h"
#include "graphs/envelope/envelope_graph.h"
#include "graphs/graph_editor.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr std::int32_t EditorWidth = 600;
constexpr std::int32_t EditorHeight = 300;
constexpr int PointCount = 64;
constexpr int DraggedPoint = PointCount / 2;

class EnvelopeDragBench : public TwEventTarget {
public:
    EnvelopeDragBench() : windows(nullptr, std::make_unique<TwWindowSystemOffscreen>()) {
        TwSetWindows(&windows);
        style.Initialize(&windows);
        // A wave of 64 points with a mix of segment shapes, drawn shape only.
        TwEnvelope& shape = generator.envelope;
        shape.Clear();
        for (int i = 0; i < PointCount; ++i) {
            const double x = static_cast<double>(i) / (PointCount - 1);
            TwEnvelopePoint& point =
                *shape.AddPoint(TwEnvelopePoint(x, 0.8 * std::sin(x * 6.0 * 3.141592653589793)));
            point.type = i % TwEnvelopePointType::Smooth1;
            point.curvature = 0.3;
        }
        shape.GetPoint(0)->flags = TwEnvelopePoint::EndPointFlags;
        shape.GetPoint(PointCount - 1)->flags = TwEnvelopePoint::EndPointFlags;
        generator.envelopeDepth = 1.0;
        generator.Update();
        graph.SetEnvelope(&shape, false);
        graph.SetLock(&processingLock);
        graph.changed.AddHandler(this, &EnvelopeDragBench::OnChanged);

        window.SetStyleValue(&style);
        window.SetControlTypeValue(TwControlType::Window);
        window.SetSizeValue({EditorWidth, EditorHeight});
        editor = new TwGraphEditor(&window, TwString("editor"));
        editor->SetPositionValue({0, 0});
        editor->SetSizeValue({EditorWidth, EditorHeight});
        editor->AddGraph(&graph, true);
        TwWindowCreation creation;
        creation.size = {EditorWidth, EditorHeight};
        window.SetNativeWindow(windows.GetWindowSystem().CreateNativeWindow(creation));
        window.GetFlags().SetShown(true);
        window.GetFlags().SetRealized(true);
        window.UpdateLayout();
        window.UpdateClipRects();
        PaintFrame(); // the graph builds its curve for the hit tests when it paints

        const TwEnvelopePoint& point = *shape.GetPoint(DraggedPoint);
        pointX = static_cast<int>(graph.ValueToPixelX(point.x));
        startY = static_cast<int>(graph.ValueToPixelY(point.y));
        Send(TwSystemEvent::LeftButtonDown, startY, 0);
    }
    ~EnvelopeDragBench() override {
        Send(TwSystemEvent::LeftButtonUp, startY, 0);
        TwSetWindows(nullptr);
    }

    bool IsDragging() const { return graph.GetDragIndex() == DraggedPoint; }
    int GetUpdates() const { return updates; }

    // One move of the drag, up and down by 40 pixels around the start.
    void Step() {
        offset = offset >= 40 ? -40 : offset + 8;
        Send(TwSystemEvent::MouseMove, startY + offset, TwSystemEvent::LeftButton);
        windows.ExecutePendingEvents();
        PaintFrame();
    }

private:
    void OnChanged(const TwOnNotifyParams&) {
        generator.Update();
        ++updates;
    }
    void Send(int type, int y, std::uint8_t modifiers) {
        TwSystemEvent event;
        event.type = type;
        event.x = editor->GetWindowOrigin().x + pointX;
        event.y = editor->GetWindowOrigin().y + y;
        event.modifiers = modifiers;
        graph.OnMouse(*editor, event);
    }
    void PaintFrame() {
        window.MarkAllDirty();
        window.PaintWindow();
    }

    TwWindows windows;
    TwBenchBlankStyle style{TwBenchGraphColours};
    TwLock processingLock;
    TwSignalGenerator generator;
    TwEnvelopeGraph graph;
    TwControl window{nullptr, TwString("envelope")};
    TwGraphEditor* editor = nullptr;
    int pointX = 0;
    int startY = 0;
    int offset = 0;
    int updates = 0;
};

// Edit, recompute and repaint: target under 2 ms a step.
void BM_EnvelopeDragStep(benchmark::State& state) {
    EnvelopeDragBench bench;
    if (!bench.IsDragging()) {
        state.SkipWithError("the press did not take the point");
        return;
    }
    for (auto _ : state) {
        bench.Step();
    }
    if (bench.GetUpdates() < static_cast<int>(state.iterations())) {
        state.SkipWithError("a move did not rebuild the generator");
        return;
    }
    state.SetLabel("target under 2 ms a step");
}
BENCHMARK(BM_EnvelopeDragStep)->Unit(benchmark::kMicrosecond);

} // namespace
