// TwAudioEffectPluginToAudioPluginAdapter: hosts one effect and presents it to the host adapters as
// a TwAudioPlugin, adding channel names and modes, meters, host synchronisation, multiparameters,
// MIDI controllers, active presets, program slots and the stored state.
#pragma once

#include "dsp/meter_group.h"
#include "effect/adapter/feature_build.h"
#include "foundation/containers/list.h"
#include "foundation/core/object.h"
#include "foundation/event/event.h"
#include "foundation/string/string.h"
#include "plugin/audio_plugin.h"
#include "plugin/host_message.h"
#include "plugin/parameter_table.h"
#include "plugin/plugin_description.h"
#include "plugin/plugin_host.h"

#include "presets/preset_manager.h"
#include "xml/values/name_table.h"
#include "xml/xml_item.h"
#include <atomic>

#include <climits>
#include <cstdint>
#include <memory>
#include <utility>

class TwAudioEffectPlugin;
class TwStoreContext;

// ---------------------------------------------------------------------------------------------
// Seams towards the editor shell and its meters: the adapter feeds and refreshes meters only
// through these small interfaces, so the runtime builds and runs headless and an editor brings
// its own implementations; nothing here creates one.

// What the adapter asks of an open editor. The editor shell implements it; every default does
// nothing, so a test double overrides only what it watches. GUI thread.
class TwAdapterEditorShell {
public:
    virtual ~TwAdapterEditorShell() = default;
    // Repaints the root control (RefreshEditor).
    virtual void InvalidateRoot() {}
    // Lays the root control out again and repaints it.
    virtual void Relayout() {}
    // The channel-mode button's caption; false when there is no such button.
    virtual bool GetChannelModeCaption(TwString& caption) {
        (void)caption;
        return false;
    }
    // Sets the caption as a fixed text.
    virtual void SetChannelModeCaption(const TwString& caption) { (void)caption; }
    virtual void RefreshActivePresetDisplay() {}
    virtual void RefreshABCDControl() {}
    virtual void RefreshMultiParameterEditor() {}
    virtual void RefreshControllerEditor() {}
    // A tick of the editor's update timer (ProcessUpdate): the controls follow the values the
    // host or the effect changed.
    virtual void UpdateValues() {}
    // The parameter set changed (RecreateParameters): the shell builds its controls again, at
    // a moment when none of them is handling input.
    virtual void ParametersChanged() {}
    // The generator build's modulator buttons: the caption of button index, highlighted while
    // its modulator records.
    virtual void SetModulatorCaption(int index, const TwString& caption, bool highlighted) {
        (void)index;
        (void)caption;
        (void)highlighted;
    }
};

class TwAudioEffectPluginToAudioPluginAdapter;
class TwEditorRoot;

// The editor shell's entries, registered by the library that builds editors (it lies above
// this one). Without a registration the adapter makes editors without a root and builds no
// contents. GUI thread.
struct TwAdapterEditorBuilder {
    // The editor root over the module's window system; null: an editor without a window.
    std::unique_ptr<TwEditorRoot> (*createRoot)(TwAudioEffectPluginToAudioPluginAdapter& plugin) =
        nullptr;
    // Builds the editor's controls into the root made by createRoot and sets the references.
    void (*createContents)(TwAudioEffectPluginToAudioPluginAdapter& plugin) = nullptr;
    // Deletes what createContents built, before the references are cleared.
    void (*destroyContents)(TwAudioEffectPluginToAudioPluginAdapter& plugin) = nullptr;
    // Runs a command of the editor's menus (ExecuteMenuCommand).
    void (*executeCommand)(TwAudioEffectPluginToAudioPluginAdapter& plugin, int command) = nullptr;
};
// Registers the builder; answers the one it replaces (tests put it back).
TwAdapterEditorBuilder TwSetAdapterEditorBuilder(const TwAdapterEditorBuilder& builder) noexcept;
TwAdapterEditorBuilder TwGetAdapterEditorBuilder() noexcept;

// References the editor shell sets while an editor exists and DestroyEditorContents clears. The
// adapter only holds them; their types belong to the editor shell.
struct TwAdapterEditorReferences {
    TwAdapterEditorShell* shell = nullptr; // the open editor; null without one
    TwObject* rootControl = nullptr;
    TwObject* channelModeButton = nullptr;    // caption = short name of the channel mode
    TwObject* multiParameterEditor = nullptr; // refreshed by multiparameter changes
    TwObject* controllerEditor = nullptr;     // MIDI learn rows
    TwObject* activePresetDisplay = nullptr;  // refreshed after an active preset loads
    TwObject* upsamplingSelector = nullptr;
    TwObject* settingsWindow = nullptr;

    void Clear() noexcept { *this = TwAdapterEditorReferences(); }
};

// One ramp of the shared block: a value gliding to a target over `length` samples.
struct TwEffectRamp {
    bool active = false;
    std::int32_t position = 0;
    std::int32_t length = 0;
    double value = 0.0;
    double target = 0.0;
};

// The block the adapter shares with its effect (the effect keeps a reference to it). Written by the
// audio thread (gain-reduction factors, ramps) and read by the GUI side without a lock: every
// field is a single word that a reader may see one block late.
struct TwEffectHostData {
    static constexpr int RampCount = 4;
    static constexpr int GainReductionChannels = 8;
    // The state version a fresh adapter stores.
    static constexpr std::int32_t CurrentStateVersion = 393216;

    // An unfinished ramp becomes inactive with its value at its target and its position 0.
    void ResetRamps() noexcept;
    // Every gain-reduction factor back to 1.0 (after each block while meters are shown).
    void ResetGainReduction() noexcept;

    bool sinc = false; // interpolation choice of the flanger and the vibrato ("Sinc")
    TwEffectRamp ramps[RampCount];
    std::int32_t value = 0;
    std::unique_ptr<TwObject> ownedObject; // deleted with the block
    // Lowered by the effect during a block (audio thread), reset to 1.0 after it.
    double gainReduction[GainReductionChannels] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    std::int32_t stateVersion = CurrentStateVersion; // replaced by a loaded document's "Version"
    bool midSide = false;                            // channel mode 3, 4 or 5 (InitProcessing)
    bool editorVisible = true;
    const int* editorMode = nullptr; // points at the adapter's editorMode
};

// One entry of the active preset list: a name and a stored state document as hexadecimal text
// (two characters per byte, zlib-compressed or plain).
struct TwActivePreset {
    TwString name;
    TwString state;
};

// ---------------------------------------------------------------------------------------------

class TwAudioEffectPluginToAudioPluginAdapter : public TwEventTarget,
                                                public TwAudioPlugin,
                                                public TwParameterNotificationTarget {
public:
    // Types defined with their operations in their own headers:
    // the multiparameter and its targets (effect/adapter/multi_parameter.h),
    struct TwMultiParameter;
    struct TwParameterToEdit;
    // a MIDI controller assignment and a note controller (effect/adapter/midi_controller.h).
    struct TwParameterInfo;
    struct TwNoteController;
    // the window that edits one multiparameter (effect/editor/windows/multiparameter_editor.h).
    class MultiParameterEditor;

    // How a multiparameter or controller position maps onto a target's range; stored by name.
    enum RangeMode : int {
        RangeUpAndDown = 0,
        RangeFull = 1,
        RangeUpOnly = 2,
        RangeDownOnly = 3,
        RangeInterval = 4,
        RangeModeCount = 5
    };
    enum TwMultiParameterMode : int {
        MultiParameterNormal = 0,
        MultiParameterSwitch = 1,
        MultiParameterTrigger = 2,
        MultiParameterModeCount = 3
    };
    enum TwMultiParameterValueMode : int {
        MultiParameterValuePercents = 0,
        MultiParameterValueByFirstParameter = 1,
        MultiParameterValueModeCount = 2
    };

    static constexpr int MultiParameterCount = 4;
    static constexpr int ControllerAssignmentCount = 16;
    static constexpr int NoteControllerCount = 4;
    static constexpr int ProgramSlotCount = 8;
    // Slots A to D take part in A-B-C-D morphing.
    static constexpr int MorphSlotCount = 4;
    // MaxLFOBlockSize of a new adapter, and of a loaded state that lacks the key.
    static constexpr int DefaultMaxLFOBlockSize = 32;
    static constexpr int LoadedMaxLFOBlockSize = 256;
    // The state version a document without "Version" has.
    static constexpr std::int32_t UnversionedStateVersion = 328448;

    // Everything empty; the effect comes with Initialize. Sets the receives-MIDI flag unless the
    // build has no MIDI handling.
    explicit TwAudioEffectPluginToAudioPluginAdapter(
        const TwEffectAdapterFeatures& features =
            TwMakeAdapterFeatures(TwEffectAdapterBuild::Full));
    TwAudioEffectPluginToAudioPluginAdapter(const TwAudioEffectPluginToAudioPluginAdapter&) =
        delete;
    TwAudioEffectPluginToAudioPluginAdapter&
    operator=(const TwAudioEffectPluginToAudioPluginAdapter&) = delete;

    // The creation step, run once (GUI thread): creates the effect through the interface
    // function, names the channels, builds automation adapters, presets, multiparameters, the
    // "Dry/wet" assignment, default settings and active presets. Never throws: on failure the
    // adapter stays without an effect and the answer is false.
    bool Initialize(const TwString& pluginName, const TwString& pluginVendor,
                    TwPluginInterfaceFunction interfaceFunction, const TwEditorSize& editorSize);

    // =========== the adapter's own virtual operations ===========

    // Destroys the editor and the effect, then the members (never throws).
    ~TwAudioEffectPluginToAudioPluginAdapter() override;
    // After InitProcessing: meters get channel count and sample rate (adapter_processing.cpp). Does
    // nothing in builds without meters.
    virtual void InitProcessingActivePresets();
    // Rebuilds the automation adapters from the effect's current parameter table (GUI thread).
    virtual void RecreateParameters();
    // Stores or loads the effect's settings and the standard settings (state_document.cpp).
    virtual void StoreSettings(TwStoreContext& context);
    // Copies the effect's largest sub-block length into effectMaximumBlockLength.
    virtual void ReadEffectLimits();
    // After every effect Process with the same sub-block; empty here (audio thread).
    virtual void PostProcess(const TwAudioBlock& block) { (void)block; }
    // The editor's menu commands by number: the seam the editor shell's menus call. Base: the
    // registered builder's command handler; nothing without one.
    virtual void ExecuteMenuCommand(int command);
    // Names a new preset through the naming step of every preset owner (TwEnterPresetName, with
    // the list's preset count and the window as the prompt's owner; a replaced preset keeps its
    // name); when named, stores the settings into the item and answers true, else false.
    virtual bool SavePresetSettings(TwXMLItem& preset, int presetCount, TwControl* window,
                                    bool replacing);
    // Loads the settings from the item, then sends every parameter's value to the host; true.
    virtual bool LoadPresetSettings(TwXMLItem& preset);
    // Randomises every automation adapter by `amount` (adapter_processing.cpp).
    virtual void GenerateRandomSettings(double amount);
    // Hooks of builds that drive parameters from inside the block (the generator build's
    // modulators). Audio thread, under the processing lock: whether such a driver runs now (the
    // sub-blocks are then bounded by MaxLFOBlockSize), and its step at the start of every
    // sub-block, after the host synchronisation record was refreshed. Neither allocates.
    virtual bool IsModulationActive() const noexcept { return false; }
    virtual void PrepareModulation(const TwAudioBlock& block) noexcept { (void)block; }
    // Whether the host's tempo and position are refreshed before every sub-block whatever the
    // effect's table asks (read once by Initialize).
    virtual bool AlwaysWantsHostSync() const noexcept { return false; }
    // The creation step, right after the effect's own automation adapters: a build appends the
    // adapters of what it adds to the effect (GUI thread). Base: nothing.
    virtual void CreateBuildAutomation() {}
    // GenerateRandomSettings, after every adapter was randomised and before processing is
    // prepared again, under the same locks: a build re-rolls what it adds. Base: nothing.
    virtual void RandomizeBuildSettings(double amount) { (void)amount; }
    // Whether the automatic parameter panel shows the parameter; a build whose own editor
    // contents show it answers false. Base: true.
    virtual bool ShowsInParameterPanel(int index) {
        (void)index;
        return true;
    }

    // =========== TwAudioPlugin overrides ===========

    // MIDI (adapter_midi.cpp): the base operation, then controllers and note controllers.
    void ProcessNote(int offset, double time, int channel, int note, double velocity,
                     bool on) override;
    void ProcessAftertouch(int offset, double time, int channel, int note,
                           double pressure) override;
    void ProcessPitchBend(int offset, double time, int channel, double bend) override;
    bool ProcessMIDIController(int offset, double time, int channel, int controller,
                               double value) override;
    // The effect's OnParametersChanged (audio thread, after a smoothing step).
    void OnParameterValuesChanged() override;
    // The state document (state_document.cpp).
    void Store(TwStoreContext& context) override;
    // The TwAudioPlugin values, never below features.minimumChannelCount.
    int GetInputChannelsProcessed() override;
    int GetOutputChannelsProcessed() override;
    int GetInputChannelsToPrepare() override;
    int GetOutputChannelsToPrepare() override;
    // The TwAudioPlugin value, limited to the largest input-bus count the effect declares.
    int GetInputBusCount() override;
    // Invalidates the editor's root control when an editor exists.
    void RefreshEditor() override;
    // Processing (adapter_processing.cpp).
    void InitProcessing() override;
    // The effect's latency and tail (0 and -1 without an effect).
    int GetLatency() override;
    int GetTailSize() override;
    // Processing (adapter_processing.cpp), audio thread except ProcessUpdate.
    int Process(const TwAudioBlock& block) override;
    void ProcessUpdate() override;
    // Deferred-work thread: the base's rebuilds first. Hosts without an editor or idle calls
    // never run ProcessUpdate: a program change still pending a pass after this thread first
    // saw it, while no editor is open, switches the slot here, without sending the values to
    // the host (host calls from this thread are not allowed everywhere); hosts read them back
    // as parameters.
    void RunDeferredWork() override;
    // GUI or deferred-work thread: takes a recorded program change and switches to slot program
    // mod 8, then sends every parameter to the host when tellHost is set. Nothing when none is
    // recorded.
    virtual void ApplyPendingProgramChange(bool tellHost);
    void PreProcessBlock(const TwAudioBlock& block, bool replacing) override;
    void PostProcessBlock(const TwAudioBlock& block, bool replacing) override;
    // Editor shell: the adapter builds no contents of its own (a build's editor shell adds its
    // controls here and fills editorReferences); DestroyEditorContents clears every editor-side
    // reference.
    void CreateEditorContents() override;
    void DestroyEditorContents() override;
    // The editor control with the registered builder's root (none without a builder).
    TwEditor* CreateEditorControl(TwObject* parent, const TwString& style) override;
    // Records the flag here and in the shared block.
    void SetEditorVisible(bool visible) override;
    // Forwards to the host adapter, then offers the pair to the recording multiparameters.
    void SendAutomation(int index, double value) override;

    // =========== the effect's notifications (host codes 4 to 7) ===========

    void OnDropTemporaryParameters() override;
    void OnParameterSetChanged() override;
    void OnReconnectParameters() override;
    void OnEffectBlockLengthChanged() override;
    // The effect changed one of its parameters itself (a control of its own, its update): the
    // change route sends the parameter's values to the host as an edit at its next pass.
    void OnEffectChangedParameter(std::intptr_t recordIndex) override;
    // The change route's pass (GUI thread): with an editor open and no block to run it, the
    // effect's update that a parameter change asked for, under the processing lock, so that
    // the editor shows what it leads to.
    void ApplyPendingUpdates() override;
    // Appends the effect's editor description to the list below unless it is there already.
    void OnEditorDescriptionBound(TwParameterEditorDescription& description) override;
    // The effect's editor descriptions bound with the parameter callbacks (borrowed).
    const TwList<TwParameterEditorDescription*>& GetEditorDescriptions() const noexcept {
        return editorDescriptions;
    }

    // =========== construction and channels (audio_effect_plugin_adapter.cpp) ===========

    // Appends the input and output channel names for `busCount` input buses (sidechains
    // included) and sets channelsPerBus. Runs once, before any processing.
    void NameChannels(int busCount);
    // Stops the automation update thread and deletes the automation adapters (never throws).
    void ClearAutomationAdapters() noexcept;

    // Value enumerations: names of valid indexes, indexes of names (0 for empty or unknown).
    static TwString GetRangeModeName(int index);
    static TwString GetMultiParameterModeName(int index);
    static TwString GetMultiParameterValueModeName(int index);
    static int ParseRangeModeName(const TwString& text);
    static int ParseMultiParameterModeName(const TwString& text);
    static int ParseMultiParameterValueModeName(const TwString& text);
    // Index of a stored channel-mode name; 0 when empty or unknown ("Mid" is not a stored name).
    static int LookupChannelModeName(const TwString& text);
    // "<p><b>" menu name "</b><p>" and the translated description; mode 0 for an unknown mode.
    static TwString GetChannelModeHelpText(int mode);
    // When the channel-mode button exists and shows another caption, sets it (editor seam).
    void UpdateChannelModeCaption();
    // "<vendor> <name>", the product name the module answers.
    TwString GetProductName() const;
    // The module's data folder (empty without one).
    TwString GetDataFolder() const;

    // =========== operations defined by the other adapter files ===========

    // Multiparameters (multi_parameter*.cpp). MapRange maps a position in [-1, 1] onto a
    // normalised value under a RangeMode.
    static double MapRange(double position, double base, double intervalEnd, double range, int mode,
                           bool invert) noexcept;
    // Creation step: the four multiparameters (owner, index) and their automation adapters.
    void BuildMultiParameters();
    // Offers a parameter change to each recording multiparameter (SendAutomation, GUI thread).
    void RecordMultiParameterValue(int index, double value);
    // After the parameters were rebuilt: every target found again by its parameter ID.
    void RebindMultiParameterTargets();
    void StoreMultiParameters(TwStoreContext& context);

    // MIDI controllers (midi_controller*.cpp): the constructor creates the records unless the
    // build has no MIDI handling.
    void CreateMIDIControllers();
    // Creation step: controller 0 bound to "Dry/wet" when it is free and the parameter exists.
    void AssignDryWetController();
    // After an active preset loads: the multiparameters' default assignments.
    void AssignMultiParameterControllers();
    // After the parameters were rebuilt: every assignment found again by its parameter ID.
    void ResolveControllers();
    void StoreControllers(TwStoreContext& context);

    // MIDI and processing (adapter_midi.cpp, adapter_processing.cpp).
    double NoteToControllerValue(int controllerIndex, int note, double bend) const noexcept;
    void PrepareForProcessing(const TwAudioBlock& block) noexcept;
    void ApplyPendingEffectUpdate() noexcept;
    // The record the effect's Process receives, from the transport: the song position of a
    // sub-block (its block's), or the host block's start.
    void GetHostSyncInfo(double songPosition) noexcept;
    void GetHostSyncInfo() noexcept;
    void SetMeterChannelCount(int channels);
    void SetMeterSampleRate(double sampleRate);

    // State, active presets, program slots, morphing (state_document*, active_presets*,
    // program_slots*, morphing*).
    void StoreStandardSettings(TwStoreContext& context);
    void StoreActivePresets(TwStoreContext& context);
    void StoreCurrentPresetIndex(TwStoreContext& context);
    void ActualiseAfterLoading();
    // Creation step: reads the active preset list; loads its first entry when no default
    // settings were found.
    void LoadActivePresetList(bool defaultSettingsFound);
    void LoadActivePreset();
    // Switches to the requested slot; tellHost: every parameter is sent to the host afterwards.
    void OnChangePreset(bool tellHost = true);
    void OnPresetMorph();

    // Stable sorts of pointer lists (parameter and menu lists of the editor): neighbours are
    // exchanged in a sweep up and then a sweep down until a sweep exchanges nothing. By the
    // records' names (TwNameOf) or their integer keys (TwKeyOf). Null entries are not allowed.
    template <typename T>
    static void SortByName(TwList<T*>& list) {
        SortPointers(list, TwCompareByName());
    }
    template <typename T>
    static void SortByOrder(TwList<T*>& list) {
        SortPointers(list, TwCompareByKey());
    }
    template <typename T, typename Compare>
    static void SortPointers(TwList<T*>& list, Compare compare) {
        int low = 0;
        int high = list.Count() - 1;
        bool exchanged = true;
        while (exchanged && low < high) {
            exchanged = false;
            for (int i = low; i < high; ++i) {
                if (compare(list[i], list[i + 1]) > 0) {
                    std::swap(list[i], list[i + 1]);
                    exchanged = true;
                }
            }
            --high;
            if (!exchanged) {
                break;
            }
            exchanged = false;
            for (int i = high; i > low; --i) {
                if (compare(list[i - 1], list[i]) > 0) {
                    std::swap(list[i - 1], list[i]);
                    exchanged = true;
                }
            }
            ++low;
        }
    }

    // =========== access ===========

    TwAudioEffectPlugin* GetEffect() const noexcept { return effect; }
    TwAudioEffectPluginHost* GetPluginHost() const noexcept { return pluginHost.get(); }
    // The effect's description; null without an effect.
    TwPluginDescription* GetEffectDescription() const noexcept;
    const TwEffectAdapterFeatures& GetFeatures() const noexcept { return features; }
    TwMultiParameter* GetMultiParameter(int index) const noexcept {
        return index >= 0 && index < MultiParameterCount ? multiParameters[index].get() : nullptr;
    }
    // What the creation step read from the effect's table; whether it finished.
    bool WantsHostSync() const noexcept { return hostSyncWanted; }
    bool IsParameterTableDynamic() const noexcept { return dynamicParameterTable; }
    bool ReportsGainReduction() const noexcept { return effectReportsGainReduction; }
    int GetEffectMaximumBlockLength() const noexcept { return effectMaximumBlockLength; }
    bool IsCreationDone() const noexcept { return creationDone; }
    // The record shared with the effect.
    TwEffectHostData& GetEffectHostData() noexcept { return hostData; }
    // Record index -> automation adapter.
    const TwParameterIndexMap& GetAutomationAdapterTable() const noexcept {
        return automationAdapterTable;
    }
    // Whether the automation adapter is a multiparameter's (its value or one of its range
    // values), which the multiparameter editor shows rather than the parameter panel.
    bool IsMultiParameterAdapter(const AutomationAdapter* adapter) const noexcept;
    // The editor shell's references (the shell sets them while an editor exists).
    TwAdapterEditorReferences& GetEditorReferences() noexcept { return editorReferences; }
    // The editor mode the shared record points at (0 "Sliders", 1 "Knobs").
    const int& GetEditorModeSetting() const noexcept { return editorMode; }
    // The editor-mode command: the mode the next build of the editor shows (GUI thread).
    void SetEditorModeSetting(int mode) noexcept { editorMode = mode; }
    TwAdapterMeterGroup& GetMeterGroup() noexcept { return meterGroup; }
    // What the effect's Process receives (audio thread).
    const TwHostSyncInfo& GetProcessSyncInfo() const noexcept { return hostSyncInfo; }
    // Sub-block limit while a multiparameter glides (any thread).
    int GetMaxLFOBlockSize() const noexcept {
        return MaxLFOBlockSize.load(std::memory_order_relaxed);
    }
    // The settings window's automation protection: one store the audio thread reads at the next
    // block (GUI thread, no lock).
    void SetMaxLFOBlockSize(int length) noexcept {
        MaxLFOBlockSize.store(length, std::memory_order_relaxed);
    }
    // The next block takes every parameter at its value instead of gliding to it (processing
    // lock held, as after a morph sweep).
    void SkipNextSmoothing() noexcept { smoothingFirstBlock = true; }
    bool IsPerSampleMultiParameterActive() const noexcept { return perSampleMultiParameterActive; }
    // Notes held (audio thread); the note of the last note-on that drove a note controller.
    int GetHeldNoteCount() const noexcept { return heldNotes; }
    std::uint8_t GetLastNote() const noexcept { return lastNote; }
    // The controller assignments and note controllers; null in the older build.
    TwParameterInfo* GetControllerAssignments() const noexcept {
        return controllerAssignments.get();
    }
    TwNoteController* GetNoteControllers() const noexcept { return noteControllers.get(); }
    // MIDI notifications to the GUI thread (channel, controller number).
    TwEvent<TwOnItemParams<std::intptr_t>>& GetMIDINotificationEvent() noexcept {
        return itemEvent;
    }
    // Program slots (GUI thread): the current one, the one a switch goes to next, the one
    // before the current, and a slot's stored state (slot 0 to ProgramSlotCount - 1).
    int GetCurrentProgramSlot() const noexcept { return currentProgramSlot; }
    void SetRequestedProgramSlot(int slot) noexcept { requestedProgramSlot = slot; }
    int GetRequestedProgramSlot() const noexcept { return requestedProgramSlot; }
    int GetPreviousProgramSlot() const noexcept { return previousProgramSlot; }
    const TwXMLItem& GetProgramSlot(int slot) const noexcept { return programSlots[slot]; }
    // The preset manager (its name, path and current preset index).
    const TwPresetManagerT<TwAudioEffectPluginToAudioPluginAdapter>&
    GetPresetManager() const noexcept {
        return presetManager;
    }
    // The active preset list read at creation, its current entry, and the "Edit" flag: the
    // live settings were edited since the entry loaded, and the editor shows its full page
    // rather than the active presets (GUI thread).
    const TwList<TwActivePreset>& GetActivePresets() const noexcept { return activePresets; }
    int GetCurrentActivePreset() const noexcept { return currentActivePreset; }
    void SetCurrentActivePreset(int index) noexcept { currentActivePreset = index; }
    bool IsActivePresetEdited() const noexcept { return activePresetEdited; }
    void SetActivePresetEdited(bool edited) noexcept { activePresetEdited = edited; }
    // The settings window sets the online-exchange address (GUI thread).
    TwPresetManagerT<TwAudioEffectPluginToAudioPluginAdapter>& GetPresetManager() noexcept {
        return presetManager;
    }

protected:
    // Program slots A to H with the slot indexes (the maker's subclass fills and stores them;
    // switching and morphing are the adapter's). GUI thread; a program change from MIDI is
    // deferred off the audio thread.
    TwXMLItem programSlots[ProgramSlotCount];
    int currentProgramSlot = 0;
    int requestedProgramSlot = 0;
    int previousProgramSlot = -1;
    // The effect's editor descriptions (borrowed from its parameter table).
    TwList<TwParameterEditorDescription*> editorDescriptions;
    // Deferred-work thread only: a program change was pending at its previous pass.
    bool programChangeSeenByWorker = false;

    // The state below is the adapter's own; a maker's subclass (and the tests' adapter) reach
    // it as the adapter's files do, everyone else through the operations above.

    // Copies a maker's controller assignments in under the processing lock (midi_controller.h).
    friend void TwTakeOverControllers(TwAudioEffectPluginToAudioPluginAdapter& adapter,
                                      const TwParameterInfo* assignments,
                                      const TwNoteController* notes);

    const TwEffectAdapterFeatures features;

    // ---- the effect (set by the creation step, GUI thread; read by every thread) ----
    // The effect's host record (owned: deleting it deletes the effect) and the effect.
    std::unique_ptr<TwAudioEffectPluginHost> pluginHost;
    TwAudioEffectPlugin* effect = nullptr;
    // What the effect's table announces: host time wanted, a dynamic table, gain reduction.
    bool hostSyncWanted = false;
    bool dynamicParameterTable = false;
    bool effectReportsGainReduction = false;
    // The creation step has finished.
    bool creationDone = false;
    // Shared with the effect (it holds a pointer to it): single words written by the audio
    // thread and read by the GUI side one block late at worst.
    TwEffectHostData hostData;

    // ---- parameters (GUI thread, under the editor and processing locks) ----
    // The editor control that shows the parameters; the parameter builder gets its address.
    TwObject* parameterEditor = nullptr;
    // Record index -> automation adapter, filled by the parameter builder.
    TwParameterIndexMap automationAdapterTable;

    // ---- editor (GUI thread) ----
    // Editor-side references and the editor mode (0 "Sliders", 1 "Knobs").
    TwAdapterEditorReferences editorReferences;
    int editorMode = TwEditorModeSliders;
    // The meters: set up on the GUI thread under both locks, fed by the audio thread.
    TwAdapterMeterGroup meterGroup;
    // Raised where the meters' channel count changed (any thread); ProcessUpdate, on the GUI
    // thread, lowers it and lays the editor out.
    std::atomic<bool> meterLayoutPending{false};

    // ---- audio thread (processing lock held) ----
    // Passed to the effect's Process; all five -1 at construction.
    TwHostSyncInfo hostSyncInfo;
    // The effect's largest sub-block length (ReadEffectLimits). No effect: no limit.
    int effectMaximumBlockLength = INT_MAX;
    // A per-sample multiparameter transition runs (pre-block step).
    bool perSampleMultiParameterActive = false;
    // Sub-block limit while a multiparameter glides, and the automation protection length.
    // Atomic: a state load sets it while the audio thread reads it.
    std::atomic<int> MaxLFOBlockSize{DefaultMaxLFOBlockSize};
    // +1 per note-on, -1 per note-off; 0 after InitProcessing.
    int heldNotes = 0;
    // The note of the last note-on that drove a note controller.
    std::uint8_t lastNote = 0;

    // ---- multiparameters and MIDI controllers (built by the creation step; read on the audio
    // thread without a lock, changed on the GUI thread under the processing lock) ----
    // The four multiparameters; null in builds without them and before Initialize.
    TwHostedPtr<TwMultiParameter> multiParameters[MultiParameterCount] = {
        {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}};
    // Sixteen controller assignments and four note controllers (arrays of those counts); null
    // in the older build.
    std::unique_ptr<TwParameterInfo[], void (*)(TwParameterInfo*)> controllerAssignments{nullptr,
                                                                                         nullptr};
    std::unique_ptr<TwNoteController[], void (*)(TwNoteController*)> noteControllers{nullptr,
                                                                                     nullptr};
    // MIDI notifications to the GUI thread: item = channel 1 to 16, value = controller number
    // (128 pressure, 129 pitch bend).
    TwEvent<TwOnItemParams<std::intptr_t>> itemEvent;

    // ---- presets and state (GUI thread) ----
    // The active preset list, its current entry and whether the live settings were edited
    // since it loaded.
    TwList<TwActivePreset> activePresets;
    int currentActivePreset = 0;
    bool activePresetEdited = false;
    // The preset manager; its current preset index is part of the stored state.
    TwPresetManagerT<TwAudioEffectPluginToAudioPluginAdapter> presetManager;
    // The A-B-C-D control of the editor.
    TwObject* abcdControl = nullptr;
};

// The value enumerations as TwValueEnum sees them.
template <>
struct TwEnumTraits<TwAudioEffectPluginToAudioPluginAdapter::RangeMode> {
    static constexpr int Count = TwAudioEffectPluginToAudioPluginAdapter::RangeModeCount;
    static TwString GetName(int value) {
        return TwAudioEffectPluginToAudioPluginAdapter::GetRangeModeName(value);
    }
    static int ParseName(const TwString& text) {
        return TwAudioEffectPluginToAudioPluginAdapter::ParseRangeModeName(text);
    }
};
template <>
struct TwEnumTraits<TwAudioEffectPluginToAudioPluginAdapter::TwMultiParameterMode> {
    static constexpr int Count = TwAudioEffectPluginToAudioPluginAdapter::MultiParameterModeCount;
    static TwString GetName(int value) {
        return TwAudioEffectPluginToAudioPluginAdapter::GetMultiParameterModeName(value);
    }
    static int ParseName(const TwString& text) {
        return TwAudioEffectPluginToAudioPluginAdapter::ParseMultiParameterModeName(text);
    }
};
template <>
struct TwEnumTraits<TwAudioEffectPluginToAudioPluginAdapter::TwMultiParameterValueMode> {
    static constexpr int Count =
        TwAudioEffectPluginToAudioPluginAdapter::MultiParameterValueModeCount;
    static TwString GetName(int value) {
        return TwAudioEffectPluginToAudioPluginAdapter::GetMultiParameterValueModeName(value);
    }
    static int ParseName(const TwString& text) {
        return TwAudioEffectPluginToAudioPluginAdapter::ParseMultiParameterValueModeName(text);
    }
};
