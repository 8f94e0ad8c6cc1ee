// The MIDI controller editor: its panels and rows, MIDI learn, the parameter choice and Cancel.
#include "effect/editor/windows/controller_editor.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/static_controls.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/presets/preset_bar.h"
#include "controls/value/switcher.h"
#include "controls/value/tracker.h"
#include "effect/editor/windows/modulation_help.h"
#include "effect/editor/windows/parameter_selector.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "presets/preset_window.h"
#include "windows/text_layout.h"
#include "xml/store_context.h"
#include "xml/values/name_table_gui.h"
#include "xml/values/value_enum.h"
#include "xml/values/value_list.h"
#include "xml/values/value_percent.h"

#include <algorithm>
#include <memory>

namespace {

using Adapter = TwAudioEffectPluginToAudioPluginAdapter;
using Entry = Adapter::TwParameterInfo;
using ChannelList = TwValueList<const char*, const char* const*, int>;
using SourceList = TwValueList<TwString, const TwStringList&, int>;

// Tags: the row record of a parameter button ("TwCR") and its parameter menu ("TwPM").
constexpr std::int32_t RowRecordTag = 0x54774352;
constexpr int CaptionTypeTitle = TwCaptionType::Normal;
constexpr int MinimalWindowWidth = 400;
constexpr int MidiNotificationRoom = 64;
// Each note row takes four cells, so the note grid has eight columns: rows 0 and 1 share the first
// line, rows 2 and 3 the second.
constexpr int NoteRowsPerLine = 2;
// A check box without text: its box, unscaled.
constexpr std::int32_t CheckBoxSide = 18;
// A range tracker's least width, its value box included.
constexpr std::int32_t MinimalTrackerWidth = 120;

// "All" comes first, so a channel's place in the list equals its number and 0 means all channels.
// The count below must match the array, because the switcher receives only a pointer and a length.
const char* const ChannelNames[] = {"All", "1",  "2",  "3",  "4",  "5",  "6",  "7", "8",
                                    "9",   "10", "11", "12", "13", "14", "15", "16"};
constexpr int ChannelNameCount = 17;

struct ControllerName {
    int number;
    const char* name;
};
// The table has gaps: a number not listed here is still offered, shown as the bare number. Each
// number may appear once only, since SourceName appends the name of every match.
constexpr ControllerName ControllerNames[] = {
    {0, "Bank select"},
    {1, "Modulation wheel"},
    {2, "Breath controller"},
    {4, "Foot controller"},
    {5, "Portamento time"},
    {6, "Data entry MSB"},
    {7, "Main volume"},
    {8, "Balance"},
    {10, "Pan"},
    {12, "Effect control 1"},
    {13, "Effect control 2"},
    {16, "General purpose 1"},
    {17, "General purpose 2"},
    {18, "General purpose 3"},
    {19, "General purpose 4"},
    {64, "Damper pedal"},
    {65, "Portamento"},
    {66, "Sostenuto"},
    {67, "Soft pedal"},
    {68, "Legato footswitch"},
    {69, "Hold 2"},
    {70, "Sound variation"},
    {71, "Timbre/harmonic content"},
    {72, "Release time"},
    {73, "Attack time"},
    {74, "Brightness"},
    {80, "General purpose 5"},
    {81, "General purpose 6"},
    {82, "General purpose 7"},
    {83, "General purpose 8"},
    {84, "Portamento control"},
    {91, "Effects 1 depth"},
    {92, "Effects 2 depth"},
    {93, "Effects 3 depth"},
    {94, "Effects 4 depth"},
    {95, "Effects 5 depth"},
    {96, "Data increment"},
    {97, "Data decrement"},
    {121, "Reset controllers"},
    {122, "Local control"},
    {123, "All notes off"},
    {124, "Omni off"},
    {125, "Omni on"},
    {126, "Mono on"},
    {127, "Poly on"},
};

struct HeaderCell {
    const char* caption;
    const char* help;
};
// The order is the order of the grid's columns and must match the order in which
// BuildControllerRow adds its controls. The note panel takes its captions from places 0, 1 and 3,
// so moving a cell here changes that panel as well.
constexpr HeaderCell ControllerHeader[] = {
    {"Enable", "<name>Enable</name> enables or disables the controller."},
    {"Parameter", TwModulationParameterHelp},
    {"", "<name>Learn</name> enables or disables MIDI learn."},
    {"Channel", "<name>Channel</name> defines controller MIDI channel."},
    {"Controller", "<name>Controller</name> defines source controller."},
    {"Value", TwModulationValueHelp},
    {"MaxValue", "<name>MaxValue</name> defines maximum value in case <reference>interval "
                 "mode</reference> is used."},
    {"Depth", TwModulationDepthHelp},
    {"Range mode", TwRangeModeHelp},
    {"Invert", TwModulationInvertHelp},
};
// The help of this one column goes through TranslateText when the header is built; the others are
// shown as they stand.
constexpr int RangeModeColumn = 8;
constexpr const char* LogarithmicHelp =
    "<name>Logarithmic</name> if logarithmic scale is used which is common for oscillator "
    "frequencies, however may not be useful for general parameters.";

// The start or end of a row's range: a fraction shown and typed as the target parameter's text.
class ParameterValueCell final : public TwValuePercents {
public:
    // The cell edits the fraction in place through the field pointer and keeps a reference to the
    // whole entry, because the text depends on the parameter the entry addresses. When a row gets
    // another parameter, the same cell shows that parameter's texts without being rebuilt. The
    // entry must outlive the cell.
    ParameterValueCell(double* field, const Entry& entry)
        : TwValuePercents(TwValueStorage<double>(field), 0.0, 1.0), entry(entry) {}

    TwString FormatText() const override { return entry.GetValueText(GetValue()); }
    bool ParseText(const TwString& text) override {
        return AssignAndValidate(entry.ParseValueText(text), GetValue());
    }
    // This gives the text at a position other than the current one without changing the stored
    // value.
    TwContentRef GetContentAt(double position) const override {
        return TwContentRef::FromText(entry.GetValueText(NumberAtPosition(position)),
                                      TwTextAlignMiddleLine);
    }

private:
    const Entry& entry;
};

// The record a parameter button carries: its row and whether it is a note row.
class RowRecord final : public TwEventTarget {
public:
    // The button owns this record as an attachment, while the record only refers to the editor.
    // The click handler needs it because one handler serves all rows of both tables, and a row
    // number alone does not tell which table is meant.
    RowRecord(TwControllerEditor& editor, int row, bool note)
        : editor(editor), row(row), note(note) {}
    void OnClick(const TwOnClickParams& params);

    TwControllerEditor& editor;
    const int row;
    const bool note;
};

// The two special sources are checked first because they are not controller numbers with an entry
// in the table. Others start with the number: 7 gives "7 - Main volume", and 3, which has no name,
// gives "3".
TwString SourceName(int number) {
    if (number == Entry::PressureController) {
        return TranslateText(TwString("Aftertouch"));
    }
    if (number == Entry::PitchBendController) {
        return TranslateText(TwString("Pitch-bend"));
    }
    TwString text = Int64ToString(number);
    for (const ControllerName& named : ControllerNames) {
        if (named.number == number) {
            text.AppendLiteral(" - ");
            text.AppendLiteral(named.name);
        }
    }
    return text;
}

// A fixed-width cell as narrow as its control allows: the grid sizes a fixed column by the
// larger of each cell's minimal and current width, so the control takes its minimal size
// whenever the minimal sizes are computed (at the window's scale) instead of the style's
// default width, which widened the whole window.
void KeepNarrow(TwControl& control) {
    control.SetLayoutRatio({0, control.GetLayoutRatio().y});
    control.GetFlags().SetSizeByStyle(true);
    control.GetFlags().SetSizeFitsMinimal(true);
}

// The box receives its starting state as a value and is not tied to the entry's field. Later
// clicks reach the entry through the notify handler that the caller attaches, so a new kind of box
// also needs its branch in OnBoxChanged.
TwCheckBox* AddBox(TwControl& panel, TwLayoutGrid& grid, const TwString& name, bool on) {
    auto* box =
        new TwCheckBox(&panel, name, TwContentRef(),
                       TwStateRef<std::int32_t>::Value(on ? TwCheckBox::On : TwCheckBox::Off));
    // As tall as the style's default and as wide, at every scale, so the box is square.
    box->SetMinClientSize({CheckBoxSide, CheckBoxSide});
    KeepNarrow(*box);
    grid.AddControl(box);
    return box;
}

TwString Numbered(const char* name, int row) {
    TwString text(name);
    text.Append(Int64ToString(row));
    return text;
}

// The caption goes into the next free cell of the grid, so the headers must all be added before
// the first row.
void AddHeader(TwControl& panel, TwLayoutGrid& grid, const HeaderCell& cell, bool translateHelp) {
    auto* label = new TwStatic(&panel, TwString(),
                               TwContentRef::FromText(cell.caption, TwTextAlignMiddleLine));
    label->SetHelp(translateHelp ? TranslateText(TwString(cell.help)) : TwString(cell.help));
    KeepNarrow(*label);
    grid.AddControl(label);
}

} // namespace

void RowRecord::OnClick(const TwOnClickParams& params) {
    (void)params;
    editor.ChooseParameter(row, note);
}

TwControllerEditor::TwControllerEditor(TwAudioEffectPluginToAudioPluginAdapter& adapter)
    : TwWindow(nullptr, TwString("ControllerEditor"), TranslateText(TwString("Controllers"))),
      plugin(adapter), entries(adapter.GetControllerAssignments()),
      notes(adapter.GetNoteControllers()), buttons(*this, true) {
    // Both tables are needed, since the rows work directly on them. The check comes before the
    // handler is attached to the plugin, so a throw leaves no connection behind.
    if (entries == nullptr || notes == nullptr) {
        TwThrow(TwString("This plugin has no MIDI controllers."));
    }
    GetFlags().SetSaveSubControlState(false);
    SetMinClientSize({MinimalWindowWidth, GetMinClientSize().y});
    // Room for the notifications the audio thread posts while the window is open (posting
    // there never allocates).
    plugin.GetMIDINotificationEvent().ReservePending(MidiNotificationRoom);
    plugin.GetMIDINotificationEvent().AddHandler(this, &TwControllerEditor::OnMidiLearn);
    // The copies are what Cancel brings back. They are taken before the rows are built, because
    // building a row can already write a missing parameter name into the live entry.
    for (int row = 0; row < RowCount; ++row) {
        savedEntries[row] = entries[row];
    }
    for (int row = 0; row < NoteRowCount; ++row) {
        savedNotes[row] = notes[row];
    }
    // A source's place in this list is its number, the same number that the entry stores. The list
    // has to be complete before the rows are built, as their switchers are made from it with
    // SourceCount as the length.
    for (int number = 0; number < SourceCount; ++number) {
        sourceNames.Append(SourceName(number));
    }

    auto* controllers = new TwPanel(this, TwString("Controllers"), true);
    controllers->SetCaption(TranslateText(TwString("Controllers")), CaptionTypeTitle);
    controllers->SetHelp(TranslateText(
        TwString("<name>Controllers panel</name> contains settings of MIDI controllers.")));
    (new TwLayoutTop(this))->AddControl(controllers);
    // BuildControllerRow finds this grid as the panel's last layout, so no other layout may be
    // added to the panel before the rows are. The ten columns match the ten header cells and the
    // ten controls of a row.
    auto* grid = new TwLayoutGrid(controllers, 10, 0);
    for (int column = 0; column < 10; ++column) {
        AddHeader(*controllers, *grid, ControllerHeader[column], column == RangeModeColumn);
    }
    for (int row = 0; row < RowCount; ++row) {
        BuildControllerRow(*controllers, row);
    }

    auto* notesPanel = new TwPanel(this, TwString("Notes"), true);
    notesPanel->SetCaption(TranslateText(TwString("Notes")), CaptionTypeTitle);
    notesPanel->SetHelp(TranslateText(
        TwString("<name>Notes panel</name> contains settings of MIDI note controllers, thus if "
                 "you want to control parameters using MIDI keys.")));
    (new TwLayoutTop(this))->AddControl(notesPanel);
    // Two note rows side by side, so that the window fits a laptop screen's height.
    auto* noteGrid = new TwLayoutGrid(notesPanel, 4 * NoteRowsPerLine, 0);
    for (int copy = 0; copy < NoteRowsPerLine; ++copy) {
        AddHeader(*notesPanel, *noteGrid, ControllerHeader[0], false);
        AddHeader(*notesPanel, *noteGrid, ControllerHeader[1], false);
        AddHeader(*notesPanel, *noteGrid, ControllerHeader[3], false);
        AddHeader(*notesPanel, *noteGrid, HeaderCell{"Logarithmic", LogarithmicHelp}, false);
    }
    for (int row = 0; row < NoteRowCount; ++row) {
        BuildNoteRow(*notesPanel, row);
    }
    // The click is posted: the run ends from its handler, after the entries are back, instead
    // of before the handler could run.
    buttons.cancelButton->SetModalValue(TwModalValue::NoResult);
    buttons.cancelButton->clickEvent.AddHandler(this, &TwControllerEditor::OnCancel);

    // The name joins the plugin's own preset name with "Controllers", which keeps these presets
    // apart from the plugin's and from those of other plugins. Name and object are set before the
    // bar is created from the manager, and the bar then reaches StorePreset and LoadPreset through
    // the object.
    presetManager.name = plugin.GetPresetManager().name.Concat("Controllers");
    presetManager.object = this;
    CreatePresetBar(presetManager, this, true, false);
}

bool TwControllerEditor::StorePreset(TwXMLItem& preset, int presetCount, TwControl* parent,
                                     bool replacing) {
    // The name is asked for first, so when the user gives none the method ends before any
    // controller data is written into the preset.
    if (!TwEnterPresetName(preset, presetCount, parent, replacing)) {
        return false;
    }
    // The same StoreControllers call serves both directions: true writes the tables into the
    // preset, and false in LoadPreset reads them from it.
    TwStoreContext context(true, &preset);
    plugin.StoreControllers(context);
    return true;
}

bool TwControllerEditor::LoadPreset(TwXMLItem& preset, TwControl* /*control*/) {
    {
        // The MIDI path reads the entries on the audio thread.
        TwLocker locker(plugin.ProcessingLock());
        TwStoreContext context(false, &preset);
        plugin.StoreControllers(context);
        // Rows without a parameter name show the one they address, as when the window opened.
        for (int row = 0; row < RowCount; ++row) {
            if (entries[row].name.IsEmpty()) {
                entries[row].name = plugin.GetParameterID(entries[row].parameter);
            }
        }
    }
    // The buttons hold a copy of the name as their content, so they must be given the new one. The
    // value boxes are measured again because another parameter can have longer texts.
    for (int row = 0; row < RowCount; ++row) {
        parameterButtons[row]->SetContent(
            TwContentRef::FromText(entries[row].name, TwTextAlignMiddleLine));
        FitValueBoxes(row);
    }
    for (int row = 0; row < NoteRowCount; ++row) {
        noteParameterButtons[row]->SetContent(
            TwContentRef::FromText(notes[row].name, TwTextAlignMiddleLine));
    }
    Invalidate();
    // Wider value boxes change the minimal widths of the fixed columns, so redrawing alone would
    // not make room for them.
    InvalidateMinimalSize();
    return true;
}

// The plugin outlives the window and its notification event still has OnMidiLearn attached.
// Disconnecting here keeps a later MIDI event from calling into a destroyed editor.
TwControllerEditor::~TwControllerEditor() {
    DisconnectEvents();
}

void TwControllerEditor::BuildControllerRow(TwControl& panel, int row) {
    // The cast is unchecked and relies on the constructor having added the grid last. The controls
    // below fill the grid from left to right, so their order is the column order.
    auto& grid = static_cast<TwLayoutGrid&>(*panel.GetLayouts().back());
    Entry& entry = entries[row];
    enableBoxes[row] = AddBox(panel, grid, Numbered("Enable", row), entry.enabled);
    enableBoxes[row]->GetNotifyEvent().AddHandler(this, &TwControllerEditor::OnBoxChanged);
    // An entry without a name gets the ID of the parameter it addresses, so the button is not
    // blank. The entry is shared with the audio thread, hence the lock around the write.
    if (entry.name.IsEmpty()) {
        TwLocker locker(plugin.ProcessingLock());
        entry.name = plugin.GetParameterID(entry.parameter);
    }

    auto* parameter = new TwButton(&panel, Numbered("Parameter", row),
                                   TwContentRef::FromText(entry.name, TwTextAlignMiddleLine));
    auto record = std::make_unique<RowRecord>(*this, row, false);
    // The handler is attached while record still points to the object; after the move below it is
    // null. Moving the pointer does not move the object, so the handler's target stays valid for
    // as long as the button keeps its attachment.
    parameter->clickEvent.AddHandler(record.get(), &RowRecord::OnClick);
    parameter->SetAttachment(RowRecordTag, std::move(record));
    parameterButtons[row] = parameter;
    grid.AddControl(parameter);

    auto* learn = new TwButton(
        &panel, Numbered("Learn", row),
        TwContentRef::FromText(TranslateText(TwString("Learn")), TwTextAlignMiddleLine));
    learn->SetClassFlags(learn->GetClassFlags() | TwButton::SwitchableFlag);
    learnFlags[row] = 0;
    // The button switches this byte directly, so Learn has no click handler. OnMidiLearn reads the
    // bytes when an event arrives; clearing the byte first makes each row open with learning off.
    learn->SetSwitchedRef(TwStateRef<std::uint8_t>::Cell(&learnFlags[row]));
    KeepNarrow(*learn);
    learnButtons[row] = learn;
    grid.AddControl(learn);

    // The switcher writes straight into the entry, so a choice takes effect at once. It is kept in
    // a member because MIDI learn changes the same field behind its back and must then refresh it.
    auto* channel = new TwSwitcher(
        &panel, Numbered("Channel", row),
        new ChannelList(TwValueStorage<int>(&entry.channel), ChannelNames, ChannelNameCount), true);
    channel->SetLayoutRatio({0, channel->GetLayoutRatio().y});
    channel->SetMinClientSize({60, channel->GetMinClientSize().y});
    channelSwitchers[row] = channel;
    grid.AddControl(channel);

    auto* source = new TwSwitcher(
        &panel, Numbered("Controller", row),
        new SourceList(TwValueStorage<int>(&entry.controller), sourceNames, SourceCount), true);
    source->SetMinClientSize({100, source->GetMinClientSize().y});
    KeepNarrow(*source);
    sourceSwitchers[row] = source;
    grid.AddControl(source);

    // Both trackers of the range must exist before FitValueBoxes is called for the row, as it
    // sizes the two together from the texts of the row's parameter.
    valueTrackers[row] = new TwTracker(&panel, Numbered("Value", row),
                                       new ParameterValueCell(&entry.value, entry), true);
    // The range columns are fixed: the parameter column alone takes what the window has
    // beyond the minimum, instead of five columns each as wide as the widest.
    KeepNarrow(*valueTrackers[row]);
    grid.AddControl(valueTrackers[row]);
    maxValueTrackers[row] = new TwTracker(&panel, Numbered("MaxValue", row),
                                          new ParameterValueCell(&entry.maxValue, entry), true);
    KeepNarrow(*maxValueTrackers[row]);
    grid.AddControl(maxValueTrackers[row]);
    FitValueBoxes(row);
    // A reset gives the full range, whatever depth the entry held when the row was built.
    auto* depthCell = new TwValuePercents(TwValueStorage<double>(&entry.range), 0.0, 1.0);
    depthCell->defaultValue = 1.0;
    auto* depth = new TwTracker(&panel, Numbered("Depth", row), depthCell, true);
    // The box holds "100.0%" with the style's margins, the bar keeps room beside it.
    depth->FitValueTextWidth();
    depth->SetMinClientSize({MinimalTrackerWidth, depth->GetMinClientSize().y});
    KeepNarrow(*depth);
    grid.AddControl(depth);

    auto* range = new TwSwitcher(
        &panel, TwString("RangeMode"),
        new TwValueEnum<Adapter::RangeMode>(TwValueStorage<int>(&entry.rangeMode)), true);
    range->SetLayoutRatio({0, range->GetLayoutRatio().y});
    range->SetMinClientSize({60, range->GetMinClientSize().y});
    grid.AddControl(range);

    invertBoxes[row] = AddBox(panel, grid, Numbered("Invert", row), entry.invert);
    invertBoxes[row]->GetNotifyEvent().AddHandler(this, &TwControllerEditor::OnBoxChanged);
}

// A note row works like a controller row but has no source, range or Learn button. Its channel
// switcher is not kept in a member, since nothing here has to refresh it later.
void TwControllerEditor::BuildNoteRow(TwControl& panel, int row) {
    auto& grid = static_cast<TwLayoutGrid&>(*panel.GetLayouts().back());
    Adapter::TwNoteController& note = notes[row];
    noteEnableBoxes[row] = AddBox(panel, grid, Numbered("Enable", row), note.enabled);
    noteEnableBoxes[row]->GetNotifyEvent().AddHandler(this, &TwControllerEditor::OnBoxChanged);
    if (note.name.IsEmpty()) {
        TwLocker locker(plugin.ProcessingLock());
        note.name = plugin.GetParameterID(note.parameter);
    }
    auto* parameter = new TwButton(&panel, Numbered("Parameter", row),
                                   TwContentRef::FromText(note.name, TwTextAlignMiddleLine));
    // The true marks the row as a note row: note row 2 and controller row 2 have the same number,
    // and ChooseParameter picks the table by this flag.
    auto record = std::make_unique<RowRecord>(*this, row, true);
    parameter->clickEvent.AddHandler(record.get(), &RowRecord::OnClick);
    parameter->SetAttachment(RowRecordTag, std::move(record));
    noteParameterButtons[row] = parameter;
    grid.AddControl(parameter);

    auto* channel = new TwSwitcher(
        &panel, Numbered("Channel", row),
        new ChannelList(TwValueStorage<int>(&note.channel), ChannelNames, ChannelNameCount), true);
    channel->SetLayoutRatio({0, channel->GetLayoutRatio().y});
    channel->SetMinClientSize({60, channel->GetMinClientSize().y});
    grid.AddControl(channel);
    logarithmicBoxes[row] = AddBox(panel, grid, Numbered("Logarithmic", row), note.logarithmic);
    logarithmicBoxes[row]->GetNotifyEvent().AddHandler(this, &TwControllerEditor::OnBoxChanged);
}

void TwControllerEditor::ChooseParameter(int row, bool note) {
    // The limit depends on the table, as the two can have different lengths. A row outside it is
    // ignored before the tables are read.
    if (row < 0 || row >= (note ? NoteRowCount : RowCount)) {
        return;
    }
    const int current = note ? notes[row].parameter : entries[row].parameter;
    const int chosen = SelectParameter(plugin, this, current);
    // A negative result means that nothing was chosen, so the row keeps its parameter and no lock
    // or layout work is done.
    if (chosen < 0) {
        return;
    }
    if (note) {
        SetNoteRowParameter(row, chosen);
    } else {
        SetRowParameter(row, chosen);
    }
}

// One handler serves every check box and finds the row by comparing the sender with the stored
// pointers. The check state is copied into the matching field; a sender that matches no box
// changes nothing.
void TwControllerEditor::OnBoxChanged(const TwOnNotifyParams& params) {
    const auto on = [](const TwCheckBox* box) { return box->GetCheckState() == TwCheckBox::On; };
    for (int row = 0; row < RowCount; ++row) {
        if (params.sender == enableBoxes[row]) {
            entries[row].enabled = on(enableBoxes[row]);
        } else if (params.sender == invertBoxes[row]) {
            entries[row].invert = on(invertBoxes[row]);
        }
    }
    for (int row = 0; row < NoteRowCount; ++row) {
        if (params.sender == noteEnableBoxes[row]) {
            notes[row].enabled = on(noteEnableBoxes[row]);
        } else if (params.sender == logarithmicBoxes[row]) {
            notes[row].logarithmic = on(logarithmicBoxes[row]);
        }
    }
}

void TwControllerEditor::OnMidiLearn(const TwOnItemParams<std::intptr_t>& params) {
    // The flags are copied into an array of bool, the form the learning function takes. The same
    // copy then decides which rows to refresh, so both steps work on the same set even if a flag
    // were switched in between.
    bool learning[RowCount];
    for (int row = 0; row < RowCount; ++row) {
        learning[row] = learnFlags[row] != 0;
    }
    // A result of 0 means that no entry took the event, so there is nothing to show. Otherwise
    // channel and source have changed in the entries, and the learning rows' switchers must read
    // them again. The Learn buttons are not released here, so a row goes on following events until
    // its button is switched off.
    if (TwLearnControllerEvent(entries, learning, RowCount, static_cast<int>(params.item),
                               static_cast<int>(params.value)) == 0) {
        return;
    }
    for (int row = 0; row < RowCount; ++row) {
        if (learning[row]) {
            channelSwitchers[row]->Refresh();
            sourceSwitchers[row]->Refresh();
        }
    }
}

void TwControllerEditor::OnCancel(const TwOnClickParams& params) {
    (void)params;
    // The edits were made in the plugin's own tables while the window was open, so Cancel has to
    // put the saved copies back. This happens before the run ends, so the caller finds the old
    // assignments in place.
    TwTakeOverControllers(plugin, savedEntries, savedNotes);
    EndModal(TwModalValue::Cancel);
}

void TwControllerEditor::FitValueBoxes(int row) {
    // The bar keeps room beside the value box, so the style shows the box at all.
    constexpr std::int32_t BarRoom = 64;
    constexpr std::int32_t BoxBorders = 12;
    // The width needed is the widest text plus 12 and 64, but at least 120: a text of 40 makes 116
    // and gives 120, a text of 80 gives 156. A tracker that has not been built yet is skipped.
    for (TwTracker* tracker : {valueTrackers[row], maxValueTrackers[row]}) {
        if (tracker == nullptr) {
            continue;
        }
        // The widest text depends on the parameter's value texts, so this must run again after the
        // row's parameter or the whole table has changed.
        const std::int32_t text = tracker->MeasureWidestValueText();
        tracker->SetValueTextWidth(text);
        tracker->SetMinClientSize({std::max(MinimalTrackerWidth, text + BoxBorders + BarRoom),
                                   tracker->GetMinClientSize().y});
    }
}

void TwControllerEditor::SetRowParameter(int row, int parameter) {
    // Values outside either table are ignored without a message. The parameter is checked against
    // the current count, because a number from elsewhere would otherwise be stored and used on the
    // audio thread.
    if (row < 0 || row >= RowCount || parameter < 0 || parameter >= plugin.GetParameterCount()) {
        return;
    }
    {
        // Number and name change together under the lock, so the audio thread cannot see a new
        // number with the old name. The button is updated after the lock is released.
        TwLocker locker(plugin.ProcessingLock());
        entries[row].parameter = parameter;
        entries[row].name = plugin.GetParameterID(parameter);
    }
    parameterButtons[row]->SetContent(
        TwContentRef::FromText(entries[row].name, TwTextAlignMiddleLine));
    FitValueBoxes(row);
    // The row's boxes may have grown: the fixed columns take their new minimal widths.
    InvalidateMinimalSize();
}

void TwControllerEditor::SetNoteRowParameter(int row, int parameter) {
    if (row < 0 || row >= NoteRowCount || parameter < 0 ||
        parameter >= plugin.GetParameterCount()) {
        return;
    }
    {
        TwLocker locker(plugin.ProcessingLock());
        notes[row].parameter = parameter;
        notes[row].name = plugin.GetParameterID(parameter);
    }
    noteParameterButtons[row]->SetContent(
        TwContentRef::FromText(notes[row].name, TwTextAlignMiddleLine));
    // A note row has no value boxes to fit, so arranging the window again for the new button text
    // is enough.
    UpdateLayout();
}

int OpenControllerEditor(TwAudioEffectPluginToAudioPluginAdapter& adapter, TwControl* owner) {
    // A plugin without controllers is an ordinary case here and gives 0 instead of the
    // constructor's exception. Otherwise the editor lives on the stack for one modal run. A run
    // that ends in another way than Cancel needs no copying back, since the rows have already
    // written to the plugin's tables.
    if (adapter.GetControllerAssignments() == nullptr) {
        return 0;
    }
    TwControllerEditor editor(adapter);
    return editor.ShowModal(owner);
}
