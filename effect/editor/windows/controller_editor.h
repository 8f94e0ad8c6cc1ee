// TwControllerEditor: the modal window that binds MIDI sources to the plug-in's parameters:
// sixteen controller rows (a controller, channel pressure or pitch bend mapped through a range
// onto a parameter) and four note rows (played notes driving a parameter). Every control writes
// its entry at once, so the MIDI path uses a change immediately; "Cancel" restores the entries
// as they were at opening. The window's caption holds the bar of the controller presets (named
// after the plug-in's presets, followed by "Controllers"). GUI thread.
#pragma once

#include "controls/core/top_window.h"
#include "effect/adapter/midi_controller.h"
#include "foundation/text/string_list.h"
#include "layout/dialogs/button_rows.h"
#include "presets/preset_manager.h"

#include <cstdint>

class TwButton;
class TwCheckBox;
class TwSwitcher;
class TwTracker;

class TwControllerEditor : public TwWindow, public TwPresetBase {
public:
    static constexpr int RowCount =
        TwAudioEffectPluginToAudioPluginAdapter::ControllerAssignmentCount;
    static constexpr int NoteRowCount =
        TwAudioEffectPluginToAudioPluginAdapter::NoteControllerCount;
    static constexpr int SourceCount =
        TwAudioEffectPluginToAudioPluginAdapter::TwParameterInfo::LargestController + 1;

    // The window "ControllerEditor" over the adapter's entries (which must exist: builds
    // without MIDI handling have no controller editor); listens to the adapter's MIDI
    // notifications for learning.
    explicit TwControllerEditor(TwAudioEffectPluginToAudioPluginAdapter& adapter);
    ~TwControllerEditor() override;

    // Each row whose "Learn" is on takes the channel and source; their switchers show them.
    void OnMidiLearn(const TwOnItemParams<std::intptr_t>& params);
    // Copies the entries saved at opening back into the adapter (one step under its processing
    // lock), then ends the run with Cancel.
    void OnCancel(const TwOnClickParams& params);
    // Row (0 to 15) or note row (0 to 3) parameter chosen: the entry addresses it by index and ID.
    void SetRowParameter(int row, int parameter);
    void SetNoteRowParameter(int row, int parameter);
    // A row's (or note row's) parameter button: the parameter selector over the row's
    // parameter; a choice binds the row to it, a cancel changes nothing.
    void ChooseParameter(int row, bool note);

    // "0 - Bank select" ... "127 - Poly on", "Aftertouch", "Pitch-bend".
    const TwStringList& GetSourceNames() const noexcept { return sourceNames; }
    TwSwitcher* GetChannelSwitcher(int row) const noexcept { return channelSwitchers[row]; }
    TwSwitcher* GetSourceSwitcher(int row) const noexcept { return sourceSwitchers[row]; }
    TwButton* GetParameterButton(int row) const noexcept { return parameterButtons[row]; }
    TwButton* GetNoteParameterButton(int row) const noexcept { return noteParameterButtons[row]; }
    TwButton* GetLearnButton(int row) const noexcept { return learnButtons[row]; }
    TwTracker* GetValueTracker(int row) const noexcept { return valueTrackers[row]; }
    TwTracker* GetMaxValueTracker(int row) const noexcept { return maxValueTrackers[row]; }
    TwCheckBox* GetEnableBox(int row) const noexcept { return enableBoxes[row]; }
    TwCheckBox* GetNoteEnableBox(int row) const noexcept { return noteEnableBoxes[row]; }
    TwOkCancelButtons& GetButtons() noexcept { return buttons; }
    TwPresetManagerT<TwControllerEditor>& GetPresetManager() noexcept { return presetManager; }

    // The preset operations: the plug-in's "Controllers" and "NoteControllers". A new preset is
    // named through the naming step (false when that is cancelled); a loaded one replaces the
    // entries under the processing lock and the rows show it.
    bool StorePreset(TwXMLItem& preset, int presetCount, TwControl* parent, bool replacing);
    bool LoadPreset(TwXMLItem& preset, TwControl* control);

private:
    void BuildControllerRow(TwControl& panel, int row);
    void BuildNoteRow(TwControl& panel, int row);
    void OnBoxChanged(const TwOnNotifyParams& params);
    // The row's Value and MaxValue boxes as wide as the longest text its parameter shows.
    void FitValueBoxes(int row);
    void OnParameterButton(const TwOnClickParams& params);

    TwAudioEffectPluginToAudioPluginAdapter& plugin;
    TwAudioEffectPluginToAudioPluginAdapter::TwParameterInfo* entries;
    TwAudioEffectPluginToAudioPluginAdapter::TwNoteController* notes;
    TwOkCancelButtons buttons;
    std::uint8_t learnFlags[RowCount] = {};
    TwSwitcher* channelSwitchers[RowCount] = {};
    TwSwitcher* sourceSwitchers[RowCount] = {};
    TwButton* parameterButtons[RowCount] = {};
    TwButton* learnButtons[RowCount] = {};
    TwTracker* valueTrackers[RowCount] = {};
    TwTracker* maxValueTrackers[RowCount] = {};
    TwCheckBox* enableBoxes[RowCount] = {};
    TwCheckBox* invertBoxes[RowCount] = {};
    TwButton* noteParameterButtons[NoteRowCount] = {};
    TwCheckBox* noteEnableBoxes[NoteRowCount] = {};
    TwCheckBox* logarithmicBoxes[NoteRowCount] = {};
    TwAudioEffectPluginToAudioPluginAdapter::TwParameterInfo savedEntries[RowCount];
    TwAudioEffectPluginToAudioPluginAdapter::TwNoteController savedNotes[NoteRowCount];
    TwStringList sourceNames;
    TwPresetManagerT<TwControllerEditor> presetManager;
};

// Runs the controller editor modally over the owner (the editor's root control) and destroys it
// afterwards; the window, its grab and its MIDI connection are gone when it returns. Nothing in
// builds without MIDI handling. Answers the modal result (1 "Ok", 2 "Cancel").
int OpenControllerEditor(TwAudioEffectPluginToAudioPluginAdapter& adapter, TwControl* owner);
