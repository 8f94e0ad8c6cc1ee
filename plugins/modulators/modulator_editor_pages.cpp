// The modulator editor's mode pages: normal (with tempo sync and MIDI reset), follower,
// envelope, random and pitch, and the projection panels they share.
#include "plugins/modulators/modulator_editor.h"

#include "controls/basic/check_box.h"
#include "controls/basic/static_controls.h"
#include "controls/core/control.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/value/switcher.h"
#include "controls/value/tracker.h"
#include "graphs/envelope/adsr_editor.h"
#include "layout/dialog_parts.h"
#include "plugins/modulators/generator_audio_effect_plugin.h"
#include "plugins/modulators/modulator_editor_parts.h"
#include "xml/values/name_table_gui.h"
#include "xml/values/value_degree.h"
#include "xml/values/value_enum.h"
#include "xml/values/value_frequency.h"
#include "xml/values/value_list.h"
#include "xml/values/value_number.h"
#include "xml/values/value_percent.h"
#include "xml/values/value_scaled.h"
#include "xml/values/value_time.h"
#include "xml/values/value_volume.h"

#include <cmath>
#include <tuple>

// Both specializations sit above the page builders because a template specialization has to be
// declared before the first use that would instantiate it, here TwValueEnum over this enum in the
// follower page. The names come from TwLFO, so a mode added there needs its name there and a new
// count, with no second name table to keep in step.
template <>
struct TwEnumTraits<TwLFOFollowerMode> {
    static constexpr int Count = TwLFOFollowerModeCount;
    static TwString GetName(int value) { return TwString(TwLFO::GetFollowerModeName(value)); }
    static int ParseName(const TwString& text) { return TwLFO::ParseFollowerModeName(text); }
};

// The enum type is called a mode, but the setting it edits is the envelope's triggerSource, which
// is why the names and the parser are those of the trigger source.
template <>
struct TwEnumTraits<TwLFOEnvelopeMode> {
    static constexpr int Count = TwLFOEnvelopeModeCount;
    static TwString GetName(int value) { return TwString(TwLFO::GetTriggerSourceName(value)); }
    static int ParseName(const TwString& text) { return TwLFO::ParseTriggerSourceName(text); }
};

using namespace tw_modulator_editor;

namespace {

using Names = TwValueList<const char*, const char* const*, int>;

// The position in this table is the number stored in midiChannel. "All" takes position 0, so the
// positions after it equal the channel numbers they show: choosing "10" stores 10. Inserting or
// reordering entries would change the meaning of stored settings.
constexpr const char* ChannelNames[] = {"All", "1",  "2",  "3",  "4",  "5",  "6",  "7", "8",
                                        "9",   "10", "11", "12", "13", "14", "15", "16"};
// Has to equal the number of entries above, "All" plus 16 channels. The table reaches the value
// list as a bare pointer, so the list has only this count to tell it where the names end.
constexpr int ChannelNameCount = 17;
// The position is the stored valueIndex, and each step halves the length: position 0 is 128,
// position 7 is 1 and position 9 is 1 / 4. The array is sized by LengthCount, so a surplus name
// fails to compile, while a missing one would leave a null pointer at the end.
constexpr const char* SyncLengthNames[TwAudioPluginHostSync::LengthCount] = {
    "128",   "64",    "32",    "16",     "8",      "4",      "2",      "1",
    "1 / 2", "1 / 4", "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128"};
constexpr const char* SyncTypeNames[TwAudioPluginHostSync::TypeCount] = {"Straight", "Triplets",
                                                                         "Dotted"};
// Decimal logarithms of 20 and 20000. The band-pass and pitch frequency records hold log10 of the
// frequency, so limits and defaults for those knobs are logarithms as well; passing a plain 20
// would mean 10 to the power of 20.
constexpr double Log20 = 1.3010299956639813;
constexpr double Log20000 = 4.301029995663981;
constexpr int KnobColumns = 4;

// Creates the panel and also places it in the column, so a caller must not add it again. The sync,
// MIDI reset and projection builders differ: they return a panel that the caller still has to
// place. Without a help text (null) the panel gets no help of its own. The panel comes back
// without a grid, which the caller creates before filling it.
TwPanel* CaptionedPanel(TwControl& parent, TwLayout& column, const char* name, const char* caption,
                        const char* help) {
    auto* panel = new TwPanel(&parent, TwString(name), true);
    panel->SetCaption(Translated(caption), TwCaptionType::Small);
    KeepHeight(*panel);
    if (help != nullptr) {
        panel->SetHelp(Translated(help));
    }
    column.AddControl(panel);
    return panel;
}

} // namespace

// The two controls and two panels made here are kept in members, because Refresh switches them on
// and off with the tempo sync and MIDI reset settings.
void TwModulatorEditor::BuildNormalPage(TwControl& page) {
    auto* column = new TwLayoutVertical(&page);
    auto* grid = GridHolder(page, *column, "NormalGrid", 3);
    frequencyKnob = AddKnob(
        *grid, "Frequency", "Frequency",
        new TwValueFrequency(&modulator.frequency.floating.value, 0.001, 1.0), 0.1,
        "<name>Frequency</name> defines modulation speed, thus how quickly is the target value "
        "changed.");
    hiSpeedBox = AddBox(*grid, "High-speed", "High-speed", modulator.hiSpeed,
                        "<name>High-speed</name> checkbox makes the modulator 10x faster.");
    // AddKnob needs no separate placing, but AddBox only returns the box, so it is put by hand
    // into the layout pushed last, which is the grid. Another layout pushed onto this control in
    // between would catch the box instead.
    grid->GetLayouts().back()->AddControl(hiSpeedBox);
    syncPanel = BuildSyncPanel(page);
    column->AddControl(syncPanel);
    midiResetPanel = BuildMIDIResetPanel(page);
    column->AddControl(midiResetPanel);
}

// Edits the records of the modulator's host sync in place. Length and type are enumeration
// records, edited through their valueIndex, while the phase is a floating record from 0 to 1,
// where 0.25 means a quarter of a period. The panel is not yet in a layout when it is returned.
TwPanel* TwModulatorEditor::BuildSyncPanel(TwControl& page) {
    auto* panel = new TwPanel(&page, TwString("Sync"), true);
    KeepHeight(*panel);
    panel->SetCaption(Translated("Synchronization"), TwCaptionType::Normal);
    panel->SetHelp(Translated("<name>Synchronization panel</name> contains parameters for "
                              "to-host synchronization."));
    TwAudioPluginHostSync& sync = modulator.hostSync;
    // The sync keeps its on/off state in a byte that the button can use directly. MIDI reset,
    // projection and auto-tune keep theirs as bool, so those panels go through separate byte cells
    // in the window.
    AddEnableButton(*panel, sync.GetSyncOnOff(),
                    "<name><img icon=enable> button</name> enables or disables the "
                    "synchronization.");
    new TwLayoutGrid(panel, 2, 0); // pushes itself
    TwParameterDescription* length = sync.GetRecord(TwAudioPluginHostSync::LengthRecord);
    TwParameterDescription* type = sync.GetRecord(TwAudioPluginHostSync::TypeRecord);
    TwParameterDescription* phase = sync.GetRecord(TwAudioPluginHostSync::PhaseRecord);
    auto* lengthSwitcher =
        new TwSwitcher(panel, TwString("synclength"),
                       new Names(TwValueStorage<int>(&length->enumeration.valueIndex),
                                 SyncLengthNames, TwAudioPluginHostSync::LengthCount),
                       true);
    AddWithLabel(*panel, Label("Length"), lengthSwitcher);
    auto* typeSwitcher =
        new TwSwitcher(panel, TwString("synctype"),
                       new Names(TwValueStorage<int>(&type->enumeration.valueIndex), SyncTypeNames,
                                 TwAudioPluginHostSync::TypeCount),
                       true);
    AddWithLabel(*panel, Label("Type"), typeSwitcher);
    auto* phaseTracker =
        new TwTracker(panel, TwString("syncphase"),
                      new TwValueDegreesFrom01(&phase->floating.value, 0.0, 1.0), true);
    phaseTracker->FitValueTextWidth();
    AddWithLabel(*panel, Label("Phase"), phaseTracker);
    // The value objects write the records by themselves; the shared handler is how the window
    // learns that one of them changed. The casts are needed because the braced list must have a
    // single element type, and a switcher and a tracker pointer have no common one to deduce.
    for (TwControl* control :
         {static_cast<TwControl*>(lengthSwitcher), static_cast<TwControl*>(typeSwitcher),
          static_cast<TwControl*>(phaseTracker)}) {
        control->GetNotifyEvent().AddHandler(this, &TwModulatorEditor::OnSyncChanged);
    }
    return panel;
}

TwPanel* TwModulatorEditor::BuildMIDIResetPanel(TwControl& page) {
    auto* panel = new TwPanel(&page, TwString("MIDIReset"), true);
    KeepHeight(*panel);
    panel->SetCaption(Translated("MIDI reset"), TwCaptionType::Small);
    panel->SetHelp(Translated(
        "<name>MIDI reset</name> resets the modulator when it receives a MIDI note. While it is "
        "on, the modulator keeps the tempo of the host but not its phase."));
    // The button takes a reference to a byte, while the setting is a bool, so it works on this
    // copy. The copy is a member because it has to outlive this method, and it is loaded before
    // the button is made so that the button starts in the right state.
    midiResetCell = modulator.midiResetEnabled ? 1 : 0;
    AddEnableButton(*panel, midiResetCell,
                    "<name><img icon=enable> button</name> enables or disables the MIDI reset.");
    new TwLayoutGrid(panel, 2, 0); // pushes itself
    // One tracker with two values: the first edits the lowest and the second the highest note
    // velocity that resets the modulator. Both are stored from 0 to 1, so 0.5 reads as 50%.
    auto* velocity = new TwTracker(panel, TwString("Velocity"),
                                   new TwValuePercents(&modulator.minVelocity, 0.0, 1.0), true,
                                   new TwValuePercents(&modulator.maxVelocity, 0.0, 1.0), true);
    velocity->SetHelp(Translated("<name>Velocity range</name> defines velocity range of notes, "
                                 "that would reset the modulator."));
    velocity->FitValueTextWidth();
    AddWithLabel(*panel, Label("Velocity range"), velocity);
    auto* channel = new TwSwitcher(
        panel, TwString("Channel"),
        new Names(TwValueStorage<int>(&modulator.midiChannel), ChannelNames, ChannelNameCount),
        true);
    channel->SetHelp(
        Translated("<name>Channel</name> defines note MIDI channel to reset the modulator."));
    AddWithLabel(*panel, Label("Channel"), channel);
    auto* phase = new TwTracker(panel, TwString("Phase"),
                                new TwValueDegreesFrom01(&modulator.resetPhase, 0.0, 1.0), true);
    phase->SetHelp(Translated("<name>Phase</name> defines initial modulator phase after reset."));
    phase->FitValueTextWidth();
    AddWithLabel(*panel, Label("Phase"), phase);
    return panel;
}

// Runs once each for the follower, envelope and random pages. The panels and their knobs have the
// same names on all three, so a search of the whole window for "Project" or "Interval" ends at the
// first one; to reach a certain page's panel, start from that page. The phase and interval
// references must point into the modulator, because the knobs keep writing to them after this
// method returns.
TwPanel* TwModulatorEditor::BuildProjectPanel(TwControl& page, bool& project, double& phase,
                                              double& interval) {
    auto* panel = new TwPanel(&page, TwString("Project"), true);
    KeepHeight(*panel);
    panel->SetCaption(Translated("Project onto the LFO shape"), TwCaptionType::Small);
    panel->SetHelp(Translated(
        "<name>Projection panel</name> maps the level onto an interval of the oscillator shape "
        "instead of using it directly."));
    // The slot ties together the flag, the button's cell and the panel under one index, so that a
    // handler can go from one to the others. Slots are given out in build order: the first call
    // takes 0 and leaves projectCount at 1. The three arrays have room for three panels, so a
    // fourth page with a projection needs them enlarged first.
    const int slot = projectCount++;
    projectFlags[slot] = &project;
    projectCells[slot] = project ? 1 : 0;
    AddEnableButton(*panel, projectCells[slot],
                    "<name><img icon=enable> button</name> enables or disables the projection "
                    "onto the LFO oscillator shape.");
    new TwLayoutGrid(panel, KnobColumns, 0); // pushes itself
    // With the defaults the window starts at 0.75 and is 0.5 long, so it ends at 1.25, which is
    // 0.25 of the next period. On a sine that runs from the minimum, -1, to the maximum, 1. The
    // interval may go up to 2, which covers two whole periods.
    AddKnob(*panel, "Phase", "Phase", new TwValueDegreesFrom01(&phase, 0.0, 1.0), 0.75,
            "<name>Phase</name> defines offset of zero on the signal curve. By default it is 75%, "
            "because when you look at common oscillator shapes, such as a sine or triangle, at "
            "position 75% its value is minimal. Then when you look at the right side, the value "
            "is growing up to the 25%, where it becomes maximum.");
    AddKnob(*panel, "Interval", "Interval", new TwValueDegreesFrom01(&interval, 0.0, 2.0), 0.5,
            "<name>Interval</name> defines size of the interval from the oscillator shape in "
            "addition to <control>Phase</control>. As a result, phase defines where you start on "
            "the shape and interval specifies size of the window on the shape. Default value is "
            "50% as for example sine grows from minimum to maximum on 50% of the period.");
    projectPanels[slot] = panel;
    return panel;
}

// Lays out, from top to bottom, the level detection, the advanced settings, the projection and the
// band-pass. The order of the calls is the order on the page, since every part is appended to the
// same column.
void TwModulatorEditor::BuildFollowerPage(TwControl& page) {
    TwLFO::Follower& f = modulator.follower;
    auto* column = new TwLayoutVertical(&page);
    auto* grid = GridHolder(page, *column, "FollowerGrid", KnobColumns);
    const auto time = [](TwParameterDescription& record, double maximum) {
        return new TwValueScaleSqr(new TwValueTimeMS(&record.floating.value, 0.0, maximum), true);
    };
    // Attack and release are the only follower knobs with a handler of their own. AddKnob returns
    // the control, which lets the handler be attached without keeping a member for it.
    AddKnob(*grid, "Attack", "Attack", time(f.attack, 1.0), 0.01, nullptr)
        ->GetNotifyEvent()
        .AddHandler(this, &TwModulatorEditor::OnTimesChanged);
    AddKnob(*grid, "Release", "Release", time(f.release, 1.0), 0.1, nullptr)
        ->GetNotifyEvent()
        .AddHandler(this, &TwModulatorEditor::OnTimesChanged);
    // Both tuples must deduce to the same type for the list to compile, so the defaults are
    // written as doubles: a plain 0 in the second one would make it a tuple of int and break the
    // loop.
    for (auto [name, caption, record, initial] :
         {std::tuple{"LevelMin", "Level min", &f.levelMin, -50.0},
          std::tuple{"LevelMax", "Level max", &f.levelMax, 0.0}}) {
        auto* level = new TwValueNumber<double, double, 0, 0>(&record->floating.value, -120.0, 0.0);
        level->format = TwString("{+0.2} dB");
        AddKnob(*grid, name, caption, level, initial, nullptr);
    }
    AddKnob(*grid, "LFOAmount", "LFO modulation",
            new TwValuePercents(&f.lfoModulation.floating.value, 0.0, 1.0), 0.0, nullptr);
    // The box exists only when the plug-in prepares more inputs than outputs, for example 4 in and
    // 2 out; with 2 and 2 there is no extra input to listen to. The test is made while the page is
    // built, so a later change of the channel counts does not show or hide the box in an open
    // window.
    if (plugin.GetInputChannelsToPrepare() > plugin.GetOutputChannelsToPrepare()) {
        grid->GetLayouts().back()->AddControl(
            AddBox(*grid, "SideChain", "Use side-chain", modulator.sideChain, nullptr));
    }

    auto* advanced = CaptionedPanel(page, *column, "Advanced", "Advanced", nullptr);
    new TwLayoutGrid(advanced, 2, 0); // pushes itself
    auto* mode = new TwSwitcher(
        advanced, TwString("Mode"),
        new TwValueEnum<TwLFOFollowerMode>(TwValueStorage<int>(&f.followerMode)), true);
    AddWithLabel(*advanced, Label("Mode"), mode);
    advanced->GetLayouts().back()->AddControl(
        AddBox(*advanced, "Maximize", "Maximize", f.maximize, nullptr));
    // This tracker goes straight into the grid without a label, so it fills one cell where the
    // mode above takes a label and a control.
    auto* threshold = new TwTracker(
        advanced, TwString("Threshold"),
        new TwValueScaleSqr(new TwValueVolume(&f.threshold.floating.value, 0.0, 1.0), true), true);
    threshold->FitValueTextWidth();
    advanced->GetLayouts().back()->AddControl(threshold);

    // The projection builder only needs the raw flag and values, which is how one builder serves
    // three different settings structures. Its result still has to be placed here.
    column->AddControl(BuildProjectPanel(page, f.project, f.phaseShift.floating.value,
                                         f.intervalSize.floating.value));

    auto* bandPass = CaptionedPanel(page, *column, "BandPass", "Bandpass", nullptr);
    new TwLayoutGrid(bandPass, plugin.GetEditorMode() == 1 ? 6 : KnobColumns, 0);
    // The limits double as the defaults: minimum starts at the lower end and maximum at the upper
    // one, the pair of positions at which the band-pass is disabled. Using the same constants for
    // both makes the default land exactly on the limit.
    AddKnob(*bandPass, "Minimum", "Minimum",
            new TwValueFrequencyLog(&f.bandPassMin.floating.value, Log20, Log20000), Log20,
            "<name>Minimum</name> defines the high-pass filter cutoff frequency. The bandpass is "
            "disabled if both frequencies are set to their limits, thus from 20Hz to 20kHz.");
    AddKnob(*bandPass, "Maximum", "Maximum",
            new TwValueFrequencyLog(&f.bandPassMax.floating.value, Log20, Log20000), Log20000,
            "<name>Maximum</name> defines the low-pass filter cutoff frequency.The bandpass is "
            "disabled if both frequencies are set to their limits, thus from 20Hz to 20kHz.");
    auto* q = new TwValueNumber<double, double, 0, 0>(&f.bandPassQ.floating.value, 0.05, 10.0);
    q->format = TwString("{0.2}");
    // The default is given in the unit of the record, not as a position on the power scale around
    // it: 0.7071 is 1 / sqrt(2), well inside the range of 0.05 to 10.
    AddKnob(*bandPass, "Q", "Q", new TwValueScalePower<4>(q, true), 0.7071067811865476,
            "<name>Q</name> defines the bandwidth for the high-pass and low-pass filters. "
            "Default value is the same as the one used for analog crossovers in multiband "
            "plugins.");
}

void TwModulatorEditor::BuildEnvelopePage(TwControl& page) {
    TwLFO::Envelope& e = modulator.envelope;
    auto* column = new TwLayoutVertical(&page);
    auto* top = GridHolder(page, *column, "EnvelopeMode", 2);
    auto* mode = new TwSwitcher(
        top, TwString("Mode"),
        new TwValueEnum<TwLFOEnvelopeMode>(TwValueStorage<int>(&e.triggerSource)), true);
    // Refresh enables the threshold and RMS controls by the trigger source, so the window has to
    // hear about a change of this switcher.
    mode->GetNotifyEvent().AddHandler(this, &TwModulatorEditor::OnSettingChanged);
    AddWithLabel(*top, Label("Mode"), mode);
    auto* grid = GridHolder(page, *column, "EnvelopeGrid", KnobColumns);
    const auto volume = [](TwParameterDescription& record) {
        return new TwValueScaleSqr(new TwValueVolume(&record.floating.value, 0.0, 1.0), true);
    };
    // These three are kept in members because they matter only to the audio trigger source. The
    // LFO amount below applies to the other sources as well, so its control is not kept.
    thresholdOn =
        AddKnob(*grid, "Threshold On", "Threshold On", volume(e.thresholdOn), 0.5, nullptr);
    thresholdOff =
        AddKnob(*grid, "Threshold Off", "Threshold Off", volume(e.thresholdOff), 0.25, nullptr);
    rmsLength =
        AddKnob(*grid, "RMSLength", "RMS length",
                new TwValueScaleSqr(new TwValueTimeMS(&e.rmsLength.floating.value, 0.0, 0.1), true),
                0.01, nullptr);
    AddKnob(*grid, "LFOAmount", "LFO modulation",
            new TwValuePercents(&e.lfoModulation.floating.value, 0.0, 1.0), 0.0, nullptr);
    column->AddControl(BuildProjectPanel(page, e.project, e.phaseShift.floating.value,
                                         e.intervalSize.floating.value));
    // The editor works on the modulator's own ADSR through the reference. It is kept in a member
    // so that code outside the window can reach it through GetADSREditor.
    adsrEditor = new TwADSREditor(&page, TwString("Envelope.ADSR"), TwADSRReference(e.adsr), false,
                                  false, nullptr);
    adsrEditor->SetCaption(Translated("Shape"), TwCaptionType::Small);
    column->AddControl(adsrEditor);
}

void TwModulatorEditor::BuildRandomPage(TwControl& page) {
    TwLFO::Randomizer& r = modulator.randomizer;
    auto* column = new TwLayoutVertical(&page);
    auto* grid = GridHolder(page, *column, "RandomGrid", 2);
    // Speed is signed and centred on its default: the range of -10 to 10 reads as -1000% to 1000%,
    // and 0 lies in the middle.
    AddKnob(*grid, "Speed", "Speed", new TwValuePercents(&r.speed.floating.value, -10.0, 10.0), 0.0,
            nullptr);
    AddKnob(*grid, "Smoothness", "Smoothness",
            new TwValuePercents(&r.smoothness.floating.value, 0.0, 1.0), 1.0,
            "<name>Smoothness</name> defines amount of smoothing of the randomizer curve in "
            "order to minimize abrupt edges.");
    AddKnob(*grid, "LFOAmount", "LFO modulation",
            new TwValuePercents(&r.lfoModulation.floating.value, 0.0, 1.0), 0.0, nullptr);
    column->AddControl(BuildProjectPanel(page, r.project, r.phaseShift.floating.value,
                                         r.intervalSize.floating.value));
}

// There are two pairs of frequency limits with the same captions but separate records: the pair at
// the top of the page and the detector's own pair, whose control names end in "Rec". Keep the
// names different, as they are what tells the controls apart in a search.
void TwModulatorEditor::BuildPitchPage(TwControl& page) {
    TwLFO::Pitch& p = modulator.pitch;
    auto* column = new TwLayoutVertical(&page);
    auto* grid = GridHolder(page, *column, "PitchGrid", KnobColumns);
    const auto log = [](TwParameterDescription& record) {
        return new TwValueFrequencyLog(&record.floating.value, Log20, Log20000);
    };
    AddKnob(*grid, "MinFrequency", "Min frequency", log(p.minFrequency), Log20, nullptr);
    AddKnob(*grid, "MaxFrequency", "Max frequency", log(p.maxFrequency), Log20000, nullptr);
    AddKnob(*grid, "LFOAmount", "LFO modulation",
            new TwValuePercents(&p.lfoModulation.floating.value, 0.0, 1.0), 0.0, nullptr);

    // Editor mode 1 gets six columns, otherwise four. The five detector knobs then fit in one row,
    // while with four columns the last one moves to a second row.
    const int wide = plugin.GetEditorMode() == 1 ? 6 : KnobColumns;
    auto* detector = CaptionedPanel(page, *column, "Detector", "Detector",
                                    "<name>Detector panel</name> configures the pitch detector.");
    new TwLayoutGrid(detector, wide, 0); // pushes itself
    // The default is computed as a logarithm to match the record: 50 becomes about 1.699, and the
    // 2000 of the next knob about 3.301.
    AddKnob(*detector, "MinFrequencyRec", "Min frequency", log(p.minFrequencyRec), std::log10(50.0),
            nullptr);
    AddKnob(*detector, "MaxFrequencyRec", "Max frequency", log(p.maxFrequencyRec),
            std::log10(2000.0), nullptr);
    AddKnob(*detector, "Stabilization", "Stabilization",
            new TwValueTimeMS(&p.stabilization.floating.value, 0.0, 1.0), 0.1, nullptr);
    AddKnob(*detector, "Accuracy", "Accuracy",
            new TwValuePercents(&p.accuracy.floating.value, 0.0, 1.0), 0.8, nullptr);
    AddKnob(*detector, "Threshold", "Threshold",
            new TwValueVolume(&p.threshold.floating.value, 0.0, 1.0), 0.1, nullptr);

    auto* shift = CaptionedPanel(page, *column, "Shift", "Shift", nullptr);
    new TwLayoutGrid(shift, wide, 0); // pushes itself
    // Octaves and semitones are whole numbers and are edited through the record's integer member;
    // cents, further down, use the floating one. Taking the wrong member would edit the wrong part
    // of the record. The name serves as the caption too.
    for (auto [name, record, low, high, help] :
         {std::tuple{"Octaves", &p.shiftOctaves, -10, 10,
                     "<name>Octaves</name> shifts the detected pitch by specified number of "
                     "octaves."},
          std::tuple{"Semitones", &p.shiftSemitones, -24, 24,
                     "<name>Semitones</name> shifts the detected pitch by specified number of "
                     "semitones."}}) {
        auto* value = new TwValueNumber<int, int, 1, 0>(&record->integer.value, low, high);
        value->format = TwString("{+0}");
        AddKnob(*shift, name, name, value, 0.0, help);
    }
    // The range of 100 cents either way is one semitone, so the three knobs together reach the
    // steps in between: 1 octave, -2 semitones and +50 cents make 12 - 2 + 0.5 = 10.5 semitones.
    auto* cents =
        new TwValueNumber<double, double, 0, 0>(&p.shiftCents.floating.value, -100.0, 100.0);
    cents->format = TwString("{+0.1}");
    AddKnob(*shift, "Cents", "Cents", cents, 0.0,
            "<name>Cents</name> shifts the detected pitch by specified number of cents of a "
            "semitone.");

    autoTunePanel = CaptionedPanel(page, *column, "Auto-tune", "Auto-tune", nullptr);
    // Works like the MIDI reset cell: a byte copy of the bool, loaded before the button is
    // created. The panel itself is kept for Refresh, which sets its look by this setting.
    autoTuneCell = p.autoTuneEnable ? 1 : 0;
    AddEnableButton(*autoTunePanel, autoTuneCell,
                    "<name><img icon=enable> button</name> enables or disables the auto-tuner.");
    new TwLayoutGrid(autoTunePanel, KnobColumns, 0); // pushes itself
    AddKnob(*autoTunePanel, "Speed", "Speed",
            new TwValuePercents(&p.autoTuneSpeed.floating.value, 0.0, 1.0), 0.5, nullptr);
    AddKnob(*autoTunePanel, "Depth", "Depth",
            new TwValuePercents(&p.autoTuneDepth.floating.value, 0.0, 1.0), 0.5, nullptr);
}
