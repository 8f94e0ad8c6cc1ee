// TwEnvelopeComputer: an envelope turned into a piecewise function of x, evaluated point by point
// or rendered into sample blocks.
#pragma once

#include "foundation/containers/list.h"

#include <memory>

class TwEnvelope;

// Built once from an envelope (GUI thread, allocates), then evaluated many times. Evaluation
// (Seek, Rewind, Render, RenderDouble) allocates nothing, takes no lock and never throws, so it
// may run on the audio thread. One thread at a time: the owner keeps Build apart from
// evaluation (or builds a new computer and swaps it in by pointer).
class TwEnvelopeComputer {
public:
    // The x that stands for "never": the end of the last segment, and SilenceStart without
    // silence.
    static constexpr double Infinity = 1.7e308;

    // One piece of the function. It covers x from the previous segment's end x (inclusive) up to
    // its own end x (exclusive). Subclasses hold plain numbers only.
    class Item {
    public:
        explicit Item(double endX) noexcept : endX(endX) {}
        virtual ~Item() = default;

        // A new copy of the segment.
        virtual std::unique_ptr<Item> Clone() const = 0;
        // Writes count values for x = start, start + step, ... (x advanced by repeated
        // addition). Called with count >= 1 and a finite step.
        virtual void ComputeBlockFloat(float* output, double start, double step,
                                       int count) const noexcept = 0;
        virtual void ComputeBlockDouble(double* output, double start, double step,
                                        int count) const noexcept = 0;
        virtual double GetValue(double x) const noexcept = 0;
        // Numeric by default: (f(x) - f(x - 1e-10)) * 1e10 and (f(x + 1e-10) - f(x)) * 1e10.
        virtual double GetSlopeLeft(double x) const noexcept;
        virtual double GetSlopeRight(double x) const noexcept;
        // True when the segment is exactly 0 (within 1e-50) over its whole range.
        virtual bool IsZero() const noexcept { return false; }

        double GetEndX() const noexcept { return endX; }
        void SetEndX(double x) noexcept { endX = x; }

    protected:
        Item(const Item&) = default;
        Item& operator=(const Item&) = default;

    private:
        double endX;
    };

    // Segment classes (segment_shape.h).
    class ItemConstant;
    class ItemLinear;
    class ItemQuadratic;
    class ItemQuadraticSSE;
    class ItemFourthOrder;
    class ItemFourthOrderSSE;
    class ItemExponencial;
    class ItemBezier;
    class ItemBezierSSE;
    class ItemDouble;
    class ItemCubic;
    class ItemCubicSSE;
    class ItemStairs;
    class ItemPulses;

    // The function of an envelope without points and range 0..1: 0.5 everywhere.
    TwEnvelopeComputer();
    // Builds from the envelope; throws as Build does.
    explicit TwEnvelopeComputer(const TwEnvelope& envelope);
    // Clones every segment; copies position, cursor, range and SilenceStart.
    TwEnvelopeComputer(const TwEnvelopeComputer& other);
    TwEnvelopeComputer& operator=(const TwEnvelopeComputer& other);
    TwEnvelopeComputer(TwEnvelopeComputer&& other) noexcept;
    TwEnvelopeComputer& operator=(TwEnvelopeComputer&& other) noexcept;
    ~TwEnvelopeComputer();

    // Replaces all segments by those of the envelope (points sorted by x); cursor 0, position =
    // the envelope's minimum x. Creates the SSE2 segment classes when TwCPUHasSSE2 is set. A point
    // type outside 0 to 8 throws TwException "Invalid control point type."; a failed Build
    // (that, or memory) leaves the computer exactly as it was before the call.
    void Build(const TwEnvelope& envelope);

    // Moves the cursor forward to the segment covering x (never backward), sets position = x and
    // returns the value there. A smaller x than the last one without Rewind evaluates the current
    // segment outside its range.
    double Seek(double x) noexcept;
    // When position > x, moves the cursor back to the segment covering x; position = x. Random
    // access is Rewind(x) then Seek(x).
    void Rewind(double x) noexcept;

    // Fills count samples for x = start + k * step, walking forward from the cursor. A step of 0
    // or below (or not finite) evaluates every sample by random access instead. count <= 0 does
    // nothing. Position ends at the x after the last sample.
    void Render(float* output, double start, double step, int count) noexcept;
    void RenderDouble(double* output, double start, double step, int count) noexcept;

    // The x from which the output stays exactly 0 for ever; Infinity when it never does.
    double GetSilenceStart() const noexcept { return silenceStart; }
    double GetPosition() const noexcept { return position; }
    int GetCursor() const noexcept { return cursor; }
    double GetMinimumX() const noexcept { return minimumX; }
    double GetMaximumX() const noexcept { return maximumX; }

    // The segments in ascending order of their end x; never empty, the last one ends at Infinity.
    const TwOwningList<Item>& GetItems() const noexcept { return items; }

private:
    template <typename Sample>
    void RenderBlock(Sample* output, double start, double step, int count) noexcept;

    TwOwningList<Item> items;
    double position = 0.0;
    int cursor = 0;
    double minimumX = 0.0;
    double maximumX = 1.0;
    double silenceStart = Infinity;
};
