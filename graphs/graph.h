// TwGraph: the window-free base of every graph a graph editor shows, and the pixel transform of
// graphs with their own value range.
#pragma once

#include "foundation/core/object.h"
#include "windows/color.h"

#include <cstdint>

class TwDrawer;
class TwGraphEditor;
class TwXMLItem;
struct TwSystemEvent;

// A graph knows nothing of windows: the editor draws it, routes mouse events and cursor queries
// to it and tells it when its area or view changed. The editor borrows graphs; a graph
// destroyed first leaves the editor's list, and an editor destroyed first lets its graphs
// go. GUI thread.
class TwGraph : public TwObject {
public:
    // Bits of the flags; bit 4 and up belong to the concrete kinds.
    static constexpr std::uint32_t EnabledFlag = 1; // mouse events and cursor queries
    static constexpr std::uint32_t VisibleFlag = 2; // drawn; with EnabledFlag, gets the mouse
    static constexpr std::uint32_t OverlayFlag = 4; // drawn by its own overlay painter
    static constexpr std::uint32_t OnTopFlag = 8;   // drawn in the editor's second pass

    class TwOverlayPainter;

    TwGraph() = default;
    TwGraph(const TwGraph&) = delete;
    TwGraph& operator=(const TwGraph&) = delete;
    // Leaves the editor the graph was added to.
    ~TwGraph() override;

    // The own colour when its alpha is not 0, else the editor's style colour of the colour
    // index; the alpha times the alpha factor, clamped to 1..255.
    virtual TwColor GetColor(TwGraphEditor& editor, TwDrawer& drawer);
    // The ranges an editor adopts for its first graph: 0, 1, 0, 1.
    virtual void GetRanges(double& xMin, double& xMax, double& yMin, double& yMax);
    virtual void Draw(TwGraphEditor& editor, TwDrawer& drawer);
    // Non-zero when the graph consumed the event (top-window coordinates).
    virtual std::int32_t OnMouse(TwGraphEditor& editor, const TwSystemEvent& event);
    // A key released over the editor; true when the graph used it (the editor then stops).
    virtual bool OnKeyUp(TwGraphEditor& editor, int key, std::uint8_t modifiers);
    // A standard cursor number, or -1 for no preference; x and y in editor coordinates.
    virtual std::int32_t GetCursor(TwGraphEditor& editor, std::int32_t x, std::int32_t y,
                                   std::uint8_t modifiers);
    // Appends the graph's mouse help to the editor's help.
    virtual void GetHelp(TwXMLItem& helpItem);
    // The editor's area or view changed.
    virtual void OnEditorChanged(TwGraphEditor& editor);
    // True when something was stored.
    virtual bool SaveState(TwXMLItem& item);
    virtual void LoadState(TwXMLItem& item);

    std::uint32_t GetGraphFlags() const noexcept { return graphFlags; }
    void SetGraphFlags(std::uint32_t value) noexcept { graphFlags = value; }
    bool HasGraphFlag(std::uint32_t bit) const noexcept { return (graphFlags & bit) != 0; }
    void SetGraphFlag(std::uint32_t bit, bool on) noexcept {
        graphFlags = on ? (graphFlags | bit) : (graphFlags & ~bit);
    }
    TwOverlayPainter* GetOverlayPainter() const noexcept { return overlayPainter; }
    void SetOverlayPainter(TwOverlayPainter* painter) noexcept { overlayPainter = painter; }

    std::int32_t colorIndex = 1;  // style colour used without an own colour
    TwColor ownColor{0, 0, 0, 0}; // used when its alpha is not 0
    float alphaFactor = 1.0F;     // multiplies the alpha of the colour used

private:
    std::uint32_t graphFlags = EnabledFlag | VisibleFlag;
    TwOverlayPainter* overlayPainter = nullptr; // a child of the editor, owned by the tree
    TwGraphEditor* shownBy = nullptr;           // the editor the graph was added to

    friend class TwGraphEditor;
};

// The pixel transform from the graph's own value range to the editor's area: a value x lies at
// pixel (x + xOffset) * xScale + xOrigin; a pixel maps back clamped to the range.
class TwGraphTransform {
public:
    // Recomputes the transform from the editor's area and view for the range.
    void Update(const TwGraphEditor& editor, double xLow, double xHigh, double yLow,
                double yHigh) noexcept;

    double XToPixel(double x) const noexcept { return (x + xOffset) * xScale + xOrigin; }
    double YToPixel(double y) const noexcept { return (y + yOffset) * yScale + yOrigin; }
    // The value at a pixel, clamped to the range.
    double PixelToX(double px) const noexcept;
    double PixelToY(double py) const noexcept;

    double xOffset = 0.0;
    double xScale = 1.0;
    double xInverseScale = 1.0;
    double xOrigin = 0.0;
    double yOffset = 0.0;
    double yScale = -1.0;
    double yInverseScale = -1.0;
    double yOrigin = 0.0;
    double xFactor = 1.0;
    double yFactor = 1.0;
    double xLow = 0.0;
    double xHigh = 1.0;
    double yLow = 0.0;
    double yHigh = 1.0;
};

// A graph with its own value range [XMin, XMax] x [YMin, YMax] and the transform to pixels,
// recomputed whenever the editor changes.
template <int XMin, int XMax, int YMin, int YMax>
class TwGraphWithRangesBase : public TwGraph {
public:
    void OnEditorChanged(TwGraphEditor& editor) override { UpdateTransform(editor); }
    void UpdateTransform(const TwGraphEditor& editor) noexcept {
        transform.Update(editor, XMin, XMax, YMin, YMax);
    }
    const TwGraphTransform& GetTransform() const noexcept { return transform; }

protected:
    TwGraphTransform transform;
};
