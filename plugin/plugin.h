// TwPlugin and TwAudioEffectPlugin: the effect side of the effect interface protocol (message
// dispatch, parameter settings storage, random settings). The process-wide random generator they
// draw from is in plugin/random_generator.h.
#pragma once

#include "foundation/core/exception.h"
#include "foundation/event/event.h"
#include "foundation/sync/lock.h"
#include "plugin/audio_block.h"
#include "plugin/host_message.h"
#include "plugin/plugin_description.h"
#include "plugin/random_generator.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>

class TwXMLItem;
// The editor's container control (controls/core/control.h), which the effect fills.
class TwControl;
// The record the effect adapter shares with its effect
// (effect/adapter/audio_effect_plugin_adapter.h).
struct TwEffectHostData;

// Message codes, runtime -> effect (TwPlugin::Dispatch, TwAudioEffectPlugin::Dispatch).
enum TwPluginMessageCode : int {
    TwPluginConnectHost = 0,        // value 1 host object, value 2 host message function
    TwPluginDelete = 1,             // waits for the plug-in lock, then deletes the effect
    TwPluginGetDescription = 2,     // answers the TwPluginDescription*
    TwPluginCreated = 3,            // OnCreated
    TwPluginParameterChanged = 4,   // value 1 parameter index
    TwPluginCreateEditor = 5,       // value 1 the editor's container (TwControl*)
    TwPluginEditorClosed = 6,       // value 1 the editor's container (TwControl*)
    TwPluginGetObject = 7,          // answered by the interface function: the effect object
    TwPluginStoreSettings = 11,     // value 1 TwXMLItem*
    TwPluginLoadSettings = 12,      // value 1 TwXMLItem*
    TwPluginNotification = 13,      // an empty notification
    TwPluginGetValue = 14,          // value 1
    TwPluginRandomize = 15,         // value 1 pointer to a double amount
    TwPluginGetValue2 = 20,         // value 1, value 2
    TwAudioPluginSetChannels = 100, // value 1 channel count, value 2 sample rate (double bits)
    TwAudioPluginProcess = 101,     // value 1 TwHostSyncInfo*, 2 inputs, 3 outputs (arrays of
                                    // TwMaxChannelSlots slots), 4 frames
    TwAudioPluginIsOutputSilent = 102,
    TwAudioPluginGetLatency = 103,
    TwAudioPluginAdvance = 104, // value 1 frame count
    TwAudioPluginGetTailSize = 105,
    TwAudioPluginProcessUpdate = 106,
    TwAudioPluginRefreshEditor = 107,
};

// The record StoreOrLoadCustomSettings receives: store (true) or load (false) the effect's own
// settings in the item.
struct TwPluginSettingsAccess {
    bool store = false;
    TwXMLItem* item = nullptr;
};

// Base of every effect. The runtime reaches it only through the interface function and Dispatch;
// the effect reaches the runtime only through SendHostMessage. Operations run on the caller's
// thread.
//
// The lock: the runtime holds the lock in use (GetLock(), its processing lock) around every
// call it marks "locked" below, whether it makes the call directly or through Dispatch, so an
// effect takes no lock inside them. Only an effect's own operations that the runtime does not
// call (an editor's edits and read-outs) and the unlocked editor calls take GetLock() themselves,
// around what a block reads or writes.
class TwPlugin : public TwEventTarget {
public:
    TwPlugin() = default;
    ~TwPlugin() override;
    TwPlugin(const TwPlugin&) = delete;
    TwPlugin& operator=(const TwPlugin&) = delete;

    // Answers a runtime message (codes 0 to 6, 11 to 15 and 20); every other code answers -1.
    // Code 1 deletes this object: the caller must not touch it afterwards. Codes 4, 11, 12 and
    // 15 run under the lock in use.
    virtual std::intptr_t Dispatch(int code, TwHostMessage& message);
    // Keeps the host object and its message function (code 0).
    virtual void ConnectHost(void* host, TwHostMessageFunction function);
    virtual void OnCreated() {}
    // Copies every float parameter's value into its second value.
    virtual void CopyParameterValues();
    // Locked: a parameter changed (every write that is not quiet, from any thread), and the
    // recompute after parameter changes (also on the audio thread, inside a block).
    virtual void OnParameterChanged(int index) { (void)index; }
    virtual void OnParametersChanged() {}
    // Not locked (GUI thread): the editor shell builds and closes the effect's editor contents.
    // `parent` is the container the effect fills (null: nothing is built).
    virtual void CreateEditorContents(TwControl* parent) { (void)parent; }
    // Not locked (GUI thread), right after CreateEditorContents when the table asks the
    // automatic editor for a container beside the parameters ("right"): the effect may fill it
    // too. OnEditorClosed tells of both.
    virtual void CreateEditorRightContents(TwControl* right) { (void)right; }
    virtual void OnEditorClosed(TwControl* parent) { (void)parent; }
    // Locked. Writes every parameter as an attribute "parameter" + key of the item, then the
    // effect's own settings. Answers 0.
    virtual int StoreSettings(TwXMLItem& item);
    // Locked. Reads every parameter back (missing attributes give the defaults, numbers are
    // clamped into their ranges, NaN gives the default), then the effect's own settings, then
    // OnSettingsLoaded, OnParametersChanged and CopyParameterValues. Answers 0.
    virtual int LoadSettings(TwXMLItem& item);
    virtual void StoreOrLoadCustomSettings(TwPluginSettingsAccess& access) { (void)access; }
    virtual void OnSettingsLoaded() {}
    // The empty notification of code 13.
    virtual void OnNotification() {}
    virtual std::intptr_t GetPluginValue(std::intptr_t value) {
        (void)value;
        return -1;
    }
    // Locked. Moves every parameter with the random flag (0x40) by up to amount x its range,
    // using the process-wide random generator, then OnParametersChanged and CopyParameterValues.
    // Answers 0.
    virtual int Randomize(double amount);
    virtual std::intptr_t GetPluginValue2(std::intptr_t value1, std::intptr_t value2) {
        (void)value1;
        (void)value2;
        return -1;
    }

    TwPluginDescription& GetDescription() noexcept { return description; }
    const TwPluginDescription& GetDescription() const noexcept { return description; }
    // The lock in use (the plug-in's own lock unless a subclass points elsewhere). Re-entrant.
    TwSynchronizer& GetLock() noexcept { return *lockInUse; }

    // Sends a message to the connected host; -1 when no host is connected.
    std::intptr_t SendHostMessage(int code, TwHostMessage& message);
    std::intptr_t SendHostMessage(int code);
    bool IsHostConnected() const noexcept { return hostFunction != nullptr; }
    void* GetHost() const noexcept { return host; }

    // Points the lock in use at another synchronizer (null restores the own lock). The runtime
    // hands its processing lock over this way, so that the audio thread takes one lock per block.
    // Call it before the effect processes and while no thread holds the lock in use; the
    // synchronizer must outlive the effect or be replaced first.
    void SetLockInUse(TwSynchronizer* synchronizer) noexcept {
        lockInUse = synchronizer != nullptr ? synchronizer : &pluginLock;
    }

private:
    TwHostMessageFunction hostFunction = nullptr; // set by code 0
    void* host = nullptr;                         // set by code 0
    TwLock pluginLock;
    TwSynchronizer* lockInUse = &pluginLock;
    TwPluginDescription description;
};

// The interface every effect class implements: TwPlugin's seventeen operations and eight of its
// own for processing. Dispatch handles codes 100 to 107 and passes the others to TwPlugin; codes
// 100 to 105 run under the lock in use.
//
// The base keeps what every effect needs of the runtime's set-up: the channel count and sample
// rate of the last SetChannelsAndSampleRate and whether the editor shell shows the editor.
class TwAudioEffectPlugin : public TwPlugin {
public:
    // An effect processes the channels of one bus: channel c is slot c of the block.
    static constexpr int MaximumChannels = TwBusSlotCount;

    TwAudioEffectPlugin() = default;
    ~TwAudioEffectPlugin() override;

    std::intptr_t Dispatch(int code, TwHostMessage& message) override;

    // Locked (GUI or host thread). Called whenever the runtime prepares processing: the channel
    // count or the processing sample rate changed, or the host resumed. The base keeps both
    // (GetChannelCount, GetSampleRate); an override calls it first, then clears its processing
    // memories (filters, delays, detectors), so that the next block starts as a fresh
    // instance's. Answers 0 in the base.
    virtual int SetChannelsAndSampleRate(int channels, double sampleRate);
    // Not locked (GUI thread): the editor should repaint.
    virtual void RefreshEditor() {}
    // Not locked (GUI thread), while the editor contents exist: values the editor shows changed
    // since it last showed them, whatever changed them (the host, a state, a preset, a morph, a
    // controller, the effect itself). The runtime refreshes its own controls and repaints the
    // effect's contents; an effect whose controls keep a state of their own (enabled flags, a
    // cached text or image) shows the values again here. Base: nothing.
    virtual void OnEditorValuesChanged() {}
    // The base records the editor as open or closed (IsEditorOpen); an override calls it first.
    void CreateEditorContents(TwControl* parent) override;
    void OnEditorClosed(TwControl* parent) override;

    // Locked, audio thread: no allocation, no other lock, no I/O.
    // Processes the block's frames (0 allowed) of the effect's channels: channel c is slot c
    // (block.GetInputSlot(c), block.GetOutputSlot(c)). Without inputs (!block.HasInputs()) an
    // effect leaves its outputs alone. Inputs and outputs may be the same buffers.
    virtual void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
        (void)sync;
        (void)block;
    }
    // Not locked (GUI thread): refreshes meters and displays of the editor. The runtime leaves
    // the audio thread running meanwhile, so an effect takes the lock only around what it reads
    // of the block's state.
    virtual void ProcessUpdate() {}
    // Locked (any thread): whether the effect's memories hold only silence.
    virtual bool IsOutputSilent() { return false; }
    // Locked (any thread): latency and tail in samples.
    virtual int GetLatency() { return 0; }
    virtual int GetTailSize() { return 0; }
    // Locked, audio thread: the host skipped `frames` frames.
    virtual void Advance(int frames) { (void)frames; }

    // The channel count of the last SetChannelsAndSampleRate, held within 0 .. MaximumChannels.
    int GetChannelCount() const noexcept { return channelCount; }
    // Its sample rate in whole hertz: 0 until one came and for a rate that is not a finite
    // number of at least 1 Hz or does not fit an int (the effect then waits for a usable one).
    int GetSampleRate() const noexcept { return wholeHertzSampleRate; }
    // The same rate as announced, fractions of a hertz kept (0.0 where GetSampleRate is 0 for a
    // rate below 1 Hz or not finite).
    double GetExactSampleRate() const noexcept { return sampleRate; }
    // Whether the editor shell shows the effect's editor (any thread, the audio thread included).
    bool IsEditorOpen() const noexcept { return editorOpen.load(std::memory_order_acquire); }

    // The record the runtime shares with this effect (editor shown, editor mode, gain reduction),
    // handed over by the effect adapter right after creating the effect, before it processes;
    // null when the effect runs without an adapter. Read on any thread (single words).
    void SetHostData(TwEffectHostData* data) noexcept { hostData = data; }
    TwEffectHostData* GetHostData() const noexcept { return hostData; }

private:
    TwEffectHostData* hostData = nullptr;
    int channelCount = 0;
    int wholeHertzSampleRate = 0;
    double sampleRate = 0.0;
    std::atomic<bool> editorOpen{false};
};

// The body of a deliverable's exported interface function for its effect class (the deliverable
// line TW_DEFINE_DELIVERABLE of effect/adapter/deliverable_library.h writes it):
//   extern "C" std::intptr_t TwNameAudioEffectPluginInterface(
//       void* effect, int code, TwHostMessage* message) {
//       return TwPluginInterface<TwNameAudioEffectPlugin>(effect, code, message);
//   }
// With a null effect and code 0 it constructs a new effect, connects it and answers it; with a
// null effect and code 7 it answers a new, unconnected effect; a null effect with any other code
// answers -1 and creates nothing (nobody could reach such an effect). Code 7 answers the effect
// itself, every other code goes to its Dispatch. The effect object travels as its TwPlugin*
// (cast to void*). A null record reads as an empty one. Nothing escapes: a TwException answers
// 0 silently, any other exception is reported and answers 0; an effect that fails while being
// connected is deleted.
std::intptr_t TwDispatchPluginMessage(TwPlugin* effect, bool created, int code,
                                      TwHostMessage* message) noexcept;
void TwReportPluginInterfaceFailure() noexcept;

template <typename Effect>
std::intptr_t TwPluginInterface(void* effect, int code, TwHostMessage* message) noexcept {
    TwPlugin* plugin = static_cast<TwPlugin*>(effect);
    bool created = false;
    if (effect == nullptr) {
        if (code != TwPluginConnectHost && code != TwPluginGetObject) {
            return -1;
        }
        try {
            plugin = new Effect();
        } catch (const TwException&) {
            return 0;
        } catch (...) {
            TwReportPluginInterfaceFailure();
            return 0;
        }
        created = true;
    }
    return TwDispatchPluginMessage(plugin, created, code, message);
}
