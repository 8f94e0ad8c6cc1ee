// The texts of physical quantities and the rounding rule they share.
#include "xml/values/physical.h"

#include "foundation/format/format.h"
#include "foundation/string/conversion.h"

#include <cmath>
#include <cstdint>

namespace {

// Magnitudes below this are zero for the texts ("silence", "center", "0 ms", 0 degrees).
constexpr double ZeroMagnitude = 1e-50;
// Frequencies below this many Hz show as "0 Hz".
constexpr double ZeroFrequency = 0.00001;
// Ends of the frequency text ranges, in Hz.
constexpr double OneHertz = 1.0;
constexpr double TenHertz = 10.0;
constexpr double HundredHertz = 100.0;
constexpr double KilohertzThreshold = 10000.0;
// Decibel texts get two decimals below this magnitude, one above.
constexpr double FineDecibels = 10.0;
// Percent texts get two decimals below this fraction, one above.
constexpr double FinePercent = 0.01;
// Times below these many seconds get 3, 2 and 1 decimals of milliseconds.
constexpr double ThreeDecimalSeconds = 0.0001;
constexpr double TwoDecimalSeconds = 0.001;
constexpr double OneDecimalSeconds = 0.01;
// Semitones in an octave; note 60 is C5, the pitch reference.
constexpr int NotesPerOctave = 12;
constexpr double ReferenceNote = 60.0;
// Notes are counted from -1200 so that the octave and name come from non-negative numbers.
constexpr double NoteOffset = 1200.0;
constexpr int OctaveOffset = 100;
constexpr double CentsPerSemitone = 100.0;
constexpr double DegreesPerTurn = 360.0;
constexpr double Hundred = 100.0;
constexpr char16_t DegreeSign = u'\u00B0';

constexpr const char* NoteNames[NotesPerOctave] = {"C",  "C#", "D",  "D#", "E",  "F",
                                                   "F#", "G",  "G#", "A",  "A#", "B"};

// An integral double in decimal: through a 64-bit integer when it fits (so no "-0"), else with
// all its digits ("inf" and "nan" for those).
TwString IntegerText(double integral) {
    constexpr double int64Limit = 9223372036854775808.0; // 2^63
    if (integral >= -int64Limit && integral < int64Limit) {
        return Int64ToString(static_cast<std::int64_t>(integral));
    }
    return DoubleToString(integral, 0);
}

TwString DecibelText(double gain, const char* finePattern, const char* coarsePattern) {
    if (std::fabs(gain) < ZeroMagnitude) {
        return TwString("silence");
    }
    const double decibels = 20.0 * std::log10(gain);
    return TwFormat(std::fabs(decibels) < FineDecibels ? finePattern : coarsePattern)
        .InsertDouble(decibels)
        .GetString();
}

// The note number n = 12 log2(f / C5) + 60 of a frequency; false for frequencies that have
// none (0 or below, NaN, infinities).
bool NoteNumber(double frequency, double& note) noexcept {
    if (!(frequency > 0.0) || !std::isfinite(frequency)) {
        return false;
    }
    note = NotesPerOctave * (std::log(frequency / NoteFrequencyReference) / std::log(2.0)) +
           ReferenceNote;
    return true;
}

} // namespace

double RoundHalfUp(double value) noexcept {
    const double floor = std::floor(value);
    return value - floor >= 0.5 ? floor + 1.0 : floor;
}

TwString FormatPercent(double fraction) {
    return TwFormat(std::fabs(fraction) < FinePercent ? "{0.2}%" : "{0.1}%")
        .InsertDouble(fraction * Hundred)
        .GetString();
}

TwString FormatDecibels(double gain) {
    return DecibelText(gain, "{0;.2} dB", "{0;.1} dB");
}

TwString FormatDecibelNumber(double gain) {
    return DecibelText(gain, "{0;.2}", "{0;.1}");
}

TwString FormatFrequency(double frequency) {
    const double magnitude = std::fabs(frequency);
    if (magnitude < ZeroFrequency) {
        return TwString("0 Hz");
    }
    if (magnitude < OneHertz) {
        return TwFormat("{0;.4} Hz").InsertDouble(frequency).GetString();
    }
    if (magnitude < TenHertz) {
        return TwFormat("{0;.2} Hz").InsertDouble(frequency).GetString();
    }
    if (magnitude < HundredHertz) {
        return TwFormat("{0;.1} Hz").InsertDouble(frequency).GetString();
    }
    if (magnitude < KilohertzThreshold) {
        // |f| < 10000: the rounded number fits any integer.
        return TwFormat("{0} Hz")
            .InsertInt64(static_cast<std::int64_t>(RoundHalfUp(frequency)))
            .GetString();
    }
    constexpr double kilohertzPerHertz = 0.001;
    return TwFormat("{0;.1} kHz").InsertDouble(frequency * kilohertzPerHertz).GetString();
}

TwString FormatLogFrequency(double logFrequency) {
    return FormatFrequency(std::pow(10.0, logFrequency));
}

TwString FormatPan(double pan) {
    if (std::fabs(pan) < ZeroMagnitude || std::isnan(pan)) {
        return TwString("center");
    }
    if (pan < 0.0) {
        return TwFormat("{0}% left")
            .InsertString(IntegerText(std::trunc(pan * -Hundred)))
            .GetString();
    }
    return TwFormat("{0}% right").InsertString(IntegerText(std::trunc(pan * Hundred))).GetString();
}

TwString FormatMilliseconds(double seconds) {
    const double magnitude = std::fabs(seconds);
    if (magnitude < ZeroMagnitude) {
        return TwString("0 ms");
    }
    constexpr double millisecondsPerSecond = 1000.0;
    const double milliseconds = seconds * millisecondsPerSecond;
    TwString text;
    if (magnitude < ThreeDecimalSeconds) {
        text = DoubleToString(milliseconds, 3);
    } else if (magnitude < TwoDecimalSeconds) {
        text = DoubleToString(milliseconds, 2);
    } else if (magnitude < OneDecimalSeconds) {
        text = DoubleToString(milliseconds, 1);
    } else {
        text = IntegerText(RoundHalfUp(milliseconds));
    }
    text.AppendLiteral(" ms");
    return text;
}

TwString FormatDegrees(double fraction) {
    const TwString degreeSign = TwString::FromChar(DegreeSign);
    if (std::fabs(fraction) < ZeroMagnitude) {
        return TwFormat("0{0} (0%)").InsertString(degreeSign).GetString();
    }
    return TwFormat("{0}{1} ({2.1}%)")
        .InsertString(IntegerText(RoundHalfUp(fraction * DegreesPerTurn)))
        .InsertString(degreeSign)
        .InsertDouble(fraction * Hundred)
        .GetString();
}

TwString FormatNoteName(double frequency) {
    double note = 0.0;
    if (!NoteNumber(frequency, note)) {
        return TwString();
    }
    const double rounded = RoundHalfUp(note) + NoteOffset;
    if (rounded < 0.0) {
        return TwString();
    }
    // Finite frequencies give notes within about +-14000.
    const int offsetNote = static_cast<int>(rounded);
    TwString text(NoteNames[offsetNote % NotesPerOctave]);
    text.Append(Int32ToString(offsetNote / NotesPerOctave - OctaveOffset));
    return text;
}

TwString FormatNoteWithCents(double frequency) {
    double note = 0.0;
    if (!NoteNumber(frequency, note)) {
        return TwString();
    }
    note += NoteOffset;
    const double rounded = RoundHalfUp(note);
    if (rounded < 0.0) {
        return TwString();
    }
    const int offsetNote = static_cast<int>(rounded);
    const double cents = RoundHalfUp((note - rounded) * CentsPerSemitone);
    return TwFormat("{0}{1} ({2+} cents)")
        .InsertText(NoteNames[offsetNote % NotesPerOctave])
        .InsertInt64(offsetNote / NotesPerOctave - OctaveOffset)
        .InsertInt64(static_cast<std::int64_t>(cents))
        .GetString();
}

bool ParseTypedNumber(const TwString& text, double& number) {
    const double typed = StringToDouble(text);
    if (!std::isfinite(typed)) {
        return false;
    }
    number = typed;
    return true;
}
