// TwOscillatorAudioEffectPlugin, the effect of the TwOscillator deliverable: a tone generator
// writing the wave of a TwSignalGenerator into every channel at the pitch of a MIDI note or a
// fixed frequency, moved by octave, semitone, cent, pitch and pitch-bend offsets and spread
// between the channels by "Width"; and its exported interface function.
#pragma once

#include "dsp/gain_stage.h"
#include "dsp/parameter_ramp.h"
#include "envelopes/signal_generator.h"
#include "foundation/event/event.h"
#include "plugin/midi_processor.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"

#include <atomic>
#include <cstdint>
#include <memory>

class TwControlInvalidator;
class TwPiano;
class TwXMLItem;

// Threads: Process runs on the audio thread under the processing lock (GetLock()). The
// recompute (OnParametersChanged) runs under the same lock and allocates nothing, so the MIDI
// processor runs it, taking the lock, on the audio thread before the block its events belong to.
class TwOscillatorAudioEffectPlugin : public TwAudioEffectPlugin {
public:
    enum ParameterIndex : int {
        DryIndex,
        WetIndex,
        OctavesIndex,
        SemitonesIndex,
        CentsIndex,
        PitchIndex,
        WidthIndex,
        FrequencyIndex,
        ParameterCount
    };
    static constexpr int MaximumChannels = 8;
    static constexpr int DefaultNote = 72;
    // The table flag the parameter panel reads.
    static constexpr std::uint32_t TableFlag = 0x04;

    // The effect's MIDI processor: a note-on sets the note, a pitch bend of -1 .. 1 moves the
    // tone by -2 .. 2 semitones; both recompute. Note-offs change nothing (the oscillator is
    // monophonic and keeps sounding). Audio thread.
    class MIDIProcessorType : public TwMIDIProcessor {
    public:
        explicit MIDIProcessorType(TwOscillatorAudioEffectPlugin& effect) noexcept;
        void ProcessNote(int offset, double time, int channel, int note, double velocity,
                         bool on) override;
        void ProcessPitchBend(int offset, double time, int channel, double bend) override;

    private:
        TwOscillatorAudioEffectPlugin& effect;
    };

    TwOscillatorAudioEffectPlugin();
    ~TwOscillatorAudioEffectPlugin() override;

    // ---- TwPlugin ----
    // The phase increments from the pitch parameters, the note and the bend, once a sample rate
    // is known. Under the processing lock; no allocation.
    void OnParametersChanged() override;
    // The parameters, then "NoteIndex" and the sub-item "Shape". Answers 0.
    int StoreSettings(TwXMLItem& item) override;
    // "NoteIndex" (72 when absent, held in 0 .. 127) and "Shape", then the parameters; the
    // framework loader's result.
    int LoadSettings(TwXMLItem& item) override;

    // ---- TwAudioEffectPlugin ----
    // Zeroes the phases and stores both (channels held in 0 .. 8). Answers 0.
    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: no allocation; frames <= 0 do nothing. Inputs may be the outputs.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;
    bool IsOutputSilent() override { return false; }
    // GUI thread. `parent` is the editor's contents container (null: nothing is built): the
    // shape editor "signaleditor" over the piano keyboard "piano", which shows and sets the
    // note.
    void CreateEditorContents(TwControl* parent) override;
    // Forgets the editor's controls; a MIDI note then repaints nothing.
    void OnEditorClosed(TwControl* parent) override;

    TwParameterDescription& GetParameter(int index) noexcept { return parameters[index]; }
    TwSignalGenerator& GetSignal() noexcept { return signal; }
    TwMIDIProcessor& GetMIDIProcessor() noexcept { return midiProcessor; }
    int GetNoteIndex() const noexcept { return noteIndex; }
    // Cycles per sample of a channel, as the last recompute left them.
    double GetIncrement(int channel) const noexcept { return increments[channel]; }
    // The open editor's keyboard; null while no editor is open.
    TwPiano* GetPiano() const noexcept { return piano; }

private:
    // Follows the editor's shape editor and keyboard (GUI thread).
    class EditorEvents : public TwEventTarget {
    public:
        explicit EditorEvents(TwOscillatorAudioEffectPlugin& owner) noexcept : effect(owner) {}
        void OnShapeOrNoteChanged(const TwOnNotifyParams& params);

    private:
        TwOscillatorAudioEffectPlugin& effect;
    };
    class NotePiano;

    void DescribeParameters();

    TwParameterDescription parameters[ParameterCount];
    TwSpecialParameterDescription shapeSpecial;
    TwObject* signalEditor = nullptr; // the open editor's shape control; not owned
    TwSignalGenerator signal;
    MIDIProcessorType midiProcessor;
    // Guarded by GetLock().
    int noteIndex = DefaultNote;
    double bend = 0.0; // semitones
    double phases[MaximumChannels] = {};
    double increments[MaximumChannels] = {};
    TwParameterRamp dryRamp;
    TwParameterRamp wetRamp;
    TwGainStage dryStage{0}; // the input under the wave, one channel per output
    // The note the keyboard shows: written by the MIDI note and the keyboard, read by the
    // keyboard when it paints, so the GUI never reads the locked note index.
    std::atomic<int> shownNote{DefaultNote};
    int pianoNote = DefaultNote; // the keyboard's value cell (GUI thread)
    TwPiano* piano = nullptr;    // the open editor's keyboard; not owned
    // Repaints the keyboard after a MIDI note; set and read under GetLock().
    std::unique_ptr<TwControlInvalidator> pianoInvalidator;
    EditorEvents editorEvents{*this};
};
