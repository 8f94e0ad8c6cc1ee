// TwProgressBar: the progress of a long operation, its bar drawn by the style and its
// percentage by the control.
#pragma once

#include "controls/core/control.h"

#include <cstdint>

// The position may lie outside [minimum, maximum]; the style limits the drawing. The setters
// may be called by the code running the long operation on the GUI thread while the window is
// shown.
class TwProgressBar : public TwControl {
public:
    TwProgressBar(TwControl* parent, const TwString& name, double minimum = 0.0,
                  double maximum = 100.0);

    void LoadFromXml(TwXMLItem& element) override;
    // Grows in x only.
    std::uint8_t GetStretchFlags() override;
    // The percentage, centred, over the client rectangle.
    void DrawContents(TwDrawer& drawer) override;
    void WriteHelpInfo(TwXMLItem& element) override;

    // (x - minimum) / (maximum - minimum); 1 when minimum equals maximum. Not limited.
    double ToFraction(double x) const;
    double GetFraction() const;
    // round(100 * fraction), halves up.
    std::int32_t GetPercentage() const;
    // Repaints only the stripe between the old and new bar end while the percentage stays.
    void SetPosition(double x);
    void SetRange(double newMinimum, double newMaximum, double newPosition);
    // The new position.
    double Advance(double step);

    double GetMinimum() const noexcept { return minimum; }
    double GetMaximum() const noexcept { return maximum; }
    double GetPosition() const noexcept { return barPosition; }

private:
    double minimum;
    double maximum;
    double barPosition; // the progress position (position is the control's place)
};
