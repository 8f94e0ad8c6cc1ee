// TwGraphEditor: the control that shows graphs in a zoomable view with labelled axes, a grid and
// a value read-out, and TwGraph::TwOverlayPainter, the child that repaints one fast graph alone.
#pragma once

#include "controls/core/control.h"
#include "controls/core/control_invalidator.h"
#include "graphs/graph.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TwAxisRenderer;
class TwFont;
class TwZoomer;

// Coordinates: pixels of the control; the normalised view space (0 to 1 on both axes over the
// whole scrollable range, the visible part viewXMin..viewXMax, viewYMin..viewYMax); data values
// (value = min + u * (max - min) per axis). The view changes only through the zoomers and the
// gestures; owners set the ranges, flags and renderers after construction. GUI thread.
class TwGraphEditor : public TwControl {
public:
    // Bits of the editor flags.
    static constexpr std::uint32_t ZoomXFlag = 1;
    static constexpr std::uint32_t ZoomYFlag = 2;
    static constexpr std::uint32_t XLabelsFlag = 4;
    static constexpr std::uint32_t YLabelsFlag = 8;
    static constexpr std::uint32_t AxisLinesFlag = 16;
    static constexpr std::uint32_t ValueReadOutFlag = 32;
    static constexpr std::uint32_t RectangleZoomFlag = 64;
    static constexpr std::uint32_t ScrollFlag = 128;
    static constexpr std::uint32_t Y2LabelsFlag = 256;
    // The smallest page a zoomer allows, of the whole range.
    static constexpr double MinimalPage = 1e-8;

    using ValueText = std::function<TwString(TwGraphEditor&, double)>;
    using PointText = std::function<TwString(TwGraphEditor&, double, double)>;

    TwGraphEditor(TwControl* parent, const TwString& name);
    // Empties the graph list without deleting the graphs.
    ~TwGraphEditor() override;

    // Appends the graph (borrowed). With adoptRanges, the first graph's GetRanges become the
    // x and y ranges; an overlay graph gets its painter child.
    void AddGraph(TwGraph* graph, bool adoptRanges);
    const std::vector<TwGraph*>& GetGraphs() const noexcept { return graphs; }
    // Takes the graph out of the list (a graph being destroyed calls it).
    void ForgetGraph(TwGraph* graph) noexcept;

    // Null restores the default: the normalised value as a percentage.
    void SetXTextFunction(ValueText function);
    void SetYTextFunction(ValueText function);
    void SetY2TextFunction(ValueText function);
    // Null restores the default: x text, a line feed, y text.
    void SetPointTextFunction(PointText function);
    TwString FormatX(double x);
    TwString FormatY(double y);
    TwString FormatY2(double y);
    TwString FormatPoint(double x, double y);

    // Normalised coordinates of an editor pixel.
    double PixelToX(double px) const noexcept;
    double PixelToY(double py) const noexcept;
    void ZoomInAt(std::int32_t px, std::int32_t py);
    void ZoomOutAt(std::int32_t px, std::int32_t py);
    // Takes the view from the zoomers, relayouts and tells every graph.
    void OnZoomerChanged();
    // The text of the hover box of the current paint; graphs call it from Draw. Alpha 0 of the
    // colour: the default colour.
    void SetHoverText(const TwString& text, TwColor colour);
    // The nearest grid line of the last paint (0 and 1 included), the upper one on a tie; x
    // itself before any paint or without grid lines.
    double SnapToGridX(double x);
    double SnapToGridY(double y);

    // Left, top, right, bottom margins around the graph area, scaled by the style.
    TwRect GetMargins() const noexcept;
    const TwRect& GetGraphArea() const noexcept { return area; }
    const TwRect& GetFrameRect() const noexcept { return frame; }
    const TwRect& GetOverlayRect() const noexcept { return overlay; }
    TwZoomer* GetZoomerX() const noexcept { return zoomerX; }
    TwZoomer* GetZoomerY() const noexcept { return zoomerY; }
    TwControlInvalidator& GetInvalidator() noexcept { return *invalidator; }
    // Renderers are borrowed; null for the evenly spaced labels of the text functions.
    void SetXRenderer(TwAxisRenderer* renderer) noexcept { xRenderer = renderer; }
    void SetYRenderer(TwAxisRenderer* renderer) noexcept { yRenderer = renderer; }
    void SetY2Renderer(TwAxisRenderer* renderer) noexcept { y2Renderer = renderer; }
    std::uint32_t GetEditorFlags() const noexcept { return editorFlags; }
    void SetEditorFlags(std::uint32_t value) noexcept { editorFlags = value; }
    bool HasEditorFlag(std::uint32_t bit) const noexcept { return (editorFlags & bit) != 0; }
    const std::vector<double>& GetGridX() const noexcept { return gridX; }
    const std::vector<double>& GetGridY() const noexcept { return gridY; }
    const TwString& GetHoverText() const noexcept { return hoverText; }

    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    void QueryContentSize(std::int32_t& x, std::int32_t& y) override;
    std::uint8_t GetStretchFlags() override;
    void UpdateClipRect() override;
    void DrawContents(TwDrawer& drawer) override;
    void WriteHelpInfo(TwXMLItem& element) override;
    bool HasBuiltInHelp() override { return true; }
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;
    bool SaveState(TwXMLItem& element) override;
    void LoadState(TwXMLItem& element) override;

    // Data ranges (see the coordinates above). The first graph added with adoptRanges sets them
    // too.
    void SetXRange(double minimum, double maximum) noexcept {
        xMin = minimum;
        xMax = maximum;
    }
    void SetYRange(double minimum, double maximum) noexcept {
        yMin = minimum;
        yMax = maximum;
    }
    // The range of the right-hand labels.
    void SetY2Range(double minimum, double maximum) noexcept {
        y2Min = minimum;
        y2Max = maximum;
    }
    double GetXMin() const noexcept { return xMin; }
    double GetXMax() const noexcept { return xMax; }
    double GetYMin() const noexcept { return yMin; }
    double GetYMax() const noexcept { return yMax; }
    // The visible part of the normalised view, as the zoomers last set it.
    double GetViewXMin() const noexcept { return viewXMin; }
    double GetViewXMax() const noexcept { return viewXMax; }
    double GetViewYMin() const noexcept { return viewYMin; }
    double GetViewYMax() const noexcept { return viewYMax; }
    // Minor grid lines per major one, per axis (4 unless set).
    void SetGridSubdivisions(std::int32_t x, std::int32_t y) noexcept {
        gridSubdivisionsX = x;
        gridSubdivisionsY = y;
    }

private:
    struct PaintColours;

    void OnZoomerNotify(const TwOnNotifyParams& params);
    // Mouse gestures of zoom and scroll; -1 when the event goes on to the graphs.
    std::int32_t OnZoomGesture(const TwSystemEvent& event, std::int32_t x, std::int32_t y);
    std::int32_t OnUnusedEvent(const TwSystemEvent& event);
    TwFont* GetLabelFont();
    // The pixels the widest y label takes in the label font (0 without a font).
    std::int32_t MeasureYLabels();
    void DrawXAxis(TwDrawer& drawer, const PaintColours& colours);
    void DrawYAxis(TwDrawer& drawer, const PaintColours& colours);
    void DrawY2Axis(TwDrawer& drawer, const PaintColours& colours);
    void DrawGraphs(TwDrawer& drawer);
    void DrawHoverBox(TwDrawer& drawer, const TwString& text, TwColor colour);
    double SnapToGrid(std::vector<double>& grid, bool& prepared, double value);
    bool IsAltHeld(std::uint8_t modifiers) const noexcept;

    std::vector<TwGraph*> graphs; // borrowed, in the order added
    // Data ranges; the y2 range serves the right-hand labels.
    double xMin = 0.0;
    double xMax = 1.0;
    double yMin = 0.0;
    double yMax = 1.0;
    double y2Min = 0.0;
    double y2Max = 1.0;
    // The view, written by the zoomers through the cells they are given.
    double viewXMin = 0.0;
    double viewXMax = 1.0;
    double viewYMin = 0.0;
    double viewYMax = 1.0;
    // Pixels between labels and major grid lines, and grid subdivisions, per axis.
    std::int32_t labelSpacingX = 60;
    std::int32_t labelSpacingY = 30;
    std::int32_t gridSubdivisionsX = 4;
    std::int32_t gridSubdivisionsY = 4;
    TwRect area = TwEmptyRect;    // where the graphs are drawn
    TwRect frame = TwEmptyRect;   // the area grown by one pixel
    TwRect overlay = TwEmptyRect; // where the overlay painters sit
    std::int32_t yLabelWidth = 0; // the widest y label, measured at the last layout
    ValueText xText;
    ValueText yText;
    ValueText y2Text;
    PointText pointText;
    TwZoomer* zoomerX = nullptr; // children
    TwZoomer* zoomerY = nullptr;
    TwAxisRenderer* xRenderer = nullptr; // borrowed
    TwAxisRenderer* yRenderer = nullptr;
    TwAxisRenderer* y2Renderer = nullptr;
    // Normalised positions of the grid lines of the last paint.
    std::vector<double> gridX;
    std::vector<double> gridY;
    bool gridXPrepared = false;
    bool gridYPrepared = false;
    double dragStartX = 0.0;
    double dragStartY = 0.0;
    double dragCurrentX = 0.0;
    double dragCurrentY = 0.0;
    std::unique_ptr<TwControlInvalidator> invalidator;
    TwString hoverText;
    TwColor hoverColour{0, 0, 0, 0};
    std::uint32_t editorFlags = ZoomXFlag | ZoomYFlag | XLabelsFlag | YLabelsFlag | AxisLinesFlag;
};

// Draws one overlay graph in its own child of the editor, so that a fast-changing graph repaints
// without the grid and the other graphs. Passes hit tests to the editor.
class TwGraph::TwOverlayPainter : public TwControl {
public:
    TwOverlayPainter(TwGraphEditor* editor, const TwString& name, TwGraph* graph);
    ~TwOverlayPainter() override;
    void DrawContents(TwDrawer& drawer) override;
    TwControlInvalidator& GetInvalidator() noexcept { return *invalidator; }

private:
    TwGraph* graph;
    TwGraphEditor* editor;
    std::unique_ptr<TwControlInvalidator> invalidator;
};
