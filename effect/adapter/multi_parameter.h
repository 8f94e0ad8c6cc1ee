// The multiparameters of the effect adapter: one host value that moves many effect parameters at
// once through per-target ranges, as a slider, a gliding switch or a one-shot trigger.
#pragma once

#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "effect/adapter/multi_parameter_target.h"
#include "foundation/event/event.h"
#include "foundation/string/string.h"
#include "foundation/sync/lock.h"
#include "plugin/automation_adapter.h"
#include "plugin/parameter_description.h"

#include <atomic>

// The one lock of every multiparameter, its targets and its editors (re-entrant). Lock order:
// the plug-in's processing lock first, then this lock; code holding this lock never waits for
// the processing lock. Created on first use: BuildMultiParameters touches it on the GUI thread
// before any block runs.
TwLock& MultiParameterLock() noexcept;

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
    bool textGuard = false;                  // re-entry guard of the value text
    bool applying = false;                   // re-entry guard of ApplyToParameters
    // Frames a glide could not take because the lock was busy (audio thread only).
    int pendingFrames = 0;
    // An apply that found the lock busy; run by the next block or apply.
    std::atomic<bool> applyPending{false};
};
