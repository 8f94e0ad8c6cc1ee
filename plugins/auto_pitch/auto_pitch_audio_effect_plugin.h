// TwAutoPitchAudioEffectPlugin, the effect of the TwAutoPitch deliverable: pitch correction
// towards a scale in the frequency domain, its per-channel processors, its "Scale" automation
// adapter and its exported effect interface function.
#pragma once

#include "dsp/auto_tune.h"
#include "dsp/editor_snapshot.h"
#include "dsp/parameter_ramp.h"
#include "foundation/event/event.h"
#include "foundation/string/string.h"
#include "plugin/automation_adapter.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "plugins/auto_pitch/pitch_fft_peak.h"
#include "plugins/modulation/editor_link.h"

#include <atomic>
#include <cstdint>
#include <memory>

class TwCaptionButton;
class TwPiano;
class TwStatic;
class TwXMLItem;

// Detects the pitch of channel 0, snaps it to the nearest note of the scale through TwAutoTune
// (speed, depth) and moves every channel's spectral peaks by the resulting ratio times the
// channel's Detune/Width factor, keeping or shifting the formants. Stereo with Width 0 corrects
// mid and side instead of left and right. The latency is the FFT size: 1024 at 44.1 and 48 kHz.
//
// Threads: Process runs on the audio thread (no allocation: the processors and the mid/side
// chunk buffers are inline); the runtime's calls run under the processing lock. The editor (GUI
// thread) never takes it: the blocks publish the notes it shows through a snapshot, and its
// scale edits hand the recompute and a detector renewal to the next block. The scale flags are
// atomics that the host's automation and the editor may flip at any time; the "Scale" record's
// editor slot holds a fixed link whose control only the GUI thread changes.
class TwAutoPitchAudioEffectPlugin : public TwAudioEffectPlugin {
public:
    static constexpr int AutoTuneGroupIndex = 0;
    static constexpr int DepthIndex = 1;
    static constexpr int SpeedIndex = 2;
    static constexpr int DetuneIndex = 3;
    static constexpr int EffectsGroupIndex = 4;
    static constexpr int DryWetIndex = 5;
    static constexpr int WidthIndex = 6;
    static constexpr int KeepFormantsIndex = 7;
    static constexpr int FormantShiftIndex = 8;
    static constexpr int ParameterCount = 9;
    static constexpr int MaximumChannels = 8;
    static constexpr int Overlap = 4;
    static constexpr int MaximumFrameSize = 4096;
    static constexpr int TailSize = 4096;
    static constexpr int ScaleTypeCount = 4;
    static constexpr int NotesPerOctave = TwAutoTune::NotesPerOctave;
    // The table header's flag read by the parameter panel.
    static constexpr std::uint32_t TableFlag = 4;

    class AutomationAdapterType;
    class FFTProcessor;

    // What the processors share with the effect, read and written on the audio thread: the
    // auto-tune state, the block's gains and formant settings, and the display values.
    struct FrameState {
        TwAutoTune autoTune;
        double dryGain = 0.0;
        double wetGain = 1.0;
        double keepFormants = 1.0;
        double formantRatio = 1.0;
        // Of channel 0's last frame: the pitch ratio and the notes the editor shows.
        double ratio = 1.0;
        int chosenNote = 48;
        double inputNote = 48.0;
        double outputNote = 48.0;
    };

    // Describes the parameters and the "Scale" special; chromatic scale, ScaleType 0, root C.
    TwAutoPitchAudioEffectPlugin();
    ~TwAutoPitchAudioEffectPlugin() override;

    // ---- TwPlugin ----
    // Recompute: the channel pitch factors from Detune and Width (with a sample rate only).
    void OnParametersChanged() override;
    // The parameters, "Scale" (12 characters "1"/"0" for C .. B), "ScaleType", "ScaleNote".
    int StoreSettings(TwXMLItem& item) override;
    // "Scale" only when it has exactly 12 characters (the host-visible copy follows);
    // "ScaleType" (held within the table) and "ScaleNote" (held within 0 .. 11); then the
    // parameters. Answers 0, the framework's success.
    int LoadSettings(TwXMLItem& item) override;

    // ---- TwAudioEffectPlugin ----
    // Sizes and resets the processors (N from the rate, at most 4096), the detected pitch, the
    // auto-tune state, the display values and the phases; the mix ramp stands at Dry/wet. What
    // follows equals a new instance's output. Answers 0.
    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: see the class comment. Without a usable rate the input passes unchanged.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;
    int GetLatency() override;
    int GetTailSize() override { return TailSize; }

    // ---- scale editing (editor, adapter) ----
    // ScaleNote = root; Scale = the ScaleType pattern rotated to the root; then synchronise.
    void ApplyScale(int type, int root);
    // Reports every note whose flag differs from the host-visible copy to the host (old value,
    // then new), takes it into the copy; the next block recomputes.
    void SynchronizeScale();
    // All twelve notes on and synchronise; the next block also renews the detectors and clears
    // the phases.
    void ResetScale();
    void SetScaleType(int type) noexcept;
    int GetScaleType() const noexcept { return scaleType; }
    int GetScaleNote() const noexcept { return scaleNote; }
    bool GetScaleFlag(int pitchClass) const noexcept;
    // Changes the Scale alone (the keyboard); SynchronizeScale tells the host.
    void SetScaleFlag(int pitchClass, bool on) noexcept;
    // The flags of a scale type (0 .. 3) at a root (0 .. 11), C .. B.
    static void GetScalePattern(int type, int root, bool (&flags)[NotesPerOctave]) noexcept;
    static const char* GetScaleTypeName(int type) noexcept;

    // ---- what an editor shows (any thread: the values the last block published) ----
    struct Readout {
        int chosenNote = 48;
        double inputNote = 48.0;
        double outputNote = 48.0;
        double ratio = 1.0;
    };
    Readout GetReadout() const noexcept { return readout.Get(); }
    int GetChosenNote() const noexcept { return GetReadout().chosenNote; }
    double GetInputNote() const noexcept { return GetReadout().inputNote; }
    double GetOutputNote() const noexcept { return GetReadout().outputNote; }
    double GetPitchRatio() const noexcept { return GetReadout().ratio; }
    double GetChannelPitchFactor(int channel) const noexcept;
    int GetFrameSize() const noexcept;

    // ---- the editor's contents (auto_pitch_editor.cpp; GUI thread) ----
    // `parent` (the editor's contents container; null: nothing is built) gets the "Scale" panel
    // (the one-octave keyboard "piano" on the Scale, the root buttons "C" .. "B", the selector
    // "ScaleType" and the caption button "Reset") and below it the indicator "Log".
    void CreateEditorContents(TwControl* parent) override;
    // Forgets the keyboard and the indicator.
    void OnEditorClosed(TwControl* parent) override;
    // Refreshes the indicator and repaints the keyboard when the Scale changed elsewhere.
    void ProcessUpdate() override;
    // Rewrites the indicator from the chosen, input and output notes; nothing without an editor.
    void RefreshIndicator();
    // The cents between a note and the chosen note, rounded half up, held in -50 .. 50.
    static int IndicatorCents(double note, int chosen) noexcept;
    // The indicator's markup: the chosen note's name (empty for a negative note) and the two
    // bars (0 without a chosen note).
    static TwString FormatIndicator(int chosen, double input, double output);
    TwPiano* GetKeyboard() const noexcept;
    TwStatic* GetIndicator() const noexcept { return indicator; }

    TwParameterDescription& GetParameter(int index) noexcept { return parameters[index]; }
    AutomationAdapterType& GetScaleAdapter() noexcept { return *scaleAdapter; }
    FFTProcessor& GetProcessor(int channel) noexcept { return *processors[channel]; }

private:
    friend class AutomationAdapterType;
    class ScalePiano;
    // Follows the editor's keyboard, root buttons and "Reset" (GUI thread).
    class EditorEvents : public TwEventTarget {
    public:
        explicit EditorEvents(TwAutoPitchAudioEffectPlugin& owner) noexcept : effect(owner) {}
        void OnKeysChanged(const TwOnNotifyParams& params);
        void OnReset(const TwOnItemParams<TwCaptionButton*>& params);

    private:
        TwAutoPitchAudioEffectPlugin& effect;
    };
    // A root button's record: applies the scale type at its note.
    class RootButton;

    void DescribeParameters();
    void ClearPhases() noexcept;
    void RenewDetectors();
    // Under the processing lock: what the editor handed over (recompute, detector renewal).
    void TakeEditorRequests();
    // audio thread (and set-up): channel 0's notes and ratio for the editor.
    void PublishReadout() noexcept;
    void ProcessMidSide(const float* const* inputs, float* const* outputs, int frames) noexcept;

    // Frames the mid/side path encodes at a time.
    static constexpr int MidSideChunk = 512;

    int scaleType = 0;
    int scaleNote = 0;
    TwParameterRamp dryWet{2.0, 2.0};
    double pitchFactors[MaximumChannels] = {1, 1, 1, 1, 1, 1, 1, 1};
    // The flags as the host last saw them.
    std::atomic<bool> hostScale[NotesPerOctave];
    FrameState frame;
    std::unique_ptr<FFTProcessor> processors[MaximumChannels];
    std::unique_ptr<TwPitchShiftPhases> phases[MaximumChannels];
    float mid[MidSideChunk] = {};
    float side[MidSideChunk] = {};
    std::unique_ptr<AutomationAdapterType> scaleAdapter;
    TwParameterDescription parameters[ParameterCount];
    TwSpecialParameterDescription specials[1];
    // Published by the blocks for the editor; raised by the editor for the next block.
    TwEditorSnapshotT<Readout> readout;
    TwEditorRequest recomputeRequest;
    TwEditorRequest renewRequest;
    // GUI thread: the open editor's controls (not owned) and the indicator's last values, so an
    // unchanged display is not rebuilt.
    ScalePiano* keyboard = nullptr;
    TwStatic* indicator = nullptr;
    // In the "Scale" record's editor slot: links to the keyboard while an editor is open.
    // Naming it keeps the twelve notes out of the automatic parameter panel.
    TwEditorLink scaleEditor;
    int shownChosen = 0;
    int shownInput = 0;
    int shownOutput = 0;
    bool indicatorShown = false;
    EditorEvents editorEvents{*this};
};

// One channel's pitch shifter. Channel 0's also detects the pitch (50 .. 2000 Hz) and steps the
// shared auto-tune state once per frame; every channel then moves its peaks by the ratio of
// channel 0's last frame times its own pitch factor. Before any pitch is found the wet part stays
// silent.
class TwAutoPitchAudioEffectPlugin::FFTProcessor : public TwPitchFFTPeak<4096> {
public:
    FFTProcessor(FrameState& frame, TwPitchShiftPhases& phases, int channel);

    // Overlap 4, synthesis window, N (resized and reset only when it changed), the detector's
    // bins for the rate, no detected pitch, then Reset. Allocates on a size change: off the
    // audio thread.
    void Configure(double rate, int frameSize);
    void SetPitchFactor(double factor) noexcept { pitchFactor = factor; }
    // The base reset, then the detector's bins renewed; the detected pitch is kept.
    void Reset() noexcept override;

    double GetDetectedFrequency() const noexcept { return detectedFrequency; }
    bool Detects() const noexcept { return channel == 0; }

protected:
    void ProcessSpectrum(int frameSize, float* spectrum) noexcept override;

private:
    FrameState& frame;
    TwPitchShiftPhases& phases;
    int channel;
    double sampleRate = 0.0;
    double detectedFrequency = -1.0;
    double pitchFactor = 1.0;
};

// The Scale as 12 host parameters, one per pitch class ("C" .. "B"): "On" / "Off", 1 or 0; a
// typed decimal integer other than 0 is on. Setting stores v > 0.5 in the Scale and in the
// host-visible copy and, unless quiet, recomputes and asks for an editor update.
class TwAutoPitchAudioEffectPlugin::AutomationAdapterType
    : public TwAudioPlugin::AutomationAdapter {
public:
    explicit AutomationAdapterType(TwAutoPitchAudioEffectPlugin& effect);

    void SetValue(int sub, double x, bool quiet) override;
    double GetValue(int sub) override;
    TwString GetName(int sub) override;
    TwString GetValueName(int sub) override;
    TwString GetValueNameFrom01(int sub, double x) override;
    double ParseValueName(int sub, const TwString& text) override;
    int GetType(int sub) override;
    double GetDefaultValue(int sub) override;

    // Sends the value of one note to the host (nothing while unbound).
    void SendNote(int note, double value);

private:
    TwAutoPitchAudioEffectPlugin& effect;
};
