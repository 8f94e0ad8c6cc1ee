// TwVector2DEditor: a direction picker, a circle with a hand from its centre that points at the
// mouse while the left button is held.
#pragma once

#include "controls/basic/state_ref.h"
#include "controls/core/control.h"
#include "foundation/records/vector2d.h"

#include <cstdint>

// The vector is kept at unit length or zero, in the own cell or a bound external cell
// (TwStateRef). With the y-up flag positive y points up on the screen; cleared, down. A tab stop
// that does not stretch. User changes post the notify event; SetVectorRef does not. GUI thread.
class TwVector2DEditor : public TwControl {
public:
    using Vector = TwVector2DT<double>;
    // Differences below this leave a written vector as it is.
    static constexpr double Tolerance = 1e-50;

    // The starting vector is not normalised; without one the own cell holds (1, 0).
    TwVector2DEditor(TwControl* parent, const TwString& name,
                     const TwStateRef<Vector>& vector = TwStateRef<Vector>::Own());

    // ---- TwControl operations ----

    // The control's attributes, then "value": "x,y" (or "x;y").
    void LoadFromXml(TwXMLItem& element) override;
    // The style-scaled 64 x 64.
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    // Centre dot and circle in the shape colour at 120/256 of its alpha, the hand in the shape
    // colour.
    void DrawContents(TwDrawer& drawer) override;
    void WriteHelpInfo(TwXMLItem& element) override;
    // A left press or a mouse move repaints; with the left button held it sets the vector from
    // the point. Both are consumed.
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    // The control state and "x", "y".
    bool SaveState(TwXMLItem& element) override;
    // The control state, then "y" and "x" (defaults: the current components) into SetVectorRef.
    void LoadState(TwXMLItem& element) override;

    // ---- vector ----

    // Binds the external cell (nothing when already bound), writes a value differing by at
    // least Tolerance in a component into the cell in use, or returns to the own cell; after a
    // change the cell's vector is normalised and the editor repaints. Does not notify.
    void SetVectorRef(const TwStateRef<Vector>& vector);
    // Points the vector from the client centre to the point (window coordinates), normalised,
    // then repaints and posts the notify event. The centre itself gives (0, 0).
    void SetFromPoint(std::int32_t x, std::int32_t y);
    Vector GetVector() const noexcept { return *vectorCell; }
    bool HasVectorChanged() const noexcept { return vectorChanged; }
    bool IsYUp() const noexcept { return yUp; }
    void SetYUp(bool value) noexcept { yUp = value; }

private:
    TwPoint GetCentre() const noexcept;

    Vector ownVector{1.0, 0.0};
    Vector* vectorCell = &ownVector;
    bool vectorChanged = false;
    bool yUp = false;
};
