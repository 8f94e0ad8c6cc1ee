// TwPluginParameters: the automatic parameter editor, the "MainPluginParameters" panel of the
// editor shell: one section panel per parameter section, one control per shown parameter, kept
// in step with what the effect reports through the host's notification callbacks.
#pragma once

#include "controls/basic/static_controls.h"
#include "foundation/event/event.h"

#include <atomic>
#include <cstdint>
#include <vector>

class TwAudioEffectPluginToAudioPluginAdapter;
class TwAudioEffectPluginHost;
class TwCaptionButton;
class TwLayoutGrid;
class TwParameterDescription;
class TwPluginHost;
struct TwParameterPanelItem;

// Property key under which every record control carries its record index.
inline constexpr std::int32_t TwParameterIndexTag = 0x50504954; // "PPIT"
// Key of the panel in the host's owner table.
inline constexpr int TwParameterEditorOwnerKey = 0x45645074; // "EdPt"

// Layout modes of the panel: the knob layout, any other mode the tracker layout.
inline constexpr int TwParameterKnobLayout = 1;

// Table flags (TwPluginDescription::flags) the panel reads. Own containers: the parameters go
// into "standard", the effect's own controls into "user" (under them) and "right" (beside them).
// Two columns: a horizontal layout holds "left" (with "standard" above "user") and "right".
// Right aligned: without two columns, "right" stands against the right edge beside "standard"
// and "user" stacked; else "standard" and "user" stand at the left and "right" takes the rest.
// With two columns it keeps "right" at its own width (else "left").
inline constexpr std::uint32_t TwParameterTableOwnContainers = 0x08;
inline constexpr std::uint32_t TwParameterTableRightAligned = 0x10;
inline constexpr std::uint32_t TwParameterTableTwoColumns = 0x20;

// GUI thread, except the host callbacks, which only post events.
class TwPluginParameters : public TwContainer {
public:
    // The panel of the plug-in's parameters; empty until SetPlugin.
    TwPluginParameters(TwControl* parent, TwAudioEffectPluginToAudioPluginAdapter& plugin);
    // Clears the panel: the host's callbacks are gone before the controls.
    ~TwPluginParameters() override;
    TwPluginParameters(const TwPluginParameters&) = delete;
    TwPluginParameters& operator=(const TwPluginParameters&) = delete;

    // Builds the controls of the host's parameters in the layout mode and installs the host's
    // callbacks 2 (all values changed) and 3 (one record changed); nothing when the host is
    // shown already; null clears the panel.
    void SetPlugin(TwAudioEffectPluginHost* host, int layoutMode);
    // Uninstalls the callbacks and destroys the controls; true when there were any.
    bool Clear();
    // Forgets the controls' records and adapters at once (the parameter set changed); the
    // controls stay until the panel is cleared.
    void Forget() noexcept;

    // Refreshes the control of the record (and its enabled state).
    void UpdateParameter(int recordIndex);
    // Every group panel follows its on/off byte, every record control its enabled flag.
    void RefreshAll();
    // The update tick: RefreshAll when a notification came whose event could not be posted.
    void FollowNotifications();

    // The control of a record; null when none shows it.
    TwControl* FindRecordControl(int recordIndex) const;
    // The grid holding the section panels; null while nothing is shown.
    TwLayoutGrid* GetSections() const noexcept { return sections; }
    int GetSectionCount() const noexcept { return sectionCount; }
    // The section panels in their order, those of the main container included.
    std::vector<TwControl*> GetSectionPanels() const;
    // The panel holding the groups that go into the main container; null when none does.
    TwControl* GetMainContainer() const noexcept { return mainContainer; }
    // With the table's own containers: where the effect's own controls go, under the parameters
    // and beside them; null otherwise.
    TwControl* GetUserContainer() const noexcept { return userContainer; }
    TwControl* GetRightContainer() const noexcept { return rightContainer; }

    // A flat parameter shown by a control.
    struct Shown {
        int index;
        TwControl* control;
    };
    const std::vector<Shown>& GetShownParameters() const noexcept { return shown; }

private:
    // A record control: the record index (ascending in the list) and its record.
    struct RecordControl {
        int recordIndex;
        TwParameterDescription* record;
        TwControl* control;
    };
    // A section panel switched by a group's on/off byte through its "enable" caption button.
    struct EnableButton {
        TwControl* panel;
        TwCaptionButton* button;
        std::uint8_t* onOff;
        int recordIndex;
        int flatIndex;
    };

    void Build(int layoutMode);
    // The "standard", "user" and "right" containers the table flags ask for.
    void BuildContainers(std::uint32_t table);
    // The main container of the count of groups, made in the sections grid at the first group
    // that goes into it.
    TwControl* AddMainContainer(TwControl& parent, int groups, int sectionColumns);
    // A button or an edit for a record without a host parameter, in the panel's grid.
    TwControl* AddRecordControl(TwControl& panel, const TwParameterPanelItem& item, bool knobs);
    void IndexRecord(int recordIndex, TwParameterDescription& record, TwControl& control);
    // The control's enabled state and an edit's text follow the record.
    void Follow(const RecordControl& entry);
    // Shows the record's enabled state and (on an edit) its text.
    void ShowRecord(const RecordControl& entry, bool enabled, const TwString& text);
    void OnButtonClicked(const TwOnClickParams& params);
    void OnTextEdited(const TwOnNotifyParams& params);
    void AddEnableButton(TwControl& panel, int flatIndex, TwParameterDescription& group,
                         int recordIndex);
    void IndexControl(int flatIndex, TwControl* control);
    void InstallCallbacks(TwAudioEffectPluginHost& host);
    void RemoveCallbacks() noexcept;
    // The group's panel enables its children when the group is on.
    void ShowGroupOn(const EnableButton& entry, bool on);
    // The group's on/off byte, read under the processing lock.
    bool IsOn(const EnableButton& entry) const;
    void OnAllChanged(const TwOnNotifyParams& params);
    void OnChanged(const TwOnItemParams<int>& params);
    void OnEnableClicked(const TwOnItemParams<TwCaptionButton*>& params);
    // The host's callbacks, on any thread: they post to the panel the owner table names.
    static void NotifyAllChanged(void* context, TwPluginHost& host, std::intptr_t value);
    static void NotifyChanged(void* context, TwPluginHost& host, std::intptr_t value);

    TwAudioEffectPluginToAudioPluginAdapter& plugin;
    TwAudioEffectPluginHost* host = nullptr;
    TwLayoutGrid* sections = nullptr;
    int sectionCount = 0;
    TwControl* mainContainer = nullptr;
    TwControl* standardContainer = nullptr;
    TwControl* userContainer = nullptr;
    TwControl* rightContainer = nullptr;
    std::vector<Shown> shown;
    std::vector<RecordControl> recordControls;
    std::vector<EnableButton> enableButtons;
    TwEvent<TwOnNotifyParams> allChangedEvent;
    TwEvent<TwOnItemParams<int>> changedEvent;
    // Set by every notification, cleared by RefreshAll: a post the audio thread could not make
    // without waiting is caught up at the next update tick.
    std::atomic<bool> refreshWanted{false};
};
