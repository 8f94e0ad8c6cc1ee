// TwLFO, one modulator of the generator plug-ins: its settings (oscillator, follower, triggered
// envelope, random and pitch blocks, MIDI reset, tempo sync), its target entries and their
// stored form.
#pragma once

#include "dsp/auto_tune.h"
#include "dsp/pitch_detector.h"
#include "dsp/sample_biquad.h"
#include "effect/adapter/multi_parameter_target.h"
#include "envelopes/adsr.h"
#include "envelopes/signal_generator.h"
#include "foundation/sync/lock.h"
#include "plugin/host_sync.h"
#include "plugin/parameter_description.h"

#include <cstdint>
#include <memory>

class TwAudioPlugin;
class TwStoreContext;

// The module-wide lock of every modulator's target entries: the audio thread walks the entries
// under it, and everything that adds, removes, rebinds, loads or edits them takes it (editor
// commands after the plug-in's processing lock). Re-entrant; created on first use.
TwLock& ModulatorLock() noexcept;

// One target entry: a multiparameter target plus the target's value saved when the modulator
// took the parameter over.
struct TwLFOParameter : TwAudioEffectPluginToAudioPluginAdapter::TwParameterToEdit {
    static constexpr double NoBackup = -1.0;
    double valueBackup = NoBackup;
};

// The signal sources a modulator's mode selects.
enum TwLFOMode : int {
    TwLFOModeNormal,
    TwLFOModeFollower,
    TwLFOModeEnvelope,
    TwLFOModeRandom,
    TwLFOModePitch,
    TwLFOModeCount
};
enum TwLFOFollowerMode : int {
    TwLFOFollowerLinear,
    TwLFOFollowerSquared,
    TwLFOFollowerLogarithmic,
    TwLFOFollowerModeCount
};
enum TwLFOEnvelopeMode : int { TwLFOEnvelopeMIDI, TwLFOEnvelopeAudio, TwLFOEnvelopeModeCount };

// Threads: the settings change on the GUI thread, by host automation or by a load; the target
// list changes only under ModulatorLock(). The run time reads both on the audio thread.
class TwLFO : public TwParameterToEditContainer<TwLFOParameter> {
public:
    static constexpr int MaximumChannels = 8;
    // Sync length indices 0 .. 14 ("128" .. "1 / 128"); index 7 is one cycle per whole note.
    static constexpr int SyncLengthCount = TwAudioPluginHostSync::LengthCount;
    static constexpr int WholeNoteLength = 7;
    static constexpr int NewSyncLength = 9; // "1 / 4"

    // The follower block ("Envelope" in the stored form).
    struct Follower {
        TwParameterDescription lfoModulation, attack, release, phaseShift, intervalSize;
        TwParameterDescription bandPassMin, bandPassMax, bandPassQ;
        TwParameterDescription levelMin, levelMax, threshold;
        bool project = false;
        bool maximize = false;
        int followerMode = TwLFOFollowerLogarithmic;
        // Derived by SetSampleRate: one-pole factors exp(-1 / (rate x time)), 0 for no time.
        double attackCoefficient = 0.0;
        double releaseCoefficient = 0.0;
        // Run state (audio thread): the detector's raw amplitude and the band filters, and the
        // times the factors were computed from (a changed time is taken up by the next
        // sub-block on the audio thread, so automation never resets running state).
        double amplitude = 0.0;
        double factorsAttack = -1.0;
        double factorsRelease = -1.0;
        double factorsRate = 0.0;
        TwSampleBiquad highPass[MaximumChannels];
        TwSampleBiquad lowPass[MaximumChannels];
    };
    // The triggered envelope ("MIDIEnvelope" and "AudioEnvelope").
    struct Envelope {
        TwParameterDescription lfoModulation, phaseShift, intervalSize;
        TwParameterDescription thresholdOn, thresholdOff, rmsLength;
        TwADSR adsr;
        bool project = false;
        int triggerSource = TwLFOEnvelopeMIDI;
        // Run state (audio thread): position in samples along the ADSR and the samples to stay
        // in sustain after a release request (Idle: none), the held notes (MIDI) or the gate
        // (audio), and the audio trigger's mean square.
        static constexpr double Idle = 1e50;
        double position = Idle;
        double releaseCountdown = Idle;
        int heldNotes = 0;
        double meanSquare = 0.0;
    };
    struct Randomizer {
        TwParameterDescription lfoModulation, speed, smoothness, phaseShift, intervalSize;
        bool project = false;
        double clock = 0.0; // quarter notes at 120 bpm while the host gives no position
    };
    struct Pitch {
        TwParameterDescription lfoModulation, shiftOctaves, shiftSemitones, shiftCents;
        TwParameterDescription minFrequency, maxFrequency, minFrequencyRec, maxFrequencyRec;
        TwParameterDescription stabilization, threshold, accuracy, autoTuneSpeed, autoTuneDepth;
        bool autoTuneEnable = false;
        // Run state (audio thread): the detector analyses the first main input channel. Its
        // 4096-point plan and window are built off the audio thread once the pitch source is
        // chosen (SetMode, SetSampleRate) and kept from then on; while it is absent the source
        // holds its position, and the audio thread only ever feeds it.
        std::unique_ptr<TwPitchDetectorFFT> detector;
        TwAutoTune autoTune;
    };

    // Every setting at its default, one target entry, syncFactor 4 (a cycle per quarter note).
    // owner receives the target writes (may be null in tests).
    explicit TwLFO(TwAudioPlugin* owner = nullptr);
    ~TwLFO() override;

    // Writes (context.storing) or reads the modulator in the context's item. Reading replaces
    // every stored setting (absent ones take their stored defaults; the ADSR keeps what is
    // absent), clamps every value into its range, reads the target entries under
    // ModulatorLock(), and afterwards enabledSwitch equals enabled, syncFactor and the ADSR are
    // recomputed and learning is false.
    void Store(TwStoreContext& context);

    // Keeps the rate and prepares the sources: follower factors and filters, the ADSR rebuilt
    // for the rate (and guarded by the owner's processing lock from then on), the envelope idle,
    // the random clock 0, the pitch detector (built here when the pitch source is chosen) and
    // auto-tune reset for the rate.
    // Host or GUI thread (never while the audio thread runs this modulator without the lock).
    void SetSampleRate(double rate);
    double GetSampleRate() const noexcept { return sampleRate; }

    // Chooses the source (TwLFOMode*); choosing the pitch source builds its detector for the
    // kept rate first and swaps it in under the owner's processing lock. Host or GUI thread.
    void SetMode(int value);

    // Cycles per whole note of a sync length index (0 .. 14, clamped) and type (0 straight,
    // 1 triplets: x 1.5, 2 dotted: x 4/3): 2^(index - 7) times the type factor.
    static double ComputeSyncFactor(int lengthIndex, int type) noexcept;
    // Recomputes syncFactor from the sync records.
    void UpdateSyncFactor() noexcept;
    double GetSyncFactor() const noexcept { return syncFactor; }

    // The stored names ("Normal", "Envelope", "MIDI Envelope", "Random", "Pitch"; "Linear",
    // "Squared", "Logarithmic"; "MIDI", "Audio"); an unknown or empty name parses as 0.
    static const char* GetModeName(int mode) noexcept;
    static int ParseModeName(const TwString& name) noexcept;
    static const char* GetFollowerModeName(int mode) noexcept;
    static int ParseFollowerModeName(const TwString& name) noexcept;
    static const char* GetTriggerSourceName(int source) noexcept;
    static int ParseTriggerSourceName(const TwString& name) noexcept;

    // ---- run time (lfo_run_time.cpp) ----

    // The host's tempo (quarter notes per minute) and song position (quarter notes); negative
    // values mean the host supplied none.
    struct SyncInput {
        double tempo = -1.0;
        double position = -1.0;
    };
    // Whether the adapter runs the modulator: enabled set and not learning.
    bool IsActive() const noexcept { return enabled.switchValues.value != 0 && !learning; }
    // audio thread, under the plug-in's processing lock, once per sub-block while active: the
    // value at the sub-block's start (ComputeValue), then ApplyValue. No allocation, no waiting.
    // A pending switch-on (its write found the entries held) is taken first: the targets'
    // values are saved before the modulator moves them, or the sub-block is left alone.
    // inputs: the sub-block's input slots (0-7 main, 8-15 side chain; null slots read as
    // silence), channels: the input channel count (1 .. 8).
    void Process(const SyncInput& sync, const float* const* inputs, int frames,
                 int channels) noexcept;
    // The modulation value in -1 .. 1 at the phase before it moves, and the phase advanced by
    // frames. The non-oscillator modes mix in their source value (0 until a source supplies one).
    double ComputeValue(const SyncInput& sync, const float* const* inputs, int frames,
                        int channels) noexcept;
    // Writes the value, mapped through every enabled entry, into the owner's parameters. Tries
    // ModulatorLock(): when another thread holds it the sub-block is skipped (the next one
    // applies a fresh value) instead of waiting on the audio thread.
    void ApplyValue(double value) noexcept;
    // The target value of a modulation value x in -1 .. 1 (negated when invert is set) for a
    // range mode (0 up and down, 1 full range, 2 up only, 3 down only, 4 interval; any other
    // keeps `value`), the centre `value`, the interval end `maxValue` and the depth `range`.
    static double MapValue(double x, bool invert, int rangeMode, double value, double maxValue,
                           double range) noexcept;
    // MIDI note (channel 1 .. 16, velocity 0 .. 1), audio thread: in "Normal" mode a note-on
    // inside the reset window resets the phase to resetPhase.
    void ProcessNote(int channel, int note, double velocity, bool on) noexcept;
    double oscillatorPhase = 0.0;
    double followerLevel = 0.0; // 0 .. 1
    double envelopeLevel = 0.0; // 0 .. 1
    double pitchPosition = 0.0; // -1 .. 1

    // ---- the sources (lfo_sources.cpp), audio thread ----
    // Each returns s in -1 .. 1 for the sub-block.
    double FollowerSource(const float* const* inputs, int frames, int channels) noexcept;
    double EnvelopeSource(const float* const* inputs, int frames, int channels) noexcept;
    double RandomSource(const SyncInput& sync, int frames) noexcept;
    // The detected pitch of the first main input channel (snapped by the auto-tune when it is
    // on) placed between the pitch range's ends; the last position while no pitch is heard.
    double PitchSource(const float* const* inputs, int frames) noexcept;
    // The random generator's value of a step index, in [0, 1].
    static double RandomStep(std::int64_t step) noexcept;
    // The ADSR's run: trigger at a position, release after offset samples, advance by frames
    // (answers the value before moving).
    void TriggerEnvelope(double at) noexcept;
    void ReleaseEnvelope(double offset) noexcept;
    double AdvanceEnvelope(int frames) noexcept;

    // ---- learning, rebinding and the on/off switch (GUI or host thread) ----

    // Opens a learning period; replace keeps only the first entry, as a placeholder that counts
    // only when it moves.
    void StartLearning(bool replace);
    // While learning: the entry of that parameter (appended when none targets it) records the
    // normalised value.
    void LearnParameter(int index, double value);
    // Closes the period: learned entries are switched on, the others removed (the first one
    // stays, switched off, when it is the only one).
    void EndLearning();
    // Points the entry at another parameter; a new target drops the old target's backup, so
    // switching off never writes the old value into the new target.
    void BindEntry(TwLFOParameter& entry, int index);
    // Finds every entry's parameter again by identifier; entries whose parameter is gone are
    // removed, except a lone first entry.
    void RebindParameters();
    // The main editor's switch (GUI thread): sets enabled and takes the change (TakeEnabled),
    // waiting for ModulatorLock().
    void Switch(bool on);
    // The one place where a change of enabled takes effect, whoever wrote it (the editor's switch,
    // a host, automation): while enabled differs from enabledSwitch (the value last taken),
    // switching on saves every target's current value as its backup, switching off gives each
    // target with a backup that value back, and enabledSwitch follows enabled. Takes the owner's
    // processing lock (re-entrant: a block or a parameter write already holds it), then
    // ModulatorLock(), which without wait is only tried: false, with nothing done, while another
    // thread holds it. Allocates nothing; any thread, the audio thread without wait.
    bool TakeEnabled(bool wait) noexcept;
    // Whether a change of enabled waits to be taken.
    bool IsEnabledChangePending() const noexcept {
        return (enabled.switchValues.value != 0) != (enabledSwitch != 0);
    }
    bool learnReplace = false;

    // Under ModulatorLock(), GUI thread: a fresh entry inserted before `position` (clamped into
    // 0 .. count), and the removal of an entry (the first one takes the second's place, its
    // backup included; the lone entry is reset).
    TwLFOParameter& InsertEntry(int position);
    void RemoveEntry(int index);

    TwAudioPlugin* GetOwner() const noexcept { return owner; }
    TwLFOParameter& FirstEntry() const noexcept { return First(); }

    // ---- general settings ----
    TwParameterDescription enabled;   // switch "Enabled"
    std::uint8_t enabledSwitch = 0;   // the enabled value last taken (TakeEnabled), or loaded
    TwSignalGenerator signal;         // the oscillator shape
    TwParameterDescription frequency; // 0.001 .. 1 Hz
    bool hiSpeed = false;
    bool sideChain = false;
    int mode = TwLFOModeNormal;
    bool midiResetEnabled = false;
    double minVelocity = 0.0;
    double maxVelocity = 1.0;
    double resetPhase = 0.0;
    int midiChannel = 0; // 0 all, 1 .. 16
    TwAudioPluginHostSync hostSync;
    bool learning = false;

    Follower follower;
    Envelope envelope;
    Randomizer randomizer;
    Pitch pitch;

private:
    void DescribeSettings();
    // The projection of a level L in 0 .. 1: through the shape at L x interval + phase, or
    // 2 L - 1.
    double Project(double level, bool project, const TwParameterDescription& interval,
                   const TwParameterDescription& phase) const noexcept;
    double EnvelopeValueAt(double position) noexcept;
    // The follower's one-pole factors from its current times and the rate.
    void UpdateFollowerFactors() noexcept;
    // Under ModulatorLock(): the target entries in order.
    void ApplyLocked(double value) noexcept;

    TwAudioPlugin* owner = nullptr;
    double sampleRate = 44100.0;
    double syncFactor = 0.0;
};
