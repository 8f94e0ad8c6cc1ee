// The auto-pitch effect's own editor contents: the "Scale" panel (one-octave keyboard on the
// Scale, root-note buttons, scale-type selector, "Reset") and the tuning indicator "Log".
#include "plugins/auto_pitch/auto_pitch_audio_effect_plugin.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/core/control.h"
#include "controls/core/layout.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/stml/document.h"
#include "controls/value/selector.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/sync/lock.h"
#include "foundation/text/translator.h"
#include "graphs/meters/piano.h"
#include "xml/values/name_table_gui.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int RootButtonHeight = 28;
constexpr int SelectorHeight = 24;
constexpr int IndicatorWidth = 300;
constexpr int IndicatorHeight = 60;
constexpr int IndicatorRatio = 100;
constexpr int CentsLimit = 50;
// Notes are counted in semitones, so a difference of 1.0 between two notes is 100 cents.
constexpr double CentsPerNote = 100.0;
// Tag of a root button's record.
constexpr std::int32_t RootRecordTag = 0x54775254; // "TwRT"

// FormatIndicator fills {0} with the note name, {1} with the input cents and {2} with the output
// cents. Both values are held within 50 either way while the bars run from -100 to 100, so a bar
// reaches at most halfway to either end.
constexpr const char* IndicatorPattern =
    "<tr><td width=40 valign=center><center><l3>{0}</l3></center></td><td><indicator width=100% "
    "height=24 value={1} min=-100 max=100 color=550000EE /><tr height=6></tr><indicator "
    "width=100% height=24 value={2} min=-100 max=100 color=005500EE />";

constexpr const char* ScaleHelp =
    "<name>Scale panel</name> holds the scale of the song: only the enabled notes will be "
    "played. Set the notes on the keyboard or choose one of the basic scales with the scale type "
    "and a root note. The default scale is chromatic, all 12 semitones. Each semitone can be "
    "automated.";
constexpr const char* IndicatorHelp =
    "<name>Tuning indicator</name> shows how closely the input and the output are in tune. The "
    "chosen note is on the left, the red bar shows the tuning of the input and the green bar the "
    "tuning of the output, which is usually the smaller one.";

} // namespace

// The keyboard over the Scale flags: its keys are taken from the flags whenever it paints or
// handles input, and a click writes the toggled key back at once, so the audio thread and the
// host see the keyboard's edit before the change event tells the host.
class TwAutoPitchAudioEffectPlugin::ScalePiano final : public TwPiano {
public:
    // The keys are filled from the flags before the base class receives them. SetSelection is
    // called only here; afterwards TakeScale rewrites the same member array in place, one octave
    // of twelve entries.
    ScalePiano(TwControl* parent, TwAutoPitchAudioEffectPlugin& owner)
        : TwPiano(parent, TwString("piano")), effect(owner) {
        TakeScale();
        SetOctaves(1, 0);
        SetSelection(keys, false);
        SetScrollable(false);
    }

    // The Scale into the keys; answers whether a key changed.
    bool TakeScale() noexcept {
        bool changed = false;
        for (int i = 0; i < NotesPerOctave; ++i) {
            // The flag is read once into a local because automation may flip it at any moment; the
            // comparison and the stored key must agree on one value.
            const std::uint8_t on = effect.GetScaleFlag(i) ? 1 : 0;
            // The old key is compared before it is overwritten, and the loop never stops early, so
            // all twelve keys are current even when the first one already differed.
            changed = changed || keys[i] != on;
            keys[i] = on;
        }
        return changed;
    }
    void DrawContents(TwDrawer& drawer) override {
        TakeScale();
        TwPiano::DrawContents(drawer);
    }
    std::int32_t OnEvent(const TwSystemEvent& event) override {
        // Taking the flags first makes the base class toggle the current scale. With stale keys,
        // the loop below would write old values back over notes the host had changed since the
        // last paint.
        TakeScale();
        const std::int32_t result = TwPiano::OnEvent(event);
        for (int i = 0; i < NotesPerOctave; ++i) {
            // Only keys that differ from their flag are written, so an event that toggles nothing
            // leaves the flags alone.
            if ((keys[i] != 0) != effect.GetScaleFlag(i)) {
                effect.SetScaleFlag(i, keys[i] != 0);
            }
        }
        return result;
    }

private:
    TwAutoPitchAudioEffectPlugin& effect;
    std::uint8_t keys[NotesPerOctave] = {};
};

class TwAutoPitchAudioEffectPlugin::RootButton final : public TwEventTarget {
public:
    RootButton(TwAutoPitchAudioEffectPlugin& effect, int note) : effect(effect), note(note) {}
    void OnClick(const TwOnClickParams& params) {
        (void)params;
        // The scale type is read at click time, so the button follows whatever the selector holds
        // now and changes just the root.
        effect.ApplyScale(effect.GetScaleType(), note);
        if (TwPiano* piano = effect.GetKeyboard()) {
            piano->Invalidate();
        }
    }

private:
    TwAutoPitchAudioEffectPlugin& effect;
    const int note;
};

// Builds from top to bottom and records the control pointers last, so RefreshIndicator and
// ProcessUpdate ignore the new controls until they are complete. The base class runs first, even
// for a null parent.
void TwAutoPitchAudioEffectPlugin::CreateEditorContents(TwControl* parent) {
    TwAudioEffectPlugin::CreateEditorContents(parent);
    if (parent == nullptr) {
        return;
    }
    // Below what the container already holds (the editor's own parameter panel).
    TwLayout* column =
        parent->GetLayouts().empty() ? new TwLayoutVertical(parent) : parent->GetLayouts().back();

    auto* panel = new TwPanel(parent, TwString("Scale"), true);
    panel->SetCaption(TranslateText(TwString("Scale")), TwCaptionType::Normal);
    panel->SetHelp(TranslateText(TwString(ScaleHelp)));
    panel->SetLayoutRatio({panel->GetLayoutRatio().x, 0});
    column->AddControl(panel);

    auto reset = std::make_unique<TwCaptionButton>(
        TwString("Reset"), TwContentRef::FromText(TranslateText(TwString("Reset")), 0), false);
    reset->help =
        TranslateText(TwString("<name>Reset button</name> restores the original chromatic scale."));
    // The handler and the help text must be set before the move below, which leaves this pointer
    // empty.
    reset->clickEvent.AddHandler(&editorEvents, &EditorEvents::OnReset);
    panel->AddCaptionButton(std::move(reset));

    auto* piano = new ScalePiano(panel, *this);
    piano->SetLayoutRatio({0, piano->GetLayoutRatio().y});
    piano->GetNotifyEvent().AddHandler(&editorEvents, &EditorEvents::OnKeysChanged);
    (new TwLayoutLeft(panel))->AddControl(piano);

    auto* roots = new TwLayoutTop(panel);
    for (int note = 0; note < NotesPerOctave; ++note) {
        const TwString name(TwAutoTune::GetNoteName(note));
        auto* button = new TwButton(panel, name, TwContentRef::FromText(name, 0));
        button->SetMinClientSize({button->GetMinClientSize().x, RootButtonHeight});
        // The event gets a raw pointer to the record while the button's attachment takes
        // ownership, so the handler's target is kept with the button that calls it. The handler is
        // added first because the move empties the local pointer.
        auto record = std::make_unique<RootButton>(*this, note);
        button->clickEvent.AddHandler(record.get(), &RootButton::OnClick);
        button->SetAttachment(RootRecordTag, std::move(record));
        roots->AddControl(button);
    }

    auto* selector = new TwSelector(panel, TwString("ScaleType"));
    // The selector works directly on the effect's scaleType. No handler is attached here, so
    // choosing a type leaves the twelve flags as they are until a root button applies it.
    selector->SetSelectedRef(TwStateRef<std::int32_t>::Cell(&scaleType), false);
    selector->SetFont(TwStdFont::Bold);
    selector->SetMinClientSize({selector->GetMinClientSize().x, SelectorHeight});
    (new TwLayoutTop(panel))->AddControl(selector);
    // Items are added in type order, so an item's position is the scale type number stored in
    // scaleType.
    for (int type = 0; type < ScaleTypeCount; ++type) {
        selector->AddItem(
            TwContentRef::FromText(TranslateText(TwString(GetScaleTypeName(type))), 0));
    }

    auto* display = new TwStatic(parent, TwString("Log"),
                                 TwContentRef::FromSTML(std::make_shared<TwSTML>(TwString())));
    display->SetMinClientSize({IndicatorWidth, IndicatorHeight});
    display->SetLayoutRatio({IndicatorRatio, IndicatorRatio});
    display->SetHelp(TranslateText(TwString(IndicatorHelp)));
    column->AddControl(display);

    keyboard = piano;
    scaleEditor.SetTarget(piano);
    indicator = display;
    // The cached values may come from an earlier editor. Without clearing this, an unchanged
    // readout would make RefreshIndicator return early and leave the new, still empty display
    // blank.
    indicatorShown = false;
    RefreshIndicator();
}

// The controls are not owned here, so the pointers are dropped and the null checks in the update
// methods turn later calls into no-ops.
void TwAutoPitchAudioEffectPlugin::OnEditorClosed(TwControl* parent) {
    TwAudioEffectPlugin::OnEditorClosed(parent);
    keyboard = nullptr;
    scaleEditor.SetTarget(nullptr);
    indicator = nullptr;
}

// Defined here because converting to the base pointer needs the full ScalePiano class, which is
// local to this source.
TwPiano* TwAutoPitchAudioEffectPlugin::GetKeyboard() const noexcept {
    return keyboard;
}

void TwAutoPitchAudioEffectPlugin::ProcessUpdate() {
    try {
        RefreshIndicator();
        // Host automation changes the Scale behind the keyboard's back.
        if (keyboard != nullptr && keyboard->TakeScale()) {
            keyboard->Invalidate();
        }
    } catch (const TwException&) {
    } catch (...) {
        ReportSystemException("TwAutoPitchAudioEffectPlugin::ProcessUpdate");
    }
}

int TwAutoPitchAudioEffectPlugin::IndicatorCents(double note, int chosen) noexcept {
    // NaN and infinities must be turned away here: NaN would pass through the clamp, and
    // converting it to int is undefined.
    if (chosen < 0 || !std::isfinite(note)) {
        return 0;
    }
    // Half up: the floor, plus one from a fraction of one half.
    const double cents = std::floor((note - chosen) * CentsPerNote + 0.5);
    // Clamping before the conversion keeps any finite note in int range. With chosen 48, 48.125
    // gives 13, 47.875 gives -12 and 49 is held at 50.
    return static_cast<int>(std::clamp(cents, double(-CentsLimit), double(CentsLimit)));
}

TwString TwAutoPitchAudioEffectPlugin::FormatIndicator(int chosen, double input, double output) {
    // A negative chosen note never reaches GetNoteName; the name stays empty and both bars read 0.
    // With chosen 57, input 57.25 and output 57.0, the bars read 25 and 0.
    const TwString name(chosen >= 0 ? TwAutoTune::GetNoteName(chosen) : "");
    return TwFormat(IndicatorPattern)
        .Insert(name)
        .Insert(IndicatorCents(input, chosen))
        .Insert(IndicatorCents(output, chosen))
        .GetString();
}

void TwAutoPitchAudioEffectPlugin::RefreshIndicator() {
    // GUI thread, like the editor's opening and closing, which set and clear the pointer.
    if (indicator == nullptr) {
        return;
    }
    try {
        // What the last block published, read beside the blocks without waiting for them.
        const Readout shown = GetReadout();
        // All three values come from one snapshot, so they belong together; separate getter calls
        // could mix two blocks. Every negative note becomes -1, so a change between negative notes
        // does not rebuild the display.
        const int chosen = shown.chosenNote < 0 ? -1 : shown.chosenNote;
        const double input = shown.inputNote;
        const double output = shown.outputNote;
        const int inputCents = IndicatorCents(input, chosen);
        const int outputCents = IndicatorCents(output, chosen);
        // Rounded cents are compared, not raw notes, so movement too small to see costs no new
        // markup: with chosen 57, inputs 57.251 and 57.253 both show 25.
        if (indicatorShown && chosen == shownChosen && inputCents == shownInput &&
            outputCents == shownOutput) {
            return;
        }
        const TwString markup = FormatIndicator(chosen, input, output);
        indicator->SetContent(TwContentRef::FromSTML(std::make_shared<TwSTML>(markup)));
        // Remembered only after SetContent has succeeded. If building the markup throws, the old
        // values stay and the next update tries again.
        shownChosen = chosen;
        shownInput = inputCents;
        shownOutput = outputCents;
        indicatorShown = true;
    } catch (const TwException&) {
    }
}

void TwAutoPitchAudioEffectPlugin::EditorEvents::OnKeysChanged(const TwOnNotifyParams& params) {
    (void)params;
    // The notification's contents are not needed, since SynchronizeScale finds the changed notes
    // by comparing the flags with the host's copy.
    effect.SynchronizeScale();
}

void TwAutoPitchAudioEffectPlugin::EditorEvents::OnReset(
    const TwOnItemParams<TwCaptionButton*>& params) {
    (void)params;
    effect.ResetScale();
    if (TwPiano* piano = effect.GetKeyboard()) {
        // Repainting is enough to show the reset, because DrawContents takes the flags into the
        // keys before it draws.
        piano->Invalidate();
    }
}
