// TwAudioPluginVSTAdapter: one plug-in object presented to a VST 2.4 host as an effect, with its
// editor and the library's VST 2.4 entry logic.
#pragma once

#include "foundation/string/char_buffer.h"
#include "foundation/sync/lock.h"
#include "platform/vst2/audio_effect_x.h"
#include "platform/vst2/editor.h"
#include "plugin/audio_plugin.h"
#include "plugin/audio_plugin_adapter.h"
#include "plugin/host_instances.h"
#include "plugin/output_event_queue.h"

#include <atomic>
#include <cstdint>
#include <memory>

class TwEventProcessor;
struct TwDeliverableEntry;

// The adapter owns the plug-in object and its VST 2.4 editor. The constructor leaves the plug-in
// ready to process (resume and InitProcessing already ran); the host's effClose deletes the
// adapter. Every entry the host calls catches every exception (a TwException silently, others
// reported as "TwAudioPluginVSTAdapter::<operation>") and answers its neutral value.
class TwAudioPluginVSTAdapter : public TwVst2AudioEffectX, public TwAudioPluginAdapter {
public:
    class TwEditor;

    // Outgoing MIDI events one block can carry to the host. The queue and the event list handed
    // to the host are allocated once at this size, so that sending never allocates; events
    // generated beyond it before the block ends are dropped (GetDroppedMIDIEventCount).
    static constexpr int OutputMIDICapacity = 1024;
    // Hosts below this version (before VST 2.3) get stereo buses only.
    static constexpr VstInt32 StereoOnlyHostVersion = 2300;
    // Hosts below this version always get at least two inputs.
    static constexpr VstInt32 MinimumInputsHostVersion = 100;
    // The block's time request: ppq position, tempo, bars, cycle, time signature, transport and
    // automation bits.
    static constexpr VstInt32 BlockTimeRequest =
        kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid | kVstTimeSigValid |
        kVstTransportChanged | kVstTransportPlaying | kVstTransportCycleActive |
        kVstAutomationWriting | kVstAutomationReading;
    static_assert(BlockTimeRequest == 0x3EC7, "the block's time request word");
    // The request with an event list: ppq position, tempo, bars, time signature.
    static constexpr VstInt32 EventTimeRequest =
        kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
    // Parameter names are cut to this many characters; value texts and units go whole.
    static constexpr int ParameterNameCharacters = 24;

    // audioMaster may be null (no host call is then made). `plugin` must not be null; the
    // adapter registers itself as its host adapter. Counts one live VST 2 instance.
    TwAudioPluginVSTAdapter(audioMasterCallback audioMaster, std::unique_ptr<TwAudioPlugin> plugin,
                            const TwHostAdapterIdentity& identity);
    // Deletes the plug-in first, then counts the instance out (the module goes with the last
    // adapter of either interface), then deletes the editor.
    ~TwAudioPluginVSTAdapter() override;

    TwAudioPlugin* GetPlugin() const noexcept { return plugin.get(); }
    TwEditor* GetVstEditor() const noexcept { return vstEditor.get(); }
    const TwHostAdapterIdentity& GetIdentity() const noexcept { return identity; }
    bool IsSendingAutomation() const noexcept {
        return sendingAutomation.load(std::memory_order_acquire);
    }
    // MIDI events dropped because the output queue was full (any thread).
    int GetDroppedMIDIEventCount() const noexcept {
        return droppedMIDIEvents.load(std::memory_order_relaxed);
    }
    // Events waiting for the end of the block (takes the MIDI lock).
    int GetQueuedMIDIEventCount();
    // The last song position of a playing block, in quarter notes.
    double GetLastSongPosition() const noexcept {
        return plugin ? plugin->GetLastSongPosition() : 0.0;
    }

    // The window system the editor was created with; null until then. Read on the audio thread.
    TwEventProcessor* GetWindowSystem() const noexcept {
        return windowSystem.load(std::memory_order_acquire);
    }
    void SetWindowSystem(TwEventProcessor* processor) noexcept {
        windowSystem.store(processor, std::memory_order_release);
    }

    // ---- GUI thread (dispatcher) --------------------------------------------------------------
    // The standard dispatcher, except that a host idling an effect whose editor is not
    // announced still runs the GUI-side update (the editor's idle without a window), and that
    // values the plug-in changed off the GUI thread are announced with audioMasterUpdateDisplay
    // first (not from effProcessEvents, effStartProcess or effStopProcess, which hosts may send
    // from the audio thread).
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) override;
    void resume() override;
    // Stores the rate; a rate that rounds to more than 100 Hz goes to the plug-in and processing
    // is prepared again. Other rates (and NaN or infinite ones) change nothing in the plug-in.
    void setSampleRate(float newSampleRate) override;
    // Stores the block size and prepares the plug-in for blocks that long (when they are longer
    // than any before), so that processing never allocates.
    void setBlockSize(VstInt32 newBlockSize) override;
    // Texts in UTF-8, cut at a character boundary to the host's buffer (the parameter name first to
    // 24 characters); a failure leaves the empty text.
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override { return 1; }
    // The whole parameter ID as the label (up to 63 characters), its first 7 as the short label;
    // switches carry the switch flag, lists and integers their integer range and step. False
    // for an index outside the parameters.
    bool getParameterProperties(VstInt32 index, VstParameterProperties* properties) override;
    // The deliverable's category.
    VstPlugCategory getPlugCategory() override;
    // The plug-in's tail in samples; 1 (no tail) when it has none, since 0 means "unknown".
    VstInt32 getGetTailSize() override;
    VstInt32 canDo(const char* text) override;
    bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool setSpeakerArrangement(VstSpeakerArrangement* input,
                               VstSpeakerArrangement* output) override;
    // The compressed state document; the bytes stay valid until the next getChunk or the end of
    // the adapter. 0 on a failure.
    VstInt32 getChunk(void** data, bool isPreset) override;
    // Loads a compressed or plain state document; answers 1 in every case. Bytes that cannot be
    // read leave the plug-in's state unchanged.
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    // ---- any thread -----------------------------------------------------------------------------
    // Dropped while the adapter passes an editor change to the host (the host's echo).
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;

    // ---- audio thread: no allocation, only the processing and MIDI locks ------------------------
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    // Hands each MIDI event to the plug-in at once; answers 1.
    VstInt32 processEvents(VstEvents* events) override;

    // The host's time information into the plug-in (start of every block).
    void PrepareProcessing();
    // One host block: time information, the host's channel pointers copied into buses of the
    // plug-in's slot layout (only the host's numInputs / numOutputs pointers are read),
    // ProcessAudio, then the queued MIDI to the host. Nothing for 0 frames or null outputs.
    void PerformProcessing(float** inputs, float** outputs, VstInt32 frames, bool replacing);

    // ---- TwAudioPluginAdapter ---------------------------------------------------------------
    void SendAutomation(int index, double value) override;
    // VST 2 hosts are not told about the bypass switch.
    void SendBypassAutomation(bool bypassed) override { (void)bypassed; }
    void GenerateMIDIEvent(int offset, const std::uint8_t* bytes) override;
    void UpdateLatency() override;
    // Any thread: notes that the host is to re-read the values; the next dispatcher call from
    // the host's side (not one of the audio thread's) sends audioMasterUpdateDisplay.
    void ParameterValuesChanged() override {
        displayUpdatePending.store(true, std::memory_order_release);
    }
    // True when the editor is shown and the host resized its window (audioMasterSizeWindow);
    // there is no fallback that resizes the host's windows directly. A width or height of 0 or
    // less is not asked for (false).
    bool ChangeEditorSize(const TwEditorSize* size) override;

private:
    // Builds the base with the plug-in's parameter count (0 when it cannot be read).
    static VstInt32 ParameterCountOf(TwAudioPlugin* plugin) noexcept;
    void Construct();
    bool FillPinProperties(const TwStringList& names, VstInt32 index, VstPinProperties* properties);
    // The queued MIDI events to the host (audio thread, after ProcessAudio).
    void SendOutputMIDI();

    // How the host's channel pointers are regrouped into the walk's buses for one shape of the
    // plug-in (its block layout and channel names). Audio thread only: built
    // again only when the shape changes, so a block does no division or layout work.
    struct TwHostRouting {
        TwAudioPluginShape shape;
        int perBus = 0;      // host channels per bus, in the host's order
        int slots = 0;       // the walk's slots per bus (the last channel repeated up to it)
        int width = 0;       // slots one regrouped bus occupies: max(perBus, slots)
        int inputBuses = 0;  // host input buses regrouped (those whose width fits)
        int outputBuses = 0; // host output buses regrouped
        int slotsInUse = 0;  // slots the block's buses read: those past the buses are emptied
    };
    // The routing for the plug-in's present shape.
    const TwHostRouting& CurrentRouting() noexcept;

    std::unique_ptr<TwAudioPlugin> plugin;
    TwHostAdapterIdentity identity;
    std::unique_ptr<TwEditor> vstEditor;

    // The last chunk handed to the host (GUI thread).
    TwCharBuffer chunkBuffer;

    // Outgoing MIDI: queued from any thread without a lock on the audio thread; the sending copy
    // and the event list are the audio thread's own.
    TwOutputEventQueues<VstMidiEvent> outputMIDI{OutputMIDICapacity};
    std::unique_ptr<VstMidiEvent[]> midiSending; // audio thread
    std::unique_ptr<std::uint64_t[]> eventList;  // audio thread: a VstEvents of the capacity
    std::atomic<int> droppedMIDIEvents{0};
    TwHostRouting routing; // audio thread

    // True only while SendAutomation passes a change to the host (set on the GUI thread, read on
    // any thread).
    std::atomic<bool> sendingAutomation{false};
    std::atomic<TwEventProcessor*> windowSystem{nullptr};
    // Set by ParameterValuesChanged, taken by the dispatcher.
    std::atomic<bool> displayUpdatePending{false};
};

// The VST 2.4 editor: embeds, shows and hides the plug-in's editor window, reports its size,
// runs the GUI-side update on idle and forwards keys. GUI thread only.
class TwAudioPluginVSTAdapter::TwEditor : public TwVst2Editor {
public:
    explicit TwEditor(TwAudioPluginVSTAdapter* adapter) noexcept;
    ~TwEditor() override;

    // Creates the editor window on first use; true with the window's size (a side of 4 pixels
    // or less is reported as 0) in the process-wide rectangle.
    bool getRect(ERect** rect) override;
    // ptr: the host's window (an X11 window id). True when the editor window is embedded.
    bool open(void* ptr) override;
    // Hides the window and takes it out of the host's window; the window stays for the next open.
    void close() override;
    // The plug-in's GUI-side update and the window system's posted events, then AfterIdle.
    void idle() override;
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;

    // Called at the end of every idle, also after a failure. Base: nothing.
    virtual void AfterIdle() {}

    TwAudioPluginVSTAdapter* GetAdapter() const noexcept { return adapter; }

private:
    // Runs the preparation of a newly created editor and notes the window system.
    void PrepareNewEditor();

    TwAudioPluginVSTAdapter* adapter = nullptr; // owns this editor
};

// The process-wide rectangle every getRect fills and hands to the host.
const ERect& TwGetVst2EditorRect() noexcept;

// The VST 2.4 entry logic of a deliverable: a host that answers 0 to audioMasterVersion (or no
// host) gets null; otherwise the module is made (once), the deliverable's plug-in created and an
// adapter built around it with the deliverable's identity. Null when no plug-in could be made,
// reported as "Error creating Vst plugin object."; never throws (a TwException is dropped, others
// are reported as "VST Plugin main" before that).
AEffect* TwCreateVst2Plugin(audioMasterCallback audioMaster,
                            const TwDeliverableEntry& entry) noexcept;
