// Bases with the standard behaviour of a VST 3 component: the plug-in base with its connection
// point, the component with its bus lists, and the audio effect (component + audio processor).
#pragma once

#include "platform/vst3/processor_interfaces.h"

#include <string>
#include <string_view>
#include <vector>

// One bus of a component. An audio bus's channel count is the bit count of its arrangement; an
// event bus's is given when it is added. The active state starts false (kDefaultActive is only a
// hint to the host).
struct TwVst3Bus {
    std::u16string name;
    Vst::BusType busType = Vst::kMain;
    Vst::uint32 flags = 0;
    bool active = false;
    Vst::SpeakerArrangement arrangement = Vst::SpeakerArr::kEmpty; // audio buses
    Vst::int32 eventChannelCount = 0;                              // event buses

    // Fills everything of info but the media type and direction: the name zero-filled and cut to
    // 127 units with its terminator, the channel count of the given media type, type and flags.
    void getInfo(Vst::MediaType mediaType, Vst::BusInfo& info) const noexcept;
};

// IPluginBase + IConnectionPoint with one atomic reference count; the last release deletes the
// object. Every entry runs on the host's GUI thread.
class TwVst3ComponentBase : public Vst::IPluginBase, public Vst::IConnectionPoint {
public:
    TwVst3ComponentBase() = default;
    TwVst3ComponentBase(const TwVst3ComponentBase&) = delete;
    TwVst3ComponentBase& operator=(const TwVst3ComponentBase&) = delete;
    virtual ~TwVst3ComponentBase();

    // FUnknown: IPluginBase, IConnectionPoint and FUnknown.
    Vst::tresult queryInterface(const Vst::TUID iid, void** obj) override;
    Vst::uint32 addRef() override;
    Vst::uint32 release() override;

    // kResultFalse when already initialised (also with a null context); otherwise keeps context
    // (with a reference, null allowed) and answers kResultOk.
    Vst::tresult initialize(Vst::FUnknown* context) override;
    // Drops the context, disconnects from the peer and drops it; kResultOk.
    Vst::tresult terminate() override;

    // kInvalidArgument for null, kResultFalse when already connected, else keeps other (with a
    // reference) and answers kResultOk.
    Vst::tresult connect(Vst::IConnectionPoint* other) override;
    // kResultOk when other is the peer (which is dropped), else kResultFalse.
    Vst::tresult disconnect(Vst::IConnectionPoint* other) override;
    // kInvalidArgument for null. The message "TextMessage" hands its attribute "Text" to
    // receiveText; any other message answers kResultFalse.
    Vst::tresult notify(Vst::IMessage* message) override;

    Vst::FUnknown* getHostContext() const noexcept { return hostContext.Get(); }
    Vst::IConnectionPoint* getPeer() const noexcept { return peerConnection.Get(); }
    // True between a successful initialize and terminate.
    bool isInitialized() const noexcept { return initialized; }
    // A new message made by the context's IHostApplication (the caller owns the reference), or
    // null without one.
    Vst::IMessage* allocateMessage();
    // Sends message to the peer: kResultFalse without a peer or a message.
    Vst::tresult sendMessage(Vst::IMessage* message);
    // Sends "TextMessage" with the attribute "Text" (UTF-8 text, cut to 127 UTF-16 units).
    Vst::tresult sendTextMessage(const char* text);
    // Receives the text of a "TextMessage" (UTF-8); the default does nothing and answers kResultOk.
    virtual Vst::tresult receiveText(const char* text);

    Vst::uint32 getReferenceCount() const noexcept { return references.Get(); }

private:
    TwVst3ReferenceCount references;
    TwVst3Ptr<Vst::FUnknown> hostContext;
    TwVst3Ptr<Vst::IConnectionPoint> peerConnection;
    bool initialized = false;
};

// The component: four bus lists (audio in/out, event in/out) and the standard IComponent answers.
class TwVst3Component : public TwVst3ComponentBase, public Vst::IComponent {
public:
    TwVst3Component() = default;

    // FUnknown: IComponent and the component base's interfaces.
    Vst::tresult queryInterface(const Vst::TUID iid, void** obj) override;
    Vst::uint32 addRef() override { return TwVst3ComponentBase::addRef(); }
    Vst::uint32 release() override { return TwVst3ComponentBase::release(); }

    Vst::tresult initialize(Vst::FUnknown* context) override;
    // Removes all buses, then terminates the component base.
    Vst::tresult terminate() override;

    // kResultTrue with the controller's class id when one is set, otherwise kResultFalse (a
    // single-component effect sets none); kInvalidArgument for a null target.
    Vst::tresult getControllerClassId(Vst::TUID classId) override;
    // kNotImplemented.
    Vst::tresult setIoMode(Vst::IoMode mode) override;
    // The size of the list (0 for an unknown type or direction).
    Vst::int32 getBusCount(Vst::MediaType type, Vst::BusDirection dir) override;
    // kInvalidArgument for a bad index, type or direction; otherwise kResultTrue with the bus's
    // record.
    Vst::tresult getBusInfo(Vst::MediaType type, Vst::BusDirection dir, Vst::int32 index,
                            Vst::BusInfo& bus) override;
    // kNotImplemented.
    Vst::tresult getRoutingInfo(Vst::RoutingInfo& inInfo, Vst::RoutingInfo& outInfo) override;
    // kInvalidArgument for a bad index, otherwise stores the state and answers kResultTrue.
    Vst::tresult activateBus(Vst::MediaType type, Vst::BusDirection dir, Vst::int32 index,
                             Vst::TBool state) override;
    // kResultOk.
    Vst::tresult setActive(Vst::TBool state) override;
    // kNotImplemented.
    Vst::tresult setState(Vst::IBStream* state) override;
    Vst::tresult getState(Vst::IBStream* state) override;

    void setControllerClass(const TwVst3Uid& classId) noexcept;

    // The list of a media type and direction; null for unknown ones.
    std::vector<TwVst3Bus>* getBusList(Vst::MediaType type, Vst::BusDirection dir) noexcept;
    const std::vector<TwVst3Bus>* getBusList(Vst::MediaType type,
                                             Vst::BusDirection dir) const noexcept;
    // The bus or null for a bad index.
    TwVst3Bus* getBus(Vst::MediaType type, Vst::BusDirection dir, Vst::int32 index) noexcept;
    void removeAudioBusses() noexcept;
    void removeEventBusses() noexcept;
    void removeAllBusses() noexcept;

private:
    std::vector<TwVst3Bus> audioInputs;
    std::vector<TwVst3Bus> audioOutputs;
    std::vector<TwVst3Bus> eventInputs;
    std::vector<TwVst3Bus> eventOutputs;
    TwVst3Uid controllerClass{0, 0, 0, 0};
    bool hasControllerClass = false;
};

// Component + audio processor + process context requirements with the standard answers:
// 32-bit samples only, no latency, no tail, setProcessing and process not implemented.
class TwVst3AudioEffect : public TwVst3Component,
                          public Vst::IAudioProcessor,
                          public Vst::IProcessContextRequirements {
public:
    TwVst3AudioEffect();

    // FUnknown: IAudioProcessor, IProcessContextRequirements and the component's interfaces.
    Vst::tresult queryInterface(const Vst::TUID iid, void** obj) override;
    Vst::uint32 addRef() override { return TwVst3ComponentBase::addRef(); }
    Vst::uint32 release() override { return TwVst3ComponentBase::release(); }

    // Add a bus at the end of its list and return its index.
    Vst::int32 addAudioInput(std::u16string_view name, Vst::SpeakerArrangement arrangement,
                             Vst::BusType type = Vst::kMain,
                             Vst::uint32 flags = Vst::kDefaultActive);
    Vst::int32 addAudioOutput(std::u16string_view name, Vst::SpeakerArrangement arrangement,
                              Vst::BusType type = Vst::kMain,
                              Vst::uint32 flags = Vst::kDefaultActive);
    Vst::int32 addEventInput(std::u16string_view name, Vst::int32 channels = 16,
                             Vst::BusType type = Vst::kMain,
                             Vst::uint32 flags = Vst::kDefaultActive);
    Vst::int32 addEventOutput(std::u16string_view name, Vst::int32 channels = 16,
                              Vst::BusType type = Vst::kMain,
                              Vst::uint32 flags = Vst::kDefaultActive);

    // kInvalidArgument for negative counts (or a null list with a positive count); kResultFalse
    // when more arrangements are given than there are buses; otherwise bus i takes arrangement i
    // for the given ones (any arrangement is accepted) and the answer is kResultTrue.
    Vst::tresult setBusArrangements(Vst::SpeakerArrangement* inputs, Vst::int32 numIns,
                                    Vst::SpeakerArrangement* outputs, Vst::int32 numOuts) override;
    // kInvalidArgument for a bad direction or index, else kResultTrue with the arrangement.
    Vst::tresult getBusArrangement(Vst::BusDirection dir, Vst::int32 index,
                                   Vst::SpeakerArrangement& arr) override;
    // kResultTrue for kSample32 only.
    Vst::tresult canProcessSampleSize(Vst::int32 symbolicSampleSize) override;
    Vst::uint32 getLatencySamples() override { return 0; }
    // Stores block size, mode and rate; kResultFalse when the sample size is not supported,
    // otherwise stores it too and answers kResultOk.
    Vst::tresult setupProcessing(Vst::ProcessSetup& setup) override;
    // kNotImplemented.
    Vst::tresult setProcessing(Vst::TBool state) override;
    Vst::tresult process(Vst::ProcessData& data) override;
    Vst::uint32 getTailSamples() override { return Vst::kNoTail; }

    // The flags set with setProcessContextRequirements (0 at first).
    Vst::uint32 getProcessContextRequirements() override { return processContextRequirements; }
    void setProcessContextRequirements(Vst::uint32 flags) noexcept {
        processContextRequirements = flags;
    }

    const Vst::ProcessSetup& getProcessSetup() const noexcept { return processSetup; }

protected:
    // {realtime, 32-bit, 1024 samples, 44100 Hz} at first.
    Vst::ProcessSetup processSetup;

private:
    Vst::uint32 processContextRequirements = 0;
};
