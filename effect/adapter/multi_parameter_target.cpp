// The target model of the multiparameters: the range mapping and the targets' binding,
// copying and learning.
#include "effect/adapter/multi_parameter_target.h"

#include "foundation/string/conversion.h"
#include "xml/values/physical.h"

#include <algorithm>
#include <cmath>

using TwAdapter = TwAudioEffectPluginToAudioPluginAdapter;
using TwParameterToEdit = TwAdapter::TwParameterToEdit;

namespace {

// Range: percent; a typed number is read in percent.
void FormatPercentText(TwString& output, TwParameterDescription& record, const TwString& input) {
    // One function serves both directions: an empty input asks for the text of the value, any
    // other input is a typed number. Typing "50" sets 0.5, and "150" is clamped to 1.
    if (input.IsEmpty()) {
        output = FormatPercent(record.floating.value);
        return;
    }
    const double typed = StringToDouble(input) * 0.01;
    // A number that is not finite leaves the value as it was.
    if (std::isfinite(typed)) {
        record.floating.value = std::clamp(typed, 0.0, 1.0);
    }
}

} // namespace

// Position runs from -1 to 1, and b is the same position as 0 to 1. Invert mirrors the position
// before the mode is applied, so it works alike in each of them.
double TwAdapter::MapRange(double position, double base, double intervalEnd, double range, int mode,
                           bool invert) noexcept {
    const double a = invert ? -position : position;
    const double b = (a + 1.0) * 0.5;
    switch (mode) {
    case RangeUpAndDown: {
        // The swing is cut to the nearer edge and stays symmetric. Base 0.3 with range 0.4 gives
        // 0.1 to 0.5; with range 1 the limit 0.3 applies and gives 0 to 0.6.
        const double limit = std::min(base, 1.0 - base);
        return range * 0.5 < limit ? base + a * range * 0.5 : base + a * limit;
    }
    case RangeFull: {
        const double half = range * 0.5;
        // Keeps the full range and moves the centre instead. Base 0.9 with range 0.4 centres on
        // 0.8 and gives 0.6 to 1.
        const double centre = std::max(std::min(base, 1.0 - half), half);
        return centre + a * half;
    }
    case RangeUpOnly:
        // Starts at base and is cut at 1: base 0.7 with range 0.5 gives 0.7 to 1. The next mode
        // mirrors this downwards and is cut at 0.
        return base + b * std::min(range, 1.0 - base);
    case RangeDownOnly:
        return base - b * std::min(base, range);
    case RangeInterval:
        // Ignores range, and intervalEnd may lie below base, in which case the value falls as the
        // position rises.
        return base + (intervalEnd - base) * b;
    default:
        return base;
    }
}

TwParameterToEdit::TwParameterToEdit() {
    Value.SetFloat("Value", "Value", TwString(), 0.0, 1.0, 0.5, TwString(), &FormatPercentText);
    MaxValue.SetFloat("MaxValue", "MaxValue", TwString(), 0.0, 1.0, 0.5, TwString(),
                      &FormatPercentText);
    Range.SetFloat("Range", "Range", TwString(), 0.0, 1.0, 1.0, TwString(), &FormatPercentText);
    Shape.AddPoint(TwEnvelopePoint(0.0, 0.0));
    Shape.AddPoint(TwEnvelopePoint(1.0, 1.0));
    // Needed after the points are added, since the computer is built from Shape and does not
    // follow it.
    RebuildShape();
}

// Assign leaves text bindings alone, so those of Value and MaxValue are copied here; Range keeps
// the percent formatter set by the default constructor.
TwParameterToEdit::TwParameterToEdit(const TwParameterToEdit& other) : TwParameterToEdit() {
    Assign(other);
    Value.formatterContext = other.Value.formatterContext;
    Value.formatter = other.Value.formatter;
    MaxValue.formatterContext = other.MaxValue.formatterContext;
    MaxValue.formatter = other.MaxValue.formatter;
}

void TwParameterToEdit::SetParameter(int index, TwAudioPlugin& plugin) {
    parameter = index;
    ParameterName = plugin.GetParameterID(index);
    boundValue = plugin.GetParameter(index);
}

bool TwParameterToEdit::Rebind(TwAudioPlugin& plugin) {
    if (ParameterName.IsEmpty()) {
        return false;
    }
    const int found = plugin.FindParameterByID(ParameterName);
    // A result of 0 does not prove a match, so parameter 0 is accepted only after its identifier
    // has been compared. When nothing matches, the old index stays in place.
    if (found > 0) {
        parameter = found;
        return true;
    }
    if (TwString::Compare(plugin.GetParameterID(0), ParameterName) == 0) {
        parameter = 0;
        return true;
    }
    return false;
}

void TwParameterToEdit::Assign(const TwParameterToEdit& other) {
    if (&other == this) {
        return;
    }
    parameter = other.parameter;
    ParameterName = other.ParameterName;
    Value.floating.value = other.Value.floating.value;
    MaxValue.floating.value = other.MaxValue.floating.value;
    Range.floating.value = other.Range.floating.value;
    FullRange = other.FullRange;
    Invert = other.Invert;
    UseFirstRange = other.UseFirstRange;
    ParameterEnabled = other.ParameterEnabled;
    ShapeEnabled = other.ShapeEnabled;
    Shape = other.Shape;
    // Copied along with Shape, so the destination needs no RebuildShape.
    ShapeComputer = other.ShapeComputer;
    learnedMin = other.learnedMin;
    learnedMax = other.learnedMax;
    learnedRange = other.learnedRange;
    boundValue = other.boundValue;
}

void TwParameterToEdit::Clear() {
    const TwParameterToEdit fresh;
    Assign(fresh);
}

void TwParameterToEdit::LearnValue(double value) {
    // Values lie in 0 to 1 and -1 marks "nothing learned", so -0.5 separates the two without an
    // exact comparison.
    if (learnedMin < -0.5 || learnedMax < -0.5) {
        learnedMin = value;
        learnedMax = value;
        return;
    }
    if (std::fabs(value - learnedMin) < LearnDistinct &&
        std::fabs(value - learnedMax) < LearnDistinct) {
        return;
    }
    learnedMin = std::min(learnedMin, value);
    learnedMax = std::max(learnedMax, value);
    if (learnedMax - learnedMin < LearnDistinct) {
        return;
    }
    // After 0.4, 0.7 and 0.2 the interval is 0.2 to 0.7 and Range is 0.5. A single value never
    // gets here, so the entry's mode and range stay until a second, different one arrives.
    FullRange = RangeInterval;
    Value.floating.value = learnedMin;
    MaxValue.floating.value = learnedMax;
    Range.floating.value = learnedMax - learnedMin;
}

void TwParameterToEdit::RebuildShape() {
    ShapeComputer.Build(Shape);
}

// Uses this entry's own range and does not look at UseFirstRange. A fresh entry maps each value to
// itself: v = 0.75 becomes position 0.5, and base 0.5 with range 1 gives 0.5 + 0.5 * 0.5 = 0.75.
double TwParameterToEdit::Map(double v) noexcept {
    double f = v;
    if (ShapeEnabled) {
        ShapeComputer.Rewind(f);
        f = ShapeComputer.Seek(f);
    }
    return TwAdapter::MapRange(2.0 * f - 1.0, Value.floating.value, MaxValue.floating.value,
                               Range.floating.value, FullRange, Invert);
}
