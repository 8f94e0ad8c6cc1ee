// The analyzer's graphs: the curves of its processor kinds and of the comparison spectrum, with
// their peak labels and colour strips, and the scrolling sonogram.
#pragma once

#include "analyzer/spectral_analyzer_advanced.h"
#include "graphs/color_map.h"
#include "graphs/graph.h"
#include "windows/bitmap.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TwDrawer;
class TwGraphEditor;

// Horizontal coordinate of every analyzer graph: x in [0, 1] is log10 frequency over
// TwAnalyzerLogLowest .. TwAnalyzerLogHighest (20 Hz .. 20 kHz); bin i of the 1024 display bins
// lies at x = i / 1023. Vertical: v = (dB - floor) / (-floor), the floor 0 and 0 dB 1.
inline constexpr double TwAnalyzerLogLowest = 1.3010299956639813;
inline constexpr double TwAnalyzerLogHighest = 4.301029995663981;

// How a pixel column reads the display values, chosen from the bins per pixel of a view.
struct TwAnalyzerSampler {
    enum Kind { Linear, LargerNeighbour, WindowMaximum };

    // b <= 1: linear; b <= 3: the larger neighbour; otherwise the maximum over (int)b / 2 bins
    // on either side.
    static TwAnalyzerSampler Select(double binsPerPixel) noexcept;
    // x in [0, 1] over the 1024 values of the table.
    float Sample(const float* table, double x) const noexcept;

    Kind kind = Linear;
    int halfWidth = -1;
};

// A peak of the raw values: a bin above a tenth of the largest value and strictly above its two
// neighbours on each side.
struct TwAnalyzerPeak {
    int bin = 0;
    float magnitude = 0.0f;
};
// The peaks of 1024 raw values, strongest first; none when the largest value is at most 1e-10.
std::vector<TwAnalyzerPeak> TwFindAnalyzerPeaks(const float* raw);
// In place, largest magnitude first (a median-of-three quick sort, insertion on short runs).
void TwSortAnalyzerPeaks(TwAnalyzerPeak* peaks, int count) noexcept;
// The frequency of a peak refined from the display values and the bin frequencies around it;
// always between frequencies[-1] and frequencies[+1] (pointers at the peak's bin).
double TwRefineAnalyzerPeak(const float* display, const double* frequencies) noexcept;
// Display value of a linear magnitude: (20 log10(m) - floor) / (-floor), the dB level held at
// -200 or above.
float TwAnalyzerDisplayValue(float magnitude, double floor) noexcept;
// The map's colour of a value with the alpha (graphAlpha * (mapAlpha + 1)) >> 8.
TwColor TwAnalyzerStripColor(const TwValueToColor<5>& map, double value,
                             std::uint8_t graphAlpha) noexcept;
// The engine's colour map as a gradient.
TwValueToColor<5> TwAnalyzerColorMap(const TwSpectralAnalyzerAdvanced& analyzer) noexcept;

// What every analyzer graph shares: the raw values (linear magnitudes) measured before a paint,
// their display values, the sampler of the current view, the peak labels and the colour strip.
// The display record the analyzer writes (shown, fill, colours, strip) is read at every paint.
// GUI thread, apart from the sonogram's capture.
//
// The analyzer's settings change under its engine lock (also from a host thread, by a state
// load), so whatever a paint reads of them is taken under that lock before the drawing: the
// display record by SyncFromState, the measuring by Measure and the rest by CaptureDrawSettings.
//
// A graph made without a display record of the analyzer keeps its own, and may be registered
// with the analyzer as an external graph.
class TwAnalyzerGraphBase : public TwGraph, public TwSpectralAnalyzerAdvanced::ExternalGraph {
public:
    static constexpr int BinCount = TwSpectralAnalyzerAdvanced::DisplayBinCount;

    // A null state: the graph's own record (GetExternalState).
    TwAnalyzerGraphBase(TwSpectralAnalyzerAdvanced& analyzer,
                        const TwSpectralAnalyzerAdvanced::GraphState* state);

    // The spectrum into 1024 floats.
    virtual void Fetch(float* out) = 0;
    // Fetch into the raw values, the analyzer's prefilter and post-processing; the largest raw
    // value. The caller holds the engine lock.
    float Measure() override;
    // Takes shown, colours and options from the display record (engine lock held).
    void SyncFromState() noexcept;
    // The analyzer's normalization, floor and colour map for the next draw (engine lock held).
    void CaptureDrawSettings() noexcept override;

    TwSpectralAnalyzerAdvanced::GraphState& GetExternalState() noexcept override {
        return ownState;
    }
    const float* GetNormalizingMaximum() const noexcept override { return &analyzer.commonMaximum; }

    const float* GetRawValues() const noexcept { return raw; }
    const float* GetDisplayValues() const noexcept { return display; }
    const TwAnalyzerSampler& GetSampler() const noexcept { return sampler; }
    TwSpectralAnalyzerAdvanced& GetAnalyzer() const noexcept { return analyzer; }

    bool showPeaks = false;
    bool showColorStrip = true;
    int stripIndex = 0;
    bool fill = true;

protected:
    // Normalizes the raw values, computes the display values and chooses the sampler for the
    // editor's view; then the peak labels and the colour strip when asked for.
    void PrepareDisplay(TwGraphEditor& editor, TwDrawer& drawer, TwColor colour);
    void DisplayFromRaw() noexcept;
    void SelectSamplerFor(const TwGraphEditor& editor) noexcept;
    void DrawPeakLabels(TwGraphEditor& editor, TwDrawer& drawer, TwColor colour);
    void DrawColorStrip(TwGraphEditor& editor, TwDrawer& drawer, TwColor colour);

    // What a draw uses of the analyzer, taken by CaptureDrawSettings.
    struct DrawSettings {
        bool normalize = true;
        float commonMaximum = 0.0f;
        double floor = -60.0;
        TwValueToColor<5> map;
    };

    TwSpectralAnalyzerAdvanced& analyzer;
    TwSpectralAnalyzerAdvanced::GraphState ownState;
    const TwSpectralAnalyzerAdvanced::GraphState* state;
    DrawSettings drawSettings;
    float raw[BinCount] = {};
    float display[BinCount] = {};
    TwAnalyzerSampler sampler;
};

// A curve of the analyzer: a processor kind of one channel pipeline (the live spectrum), or a
// spectrum kept by the analyzer (the comparison). Filled down to the floor, drawn with a line.
class TwAnalyzerCurveGraph : public TwAnalyzerGraphBase {
public:
    // The live spectrum of a pipeline's processor kind.
    TwAnalyzerCurveGraph(TwSpectralAnalyzerAdvanced& analyzer,
                         const TwSpectralAnalyzerAdvanced::GraphState* state,
                         TwSpectralAnalyzer::ChannelPipeline* pipeline, int kind);
    // A constant spectrum of 1024 floats (borrowed).
    TwAnalyzerCurveGraph(TwSpectralAnalyzerAdvanced& analyzer,
                         const TwSpectralAnalyzerAdvanced::GraphState* state,
                         const float* constantSpectrum);

    void Fetch(float* out) override;
    void Draw(TwGraphEditor& editor, TwDrawer& drawer) override;

    bool drawLine = true;
    bool thickLine = false;

private:
    TwSpectralAnalyzer::ChannelPipeline* pipeline = nullptr;
    int kind = 0;
    const float* constantSpectrum = nullptr;
};

// The sonogram: one row of history per pixel row of the view, newest at the bottom once the ring
// has wrapped. The engine's frame step (audio thread, pipeline lock held) reads the average
// processor of the pipeline it listens to out into display bins with the sonogram's own
// preallocated scratch (never the engine's, which the curves use on the GUI thread) and keeps the
// row in one of at most 256 preallocated pending rows, under a try-lock: a frame that meets the
// lock busy, or a 257th one before the next paint, is dropped. The paint swaps the pending rows
// out under that lock, copies them into the history, renders new rows into the pixel rows of one
// ring bitmap and blits it in ring order.
class TwAnalyzerSonogramGraph : public TwAnalyzerGraphBase, public TwSpectralAnalyzer::Listener {
public:
    static constexpr int MaxPendingRows = 256;

    TwAnalyzerSonogramGraph(TwSpectralAnalyzerAdvanced& analyzer,
                            TwSpectralAnalyzer::ChannelPipeline& pipeline);
    ~TwAnalyzerSonogramGraph();

    void Fetch(float* out) override;
    // The sonogram takes no part in the common maximum.
    float Measure() override { return 0.0f; }
    void Draw(TwGraphEditor& editor, TwDrawer& drawer) override;
    // Audio thread: no allocation, no waiting.
    void OnFrame() override;

    // Frees the history, the bitmaps and the pending rows; the next paint builds the ring again.
    void ClearRows();

    // Observers of the ring (tests).
    int GetRingLength() const noexcept { return ringLength.load(); }
    int GetWriteIndex() const noexcept { return writeIndex; }
    int GetPendingCount() const noexcept { return pendingCount; }
    const std::vector<float>& GetHistoryRow(int index) const { return history[index]; }
    // The rendered pixels of a history row (view width pixels).
    const TwColor* GetRowPixels(int index) const { return ring.GetRow(index); }
    // The ring index of the row drawn at the top of the view.
    int GetFirstDrawnRow() const noexcept;

private:
    struct ViewKey {
        int height = 0;
        int width = 0;
        double slope = 0.0;
        double gain = 0.0;
        int smoothingWidth = 0;
        double xMin = 0.0;
        double xMax = 0.0;
        double floor = 0.0;
        TwAnalyzerColor colors[TwSpectralAnalyzerAdvanced::ColorMapSize];
        bool prefilter = false;
        bool operator==(const ViewKey&) const = default;
    };
    ViewKey MakeKey(const TwGraphEditor& editor) const;
    void ResizeRows(int rows);
    void RenderRow(int index);
    void TakePending();
    // The display bins of the listened pipeline's average processor (audio thread, the
    // pipeline lock and the listener lock held).
    void ReadOut(float* out) noexcept;
    // The pending rows and a scratch for the engine's FFT length (GUI thread).
    void AllocateCaptures();

    TwSpectralAnalyzer::ChannelPipeline& pipeline;
    TwLock listenerLock;
    std::vector<std::vector<float>> history;
    TwBitmap ring;                           // one pixel row per history row, blitted in two parts
    std::vector<std::vector<float>> pending; // MaxPendingRows rows once the ring exists
    std::vector<std::vector<float>> taken;   // swapped with pending by the paint
    std::atomic<int> scratchCapacity{0};     // FFT bins the scratch holds
    int pendingCount = 0;
    std::vector<float> scratch;
    std::vector<float> scratchCopy;
    float bandScratch[BinCount] = {};
    std::atomic<int> ringLength{0};
    int writeIndex = 0;
    int readIndex = 0;
    int fillOffset = 0;
    ViewKey key;
    // Per paint: what RenderRow draws with.
    TwValueToColor<5> map;
    int viewWidth = 0;
    double viewXMin = 0.0;
    double viewXMax = 1.0;
};
