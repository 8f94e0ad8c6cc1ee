// TwEnvelopeGraph: one TwEnvelope shown in a graph editor and edited with the mouse: points,
// curvature circles, smoothing controllers, whole lines and free-hand strokes.
#pragma once

#include "envelopes/envelope.h"
#include "envelopes/envelope_computer.h"
#include "foundation/event/event.h"
#include "graphs/graph.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TwSynchronizer;
struct TwPoint;

// GUI thread. Every access to the points happens under the lock shared with the envelope's owner
// (the object that evaluates the envelope on the audio thread); Draw copies the envelope under
// the lock and renders the copy outside it. Changes are announced through `changed`, posted to
// the window system's queue, at once or when the button is released (ImmediateFlag).
class TwEnvelopeGraph : public TwGraph {
public:
    // Bits of the graph flags of an envelope graph.
    static constexpr std::uint32_t DraggingFlag = 16;
    static constexpr std::uint32_t FillFlag = 32;
    static constexpr std::uint32_t PendingChangeFlag = 128;
    static constexpr std::uint32_t ImmediateFlag = 1024;
    static constexpr std::uint32_t OwnsEnvelopeFlag = 2048;

    // Drag modes.
    enum DragMode : int {
        RubberBand = 0,
        OnePoint = 1,
        Selection = 2,
        Curvature = 3,
        Line = 4,
        LeftSmoothing = 5,
        RightSmoothing = 6
    };

    using PointText = std::function<TwString(const TwEnvelopePoint&)>;
    // Opens the point-properties menu for the points at the editor position.
    // Without one the graph runs the point-properties menu (TwEnvelopeGraphMenu) modally, with
    // "Insert point" offered when no point lies at the position.
    using MenuFunction =
        std::function<void(TwGraphEditor&, TwPoint, const std::vector<TwEnvelopePoint*>&)>;

    // An own empty envelope (range 0 to 1 on both axes).
    TwEnvelopeGraph();
    ~TwEnvelopeGraph() override;

    // Deletes the current envelope when owned, then shows the given one (owned or borrowed).
    void SetEnvelope(TwEnvelope* envelope, bool owned);
    // Replaces the envelope by a new empty one the graph owns.
    void CreateOwnEnvelope();
    TwEnvelope* GetEnvelope() const noexcept { return envelope; }
    const TwEnvelopeComputer& GetComputer() const noexcept { return computer; }
    // The lock of the envelope's owner; null locks nothing.
    void SetLock(TwSynchronizer* value) noexcept { lock = value; }
    TwSynchronizer* GetLock() const noexcept { return lock; }

    // Immediate notification posts the change at once; otherwise changed marks it pending.
    void MarkChanged(bool isChanged);
    // Posts the change event.
    void PostChange();

    void GetRanges(double& xMin, double& xMax, double& yMin, double& yMax) override;
    void Draw(TwGraphEditor& editor, TwDrawer& drawer) override;
    std::int32_t OnMouse(TwGraphEditor& editor, const TwSystemEvent& event) override;
    std::int32_t GetCursor(TwGraphEditor& editor, std::int32_t x, std::int32_t y,
                           std::uint8_t modifiers) override;
    void GetHelp(TwXMLItem& helpItem) override;
    void OnEditorChanged(TwGraphEditor& editor) override;
    bool SaveState(TwXMLItem& item) override;
    void LoadState(TwXMLItem& item) override;
    // Key release in the editor: Delete removes the selected points, Ctrl+A selects all. True
    // when the key was used.
    bool OnKeyUp(TwGraphEditor& editor, int key, std::uint8_t modifiers) override;

    // Hit tests in editor pixels (truncated positions), under the lock; -1 when nothing is hit.
    int HitPoint(double mx, double my);
    // The value position of segment i's curvature handle.
    void GetCurvatureHandle(int segment, double& x, double& y);
    int HitCurvatureHandle(double mx, double my);
    int HitLine(double mx, double my);
    int HitSmoothingController(double mx, double my, bool& leftSide);

    // Pixel to value through the transform of the last OnEditorChanged, optionally snapped.
    double PixelToValueX(double px, bool snap);
    double PixelToValueY(double py, bool snap);
    double ValueToPixelX(double x) const noexcept;
    double ValueToPixelY(double y) const noexcept;

    // Edits of the mouse handling, public for the menu and the owners.
    void InsertPoint(double px, double py, int direction);
    void DrawStroke(int px, int py, int previousX);
    bool RemovePointAt(double mx, double my);
    void RemovePointsInColumns(int px, int previousX);
    // The selected points, or all points when none is selected.
    std::vector<TwEnvelopePoint*> CollectPoints() const;
    void ShowMenu(TwGraphEditor& editor, TwPoint position,
                  const std::vector<TwEnvelopePoint*>& points);

    int GetDragMode() const noexcept { return dragMode; }
    int GetDragIndex() const noexcept { return dragIndex; }

    // RemovePointAt removes nothing at or below this count; insertion stops at the maximum.
    int minimumPointCount = 0;
    int maximumPointCount = 2147483647;
    PointText pointText;
    MenuFunction menuFunction;
    // Step sequence of the menu's step-sequencer command: count -1 until first used.
    int stepCount = -1;
    std::array<float, 32> stepValues{};
    double stepResetValue = 0.0;
    // Posted with the graph as sender.
    TwOnNotify changed;

private:
    struct Hit;

    void Rebuild();
    void OnLeftDown(TwGraphEditor& editor, int x, int y, std::uint8_t modifiers);
    void OnDrag(TwGraphEditor& editor, int x, int y, std::uint8_t modifiers);
    void OnLeftUp(std::uint8_t modifiers);
    void OnDoubleClick(TwGraphEditor& editor, int x, int y);
    void OnRightUp(TwGraphEditor& editor, int x, int y, std::uint8_t modifiers);
    void OnWheel(TwGraphEditor& editor, int x, int y, int delta);
    void MovePoints(TwGraphEditor& editor, int x, int y, std::uint8_t modifiers);
    void MoveCurvature(int x, int y);
    void MoveLine(int x, int y, std::uint8_t modifiers);
    void DrawHoverText(TwGraphEditor& editor);
    void ColumnBand(int px, int previousX, bool stroke, int& start, int& end);
    double CurveValueAtPixel(double px);
    TwGraphEditor* lastEditor = nullptr;

    TwEnvelope* envelope = nullptr;
    TwEnvelopeComputer computer;
    TwSynchronizer* lock = nullptr;

    int dragMode = RubberBand;
    int dragIndex = -1;
    TwEnvelopePoint* lineLeft = nullptr;
    TwEnvelopePoint* lineRight = nullptr;
    int startX = 0;
    int startY = 0;
    double startValueX = 0.0;
    double startValueY = 0.0;
    int lastMouseX = 0;
    int lastMouseY = 0;
    std::array<double, 4> band{-1.0, -1.0, -1.0, -1.0};

    // Transform of the last OnEditorChanged.
    double left = 0.0;
    double top = 0.0;
    double right = 1.0;
    double bottom = 1.0;
    double x0 = 0.0;
    double x1 = 1.0;
    double y0 = 0.0;
    double y1 = 1.0;
};
