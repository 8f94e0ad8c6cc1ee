// The oscillator: parameters, the pitch recompute, MIDI, settings, processing and the interface
// function.
#include "plugins/oscillator/oscillator_audio_effect_plugin.h"

#include "controls/core/control.h"
#include "controls/layouts/client_layout.h"
#include "dsp/gain_stage.h"
#include "dsp/vector.h"
#include "effect/adapter/parameter_formatters.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "foundation/text/translator.h"
#include "graphs/envelope/signal_generator_editor.h"
#include "graphs/envelope/signal_generator_viewer.h"
#include "graphs/meters/piano.h"
#include "plugin/plugin_host.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double DefaultWet = 0.7071067811865476;         // sqrt(0.5): half the power
constexpr double LowestLogFrequency = 1.3010299956639813; // log10(20 Hz): no override
constexpr double HighestLogFrequency = 4.301029995663981; // log10(20000 Hz)
constexpr double OverrideFrom = 1e-6;                     // above log10(20 Hz) by this much
constexpr double ConcertPitch = 440.0;                    // MIDI note 69
constexpr int ConcertNote = 69;
constexpr double SemitonesPerOctave = 12.0;
constexpr double SemitonesPerCent = 0.01;
constexpr double BendSemitones = 2.0; // a full bend of 1 moves two semitones
constexpr double NoWidth = 1e-50;
constexpr int HighestNote = 127;
constexpr int DryCategory = 51;
constexpr int KnobColumns = 4;
// Frames generated per pass into the stack buffer before they are added to the output.
constexpr int ChunkFrames = 256;

double SemitoneRatio(double semitones) noexcept {
    return std::exp2(semitones / SemitonesPerOctave);
}

} // namespace

TwOscillatorAudioEffectPlugin::MIDIProcessorType::MIDIProcessorType(
    TwOscillatorAudioEffectPlugin& owner) noexcept
    : effect(owner) {}

void TwOscillatorAudioEffectPlugin::MIDIProcessorType::ProcessNote(int offset, double time,
                                                                   int channel, int note,
                                                                   double velocity, bool on) {
    if (!on) {
        TwMIDIProcessor::ProcessNote(offset, time, channel, note, velocity, on);
        return;
    }
    // The host delivers MIDI outside the processing lock (VST 2.4 before the block).
    TwLocker locker(effect.GetLock());
    effect.noteIndex = std::clamp(note, 0, HighestNote);
    effect.shownNote.store(effect.noteIndex, std::memory_order_relaxed);
    effect.OnParametersChanged();
}

void TwOscillatorAudioEffectPlugin::MIDIProcessorType::ProcessPitchBend(int offset, double time,
                                                                        int channel, double value) {
    TwMIDIProcessor::ProcessPitchBend(offset, time, channel, value);
    TwLocker locker(effect.GetLock());
    effect.bend = BendSemitones * std::clamp(value, -1.0, 1.0);
    effect.OnParametersChanged();
}

TwOscillatorAudioEffectPlugin::TwOscillatorAudioEffectPlugin() : midiProcessor(*this) {
    DescribeParameters();
    dryRamp.target = dryRamp.position = parameters[DryIndex].floating.value;
    wetRamp.target = wetRamp.position = parameters[WetIndex].floating.value;
}

TwOscillatorAudioEffectPlugin::~TwOscillatorAudioEffectPlugin() = default;

void TwOscillatorAudioEffectPlugin::DescribeParameters() {
    TwParameterDescription* p = parameters;
    p[DryIndex].SetFloat("Dry", "Dry", "<name>Dry</name> defines the level of the input signal.",
                         0.0, 1.0, 0.0, TwString(), &FormatSquaredVolumeValue);
    p[WetIndex].SetFloat("Wet", "Wet", "<name>Wet</name> defines the level of the generated tone.",
                         0.0, 1.0, DefaultWet, TwString(), &FormatSquaredVolumeValue);
    p[OctavesIndex].SetInteger("Octaves", "Octaves",
                               "<name>Octaves</name> defines global pitch change in octaves.", -3,
                               3, 0, TwString("{+0}"));
    p[SemitonesIndex].SetInteger("Semitones", "Semitones",
                                 "<name>Semitones</name> defines global pitch change in semitones.",
                                 -12, 12, 0, TwString("{+0}"));
    p[CentsIndex].SetFloat("Cents", "Cents",
                           "<name>Cents</name> defines global pitch change in cents of a semitone.",
                           -100.0, 100.0, 0.0, TwString("{+0.1}"));
    p[PitchIndex].SetFloat("Pitch", "Pitch",
                           "<name>Pitch</name> defines a free pitch change in semitones.", -24.0,
                           24.0, 0.0, TwString("{+0.02} semitones"));
    p[WidthIndex].SetFloat(
        "Width", "Width",
        "<name>Width</name> spreads the pitch of the channels over this many semitones.", -12.0,
        12.0, 0.0, TwString("{0.02} semitones"));
    p[FrequencyIndex].SetFloat(
        "Frequency", "Frequency",
        "<name>Frequency</name> overrides the note by a fixed frequency unless disabled.",
        LowestLogFrequency, HighestLogFrequency, LowestLogFrequency, TwString(),
        &FormatFrequencyOrDisabledValue);
    for (TwParameterDescription& record : parameters) {
        record.flags &= ~TwParameterRandomizable;
    }
    for (int index : {DryIndex, WetIndex}) {
        p[index].curve = TwParameterCurveSquare;
        p[index].flags &= ~TwParameterNeedsUpdate;
    }
    for (int index : {CentsIndex, PitchIndex, WidthIndex, FrequencyIndex}) {
        p[index].flags |= TwParameterSmoothed;
    }
    p[DryIndex].columns2 = KnobColumns;
    p[DryIndex].category = DryCategory;

    shapeSpecial.kind = TwSpecialSignalGenerator;
    shapeSpecial.name = TwString("Shape");
    shapeSpecial.object = &signal;
    shapeSpecial.editorSlot = signalEditor.GetSlot();

    TwPluginDescription& description = GetDescription();
    description.records = parameters;
    description.recordCount = ParameterCount;
    description.specials = &shapeSpecial;
    description.specialCount = 1;
    description.flags.fetch_or(TableFlag);
}

// ---- any thread, under the processing lock ----

void TwOscillatorAudioEffectPlugin::OnParametersChanged() {
    const int sampleRate = GetSampleRate();
    if (sampleRate <= 0) {
        return;
    }
    const TwParameterDescription* p = parameters;
    const double offset = p[SemitonesIndex].IntegerInEffect() + bend +
                          SemitonesPerOctave * p[OctavesIndex].IntegerInEffect() +
                          SemitonesPerCent * p[CentsIndex].FloatInEffect() +
                          p[PitchIndex].FloatInEffect();
    // The channels are spread evenly over the width, centred on the offset: with two channels
    // they sit at offset -+ width / 2, with one at the offset itself.
    const int n = std::max(GetChannelCount(), 1);
    const double width = p[WidthIndex].FloatInEffect();
    const double spacing = n > 1 ? width / (n - 1) : 0.0;
    const double start = n > 1 ? offset - width / 2.0 : offset;
    double frequency = ConcertPitch * SemitoneRatio(noteIndex - ConcertNote);
    const double logFrequency = p[FrequencyIndex].FloatInEffect();
    if (std::fabs(logFrequency - LowestLogFrequency) >= OverrideFrom) {
        frequency = std::pow(10.0, logFrequency);
    }
    const double step = SemitoneRatio(spacing);
    increments[0] = SemitoneRatio(start) * frequency / sampleRate;
    for (int c = 1; c < n; ++c) {
        increments[c] = increments[c - 1] * step;
    }
    if (std::fabs(width) < NoWidth) {
        std::fill(phases + 1, phases + MaximumChannels, phases[0]);
    }
}

void TwOscillatorAudioEffectPlugin::TakeEditorChanges() {
    if (!editorChange.Take()) {
        return;
    }
    const int note = clickedNote.exchange(-1, std::memory_order_acq_rel);
    if (note >= 0) {
        noteIndex = note;
        shownNote.store(note, std::memory_order_relaxed);
    }
    OnParametersChanged();
}

int TwOscillatorAudioEffectPlugin::StoreSettings(TwXMLItem& item) {
    // A key clicked since the last block is part of the state.
    TakeEditorChanges();
    TwPlugin::StoreSettings(item);
    item.SetAttributeInt("NoteIndex", noteIndex);
    signal.SaveToXml(*item.GetOrAddSubItem("Shape"));
    return 0;
}

int TwOscillatorAudioEffectPlugin::LoadSettings(TwXMLItem& item) {
    const std::int64_t note = ParseInteger(item.GetAttribute("NoteIndex", TwString("72")));
    noteIndex = static_cast<int>(std::clamp<std::int64_t>(note, 0, HighestNote));
    // The loaded note replaces a key clicked before it.
    clickedNote.store(-1, std::memory_order_relaxed);
    shownNote.store(noteIndex, std::memory_order_relaxed);
    // A settings item without "Shape" loads the shape's defaults from a blank one: reading
    // never changes the item it reads.
    if (TwXMLItem* shape = item.FindSubItem(TwString("Shape"))) {
        signal.LoadFromXml(*shape);
    } else {
        TwXMLItem blank("Shape");
        signal.LoadFromXml(blank);
    }
    return TwPlugin::LoadSettings(item);
}

int TwOscillatorAudioEffectPlugin::SetChannelsAndSampleRate(int channels, double rate) {
    std::fill(std::begin(phases), std::end(phases), 0.0);
    TwAudioEffectPlugin::SetChannelsAndSampleRate(channels, rate);
    dryStage.SetChannelCount(GetChannelCount());
    // The mix starts at its values (a loaded state among them), as a new instance's does.
    dryRamp.target = dryRamp.position = parameters[DryIndex].FloatInEffect();
    wetRamp.target = wetRamp.position = parameters[WetIndex].FloatInEffect();
    return 0;
}

// ---- audio thread ----

void TwOscillatorAudioEffectPlugin::Advance(int frames) {
    (void)frames;
    TakeEditorChanges();
}

void TwOscillatorAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    (void)sync;
    TakeEditorChanges();
    const int frames = block.GetFrames();
    if (!block.HasOutputs() || frames <= 0) {
        return;
    }
    const float* inputs[MaximumChannels] = {};
    float* outputs[MaximumChannels] = {};
    for (int c = 0; c < GetChannelCount(); ++c) {
        outputs[c] = block.GetOutputSlot(c);
        inputs[c] = block.HasInputs() ? block.GetInputSlot(c) : nullptr;
    }
    // The input at the Dry gain replaces the outputs first, so that an input sharing its
    // output's buffer is read before the wave lands there; a closed Dry reads no input at all.
    dryRamp.target = parameters[DryIndex].FloatInEffect();
    dryStage.Mix(dryRamp, TwGainScale::Squared, inputs, outputs, frames, 1.0, false);
    double wet = 0.0;
    double wetStep = 0.0;
    wetRamp.target = parameters[WetIndex].FloatInEffect();
    TwGainStage::GetGains(wetRamp, TwGainScale::Squared, frames, wet, wetStep, 1.0);
    const TwSignalGenerator::Reader reader(signal);
    for (int c = 0; c < GetChannelCount(); ++c) {
        float* out = outputs[c];
        if (out == nullptr) {
            continue;
        }
        double phase = phases[c];
        const double increment = increments[c];
        float wave[ChunkFrames];
        for (int done = 0; done < frames; done += ChunkFrames) {
            const int n = std::min(ChunkFrames, frames - done);
            for (int i = 0; i < n; ++i) {
                wave[i] = reader.GetValue(phase);
                phase += increment;
            }
            VectorMultiplyAddRamp(out + done, wave, n, static_cast<float>(wet + wetStep * done),
                                  static_cast<float>(wetStep));
        }
        signal.WrapPhase(phase);
        phases[c] = phase;
    }
}

// ---- the editor's contents (GUI thread) ----

// The keyboard takes a note the effect set since its last paint (a MIDI note) when it paints,
// without the audio thread touching the control; a clicked key waiting for its change stays.
class TwOscillatorAudioEffectPlugin::NotePiano : public TwPiano {
public:
    NotePiano(TwControl* parent, TwOscillatorAudioEffectPlugin& owner)
        : TwPiano(parent, TwString("piano")), effect(owner),
          lastShown(owner.shownNote.load(std::memory_order_relaxed)) {}
    void DrawContents(TwDrawer& drawer) override {
        const int shown = effect.shownNote.load(std::memory_order_relaxed);
        if (shown != lastShown) {
            effect.pianoNote = shown;
            lastShown = shown;
        }
        TwPiano::DrawContents(drawer);
    }
    // Whether the effect's note moved since the keyboard last painted.
    bool IsBehind() const noexcept {
        return effect.shownNote.load(std::memory_order_relaxed) != lastShown;
    }

private:
    TwOscillatorAudioEffectPlugin& effect;
    int lastShown; // the effect's note the keyboard last took
};

void TwOscillatorAudioEffectPlugin::CreateEditorContents(TwControl* parent) {
    TwAudioEffectPlugin::CreateEditorContents(parent);
    if (parent == nullptr) {
        return;
    }
    constexpr int PianoScroll = 200;
    // Below what the container already holds (the editor's own parameter panel).
    TwLayout* column =
        parent->GetLayouts().empty() ? new TwLayoutVertical(parent) : parent->GetLayouts().back();
    const TwSignalGeneratorReference reference(signal);
    auto* shape = new TwSignalGeneratorEditor(parent, TwString("signaleditor"), reference, false);
    shape->SetHelp(TranslateText(TwString("<name>Signal graph</name> defines oscillator shape.")));
    shape->GetNotifyEvent().AddHandler(&editorEvents, &EditorEvents::OnShapeOrNoteChanged);
    column->AddControl(shape);
    pianoNote = shownNote.load(std::memory_order_relaxed);
    auto* keyboard = new NotePiano(parent, *this);
    keyboard->SetValueReference(&pianoNote);
    keyboard->GetNotifyEvent().AddHandler(&editorEvents, &EditorEvents::OnShapeOrNoteChanged);
    // Design units, as the keys are: the same octaves show at every scale.
    keyboard->SetScrollOffset(keyboard->ScaleX(PianoScroll));
    column->AddControl(keyboard);
    // The keyboard and the panels above keep their height; the shape graph takes the rest.
    for (TwControl* child : parent->GetChildren()) {
        if (child != shape) {
            child->SetLayoutRatio({child->GetLayoutRatio().x, 0});
        }
    }
    signalEditor.SetTarget(shape);
    piano = keyboard;
}

void TwOscillatorAudioEffectPlugin::OnEditorClosed(TwControl* parent) {
    TwAudioEffectPlugin::OnEditorClosed(parent);
    signalEditor.SetTarget(nullptr);
    piano = nullptr;
}

TwPiano* TwOscillatorAudioEffectPlugin::GetPiano() const noexcept {
    return piano;
}

void TwOscillatorAudioEffectPlugin::ProcessUpdate() {
    if (piano != nullptr && piano->IsBehind()) {
        piano->Invalidate();
    }
}

void TwOscillatorAudioEffectPlugin::EditorEvents::OnShapeOrNoteChanged(
    const TwOnNotifyParams& params) {
    if (effect.piano != nullptr && params.sender == effect.piano) {
        const int note = std::clamp(effect.pianoNote, 0, HighestNote);
        effect.clickedNote.store(note, std::memory_order_relaxed);
        effect.shownNote.store(note, std::memory_order_relaxed);
    }
    // The note and the pitch follow in the next block; the host hears of the change now.
    effect.editorChange.Raise();
    effect.SendHostMessage(TwHostNotifyUnused);
}
