// The utility's thirty parameter records and their pan formatter.
#include "plugins/utility/utility_audio_effect_plugin.h"

#include "effect/adapter/parameter_formatters.h"
#include "xml/values/physical.h"

namespace {

// Scales a typed pan figure to the stored range, so 100 becomes 1.0, the right end of the Panorama
// record.
constexpr double Hundredth = 0.01;
constexpr double MaximumGainDb = 24.0;
// The time defaults are in seconds although their formatter shows milliseconds: 0.01 is 10 ms and
// 0.1 is 100 ms.
constexpr double DefaultRMSLength = 0.01;
constexpr double DefaultAttack = 0.01;
constexpr double DefaultRelease = 0.1;
constexpr double DefaultQuality = 0.5;

// The position in this list is the stored value, and entry i stands for (i + 1) * 6 dB per octave.
// The list is registered with DCBlockerStages as its length, so it must keep exactly that many
// entries; reordering it would change the meaning of values already stored.
const char* const AttenuationNames[] = {"-6dB / octave",  "-12dB / octave", "-18dB / octave",
                                        "-24dB / octave", "-30dB / octave", "-36dB / octave"};
const char* const BaseNames[] = {"2", "e", "10"};
// The order defines the stored mode number, 0 being the first text. The length is passed as a
// literal 4 at registration, so adding a mode means changing that call as well.
const char* const CoderModeNames[] = {"Left+Right -> Mono+Stereo", "Mono+Stereo -> Left+Right",
                                      "Left+Right -> Mono", "Left+Right -> Stereo"};

// The pan through FormatPan; a typed number n sets n / 100.
void FormatPanValue(TwString& output, TwParameterDescription& record, const TwString& input) {
    // One function serves both directions: empty input asks for the display text and leaves the
    // record untouched, while non-empty input is a typed value to be stored.
    if (input.IsEmpty()) {
        output = FormatPan(record.floating.value);
        return;
    }
    output.Clear();
    double number = 0.0;
    // Text that does not parse leaves the old pan in place, and the output stays empty either way.
    // Typing -50 stores -0.5.
    if (ParseTypedNumber(input, number)) {
        record.floating.value = number * Hundredth;
    }
}

void SetColumns(TwParameterDescription& record, int columns, int columns2) {
    record.columns = columns;
    record.columns2 = columns2;
}

} // namespace

// Fills the member array record by record, then adjusts flags across the whole table, and finally
// publishes the table in the plugin description. The order matters: the setters come first,
// because the later passes refine the flags on finished records. A new parameter needs an entry in
// ParameterIndex, its record here and a decision in each flag pass below.
void TwUtilityAudioEffectPlugin::DescribeParameters() {
    TwParameterDescription* p = parameters;

    // The null pointer means this group has no on/off byte. The other groups each hand over the
    // address of a member such as delayOn, which the record then writes, so those members must
    // live as long as the records.
    p[BasicIndex].SetGroup("Basic", "", "<name>Basic</name> settings are always applied.", nullptr);
    SetColumns(p[BasicIndex], 1, 3);

    p[VolumeIndex].SetFloat("Volume", "Volume", "<name>Volume</name> defines the output volume.",
                            0.0, 1.0, 1.0, TwString(), &FormatSquaredVolumeValue);
    // Gain has no formatter function and relies on its format text instead; the limits are
    // symmetric, -24 to +24 dB around a default of 0.
    p[GainIndex].SetFloat("Gain", "Gain",
                          "<name>Gain</name> amplifies or attenuates the signal in decibels.",
                          -MaximumGainDb, MaximumGainDb, 0.0, TwString("{+0.2} dB"));
    p[PanoramaIndex].SetFloat("Panorama", "panorama",
                              "<name>Panorama</name> moves the stereo image left or right.", -1.0,
                              1.0, 0.0, TwString(), &FormatPanValue);
    // The bits are OR-ed in after the setters, so whatever flags the records already carry are
    // kept.
    for (int index : {VolumeIndex, GainIndex, PanoramaIndex}) {
        p[index].flags |= TwParameterEmphasised;
    }
    p[InvertLeftIndex].SetSwitch("Invert left channel", "InvertLeft",
                                 "<name>Invert left channel</name> negates the left channel.",
                                 false);
    p[InvertRightIndex].SetSwitch("Invert right channel", "InvertRight",
                                  "<name>Invert right channel</name> negates the right channel.",
                                  false);
    p[SwapIndex].SetSwitch("Swap left and right channels", "SwapLeftRight",
                           "<name>Swap left and right channels</name> exchanges the channels.",
                           false);

    p[DCBlockerIndex].SetGroup("DC blocker", "DCBlocker",
                               "<name>DC blocker</name> removes the constant offset.",
                               &dcBlockerOn);
    SetColumns(p[DCBlockerIndex], 1, 1);
    p[DCBlockerQualityIndex].SetFloat(
        "Quality", "DCBlockerQuality",
        "<name>Quality</name> moves the blocker's corner frequency lower as it rises.", 0.0, 1.0,
        DefaultQuality, TwString(), &FormatPercentValue);
    // DCBlockerStages is both the number of choices here and the size of each channel's dcInput
    // and dcOutput arrays, so the highest selectable index, 5, still has state behind it.
    p[DCBlockerAttenuationIndex].SetEnumeration(
        "Attenuation", "DCBlockerAttenuation",
        "<name>Attenuation</name> defines the blocker's slope below its corner.", AttenuationNames,
        DCBlockerStages, 0);

    p[DelayIndex].SetGroup("Delay", "DelayEnabled", "<name>Delay</name> delays the signal.",
                           &delayOn);
    SetColumns(p[DelayIndex], 1, 2);
    // The upper limit is the same constant that bounds the longest delay the lines are sized for.
    // Keep the record on that constant, so that a setting cannot ask for more samples than were
    // allocated.
    p[DelaySamplesIndex].SetInteger("Samples", "DelaySamples",
                                    "<name>Samples</name> of delay, added to the milliseconds.", 0,
                                    MaximumDelaySamples, 0);
    // The value is held in seconds despite the name: the maximum is 10.0, and a delay of 250 ms is
    // stored as 0.25.
    p[DelayMillisecondsIndex].SetFloat(
        "Milliseconds", "DelayMilliseconds", "<name>Milliseconds</name> of delay.", 0.0,
        MaximumDelaySeconds, 0.0, TwString(), &FormatMillisecondsValue);
    p[DelayMillisecondsIndex].curve = TwParameterCurveFourthPower;
    p[DelayMillisecondsIndex].flags |= TwParameterSmoothed;

    p[RMSIndex].SetGroup("RMS", "RMSEnabled",
                         "<name>RMS</name> replaces the signal by its running RMS level.", &rmsOn);
    SetColumns(p[RMSIndex], 1, 2);
    p[RMSLengthIndex].SetFloat("Length", "RMSLength",
                               "<name>Length</name> defines the RMS averaging time.", 0.0, 1.0,
                               DefaultRMSLength, TwString(), &FormatMillisecondsValue);
    p[RMSLengthIndex].curve = TwParameterCurveSquare;
    p[RMSHoldIndex].SetFloat("Hold", "RMSHold", "<name>Hold</name> defines the peak hold time.",
                             0.0, 1.0, 0.0, TwString(), &FormatMillisecondsValue);
    p[RMSHoldIndex].curve = TwParameterCurveFourthPower;

    p[EnvelopeIndex].SetGroup("Envelope", "EnvelopeEnabled",
                              "<name>Envelope</name> replaces the signal by its envelope.",
                              &envelopeOn);
    SetColumns(p[EnvelopeIndex], 1, 2);
    p[AttackIndex].SetFloat("Attack", "Attack",
                            "<name>Attack</name> defines how fast the envelope rises.", 0.0, 1.0,
                            DefaultAttack, TwString(), &FormatMillisecondsValue);
    p[ReleaseIndex].SetFloat("Release", "Release",
                             "<name>Release</name> defines how fast the envelope falls.", 0.0, 1.0,
                             DefaultRelease, TwString(), &FormatMillisecondsValue);
    p[AttackIndex].curve = TwParameterCurveFourthPower;
    p[ReleaseIndex].curve = TwParameterCurveFourthPower;

    p[MathIndex].SetGroup("Math", "MathEnabled",
                          "<name>Math</name> applies sample-wise arithmetic.", &mathOn);
    SetColumns(p[MathIndex], 1, 2);
    p[AddIndex].SetFloat("Add", "Add", "<name>Add</name> adds a constant to every sample.", -1.0,
                         1.0, 0.0);
    p[ExpIndex].SetFloat("Exp", "Exp", "<name>Exp</name> mixes in the base raised to the sample.",
                         0.0, 1.0, 0.0, TwString(), &FormatPercentValue);
    p[LogIndex].SetFloat("Log", "Log", "<name>Log</name> mixes in the logarithm of the sample.",
                         0.0, 1.0, 0.0, TwString(), &FormatPercentValue);
    p[BaseIndex].SetEnumeration(
        "Base", "Base", "<name>Base</name> of the exponential and the logarithm.", BaseNames, 3, 0);

    // The group and the text record share the display name but use different keys,
    // ExpressionEnabled and Expression, which keeps the switch and the formula apart.
    p[ExpressionIndex].SetGroup("Expression", "ExpressionEnabled",
                                "<name>Expression</name> computes every sample by a formula.",
                                &expressionOn);
    SetColumns(p[ExpressionIndex], 1, 1);
    // The text record is filled field by field rather than through a setter, so each field it
    // needs has to be assigned here.
    TwParameterDescription& text = p[ExpressionTextIndex];
    text.type = TwParameterTypeText;
    text.name = TwString("Expression");
    text.key = TwString("Expression");
    text.help = TwString(
        "<name>Expression</name> computes each output sample. Variables: <i>x</i> the current "
        "input sample, <i>x1</i> .. <i>x4</i> the previous input samples, <i>y1</i> .. "
        "<i>y4</i> the previous output samples, <i>p1</i> and <i>p2</i> the two parameters, "
        "<i>sr</i> the sampling rate, <i>n</i> the index of the current sample since "
        "initialisation. The output is limited to -1 .. 1. Examples: <i>0.3*x + 0.2*x1 - 0.3*x2 "
        "- 0.1*y1 + 0.4*y2</i>, <i>sin(1000 * 2 * pi * n / sr)</i>.<p>");
    // The syntax part comes from the expression class itself, so it follows the parser without
    // being repeated in this text.
    text.help.Append(TwString(Expression::GetSyntaxHelp()));
    // The formula x returns the current input sample, so switching the group on before anything is
    // typed leaves samples within -1 .. 1 unchanged.
    text.text = TwString("x");
    p[Param1Index].SetFloat("Parameter 1", "Param1",
                            "<name>Parameter 1</name> is the variable p1 of the expression.", 0.0,
                            1.0, 0.0, TwString(), &FormatPercentValue);
    // The one call here that sets columns on a plain parameter instead of a group record.
    SetColumns(p[Param1Index], 0, 2);
    p[Param2Index].SetFloat("Parameter 2", "Param2",
                            "<name>Parameter 2</name> is the variable p2 of the expression.", 0.0,
                            1.0, 0.0, TwString(), &FormatPercentValue);

    p[CoderIndex].SetGroup(
        "Coder", "Coder", "<name>Coder</name> converts between left/right and mid/side.", &coderOn);
    SetColumns(p[CoderIndex], 1, 2);
    p[CoderModeIndex].SetEnumeration(
        "Mode", "CoderMode", "<name>Mode</name> defines the conversion.", CoderModeNames, 4, 0);

    // Clearing the bit on every record first makes the short list further down the complete set of
    // randomisable records, whatever the setters chose.
    for (int index = 0; index < ParameterCount; ++index) {
        p[index].flags &= ~TwParameterRandomizable;
    }
    // The recompute follows only the records that change what it computes (new records carry
    // the flag).
    for (int index = 0; index < ParameterCount; ++index) {
        // Listed records keep their update flag and all others lose it. Volume, for instance,
        // drops it because the recompute derives nothing from it. A new parameter falls into the
        // default branch, so one that feeds the recompute must be added to the list, or changing
        // it would not refresh the derived values.
        switch (index) {
        case BasicIndex:
        case DelayIndex:
        case DelaySamplesIndex:
        case DelayMillisecondsIndex:
        case RMSIndex:
        case RMSLengthIndex:
        case RMSHoldIndex:
        case EnvelopeIndex:
        case AttackIndex:
        case ReleaseIndex:
        case MathIndex:
        case ExpressionIndex:
        case ExpressionTextIndex:
        case CoderIndex:
            break;
        default:
            p[index].flags &= ~TwParameterNeedsUpdate;
        }
    }
    // Randomisation moves the Basic group, Math, Coder, Hold, Attack, Release and the text only.
    for (int index : {BasicIndex, MathIndex, CoderIndex, RMSHoldIndex, AttackIndex, ReleaseIndex,
                      ExpressionTextIndex}) {
        // Has to follow the clearing loop, which would otherwise wipe these bits again.
        p[index].flags |= TwParameterRandomizable;
    }
    for (int index : {DelayIndex, EnvelopeIndex, ExpressionIndex}) {
        p[index].flags |= TwParameterGroupInMain;
    }

    // The description receives a plain pointer into this object, not ownership, so the table is
    // valid only while the plugin exists. The count equals the enum's last entry, which therefore
    // must stay last.
    TwPluginDescription& description = GetDescription();
    description.records = parameters;
    description.recordCount = ParameterCount;
    // The atomic OR adds this bit without disturbing others in the word, and it comes after the
    // pointer and count are in place.
    description.flags.fetch_or(TableFlag);
}
