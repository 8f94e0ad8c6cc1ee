// The area editor: a window that edits the areas and the row layout of an areas graph, every
// change applied at once under the graph's lock.
#pragma once

#include "controls/core/top_window.h"
#include "controls/lists/list_box.h"
#include "graphs/areas_graph.h"
#include "layout/dialogs/button_rows.h"
#include "presets/preset_manager.h"
#include "xml/values/value_number.h"
#include "xml/values/value_percent.h"

#include <cstdint>

class TwCaptionButton;
class TwCheckBoxWithInfo;
class TwColorSelectButton;
class TwEdit;
class TwPanel;
class TwTracker;

// The window never owns the graph; its notify event (posted) tells the owner to repaint the
// display. The list box "ListBox" names the areas and chooses the one shown in the properties;
// its caption buttons "Add" and "Delete" add and delete areas. The window's own caption holds the
// bar of the preset manager, whose presets are the graph's stored form and which is named after
// the window (the creator's name). GUI thread.
class TwAreasGraphEditor : public TwWindow {
public:
    // Bounds of the row and height values.
    static constexpr std::int32_t MaximalRow = 16;
    static constexpr std::int32_t MinimalRowHeight = 2;
    static constexpr std::int32_t MaximalRowHeight = 64;

    TwAreasGraphEditor(TwControl* owner, const TwString& name, TwAreasGraph& graph);

    // Under the graph's lock: shows the selected area (the last one when the selection lies
    // beyond the list) in the properties.
    void Refresh() override;
    // Binds the properties to the area, or unbinds them for none; the properties panel is
    // enabled exactly while an area is shown.
    void ShowArea(TwAreasGraph::Item* area);
    // Appends a new area, selects it and puts the focus in the Name edit with its text selected.
    void AddArea();
    // Deletes the selected area; nothing while the list is empty.
    void DeleteArea();
    // The list's selection changed.
    void SelectArea(std::int32_t index);
    std::int32_t GetSelectedIndex() const noexcept { return selected; }

    TwStringListBox* GetList() const noexcept { return list; }
    TwCaptionButton* GetAddButton() const noexcept { return addButton; }
    TwCaptionButton* GetDeleteButton() const noexcept { return deleteButton; }
    TwColorSelectButton* GetColorButton() const noexcept { return colorButton; }
    TwPresetManagerT<TwAreasGraphEditor>& GetPresetManager() noexcept { return presetManager; }
    TwPanel* GetGlobals() const noexcept { return globals; }
    TwPanel* GetProperties() const noexcept { return properties; }
    TwEdit* GetNameEdit() const noexcept { return nameEdit; }
    TwTracker* GetMinTracker() const noexcept { return minTracker; }
    TwTracker* GetMaxTracker() const noexcept { return maxTracker; }
    TwTracker* GetRowTracker() const noexcept { return rowTracker; }
    TwTracker* GetHeightTracker() const noexcept { return heightTracker; }
    TwCheckBoxWithInfo* GetMaximizeRows() const noexcept { return maximizeRows; }

    // Offers the presets in the preset menu, anchored at the window that owns the editor: a
    // chosen preset is applied without showing the editor; "Edit" (or a presets file that
    // cannot be read) shows the editor modally for its owner; "Close" does neither.
    void RunPresetMenu();

    // The preset operations: the graph's areas and settings in its stored form; a new preset is
    // named through the naming step (false when that is cancelled), rows show the names.
    bool StorePreset(TwXMLItem& preset, int presetCount, TwControl* parent, bool replacing);
    bool LoadPreset(TwXMLItem& preset, TwControl* control);

private:
    void OnPresetLoaded(const TwOnNotifyParams& params);
    void BuildGlobals();
    void BuildList();
    void BuildProperties();
    // The list's rows become the areas' names, its current row the selected area.
    void RefreshList();
    void OnListSelect(const TwOnNotifyParams& params);
    void OnAddButton(const TwOnItemParams<TwCaptionButton*>& params);
    void OnDeleteButton(const TwOnItemParams<TwCaptionButton*>& params);
    void OnGlobalChanged(const TwOnNotifyParams& params);
    void OnPropertyChanged(const TwOnNotifyParams& params);
    void OnNameEdited(const TwOnNotifyParams& params);
    TwAreasGraph::Item* SelectedArea() const noexcept;

    TwAreasGraph& graph;
    TwPresetManagerT<TwAreasGraphEditor> presetManager;
    std::int32_t selected = -1;
    TwOkCancelButtons okButton;
    TwPanel* globals = nullptr;
    TwPanel* properties = nullptr;
    // Cells of the check boxes, copied to the graph's flags on every change.
    std::int32_t maximizeCell = 0;
    std::int32_t fromTopCell = 0;
    std::int32_t invertCell = 0;
    TwCheckBoxWithInfo* maximizeRows = nullptr;
    TwCheckBoxWithInfo* fromTop = nullptr;
    TwCheckBoxWithInfo* invertRows = nullptr;
    TwValueNumber<int, int, 1, 0> rowHeightValue;
    TwValuePercents opacityValue;
    // The row and height the trackers show without a selected area.
    std::int32_t ownRow = 0;
    std::int32_t ownHeight = 1;
    TwValueNumber<int, int, 1, 0> rowValue;
    TwValueNumber<int, int, 1, 0> heightValue;
    TwStringListBox* list = nullptr;
    TwCaptionButton* addButton = nullptr;    // owned by the list
    TwCaptionButton* deleteButton = nullptr; // owned by the list
    // The colour the Color button shows without a selected area.
    TwColor ownColor;
    TwColorSelectButton* colorButton = nullptr;
    TwEdit* nameEdit = nullptr;
    TwTracker* minTracker = nullptr;
    TwTracker* maxTracker = nullptr;
    TwTracker* rowTracker = nullptr;
    TwTracker* heightTracker = nullptr;
};
