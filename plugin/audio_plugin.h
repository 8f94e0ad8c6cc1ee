// TwAudioPlugin: the plug-in object both host adapters drive: parameters as automation adapters,
// channel layout, block processing, editor state and the per-plug-in defaults.
#pragma once

#include "foundation/containers/array_queue.h"
#include "foundation/containers/list.h"
#include "foundation/string/string.h"
#include "foundation/sync/lock.h"
#include "foundation/text/string_list.h"
#include "plugin/audio_block.h"
#include "plugin/audio_plugin_adapter.h"
#include "plugin/host_transport.h"
#include "plugin/midi_processor.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <thread>

class TwObject;
class TwXMLItem;
class TwStoreContext;
class TwResamplerState;
class TwAudioEffectPlugin;
class TwAudioEffectPluginHost;
class TwResourceLibrary;
// The effect adapter's map from parameter record index to automation adapter (eight lists of
// {record index, adapter} pairs); defined with the parameter table builder.
class TwParameterIndexMap;
// The route of every value change to the host and the open editor
// (plugin/parameter_change_route.h).
class TwParameterChangeRoute;

// An object created and deleted by code that knows its complete type: the creator passes its
// deleter with the pointer, so that the holder's destructor needs no definition of the class.
template <typename T>
using TwHostedPtr = std::unique_ptr<T, void (*)(T*)>;

// Channel modes: which channels of a stereo bus the effect processes (stored names, display names
// and short labels below).
enum TwChannelMode : int {
    TwChannelModeLeftRight = 0,
    TwChannelModeLeft = 1,
    TwChannelModeRight = 2,
    TwChannelModeMid = 3,
    TwChannelModeSide = 4,
    TwChannelModeMidSide = 5,
    TwChannelModeLeftRightNegative = 6,
    TwChannelModeSurround = 7,
    TwChannelModeCount = 8
};

// One row of the channel-mode table.
struct TwChannelModeInfo {
    const char* storedName;  // name in the plug-in state
    const char* displayName; // name in the channel-mode value and menus
    const char* shortName;   // label of the editor's button
    int inputChannels;       // input channels the effect processes
    int outputChannels;      // output channels per bus
};

// The table, indexed by mode; a mode outside 0..7 gives the row of mode 0.
const TwChannelModeInfo& TwGetChannelModeInfo(int mode) noexcept;

// Editor modes, stored by name under "EditorMode".
inline constexpr int TwEditorModeSliders = 0;
inline constexpr int TwEditorModeKnobs = 1;

// The host's transport state, written by the host adapters before each block.
struct TwTransportFlags {
    bool playing = false;
    bool positionJumped = false;
    bool transportChanged = false;
    bool refreshTempo = false;
    bool refreshPosition = false;
};

// Where a plug-in finds its module's data folder (which holds "GlobalConfiguration.xml") and
// resource library (which holds the factory presets, "twpresets"). By default both come from the
// process's module object (TwGetModule); a hook registered here takes their place (a host built
// on the framework, tests). Without hook and module a plug-in has no data folder (defaults are
// neither read nor written) and no factory presets.
struct TwAudioPluginModuleAccess {
    TwString (*getDataFolder)() = nullptr;                // empty text: no data folder
    TwResourceLibrary* (*getResourceLibrary)() = nullptr; // null: no resources
};
void TwSetAudioPluginModuleAccess(const TwAudioPluginModuleAccess& access) noexcept;
TwAudioPluginModuleAccess TwGetAudioPluginModuleAccess() noexcept;

// What a host adapter's kept routing of blocks depends on: the block layout and the counts of
// the channel names. The default matches no plug-in, so a first block always builds a routing.
struct TwAudioPluginShape {
    TwAudioBlockLayout layout{-1, -1, -1, -1};
    int inputNames = -1;
    int outputNames = -1;
    constexpr bool operator==(const TwAudioPluginShape&) const noexcept = default;
};

// Flag of SetParameter and SetParameterIfChanged: change the value without telling anyone.
inline constexpr int TwParameterQuiet = 1;

class TwAudioPlugin : public TwMIDIProcessor {
public:
    // Defined with the parameter kinds (plugin/automation_adapter.h).
    class AutomationAdapter;
    // Defined with the editor hosting (plugin/editor_hosting.h): the editor control and the
    // thread that hands pending editor updates to the GUI thread.
    class TwEditor;
    class AutomationUpdateRequestThread;
    // Defined in plugin/deferred_work_thread.h: the worker that runs RunDeferredWork.
    class DeferredWorkThread;

    // One entry of the smoothing table per automation value.
    struct SmoothingEntry {
        int adapterIndex = 0;
        int valueIndex = 0;
        double lastValue = 0.0;
        double target = 0.0;
        double current = 0.0;
        double step = 0.0; // per sample
        bool smoothed = false;
        bool moving = false;
    };

    // One entry of the identifier table.
    struct IdentifierEntry {
        TwString identifier;
        int index = 0;
    };
    static constexpr int IdentifierBucketCount = 32;

    // Factory presets from the module's resource "twpresets"; everything else empty or default.
    TwAudioPlugin();
    TwAudioPlugin(const TwAudioPlugin&) = delete;
    TwAudioPlugin& operator=(const TwAudioPlugin&) = delete;

    // ---- the plug-in's own virtual operations ----

    // Parameters visible to the host.
    virtual int GetParameterCount();
    // After each smoothing step (audio thread). Base: nothing.
    virtual void OnParameterValuesChanged();
    // Parameter access by flat index (any host or GUI thread). A NaN value is ignored and values
    // outside 0..1 are clamped. flags non-zero: change the value without notification.
    virtual void SetParameter(int index, double value, int flags);
    // SetParameter only when |GetParameter(index) - value| > 1e-7.
    virtual void SetParameterIfChanged(int index, double value, int flags);
    virtual double GetParameter(int index);
    // Prefix and section, a space and the name; the name alone without prefix and section.
    virtual TwString GetParameterName(int index);
    virtual TwString GetParameterShortName(int index);
    // Base: empty.
    virtual TwString GetParameterLabel(int index);
    // The adapter's identifier, after the prefix and a space when there is a prefix.
    virtual TwString GetParameterID(int index);
    virtual TwString GetParameterValueName(int index);
    virtual TwString GetParameterValueNameFrom01(int index, double value);
    virtual double ParseParameterValueName(int index, const TwString& text);
    virtual TwString GetParameterUnitsName(int index);
    virtual int GetParameterType(int index);
    virtual double GetParameterDefaultValue(int index);
    ~TwAudioPlugin() override;
    // Stores or loads the plug-in state; when loading and an editor exists it relays out the
    // editor. Base: nothing else (the effect adapter stores the state).
    virtual void Store(TwStoreContext& context);
    // Channel counts per bus (channel mode and processed-channel override applied).
    virtual int GetInputChannelsProcessed();
    virtual int GetOutputChannelsProcessed();
    virtual int GetInputChannelsToPrepare();
    virtual int GetOutputChannelsToPrepare();
    virtual int GetInputBusCount();
    virtual int GetOutputBusCount();
    // Base: nothing (the effect adapter refreshes its editor control).
    virtual void RefreshEditor();
    // Re-prepares processing (rate, layout, up-sampling, latency) and clears what the block path
    // remembers (delay lines, resampler filters, smoothing), so the next block starts as a fresh
    // instance's: hosts run it on every resume. Takes the editor lock, then the processing lock.
    virtual void InitProcessing();
    // The effect's latency in processing samples. Base: 0.
    virtual int GetLatency();
    // Base: -1.
    virtual int GetTailSize();
    // Tells the host adapter, when there is one.
    virtual void UpdateLatency();
    // Outputs are clamped to [-limit, +limit] after down-sampling; negative: no limit (base).
    virtual double GetOutputLimit();
    // A channel the channel mode leaves unprocessed (audio thread). Base: nothing.
    virtual void OnChannelUnprocessed(int bus, int channel, const float* input, float* output,
                                      int frames);
    // One sub-block (audio thread). Answers a result that ProcessBlock passes on. Base: 0.
    virtual int Process(const TwAudioBlock& block);
    // GUI side: the VST 2 idle call and the editor's 50 ms timer. Base: nothing.
    virtual void ProcessUpdate();
    // GUI thread, at the start of each pass of the change route after the host edits went out:
    // what a block would run for changes while no block runs. Base: nothing.
    virtual void ApplyPendingUpdates();
    // Deferred-work thread (never the audio thread, never the GUI thread): work a block only
    // recorded and that must not wait for a GUI side, which a host without an editor or idle
    // calls never runs. No GUI work here. Does nothing in the base.
    virtual void RunDeferredWork();
    // Any thread, the audio thread included (lock-free): asks the deferred-work thread's next
    // pass to run the special parameters' pending rebuilds.
    void RequestDeferredWork() noexcept {
        deferredWorkRequested.store(true, std::memory_order_release);
    }
    // Whether the calling thread is the one that ran the latest block (ProcessAudio records it).
    bool IsAudioThread() const noexcept {
        return std::this_thread::get_id() == audioThread.load(std::memory_order_acquire);
    }
    // Before and after each host block (audio thread, processing lock held). Base: nothing.
    virtual void PreProcessBlock(const TwAudioBlock& block, bool replacing);
    virtual void PostProcessBlock(const TwAudioBlock& block, bool replacing);
    // Editor hosting (defined in plugin/editor_hosting.cpp).
    virtual bool InitializeTwWindows();
    virtual TwEditor* CreateEditorControl(TwObject* parent, const TwString& style);
    // Base: nothing.
    virtual void CreateEditorContents();
    virtual void DestroyEditorContents();
    // Asks the host adapter; when it agrees, resizes the editor control (editor_hosting.cpp).
    virtual bool ResizeEditor(const TwEditorSize& size);
    // Keeps the flag.
    virtual void SetEditorVisible(bool visible);
    // Passes an editor change to the host adapter (nothing without one).
    virtual void SendAutomation(int index, double value);

    // ---- TwMIDIProcessor: MIDI output goes to the host adapter ----
    void GenerateMIDIEvent(int offset, const std::uint8_t* bytes) override;

    // ---- parameters (any thread) ----

    TwString GetParameterSection(int index);
    TwString GetParameterNameWithoutSection(int index);
    // Index of the parameter with that identifier: exact, then "Band 1 " + identifier, then the
    // best word score; 0 for an empty identifier or when nothing scores.
    int FindParameterByID(const TwString& identifier);
    // Appends an adapter (owned unless the adapter says otherwise); renumber afterwards with
    // UpdateAutomationAdapters.
    void AddAutomationAdapter(AutomationAdapter* adapter);
    // Appends a temporary adapter, which the plug-in frees itself.
    void AddTemporaryAutomationAdapter(AutomationAdapter* adapter);
    // Sorts (when asked), numbers the adapters and rebuilds the smoothing table.
    void UpdateAutomationAdapters();
    // Removes the temporary adapters (deleting the owned ones) and clears pending updates.
    void DestroyTemporaryAutomationAdapters();
    // Rebuilds the temporary adapters of a dynamic effect (defined with the table builder).
    void UpdateTemporaryAutomationAdapters();
    // Builds one adapter per parameter description (defined with the table builder).
    void CreateParameters(TwAudioEffectPluginHost* host, TwAudioEffectPlugin* effect,
                          TwParameterIndexMap& indexMap, TwObject** editorSlot,
                          const TwString& prefix);
    // SendAutomation of every visible parameter's value.
    void SendAllParameters();
    // The same as SendAutomation (the name the adapters and preset code use).
    void SendParameterToHost(int index, double value) { SendAutomation(index, value); }
    // The adapter holding the flat index and the index inside it; null when there is none.
    AutomationAdapter* FindAutomationAdapter(int index, int& subIndex) const noexcept;
    int GetAutomationAdapterCount() const noexcept { return automationAdapters.Count(); }
    AutomationAdapter* GetAutomationAdapter(int i) const noexcept;

    // ---- defaults in "GlobalConfiguration.xml" (GUI thread) ----

    TwString GetGlobalConfigurationPath();
    // Loads the file into item; a missing or damaged file leaves an empty "Configuration" (a
    // damaged one is reported).
    void LoadGlobalConfiguration(TwXMLItem& item);
    // Names the item "Configuration" and saves it as UTF-8, atomically; a damaged file at the
    // path is first kept as path + ".damaged". A write failure throws.
    void SaveGlobalConfiguration(TwXMLItem& item);
    // "DefaultSettings": the current settings as a compressed document in upper-case
    // hexadecimal. Loading also takes the plain sub-tree of earlier versions; false when there is
    // none or it does not decode.
    void SetDefaultSettingsToCurrent();
    bool LoadDefaultSettings();
    TwEditorSize GetDefaultEditorSize();
    void SetDefaultEditorSize(const TwEditorSize& size);
    // Writes the editor's current size as the default (editor_hosting.cpp).
    void StoreEditorSizeAsDefault();
    int GetEditorMode();
    void SetEditorMode(int mode);
    // Replaces the preset list with the "preset" items of the file, when it exists and reads as
    // a whole document; true then. A missing or damaged file (cut short included) keeps the
    // list and answers false.
    bool LoadPresetsFile(const TwString& path);
    const TwList<TwXMLItem*>& GetPresetList() const noexcept { return presetList; }

    // ---- editor hosting (GUI thread; defined in plugin/editor_hosting.cpp) ----

    bool CreateEditor();
    bool RebuildEditor();
    void DestroyEditor();
    // Gives the editor its size and the stored default size, under the editor lock.
    void ApplyEditorSize();
    // Queues an editor update for the adapter: raises its flag and the update thread's request.
    // Any thread, the audio thread included: no lock, no allocation.
    int NeedUpdateEditor(AutomationAdapter* adapter);
    // The adapters whose editor update is queued (GUI thread; under the processing lock).
    int GetQueuedEditorUpdateCount();
    TwEditor* GetEditor() const noexcept { return editor.get(); }
    // The GUI side's update: ProcessUpdate, then a pass of the change route. The VST 2 idle call
    // and the editor's timer run it.
    void RunGuiUpdate();
    // The route every value change takes to the host and the open editor (GUI thread, except
    // its RequestHostEdit).
    TwParameterChangeRoute& GetChangeRoute() noexcept { return *changeRoute; }

    // ---- host adapters ----

    // Host rate; processing rate = rate x upsampling factor. Does not re-prepare processing.
    void SetSampleRate(int rate);
    int GetSampleRate() const noexcept { return hostSampleRate; }
    int GetProcessingSampleRate() const noexcept { return processingSampleRate; }
    int GetUpsamplingFactor() const noexcept { return upsamplingFactor; }
    bool IsHighQualityResampling() const noexcept { return highQualityResampling; }
    int GetChannelMode() const noexcept { return channelMode.load(); }
    // Stores both counts; InitProcessing runs when their maximum changes the processing count.
    void SetChannelCounts(int inputs, int outputs);
    void SetHostAdapter(TwAudioPluginAdapter* adapter) noexcept { hostAdapter = adapter; }
    // "VST" or "VST3", set by the host adapter.
    void SetHostType(const TwString& type) { hostType = type; }
    const TwString& GetHostType() const noexcept { return hostType; }

    // ---- identity and layout (read by any thread once set up) ----

    const TwString& GetName() const noexcept { return name; }
    const TwString& GetVendor() const noexcept { return vendor; }
    const TwStringList& GetInputChannelNames() const noexcept { return inputChannelNames; }
    const TwStringList& GetOutputChannelNames() const noexcept { return outputChannelNames; }
    int GetChannelsPerBus() const noexcept { return channelsPerBus; }
    // Channels of a bus the plug-in processes; -1: all of them.
    int GetProcessedChannelOverride() const noexcept { return processedChannelOverride; }
    // Channels per bus the host connects (SetChannelCounts); -1 until a host adapter says.
    int GetHostOutputChannels() const noexcept { return processedOutputChannels; }
    // Host adapter, before processing: hosts that know only stereo buses get at most
    // `inputChannels` inputs and `outputChannels` outputs in buses of two.
    void NarrowToStereoBuses(int inputChannels, int outputChannels);
    bool ReceivesMIDI() const noexcept { return receivesMIDI; }
    bool SendsMIDI() const noexcept { return sendsMIDI; }
    // The host adapter asks the host for time information.
    bool WantsHostTime() const noexcept { return wantsHostTime; }
    // The largest host block processing is prepared for.
    int GetMaximumBlockSize() const noexcept { return maximumBlockSize; }
    bool IsEditorVisible() const noexcept { return editorVisible; }
    // The editor size the effect adapter was created with, and the stored default editor mode.
    TwEditorSize GetEditorSize() const noexcept { return editorSize; }
    int GetDefaultEditorMode() const noexcept { return defaultEditorMode; }
    // Bypass (any thread, no lock): blocks pass their inputs through the latency queues.
    void SetBypass(bool bypassed) noexcept { bypass.store(bypassed); }
    bool IsBypassed() const noexcept { return bypass.load(); }
    // Audio thread, before the block (or between blocks for event times): takes the host's time
    // information. At a block start the refresh flags are raised; with wantsHostTime the time,
    // the loop and the playing, jump and change flags follow the report (plugin/host_transport.h).
    void SetHostTransport(const TwHostTimeReport& report) noexcept;
    // Forgets the last playing position (a new host session): the next block is no locate.
    void ResetHostTransport() noexcept;
    double GetLastSongPosition() const noexcept { return lastSongPosition; }
    TwAudioPluginAdapter* GetHostAdapter() const noexcept { return hostAdapter; }

    // ---- block processing ----

    // The shape of the blocks this plug-in takes: its bus counts, channels per bus and buses of
    // TwBusSlotCount slots. A host adapter builds each host block with it.
    TwAudioBlockLayout GetBlockLayout();
    // The block layout with the channel-name counts: a host adapter rebuilds its routing when
    // this changes.
    TwAudioPluginShape GetShape();
    // Audio thread: one host block, built by the host adapter with GetBlockLayout (slot stride
    // TwBusSlotCount). The block's buses beyond the plug-in's own are not touched. Empty slots
    // of the block's arrays are repaired in place (stand-in buffers). replacing: overwrite the
    // outputs; otherwise add to them. Never throws, never waits while the plug-in is busy
    // (silence instead), allocates nothing once processing is prepared for the block length.
    void ProcessAudio(const TwAudioBlock& block, bool replacing) noexcept;
    // The block loop: channel mode, sub-blocks, smoothing; answers the last Process result.
    int ProcessBlock(const TwAudioBlock& block);
    // Editor lock, then processing lock; stores the factor and re-prepares when it changed.
    void SetUpsamplingFactor(int factor);
    // The same for the resampling quality.
    void SetHighQualityResampling(bool highQuality);
    // Switches the channel mode under the processing lock and resets the channel-mode delay.
    void SetChannelMode(int mode);
    // Grows every buffer so that blocks of up to `frames` host samples never allocate
    // (processing lock). InitProcessing keeps the largest size asked for.
    void SetMaximumBlockSize(int frames);
    // Latency in host samples: effect latency / factor, plus the resampler's.
    int GetProcessingLatency();
    void ResetLatencyQueue();
    void RepairChannelPointers(float** pointers, int validCount, int busCount, bool isInput,
                               int frames);
    void PrepareScratchBuffers(int frames);
    TwResamplerState* PrepareResampler(int channel, bool configure);
    bool InterpolationPrepare(int frames);
    void InterpolationProcess(int frames);
    void InterpolationFinish();
    // Busy: blocks output silence while processing is re-initialised elsewhere.
    void BeginBusy() noexcept { busyCounter.fetch_add(1, std::memory_order_acq_rel); }
    void EndBusy() noexcept { busyCounter.fetch_sub(1, std::memory_order_acq_rel); }
    bool IsBusy() const noexcept { return busyCounter.load(std::memory_order_acquire) > 0; }
    // The lock every change of what a block reads takes (re-entrant).
    TwLock& ProcessingLock() noexcept { return processingLock; }
    TwLock& EditorLock() noexcept { return editorLock; }

protected:
    // Set-up side: starts the deferred-work thread unless it runs (a failure to start is
    // reported and leaves it stopped). StopDeferredWork waits for a running pass and ends the
    // thread; a class that overrides RunDeferredWork calls it first in its destructor. Never
    // throws.
    void StartDeferredWork();
    void StopDeferredWork() noexcept;

    // The state below belongs to the plug-in object; subclasses (the effect adapter, test
    // plug-ins) reach it directly, everyone else through the operations above.

    // ---- identity and layout (set up once by the subclass and the host adapter, before any
    // block; read by every thread) ----
    TwString name;                   // empty until the effect adapter sets it
    TwString vendor;                 // "Tarvelwork"
    TwString hostType;               // "VST", "VST3", set by the host adapter
    TwStringList inputChannelNames;  // count = input channel total
    TwStringList outputChannelNames; // count = output channel total
    int channelsPerBus = 2;
    int processedChannelOverride = -1; // -1: all channels of a bus
    int validInputChannels = -1;       // host adapter: channels the host connects per bus
    int validOutputChannels = -1;
    bool receivesMIDI = false;
    bool sendsMIDI = false;
    bool wantsHostTime = false; // the adapter asks the host for time information
    TwAudioPluginAdapter* hostAdapter = nullptr;

    // ---- rates and counts (host adapter, GUI or host thread; InitProcessing under both locks)
    // ----
    int hostSampleRate = 44100;
    int processingSampleRate = 44100;
    int processedInputChannels = -1; // per bus, as the host connects them; -1: every channel
    int processedOutputChannels = -1;
    int processingChannelCount = 0;
    int upsamplingFactor = 1;
    bool highQualityResampling = true;

    // ---- transport (audio thread, written by SetHostTransport before each block) ----
    TwTransportFlags transport;
    double lastSongPosition = 0.0; // quarter notes, for locate detection

    // ---- any thread without a lock ----
    std::atomic<bool> bypass{false};
    std::atomic<int> busyCounter{0}; // > 0: blocks output silence
    std::atomic<int> channelMode{TwChannelModeLeftRight};

    // ---- block path (processing lock; sized by the set-up, used by the audio thread) ----
    TwLock processingLock;
    int bypassLatency = 0;
    TwArrayQueue<float> bypassQueues[TwMaxChannelSlots];
    TwList<float> scratchBuffers[TwMaxChannelSlots];
    float* scratchPointers[TwMaxChannelSlots] = {};
    TwList<float> discardBuffer; // written by channels the host left out
    TwList<float> silenceBuffer; // read by input channels the host left out
    std::unique_ptr<TwResamplerState> resamplers[TwMaxChannelSlots];
    float* highRateInputs[TwMaxChannelSlots] = {};
    float* highRateOutputs[TwMaxChannelSlots] = {};
    TwList<float> highRateSilenceBuffer;  // high-rate input of a slot without a resampler
    TwList<float> highRateDiscardBuffer;  // high-rate output of a slot without a resampler
    int subBlockLimit = INT_MAX;          // largest block Process takes
    int automationProtectionLength = 256; // sub-block length while smoothing
    int maximumBlockSize = 0;             // largest host block prepared for
    // One delay per bus for the channel the mode passes by.
    TwArrayQueue<float> channelModeQueues[TwMaxChannelSlots / TwBusSlotCount];
    int channelModeInUse = TwChannelModeLeftRight; // latched per block
    int channelModeLatency = 0;
    // Smoothing of automated values.
    bool smoothingFirstBlock = true;
    TwList<SmoothingEntry> smoothingTable;
    TwList<int> smoothedEntries; // indexes into smoothingTable
    // The smoothed entries of one adapter, read with one GetValues call per block: entries
    // smoothedEntries[firstEntry .. endEntry - 1], values firstValue .. firstValue + count - 1.
    struct SmoothingRun {
        int adapterIndex = 0;
        int firstValue = 0;
        int count = 0;
        int firstEntry = 0;
        int endEntry = 0;
    };
    TwList<SmoothingRun> smoothingRuns;
    TwList<double> smoothingValues; // as long as the longest run; audio thread only
    bool renumberingNeeded = true;

    // ---- parameters (GUI or host thread, under the processing lock where a block reads them) ----
    // Automation adapters, sorted by first value number; owned unless IsOwned() is false.
    TwList<AutomationAdapter*> automationAdapters;
    int totalValueCount = 0;
    int visibleValueCount = 0;
    // Identifier table, built on first use.
    TwList<IdentifierEntry> identifierBuckets[IdentifierBucketCount];
    bool identifierTableBuilt = false;
    TwHostedPtr<AutomationUpdateRequestThread> automationUpdateThread{nullptr, nullptr};
    TwHostedPtr<TwParameterChangeRoute> changeRoute{nullptr, nullptr};
    TwHostedPtr<DeferredWorkThread> deferredWorkThread{nullptr, nullptr};
    std::atomic<bool> deferredWorkRequested{false};
    std::atomic<std::thread::id> audioThread{}; // recorded by ProcessAudio

    // ---- editor (GUI thread, editor lock) ----
    TwLock editorLock;
    TwHostedPtr<TwEditor> editor{nullptr, nullptr};
    bool editorOpen = false;    // set by ApplyEditorSize
    bool editorVisible = false; // set by SetEditorVisible
    TwEditorSize editorSize;    // set by the effect adapter from the create call
    int defaultEditorMode = TwEditorModeSliders;

    // ---- presets (GUI thread) ----
    std::unique_ptr<TwXMLItem> presetsDocument;
    TwList<TwXMLItem*> presetList; // "preset" items of presetsDocument, not owned

private:
    // Deletes the owned adapters and empties the list.
    void DeleteAutomationAdapters() noexcept;
    void BuildIdentifierTable();
    // ---- the block path's stages (audio thread; plugin/block_processing.cpp) ----

    // Busy: silence on every prepared output channel; takes no lock and calls no hook.
    void ProcessSilent(const TwAudioBlock& block) noexcept;
    // Processors without SSE2 (no flush-to-zero): a tiny bias on every prepared input channel.
    void AddDenormalBias(const TwAudioBlock& block) noexcept;
    // The stages below run under the processing lock, between PreProcessBlock and
    // PostProcessBlock. Bypass: inputs to outputs through the latency queues, other buses silent.
    void ProcessBypassed(const TwAudioBlock& block);
    // Up-sampling: each prepared slot through its resampler, ProcessBlock at the high rate, down
    // and limited; unprepared slots are silent.
    void ProcessUpsampled(const TwAudioBlock& block, bool replacing);
    // At the host rate: the block ProcessBlock takes: the host's own in place, its inputs copied
    // when a channel mode would rewrite them in place, or scratch outputs when not replacing,
    // which AddScratchToOutputs then adds to the host's outputs.
    TwAudioBlock PrepareAtHostRate(const TwAudioBlock& block, bool replacing);
    void AddScratchToOutputs(const TwAudioBlock& block) noexcept;
    // The channel mode before the effect (encode, negate, swap pointers in the routed arrays)
    // and after it (the unprocessed channel through its delay, decode, swap back).
    void ApplyChannelModeIn(int mode, const TwAudioBlock& routed) noexcept;
    void ApplyChannelModeOut(int mode, const TwAudioBlock& routed);

    // One channel through a delay queue: queued samples out, input in; a plain copy when the
    // queue is empty and the buffers differ.
    static void PassThroughQueue(TwArrayQueue<float>& queue, const float* input, float* output,
                                 int frames);
    void ConfigureResampler(TwResamplerState& resampler);
    // Whether the slot has a resampler configured for the current factor, rate and quality.
    bool IsResamplerPrepared(int channel) const noexcept;
};
