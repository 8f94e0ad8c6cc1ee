// The multiparameters of the effect adapter: one host value that moves many effect parameters at
// once through per-target ranges, as a slider, a gliding switch or a one-shot trigger.
#pragma once

#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "envelopes/envelope.h"
#include "envelopes/envelope_computer.h"
#include "foundation/containers/list.h"
#include "foundation/core/exception.h"
#include "foundation/event/event.h"
#include "foundation/string/string.h"
#include "foundation/sync/lock.h"
#include "plugin/automation_adapter.h"
#include "plugin/parameter_description.h"

#include <atomic>
#include <memory>

// Code that drives the multiparameters when this header is available tests for it.
#define TW_ADAPTER_HAS_MULTI_PARAMETERS 1

// The one lock of every multiparameter, its targets and its editors (re-entrant). Lock order:
// the plug-in's processing lock first, then this lock; code holding this lock never waits for
// the processing lock. Created on first use: BuildMultiParameters touches it on the GUI thread
// before any block runs.
TwLock& MultiParameterLock() noexcept;

// One target of a multiparameter: a plug-in parameter and the range the multiparameter moves it
// through. Copies go through Assign, which keeps the destination's text bindings.
struct TwAudioEffectPluginToAudioPluginAdapter::TwParameterToEdit {
    // Parameter 0, empty identifier, Value and MaxValue 0.5, Range 1, "Up and down", enabled,
    // shape the straight line (0, 0) to (1, 1), nothing learned.
    TwParameterToEdit();
    TwParameterToEdit(const TwParameterToEdit& other);
    TwParameterToEdit& operator=(const TwParameterToEdit&) = delete;

    // Binds the entry to a plug-in parameter: index, identifier and the value it has now.
    void SetParameter(int index, TwAudioPlugin& plugin);
    // Finds the parameter again by identifier after the plug-in's parameters were rebuilt: true
    // when a lookup above 0 found it, or when parameter 0 carries the identifier. An empty
    // identifier never resolves.
    bool Rebind(TwAudioPlugin& plugin);
    // Copies every field of another entry (values of the three records, shape and computer,
    // learning fields); the text bindings of this entry's records stay.
    void Assign(const TwParameterToEdit& other);
    // Back to a fresh entry (keeps the text bindings).
    void Clear();
    // Learning: the first value sets both ends; a later one that widens them makes the range
    // "Interval" from the smallest to the largest value seen.
    void LearnValue(double value);
    // Rebuilds the shape computer from Shape (GUI thread; after the shape was loaded or edited).
    void RebuildShape();
    // The value a multiparameter value v in 0..1 gives the target with this entry's own range.
    double Map(double v) noexcept;

    bool IsBound() const noexcept { return !ParameterName.IsEmpty(); }

    int parameter = 0;
    TwString ParameterName;          // the parameter's identifier (GetParameterID)
    TwParameterDescription Value;    // start or centre of the range
    TwParameterDescription MaxValue; // end of the range in "Interval" mode
    TwParameterDescription Range;    // depth
    int FullRange = RangeUpAndDown;  // RangeMode
    bool Invert = false;
    bool UseFirstRange = false; // take Value, MaxValue, Range and mode from the first target
    bool ParameterEnabled = true;
    bool ShapeEnabled = false;
    TwEnvelope Shape;
    TwEnvelopeComputer ShapeComputer; // evaluation allocates nothing
    double learnedMin = -1.0;         // -1: nothing learned
    double learnedMax = -1.0;
    int learnedRange = 0; // 1 on the placeholder that "clear and learn" keeps
    int parameterFlags = 0;
    double boundValue = 0.0; // the parameter's value when it was bound
};

// An owning list of targets that always keeps at least one: removing the first of several copies
// the second into it and removes the second, so the first entry's object lives as long as the
// container (automation adapters point at its records).
template <typename Target>
class TwParameterToEditContainer : public TwEventTarget {
public:
    TwParameterToEditContainer() { targets.Append(std::make_unique<Target>()); }
    TwParameterToEditContainer(const TwParameterToEditContainer&) = delete;
    TwParameterToEditContainer& operator=(const TwParameterToEditContainer&) = delete;
    ~TwParameterToEditContainer() override = default;

    int GetTargetCount() const noexcept { return targets.Count(); }
    Target* GetTarget(int index) const noexcept {
        return index >= 0 && index < targets.Count() ? targets[index] : nullptr;
    }
    Target& First() const noexcept { return *targets[0]; }
    // Appends a fresh entry and answers it.
    Target* AppendTarget() { return targets.Append(std::make_unique<Target>()); }

    // Removes one entry; a bad index throws TwException "Index out of range.". The lone entry is
    // reset to a fresh one instead.
    void RemoveAt(int index) {
        if (index < 0 || index >= targets.Count()) {
            throw TwException("TwParameterToEditContainer::RemoveAt", "Index out of range.", 0);
        }
        if (index == 0) {
            if (targets.Count() == 1) {
                targets[0]->Clear();
                return;
            }
            targets[0]->Assign(*targets[1]);
            index = 1;
        }
        targets.RemoveAt(index);
    }
    // Removes the entries from index to the end; from 0 it leaves one fresh entry (a loader
    // fills that one first, then appends).
    void RemoveFrom(int index) {
        if (index <= 0) {
            targets.Truncate(1);
            targets[0]->Clear();
            return;
        }
        targets.Truncate(index);
    }
    void RemoveAll() { RemoveFrom(0); }

protected:
    TwOwningList<Target> targets; // never empty
};

// One multiparameter. Its host value is the Value record; the adapter exposes it (and the first
// target's range and the switch time) as automation adapters.
//
// Threads: the GUI thread edits, learns and parses; host automation of the value runs on any
// thread (ApplyToParameters); the audio thread calls PrepareForBlock before each block, which
// neither allocates nor waits for the multiparameter lock.
struct TwAudioEffectPluginToAudioPluginAdapter::TwMultiParameter
    : TwParameterToEditContainer<TwAudioEffectPluginToAudioPluginAdapter::TwParameterToEdit> {
    using Target = TwAudioEffectPluginToAudioPluginAdapter::TwParameterToEdit;

    // plugin receives the target writes; owner (may be null) is the adapter whose editor shows
    // the multiparameter; index 0 to 3.
    TwMultiParameter(TwAudioPlugin* plugin, TwAudioEffectPluginToAudioPluginAdapter* owner,
                     int index);
    ~TwMultiParameter() override = default;

    // Carries the current value to every enabled, bound target (nothing while learning or
    // already applying). resend: afterwards sends the host value to the host again. Takes the
    // processing lock, then tries the multiparameter lock; when another thread holds it the
    // apply is kept pending for the next block instead of waiting.
    void ApplyToParameters(bool resend);
    // The value the first target receives for a multiparameter value v (shape, own range).
    double GetFirstParameterValue(double v) noexcept;
    // The text of the current value by value mode.
    TwString GetValueText();
    // The text of any value of the host parameter (a nested request falls back to percent).
    TwString GetValueTextOf(double value);
    // A typed text: percent, or a text of the first target's parameter found by bisection. An
    // accepted value becomes Value and is applied and sent to the host; true when accepted.
    bool ParseValueText(const TwString& text);
    // The multiparameter value in [lo, hi] whose first-target value is c, by bisection.
    double FindValueFor(double c, double lo, double hi, double tolerance = 1e-10) noexcept;

    // Switch and trigger (GUI thread or host; blocking lock).
    void PressSwitch();
    // Whether the switch is heading to (or resting at) its upper end.
    bool HeadsUp() const noexcept {
        return switching ? switchDirection > 0.0 : switchPosition >= 0.5;
    }
    // False in "Normal" and "Trigger"; in "Switch" whether it heads up.
    bool IsSwitchedOn() const noexcept { return Mode == MultiParameterSwitch && HeadsUp(); }
    // Audio thread: moves the glide by frames and applies. When the lock is busy the frames are
    // kept for the next call. No allocation, no waiting.
    void AdvanceSwitch(int frames) noexcept;
    // Audio thread, before each block: presses the switch when the host value disagrees with it,
    // advances a running glide and runs a pending apply. No allocation, no waiting.
    void PrepareForBlock(int frames) noexcept;
    // The rate that converts the switch time into samples (processing set-up).
    void SetSampleRate(double rate) noexcept { sampleRate = rate; }
    // Audio-thread press (a note, a MIDI trigger, the pre-block comparison): as PressSwitch, but
    // when another thread holds the lock nothing happens and the answer is false.
    bool Trigger() noexcept;
    // The names the processing code uses.
    int GetMode() const noexcept { return Mode; }
    double GetSwitchInput() const noexcept { return GetValue(); }
    bool IsMoving() const noexcept { return switching; }
    // Learning suspends the glide and the mapping.
    bool IsDisabled() const noexcept { return learning; }
    void Move(int frames) noexcept { AdvanceSwitch(frames); }
    // After a state was loaded: no glide, position 1 when Value >= 0.5, else 0.
    void ResetSwitch() noexcept;

    // Learning (GUI thread). clear: keep only the first entry as a placeholder.
    void StartLearning(bool clear);
    // Records a parameter change while learning; adds an entry for a new parameter.
    void LearnParameterChange(int index, double value);
    // Keeps (and enables) the usable entries, removes the others, keeping one.
    void StopLearning();
    bool IsLearning() const noexcept { return learning; }
    // After a rebuild of the plug-in's parameters: entries found again by identifier; the others
    // are removed, keeping one (a lone unresolved entry stays, disabled).
    void DropUnresolvedTargets();

    // Copies another multiparameter (texts, records' values, modes, glide state, targets);
    // existing entries are reused.
    void Assign(const TwMultiParameter& other);
    // Binds the text functions of every target's Value and MaxValue to this multiparameter.
    void ConnectCallbacks();
    // State document (multi_parameter_storage.cpp).
    void Store(TwStoreContext& context);

    // The host value changed (change callback of the main adapter): applies in "Normal" mode.
    void OnValueChanged(const TwOnNotifyParams& params);

    double GetValue() const noexcept { return ValueRecord.floating.value; }
    void SetValue(double value) noexcept;
    double GetSwitchTime() const noexcept { return SwitchTimeRecord.floating.value; }
    int GetIndex() const noexcept { return index; }
    TwAudioPlugin* GetPlugin() const noexcept { return plugin; }
    TwAudioEffectPluginToAudioPluginAdapter* GetOwner() const noexcept { return owner; }
    // True when the automation adapter is one of this multiparameter's own.
    bool OwnsAdapter(const TwAudioPlugin::AutomationAdapter* adapter) const noexcept;

    TwAudioPlugin* plugin = nullptr;
    TwAudioEffectPluginToAudioPluginAdapter* owner = nullptr;
    int index = 0;
    bool learning = false;
    bool singleTargetLearning = false;
    std::unique_ptr<TwObject> learnMenu;  // the editor's last learn menu (editor shell)
    TwString Name;                        // empty: the button shows "Multiparameter " + number
    TwString Group;                       // equal groups share a panel of the active-preset editor
    TwParameterDescription EnabledRecord; // switch "Enabled"
    TwParameterDescription ValueRecord;   // float "Value" 0..1, default 0.5
    TwAudioPlugin::AutomationAdapter* mainAdapter = nullptr; // of ValueRecord
    TwAudioPlugin::AutomationAdapter* rangeAdapters[4] = {}; // first target, switch time
    TwString Info;
    int Mode = MultiParameterNormal;
    int ValueMode = MultiParameterValuePercents;
    bool switching = false;
    double switchPosition = 0.0;
    double switchDirection = 1.0;
    double sampleRate = 44100.0;
    TwParameterDescription SwitchTimeRecord; // float "Switch time" 0..60 s, default 1, square
    int copiedValue = 0;
    bool textGuard = false; // re-entry guard of the value text
    bool applying = false;  // re-entry guard of ApplyToParameters
    // Frames a glide could not take because the lock was busy (audio thread only).
    int pendingFrames = 0;
    // An apply that found the lock busy; run by the next block or apply.
    std::atomic<bool> applyPending{false};
};
