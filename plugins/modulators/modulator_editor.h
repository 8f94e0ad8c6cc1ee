// TwModulatorEditor: the modal window in which the user edits one modulator of a generator
// plug-in: its target entries, its shape, its mode and every mode's settings, its tempo sync and
// MIDI reset, and its copy to and from the clipboard. It works on the live modulator: every
// change takes effect at once and closing it undoes nothing.
#pragma once

#include "controls/core/top_window.h"
#include "controls/lists/list_box.h"
#include "foundation/event/event.h"

#include <cstdint>
#include <functional>

class TwADSREditor;
class TwButton;
class TwCaptionButton;
class TwCheckBox;
class TwControlValue;
class TwEnvelopeEditorControl;
class TwGeneratorAudioEffectPlugin;
class TwLFO;
class TwPanel;
class TwSignalGeneratorEditor;
class TwSwitcher;
class TwTabSet;
class TwValue;

// GUI thread. Commands that change the entry list or rebind an entry take the plug-in's
// processing lock, then ModulatorLock(), and clear the modulator's Enabled value while they work,
// so the audio thread neither runs the modulator nor walks a half-changed list.
class TwModulatorEditor : public TwWindow {
public:
    using EntryList = TwStringListBox;
    // Chooses a target parameter (preselected: -1 none); a negative answer cancels.
    using ParameterChooser =
        std::function<int(TwGeneratorAudioEffectPlugin& plugin, int preselected, TwControl* owner)>;

    // The window "ModulatorEditor" over modulator `number` (0 or 1), captioned "Modulator "
    // and number + 1: the mode's tab selected, the entry list filled, Refresh run.
    TwModulatorEditor(TwGeneratorAudioEffectPlugin& plugin, int number);
    ~TwModulatorEditor() override;

    // The enabled state of the controls that follow settings: the audio thresholds (trigger
    // source "Audio"), "Frequency" and "High-speed" (no tempo sync), and the panels of sync,
    // MIDI reset, the three projections and auto-tune.
    void Refresh() override;
    // Rebuilds the entry list and points the entry controls at the selected entry.
    void RefreshEntries();

    // ---- commands ----
    void SelectEntry(int index);
    // The "Parameter" button: a new target for the selected entry.
    void ChooseParameter();
    // "add": a new entry after the selected one, bound to the chosen parameter.
    void AddEntry();
    // "delete": the selected entry goes; the last one stays with an information box.
    void DeleteEntry();
    // The clipboard's copy and paste of the whole modulator ("ModulatorCopy", "ModulatorPaste";
    // the buttons drop a failure). Paste loads from the root element whatever its name; a
    // clipboard without the modulator's format throws TwException before anything changes.
    // The clipboard is read and written outside both locks; only storing and loading the
    // modulator hold them.
    void Copy();
    void Paste();

    // The parameter chooser the commands use: by default the modal tree window
    // "ParameterSelector". Returns the previous one.
    static ParameterChooser SetParameterChooser(ParameterChooser chooser);

    int GetNumber() const noexcept { return number; }
    int GetSelectedEntry() const noexcept { return selectedEntry; }
    TwLFO& GetModulator() noexcept { return modulator; }
    EntryList* GetEntryList() const noexcept { return list; }
    TwSignalGeneratorEditor* GetSignalEditor() const noexcept { return signalEditor; }
    TwADSREditor* GetADSREditor() const noexcept { return adsrEditor; }
    TwTabSet* GetModeTabs() const noexcept { return modeTabs; }
    // A control of the window by name (the first one found, depth first); null when none.
    TwControl* FindControl(const char* name) const;

private:
    class EntryValue;
    struct Page;

    void BuildRight(TwControl& column);
    void BuildParameters(TwControl& column);
    void BuildNormalPage(TwControl& page);
    void BuildFollowerPage(TwControl& page);
    void BuildEnvelopePage(TwControl& page);
    void BuildRandomPage(TwControl& page);
    void BuildPitchPage(TwControl& page);
    TwPanel* BuildSyncPanel(TwControl& page);
    TwPanel* BuildMIDIResetPanel(TwControl& page);
    // A "Project" panel over a projection flag and its phase and interval records.
    TwPanel* BuildProjectPanel(TwControl& page, bool& project, double& phase, double& interval);
    TwControl* AddKnob(TwControl& parent, const char* name, const char* caption, TwValue* value,
                       double defaultValue, const char* help);
    TwCheckBox* AddBox(TwControl& parent, const char* name, const char* caption, bool& flag,
                       const char* help);
    TwCaptionButton* AddEnableButton(TwControl& panel, std::uint8_t& cell, const char* help);
    // Runs the change under both locks with Enabled cleared, then restores Enabled.
    void ChangeEntries(const std::function<void()>& change);
    // The enabled look of a panel: its controls follow the flag, its caption buttons stay.
    static void SetPanelLook(TwControl* panel, bool on);
    int ChooseTarget(int preselected);

    void OnTabChanged(const TwOnNotifyParams& params);
    void OnListSelect(const TwOnNotifyParams& params);
    void OnListCheck(const TwOnItemParams<TwStringListBoxItem*>& params);
    void OnListActivate(const TwOnNotifyParams& params);
    void OnParameterButton(const TwOnClickParams& params);
    void OnAddButton(const TwOnClickParams& params);
    void OnDeleteButton(const TwOnClickParams& params);
    void OnEntryOption(const TwOnNotifyParams& params);
    void OnShapeChanged(const TwOnNotifyParams& params);
    void OnShapeEnabled(const TwOnItemParams<TwCaptionButton*>& params);
    void OnCopy(const TwOnItemParams<TwCaptionButton*>& params);
    void OnPaste(const TwOnItemParams<TwCaptionButton*>& params);
    void OnSettingButton(const TwOnItemParams<TwCaptionButton*>& params);
    void OnSettingChanged(const TwOnNotifyParams& params);
    void OnSyncChanged(const TwOnNotifyParams& params);
    void OnTimesChanged(const TwOnNotifyParams& params);
    void OnBoxChanged(const TwOnNotifyParams& params);

    TwGeneratorAudioEffectPlugin& plugin;
    TwLFO& modulator;
    const int number;
    int selectedEntry = 0;
    std::int32_t selectedMode = 0;

    // The check boxes over the modulator's bool settings and the switchable caption buttons'
    // cells; the handlers copy them into the settings.
    struct BoundBox {
        TwCheckBox* box;
        bool* flag;
        std::int32_t state;
    };
    BoundBox boxes[8] = {};
    int boxCount = 0;
    std::uint8_t shapeEnabledCell = 0;
    std::uint8_t midiResetCell = 0;
    std::uint8_t autoTuneCell = 0;
    std::uint8_t projectCells[3] = {};
    bool* projectFlags[3] = {};
    int projectCount = 0;
    std::int32_t invertState = 0;
    std::int32_t useFirstRangeState = 0;

    EntryList* list = nullptr;
    TwButton* parameterButton = nullptr;
    TwSwitcher* rangeMode = nullptr;
    TwControlValue* valueKnob = nullptr;
    TwControlValue* maxValueKnob = nullptr;
    TwControlValue* depthKnob = nullptr;
    TwCheckBox* invertBox = nullptr;
    TwCheckBox* useFirstRangeBox = nullptr;
    TwEnvelopeEditorControl* shapeEditor = nullptr;
    TwCaptionButton* shapeEnabledButton = nullptr;
    TwSignalGeneratorEditor* signalEditor = nullptr;
    TwADSREditor* adsrEditor = nullptr;
    TwTabSet* modeTabs = nullptr;
    TwControl* pages[5] = {};
    TwControl* frequencyKnob = nullptr;
    TwCheckBox* hiSpeedBox = nullptr;
    TwPanel* syncPanel = nullptr;
    TwPanel* midiResetPanel = nullptr;
    TwPanel* projectPanels[3] = {};
    TwPanel* autoTunePanel = nullptr;
    TwControl* thresholdOn = nullptr;
    TwControl* thresholdOff = nullptr;
    TwControl* rmsLength = nullptr;
    TwPanel* parametersPanel = nullptr;
};

// The modulator button's click: ends the modulator's learning when it learns, else runs the
// modulator editor modally over the owner with the plug-in's editor pointers (the open editor,
// the "Shape" and "Envelope" editor cells) set while it is open and cleared afterwards, also
// when the run ends with an exception (a TwException is dropped, any other is reported under
// "LFOEditor"). GUI thread.
void TwRunModulatorEditor(TwGeneratorAudioEffectPlugin& plugin, int number, TwControl* owner);
