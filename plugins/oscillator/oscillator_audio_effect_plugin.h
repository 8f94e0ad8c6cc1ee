// TwOscillatorAudioEffectPlugin, the effect of the TwOscillator deliverable: a tone generator
// writing the wave of a TwSignalGenerator into every channel at the pitch of a MIDI note or a
// fixed frequency, moved by octave, semitone, cent, pitch and pitch-bend offsets and spread
// between the channels by "Width"; and its exported interface function.
#pragma once

#include "dsp/editor_snapshot.h"
#include "dsp/gain_stage.h"
#include "dsp/parameter_ramp.h"
#include "envelopes/signal_generator.h"
#include "foundation/event/event.h"
#include "plugin/midi_processor.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "plugins/modulation/editor_link.h"

#include <atomic>
#include <cstdint>

class TwPiano;
class TwXMLItem;

// Threads: Process runs on the audio thread under the processing lock (GetLock()). The
// recompute (OnParametersChanged) runs under the same lock and allocates nothing, so the MIDI
// processor runs it, taking the lock, on the audio thread before the block its events belong to.
// The editor (GUI thread) takes no processing lock: a clicked key and a shape edit are handed to
// the next block (or the next settings store), the keyboard reads the note through an atomic,
// and the shape's editor slot holds a fixed link whose control only the GUI thread changes.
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
    // GUI thread, while the editor is open: repaints the keyboard when a MIDI note moved it.
    void ProcessUpdate() override;
    // audio thread (Advance): the editor's hand-over is taken as in a block.
    void Advance(int frames) override;

    TwParameterDescription& GetParameter(int index) noexcept { return parameters[index]; }
    TwSignalGenerator& GetSignal() noexcept { return signal; }
    TwMIDIProcessor& GetMIDIProcessor() noexcept { return midiProcessor; }
    int GetNoteIndex() const noexcept { return noteIndex; }
    // Cycles per sample of a channel, as the last recompute left them.
    double GetIncrement(int channel) const noexcept { return increments[channel]; }
    // The open editor's keyboard; null while no editor is open.
    TwPiano* GetPiano() const noexcept;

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
    // Under the processing lock: the note and shape edits the editor handed over reach the
    // effect (the note, then the recompute).
    void TakeEditorChanges();

    TwParameterDescription parameters[ParameterCount];
    TwSpecialParameterDescription shapeSpecial;
    TwEditorLink signalEditor; // in the shape's editor slot; its control is the open editor's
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
    NotePiano* piano = nullptr;  // the open editor's keyboard; not owned (GUI thread)
    // The editor's hand-over to the blocks: a clicked key (-1: none) and the request to take it
    // and recompute.
    std::atomic<int> clickedNote{-1};
    TwEditorRequest editorChange;
    EditorEvents editorEvents{*this};
};
