// TwLFOTable: the oscillator's wave table of 8192 points and a guard point, read with linear
// interpolation.
#pragma once

// One cycle of a wave in 8192 points, plus a guard point after the last that a read at the end of
// the cycle interpolates towards (normally a copy of point 0; CloseCycle sets it so). The scale
// turns the caller's phase into a table position (8192 for a phase counted in cycles).
// Reads are audio-thread safe: no allocation, no locks; filling the table is the owner's business.
class TwLFOTable {
public:
    static constexpr int PointCount = 8192;

    double GetScale() const noexcept { return scale; }
    void SetScale(double newScale) noexcept { scale = newScale; }

    // The PointCount + 1 points, guard point last; all 0 when constructed.
    float* GetPoints() noexcept { return points; }
    const float* GetPoints() const noexcept { return points; }

    // Copies point 0 into the guard point, so that the cycle wraps without a step.
    void CloseCycle() noexcept { points[PointCount] = points[0]; }

    // a = phase * scale; j = truncate(a) modulo 8192, f = a - truncate(a);
    // points[j] (1 - f) + points[j + 1] f. Callers pass a >= 0; a negative position wraps into
    // the cycle and one that is not a number reads point 0.
    float Read(double phase) const noexcept;

private:
    double scale = PointCount;
    float points[PointCount + 1] = {};
};
