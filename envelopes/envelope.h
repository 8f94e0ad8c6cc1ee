// TwEnvelope: an editable curve of control points over an x range, with its list operations and
// its XML form.
#pragma once

#include "foundation/containers/list.h"
#include "foundation/string/string.h"

#include <cstdint>

class TwStoreContext;

// Shapes of the segment to the right of a point (TwEnvelopePoint::type). Scoped constants that
// convert to int, so a point may hold any stored number and Build rejects the unknown ones.
struct TwEnvelopePointType {
    enum : int {
        Mode1 = 0,   // "Mode 1": quadratic
        Mode2 = 1,   // "Mode 2": fourth order
        Mode3 = 2,   // "Mode 3": exponential
        Free1 = 3,   // "Free 1": quadratic Bezier, both curvatures
        Double1 = 4, // "Double 1": two fourth-order halves
        Smooth1 = 5, // "Smooth 1": cubic joining the neighbouring slopes
        Smooth2 = 6, // "Smooth 2": cubic with averaged slopes
        Stairs = 7,
        Pulses = 8,
        Count = 9
    };

    // Flags of a type: the shape uses curvature X, uses curvature, supports smoothing.
    static constexpr int UsesCurvatureX = 1;
    static constexpr int UsesCurvature = 2;
    static constexpr int SupportsSmoothing = 4;

    // "Mode 1" ... "Pulses"; null outside 0 to 8.
    static const char* GetName(int type) noexcept;
    // The type's flags (0 outside 0 to 8).
    static int GetFlags(int type) noexcept;
    // The English description shown by the editors; null outside 0 to 8.
    static const char* GetDescription(int type) noexcept;
    // The type of that name (exact match), -1 when there is none.
    static int FindByName(const TwString& name) noexcept;
};

// Algorithms of the smoothing joint at a point (TwEnvelopePoint::smoothingType).
struct TwEnvelopeSmoothingType {
    enum : int {
        Mode1 = 0, // "Mode 1": Bezier towards the tangents' intersection, else cubic
        Mode2 = 1, // "Mode 2": always cubic
        Count = 2
    };

    // "Mode 1" or "Mode 2"; null outside 0 and 1.
    static const char* GetName(int type) noexcept;
    static const char* GetDescription(int type) noexcept;
    // The type of that name (exact match), -1 when there is none.
    static int FindByName(const TwString& name) noexcept;
};

// One control point. Plain data; copies are independent.
class TwEnvelopePoint {
public:
    // Bits of flags (only the low byte is used and stored).
    static constexpr std::uint32_t FixedX = 0x01;
    static constexpr std::uint32_t FixedY = 0x02;
    // The right smoothing length follows the left one.
    static constexpr std::uint32_t LockSides = 0x04;
    // The smoothing area on both sides is the smaller half-distance to a neighbour.
    static constexpr std::uint32_t Proportional = 0x08;
    static constexpr std::uint32_t Selected = 0x10;
    // The point can be neither moved nor changed.
    static constexpr std::uint32_t Locked = 0x40;

    // Flags of a point created by loading, and of the end points of AddEndPoints.
    static constexpr std::uint32_t LoadFlags = LockSides | Proportional;
    static constexpr std::uint32_t EndPointFlags = FixedX | LockSides | Proportional;

    TwEnvelopePoint() = default;
    TwEnvelopePoint(double x, double y, std::uint32_t flags = LoadFlags,
                    int type = TwEnvelopePointType::Mode2) noexcept
        : x(x), y(y), flags(flags), type(type) {}

    // round(c^2 * 64) with halves rounded up, at least 1: curvature +-1 gives 64, +-0.5 gives 16.
    static int GetStepCount(double curvature) noexcept;

    // The curvature as the editors show it, by type: "50%" (types 0, 1, 2, 4), "25% x 50%"
    // (type 3: curvature X, then curvature), "1 stair"/"16 stairs" (7), "1 pulse"/"16 pulses"
    // (8), empty for 5, 6 and unknown types.
    TwString GetCurvatureText() const;

    bool IsFixedX() const noexcept { return (flags & FixedX) != 0; }
    bool IsFixedY() const noexcept { return (flags & FixedY) != 0; }
    bool IsLockSides() const noexcept { return (flags & LockSides) != 0; }
    bool IsProportional() const noexcept { return (flags & Proportional) != 0; }
    bool IsSelected() const noexcept { return (flags & Selected) != 0; }
    bool IsLocked() const noexcept { return (flags & Locked) != 0; }

    // The right smoothing length in effect: SmoothX1 when the sides are locked, else SmoothX2.
    double GetEffectiveSmoothX2() const noexcept { return IsLockSides() ? smoothX1 : smoothX2; }

    // Stores the point into, or loads it from, the context's item (a "Point" item). Storing with
    // lock sides on sets smoothX2 = smoothX1. Loading sets every field: missing attributes give
    // their defaults and damaged numbers keep the value the point had (see envelope_storage.cpp).
    void StoreSettings(TwStoreContext& context);

    double x = 0.0;
    double y = 0.0;
    std::uint32_t flags = 0;
    // Second shape parameter (-1 to 1), used by "Free 1" only.
    double curvatureX = 0.0;
    // Main shape parameter (-1 to 1) of the segment to the right of the point.
    double curvature = 0.0;
    // Smoothing lengths to the left and right (0 to 1), as fractions of the way from the point to
    // its smoothing bounds.
    double smoothX1 = 0.0;
    double smoothX2 = 0.0;
    // TwEnvelopePointType of the segment to the right.
    int type = 0;
    // TwEnvelopeSmoothingType of the joint at the point.
    int smoothingType = 0;
};

// An ordered list of points inside [minimumX, maximumX] x [minimumY, maximumY] plus three editor
// settings. Plain data owned by its holder; used by one thread at a time (owners edit under
// their own lock and rebuild their TwEnvelopeComputer after each change).
class TwEnvelope {
public:
    // Range 0..1 x 0..1, no points, settings off.
    TwEnvelope() = default;
    // Deep copy of points, range and settings.
    TwEnvelope(const TwEnvelope& other);
    TwEnvelope& operator=(const TwEnvelope& other);
    TwEnvelope(TwEnvelope&& other) noexcept = default;
    TwEnvelope& operator=(TwEnvelope&& other) noexcept = default;
    ~TwEnvelope() = default;

    // Replaces the points by deep copies of the other's points; range and settings untouched.
    void Assign(const TwEnvelope& other);

    // The points in ascending x (owned by the envelope).
    const TwOwningList<TwEnvelopePoint>& GetPoints() const noexcept { return points; }
    TwOwningList<TwEnvelopePoint>& GetPoints() noexcept { return points; }
    int GetPointCount() const noexcept { return points.Count(); }
    // Checked access: a bad index throws "Index out of range.".
    TwEnvelopePoint* GetPoint(int index) const { return points.At(index); }

    // Appends a point and takes it (the caller keeps the order, or runs Sort or Normalize).
    TwEnvelopePoint* AddPoint(std::unique_ptr<TwEnvelopePoint> point);
    TwEnvelopePoint* AddPoint(const TwEnvelopePoint& point);
    // Inserts the point at its sorted place (after the points of equal x); returns its index.
    int InsertPoint(const TwEnvelopePoint& point);
    // Deletes the point at index, or hands it back when keep is set (null otherwise). A bad index
    // throws "Index out of range.".
    std::unique_ptr<TwEnvelopePoint> RemovePoint(int index, bool keep = false);
    // Deletes every point.
    void Clear() noexcept { points.Clear(); }

    // Appends (minimumX, yStart) and (maximumX, yEnd) with the end-point flags and type "Mode 2".
    void AddEndPoints(double yStart, double yEnd);

    // Ascending by x with a tolerance of 1e-50; of two points of equal x one fixed in both x and
    // y goes after one that is not; otherwise equal points keep their order (stable).
    void Sort();
    // Clamps every point into the range, moves free points off the x of their neighbours
    // (deleting those pushed out of the range) and sorts. Afterwards the points are sorted and
    // inside the range. Run after loading and after edits that may disorder points.
    void Normalize();
    // Deletes each point whose x and y equal its predecessor's within 1e-50.
    void RemoveDuplicates();

    // Index of the first point right of x, minus one: -1 left of the first point, the point count
    // when no point lies right of x, 0 for an empty list.
    int FindSegment(double x) const noexcept;
    // The x interval in which the point at index may be smoothed (see envelope.cpp). A bad index
    // throws "Index out of range.".
    void GetSmoothingBounds(int index, double& left, double& right) const;
    // The two ends of the point's smoothing joint: a left of the point, b right of it.
    void GetSmoothingPoints(int index, double& a, double& b) const;

    // True when every point's y equals y within 1e-50 (also with no points).
    bool IsConstantAt(double y) const noexcept;

    int CountSelected() const noexcept;
    void SelectAll() noexcept;
    void DeselectAll() noexcept;
    // Deletes, from the last point to the first, every selected point fixed in neither x nor y.
    void DeleteSelected();

    // Stores the envelope into, or loads it from, the context's item: the three settings as
    // attributes and one "Point" sub-item per point. Loading replaces the points and normalises;
    // the range is not stored (it belongs to the owner). A null item does nothing.
    void StoreSettings(TwStoreContext& context);
    // Only the "Point" sub-items: storing replaces those of the item, loading replaces the
    // points (without normalising).
    void StorePoints(TwStoreContext& context);

    double minimumX = 0.0;
    double maximumX = 1.0;
    double minimumY = 0.0;
    double maximumY = 1.0;

    // Editing settings of the graph that shows the envelope.
    bool drawingMode = false;
    bool snapToGridX = false;
    bool snapToGridY = false;

private:
    // One walk of Normalize over the free points; true when it moved or deleted one.
    bool SeparateFreePoints();

    TwOwningList<TwEnvelopePoint> points;
};
