// The style demo's graphs page, built in code.
#include "styles/demo/style_demo_graphs.h"

#include "controls/basic/static_controls.h"
#include "controls/core/top_window.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/side_layout.h"
#include "foundation/core/exception.h"
#include "graphs/graph_editor.h"
#include "graphs/meters/meter_scale.h"
#include "graphs/meters/piano.h"
#include "platform/offscreen/window_system_offscreen.h"

#include <cmath>

namespace {

// log10 of the frequency axis' ends, 20 Hz and 20 kHz.
constexpr double LogLowest = 1.3010299956639813;
// The two logs differ by 3, so the axis spans three decades and each takes a third of its width.
constexpr double LogHighest = 4.301029995663981;
// The axis runs from -24 to 24 dB; steps of 6 dB divide it into eight parts.
constexpr double AxisDb = 24.0;
constexpr int AxisStepDb = 6;
constexpr double SampleRate = 48000.0;
constexpr int Block = 512;

// The x of a frequency on the axis, 0 to 1.
double FrequencyX(double hertz) {
    // 20 Hz gives 0, 20 kHz gives 1 and 1 kHz gives (3 - 1.301) / 3 = 0.566. Frequencies outside
    // the axis are not clamped, and hertz must be above zero for the logarithm.
    return (std::log10(hertz) - LogLowest) / (LogHighest - LogLowest);
}

} // namespace

// Takes and returns axis positions, not hertz and decibels: 0.5 stands for 0 dB. A tilt of -3 dB
// across the axis is added to the bell, so at 1 kHz the curve is at 9 - 1.7 = 7.3 dB, returned as
// 31.3 / 48 = 0.652. At x = 1 only the tilt is left: 21 / 48 = 0.4375.
double TwStyleDemoBell::GetValue(double x) const noexcept {
    constexpr double PeakDb = 9.0;
    constexpr double WidthInX = 0.09;
    // Distance from 1 kHz in units of the bell's width. At d = 1 the bell has dropped to 9 / e,
    // about 3.3 dB.
    const double d = (x - FrequencyX(1000.0)) / WidthInX;
    const double db = PeakDb * std::exp(-d * d) - 3.0 * x;
    return (db + AxisDb) / (2.0 * AxisDb);
}

TwStyleDemoGraphsPage::TwStyleDemoGraphsPage()
    : frequencyAxis(LogLowest, LogHighest), decibelAxis(-AxisDb, AxisDb, AxisStepDb, false),
      window(std::make_unique<TwWindow>(nullptr, TwString("StyleDemoGraphs"),
                                        TwString("Quillbox style demo: graphs and meters"))) {
    TwWindow& form = *window;
    form.GetFlags().SetAutoSaveState(false);
    form.GetFlags().SetEnableSaveState(false);
    form.GetFlags().SetMoveToScreenCenter(false);

    // The piano along the bottom, the meters at the right, the graph editor in the rest.
    piano = new TwPiano(&form, TwString("Piano"));
    (new TwLayoutBottom(&form))->AddControl(piano);

    metersPanel = new TwPanel(&form, TwString("Meters"));
    metersPanel->SetCaption(TwString("Meters"), TwCaptionType::Small);
    // A zero width ratio keeps the panel from competing with the editor for the free width of
    // their shared row.
    metersPanel->SetLayoutRatio({0, metersPanel->GetLayoutRatio().y});
    auto* row = new TwLayoutHorizontal(metersPanel);
    // Columns stand in the order they are added. This scale and the reduction meter beside it both
    // use -20 dB as their limit and must be changed together.
    row->AddControl(CreateAxisdBLogarithmic(metersPanel, false, false, -20.0, 0.0, 0.0));
    reductionMeter = meterSet.CreateGainReductionMeterLogarithmic(
        metersPanel, TwAdapterMeterGroup::GainReductionMeter, TwString("R"), -20.0,
        TwStdColor::Shape);
    row->AddControl(reductionMeter);
    row->AddControl(CreateAxisdB(metersPanel, false, false));
    inMeter =
        meterSet.CreatePeakMeter(metersPanel, TwAdapterMeterGroup::InputMeter, TwString("In"));
    row->AddControl(inMeter);
    outMeter =
        meterSet.CreatePeakMeter(metersPanel, TwAdapterMeterGroup::OutputMeter, TwString("Out"));
    row->AddControl(outMeter);
    row->AddControl(CreateAxisdB(metersPanel, true, false));

    editor = new TwGraphEditor(&form, TwString("Graph"));
    editor->SetEditorFlags(TwGraphEditor::XLabelsFlag | TwGraphEditor::YLabelsFlag |
                           TwGraphEditor::AxisLinesFlag | TwGraphEditor::ZoomXFlag);
    // The editor gets the addresses of members, which is why the renderers must live longer than
    // the window.
    editor->SetXRenderer(&frequencyAxis);
    editor->SetYRenderer(&decibelAxis);
    // One row: the editor takes the free width, the meters panel keeps what its meters need.
    auto* main = new TwLayoutHorizontal(&form);
    main->AddControl(editor);
    main->AddControl(metersPanel);

    for (int i = 0; i < BarCount; ++i) {
        // The sine is first mapped to 0 to 1, so the bars stay between 0.15 and 0.45; bar 0 is
        // 0.3.
        barValues[i] = static_cast<float>(0.15 + 0.3 * (0.5 + 0.5 * std::sin(i * 0.7)));
    }
    // The graph is given pointers to the values and to their count, so both are members of the
    // page and not locals of this constructor.
    bars.values = barValues;
    bars.count = &barCount;
    // The first three components are in the order blue, green, red, so this is a blue.
    bars.ownColor = TwColor{230, 160, 40, 110};
    editor->AddGraph(&bars, false);

    areas.maximizeRows = false;
    areas.opacity = 0.4;
    struct Band {
        const char* name;
        double low;
        double high;
        TwColor colour;
        // Bass and Air share row 0, as their ranges lie far apart; Voice has row 1.
        int row;
    };
    const Band bands[] = {
        {"Bass", 40.0, 250.0, TwColor{0, 110, 255, 200}, 0},     // orange
        {"Voice", 300.0, 3400.0, TwColor{60, 200, 60, 200}, 1},  // green
        {"Air", 8000.0, 16000.0, TwColor{200, 60, 160, 200}, 0}, // violet
    };
    for (const Band& band : bands) {
        TwAreasGraph::Item& item = areas.AddArea();
        item.name = TwString(band.name);
        // Limits are in log10 of hertz like the axis ends: Bass runs from 1.602 to 2.398 on an
        // axis from 1.301 to 4.301.
        item.minimumLog = std::log10(band.low);
        item.maximumLog = std::log10(band.high);
        item.color = band.colour;
        item.row = band.row;
    }
    editor->AddGraph(&areas, false);

    bell.ownColor = TwColor{20, 20, 200, 255}; // red
    editor->AddGraph(&bell, false);
}

TwStyleDemoGraphsPage::~TwStyleDemoGraphsPage() {
    // The meters leave the group before the set detaches; the window goes before the graphs.
    window.reset();
    // The set is destroyed before the meter group it was built on, since it is declared after it.
    meterSet.Detach();
}

// The sample rate is set before any level is fed, and feeding comes after the window is shown and
// sized.
void TwStyleDemoGraphsPage::Show() {
    window->ShowWindow();
    window->Resize(window->ScaleX(Width), window->ScaleY(Height));
    meterSet.SetSampleRate(SampleRate);
    // Fixed levels: the input near -6 dB, the output lower, a few dB of gain reduction.
    const double inPeaks[] = {0.5, 0.4};
    // Peaks are linear: 0.3 is about -10.5 dB and 0.25 about -12 dB. The reduction figures are
    // gains, so 0.6 is about 4.4 dB of reduction and 0.7 about 3.1 dB.
    const double outPeaks[] = {0.3, 0.25};
    const double reduction[] = {0.6, 0.7};
    // Two bars per meter, matching the 2 that meterGroup is built with and the length of the three
    // arrays.
    for (int bar = 0; bar < 2; ++bar) {
        inMeter->FeedPeak(bar, inPeaks[bar], Block);
        outMeter->FeedPeak(bar, outPeaks[bar], Block);
        reductionMeter->FeedGainReduction(bar, reduction[bar], Block);
    }
    // Each meter's block is ended once, after both of its bars have been fed.
    inMeter->EndBlock();
    outMeter->EndBlock();
    reductionMeter->EndBlock();
}

// The GUI object must exist before the page is built, so gui is declared ahead of page. Show runs
// before the copy, so the bitmap holds the meters at their fixed levels.
TwStyleDemoGraphsRender::TwStyleDemoGraphsRender(int scalePercent)
    : gui(std::make_unique<TwWindowSystemOffscreen>(), scalePercent) {
    page.Show();
    TwNativeWindow* native = page.GetWindow().GetNativeWindow();
    if (native == nullptr || !native->CopyWindowBitmap(bitmap)) {
        TwThrow("The graphs page could not be drawn.");
    }
}

std::string TwStyleDemoGraphsBaseName(int scalePercent) {
    return "style_demo_graphs_" + std::to_string(scalePercent);
}
