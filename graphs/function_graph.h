// Function graphs: a curve computed by the graph's type argument and drawn across the editor's
// area; the filled curve and the level lines of the dynamics effects' shape editors; the y view
// of the equalizer's shape graph, the transfer-curve read-out of the dynamics graphs and the
// pointer mapping of the equalizer's audition graph.
#pragma once

#include "graphs/graph.h"
#include "graphs/graph_editor.h"
#include "windows/drawer.h"

#include <algorithm>
#include <cmath>

// T gives the curve: double T::GetValue(double x) for x and the result in 0..1 of the editor's
// normalised space. The curve is sampled once per pixel column of the area; a NaN sample breaks
// the line, and samples beyond the area (infinities too) are drawn at its edge, so a curve far
// off the view runs along the edge instead of drawing a wild line. GUI thread.
template <typename T>
class TwFunctionGraphT : public TwGraphWithRangesBase<0, 1, 0, 1>, public T {
public:
    using T::T;

    void Draw(TwGraphEditor& editor, TwDrawer& drawer) override {
        const TwRect& area = editor.GetGraphArea();
        if (area.IsEmpty()) {
            return;
        }
        const TwColor colour = GetColor(editor, drawer);
        const double top = area.top;
        const double bottom = area.bottom;
        bool drawing = false;
        for (std::int32_t column = area.left; column <= area.right; ++column) {
            const double x = transform.PixelToX(column);
            const double y = T::GetValue(x);
            if (std::isnan(y)) {
                drawing = false;
                continue;
            }
            const TwPointDouble point{static_cast<double>(column),
                                      std::clamp(transform.YToPixel(y), top, bottom)};
            if (drawing) {
                drawer.LineToSubpixel(point, colour, TwColorOp::Alphablend);
            } else {
                drawer.MoveToSubpixel(point);
                drawing = true;
            }
        }
    }
};

// A curve sampled once per pixel column inside the clip and rounded to whole pixels, filled down
// to y = 0 in the faded graph colour and outlined in the graph colour. GUI thread: the curve is
// the editor's own copy, never the audio side's.
class TwFilledCurveGraph : public TwGraphWithRangesBase<0, 1, 0, 1> {
public:
    void Draw(TwGraphEditor& editor, TwDrawer& drawer) final;

protected:
    // y of x, both in the editor's normalised space.
    virtual double GetCurveValue(double x) noexcept = 0;
};

// Full-height lines in the faded graph colour at the x positions of the levels; a level outside
// the view draws nothing. GUI thread: the levels are the editor's copy of what the audio side
// published.
class TwLevelLinesGraph : public TwGraphWithRangesBase<0, 1, 0, 1> {
public:
    // The most lines one draw shows.
    static constexpr int MaximumLines = 8;

    void Draw(TwGraphEditor& editor, TwDrawer& drawer) final;

protected:
    // Writes at most `capacity` levels (x in the editor's normalised space); answers the count.
    virtual int GetLevels(double* levels, int capacity) noexcept = 0;
};

// The transfer curve of a dynamics effect's editor: Source::GetCurveGraphValue, where Source is
// the editor's copy of the curve (GUI thread).
template <typename Source>
class TwEffectCurveGraphT final : public TwFilledCurveGraph {
public:
    explicit TwEffectCurveGraphT(const Source& source) : source(source) {}

private:
    double GetCurveValue(double x) noexcept override { return source.GetCurveGraphValue(x); }

    const Source& source;
};

// The detector levels of a dynamics effect's editor: Source::GetLevelLines, where Source holds
// the levels the editor last took from the audio side (GUI thread).
template <typename Source>
class TwEffectLevelLinesGraphT final : public TwLevelLinesGraph {
public:
    explicit TwEffectLevelLinesGraphT(const Source& source) : source(source) {}

private:
    int GetLevels(double* levels, int capacity) noexcept override {
        return source.GetLevelLines(levels, capacity);
    }

    const Source& source;
};

// The y view of the equalizer's shape graph in dB: the range setting R (24 when null) spans
// -R to R over the whole axis.
struct TwEqualizerShapeView {
    double bottomDb = 0.0;
    double topDb = 0.0;
};
TwEqualizerShapeView EqualizerShapeView(const TwGraphEditor& editor, const double* range);

// The point text of a transfer curve whose axes are the square roots of the linear input and
// output amplitudes: "In : {0}\nOut : {1}" with the decibel texts of x^2 and y^2.
TwString TransferCurvePointText(TwGraphEditor& editor, double x, double y);

// The audition graph's reading of a pointer (editor coordinates): the frequency on the
// 20 Hz to 20 kHz axis and the level 0..1 of the view.
struct TwAutoListenPoint {
    double frequency = 0.0;
    double level = 0.0;
};
TwAutoListenPoint AutoListenPointAt(const TwGraphEditor& editor, std::int32_t x, std::int32_t y);
