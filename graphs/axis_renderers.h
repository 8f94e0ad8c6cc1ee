// Axis renderers: lists of labelled marks laid out to fit a pixel span (labels that would overlap
// are dropped and kept as minor marks), the three mark lists (meter dB, linear dB, logarithmic
// frequency), and TwStaticAxis, the control that draws one renderer with ticks beside a meter.
#pragma once

#include "controls/core/control.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TwDrawer;
class TwFont;

// One labelled mark at a position 0..1 of the whole axis; the layout fields are written by the
// last Render.
struct TwAxisMark {
    TwString label;
    double position = 0.0;
    double pixel = 0.0;
    double viewPosition = 0.0;
    std::int32_t labelSize = 0;
    TwRect labelRect = TwEmptyRect;
    // Positions 0..1 of finer unlabelled marks that belong to this mark.
    std::vector<double> minorPositions;
};

struct TwAxisLayoutParams {
    std::int32_t gap = 10; // minimal pixels between two labels
    bool ticks = true;
    bool flip = false;
    std::int32_t tickLength = 2;
};

// What Render places. Clear keeps the arrays' storage, so a caller that keeps one result
// allocates only on its first paints.
struct TwAxisLayout {
    std::vector<TwAxisMark*> placed;              // ascending by position; borrowed
    std::vector<std::pair<double, double>> minor; // {pixel, position}
    bool keepsMinor = false;
    void Clear() noexcept {
        placed.clear();
        minor.clear();
        keepsMinor = false;
    }
};

// Orientation 1 lays the marks along the rectangle's width; 2 along its height, position 0 at
// the bottom. GUI thread; one caller lays a renderer out at a time.
class TwAxisRenderer {
public:
    static constexpr std::int32_t Horizontal = 1;
    static constexpr std::int32_t Vertical = 2;

    virtual ~TwAxisRenderer() = default;
    // Lays the marks out for the view [viewStart, viewEnd] of the axis (0 and 1 for the whole
    // axis). The font measures the labels; null measures 6 pixels per character and 12 rows (for
    // drawers without fonts). An empty or non-finite view places nothing.
    virtual void Render(TwFont* font, const TwRect& rect, std::int32_t orientation,
                        TwAxisLayout& result, const TwAxisLayoutParams& params, double viewStart,
                        double viewEnd) = 0;
    // Lays out the whole axis and draws ticks (in the text colour at about half its alpha) and
    // labels in the text colour.
    void DrawStatic(TwDrawer& drawer, TwFont* font, TwColor textColour, const TwRect& rect,
                    std::int32_t orientation, const TwAxisLayoutParams& params);
};

// A renderer over its own list of marks (owned).
class TwAxisRendererList : public TwAxisRenderer {
public:
    // Lists longer than this are never built: their labels could not be read anyway.
    static constexpr int MaximalMarks = 1000;

    void Render(TwFont* font, const TwRect& rect, std::int32_t orientation, TwAxisLayout& result,
                const TwAxisLayoutParams& params, double viewStart, double viewEnd) override;
    const std::vector<std::unique_ptr<TwAxisMark>>& GetMarks() const noexcept { return marks; }
    bool KeepsMinorMarks() const noexcept { return keepsMinor; }

protected:
    TwAxisMark& AddMark(const TwString& label, double position);

    std::vector<std::unique_ptr<TwAxisMark>> marks;
    bool keepsMinor = false;

private:
    std::vector<TwAxisMark*> candidates; // reused by Render
};

// Meter scale: "silence" at 0, then every 6 dB from -120 dB up to the maximum at the square
// root of the linear amplitude relative to the maximum. Keeps minor marks.
class TwAxisRendererVolumedB : public TwAxisRendererList {
public:
    explicit TwAxisRendererVolumedB(std::int32_t maximumDb);
};

// Evenly spaced dB marks from the minimum to the maximum, 0 on the grid when the range holds it.
// Keeps no minor marks.
class TwAxisRendererVolumedBValues : public TwAxisRendererList {
public:
    TwAxisRendererVolumedBValues(double minimumDb, double maximumDb, std::int32_t step,
                                 bool withUnit);
    // Rebuilds the list. Non-finite limits or a step below 1 give no marks; a step that would
    // give more than MaximalMarks marks is doubled until it does not.
    void Build(double minimumDb, double maximumDb, std::int32_t step, bool withUnit);
};

// Marks at 20, 50, 100 ... 20k Hz within [10^low, 10^high] (the arguments are log10 of the
// frequencies), with the subdivision frequencies as minor positions. Keeps minor marks.
class TwAxisRendererFrequencyLog : public TwAxisRendererList {
public:
    TwAxisRendererFrequencyLog(double logLowest, double logHighest);
};

// A static control that draws its renderer's labels with tick marks: horizontally when wider
// than high, else vertically. The renderer is borrowed. Passes hit tests to the control behind.
class TwStaticAxis : public TwControl {
public:
    TwStaticAxis(TwControl* parent, const TwString& name, TwAxisRenderer* renderer);
    void DrawContents(TwDrawer& drawer) override;
    // How the labels are laid out: ticks, flipped sides, gaps.
    void SetLayoutParams(const TwAxisLayoutParams& value) noexcept { params = value; }
    const TwAxisLayoutParams& GetLayoutParams() const noexcept { return params; }

private:
    TwAxisRenderer* renderer;
    TwAxisLayoutParams params;
};

// The meters panel's scale columns (graphs/meters/meter_scale.h), owners of their renderers:
// a TwPeakMeter::AxisdB (meter dB scale, maximum 0 dB), and a TwPeakMeter::AxisdBLogarithmic
// with unit texts from the minimum to the maximum dB, whose step of 0 or below becomes a quarter
// of the range rounded to the nearest integer (5 for -20 to 0 dB).
TwControl* CreateAxisdB(TwControl* parent, bool flip, bool ticks);
TwControl* CreateAxisdBLogarithmic(TwControl* parent, bool flip, bool ticks, double minimumDb,
                                   double maximumDb, double step);
