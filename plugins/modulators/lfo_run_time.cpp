// TwLFO's run time: rate, tempo sync and phase, the mapping into the target parameters, the MIDI
// reset, learning, rebinding and the on/off switch with its value backup.
#include "plugins/modulators/lfo.h"

#include "plugin/audio_plugin.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Target = TwAudioEffectPluginToAudioPluginAdapter;

constexpr double HiSpeedFactor = 10.0;
// Quarter notes per minute to whole notes per second: / 60 / 4.
constexpr double SecondsPerMinuteTimesFour = 240.0;
// Turns a song position in quarter notes into whole notes, the unit in which syncFactor counts
// cycles.
constexpr double QuarterPerWhole = 0.25;
constexpr double VelocityTolerance = 1e-50;
constexpr double LearnedSpan = 1e-20;
constexpr double Distinct = 1e-50;
constexpr double CentreValue = 0.5;

// Unlike fmod this wraps negative input upwards: -0.25 gives 0.75, so a position shifted below
// zero still lands inside the cycle.
double Fraction(double x) noexcept {
    return x - std::floor(x);
}

// Whether a learning period recorded something worth keeping on the entry.
bool WasLearned(const TwLFOParameter& entry) noexcept {
    // StartLearning sets learnedRange when it replaces the targets; such an entry counts only if
    // its value really moved between two points.
    if (entry.learnedRange != 0) {
        return entry.learnedMax - LearnedSpan > entry.learnedMin;
    }
    // The minimum still stands at the -1 written when learning began, so no value arrived. An
    // entry from before the learning period is kept this way.
    if (entry.learnedMin < -0.5) {
        return true;
    }
    return entry.learnedMax - LearnedSpan > entry.learnedMin ||
           std::fabs(entry.Value.floating.value - entry.MaxValue.floating.value) >= Distinct;
}

} // namespace

// ---- audio thread ----

double TwLFO::ComputeValue(const SyncInput& sync, const float* const* inputs, int frames,
                           int channels) noexcept {
    // Cycles per sample: 2 Hz at 48000 gives 1/24000, so 480 frames move the phase by 0.02.
    // Without a sample rate the phase stands still.
    double rate = sampleRate > 0.0 ? frequency.floating.value / sampleRate : 0.0;
    if (hiSpeed) {
        rate *= HiSpeedFactor;
    }
    const bool synced = hostSync.GetSyncOnOff() != 0;
    if (synced && sync.tempo >= 0.0 && sampleRate > 0.0) {
        // Replaces the free rate, the high-speed factor included. At 120 bpm and a syncFactor of 1
        // this is half a cycle per second, one cycle per whole note.
        rate = sync.tempo / (sampleRate * SecondsPerMinuteTimesFour) * syncFactor;
        if (sync.position >= 0.0) {
            const double phase =
                hostSync.GetRecord(TwAudioPluginHostSync::PhaseRecord)->floating.value;
            // Position 6 with a syncFactor of 1 and a phase of 0.25 gives 1.75 and so a locked
            // phase of 0.75.
            const double locked = Fraction(sync.position * syncFactor * QuarterPerWhole + phase);
            // With the MIDI reset the notes alone set the phase; sync only sets the rate.
            if (!midiResetEnabled) {
                oscillatorPhase = locked;
            }
        }
    }
    // Read before the phase advances, so the value belongs to the start of the block.
    const double o = signal.GetValue(oscillatorPhase);
    oscillatorPhase += std::max(frames, 0) * rate;
    // The remainder is used because a long block at a high rate can pass more than one whole
    // cycle.
    if (oscillatorPhase >= 1.0) {
        oscillatorPhase = std::fmod(oscillatorPhase, 1.0);
    }
    double source = 0.0;
    const TwParameterDescription* modulation = nullptr;
    switch (mode) {
    case TwLFOModeFollower:
        modulation = &follower.lfoModulation;
        source = FollowerSource(inputs, frames, channels);
        break;
    case TwLFOModeEnvelope:
        modulation = &envelope.lfoModulation;
        source = EnvelopeSource(inputs, frames, channels);
        break;
    case TwLFOModeRandom:
        modulation = &randomizer.lfoModulation;
        source = RandomSource(sync, frames);
        break;
    case TwLFOModePitch:
        modulation = &pitch.lfoModulation;
        source = PitchSource(inputs, frames);
        break;
    default:
        return o;
    }
    const double m = modulation->floating.value;
    // A crossfade between oscillator and source. With m = 0.25, o = 1 and source = -0.5 the result
    // is -0.125; m = 1 leaves the oscillator alone.
    return m * o + (1.0 - m) * source;
}

// Maps x from -1..1 into the 0..1 scale of a parameter around its base value d. The modes that
// swing both ways use a, the one-sided ones use b, which runs over 0..1. Inverting flips x before
// either is formed.
double TwLFO::MapValue(double x, bool invert, int rangeMode, double d, double maxValue,
                       double range) noexcept {
    const double a = invert ? -x : x;
    const double b = (a + 1.0) / 2.0;
    const double h = range / 2.0;
    switch (rangeMode) {
    case Target::RangeUpAndDown:
        // The swing shrinks to the nearer end of the scale and stays symmetrical: d = 0.9 and
        // range = 0.6 give 0.8 to 1.0.
        return d + a * std::min({h, d, 1.0 - d});
    case Target::RangeFull: {
        // Here the width is kept and the centre moves instead. With range = 0.6, d = 0.9 moves to
        // 0.7 and covers 0.4 to 1.0, while d = 0.1 moves to 0.3 and covers 0 to 0.6.
        double c = std::min(d, 1.0 - h);
        if (h > c) {
            c = h;
        }
        return c + a * h;
    }
    case Target::RangeUpOnly:
        return d + b * std::min(range, 1.0 - d);
    case Target::RangeDownOnly:
        return d - b * std::min(d, range);
    case Target::RangeInterval:
        // Ignores range. A maxValue below d is allowed and makes the parameter fall as x rises.
        return d + (maxValue - d) * b;
    default:
        return d;
    }
}

// The caller must hold the entries' lock, since the loop reads targets that an editor may
// otherwise add or remove.
void TwLFO::ApplyLocked(double value) noexcept {
    const TwLFOParameter& first = First();
    for (int index = 0; index < GetTargetCount(); ++index) {
        TwLFOParameter& entry = *GetTarget(index);
        if (!entry.ParameterEnabled) {
            continue;
        }
        double x = value;
        if (entry.ShapeEnabled) {
            // The shape works on 0..1, so x goes there and back: -0.5 is looked up at 0.25, and a
            // shape value of 0.75 returns as 0.5.
            const double position = (x + 1.0) / 2.0;
            entry.ShapeComputer.Rewind(position);
            x = 2.0 * entry.ShapeComputer.Seek(position) - 1.0;
        }
        // Only the range settings are borrowed from the first entry; Invert and the shape remain
        // the entry's own.
        const TwLFOParameter& source = index > 0 && entry.UseFirstRange ? first : entry;
        const double y = MapValue(x, entry.Invert, source.FullRange, source.Value.floating.value,
                                  source.MaxValue.floating.value, source.Range.floating.value);
        if (owner != nullptr) {
            owner->SetParameter(entry.parameter, y, 0);
        }
    }
}

void TwLFO::ApplyValue(double value) noexcept {
    TwLock& lock = ModulatorLock();
    if (lock.Lock(0) != 0) {
        return; // an editor or a load is changing the entries: skip this sub-block
    }
    ApplyLocked(value);
    lock.Unlock();
}

void TwLFO::Process(const SyncInput& sync, const float* const* inputs, int frames,
                    int channels) noexcept {
    // While enabledSwitch is still 0 the switch-on has to be taken first, because that step saves
    // the targets' values. If the entries are locked the block is skipped, so no modulated value
    // is written before the backup exists; the next block tries again.
    if (!IsActive() || (enabledSwitch == 0 && !TakeEnabled(false))) {
        return;
    }
    ApplyValue(ComputeValue(sync, inputs, frames, channels));
}

void TwLFO::ProcessNote(int channel, int note, double velocity, bool on) noexcept {
    (void)note;
    // Handled ahead of the enabled test, so heldNotes goes on counting while the modulator is off.
    // Channel and velocity limits do not apply to the envelope.
    if (mode == TwLFOModeEnvelope && envelope.triggerSource == TwLFOEnvelopeMIDI) {
        // Held notes: the first note-on triggers, the last note-off releases.
        if (on) {
            if (envelope.heldNotes == 0) {
                TriggerEnvelope(0.0);
            }
            ++envelope.heldNotes;
        } else if (envelope.heldNotes > 0 && --envelope.heldNotes == 0) {
            ReleaseEnvelope(0.0);
        }
        return;
    }
    // The test for a count above zero keeps a stray note-off from driving heldNotes negative,
    // which would upset the next trigger.
    if (mode != TwLFOModeNormal || !on || enabled.switchValues.value == 0 || !midiResetEnabled) {
        return;
    }
    // A midiChannel of 0 accepts notes from every channel.
    if (midiChannel != 0 && midiChannel != channel) {
        return;
    }
    if (velocity < minVelocity - VelocityTolerance || velocity > maxVelocity + VelocityTolerance) {
        return;
    }
    oscillatorPhase = resetPhase;
}

// ---- GUI or host thread ----

void TwLFO::RemoveEntry(int index) {
    // The second entry's backup is read before the removal and written back after it, so the new
    // first entry restores the value of the parameter it drives and not that of the removed one.
    if (index == 0 && GetTargetCount() > 1) {
        const double backup = GetTarget(1)->valueBackup;
        RemoveAt(0);
        First().valueBackup = backup;
        return;
    }
    RemoveAt(index);
}

TwLFOParameter& TwLFO::InsertEntry(int position) {
    // Out-of-range positions are pulled in: with 3 targets, -1 inserts at the front and 99
    // appends.
    const int at = targets.Insert(std::clamp(position, 0, GetTargetCount()),
                                  std::make_unique<TwLFOParameter>());
    return *targets[at];
}

void TwLFO::StartLearning(bool replace) {
    TwLocker locker(ModulatorLock());
    learning = true;
    learnReplace = replace;
    if (replace) {
        // One entry stays even when replacing; EndLearning disables it if nothing was learned for
        // it.
        targets.Truncate(1);
    }
    for (int index = 0; index < GetTargetCount(); ++index) {
        TwLFOParameter& entry = *GetTarget(index);
        // -1 lies below the 0..1 parameter values and so marks that nothing has been learned yet.
        entry.learnedMin = entry.learnedMax = -1.0;
        entry.learnedRange = replace ? 1 : 0;
    }
}

void TwLFO::LearnParameter(int index, double value) {
    // Leaves before the lock is touched, so value changes outside a learning period cost almost
    // nothing.
    if (!learning) {
        return;
    }
    TwLocker locker(ModulatorLock());
    TwLFOParameter* found = nullptr;
    for (int i = 0; i < GetTargetCount() && found == nullptr; ++i) {
        if (GetTarget(i)->parameter == index) {
            found = GetTarget(i);
        }
    }
    if (found == nullptr) {
        found = AppendTarget();
        found->parameter = index;
        if (owner != nullptr) {
            found->ParameterName = owner->GetParameterID(index);
        }
        // Both ends start equal, so WasLearned finds no range in a new entry until values have
        // come in.
        found->Value.floating.value = CentreValue;
        found->MaxValue.floating.value = CentreValue;
        found->learnedMin = found->learnedMax = -1.0;
        found->learnedRange = 0;
        found->valueBackup = TwLFOParameter::NoBackup;
    }
    found->LearnValue(value);
}

void TwLFO::EndLearning() {
    TwLocker locker(ModulatorLock());
    learning = false;
    int index = 0;
    // The index advances only past entries that stay, since a removal moves the next entry into
    // the same place. If only the third of three was learned, index 0 is removed twice and the
    // third is then kept there.
    while (index < GetTargetCount()) {
        TwLFOParameter* target = GetTarget(index);
        if (target == nullptr) {
            break;
        }
        TwLFOParameter& entry = *target;
        if (WasLearned(entry)) {
            entry.ParameterEnabled = true;
            ++index;
        } else if (index > 0) {
            RemoveEntry(index);
        } else if (GetTargetCount() > 1) {
            RemoveEntry(0); // the second takes the first place; look at it again
        } else {
            // The last remaining entry is switched off and not removed, so the list does not
            // become empty.
            entry.ParameterEnabled = false;
            ++index;
        }
    }
}

void TwLFO::BindEntry(TwLFOParameter& entry, int index) {
    TwLocker locker(ModulatorLock());
    // Checked before the new index is written: a backup belongs to the old parameter and would
    // otherwise be restored into the new one.
    if (entry.parameter != index || entry.ParameterName.IsEmpty()) {
        entry.valueBackup = TwLFOParameter::NoBackup;
    }
    if (owner != nullptr) {
        entry.SetParameter(index, *owner);
    } else {
        entry.parameter = index;
    }
}

void TwLFO::RebindParameters() {
    if (owner == nullptr) {
        return;
    }
    TwLocker locker(ModulatorLock());
    // By identifier over the owner's visible parameters.
    const auto rebind = [this](TwLFOParameter& entry) {
        if (entry.ParameterName.IsEmpty()) {
            return false;
        }
        const int count = owner->GetParameterCount();
        for (int parameter = 0; parameter < count; ++parameter) {
            // Indices may differ between plug-in states, so the stored identifier decides and the
            // index is corrected to match.
            if (owner->GetParameterID(parameter) == entry.ParameterName) {
                entry.parameter = parameter;
                return true;
            }
        }
        return false;
    };
    int index = 0;
    while (index < GetTargetCount()) {
        TwLFOParameter* target = GetTarget(index);
        if (target == nullptr) {
            break;
        }
        // The rebinding runs first, so a sole entry is also corrected when its identifier is
        // found; if it is not, the entry stays with its old index.
        if (rebind(*target) || GetTargetCount() == 1) {
            ++index;
        } else {
            RemoveEntry(index);
        }
    }
}

void TwLFO::Switch(bool on) {
    // Held over both the write and the taking, so the audio side cannot act on the new switch
    // value in between. TakeEnabled locks it again, which relies on the lock allowing the same
    // thread in twice.
    TwLocker processing(owner != nullptr ? &owner->ProcessingLock() : nullptr);
    enabled.switchValues.value = on ? 1 : 0;
    TakeEnabled(true);
}

bool TwLFO::TakeEnabled(bool wait) noexcept {
    // Lock order: the plug-in's processing lock, then the entries' lock.
    TwLocker processing(owner != nullptr ? &owner->ProcessingLock() : nullptr);
    // Tested under the processing lock, so of two threads that saw the same change only one
    // carries it out.
    if (!IsEnabledChangePending()) {
        return true;
    }
    TwLock& lock = ModulatorLock();
    // -1 waits until the lock is free, 0 only tries. On false the change is still pending and a
    // later call can take it.
    if (lock.Lock(wait ? -1 : 0) != 0) {
        return false;
    }
    // Taken before the targets are written: a target that is itself a modulator's Enabled
    // parameter comes back here and finds nothing left to take.
    const bool on = enabled.switchValues.value != 0;
    enabledSwitch = on ? 1 : 0;
    // Without an owner the switch state still changes, but there are no parameters to save or
    // restore. Entries with ParameterEnabled off are included.
    for (int index = 0; index < GetTargetCount() && owner != nullptr; ++index) {
        TwLFOParameter& entry = *GetTarget(index);
        if (on) {
            entry.valueBackup = owner->GetParameter(entry.parameter);
        } else if (entry.valueBackup >= 0.0) {
            // A negative backup means none was saved, and the parameter then keeps its present
            // value.
            owner->SetParameter(entry.parameter, entry.valueBackup, 0);
        }
    }
    lock.Unlock();
    return true;
}
