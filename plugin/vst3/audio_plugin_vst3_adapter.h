// TwAudioPluginVST3Adapter: one object that is a plug-in's VST 3 component, audio processor, edit
// controller, MIDI mapping and host adapter, around one owned plug-in object.
#pragma once

#include "foundation/sync/lock.h"
#include "platform/vst3/component.h"
#include "platform/vst3/edit_controller.h"
#include "platform/vst3/view_interfaces.h"
#include "plugin/audio_plugin.h"
#include "plugin/audio_plugin_adapter.h"
#include "plugin/output_event_queue.h"
#include "plugin/vst3/vst3_run_loop_handler.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// A single-component effect: the host finds the controller on the component, so one reference
// count, one initialize and one terminate serve every interface. IUnitInfo lists the parameter
// sections (bands, multiparameters) and the MIDI controllers as units below the root.
//
// Threads: process runs on the host's audio thread; everything else on its GUI thread, except
// GenerateMIDIEvent (any thread, under the MIDI lock).
class TwAudioPluginVST3Adapter : public TwVst3AudioEffect,
                                 public TwVst3EditControllerEx1,
                                 public Vst::IMidiMapping,
                                 public TwAudioPluginAdapter {
public:
    // The view; defined in plugin/vst3/vst3_editor.h.
    class TwEditor;

    // Parameter ids beside the plug-in's own (0 .. count - 1).
    static constexpr Vst::ParamID BypassParameterId = 32767;
    // 10000 + k stands for MIDI controller k: 0..127 control changes, 128 channel aftertouch,
    // 129 pitch bend.
    static constexpr Vst::ParamID ControllerParameterBase = 10000;
    static constexpr int ControllerParameterCount = 130;
    static constexpr Vst::ParamID PitchBendParameterId = 10129;
    // Highest id of the plug-in's own parameters.
    static constexpr Vst::ParamID LastPluginParameterId = 9999;
    // Events generated between two blocks; further ones are dropped (the queue never grows on
    // the audio thread).
    static constexpr int OutputEventCapacity = 2048;
    // Music position, bar, cycle, tempo, time signature and transport state.
    static constexpr Vst::uint32 ProcessContextFlags =
        Vst::IProcessContextRequirements::kNeedProjectTimeMusic |
        Vst::IProcessContextRequirements::kNeedBarPositionMusic |
        Vst::IProcessContextRequirements::kNeedCycleMusic |
        Vst::IProcessContextRequirements::kNeedTempo |
        Vst::IProcessContextRequirements::kNeedTimeSignature |
        Vst::IProcessContextRequirements::kNeedTransportState;
    // Pieces in which setState reads the host's stream.
    static constexpr Vst::int32 StateReadPieceSize = 1024;

    // Takes the plug-in. busSlotCount (1..8) is the number of channels the deliverable takes
    // from each host bus; bus b always starts at slot b x 8 of the arrays handed to
    // TwAudioPlugin::ProcessAudio, as the plug-in walks them. Asks nothing of the plug-in
    // (initialize prepares it); counts the adapter among the live VST 3 adapters (the module
    // lives while any does).
    TwAudioPluginVST3Adapter(std::unique_ptr<TwAudioPlugin> plugin, int busSlotCount);
    TwAudioPluginVST3Adapter(const TwAudioPluginVST3Adapter&) = delete;
    TwAudioPluginVST3Adapter& operator=(const TwAudioPluginVST3Adapter&) = delete;
    // Deletes the plug-in, then leaves the count of live VST 3 adapters. Never
    // throws.
    ~TwAudioPluginVST3Adapter() override;

    // ---- FUnknown: one count for every sub-object ----
    // IEditController and IMidiMapping here; IAudioProcessor, IProcessContextRequirements,
    // IComponent, IPluginBase, IConnectionPoint and FUnknown through the audio effect.
    Vst::tresult queryInterface(const Vst::TUID iid, void** obj) override;
    Vst::uint32 addRef() override { return TwVst3AudioEffect::addRef(); }
    Vst::uint32 release() override { return TwVst3AudioEffect::release(); }

    // ---- IPluginBase (component, controller and both component bases alike; GUI thread) ----
    // Builds buses and parameters and prepares the plug-in at 44100 Hz; kResultOk, also when
    // already initialised (then nothing happens) and after a failure (reported).
    Vst::tresult initialize(Vst::FUnknown* context) override;
    // Undoes initialize: parameters, buses, component handler and context; kResultOk.
    Vst::tresult terminate() override;

    // ---- IComponent ----
    // true re-prepares the plug-in's processing; kResultOk.
    Vst::tresult setActive(Vst::TBool state) override;
    // The whole state document, zlib-compressed UTF-8 XML with the root "settings"; also the
    // controller's getState/setState (same signature, one overrider); the root attribute
    // "Bypass" carries the bypass switch. setState answers kResultFalse for a document that is
    // unreadable or has another root (the plug-in stays as it was) and kInvalidArgument for a null
    // stream.
    Vst::tresult setState(Vst::IBStream* state) override;
    Vst::tresult getState(Vst::IBStream* state) override;

    // ---- IAudioProcessor ----
    // Accepts only what every bus can take; kResultFalse (with the buses at their fallback)
    // otherwise.
    Vst::tresult setBusArrangements(Vst::SpeakerArrangement* inputs, Vst::int32 numIns,
                                    Vst::SpeakerArrangement* outputs, Vst::int32 numOuts) override;
    // Rates above 100 Hz are applied; pre-sizes every buffer for maxSamplesPerBlock.
    Vst::tresult setupProcessing(Vst::ProcessSetup& setup) override;
    Vst::uint32 getLatencySamples() override;
    Vst::uint32 getTailSamples() override;
    // Audio thread: no allocation (for blocks up to the set-up's maximum), never throws.
    Vst::tresult process(Vst::ProcessData& data) override;

    // ---- IEditController (plugin/vst3/audio_plugin_vst3_controller.cpp) ----
    Vst::tresult setComponentState(Vst::IBStream* state) override;
    Vst::tresult getParamStringByValue(Vst::ParamID id, Vst::ParamValue valueNormalized,
                                       Vst::String128 string) override;
    Vst::tresult getParamValueByString(Vst::ParamID id, Vst::TChar* string,
                                       Vst::ParamValue& valueNormalized) override;
    Vst::ParamValue getParamNormalized(Vst::ParamID id) override;
    Vst::tresult setParamNormalized(Vst::ParamID id, Vst::ParamValue value) override;
    Vst::tresult setComponentHandler(Vst::IComponentHandler* handler) override;
    Vst::IPlugView* createView(Vst::FIDString name) override;

    // ---- IMidiMapping (controller file) ----
    Vst::tresult getMidiControllerAssignment(Vst::int32 busIndex, Vst::int16 channel,
                                             Vst::CtrlNumber midiControllerNumber,
                                             Vst::ParamID& id) override;

    // ---- TwAudioPluginAdapter ----
    // GUI thread: performEdit through the component handler (nothing without one).
    void SendAutomation(int index, double value) override;
    void SendBypassAutomation(bool bypassed) override;
    // Any thread: queues the message as the matching VST 3 event for the next block.
    void GenerateMIDIEvent(int offset, const std::uint8_t* bytes) override;
    // The host asks with getLatencySamples: nothing to do.
    void UpdateLatency() override {}
    // GUI thread: resizeView through the plug frame; false without editor or frame.
    bool ChangeEditorSize(const TwEditorSize* size) override;
    // Any thread: notes that the host is to re-read the values. restartComponent belongs to the
    // GUI thread: the request goes out from the host's run loop when the host context or the
    // factory offers one, else at the host's next GUI-thread call (TellHostOfValueChanges).
    void ParameterValuesChanged() override { valuesChanged.store(true, std::memory_order_release); }
    // GUI thread: restartComponent(kParamValuesChanged) when ParameterValuesChanged asked for it
    // and a component handler is there. Called from the value-change timer and from
    // getParamNormalized, getParamStringByValue and getState, the calls hosts make on their GUI
    // thread with or without an editor.
    void TellHostOfValueChanges() noexcept;

    // ---- routing ----
    // Rebuilds the audio buses from the plug-in's channel lists and the current arrangements.
    void BuildBuses();
    // Registers the parameter list (controller file).
    void AddParameters();
    // Audio thread: a value from a parameter queue.
    void ApplyParameterChange(Vst::ParamID id, Vst::ParamValue value) noexcept;
    // GUI thread: a value the host set on the controller side (controller file).
    Vst::tresult ApplyControllerParameter(Vst::ParamID id, Vst::ParamValue value);

    // ---- inspection ----
    TwAudioPlugin* GetPlugin() const noexcept { return plugin.get(); }
    TwEditor* GetView() const noexcept { return view; }
    // The last view as the interface the host knows; null without one (controller file).
    Vst::IPlugView* GetViewInterface() const noexcept;
    Vst::IComponentHandler* GetHostComponentHandler() const noexcept {
        return hostComponentHandler;
    }
    Vst::IPlugFrame* GetPlugFrame() const noexcept { return plugFrame; }
    void SetPlugFrame(Vst::IPlugFrame* frame) noexcept { plugFrame = frame; }
    bool IsSendingAutomation() const noexcept { return sendingAutomation.load(); }
    // Events waiting for the next block (MIDI lock).
    int GetQueuedEventCount();
    // The input and output arrangement of the main buses.
    Vst::SpeakerArrangement GetInputArrangement() const noexcept { return inputArrangement; }
    Vst::SpeakerArrangement GetOutputArrangement() const noexcept { return outputArrangement; }

private:
    // Whether some parameter of the plug-in holds another value than the default in its info.
    bool ValuesDifferFromDefaults();
    // Channels per bus of the plug-in (at least 1).
    int ChannelsPerBus() const noexcept;
    // Pre-sizes the silence and scratch buffers for blocks of `frames` (GUI thread).
    void PrepareBlockBuffers(int frames);
    // Audio thread: parts of process.
    void ApplyParameterChanges(Vst::IParameterChanges* changes) noexcept;
    void ApplyProcessContext(const Vst::ProcessContext& context) noexcept;
    void ApplyInputEvents(Vst::IEventList* events) noexcept;
    void ProcessBuses(Vst::ProcessData& data) noexcept;
    // How the host's buses are laid into the plug-in's slots for one shape of the plug-in (its
    // channels per bus, channel names and block layout). Audio thread only: built again only
    // when the shape changes, so a block does no division or layout work.
    struct TwBusRouting {
        TwAudioPluginShape shape;
        int inputBuses = 0; // the plug-in's buses of ChannelsPerBus channels
        int outputBuses = 0;
        int slotsInUse = 0; // slots the block's buses read: cleared in every block
    };
    // The routing for the plug-in's present shape.
    const TwBusRouting& CurrentRouting() noexcept;
    void SendOutputEvents(Vst::IEventList* events) noexcept;
    // Appends one event under the MIDI lock; dropped when the queue is full.
    void QueueEvent(const Vst::Event& event) noexcept;

    std::unique_ptr<TwAudioPlugin> plugin;
    int busSlotCount;
    bool counted = false; // among the live VST 3 adapters

    Vst::SpeakerArrangement inputArrangement;
    Vst::SpeakerArrangement outputArrangement;
    // Set on the GUI thread while an edit goes to the host, read by the audio thread's queues.
    std::atomic<bool> sendingAutomation{false};
    // Set by ParameterValuesChanged (any thread), taken on the GUI thread.
    std::atomic<bool> valuesChanged{false};
    int latency = 0;
    int tail = 0;
    bool resizing = false;

    // Kept without a reference (the host drops them with null before it releases them).
    Vst::IPlugFrame* plugFrame = nullptr;
    Vst::IComponentHandler* hostComponentHandler = nullptr;

    // Output events, queued from any thread without a lock on the audio thread.
    TwOutputEventQueues<Vst::Event> outputEvents{OutputEventCapacity};

    // Audio thread (sized on the GUI thread before processing starts).
    std::vector<float> silenceBuffer;
    std::vector<float> scratchBuffer;
    TwBusRouting routing;

    TwEditor* view = nullptr; // the last view createView made, not owned
    // Registered between initialize and terminate when a run loop of the host was found.
    TwVst3Ptr<TwVst3ValueChangeTimer> valueChangeTimer;
};
