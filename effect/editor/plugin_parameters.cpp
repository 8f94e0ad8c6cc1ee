// The automatic parameter editor: its section panels, the record index of its controls, the
// group panels' "enable" buttons and the host notifications that refresh them.
#include "effect/editor/plugin_parameters.h"

#include "controls/basic/button.h"
#include "controls/core/caption_button.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/text/edit.h"
#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "effect/editor/effect_editor.h"
#include "effect/editor/parameter_sections.h"
#include "effect/editor/parameter_value.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "layout/occupy_border_layout.h"
#include "plugin/automation_adapter_kinds.h"
#include "plugin/host_message.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "plugin/plugin_description.h"
#include "plugin/plugin_host.h"
#include "windows/text_layout.h"
#include "windows/windows.h"
#include "xml/values/content.h"
#include "xml/values/name_table_gui.h"

#include <algorithm>

namespace {

// Margin around a group of the main container drawn without a panel's look.
constexpr int MainGroupMargin = 8;

// Whether the group record's panel goes into the main container.
bool IsMainGroup(const TwParameterDescription* group) {
    return group != nullptr && group->HasFlag(TwParameterGroupInMain);
}

// A group panel of the main container. Its groups are collapsed and expanded together: each
// panel passes its collapsed state on to the next one of the ring.
class CollapseRingPanel final : public TwPanel {
public:
    // Joins the ring after `first` (null: starts a ring of its own).
    CollapseRingPanel(TwControl* parent, const TwString& name, bool panelLook, TwControl* first)
        : TwPanel(parent, name, panelLook) {
        if (auto* ring = dynamic_cast<CollapseRingPanel*>(first)) {
            next = ring->next;
            ring->next = this;
        }
    }

    void OnCollapsedChanged() override {
        TwPanel::OnCollapsedChanged();
        for (CollapseRingPanel* member = next; member != this; member = member->next) {
            member->SetCollapsed(GetFlags().IsCollapsed());
        }
    }

private:
    CollapseRingPanel* next = this;
};

// Room for the notifications an effect sends between two GUI passes, so that posting from the
// audio thread allocates nothing.
constexpr int NotificationRoom = 64;

// The record and record index an adapter of the effect's own table stands for.
struct RecordOf {
    TwParameterDescription* record = nullptr;
    int index = -1;
};

RecordOf FindRecord(TwAudioEffectPluginToAudioPluginAdapter& plugin, int flatIndex) {
    int sub = 0;
    const auto* described =
        dynamic_cast<const ParameterBase*>(plugin.FindAutomationAdapter(flatIndex, sub));
    if (described == nullptr || described->GetRecord() == nullptr) {
        return {};
    }
    return {described->GetRecord(), described->GetRecordIndex()};
}

TwPluginParameters* FindPanel(TwPluginHost& host) {
    return static_cast<TwPluginParameters*>(host.FindOwner(TwParameterEditorOwnerKey));
}

} // namespace

TwPluginParameters::TwPluginParameters(TwControl* parent,
                                       TwAudioEffectPluginToAudioPluginAdapter& plugin)
    : TwContainer(parent, TwString(TwMainParametersName)), plugin(plugin) {
    allChangedEvent.AddHandler(this, &TwPluginParameters::OnAllChanged);
    changedEvent.AddHandler(this, &TwPluginParameters::OnChanged);
    allChangedEvent.ReservePending(NotificationRoom);
    changedEvent.ReservePending(NotificationRoom);
}

TwPluginParameters::~TwPluginParameters() {
    RemoveCallbacks();
}

void TwPluginParameters::SetPlugin(TwAudioEffectPluginHost* newHost, int layoutMode) {
    if (newHost != nullptr && newHost == host) {
        return;
    }
    Clear();
    if (newHost == nullptr) {
        return;
    }
    host = newHost;
    Build(layoutMode);
    InstallCallbacks(*newHost);
}

bool TwPluginParameters::Clear() {
    RemoveCallbacks();
    host = nullptr;
    const bool had = !GetChildren().empty();
    Forget();
    sections = nullptr;
    sectionCount = 0;
    mainContainer = nullptr;
    standardContainer = nullptr;
    userContainer = nullptr;
    rightContainer = nullptr;
    DeleteChildren();
    ClearLayouts();
    return had;
}

void TwPluginParameters::Forget() noexcept {
    RemoveCallbacks();
    shown.clear();
    recordControls.clear();
    enableButtons.clear();
}

std::vector<TwControl*> TwPluginParameters::GetSectionPanels() const {
    std::vector<TwControl*> panels;
    if (sections == nullptr) {
        return panels;
    }
    for (TwControl* child : sections->GetOwner()->GetChildren()) {
        if (child == mainContainer) {
            panels.insert(panels.end(), child->GetChildren().begin(), child->GetChildren().end());
        } else {
            panels.push_back(child);
        }
    }
    return panels;
}

TwControl* TwPluginParameters::FindRecordControl(int recordIndex) const {
    const auto found = std::lower_bound(
        recordControls.begin(), recordControls.end(), recordIndex,
        [](const RecordControl& entry, int index) { return entry.recordIndex < index; });
    return found != recordControls.end() && found->recordIndex == recordIndex ? found->control
                                                                              : nullptr;
}

void TwPluginParameters::UpdateParameter(int recordIndex) {
    const auto found =
        std::find_if(recordControls.begin(), recordControls.end(),
                     [&](const RecordControl& entry) { return entry.recordIndex == recordIndex; });
    if (found == recordControls.end()) {
        return;
    }
    Follow(*found);
    found->control->Refresh();
}

void TwPluginParameters::Follow(const RecordControl& entry) {
    // The effect changes its records under its processing lock, on any thread.
    auto* edit = dynamic_cast<TwEdit*>(entry.control);
    bool enabled = false;
    TwString text;
    {
        TwLocker locker(plugin.ProcessingLock());
        enabled = entry.record->HasFlag(TwParameterEnabled);
        if (edit != nullptr) {
            text = entry.record->text;
        }
    }
    ShowRecord(entry, enabled, text);
}

void TwPluginParameters::ShowRecord(const RecordControl& entry, bool enabled,
                                    const TwString& text) {
    entry.control->SetEnabled(enabled);
    auto* edit = dynamic_cast<TwEdit*>(entry.control);
    if (edit != nullptr && !(text == edit->GetText())) {
        edit->SetText(text);
    }
}

void TwPluginParameters::FollowNotifications() {
    if (refreshWanted.load(std::memory_order_acquire)) {
        RefreshAll();
    }
}

void TwPluginParameters::RefreshAll() {
    // The effect changes its records under its processing lock, on any thread. The GUI thread
    // only tries the lock and reads what it shows; when a block holds it, the update tick makes
    // the refresh again (refreshWanted stays set). Controls change after the lock is let go.
    struct RecordState {
        bool enabled = false;
        TwString text;
    };
    std::vector<char> groupsOn(enableButtons.size());
    std::vector<RecordState> records(recordControls.size());
    TwLock& lock = plugin.ProcessingLock();
    if (lock.Lock(0) != 0) {
        refreshWanted.store(true, std::memory_order_release);
        return;
    }
    for (std::size_t i = 0; i < enableButtons.size(); ++i) {
        groupsOn[i] = *enableButtons[i].onOff != 0 ? 1 : 0;
    }
    for (std::size_t i = 0; i < recordControls.size(); ++i) {
        records[i].enabled = recordControls[i].record->HasFlag(TwParameterEnabled);
        if (dynamic_cast<TwEdit*>(recordControls[i].control) != nullptr) {
            records[i].text = recordControls[i].record->text;
        }
    }
    lock.Unlock();
    refreshWanted.store(false, std::memory_order_release);
    for (std::size_t i = 0; i < enableButtons.size(); ++i) {
        ShowGroupOn(enableButtons[i], groupsOn[i] != 0);
    }
    for (std::size_t i = 0; i < recordControls.size(); ++i) {
        ShowRecord(recordControls[i], records[i].enabled, records[i].text);
    }
}

bool TwPluginParameters::IsOn(const EnableButton& entry) const {
    TwLocker locker(plugin.ProcessingLock());
    return *entry.onOff != 0;
}

void TwPluginParameters::ShowGroupOn(const EnableButton& entry, bool on) {
    if (entry.panel->GetFlags().EnablesChildren() != on) {
        entry.panel->GetFlags().SetEnablesChildren(on);
        entry.panel->Invalidate();
    }
}

void TwPluginParameters::BuildContainers(std::uint32_t table) {
    if ((table & TwParameterTableOwnContainers) == 0) {
        return;
    }
    const bool rightFixed = (table & TwParameterTableRightAligned) != 0;
    if ((table & TwParameterTableTwoColumns) != 0) {
        // "left" holds the parameters above the effect's own controls, "right" stands beside.
        auto* row = new TwLayoutHorizontal(this);
        auto* left = new TwContainer(this, TwString("left"));
        standardContainer = new TwContainer(left, TwString("standard"));
        userContainer = new TwContainer(left, TwString("user"));
        auto* column = new TwLayoutVertical(left);
        column->AddControl(standardContainer);
        column->AddControl(userContainer);
        rightContainer = new TwContainer(this, TwString("right"));
        row->AddControl(left);
        row->AddControl(rightContainer);
        // One of the two keeps its own width, the other takes what the editor has beyond it.
        TwControl& fixed = rightFixed ? static_cast<TwControl&>(*rightContainer) : *left;
        fixed.SetLayoutRatio(TwPoint{0, fixed.GetLayoutRatio().y});
        return;
    }
    standardContainer = new TwContainer(this, TwString("standard"));
    userContainer = new TwContainer(this, TwString("user"));
    rightContainer = new TwContainer(this, TwString("right"));
    if (rightFixed) {
        // "right" against the right edge; the parameters above the effect's controls beside it.
        (new TwLayoutRight(this))->AddControl(rightContainer);
        auto* column = new TwLayoutVertical(this);
        column->AddControl(standardContainer);
        column->AddControl(userContainer);
    } else {
        // The parameters above the effect's controls at the left, "right" after them.
        auto* strip = new TwLayoutLeft(this);
        strip->AddControl(standardContainer);
        strip->AddControl(userContainer);
        (new TwLayoutVertical(this))->AddControl(rightContainer);
    }
}

TwControl* TwPluginParameters::AddMainContainer(TwControl& parent, int groups, int sectionColumns) {
    if (mainContainer == nullptr) {
        // The groups in it side by side. Several take a row of the sections grid of their own,
        // all columns wide; a single one a cell as any section.
        mainContainer = new TwPanel(&parent, TwString("MainContainer"), false);
        mainContainer->SetLayoutRatio(TwPoint{0, mainContainer->GetLayoutRatio().y});
        mainContainer->GetFlags().SetSizeFitsMinimal(true);
        new TwLayoutTop(mainContainer); // pushes itself
        const bool ownRow = groups > 1 && sectionColumns > 1;
        if (ownRow && sections->GetCurrentColumn() != 0) {
            sections->AppendRow();
        }
        sections->AddControl(mainContainer);
        if (ownRow) {
            sections->SetColumnSpan(mainContainer, sectionColumns, true);
        }
    }
    return mainContainer;
}

void TwPluginParameters::Build(int layoutMode) {
    const bool knobs = layoutMode == TwParameterKnobLayout;
    const std::vector<TwParameterSection> found = TwCollectParameterSections(plugin, knobs);
    const TwPluginDescription* description = plugin.GetEffectDescription();
    BuildContainers(description != nullptr ? description->flags.load() : 0);
    TwControl& parent = standardContainer != nullptr ? *standardContainer : *this;
    sectionCount = static_cast<int>(found.size());
    // The groups of the main container share one cell of the sections grid.
    const int inMain = static_cast<int>(
        std::count_if(found.begin(), found.end(), [](const TwParameterSection& section) {
            return IsMainGroup(section.group.record);
        }));
    const int cells = sectionCount - inMain + (inMain > 0 ? 1 : 0);
    // Up to three sections in one row; four in two rows of two; more in rows of three.
    const int sectionColumns = cells <= 3 ? std::max(1, cells) : cells == 4 ? 2 : 3;
    sections = new TwLayoutGrid(&parent, sectionColumns, 0); // pushes itself
    // A single row of panels reaches down to the end of the area (a shape editor beside it may
    // be taller), so that no strip of bare background is left under it.
    sections->SetVerticalFill(cells <= sectionColumns && inMain <= 1);
    TwControl* ringFirst = nullptr;
    for (std::size_t number = 0; number < found.size(); ++number) {
        const TwParameterSection& section = found[number];
        TwString panelName(TwString("Section"));
        panelName += Int32ToString(static_cast<std::int32_t>(number));
        const TwParameterDescription* group = section.group.record;
        const bool panelLook = group == nullptr || group->HasFlag(TwParameterGroupPanel);
        const bool main = IsMainGroup(group);
        TwControl& holder = main ? *AddMainContainer(parent, inMain, sectionColumns) : parent;
        auto* panel = main ? new CollapseRingPanel(&holder, panelName, panelLook, ringFirst)
                           : new TwPanel(&holder, panelName, panelLook);
        if (main && ringFirst == nullptr) {
            ringFirst = panel;
        }
        // Each column as wide as its widest panel: a grid makes stretching columns equally
        // wide, which widened every section to the widest one.
        panel->SetLayoutRatio(TwPoint{0, panel->GetLayoutRatio().y});
        // Its size is what its contents need, in every layout pass: a size kept from an earlier
        // pass would give its grid row more height than the editor's minimal size counts.
        panel->GetFlags().SetSizeFitsMinimal(true);
        if (!section.name.IsEmpty()) {
            panel->SetCaption(section.name, TwCaptionType::Small);
        }
        if (main) {
            holder.GetLayouts().back()->AddControl(panel);
            if (!panelLook) {
                // Without a panel's border of its own, a margin keeps it apart from its
                // neighbours in the main container.
                new TwLayoutOccupyBorder(panel, MainGroupMargin, MainGroupMargin, MainGroupMargin,
                                         MainGroupMargin);
            }
        } else {
            sections->AddControl(panel);
        }
        if (group != nullptr && group->group.icon != nullptr) {
            // The group's icon at the panel's right, beside its controls.
            const auto& icon = *static_cast<const TwContentRef*>(group->group.icon);
            (new TwLayoutRight(panel))->AddControl(new TwStatic(panel, TwString("icon"), icon));
        }
        // The columns the records ask for; else more columns as the section grows, so that it
        // stays about as wide as high. A tracker row is a label and its tracker.
        const std::size_t shownCount = section.items.size();
        const int perRow = section.columns > 0 ? section.columns
                           : knobs             ? (shownCount <= 3    ? 1
                                                  : shownCount <= 8  ? 2
                                                  : shownCount <= 18 ? 3
                                                                     : 4)
                                               : (shownCount <= 8 ? 1 : 2);
        new TwLayoutGrid(panel, knobs ? perRow : 2 * perRow, 0); // pushes itself
        for (const TwParameterPanelItem& item : section.items) {
            if (item.columns > 0) {
                // A record asks for other columns part-way through the section: a grid of its
                // own from here on, under the one before.
                new TwLayoutGrid(panel, knobs ? item.columns : 2 * item.columns, 0);
            }
            if (item.flatIndex >= 0) {
                if (TwControl* control =
                        TwAddParameterControl(*panel, plugin, item.flatIndex, knobs)) {
                    IndexControl(item.flatIndex, control);
                }
            } else if (TwControl* control = AddRecordControl(*panel, item, knobs)) {
                IndexRecord(item.recordIndex, *item.record, *control);
            }
        }
        for (const TwParameterPanelItem& item : section.switches) {
            AddEnableButton(*panel, item.flatIndex, *item.record, item.recordIndex);
        }
        // The group's help and enabled flag; it may make its panel collapsible.
        if (group != nullptr) {
            panel->SetHelp(group->help);
            panel->GetFlags().SetCollapsable(group->HasFlag(TwParameterCollapsible));
            if (FindRecordControl(section.group.recordIndex) == nullptr) {
                IndexRecord(section.group.recordIndex, *section.group.record, *panel);
            }
        }
    }
}

TwControl* TwPluginParameters::AddRecordControl(TwControl& panel, const TwParameterPanelItem& item,
                                                bool knobs) {
    TwLayout* grid = panel.GetLayouts().empty() ? nullptr : panel.GetLayouts().back();
    if (grid == nullptr) {
        return nullptr;
    }
    const TwParameterDescription& record = *item.record;
    TwString name(record.type == TwParameterTypeButton ? TwString("Button") : TwString("Text"));
    name += Int32ToString(item.recordIndex);
    TwControl* control = nullptr;
    if (record.type == TwParameterTypeButton) {
        if (!knobs) {
            TwString labelName(name);
            labelName += TwString("Label");
            grid->AddControl(new TwStatic(
                &panel, labelName, TwContentRef::FromText(TwString(), TwTextAlignMiddleLine)));
        }
        auto* button =
            new TwButton(&panel, name, TwContentRef::FromText(record.name, TwTextAlignCentredLine));
        button->clickEvent.AddHandler(this, &TwPluginParameters::OnButtonClicked);
        control = button;
    } else {
        TwString labelName(record.name);
        labelName += TwString("Label");
        grid->AddControl(new TwStatic(&panel, labelName,
                                      TwContentRef::FromText(record.name, TwTextAlignMiddleLine)));
        auto* edit = new TwEdit(&panel, name, record.text);
        edit->SetWrapLines(false);
        edit->GetNotifyEvent().AddHandler(this, &TwPluginParameters::OnTextEdited);
        control = edit;
    }
    grid->AddControl(control);
    control->SetHelp(record.help);
    return control;
}

void TwPluginParameters::OnButtonClicked(const TwOnClickParams& params) {
    TwGuardEntry("TwPluginParameters::OnButtonClicked", [&] {
        auto* button = reinterpret_cast<TwControl*>(params.word1);
        if (host == nullptr || button == nullptr ||
            !button->GetProperties().Contains(TwParameterIndexTag)) {
            return;
        }
        const int index = static_cast<int>(button->GetProperties().GetValue(TwParameterIndexTag));
        TwHostMessage message(index);
        host->SendMessage(TwPluginParameterChanged, message);
    });
}

void TwPluginParameters::OnTextEdited(const TwOnNotifyParams& params) {
    TwGuardEntry("TwPluginParameters::OnTextEdited", [&] {
        auto* edit = dynamic_cast<TwEdit*>(params.sender);
        if (host == nullptr || edit == nullptr) {
            return;
        }
        const auto found =
            std::find_if(recordControls.begin(), recordControls.end(),
                         [&](const RecordControl& entry) { return entry.control == edit; });
        if (found == recordControls.end()) {
            return;
        }
        {
            // The effect reads the text under its processing lock (stored state, parsing).
            TwLocker locker(plugin.ProcessingLock());
            found->record->text = edit->GetText();
        }
        TwHostMessage message(found->recordIndex);
        host->SendMessage(TwPluginParameterChanged, message);
    });
}

void TwPluginParameters::IndexControl(int flatIndex, TwControl* control) {
    shown.push_back({flatIndex, control});
    const RecordOf found = FindRecord(plugin, flatIndex);
    if (found.record != nullptr) {
        IndexRecord(found.index, *found.record, *control);
    }
}

void TwPluginParameters::IndexRecord(int recordIndex, TwParameterDescription& record,
                                     TwControl& control) {
    control.GetProperties().SetValue(TwParameterIndexTag, recordIndex);
    const auto position = std::lower_bound(
        recordControls.begin(), recordControls.end(), recordIndex,
        [](const RecordControl& entry, int index) { return entry.recordIndex < index; });
    Follow(*recordControls.insert(position, {recordIndex, &record, &control}));
}

void TwPluginParameters::AddEnableButton(TwControl& panel, int flatIndex,
                                         TwParameterDescription& group, int recordIndex) {
    auto button = std::make_unique<TwCaptionButton>(
        TwString("enable"), TwContentRef::FromIcon(TwStdIcon::Enable, 0), true, group.group.onOff);
    button->help = group.help.IsEmpty()
                       ? TranslateText(TwString("<name><img icon=enable> button</name> enables or "
                                                "disables the group."))
                       : group.help;
    button->clickEvent.AddHandler(this, &TwPluginParameters::OnEnableClicked);
    enableButtons.push_back({&panel, button.get(), group.group.onOff, recordIndex, flatIndex});
    panel.AddCaptionButton(std::move(button));
    panel.GetFlags().SetEnablesChildren(IsOn(enableButtons.back()));
    panel.GetProperties().SetValue(TwParameterIndexTag, recordIndex);
}

void TwPluginParameters::OnEnableClicked(const TwOnItemParams<TwCaptionButton*>& params) {
    TwGuardEntry("TwPluginParameters::OnEnableClicked", [&] {
        const auto found =
            std::find_if(enableButtons.begin(), enableButtons.end(),
                         [&](const EnableButton& entry) { return entry.button == params.item; });
        if (host == nullptr || found == enableButtons.end()) {
            return;
        }
        const bool on = IsOn(*found);
        found->panel->GetFlags().SetEnablesChildren(on);
        found->panel->UpdateLayout();
        found->panel->Invalidate();
        // The group's adapter writes the byte again and tells the effect and the host.
        const double value = on ? 1.0 : 0.0;
        plugin.SetParameter(found->flatIndex, value, 0);
        plugin.SendAutomation(found->flatIndex, value);
    });
}

void TwPluginParameters::InstallCallbacks(TwAudioEffectPluginHost& target) {
    TwLocker locker(plugin.ProcessingLock());
    if (TwEventArgument* entry = target.GetOwners().Find(TwParameterEditorOwnerKey)) {
        *entry = TwEventArgument::FromPointer(this);
    } else {
        target.GetOwners().Insert(TwParameterEditorOwnerKey, TwEventArgument::FromPointer(this));
    }
    target.SetCallback(TwHostNotifyAllParametersChanged, {&NotifyAllChanged, nullptr});
    target.SetCallback(TwHostNotifyParameterChanged, {&NotifyChanged, nullptr});
}

void TwPluginParameters::RemoveCallbacks() noexcept {
    if (host == nullptr) {
        return;
    }
    // Under the processing lock: a block that notifies sees the panel or nothing.
    TwLocker locker(plugin.ProcessingLock());
    if (TwEventArgument* entry = host->GetOwners().Find(TwParameterEditorOwnerKey);
        entry != nullptr && entry->GetPointer() == this) {
        *entry = TwEventArgument::FromPointer(nullptr);
        host->ClearCallback(TwHostNotifyAllParametersChanged);
        host->ClearCallback(TwHostNotifyParameterChanged);
    }
}

void TwPluginParameters::NotifyAllChanged(void*, TwPluginHost& host, std::intptr_t) {
    if (TwPluginParameters* panel = FindPanel(host)) {
        panel->refreshWanted.store(true, std::memory_order_release);
        panel->allChangedEvent.TryPost(GetWindows(), TwOnNotifyParams{});
    }
}

void TwPluginParameters::NotifyChanged(void*, TwPluginHost& host, std::intptr_t value) {
    if (TwPluginParameters* panel = FindPanel(host)) {
        TwOnItemParams<int> params;
        params.item = static_cast<int>(value);
        if (!panel->changedEvent.TryPost(GetWindows(), params)) {
            panel->refreshWanted.store(true, std::memory_order_release);
            panel->allChangedEvent.TryPost(GetWindows(), TwOnNotifyParams{});
        }
    }
}

void TwPluginParameters::OnAllChanged(const TwOnNotifyParams&) {
    TwGuardEntry("TwPluginParameters::RefreshAll", [&] {
        if (host != nullptr) {
            RefreshAll();
        }
    });
}

void TwPluginParameters::OnChanged(const TwOnItemParams<int>& params) {
    TwGuardEntry("TwPluginParameters::OnChanged", [&] {
        if (params.item >= 0) {
            UpdateParameter(params.item);
        } else {
            UpdateLayout();
        }
    });
}
