// The frequency values: TwValueFrequency (positioned logarithmically), TwValueFrequencyLinear
// and TwValueFrequencyLog (holding the base-10 logarithm of the frequency).
#pragma once

#include "xml/values/value_number.h"

// A frequency in Hz shown through FormatFrequency, whose knob and slider positions are
// logarithmic: position p is 10^(logMin + (logMax - logMin) p), so over 20 Hz to 20 kHz 200 Hz
// sits at 1/3 and position 0.5 is 632.46 Hz. Step moves the position by count thousandths (every
// step multiplies the frequency by the same factor); Increment moves in Hz. The range must be
// positive. Layout type "frequency": 1000 over 20 to 20000.
class TwValueFrequency : public TwValueNumber<double, double, 0, 1> {
public:
    // inc 1 and maxinc 100; when d = (maximum - minimum) x 0.01 is below 1, inc = d and maxinc =
    // 10 x d.
    TwValueFrequency(const TwValueStorage<double>& storage, double minimum, double maximum);

    // TwValueNumber's, then logMin and logMax from the new range.
    void LoadAttributes(TwXMLItem& item) override;
    TwString FormatText() const override;
    // The leading number in Hz, or in kHz when "kHz" follows it ("2 kHz" is 2000 Hz, "440 Hz"
    // and "440" are 440 Hz); a typed NaN or infinity changes nothing.
    bool ParseText(const TwString& text) override;
    TwContentRef GetContentAt(double position) const override;
    // 1 when min equals max; otherwise (log10(x) - logMin) / (logMax - logMin), not limited to 0
    // to 1 (0 where that is no number, for a range that is not positive).
    double GetPosition() const override;
    // A NaN position, or one whose frequency is no number, changes nothing and gives false.
    bool SetPosition(double position) override;

    // log10 of min and max, recomputed whenever the range is set.
    double logMin;
    double logMax;

private:
    void UpdateLogRange() noexcept;
    double FrequencyAtPosition(double position) const noexcept;
};

// A frequency in Hz shown through FormatFrequency, positioned, parsed and labelled as a plain
// number. Layout type "frequencylinear": 1000 over 20 to 20000.
class TwValueFrequencyLinear : public TwValueNumber<double, double, 0, 0> {
public:
    TwValueFrequencyLinear(const TwValueStorage<double>& storage, double minimum, double maximum);

    TwString FormatText() const override;
};

// The base-10 logarithm of a frequency in Hz, shown as the frequency (FormatFrequency of 10^x);
// its linear positions are logarithmic in the frequency. Layout type "frequencylog": 2 (100 Hz)
// over log10(20) to log10(20000).
class TwValueFrequencyLog : public TwValueNumber<double, double, 0, 0> {
public:
    TwValueFrequencyLog(const TwValueStorage<double>& storage, double minimum, double maximum);

    TwString FormatText() const override;
    // The typed frequency in Hz or kHz, as TwValueFrequency reads it: the value becomes its
    // logarithm; a frequency of 0 or below (or
    // a typed NaN or infinity) changes nothing and gives false.
    bool ParseText(const TwString& text) override;
    TwContentRef GetContentAt(double position) const override;
};
