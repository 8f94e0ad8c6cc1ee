// TwStyleDemoGraphsPage: the style demo's graphs page: a graph editor with a logarithmic
// frequency axis and a decibel axis showing a function graph, a bar graph and areas; a meters
// panel of input, output and gain-reduction bars between their scale columns; and the piano
// keyboard along the bottom.
#pragma once

#include "dsp/meter_group.h"
#include "graphs/areas_graph.h"
#include "graphs/axis_renderers.h"
#include "graphs/bar_graph.h"
#include "graphs/function_graph.h"
#include "graphs/meters/peak_meter.h"
#include "styles/demo/style_demo_gui.h"
#include "windows/bitmap.h"

#include <memory>
#include <string>

class TwGraphEditor;
class TwPanel;
class TwPiano;
class TwWindow;

// The curve of the page's function graph: a bell of +9 dB at 1 kHz on the -24 to 24 dB axis.
struct TwStyleDemoBell {
    double GetValue(double x) const noexcept;
};

// Needs the process's GUI object (TwSetWindows) with a default style; the window is a top window
// of it, not shown yet. GUI thread. The controls below are borrowed from the window.
class TwStyleDemoGraphsPage {
public:
    // Design size of the page's window (scaled by the style's resize factors).
    static constexpr int Width = 1040;
    static constexpr int Height = 430;
    // The bars of the bar graph.
    static constexpr int BarCount = 16;

    TwStyleDemoGraphsPage();
    ~TwStyleDemoGraphsPage();
    TwStyleDemoGraphsPage(const TwStyleDemoGraphsPage&) = delete;
    TwStyleDemoGraphsPage& operator=(const TwStyleDemoGraphsPage&) = delete;

    TwWindow& GetWindow() noexcept { return *window; }
    // Shows the page at its design size (or its minimal size where that is larger) with the
    // meters at fixed levels.
    void Show();

    TwGraphEditor* editor = nullptr;
    TwPanel* metersPanel = nullptr;
    TwPeakMeter::PeakMeter* inMeter = nullptr;
    TwPeakMeter::PeakMeter* outMeter = nullptr;
    TwPeakMeter::GainReductionMeterLogarithmic* reductionMeter = nullptr;
    TwPiano* piano = nullptr;

private:
    // The graphs and renderers outlive the window's controls that borrow them.
    TwAxisRendererFrequencyLog frequencyAxis;
    TwAxisRendererVolumedBValues decibelAxis;
    TwFunctionGraphT<TwStyleDemoBell> bell;
    float barValues[BarCount] = {};
    int barCount = BarCount;
    TwBarGraph bars;
    TwAreasGraph areas;
    TwAdapterMeterGroup meterGroup{2};
    TwPeakMeter meterSet{meterGroup};
    std::unique_ptr<TwWindow> window;
};

// One render of the graphs page through the off-screen window system at a scale: its GUI object
// (the process's for the render's lifetime: make one at a time), the page shown at its design
// size and its window's pixels. Failures throw TwException. GUI thread.
class TwStyleDemoGraphsRender {
public:
    explicit TwStyleDemoGraphsRender(int scalePercent);

    TwStyleDemoGraphsPage& GetPage() noexcept { return page; }
    const TwBitmap& GetBitmap() const noexcept { return bitmap; }

private:
    TwStyleDemoGui gui;
    TwStyleDemoGraphsPage page;
    TwBitmap bitmap;
};

// "style_demo_graphs_<scale>": the base name of a render's PNG and hash files.
std::string TwStyleDemoGraphsBaseName(int scalePercent);
