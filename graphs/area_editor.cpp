// The area editor's panels and the handlers of its choices.
#include "graphs/area_editor.h"

#include "controls/basic/check_box.h"
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/editors/color_buttons.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/presets/preset_bar.h"
#include "controls/presets/preset_menu.h"
#include "controls/text/edit.h"
#include "controls/value/tracker.h"
#include "foundation/core/report.h"
#include "presets/preset_window.h"

#include <algorithm>

namespace {

constexpr std::int32_t PanelClientWidth = 200;

TwString Translated(const char* text) {
    return TranslateText(text, TwString());
}

} // namespace

// The window keeps a reference to the graph, and the row height and opacity values point straight
// at its fields, so the graph must outlive the window. The row and height values start on the
// window's own cells because no area is bound yet; ShowArea moves them to an area later.
TwAreasGraphEditor::TwAreasGraphEditor(TwControl* owner, const TwString& name, TwAreasGraph& graph)
    : TwWindow(owner, name, Translated("Area settings")), graph(graph), okButton(*this, false),
      rowHeightValue(&graph.rowHeight, MinimalRowHeight, MaximalRowHeight),
      opacityValue(&graph.opacity, 0.0, 1.0), rowValue(&ownRow, 0, MaximalRow),
      heightValue(&ownHeight, 1, MaximalRow) {
    presetManager.name = name;
    presetManager.object = this;
    presetManager.OnPresetLoaded.AddHandler(this, &TwAreasGraphEditor::OnPresetLoaded);
    // The check boxes work on integer cells while the graph holds bools. The cells are filled
    // before BuildGlobals creates the boxes on them, so the boxes start with the graph's state.
    maximizeCell = graph.maximizeRows ? 1 : 0;
    fromTopCell = graph.fromTop ? 1 : 0;
    invertCell = graph.invertRows ? 1 : 0;
    // Strips from the top (a top strip lays its controls side by side: one control each),
    // then the list at the left and the properties in the rest.
    CreatePresetBar(presetManager, this, true, false);
    globals = new TwPanel(this, TwString("Globals"));
    globals->SetCaption(Translated("Global settings"), TwCaptionType::Small);
    (new TwLayoutTop(this))->AddControl(globals);
    BuildGlobals();
    BuildList();
    BuildProperties();
    // This comes last because Refresh uses the list, the name edit, the trackers and the
    // properties panel, which are null until the three build methods have run. It also turns the
    // initial selection of -1 into 0 when the graph already has areas.
    Refresh();
}

void TwAreasGraphEditor::RunPresetMenu() {
    const TwString closeDescription = Translated("Closes this menu.");
    const TwString editDescription =
        Translated("Shows a preset editor providing additional features.");
    // A true result is the case in which the editor has to be shown; otherwise the menu has done
    // everything and the window stays hidden.
    if (TwRunPresetMenu(presetManager.GetAccess(), GetWindowState().GetOwnerWindow(),
                        editDescription, closeDescription)) {
        ShowModal(KeepCurrentOwner());
    }
}

void TwAreasGraphEditor::BuildGlobals() {
    auto* stack = new TwLayoutVertical(globals);
    auto* rowHeight = new TwTracker(globals, TwString("RowHeight"), &rowHeightValue);
    rowHeight->SetCaption(Translated("Row height"), TwCaptionType::Small);
    auto* opacity = new TwTracker(globals, TwString("Opacity"), &opacityValue);
    opacity->SetCaption(Translated("Opacity"), TwCaptionType::Small);
    maximizeRows =
        new TwCheckBoxWithInfo(globals, TwString("MaximizeRows"), Translated("Maximize rows"),
                               Translated("Makes the rows covert the entire area if possible."),
                               TwStateRef<std::int32_t>::Cell(&maximizeCell));
    fromTop = new TwCheckBoxWithInfo(
        globals, TwString("FromTop"), Translated("Start on the top"),
        Translated("Makes the first row at the top of the editor as opposed to bottom."),
        TwStateRef<std::int32_t>::Cell(&fromTopCell));
    invertRows = new TwCheckBoxWithInfo(
        globals, TwString("InvertRows"), Translated("Invert rows"),
        Translated("Inverts the row order making the bottom one appear at the top."),
        TwStateRef<std::int32_t>::Cell(&invertCell));
    // One handler serves all five controls. The two trackers edit the graph's fields through their
    // values, while the check boxes change only their cells, which OnGlobalChanged then copies.
    for (TwControl* control :
         {static_cast<TwControl*>(rowHeight), static_cast<TwControl*>(opacity),
          static_cast<TwControl*>(maximizeRows), static_cast<TwControl*>(fromTop),
          static_cast<TwControl*>(invertRows)}) {
        stack->AddControl(control);
        control->GetNotifyEvent().AddHandler(this, &TwAreasGraphEditor::OnGlobalChanged);
    }
}

void TwAreasGraphEditor::BuildList() {
    list = new TwStringListBox(this, TwString("ListBox"));
    list->SetCaption(Translated("Areas"), TwCaptionType::Small);
    list->SetMinClientSize({PanelClientWidth, 0});
    list->SelectEvent.AddHandler(this, &TwAreasGraphEditor::OnListSelect);
    (new TwLayoutLeft(this))->AddControl(list);
    auto add = std::make_unique<TwCaptionButton>(TwString("Add"),
                                                 TwContentRef::FromIcon(TwStdIcon::Plus, 0), false);
    add->help = Translated("<name><img icon=plus> button</name> adds a new area.");
    add->clickEvent.AddHandler(this, &TwAreasGraphEditor::OnAddButton);
    // The plain pointer is taken before the move, since the unique_ptr is empty afterwards and the
    // list owns the button from then on.
    addButton = add.get();
    list->AddCaptionButton(std::move(add));
    auto remove = std::make_unique<TwCaptionButton>(
        TwString("Delete"), TwContentRef::FromIcon(TwStdIcon::Minus, 0), false);
    remove->help = Translated("<name><img icon=minus> button</name> deletes selected area.");
    remove->clickEvent.AddHandler(this, &TwAreasGraphEditor::OnDeleteButton);
    deleteButton = remove.get();
    list->AddCaptionButton(std::move(remove));
}

void TwAreasGraphEditor::BuildProperties() {
    properties = new TwPanel(this, TwString("Properties"));
    properties->SetCaption(Translated("Area properties"), TwCaptionType::Small);
    properties->SetMinClientSize({PanelClientWidth, 0});
    (new TwLayoutVertical(this))->AddControl(properties);
    auto* stack = new TwLayoutVertical(properties);
    nameEdit = new TwEdit(properties, TwString("Name"));
    nameEdit->SetCaption(Translated("Name"), TwCaptionType::Small);
    nameEdit->GetNotifyEvent().AddHandler(this, &TwAreasGraphEditor::OnNameEdited);
    stack->AddControl(nameEdit);
    colorButton = new TwColorSelectButton(properties, TwString("Color"),
                                          TwStateRef<TwColor>::Cell(&ownColor));
    colorButton->SetCaption(Translated("Color"), TwCaptionType::Small);
    colorButton->GetNotifyEvent().AddHandler(this, &TwAreasGraphEditor::OnPropertyChanged);
    stack->AddControl(colorButton);
    // Min and Max get no value here because each area brings its own pair of value objects, which
    // ShowArea hands to the trackers. Row and Height keep one value object each, whose storage is
    // moved from area to area instead.
    minTracker = new TwTracker(properties, TwString("Min"));
    minTracker->SetCaption(Translated("Min"), TwCaptionType::Small);
    maxTracker = new TwTracker(properties, TwString("Max"));
    maxTracker->SetCaption(Translated("Max"), TwCaptionType::Small);
    rowTracker = new TwTracker(properties, TwString("Row"), &rowValue);
    rowTracker->SetCaption(Translated("Row"), TwCaptionType::Small);
    heightTracker = new TwTracker(properties, TwString("Height"), &heightValue);
    heightTracker->SetCaption(Translated("Height"), TwCaptionType::Small);
    for (TwTracker* tracker : {minTracker, maxTracker, rowTracker, heightTracker}) {
        stack->AddControl(tracker);
        tracker->GetNotifyEvent().AddHandler(this, &TwAreasGraphEditor::OnPropertyChanged);
    }
}

// Gives null for -1 and for an index past the end, so callers must test the result. Both callers
// hold the graph's lock, which keeps the list from changing between the range check and the
// access.
TwAreasGraph::Item* TwAreasGraphEditor::SelectedArea() const noexcept {
    if (selected < 0 || selected >= static_cast<std::int32_t>(graph.items.size())) {
        return nullptr;
    }
    return graph.items[static_cast<std::size_t>(selected)].get();
}

void TwAreasGraphEditor::Refresh() {
    {
        TwLocker locker(graph.lock);
        const auto count = static_cast<std::int32_t>(graph.items.size());
        // Clamping keeps the selection close to where it was after a deletion: removing index 2 of
        // three areas leaves two, and 2 becomes 1, while removing index 0 keeps 0 and so shows the
        // area that followed. An empty list gives -1, which SelectedArea answers with null.
        selected = count == 0 ? -1 : std::clamp(selected, 0, count - 1);
        RefreshList();
        ShowArea(SelectedArea());
    }
    TwWindow::Refresh();
}

// Reads the areas' names, so the caller holds the graph's lock. The rows are built anew each time,
// in the order of the areas, because a row index is used directly as an area index.
void TwAreasGraphEditor::RefreshList() {
    auto rows = std::make_unique<std::vector<TwStringListBoxItem*>>();
    rows->reserve(graph.items.size());
    for (const std::unique_ptr<TwAreasGraph::Item>& area : graph.items) {
        rows->push_back(new TwStringListBoxItem(area->name));
    }
    list->SetItems(std::move(rows));
    if (selected >= 0) {
        list->SetCurrentItem(selected, false);
    }
    list->Refresh();
}

void TwAreasGraphEditor::OnListSelect(const TwOnNotifyParams&) {
    // RefreshList itself sets the current row to the selected index. Ignoring an index equal to
    // the selection keeps such a change from starting another Refresh, and the validity test
    // ignores a list without a current row.
    if (list->GetCurrentIndex() != selected && list->IsValidIndex(list->GetCurrentIndex())) {
        SelectArea(list->GetCurrentIndex());
    }
}

void TwAreasGraphEditor::OnAddButton(const TwOnItemParams<TwCaptionButton*>&) {
    AddArea();
}

void TwAreasGraphEditor::OnDeleteButton(const TwOnItemParams<TwCaptionButton*>&) {
    DeleteArea();
}

// Apart from the name, which is copied as text, the controls are bound to the area's own fields,
// so an edit lands in the area without a copying step. The binding must therefore be released, by
// passing null, before an area is destroyed.
void TwAreasGraphEditor::ShowArea(TwAreasGraph::Item* area) {
    if (area != nullptr) {
        nameEdit->SetText(area->name);
        minTracker->SetValue(&area->minimum, false);
        maxTracker->SetValue(&area->maximum, false);
        colorButton->SetColorRef(TwStateRef<TwColor>::Cell(&area->color));
        rowValue.storage = TwValueStorage<int>(&area->row);
        heightValue.storage = TwValueStorage<int>(&area->height);
    } else {
        nameEdit->SetText(TwString());
        minTracker->SetValue(nullptr, false);
        maxTracker->SetValue(nullptr, false);
        colorButton->SetColorRef(TwStateRef<TwColor>::Cell(&ownColor));
        rowValue.storage = TwValueStorage<int>(&ownRow);
        heightValue.storage = TwValueStorage<int>(&ownHeight);
    }
    // Moving the storage changes what these values refer to without the trackers taking part, so
    // they need a refresh to show the new numbers. Min and Max were changed through the trackers'
    // own SetValue.
    rowTracker->Refresh();
    heightTracker->Refresh();
    properties->SetEnabled(area != nullptr);
}

void TwAreasGraphEditor::AddArea() {
    {
        TwLocker locker(graph.lock);
        ShowArea(nullptr);
        graph.AddArea();
        // The new area is at the end, so with three areas before the call the selection becomes 3.
        // Refresh then finds that index in range and binds the properties to the new area.
        selected = static_cast<std::int32_t>(graph.items.size()) - 1;
    }
    // Refresh takes the graph's lock itself, so it runs after the block above has released it. The
    // focus and the text selection follow it because it is Refresh that puts the new area's name
    // into the edit.
    Refresh();
    PostNotify();
    nameEdit->SetFocus();
    nameEdit->SelectAll();
}

void TwAreasGraphEditor::DeleteArea() {
    {
        TwLocker locker(graph.lock);
        // An empty list has the selection -1, for which RemoveArea would throw. Leaving here also
        // skips the notification, as nothing has changed.
        if (graph.items.empty()) {
            return;
        }
        // The controls still point into the selected area. They go back to the window's own cells
        // before RemoveArea destroys it; in the opposite order they would refer to freed memory.
        ShowArea(nullptr);
        graph.RemoveArea(selected);
    }
    Refresh();
    PostNotify();
}

// The index needs no check here because Refresh clamps it: with three areas, 9 selects index 2. No
// notification is posted, since choosing an area leaves the graph as it was.
void TwAreasGraphEditor::SelectArea(std::int32_t index) {
    selected = index;
    Refresh();
}

void TwAreasGraphEditor::OnGlobalChanged(const TwOnNotifyParams&) {
    {
        TwLocker locker(graph.lock);
        // All three flags are copied whichever control changed, so the cells must match the graph
        // at all times. Code that sets a flag elsewhere has to update its cell too, or the next
        // change here writes the old state back.
        graph.maximizeRows = maximizeCell != 0;
        graph.fromTop = fromTopCell != 0;
        graph.invertRows = invertCell != 0;
    }
    PostNotify();
}

// The bound controls have already written the new value into the area, so only the owner has to be
// told.
void TwAreasGraphEditor::OnPropertyChanged(const TwOnNotifyParams&) {
    PostNotify();
}

void TwAreasGraphEditor::OnNameEdited(const TwOnNotifyParams&) {
    {
        TwLocker locker(graph.lock);
        if (TwAreasGraph::Item* area = SelectedArea()) {
            area->name = nameEdit->GetText();
        }
        // Only the list is rebuilt, to show the new name. A full Refresh would go through ShowArea
        // and set the edit's text again while the user is typing in it.
        RefreshList();
    }
    PostNotify();
}

bool TwAreasGraphEditor::StorePreset(TwXMLItem& preset, int presetCount, TwControl* parent,
                                     bool replacing) {
    // Naming comes first, so a cancelled step returns before any of the graph's settings are
    // written to the preset.
    if (!TwEnterPresetName(preset, presetCount, parent, replacing)) {
        return false;
    }
    // The last argument selects the direction: true writes the graph into the preset, in spite of
    // the function's name.
    AreasGraphLoadSettings(graph, preset, true);
    return true;
}

bool TwAreasGraphEditor::LoadPreset(TwXMLItem& preset, TwControl* control) {
    (void)control;
    AreasGraphLoadSettings(graph, preset, false);
    {
        TwLocker locker(graph.lock);
        // Loading changes the graph's flags but not the cells behind the check boxes. Without this
        // copy the boxes would show the earlier state, and OnGlobalChanged would write it over the
        // loaded flags.
        maximizeCell = graph.maximizeRows ? 1 : 0;
        fromTopCell = graph.fromTop ? 1 : 0;
        invertCell = graph.invertRows ? 1 : 0;
    }
    // The old index means nothing in the new list, so the first area is chosen; Refresh turns 0
    // into -1 when the preset holds no areas.
    selected = 0;
    Refresh();
    return true;
}

void TwAreasGraphEditor::OnPresetLoaded(const TwOnNotifyParams&) {
    PostNotify();
}
