// TwLFO: the settings with their ranges, defaults and texts, the sync factor, the stored names
// and the sample-rate preparation.
#include "plugins/modulators/lfo.h"

#include "effect/adapter/parameter_formatters.h"
#include "plugin/audio_plugin.h"
#include "plugins/modulators/parameter_records.h"

#include <algorithm>
#include <cmath>

namespace {

using Formatter = TwParameterDescription::Formatter;

// log10 of 20 Hz, 50 Hz, 2000 Hz and 20000 Hz.
constexpr double Log20 = 1.3010299956639813;
constexpr double Log50 = 1.6989700043360187;
constexpr double Log2000 = 3.3010299956639813;
constexpr double Log20000 = 4.301029995663981;
// A rate times time product smaller than this counts as no time at all, which keeps the follower
// factors from dividing by zero.
constexpr double NoTime = 1e-50;
// The factor multiplies a rate, not a length: a triplet note lasts two thirds of the straight one,
// so 1.5 times as many cycles fit into a whole note.
constexpr double TripletFactor = 1.5;
constexpr double DottedFactor = 4.0 / 3.0;

// Indexed by TwLFOMode, so the order must follow that enum. The texts differ from the enumerators:
// "Envelope" at index 1 is TwLFOModeFollower, while TwLFOModeEnvelope at index 2 reads "MIDI
// Envelope".
const char* const ModeNames[] = {"Normal", "Envelope", "MIDI Envelope", "Random", "Pitch"};
const char* const FollowerModeNames[] = {"Linear", "Squared", "Logarithmic"};
const char* const TriggerSourceNames[] = {"MIDI", "Audio"};
// Entry i stands for 2^(7 - i) whole notes, so the list runs from long to short and "1" sits at
// WholeNoteLength. ComputeSyncFactor relies on this order.
const char* const SyncLengthNames[] = {"128",   "64",     "32",     "16",     "8",
                                       "4",     "2",      "1",      "1 / 2",  "1 / 4",
                                       "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128"};
const char* const SyncTypeNames[] = {"Straight", "Triplets", "Dotted"};

// The one name is passed for both name arguments of SetFloat. Callers give either a formatter or,
// with a null formatter, a format text.
void Float(TwParameterDescription& record, const char* name, double min, double max,
           double defaultValue, Formatter formatter, int curve = TwParameterCurveLinear,
           const char* format = "") {
    record.SetFloat(name, name, TwString(), min, max, defaultValue, TwString(format), formatter);
    record.curve = curve;
}

void Integer(TwParameterDescription& record, const char* name, int min, int max) {
    InitIntParameterRecord(record, name, name, TwString(), min, max, 0, TwString("{+0}"), nullptr);
}

// Returns the index of the first equal name. An unknown or empty name gives 0, which a caller
// cannot tell from a real match with the first entry.
int ParseName(const TwString& name, const char* const* names, int count) noexcept {
    for (int index = 0; index < count; ++index) {
        if (!name.IsEmpty() && name == TwString(names[index])) {
            return index;
        }
    }
    return 0;
}

} // namespace

// A function-local static is initialised on the first call, and the language makes that safe when
// several threads arrive together. All modulators share this one lock, whichever plug-in owns
// them.
TwLock& ModulatorLock() noexcept {
    static TwLock lock;
    return lock;
}

// The settings are described first because UpdateSyncFactor reads the value indices of the sync
// records.
TwLFO::TwLFO(TwAudioPlugin* plugin) : owner(plugin) {
    DescribeSettings();
    envelope.adsr.Update();
    UpdateSyncFactor();
}

TwLFO::~TwLFO() = default;

void TwLFO::DescribeSettings() {
    enabled.SetSwitch("Enabled", "Enabled", TwString(), false);
    Float(frequency, "Frequency", 0.001, 1.0, 0.1, &FormatFrequencyValue);
    hostSync.DescribeRecords(TwString(), SyncLengthNames, SyncTypeNames);

    Follower& f = follower;
    Float(f.lfoModulation, "Follower LFO modulation", 0.0, 1.0, 0.0, &FormatPercentValue);
    // Attack and release are held in seconds, as UpdateFollowerFactors multiplies them by the
    // sample rate: the default 0.01 is 10 ms, or 441 samples at 44100 Hz.
    Float(f.attack, "Follower attack", 0.0, 1.0, 0.01, &FormatMillisecondsValue,
          TwParameterCurveSquare);
    Float(f.release, "Follower release", 0.0, 1.0, 0.1, &FormatMillisecondsValue,
          TwParameterCurveSquare);
    // With the defaults, levels 0 to 1 read the shape from 0.75 to 1.25 cycles. On a sine that is
    // the rising half from -1 to 1, the same ends as the plain 2 L - 1 mapping.
    Float(f.phaseShift, "Follower phase", 0.0, 1.0, 0.75, &FormatDegreesValue);
    Float(f.intervalSize, "Follower interval size", 0.0, 2.0, 0.5, &FormatDegreesValue);
    // Band limits are kept as log10 of the frequency, so equal steps of the value are equal
    // frequency ratios; 1.301 stands for 20 Hz. The defaults span the full range.
    Float(f.bandPassMin, "Follower bandpass min", Log20, Log20000, Log20, &FormatLogFrequencyValue);
    Float(f.bandPassMax, "Follower bandpass max", Log20, Log20000, Log20000,
          &FormatLogFrequencyValue);
    // The default Q is 1 / sqrt(2), the usual value for a second-order filter without a resonance
    // peak.
    Float(f.bandPassQ, "Follower bandpass Q", 0.05, 10.0, 0.7071067811865476, nullptr,
          TwParameterCurveFourthPower, "{0.2}");
    Float(f.levelMin, "Follower level min", -120.0, 0.0, -50.0, nullptr, TwParameterCurveLinear,
          "{+0.2} dB");
    Float(f.levelMax, "Follower level max", -120.0, 0.0, 0.0, nullptr, TwParameterCurveLinear,
          "{+0.2} dB");
    Float(f.threshold, "Follower threshold", 0.0, 1.0, 0.025, &FormatDecibelsValue);

    Envelope& e = envelope;
    Float(e.lfoModulation, "Envelope LFO modulation", 0.0, 1.0, 0.0, &FormatPercentValue);
    Float(e.phaseShift, "Envelope phase", 0.0, 1.0, 0.75, &FormatDegreesValue);
    Float(e.intervalSize, "Envelope interval size", 0.0, 2.0, 0.5, &FormatDegreesValue);
    Float(e.thresholdOn, "Envelope threshold on", 0.0, 1.0, 0.5, &FormatDecibelsValue,
          TwParameterCurveSquare);
    Float(e.thresholdOff, "Envelope threshold off", 0.0, 1.0, 0.25, &FormatDecibelsValue,
          TwParameterCurveSquare);
    Float(e.rmsLength, "Envelope RMS length", 0.0, 0.1, 0.01, &FormatMillisecondsValue,
          TwParameterCurveSquare);

    // The randomizer's own names, so that a host never lists two parameters of one name.
    Randomizer& r = randomizer;
    Float(r.lfoModulation, "Randomizer LFO modulation", 0.0, 1.0, 0.0, &FormatPercentValue);
    Float(r.speed, "Randomizer speed", -10.0, 10.0, 0.0, &FormatPercentValue);
    Float(r.smoothness, "Randomizer smoothness", 0.0, 1.0, 1.0, &FormatPercentValue);
    Float(r.phaseShift, "Randomizer phase", 0.0, 1.0, 0.75, &FormatDegreesValue);
    Float(r.intervalSize, "Randomizer interval size", 0.0, 2.0, 0.5, &FormatDegreesValue);

    Pitch& p = pitch;
    Float(p.lfoModulation, "Pitch LFO modulation", 0.0, 1.0, 0.0, &FormatPercentValue);
    Integer(p.shiftOctaves, "Shift octaves", -10, 10);
    Integer(p.shiftSemitones, "Shift semitones", -24, 24);
    Float(p.shiftCents, "Shift cents", -100.0, 100.0, 0.0, nullptr, TwParameterCurveLinear,
          "{+0.1}");
    Float(p.minFrequency, "Pitch min frequency", Log20, Log20000, Log20, &FormatLogFrequencyValue);
    Float(p.maxFrequency, "Pitch max frequency", Log20, Log20000, Log20000,
          &FormatLogFrequencyValue);
    // The recognised range starts narrower than the output range above, 50 to 2000 Hz against 20
    // to 20000 Hz.
    Float(p.minFrequencyRec, "Pitch min recognized frequency", Log20, Log20000, Log50,
          &FormatLogFrequencyValue);
    Float(p.maxFrequencyRec, "Pitch max recognized frequency", Log20, Log20000, Log2000,
          &FormatLogFrequencyValue);
    Float(p.stabilization, "Pitch stabilization", 0.0, 1.0, 0.1, &FormatMillisecondsValue);
    Float(p.threshold, "Pitch threshold", 0.0, 1.0, 0.1, &FormatDecibelsValue);
    Float(p.accuracy, "Pitch detection accuracy", 0.0, 1.0, 0.8, &FormatPercentValue);
    Float(p.autoTuneSpeed, "Pitch auto-tune speed", 0.0, 1.0, 0.5, &FormatPercentValue);
    Float(p.autoTuneDepth, "Pitch auto-tune depth", 0.0, 1.0, 0.5, &FormatPercentValue);

    // The modulators are re-rolled by their own rules (only by a full randomisation); the
    // adapters' randomisation and the choice of a random target pass their settings by.
    TwLFOParameter& first = First();
    // The list is kept by hand: a new setting that random changes must pass by has to be added
    // here.
    for (TwParameterDescription* record :
         {&enabled,         &frequency,         &first.Value,       &first.MaxValue,
          &first.Range,     &f.lfoModulation,   &f.attack,          &f.release,
          &f.phaseShift,    &f.intervalSize,    &f.bandPassMin,     &f.bandPassMax,
          &f.bandPassQ,     &f.levelMin,        &f.levelMax,        &f.threshold,
          &e.lfoModulation, &e.phaseShift,      &e.intervalSize,    &e.thresholdOn,
          &e.thresholdOff,  &e.rmsLength,       &r.lfoModulation,   &r.speed,
          &r.smoothness,    &r.phaseShift,      &r.intervalSize,    &p.lfoModulation,
          &p.shiftOctaves,  &p.shiftSemitones,  &p.shiftCents,      &p.minFrequency,
          &p.maxFrequency,  &p.minFrequencyRec, &p.maxFrequencyRec, &p.stabilization,
          &p.threshold,     &p.accuracy,        &p.autoTuneSpeed,   &p.autoTuneDepth}) {
        // Clears just this bit and leaves the other flags alone. RollModulator still changes
        // enabled, frequency and the first entry, since it writes their values directly.
        record->flags &= ~TwParameterRandomizable;
    }
}

// Index 9 with triplets gives 2^(9 - 7) x 1.5 = 6 cycles per whole note; index 0 straight gives
// 1/128. A type other than 1 or 2 counts as straight.
double TwLFO::ComputeSyncFactor(int lengthIndex, int type) noexcept {
    const int index = std::clamp(lengthIndex, 0, SyncLengthCount - 1);
    double factor = std::ldexp(1.0, index - WholeNoteLength);
    if (type == 1) {
        factor *= TripletFactor;
    } else if (type == 2) {
        factor *= DottedFactor;
    }
    return factor;
}

// syncFactor is a cached value, so code that writes the length or type record must call this
// afterwards, as RollTarget does.
void TwLFO::UpdateSyncFactor() noexcept {
    const TwParameterDescription* length = hostSync.GetRecord(TwAudioPluginHostSync::LengthRecord);
    const TwParameterDescription* type = hostSync.GetRecord(TwAudioPluginHostSync::TypeRecord);
    syncFactor = ComputeSyncFactor(length->enumeration.valueIndex, type->enumeration.valueIndex);
}

// A mode outside the enum yields the first name instead of reading past the table.
const char* TwLFO::GetModeName(int mode) noexcept {
    return ModeNames[mode >= 0 && mode < TwLFOModeCount ? mode : 0];
}

int TwLFO::ParseModeName(const TwString& name) noexcept {
    return ParseName(name, ModeNames, TwLFOModeCount);
}

const char* TwLFO::GetFollowerModeName(int mode) noexcept {
    return FollowerModeNames[mode >= 0 && mode < TwLFOFollowerModeCount ? mode : 0];
}

int TwLFO::ParseFollowerModeName(const TwString& name) noexcept {
    return ParseName(name, FollowerModeNames, TwLFOFollowerModeCount);
}

const char* TwLFO::GetTriggerSourceName(int source) noexcept {
    return TriggerSourceNames[source >= 0 && source < TwLFOEnvelopeModeCount ? source : 0];
}

int TwLFO::ParseTriggerSourceName(const TwString& name) noexcept {
    return ParseName(name, TriggerSourceNames, TwLFOEnvelopeModeCount);
}

// A rate that is zero, negative, infinite or not a number changes nothing, so the previous
// preparation stays in force.
void TwLFO::SetSampleRate(double rate) {
    if (!std::isfinite(rate) || rate <= 0.0) {
        return;
    }
    // Stored before anything else because UpdateFollowerFactors reads the member, not the
    // argument.
    sampleRate = rate;
    UpdateFollowerFactors();
    // Fresh filters drop the history gathered at the old rate.
    for (int c = 0; c < MaximumChannels; ++c) {
        follower.highPass[c] = TwSampleBiquad();
        follower.lowPass[c] = TwSampleBiquad();
    }
    // The time scale has to be set before Update, which rebuilds the curve for it; envelope
    // positions count samples along that curve.
    envelope.adsr.timeScale = rate;
    envelope.adsr.Update();
    // The audio thread reads the curve under the processing lock; later rebuilds swap it in
    // under the same lock.
    if (owner != nullptr) {
        envelope.adsr.SetLock(&owner->ProcessingLock());
    }
    // Positions counted at the old rate mean nothing on the new curve, so the envelope goes idle
    // and the held notes are forgotten with it.
    envelope.position = envelope.releaseCountdown = Envelope::Idle;
    envelope.heldNotes = 0;
    envelope.meanSquare = 0.0;
    randomizer.clock = 0.0;
    // Other modes skip the cost of building a detector; SetMode makes one later from the kept
    // rate.
    if (pitch.detector == nullptr && mode == TwLFOModePitch) {
        pitch.detector = std::make_unique<TwPitchDetectorFFT>();
    }
    // An existing detector follows the rate even in another mode, because SetMode reuses it
    // without setting its rate again.
    if (pitch.detector != nullptr) {
        pitch.detector->SetSampleRate(rate);
    }
    pitch.autoTune.SetSampleRate(rate);
    pitch.autoTune.SetSpeedAndDepth(pitch.autoTuneSpeed.floating.value,
                                    pitch.autoTuneDepth.floating.value);
    pitch.autoTune.Update();
    pitchPosition = 0.0;
}

// The detector is built before the lock is taken, so the audio thread never waits for its
// allocation. Leaving the pitch source keeps the detector for the next time.
void TwLFO::SetMode(int value) {
    std::unique_ptr<TwPitchDetectorFFT> built;
    if (value == TwLFOModePitch && pitch.detector == nullptr) {
        built = std::make_unique<TwPitchDetectorFFT>();
        built->SetSampleRate(sampleRate);
    }
    TwLocker locker(owner != nullptr ? &owner->ProcessingLock() : nullptr);
    // The detector and the mode change under one lock, so a thread holding that lock never finds
    // the pitch source chosen before its new detector is in place.
    if (built != nullptr) {
        pitch.detector = std::move(built);
    }
    mode = value;
}

// Example at 44100 Hz: 0.01 s is 441 samples, giving exp(-1 / 441), about 0.9977; a time of 0
// gives 0, a follower without memory.
void TwLFO::UpdateFollowerFactors() noexcept {
    const auto factor = [this](double seconds) {
        const double x = sampleRate * seconds;
        return std::fabs(x) < NoTime ? 0.0 : std::exp(-1.0 / x);
    };
    // The times are copied first and the factors computed from the copies, so the record matches
    // the coefficients even if automation moves a parameter meanwhile.
    follower.factorsAttack = follower.attack.floating.value;
    follower.factorsRelease = follower.release.floating.value;
    follower.factorsRate = sampleRate;
    follower.attackCoefficient = factor(follower.factorsAttack);
    follower.releaseCoefficient = factor(follower.factorsRelease);
}
