// The analyzer's curves, peak labels, colour strips and sonogram.
#include "graphs/analyzer/analyzer_graphs.h"

#include "controls/basic/rich_text.h"
#include "controls/core/style.h"
#include "foundation/sync/lock.h"
#include "graphs/graph_editor.h"
#include "windows/drawer.h"
#include "xml/values/physical.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int Bins = TwAnalyzerGraphBase::BinCount;
// 20 / ln 10: natural-log magnitude to dB.
constexpr double NeperToDecibel = 8.685889;
// Zero has no finite level in dB, so silence is given this one; it equals a magnitude of 1e-10.
constexpr double LowestDecibel = -200.0;
constexpr float PeakFloor = 1e-10f;
constexpr int MaxPeakLabels = 4;
// Height before the editor's scaling; DrawColorStrip passes it through ScaleY.
constexpr int StripHeight = 10;
constexpr int LabelRise = 20;
constexpr int LabelMargin = 4;
// Wide enough that a label's lines never wrap.
constexpr std::int32_t LabelMeasureWidth = 1 << 16;

// Frequency of display bin i: log-spaced from 20 Hz to 20 kHz over the 1024 bins.
double BinFrequency(int bin) {
    // The bins are evenly spaced in the logarithm: three decades over 1023 steps, so each bin lies
    // about 0.68 percent above the one before.
    return std::pow(10.0, TwAnalyzerLogLowest +
                              (TwAnalyzerLogHighest - TwAnalyzerLogLowest) * bin / (Bins - 1));
}

// Fixed-point weights for red, green and blue of about 0.299, 0.587 and 0.114. They add up to
// 65535, not 65536, so white gives 254 and the result always fits a byte.
std::uint8_t Luminance(TwColor colour) {
    return static_cast<std::uint8_t>(
        (colour.red * 19595U + colour.green * 38469U + colour.blue * 7471U) >> 16);
}

// The clip rectangle of the drawer, narrowed to a rectangle until destroyed.
class ClipGuard {
public:
    ClipGuard(TwDrawer& drawer, const TwRect& rect) : drawer(drawer) {
        drawer.GetClipRect(saved);
        // The intersection never widens the clip that was already set. If the rectangles do not
        // meet, left ends up greater than right, and a loop over the columns then does nothing.
        TwRect clip{std::max(saved.left, rect.left), std::max(saved.top, rect.top),
                    std::min(saved.right, rect.right), std::min(saved.bottom, rect.bottom)};
        drawer.SetClipRect(clip);
        current = clip;
    }
    // Restoring in the destructor covers early returns and exceptions in the drawing code too.
    ~ClipGuard() { drawer.SetClipRect(saved); }
    ClipGuard(const ClipGuard&) = delete;
    ClipGuard& operator=(const ClipGuard&) = delete;
    const TwRect& Get() const noexcept { return current; }

private:
    TwDrawer& drawer;
    TwRect saved{};
    TwRect current{};
};

} // namespace

// ---- helpers ----

TwAnalyzerSampler TwAnalyzerSampler::Select(double binsPerPixel) noexcept {
    TwAnalyzerSampler sampler;
    // Written as a negation so that NaN also ends up in the linear case. With all 1024 bins in
    // view, 2048 columns give 0.5 bins per pixel and are interpolated.
    if (!(binsPerPixel > 1.0)) {
        sampler.kind = Linear;
        sampler.halfWidth = -1;
    } else if (binsPerPixel <= 3.0) {
        sampler.kind = LargerNeighbour;
        sampler.halfWidth = 0;
    } else {
        // The window is centred on the bin and reaches half the bins of a pixel to each side: 5.12
        // bins per pixel gives 5 / 2 = 2, so five bins are searched.
        sampler.kind = WindowMaximum;
        sampler.halfWidth = std::min(static_cast<int>(binsPerPixel), 1 << 20) / 2;
    }
    return sampler;
}

float TwAnalyzerSampler::Sample(const float* table, double x) const noexcept {
    // Here x runs from 0 for the first bin to 1 for the last. NaN is replaced because converting
    // it to an integer would be undefined.
    const double position = std::isnan(x) ? 0.0 : x * (Bins - 1);
    // The index stops at the last bin but one, since table[i + 1] is read below. For x = 1 the
    // position is 1023 and i is 1022; linear interpolation then has t = 1 and returns the last bin
    // exactly.
    const int i = static_cast<int>(std::clamp(position, 0.0, static_cast<double>(Bins - 2)));
    // Once a pixel covers more than one bin, the larger value wins over an average or a single
    // pick; a narrow peak would otherwise flicker or vanish as the view is resized.
    switch (kind) {
    case Linear: {
        const float t = static_cast<float>(position - i);
        return table[i] * (1.0f - t) + table[i + 1] * t;
    }
    case LargerNeighbour:
        return std::max(table[i], table[i + 1]);
    case WindowMaximum:
    default: {
        const int first = std::max(i - halfWidth, 0);
        const int last = std::min(i + halfWidth, Bins - 1);
        if (first > last)
            return 0.0f;
        return *std::max_element(table + first, table + last + 1);
    }
    }
}

// Maps the level range linearly to 0 at the floor and 1 at 0 dB. With a floor of -100, magnitude
// 0.1 is -20 dB and gives (-20 + 100) / 100 = 0.8. Results are not limited: louder than 0 dB gives
// more than 1, below the floor less than 0.
float TwAnalyzerDisplayValue(float magnitude, double floor) noexcept {
    // Zero, negative and NaN magnitudes all fail the comparison, so the logarithm sees only
    // positive values.
    double dB = magnitude > 0.0f ? std::log(static_cast<double>(magnitude)) * NeperToDecibel
                                 : LowestDecibel;
    if (!(dB >= LowestDecibel))
        dB = LowestDecibel;
    // A floor of 0 would divide by zero, and a positive one would turn the scale upside down.
    if (floor >= 0.0)
        return 0.0f;
    return static_cast<float>((dB - floor) / -floor);
}

// Sorts in place, strongest first: quicksort down to ranges of at most eight, which insertion sort
// finishes. Peaks of equal strength may change their order. Null or fewer than two peaks is a
// no-op.
void TwSortAnalyzerPeaks(TwAnalyzerPeak* peaks, int count) noexcept {
    // Differences up to 1e-20 count as equal. The test is strict, so an element never comes before
    // itself, which the scans below need in order to stop.
    const auto before = [](const TwAnalyzerPeak& a, const TwAnalyzerPeak& b) {
        return a.magnitude - b.magnitude > 1e-20f;
    };
    const auto insertion = [&](int first, int last) {
        for (int i = first + 1; i <= last; ++i) {
            const TwAnalyzerPeak item = peaks[i];
            int j = i - 1;
            for (; j >= first && before(item, peaks[j]); --j)
                peaks[j + 1] = peaks[j];
            peaks[j + 1] = item;
        }
    };
    // Iterative over the larger part, recursive over the smaller: depth stays logarithmic.
    const auto sort = [&](auto& self, int first, int last) -> void {
        while (last - first > 7) {
            const int middle = first + (last - first) / 2;
            // Orders first, middle and last, strongest first, so the middle one is their median.
            // This avoids the bad splits that an already sorted list would cause with an end
            // element as pivot.
            if (before(peaks[middle], peaks[first]))
                std::swap(peaks[middle], peaks[first]);
            if (before(peaks[last], peaks[first]))
                std::swap(peaks[last], peaks[first]);
            if (before(peaks[last], peaks[middle]))
                std::swap(peaks[last], peaks[middle]);
            // A copy, because the swaps below may move the middle element while the scans still
            // compare with it.
            const TwAnalyzerPeak pivot = peaks[middle];
            int i = first;
            int j = last;
            // The scans need no bounds test: in the first round the pivot stops both of them, and
            // later the elements already swapped to either side do.
            while (i <= j) {
                while (before(peaks[i], pivot))
                    ++i;
                while (before(pivot, peaks[j]))
                    --j;
                // Swapping also when i equals j moves both indices on, so the loop ends even if
                // all elements are equal.
                if (i <= j)
                    std::swap(peaks[i++], peaks[j--]);
            }
            if (j - first < last - i) {
                self(self, first, j);
                first = i;
            } else {
                self(self, i, last);
                last = j;
            }
        }
        insertion(first, last);
    };
    if (peaks != nullptr && count > 1)
        sort(sort, 0, count - 1);
}

// Returns local maxima, strongest first. The list is empty for a spectrum that nowhere exceeds
// 1e-10.
std::vector<TwAnalyzerPeak> TwFindAnalyzerPeaks(const float* raw) {
    std::vector<TwAnalyzerPeak> peaks;
    const float largest = *std::max_element(raw, raw + Bins);
    if (!(largest > PeakFloor))
        return peaks;
    // A tenth of the largest magnitude, so anything 20 dB or more below the strongest bin is not
    // considered a peak.
    const float threshold = largest * 0.1f;
    // Two bins are compared on either side, so the search covers 2 to 1021. That also guarantees
    // the neighbours which TwRefineAnalyzerPeak reads.
    for (int i = 2; i <= Bins - 3; ++i) {
        const float value = raw[i];
        // All comparisons are strict: two equal bins side by side at the top yield no peak.
        if (value > threshold && value > raw[i - 2] && value > raw[i - 1] && value > raw[i + 1] &&
            value > raw[i + 2])
            peaks.push_back({i, value});
    }
    TwSortAnalyzerPeaks(peaks.data(), static_cast<int>(peaks.size()));
    return peaks;
}

// Both pointers must point at the peak's own entry inside a longer array, because the entries
// before and after it are read.
double TwRefineAnalyzerPeak(const float* display, const double* frequencies) noexcept {
    // The vertex of the parabola through the three display values, at most half a bin from the
    // peak bin, interpolated in log frequency.
    const double low = display[-1];
    const double centre = display[0];
    const double high = display[1];
    const double curvature = low - 2.0 * centre + high;
    // Only a downward curve has a top; a flat or upward one keeps the bin's own frequency. The
    // values 0.6, 0.8, 0.7 give a curvature of -0.3 and an offset of 0.5 * -0.1 / -0.3, about 0.17
    // bins towards the higher neighbour.
    double offset = curvature < 0.0 ? 0.5 * (low - high) / curvature : 0.0;
    if (!std::isfinite(offset))
        offset = 0.0;
    offset = std::clamp(offset, -0.5, 0.5);
    const double neighbour = offset >= 0.0 ? frequencies[1] : frequencies[-1];
    // The ratio and its power need positive frequencies; otherwise the bin's frequency is returned
    // unrefined.
    if (!(frequencies[0] > 0.0) || !(neighbour > 0.0))
        return frequencies[0];
    return frequencies[0] * std::pow(neighbour / frequencies[0], std::fabs(offset));
}

TwColor TwAnalyzerStripColor(const TwValueToColor<5>& map, double value,
                             std::uint8_t graphAlpha) noexcept {
    TwColor colour = map.GetColor(value);
    // Multiplies the two alphas in integers. The added 1 makes a full alpha neutral: 128 * 256 >>
    // 8 stays 128, where 128 * 255 >> 8 would give 127.
    colour.alpha = static_cast<std::uint8_t>((graphAlpha * (colour.alpha + 1U)) >> 8);
    return colour;
}

TwValueToColor<5> TwAnalyzerColorMap(const TwSpectralAnalyzerAdvanced& analyzer) noexcept {
    TwValueToColor<5> map;
    for (int i = 0; i < 5; ++i) {
        const TwAnalyzerColor& c = analyzer.colorMap[i];
        // TwColor is initialized in the order blue, green, red, alpha, so the fields are passed
        // one by one in that order.
        map.colors[i] = TwColor{c.blue, c.green, c.red, c.alpha};
    }
    return map;
}

// ---- TwAnalyzerGraphBase ----

TwAnalyzerGraphBase::TwAnalyzerGraphBase(TwSpectralAnalyzerAdvanced& analyzer,
                                         const TwSpectralAnalyzerAdvanced::GraphState* state)
    : analyzer(analyzer), state(state != nullptr ? state : &ownState) {}

// Starts again from the source on each call. This matters because PrepareDisplay divides raw in
// place when normalizing: drawing twice without a new measurement would divide twice.
float TwAnalyzerGraphBase::Measure() {
    Fetch(raw);
    analyzer.ApplyPrefilter(raw);
    analyzer.GetPostProcessor().Process(raw);
    return *std::max_element(raw, raw + BinCount);
}

void TwAnalyzerGraphBase::SyncFromState() noexcept {
    SetGraphFlag(VisibleFlag, state->shown);
    fill = state->fill;
    showPeaks = state->peaks;
    showColorStrip = state->colorStrip;
    stripIndex = state->stripIndex;
    alphaFactor = static_cast<float>(state->alphaFactor);
    colorIndex = state->styleColorIndex;
    // An alpha of 0 in ownColor means that the graph has no colour of its own, which is what the
    // other branch stores.
    if (state->hasOwnColor) {
        const TwAnalyzerColor& c = state->ownColor;
        // An own colour needs a non-zero alpha to count as one.
        ownColor = TwColor{c.blue, c.green, c.red, std::max<std::uint8_t>(c.alpha, 1)};
    } else {
        ownColor = TwColor{0, 0, 0, 0};
    }
}

// Has to run under the engine lock and after the common maximum is known. PrepareDisplay,
// DisplayFromRaw and DrawColorStrip then read these copies instead of the analyzer.
void TwAnalyzerGraphBase::CaptureDrawSettings() noexcept {
    drawSettings.normalize = analyzer.normalize;
    drawSettings.commonMaximum = analyzer.commonMaximum;
    drawSettings.floor = analyzer.GetFloor();
    drawSettings.map = TwAnalyzerColorMap(analyzer);
}

// Shared by the curves and the sonogram rows. It uses the captured floor, so CaptureDrawSettings
// must have run first.
void TwAnalyzerGraphBase::DisplayFromRaw() noexcept {
    const double floor = drawSettings.floor;
    for (int i = 0; i < BinCount; ++i)
        display[i] = TwAnalyzerDisplayValue(raw[i], floor);
}

void TwAnalyzerGraphBase::SelectSamplerFor(const TwGraphEditor& editor) noexcept {
    const TwRect& area = editor.GetGraphArea();
    const double columns = area.right - area.left + 1;
    // The view's width is a fraction of the whole axis, so this is the number of bins per column.
    // The full view on 512 columns gives 2; zoomed in to a quarter it gives 0.5 and the sampler
    // changes from the larger neighbour to interpolation.
    const double bins =
        (editor.GetViewXMax() - editor.GetViewXMin()) * BinCount / std::max(columns, 1.0);
    sampler = TwAnalyzerSampler::Select(bins);
}

// Brings raw into display form and draws the extras. Display values and sampler must be ready
// before the labels and the strip use them. The curve's Draw calls this first, so its line and
// fill are painted over both.
void TwAnalyzerGraphBase::PrepareDisplay(TwGraphEditor& editor, TwDrawer& drawer, TwColor colour) {
    if (drawSettings.normalize) {
        const float largest = drawSettings.commonMaximum;
        // When the common maximum is practically zero, the curve is scaled by its own largest bin;
        // if that is silent too, nothing is divided. With a maximum of 0.25, a bin of 0.25 becomes
        // 1 (0 dB) and one of 0.025 becomes 0.1 (-20 dB).
        const float divisor = largest > 1e-6f ? largest : *std::max_element(raw, raw + BinCount);
        if (divisor > 1e-6f) {
            for (float& value : raw)
                value /= divisor;
        }
    }
    DisplayFromRaw();
    SelectSamplerFor(editor);
    if (showPeaks)
        DrawPeakLabels(editor, drawer, colour);
    if (showColorStrip)
        DrawColorStrip(editor, drawer, colour);
}

void TwAnalyzerGraphBase::DrawPeakLabels(TwGraphEditor& editor, TwDrawer& drawer, TwColor colour) {
    const std::vector<TwAnalyzerPeak> peaks = TwFindAnalyzerPeaks(raw);
    // The list is sorted, so the limit keeps the strongest four.
    const int count = std::min(static_cast<int>(peaks.size()), MaxPeakLabels);
    if (count == 0)
        return;
    const TwRect& area = editor.GetGraphArea();
    const double width = area.right - area.left;
    const double height = area.bottom - area.top;
    const double viewX = editor.GetViewXMax() - editor.GetViewXMin();
    const double viewY = editor.GetViewYMax() - editor.GetViewYMin();
    // Each of these is a divisor or a scale below; a graph without area or range gets no labels.
    if (width <= 0.0 || height <= 0.0 || viewX <= 0.0 || viewY <= 0.0)
        return;
    // The text stands on a box filled in the graph's colour, so it is black on a bright colour and
    // white on a dark one.
    const TwColor text =
        Luminance(colour) >= 128 ? TwColor{0, 0, 0, 255} : TwColor{255, 255, 255, 255};
    // Weakest first, so that the strongest is drawn last.
    for (int rank = count - 1; rank >= 0; --rank) {
        const int bin = peaks[rank].bin;
        const double frequencies[3] = {BinFrequency(bin - 1), BinFrequency(bin),
                                       BinFrequency(bin + 1)};
        // Passes the middle of the three frequencies and the peak's own display value, so the
        // indices -1 to 1 are valid in both arrays.
        const double f = TwRefineAnalyzerPeak(display + bin, frequencies + 1);
        // Back from frequency to the axis fraction from 0 to 1; the 3 is the number of decades
        // from 20 Hz to 20 kHz. 200 Hz is one decade up and gives a third.
        const double x = (std::log10(f) - TwAnalyzerLogLowest) / 3.0;
        const auto px =
            static_cast<std::int32_t>((x - editor.GetViewXMin()) * width / viewX + area.left);
        const auto py = static_cast<std::int32_t>(
            area.bottom - height * (display[bin] - editor.GetViewYMin()) / viewY);
        // Peaks scrolled or zoomed out of view are skipped without moving weaker ones up, so fewer
        // than four labels can appear.
        if (px < area.left || px > area.right || py < area.top || py > area.bottom)
            continue;
        TwColor marker = colour;
        // Weaker peaks are fainter: with an opaque graph colour the alpha is 255 for the strongest
        // and 255 - 93 = 162 for the fourth.
        marker.alpha = static_cast<std::uint8_t>(((255U - 31U * rank) * (colour.alpha + 1U)) >> 8);
        // Rich text: the frequency and, in a paragraph of its own, the note name, measured
        // without bounds in the small font.
        const TwSTML label(TwSTMLEscape(FormatFrequency(f))
                               .Concat(TwString("<p>"))
                               .Concat(TwSTMLEscape(FormatNoteName(f))));
        std::int32_t used = 0;
        const std::int32_t labelHeight =
            label.HeightForWidth(drawer, TwStdFont::Small, LabelMeasureWidth, &used) + LabelMargin;
        const std::int32_t labelWidth = used + LabelMargin;
        // The box sits centred above the anchor, kept inside the graph area.
        const std::int32_t anchorY = py - LabelRise;
        // Right and bottom are inclusive, hence the -1: a box 40 wide starting at 100 ends at 139.
        TwRect box{px - labelWidth / 2, anchorY - labelHeight, px - labelWidth / 2 + labelWidth - 1,
                   anchorY - 1};
        // Each correction moves the whole box and keeps its size, so the measured text still fits.
        // Should the box be wider than the area, the right-hand correction comes later and
        // decides.
        if (box.left < area.left)
            box = {area.left, box.top, area.left + labelWidth - 1, box.bottom};
        if (box.right > area.right)
            box = {area.right - labelWidth + 1, box.top, area.right, box.bottom};
        if (box.top < area.top)
            box = {box.left, area.top, box.right, area.top + labelHeight - 1};
        drawer.FillCircle({px, py}, 2, marker, TwColorOp::Alphablend);
        const std::int32_t middle = (box.top + box.bottom) / 2;
        const std::int32_t edge = px >= box.left ? box.right : box.left;
        // The pointer line runs level from the box edge to halfway towards the peak, then straight
        // to the peak's dot. The box is filled afterwards.
        drawer.MoveToSubpixel({static_cast<double>(edge), static_cast<double>(middle)});
        drawer.LineToSubpixel({(edge + px) / 2.0, static_cast<double>(middle)}, marker,
                              TwColorOp::Alphablend);
        drawer.LineToSubpixel({static_cast<double>(px), static_cast<double>(py)}, marker,
                              TwColorOp::Alphablend);
        drawer.FillRectangle(box.left, box.top, box.right, box.bottom, marker,
                             TwColorOp::Alphablend);
        label.Draw(drawer,
                   {box.left + LabelMargin / 2, box.top + LabelMargin / 2, box.right, box.bottom},
                   TwStdFont::Small, text);
    }
}

void TwAnalyzerGraphBase::DrawColorStrip(TwGraphEditor& editor, TwDrawer& drawer, TwColor colour) {
    const TwRect& area = editor.GetGraphArea();
    const std::int32_t height = editor.ScaleY(StripHeight);
    // Strips stack upwards from the bottom edge by their index, so several graphs can show theirs
    // at once. With a height of 10 and a bottom of 300, strip 2 spans 270 to 280.
    const std::int32_t bottom = area.bottom - height * stripIndex;
    const std::int32_t top = area.bottom - height * (stripIndex + 1);
    // A strip lying wholly above the area is skipped; one that only partly sticks out is cut at
    // the top edge in the loop.
    if (bottom < area.top)
        return;
    const TwValueToColor<5>& map = drawSettings.map;
    TwGraphTransform transform;
    transform.Update(editor, 0.0, 1.0, 0.0, 1.0);
    for (std::int32_t column = area.left; column <= area.right; ++column) {
        // Each column is sampled like the curve itself, so the colours line up with the curve
        // above them.
        const double x = transform.PixelToX(column);
        drawer.FillRectangle(column, std::max(top, area.top), column, bottom,
                             TwAnalyzerStripColor(map, sampler.Sample(display, x), colour.alpha),
                             TwColorOp::Alphablend);
    }
}

// ---- TwAnalyzerCurveGraph ----

TwAnalyzerCurveGraph::TwAnalyzerCurveGraph(TwSpectralAnalyzerAdvanced& analyzer,
                                           const TwSpectralAnalyzerAdvanced::GraphState* state,
                                           TwSpectralAnalyzer::ChannelPipeline* pipeline, int kind)
    : TwAnalyzerGraphBase(analyzer, state), pipeline(pipeline), kind(kind) {}

// Keeps the pointer, not a copy: the array has to outlive the graph, and new content, such as a
// pasted spectrum, appears with the next Measure.
TwAnalyzerCurveGraph::TwAnalyzerCurveGraph(TwSpectralAnalyzerAdvanced& analyzer,
                                           const TwSpectralAnalyzerAdvanced::GraphState* state,
                                           const float* constantSpectrum)
    : TwAnalyzerGraphBase(analyzer, state), constantSpectrum(constantSpectrum) {}

// A constant spectrum takes precedence over the pipeline, and a graph with neither source reads as
// silence.
void TwAnalyzerCurveGraph::Fetch(float* out) {
    if (constantSpectrum != nullptr) {
        std::memcpy(out, constantSpectrum, sizeof(float) * BinCount);
        return;
    }
    if (pipeline == nullptr) {
        std::fill(out, out + BinCount, 0.0f);
        return;
    }
    analyzer.ReadSpectrum(*pipeline, kind, out, analyzer.deharmonize);
}

void TwAnalyzerCurveGraph::Draw(TwGraphEditor& editor, TwDrawer& drawer) {
    const TwRect& area = editor.GetGraphArea();
    if (area.IsEmpty())
        return;
    // Set before PrepareDisplay, so that labels and strip are confined to the graph area as well.
    ClipGuard clip(drawer, area);
    const TwColor colour = GetColor(editor, drawer);
    PrepareDisplay(editor, drawer, colour);
    TwGraphTransform transform;
    transform.Update(editor, 0.0, 1.0, 0.0, 1.0);
    TwColor fillColour = colour;
    // The fill gets 100/256 of the line's opacity, about 39 percent: an opaque colour fills with
    // alpha 100, so the line stands out against it.
    fillColour.alpha = static_cast<std::uint8_t>(((colour.alpha + 1U) * 100U) >> 8);
    // The row of the level floor, where the fill starts. Adding 0.5 before floor rounds to the
    // nearest pixel for negative positions too, which a plain cast would not do.
    const auto baseline = static_cast<std::int32_t>(std::floor(transform.YToPixel(0.0) + 0.5));
    const TwRect& columns = clip.Get();
    double previous = 0.0;
    // Walks the clipped columns only, so a partial repaint costs no more than the part it shows.
    for (std::int32_t column = columns.left; column <= columns.right; ++column) {
        const double x = transform.PixelToX(column);
        // Levels below the floor or above 0 dB are pinned to the ends of the scale instead of
        // running off it.
        const double v = std::clamp(static_cast<double>(sampler.Sample(display, x)), 0.0, 1.0);
        const double y = transform.YToPixel(v);
        if (fill) {
            const auto top = static_cast<std::int32_t>(std::floor(y + 0.5));
            // The curve may lie on either side of the baseline in pixel terms, so the two are put
            // in order for the rectangle.
            drawer.FillRectangle(column, std::min(top, baseline), column, std::max(top, baseline),
                                 fillColour, TwColorOp::Alphablend);
        }
        // A segment joins a column to the one before it, so the first column only records its
        // height.
        if (drawLine && column > columns.left) {
            const auto segment = [&](double dx, double dy) {
                drawer.MoveToSubpixel({column - 1 + dx, previous + dy});
                drawer.LineToSubpixel({column + dx, y + dy}, colour, TwColorOp::Alphablend);
            };
            segment(0.0, 0.0);
            // Three more strokes one pixel lower, centred and shifted one pixel to either side,
            // thicken the line.
            if (thickLine) {
                segment(0.0, 1.0);
                segment(-1.0, 1.0);
                segment(1.0, 1.0);
            }
        }
        previous = y;
    }
}

// ---- TwAnalyzerSonogramGraph ----

TwAnalyzerSonogramGraph::TwAnalyzerSonogramGraph(TwSpectralAnalyzerAdvanced& analyzer,
                                                 TwSpectralAnalyzer::ChannelPipeline& pipeline)
    : TwAnalyzerGraphBase(analyzer, nullptr), pipeline(pipeline) {
    // The sonogram has no record in the analyzer, and SyncFromState is not called for it, so its
    // fields are set here. It starts hidden until SyncGraphs finds it switched on.
    showColorStrip = false;
    fill = false;
    SetGraphFlag(VisibleFlag, false);
    SetGraphFlag(EnabledFlag, false);
}

TwAnalyzerSonogramGraph::~TwAnalyzerSonogramGraph() = default;

void TwAnalyzerSonogramGraph::Fetch(float* out) {
    analyzer.ReadSpectrum(pipeline, TwAnalyzerKindAverage, out, analyzer.deharmonize);
}

// Called by the pipeline for a new frame, possibly while the GUI paints. It must not wait or
// allocate, so it only stores one row of magnitudes in buffers prepared beforehand; colouring is
// left to Draw.
void TwAnalyzerSonogramGraph::OnFrame() {
    // Zero until the first Draw has set up the rows, and again after ClearRows: without a history
    // there is nothing to capture for.
    if (ringLength.load(std::memory_order_acquire) <= 0)
        return;
    // The paint holds the lock only while it swaps the rows; a frame then is dropped.
    if (listenerLock.Lock(0) != 0)
        return;
    // A row is dropped when the paint has fallen behind and the buffer is full, or when the FFT
    // has grown beyond the scratch space, until AllocateCaptures enlarges it. The first test also
    // fails while pending has no rows at all.
    if (pendingCount < static_cast<int>(pending.size()) &&
        analyzer.GetFFTSize() / 2 <= scratchCapacity.load(std::memory_order_relaxed)) {
        ReadOut(pending[static_cast<std::size_t>(pendingCount)].data());
        ++pendingCount;
    }
    listenerLock.Unlock();
}

// Prepares everything OnFrame writes to. The scratch space grows with the FFT but is not reduced
// for a shorter one.
void TwAnalyzerSonogramGraph::AllocateCaptures() {
    const int bins = std::max(analyzer.GetFFTSize() / 2, 1);
    if (scratchCapacity.load() >= bins && pending.size() == MaxPendingRows)
        return;
    std::vector<std::vector<float>> made(MaxPendingRows, std::vector<float>(BinCount, 0.0f));
    std::vector<std::vector<float>> spare(MaxPendingRows, std::vector<float>(BinCount, 0.0f));
    std::vector<float> values(static_cast<std::size_t>(bins), 0.0f);
    std::vector<float> copy(static_cast<std::size_t>(bins), 0.0f);
    // The new buffers are built before the lock is taken and swapped in under it, so OnFrame loses
    // as few frames as possible. As the lock is declared last, it is released first and the old
    // buffers are freed outside it.
    TwLocker lock(listenerLock);
    pending.swap(made);
    taken.swap(spare);
    scratch.swap(values);
    scratchCopy.swap(copy);
    // Rows not yet taken went out with the old buffers, so the count has to start over.
    pendingCount = 0;
    scratchCapacity.store(bins, std::memory_order_relaxed);
}

// Writes one row of linear magnitudes. It runs with the listener lock held and uses only member
// buffers, so OnFrame allocates nothing here.
void TwAnalyzerSonogramGraph::ReadOut(float* out) noexcept {
    std::fill(out, out + BinCount, 0.0f);
    const int bins = analyzer.GetFFTSize() / 2;
    // Leaves the band's linear, deharmonized magnitudes in scratch. False means that the band has
    // no processor or one of another length, and scratch must not be used then.
    const auto readBand = [&](int band) {
        const TwSpectralAnalyzer::BlockProcessor* processor =
            pipeline.GetProcessor(band, TwAnalyzerKindAverage);
        if (processor == nullptr || processor->GetBinCount() != bins)
            return false;
        processor->Read(scratch.data());
        // Pipelines that store logarithms are converted back first, so the steps after this see
        // linear values in either case.
        if (pipeline.HasLogMagnitudes()) {
            for (int i = 0; i < bins; ++i)
                scratch[static_cast<std::size_t>(i)] =
                    std::exp(scratch[static_cast<std::size_t>(i)]);
        }
        TwSpectralAnalyzer::Deharmonize(scratch.data(), scratchCopy.data(), bins,
                                        analyzer.deharmonize);
        return true;
    };
    // Without super resolution there is one band, which covers the whole display by itself.
    if (!pipeline.IsSuperResolution()) {
        if (readBand(0))
            TwSpectralAnalyzer::MapToDisplayBins(analyzer.GetDisplayMap(), scratch.data(), bins,
                                                 out, true);
        return;
    }
    // Bands are combined as logarithms: each is mapped, converted, weighted by the crossfade and
    // added, and the sum is turned back at the end.
    for (int band = 0; band < TwSpectralAnalyzer::BandCount; ++band) {
        if (!readBand(band))
            continue;
        // A band spans two border intervals, from border band + 2 up to border band, so
        // neighbouring bands share an interval in which they are blended. The last band has no
        // such lower border and reaches down to bin 0.
        const int lowest = band + 2 <= TwSpectralAnalyzer::BandCount
                               ? TwSpectralAnalyzer::BandBorders[band + 2]
                               : 0;
        const int highest = TwSpectralAnalyzer::BandBorders[band];
        std::fill(std::begin(bandScratch), std::end(bandScratch), 0.0f);
        TwSpectralAnalyzer::MapToDisplayBins(analyzer.GetBandMap(band), scratch.data(), bins,
                                             bandScratch + lowest, true);
        // Bins the mapping left at zero have a logarithm of minus infinity, which would spoil the
        // weighting and the sum; the floor replaces it.
        for (float& value : bandScratch)
            value = std::max(std::log(value), TwSpectralAnalyzer::LogFloor);
        TwSpectralAnalyzer::CrossfadeBand(band, bandScratch);
        for (int i = lowest; i <= highest; ++i)
            out[i] += bandScratch[i];
    }
    for (int i = 0; i < BinCount; ++i)
        out[i] = std::exp(out[i]);
}

// Frees the history and returns to the state before the first Draw. The lock keeps OnFrame out
// while the buffers go. The zero capacity makes AllocateCaptures build them anew, and the reset
// key goes with the empty history to force a full rebuild.
void TwAnalyzerSonogramGraph::ClearRows() {
    TwLocker lock(listenerLock);
    ringLength.store(0, std::memory_order_release);
    history.clear();
    ring.Free();
    pending.clear();
    taken.clear();
    scratchCapacity.store(0);
    pendingCount = 0;
    writeIndex = 0;
    readIndex = 0;
    fillOffset = 0;
    key = ViewKey{};
}

// The row to draw at the top. During the first fill fillOffset is -n, so with n = 100 and 10 rows
// written -90 is raised to 0 and the rows grow downwards from the top. After the first wrap
// fillOffset is 0 and the result is writeIndex, the oldest row.
int TwAnalyzerSonogramGraph::GetFirstDrawnRow() const noexcept {
    const int n = static_cast<int>(history.size());
    if (n == 0)
        return 0;
    return std::max((fillOffset + writeIndex) % n, 0);
}

TwAnalyzerSonogramGraph::ViewKey
TwAnalyzerSonogramGraph::MakeKey(const TwGraphEditor& editor) const {
    // Whatever influences the colours of a finished row belongs in this key; a setting left out
    // would leave the old rows unchanged on screen. Opacity is missing on purpose, as it is
    // applied when the image is copied.
    const TwRect& area = editor.GetGraphArea();
    ViewKey made;
    made.height = area.bottom - area.top + 1;
    made.width = area.right - area.left + 1;
    made.slope = analyzer.slope;
    made.gain = analyzer.gain;
    // The accessor is not const, although the kernel is only read here.
    made.smoothingWidth =
        const_cast<TwSpectralAnalyzerAdvanced&>(analyzer).GetSmoothingKernel().GetHalfWidth();
    made.xMin = editor.GetViewXMin();
    made.xMax = editor.GetViewXMax();
    made.floor = analyzer.GetFloor();
    std::copy(std::begin(analyzer.colorMap), std::end(analyzer.colorMap), made.colors);
    made.prefilter = analyzer.IsPrefilterActive();
    return made;
}

void TwAnalyzerSonogramGraph::TakePending() {
    int count = 0;
    {
        TwLocker lock(listenerLock);
        // Swapping the buffers takes the same short time for any number of rows; the copying below
        // then runs without the lock, while OnFrame fills the other set.
        pending.swap(taken);
        count = pendingCount;
        pendingCount = 0;
    }
    const int n = static_cast<int>(history.size());
    for (int row = 0; row < count; ++row) {
        ++writeIndex;
        // From the first wrap on every row holds data, so the offset for the initial fill is no
        // longer needed.
        if (writeIndex >= n) {
            writeIndex = 0;
            fillOffset = 0;
        }
        // writeIndex has already moved on, so the row belongs one place before it. With n = 100, a
        // step from 4 to 5 fills row 4, and the wrap to 0 fills (100 + 0 - 1) % 100 = 99. The
        // caller makes sure that n is not 0.
        std::memcpy(history[static_cast<std::size_t>((n + writeIndex - 1) % n)].data(),
                    taken[static_cast<std::size_t>(row)].data(), sizeof(float) * BinCount);
    }
}

void TwAnalyzerSonogramGraph::ResizeRows(int rows) {
    // With the row count unchanged the captured history is kept, and a change of zoom or colours
    // just renders it again.
    if (rows != static_cast<int>(history.size())) {
        writeIndex = 0;
        readIndex = 0;
        fillOffset = -rows;
        history.resize(static_cast<std::size_t>(rows), std::vector<float>(BinCount, 0.0f));
        // From here on OnFrame no longer returns early. Until AllocateCaptures below has run, it
        // still finds no room in an empty pending and stores nothing.
        ringLength.store(rows, std::memory_order_release);
    }
    if (ring.GetWidth() != viewWidth || ring.GetHeight() != rows)
        ring.Create({viewWidth, rows}, false);
    AllocateCaptures();
    for (int row = 0; row < rows; ++row)
        RenderRow(row);
}

// The history holds magnitudes before prefilter and post-processing, which is why old rows can
// follow a change of settings. Both steps work in place, so they are given a copy of the row.
void TwAnalyzerSonogramGraph::RenderRow(int index) {
    std::memcpy(raw, history[index].data(), sizeof(float) * BinCount);
    analyzer.ApplyPrefilter(raw);
    analyzer.GetPostProcessor().Process(raw);
    DisplayFromRaw();
    TwColor* pixels = ring.GetRow(index);
    // Dividing by width - 1 puts the last column exactly on the right end of the view: 101 columns
    // over 0 to 1 give steps of 0.01. A single column would divide by zero and uses the left end.
    const double step = viewWidth > 1 ? (viewXMax - viewXMin) / (viewWidth - 1) : 0.0;
    for (int column = 0; column < viewWidth; ++column)
        pixels[column] = map.GetColor(sampler.Sample(display, viewXMin + column * step));
}

// Takes over the captured rows, renders those that are new, or all of them when the view or
// settings changed, and copies the image in two parts.
void TwAnalyzerSonogramGraph::Draw(TwGraphEditor& editor, TwDrawer& drawer) {
    const TwRect& area = editor.GetGraphArea();
    if (area.IsEmpty())
        return;
    viewWidth = area.right - area.left + 1;
    viewXMin = editor.GetViewXMin();
    viewXMax = editor.GetViewXMax();
    SelectSamplerFor(editor);

    std::int32_t alpha = 0;
    {
        // The rows are rendered with the analyzer's settings, smoothing kernel and FFT length,
        // which a state load changes under the engine lock.
        TwLocker lock(analyzer.GetEngineLock());
        // RenderRow reads the floor and the colour map from these copies, so they are refreshed
        // before any row is rendered.
        CaptureDrawSettings();
        map = drawSettings.map;
        // A longer FFT needs a larger read-out scratch.
        if (!history.empty())
            AllocateCaptures();
        const ViewKey current = MakeKey(editor);
        const bool rebuild = !(current == key) || history.empty();
        if (!history.empty()) {
            // Taken before a possible rebuild as well, so that the latest frames are part of the
            // rows it renders.
            TakePending();
            const int n = static_cast<int>(history.size());
            if (!rebuild) {
                // Renders just the rows added since the last paint, across the wrap if need be:
                // with n = 100, readIndex 98 and writeIndex 1 these are rows 98, 99 and 0.
                for (; readIndex != writeIndex; readIndex = (readIndex + 1) % n)
                    RenderRow((n + readIndex) % n);
            }
        }
        if (rebuild) {
            key = current;
            ResizeRows(current.height);
            // The rebuild has rendered every row, so none is left over for the next paint.
            readIndex = writeIndex;
        }
        // Read while the lock is still held; the copying below needs nothing more from the
        // analyzer.
        alpha =
            static_cast<std::int32_t>(std::clamp(analyzer.sonogramAlphaFactor, 0.0, 1.0) * 255.0);
    }

    const int n = static_cast<int>(history.size());
    if (n == 0)
        return;
    ClipGuard clip(drawer, area);
    if (alpha <= 0)
        return;
    // Rows first .. n - 1 from the top, then rows 0 .. first - 1 below them.
    const int first = GetFirstDrawnRow();
    // The screen line where the ring wraps. With n = 100 and first = 30, rows 30 to 99 fill the
    // upper 70 lines and rows 0 to 29 the 30 below, so time runs downwards.
    const std::int32_t split = area.top + (n - first);
    drawer.BitBlt({area.left, area.top, area.right, split - 1}, ring, 0, first, alpha,
                  TwColorOp::Alphablend);
    // With first at 0 the copy above has already shown all rows, and a second one would have no
    // height.
    if (first > 0)
        drawer.BitBlt({area.left, split, area.right, split + first - 1}, ring, 0, 0, alpha,
                      TwColorOp::Alphablend);
}
