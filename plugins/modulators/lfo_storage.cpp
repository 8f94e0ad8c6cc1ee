// TwLFO::Store: the modulator's XML form ("Modulator", or "LFO0" and "LFO1" of the plug-in
// state) with its older single-target form, the ADSR's "MIDIEnvelope" and the "Sync" element.
#include "plugins/modulators/lfo.h"

#include "effect/adapter/midi_controller_storage.h"
#include "effect/adapter/multi_parameter_storage.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Numbers closer to their stored default than this are not written.
constexpr double DefaultTolerance = 1e-50;
// Handed to TwLoadDouble as both limits, so that the range is applied by the clamp in Number. It
// is also the open end of the ValueBackup range.
constexpr double Unbounded = std::numeric_limits<double>::infinity();
// The three constants are base-10 logarithms: 10 to the power 1.30103 is 20. The frequency limits
// below use them as stored defaults, so those attributes hold exponents.
constexpr double Log20 = 1.3010299956639813;
constexpr double Log50 = 1.6989700043360187;
constexpr double Log20000 = 4.301029995663981;
// With the lower limit 0, a stored Channel of 40 loads as 16 and one of -3 as 0.
constexpr int HighestChannel = 16;

// One pass over one element: every exchange below stores or loads by the direction.
struct Pass {
    // Referenced, not owned: the element must outlive the Pass. Passes are therefore short-lived
    // and handed on by value.
    TwXMLItem& item;
    bool storing;

    // A missing attribute reads as false, so loading an element without "HiSpeed" switches hiSpeed
    // off instead of leaving it as it was.
    void Flag(const char* name, bool& value) {
        if (storing) {
            TwStoreFlag(item, name, value);
        } else {
            TwLoadFlag(item, name, value, false);
        }
    }
    // "Project": written as 0 when false, removed when true; absent reads true.
    void Project(bool& value) {
        if (storing) {
            if (value) {
                // Removing, rather than skipping the write, clears a 0 that an earlier store may
                // have left in the element and that would read back as false.
                item.RemoveAttribute("Project");
            } else {
                item.SetAttributeInt("Project", 0);
            }
        } else {
            TwLoadFlag(item, "Project", value, true);
        }
    }
    // A number written unless it equals its stored default; loaded values are held in
    // [lowest, highest] (a damaged text keeps the current value).
    void Number(const char* name, double& value, double storedDefault, double lowest,
                double highest) {
        if (storing) {
            // The load below must be given the same default: a Frequency of 0.1 leaves no
            // attribute and comes back only because 0.1 is passed again. Changing a default
            // changes what already saved states load as.
            TwStoreDoubleUnlessDefault(item, name, value, storedDefault, DefaultTolerance);
            return;
        }
        // Read without limits and clamped afterwards, so a number outside the range lands on its
        // nearer end: a MinVelocity of 1.7 becomes 1.0. The clamp needs lowest <= highest.
        TwLoadDouble(item, name, value, storedDefault, -Unbounded, Unbounded);
        value = std::clamp(value, lowest, highest);
    }
    void Number(const char* name, TwParameterDescription& record, double storedDefault) {
        TwParameterDescription::FloatValues& v = record.floating;
        // The record's own min and max serve as the range, so callers give only the name and the
        // default.
        Number(name, v.value, storedDefault, v.min, v.max);
        // After a load both fields agree, so the loaded value is not approached from the one held
        // before.
        if (!storing) {
            v.smoothedValue = v.value;
        }
    }
    // An integer written only when not 0.
    void Integer(const char* name, int& value, int lowest, int highest) {
        if (storing) {
            TwStoreIntUnlessDefault(item, name, value, 0);
            return;
        }
        TwLoadInt(item, name, value, 0, std::numeric_limits<int>::min(),
                  std::numeric_limits<int>::max());
        value = std::clamp(value, lowest, highest);
    }
    void Integer(const char* name, TwParameterDescription& record) {
        Integer(name, record.integer.value, record.integer.min, record.integer.max);
        record.integer.smoothedValue = record.integer.value;
    }
    // An ADSR key: always written; on loading an absent key keeps the value.
    void Kept(const char* name, double& value) {
        if (storing) {
            item.SetAttributeExactDouble(name, value);
        } else {
            // The current value is handed over as its own default, which is how a missing key
            // leaves it unchanged. No range is applied to these numbers.
            TwLoadDouble(item, name, value, value, -Unbounded, Unbounded);
        }
    }
    // The element is added when missing, on a load too, so that the result can be dereferenced at
    // once. An added empty element then loads as the defaults of Number, Flag and Project. The
    // direction is passed on, so a whole tree runs one way.
    Pass Sub(const char* name) { return Pass{*item.GetOrAddSubItem(name), storing}; }
};

void StoreADSR(TwADSR& adsr, Pass pass) {
    pass.Kept("Attack", adsr.attack);
    pass.Kept("Release", adsr.release);
    // Exchanged before the branch because it chooses which keys follow; on a load the branch
    // already uses the flag just read. The keys of the form not chosen are neither written nor
    // read, so loading a custom shape leaves delay, hold and sustain as they were.
    pass.Flag("CustomShape", adsr.custom);
    if (adsr.custom) {
        TwStoreContext attack(pass.storing, pass.item.GetOrAddSubItem("EnvelopeAttack"));
        adsr.customAttackDecayShape.StoreSettings(attack);
        TwStoreContext release(pass.storing, pass.item.GetOrAddSubItem("EnvelopeRelease"));
        adsr.customReleaseShape.StoreSettings(release);
    } else {
        pass.Kept("Delay", adsr.delay);
        pass.Kept("Hold", adsr.hold);
        pass.Kept("Decay", adsr.decay);
        pass.Kept("AttackShape", adsr.attackShape);
        pass.Kept("DecayShape", adsr.decayShape);
        pass.Kept("ReleaseShape", adsr.releaseShape);
        pass.Kept("Sustain", adsr.sustain);
        pass.Kept("Smoothing", adsr.smoothing);
    }
    // Update comes last, so that it sees the complete set of loaded values and not a mix of old
    // and new.
    if (!pass.storing) {
        adsr.Update();
    }
}

void StoreSync(TwAudioPluginHostSync& sync, Pass pass) {
    // Flag exchanges a bool while the sync keeps a number, hence this copy. It is written back on
    // a load only.
    bool enabled = sync.GetSyncOnOff() != 0;
    pass.Flag("Enabled", enabled);
    TwParameterDescription& length = *sync.GetRecord(TwAudioPluginHostSync::LengthRecord);
    TwParameterDescription& type = *sync.GetRecord(TwAudioPluginHostSync::TypeRecord);
    TwParameterDescription& phase = *sync.GetRecord(TwAudioPluginHostSync::PhaseRecord);
    // The length is stored relative to one cycle per whole note: "0" is "1", "-7" is "128".
    int relativeLength = length.enumeration.valueIndex - TwLFO::WholeNoteLength;
    if (pass.storing) {
        pass.item.SetAttributeInt("Length", relativeLength);
    } else {
        sync.GetSyncOnOff() = enabled ? 1 : 0;
        TwLoadInt(pass.item, "Length", relativeLength, 0, std::numeric_limits<int>::min(),
                  std::numeric_limits<int>::max());
        // Reverses the subtraction above. An absent Length reads as 0 and so selects
        // WholeNoteLength itself; an index outside the table is moved to its first or last entry.
        length.enumeration.valueIndex =
            std::clamp(relativeLength + TwLFO::WholeNoteLength, 0, TwLFO::SyncLengthCount - 1);
    }
    pass.Integer("Type", type.enumeration.valueIndex, 0, TwAudioPluginHostSync::TypeCount - 1);
    pass.Number("Phase", phase.floating.value, TwAudioPluginHostSync::DefaultPhase, 0.0, 1.0);
}

} // namespace

// One body serves both directions, and the order of the sections matters on a load: an older
// follower switch in section 4 overrides the mode set in section 1, and the sync factor is
// computed only after the sync settings are in. A load works in place on this object, so the
// sections already read stay changed if a later one throws.
void TwLFO::Store(TwStoreContext& context) {
    Pass pass{*context.item, context.storing};
    TwXMLItem& item = pass.item;

    // 1. The element itself.
    bool switchedOn = enabled.switchValues.value != 0;
    pass.Flag("Enabled", switchedOn);
    enabled.switchValues.value = switchedOn ? 1 : 0;
    // A load brings its own backups: its Enabled counts as taken. Storing leaves a change still
    // to be taken as it is.
    if (!pass.storing) {
        enabledSwitch = enabled.switchValues.value;
    }
    pass.Number("Frequency", frequency, 0.1);
    pass.Flag("HiSpeed", hiSpeed);
    if (pass.storing) {
        // Stored by name, so saved elements keep their meaning if the mode numbers are ever
        // reordered.
        item.SetAttribute("Mode", TwString(GetModeName(mode)));
    } else {
        SetMode(ParseModeName(item.GetAttribute("Mode")));
    }
    pass.Flag("SideChain", sideChain);

    // 2. The target entries.
    {
        // Held over the whole exchange, since a load removes and appends entries. The editor takes
        // the same lock before it walks or edits them.
        TwLocker locker(ModulatorLock());
        if (pass.storing) {
            for (int index = 0; index < GetTargetCount(); ++index) {
                TwLFOParameter& entry = *GetTarget(index);
                // Every entry gets a new element, where GetOrAddSubItem would hand back the same
                // one again. The item given for storing must therefore hold no "Parameter"
                // elements yet.
                Pass entryPass{*item.AddSubItem("Parameter"), true};
                TwStoreContext entryContext(true, &entryPass.item);
                TwStoreParameterToEdit(entry, entryContext, owner);
                // An entry without a backup writes nothing, as NoBackup is the stored default.
                entryPass.Number("ValueBackup", entry.valueBackup, TwLFOParameter::NoBackup,
                                 -Unbounded, Unbounded);
            }
        } else {
            // The first entry stays, so the modulator has a target throughout the load; the
            // entries read are appended behind it.
            RemoveFrom(1);
            const auto load = [this](TwLFOParameter& entry, TwXMLItem& from) {
                TwStoreContext entryContext(false, &from);
                TwStoreParameterToEdit(entry, entryContext, owner);
                Pass entryPass{from, false};
                // NoBackup is also the lower limit here, so nothing below that marker is taken
                // over.
                entryPass.Number("ValueBackup", entry.valueBackup, TwLFOParameter::NoBackup,
                                 TwLFOParameter::NoBackup, Unbounded);
            };
            TwXMLItemIterator parameters(&item, "Parameter");
            TwXMLItem* stored = parameters.Next();
            if (stored == nullptr) {
                // The older single-target form keeps the entry's keys on the element itself.
                load(First(), item);
            } else {
                // Starts with the element already fetched for the test above. With three stored
                // entries the list grows to four, the kept one and three read, and the removal
                // after the loop brings it back to three.
                for (; stored != nullptr; stored = parameters.Next()) {
                    load(*AppendTarget(), *stored);
                }
                // The first entry read replaces the kept first entry, which stays the same object.
                const double backup = GetTarget(1)->valueBackup;
                // The backup is read before the removal and set again after it, so First() ends
                // with that of the first stored entry whatever RemoveAt does to the field.
                RemoveAt(0);
                First().valueBackup = backup;
            }
        }
    }

    // 3. MIDI reset.
    {
        Pass reset = pass.Sub("MIDIReset");
        reset.Flag("Enabled", midiResetEnabled);
        // These are plain doubles without a record, so their range of 0 to 1 is given here.
        reset.Number("MinVelocity", minVelocity, 0.0, 0.0, 1.0);
        reset.Number("MaxVelocity", maxVelocity, 1.0, 0.0, 1.0);
        reset.Number("Phase", resetPhase, 0.0, 0.0, 1.0);
        reset.Integer("Channel", midiChannel, 0, HighestChannel);
    }

    // 4. The follower.
    {
        Pass f = pass.Sub("Envelope");
        // Storing does not write "Enabled" into this element, so its presence marks the older
        // form.
        if (!f.storing && f.item.FindAttribute("Enabled") != nullptr) {
            // The older form switched the follower on and off by itself.
            bool followerOn = false;
            f.Flag("Enabled", followerOn);
            // Replaces the mode read from "Mode" in section 1: a true flag gives the follower, a
            // false one the normal mode.
            mode = followerOn ? TwLFOModeFollower : TwLFOModeNormal;
        }
        f.Number("LFOModulation", follower.lfoModulation, 0.0);
        f.Number("Attack", follower.attack, 0.01);
        f.Number("Release", follower.release, 0.1);
        f.Project(follower.project);
        f.Number("PhaseShift", follower.phaseShift, 0.75);
        f.Number("IntervalSize", follower.intervalSize, 0.5);
        f.Flag("Maximize", follower.maximize);
        if (f.storing) {
            f.item.SetAttribute("FollowerMode",
                                TwString(GetFollowerModeName(follower.followerMode)));
        } else {
            follower.followerMode = ParseFollowerModeName(f.item.GetAttribute("FollowerMode"));
        }
        f.Number("LevelMin", follower.levelMin, -50.0);
        f.Number("LevelMax", follower.levelMax, 0.0);
        f.Number("Threshold", follower.threshold, 0.025);
        f.Number("BandPassMin", follower.bandPassMin, Log20);
        f.Number("BandPassMax", follower.bandPassMax, Log20000);
        f.Number("BandPassQ", follower.bandPassQ, 0.7071067811865476);
    }

    // 5. and 6. The triggered envelope.
    StoreADSR(envelope.adsr, pass.Sub("MIDIEnvelope"));
    {
        Pass e = pass.Sub("AudioEnvelope");
        e.Number("LFOModulation", envelope.lfoModulation, 0.0);
        if (e.storing) {
            // "Threshold" holds the name of the trigger source here, not a level; the levels are
            // ThresholdOn and ThresholdOff.
            e.item.SetAttribute("Threshold",
                                TwString(GetTriggerSourceName(envelope.triggerSource)));
        } else {
            envelope.triggerSource = ParseTriggerSourceName(e.item.GetAttribute("Threshold"));
        }
        e.Number("ThresholdOn", envelope.thresholdOn, 0.5);
        e.Number("ThresholdOff", envelope.thresholdOff, 0.25);
        e.Number("RMSLength", envelope.rmsLength, 0.5);
        e.Project(envelope.project);
        e.Number("PhaseShift", envelope.phaseShift, 0.75);
        e.Number("IntervalSize", envelope.intervalSize, 0.5);
    }

    // 7. The randomizer.
    {
        Pass r = pass.Sub("Random");
        r.Number("LFOModulation", randomizer.lfoModulation, 0.0);
        r.Number("Speed", randomizer.speed, 0.0);
        r.Number("Smoothness", randomizer.smoothness, 1.0);
        r.Project(randomizer.project);
        r.Number("PhaseShift", randomizer.phaseShift, 0.75);
        r.Number("IntervalSize", randomizer.intervalSize, 0.5);
    }

    // 8. Pitch.
    {
        Pass p = pass.Sub("Pitch");
        p.Number("LFOModulation", pitch.lfoModulation, 0.0);
        p.Integer("ShiftOctaves", pitch.shiftOctaves);
        p.Integer("ShiftSemitones", pitch.shiftSemitones);
        p.Number("ShiftCents", pitch.shiftCents, 0.0);
        p.Number("MinFrequency", pitch.minFrequency, Log20);
        p.Number("MaxFrequency", pitch.maxFrequency, Log20000);
        // Its default differs from that of MinFrequency: 50 here, 20 there.
        p.Number("MinFrequencyRec", pitch.minFrequencyRec, Log50);
        p.Number("MaxFrequencyRec", pitch.maxFrequencyRec, Log20000);
        p.Number("Stabilization", pitch.stabilization, 0.0);
        p.Number("Threshold", pitch.threshold, 0.0);
        p.Number("Accuracy", pitch.accuracy, 0.8);
        p.Flag("AutoTuneEnable", pitch.autoTuneEnable);
        p.Number("AutoTuneSpeed", pitch.autoTuneSpeed, 0.5);
        p.Number("AutoTuneDepth", pitch.autoTuneDepth, 0.5);
    }

    // 9. and 10. The oscillator shape and the tempo sync.
    if (pass.storing) {
        signal.SaveToXml(*item.GetOrAddSubItem("Signal"));
    } else {
        signal.LoadFromXml(*item.GetOrAddSubItem("Signal"));
    }
    StoreSync(hostSync, pass.Sub("Sync"));

    if (!pass.storing) {
        // Needs the settings loaded by StoreSync just before, so it cannot move up to the
        // frequency in section 1.
        UpdateSyncFactor();
        // The learning state is not stored, so a load ends it. Left set, it would make
        // TwRunModulatorEditor end the learning instead of opening the window.
        learning = false;
    }
}
