// TwBarMeter: a value range drawn as a bar of LED-like segments, a dim background with coloured
// ranges on top; the ranges that the meters update.
#pragma once

#include "controls/core/control.h"
#include "windows/color.h"

#include <atomic>
#include <cstdint>
#include <vector>

class TwButton;

// A plain control without tab stop or background of its own. The ranges are borrowed and drawn
// in registration order (each over those registered before it); their owners must outlive the
// meter. Drawing runs on the GUI thread; the range values may be written from any thread.
class TwBarMeter : public TwControl {
public:
    // A style colour number, and an explicit colour used instead when its alpha is not 0.
    struct ColorReference {
        TwStdColor::Value styleColor = TwStdColor::Shape;
        TwColor explicitColor{};
    };

    class Range {
    public:
        virtual void Draw(TwBarMeter& meter, TwDrawer& drawer) = 0;
        // Copies the values the owner writes into the values drawn.
        virtual void Update() = 0;

    protected:
        ~Range() = default;
    };

    // Start and end as drawn, copied at paint time from the cells the owner writes (by default
    // cells of the range itself, both 0). The cells are atomics: the meters write them on the
    // audio thread while the GUI thread paints; a paint may combine values of two refreshes.
    class RangeBase : public Range {
    public:
        RangeBase() noexcept = default;
        RangeBase(const RangeBase&) = delete;
        RangeBase& operator=(const RangeBase&) = delete;

        void Update() override;

        // Any thread: writes through the cells.
        void SetStartValue(double value) noexcept { startValue->store(value, Relaxed); }
        void SetEndValue(double value) noexcept { endValue->store(value, Relaxed); }
        // Binds the cells to outside ones (null: back to the range's own).
        void SetStartReference(std::atomic<double>* cell) noexcept;
        void SetEndReference(std::atomic<double>* cell) noexcept;
        double GetStartValue() const noexcept { return startValue->load(Relaxed); }
        double GetEndValue() const noexcept { return endValue->load(Relaxed); }

        // The values of the last Update.
        double start = 0.0;
        double end = 0.0;

    protected:
        ~RangeBase() = default;

    private:
        static constexpr std::memory_order Relaxed = std::memory_order_relaxed;
        std::atomic<double> ownStart{0.0};
        std::atomic<double> ownEnd{0.0};
        std::atomic<double>* startValue = &ownStart;
        std::atomic<double>* endValue = &ownEnd;
    };

    // One colour from start to end.
    class RangeColor final : public RangeBase {
    public:
        void Draw(TwBarMeter& meter, TwDrawer& drawer) override;

        ColorReference colour;
    };

    // lowColour from start up to the threshold, highColour above it; the segment at the
    // threshold is drawn in both, the high colour last.
    class Range2Colors final : public RangeBase {
    public:
        void Draw(TwBarMeter& meter, TwDrawer& drawer) override;

        ColorReference lowColour{TwStdColor::Shape, {}};
        ColorReference highColour{TwStdColor::Red, {}};
        double threshold = 0.5;
    };

    // The segments a range covers in a content rectangle: indices first to last of 0 to count.
    struct Segments {
        bool vertical = true;
        int count = 0; // n: segments 0 to n, one every pitch pixels
        int first = 0;
        int last = -1;
    };

    // With a button: a small "text" button without background under the bar (or right of it)
    // whose clicks post the meter's notify event.
    TwBarMeter(TwControl* parent, const TwString& name, bool withButton = false,
               bool buttonRight = false);

    // 10 x 10 pixels.
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    // Background over [minimum, maximum], then every range's Update and Draw in list order.
    void DrawContents(TwDrawer& drawer) override;

    // Appends a borrowed range.
    void AddRange(Range* range);
    // Draws the segments that [a, b] covers in the colour and its shaded variant; nothing for
    // a > b, a NaN bound, a start beyond the maximum or an end at or below the minimum.
    void DrawRange(TwDrawer& drawer, double a, double b, TwColor colour);
    // The explicit colour when its alpha is not 0, else the style's colour of the number.
    TwColor ResolveColor(const ColorReference& reference);

    // The segments [a, b] covers in the rectangle; false when it covers none (the rules of
    // DrawRange).
    static bool ComputeSegments(const TwRect& rect, int pitch, double minimum, double maximum,
                                double a, double b, Segments& segments) noexcept;
    // The variant of a colour that shades each segment: its largest component L becomes L - 64
    // (L >= 128) or L + 64, the others in proportion; alpha kept.
    static TwColor ShadeVariant(TwColor colour) noexcept;

    TwButton* GetButton() const noexcept { return button; }

    // The value range the bar spans (0 to 1 unless set).
    void SetRange(double low, double high) noexcept {
        minimum = low;
        maximum = high;
    }
    // Pixels from one segment to the next (2 unless set).
    void SetPitch(int pixels) noexcept { pitch = pixels; }

private:
    void OnButtonClick(const TwOnClickParams& params);
    void DrawSegment(TwDrawer& drawer, const TwRect& rect, const Segments& segments, int index,
                     TwColor colour, TwColor variant);

    TwButton* button = nullptr;
    std::vector<Range*> ranges; // borrowed
    double minimum = 0.0;
    double maximum = 1.0;
    int pitch = 2; // pixels from one segment to the next
};
