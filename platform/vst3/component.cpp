/*
 * Answers the host's VST 3 calls for a plug-in in three layers, each adding interfaces to the one
 * below and passing unmatched queryInterface requests down. The lowest layer holds the reference
 * count, the host context and one peer, and carries text to and from that peer in messages made by
 * the host. The middle layer keeps four bus lists, which the bus queries, activation and the
 * arrangement calls of the top layer reach through getBusList. The context arrives in initialize
 * and goes in terminate, so messages can be allocated only between the two; terminate also empties
 * the bus lists.
 */
#include "platform/vst3/component.h"

#include "platform/vst3/string128.h"

#include <cstring>

namespace {

// sendTextMessage writes these two ids and notify looks for them, so two objects built on this
// base understand each other only while both use the same strings.
constexpr const char* kTextMessageId = "TextMessage";
constexpr const char* kTextAttribute = "Text";

} // namespace

void TwVst3Bus::getInfo(Vst::MediaType mediaType, Vst::BusInfo& info) const noexcept {
    // Clears the whole array, so the units behind a short name are zero and not whatever the
    // caller's record held before.
    std::memset(info.name, 0, sizeof info.name);
    TwVst3CopyString(info.name, std::u16string_view(name));
    // An arrangement has one bit per speaker, so a stereo arrangement with two bits set gives 2.
    // An event bus ignores its arrangement and reports the stored count, for example 16.
    info.channelCount = mediaType == Vst::kAudio ? Vst::SpeakerArr::getChannelCount(arrangement)
                                                 : eventChannelCount;
    info.busType = busType;
    info.flags = flags;
}

// ---- TwVst3ComponentBase ----

TwVst3ComponentBase::~TwVst3ComponentBase() = default;

Vst::tresult TwVst3ComponentBase::queryInterface(const Vst::TUID iid, void** obj) {
    if (obj == nullptr) {
        return Vst::kInvalidArgument;
    }
    // FUnknown is reachable through both bases, so the cast has to name one of them. Taking
    // IPluginBase each time gives the object a single FUnknown address, which callers may compare
    // to find out whether two interfaces belong to the same object.
    if (TwVst3TryInterface<Vst::IPluginBase>(this, iid, obj) ||
        TwVst3TryInterface<Vst::IConnectionPoint>(this, iid, obj) ||
        TwVst3TryInterface<Vst::FUnknown, Vst::IPluginBase>(this, iid, obj)) {
        return Vst::kResultOk;
    }
    return TwVst3NoInterface(obj);
}

Vst::uint32 TwVst3ComponentBase::addRef() {
    return references.Increment();
}

Vst::uint32 TwVst3ComponentBase::release() {
    // The count is kept in a local because delete this destroys the counter too; nothing after the
    // delete may touch a member.
    const Vst::uint32 remaining = references.Decrement();
    if (remaining == 0) {
        delete this;
    }
    return remaining;
}

Vst::tresult TwVst3ComponentBase::initialize(Vst::FUnknown* context) {
    // A repeated call leaves the first context in place. terminate clears the flag, so the object
    // can be initialised again afterwards.
    if (initialized) {
        return Vst::kResultFalse;
    }
    initialized = true;
    hostContext.Share(context);
    return Vst::kResultOk;
}

Vst::tresult TwVst3ComponentBase::terminate() {
    initialized = false;
    hostContext.Reset();
    if (peerConnection) {
        // Keep our reference until the peer has been told.
        TwVst3Ptr<Vst::IConnectionPoint> peer = peerConnection;
        // Cleared before the call below: a peer that reacts by calling disconnect on this object
        // finds no connection and gets kResultFalse.
        peerConnection.Reset();
        peer->disconnect(this);
    }
    return Vst::kResultOk;
}

Vst::tresult TwVst3ComponentBase::connect(Vst::IConnectionPoint* other) {
    if (other == nullptr) {
        return Vst::kInvalidArgument;
    }
    if (peerConnection) {
        return Vst::kResultFalse;
    }
    // Two connected objects of this class hold a reference to each other, so neither count reaches
    // zero until a disconnect or terminate drops one of them.
    peerConnection.Share(other);
    return Vst::kResultOk;
}

Vst::tresult TwVst3ComponentBase::disconnect(Vst::IConnectionPoint* other) {
    // Addresses are compared, so the caller must pass the same IConnectionPoint pointer that
    // connect received. Unlike terminate, this does not call the peer.
    if (other != nullptr && other == peerConnection.Get()) {
        peerConnection.Reset();
        return Vst::kResultOk;
    }
    return Vst::kResultFalse;
}

Vst::tresult TwVst3ComponentBase::notify(Vst::IMessage* message) {
    if (message == nullptr) {
        return Vst::kInvalidArgument;
    }
    const char* id = message->getMessageID();
    if (id == nullptr || std::strcmp(id, kTextMessageId) != 0) {
        return Vst::kResultFalse;
    }
    Vst::IAttributeList* attributes = message->getAttributes();
    if (attributes == nullptr) {
        return Vst::kResultFalse;
    }
    Vst::String128 text{};
    // The size is given in bytes, not in units: 128 units of two bytes make 256.
    if (attributes->getString(kTextAttribute, text, sizeof text) != Vst::kResultOk) {
        return Vst::kResultFalse;
    }
    text[Vst::kString128Size - 1] = 0; // the host may fill the whole buffer
    // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for its two
    // units. The longest text of 127 units therefore takes at most 127 * 3 = 381 bytes plus the
    // terminator, which fits in 384.
    char utf8[Vst::kString128Size * 3];
    TwVst3CopyString(utf8, text);
    return receiveText(utf8);
}

Vst::IMessage* TwVst3ComponentBase::allocateMessage() {
    TwVst3Ptr<Vst::IHostApplication> application =
        TwVst3Query<Vst::IHostApplication>(hostContext.Get());
    if (!application) {
        return nullptr;
    }
    Vst::TUID iid;
    Vst::IMessage::iid.CopyTo(iid);
    void* message = nullptr;
    // createInstance takes a class id and an interface id; for a message made by the host both are
    // the id of IMessage. That request is also why the void pointer can be cast straight to
    // IMessage below.
    if (application->createInstance(iid, iid, &message) != Vst::kResultOk) {
        return nullptr;
    }
    return static_cast<Vst::IMessage*>(message);
}

Vst::tresult TwVst3ComponentBase::sendMessage(Vst::IMessage* message) {
    if (message == nullptr || !peerConnection) {
        return Vst::kResultFalse;
    }
    return peerConnection->notify(message);
}

Vst::tresult TwVst3ComponentBase::sendTextMessage(const char* text) {
    TwVst3Ptr<Vst::IMessage> message;
    // Adopt takes over the reference that allocateMessage hands out, so the message is released on
    // every way out, the early returns included.
    message.Adopt(allocateMessage());
    if (!message) {
        return Vst::kResultFalse;
    }
    message->setMessageID(kTextMessageId);
    Vst::IAttributeList* attributes = message->getAttributes();
    if (attributes == nullptr) {
        return Vst::kResultFalse;
    }
    Vst::String128 wide;
    TwVst3CopyString(wide, text);
    attributes->setString(kTextAttribute, wide);
    // With a peer the answer is the peer's own. A missing peer is noticed only here, after the
    // message has been built.
    return sendMessage(message.Get());
}

Vst::tresult TwVst3ComponentBase::receiveText(const char*) {
    return Vst::kResultOk;
}

// ---- TwVst3Component ----

Vst::tresult TwVst3Component::queryInterface(const Vst::TUID iid, void** obj) {
    if (obj == nullptr) {
        return Vst::kInvalidArgument;
    }
    // Only IComponent is new at this level. Requests for FUnknown and IPluginBase go on to the
    // base, so they yield the same address however far the object is derived.
    if (TwVst3TryInterface<Vst::IComponent>(this, iid, obj)) {
        return Vst::kResultOk;
    }
    return TwVst3ComponentBase::queryInterface(iid, obj);
}

Vst::tresult TwVst3Component::initialize(Vst::FUnknown* context) {
    // IComponent brings its own copy of the IPluginBase methods, so they have to be overridden
    // again in this class; the one override then serves calls through either base.
    return TwVst3ComponentBase::initialize(context);
}

Vst::tresult TwVst3Component::terminate() {
    // A derived class that adds its buses in initialize thus starts from empty lists the next time
    // and gains no duplicates. Pointers obtained from getBus are invalid from here on.
    removeAllBusses();
    return TwVst3ComponentBase::terminate();
}

Vst::tresult TwVst3Component::getControllerClassId(Vst::TUID classId) {
    if (classId == nullptr) {
        return Vst::kInvalidArgument;
    }
    // The flag, not the value of the id, decides whether a controller class is reported.
    if (!hasControllerClass) {
        return Vst::kResultFalse;
    }
    controllerClass.CopyTo(classId);
    return Vst::kResultTrue;
}

void TwVst3Component::setControllerClass(const TwVst3Uid& classId) noexcept {
    controllerClass = classId;
    hasControllerClass = true;
}

Vst::tresult TwVst3Component::setIoMode(Vst::IoMode) {
    return Vst::kNotImplemented;
}

std::vector<TwVst3Bus>* TwVst3Component::getBusList(Vst::MediaType type,
                                                    Vst::BusDirection dir) noexcept {
    if (type == Vst::kAudio) {
        return dir == Vst::kInput ? &audioInputs : dir == Vst::kOutput ? &audioOutputs : nullptr;
    }
    if (type == Vst::kEvent) {
        return dir == Vst::kInput ? &eventInputs : dir == Vst::kOutput ? &eventOutputs : nullptr;
    }
    return nullptr;
}

const std::vector<TwVst3Bus>* TwVst3Component::getBusList(Vst::MediaType type,
                                                          Vst::BusDirection dir) const noexcept {
    // The cast only shares the lookup: the non-const overload picks an address and changes
    // nothing, and the result becomes const again on return.
    return const_cast<TwVst3Component*>(this)->getBusList(type, dir);
}

TwVst3Bus* TwVst3Component::getBus(Vst::MediaType type, Vst::BusDirection dir,
                                   Vst::int32 index) noexcept {
    std::vector<TwVst3Bus>* list = getBusList(type, dir);
    if (list == nullptr || index < 0 || static_cast<std::size_t>(index) >= list->size()) {
        return nullptr;
    }
    // The pointer leads into the vector. Adding a bus to the same list may move its elements and
    // clearing the list destroys them, so it must not be kept across either.
    return &(*list)[static_cast<std::size_t>(index)];
}

void TwVst3Component::removeAudioBusses() noexcept {
    audioInputs.clear();
    audioOutputs.clear();
}

void TwVst3Component::removeEventBusses() noexcept {
    eventInputs.clear();
    eventOutputs.clear();
}

void TwVst3Component::removeAllBusses() noexcept {
    removeAudioBusses();
    removeEventBusses();
}

Vst::int32 TwVst3Component::getBusCount(Vst::MediaType type, Vst::BusDirection dir) {
    const std::vector<TwVst3Bus>* list = getBusList(type, dir);
    return list == nullptr ? 0 : static_cast<Vst::int32>(list->size());
}

Vst::tresult TwVst3Component::getBusInfo(Vst::MediaType type, Vst::BusDirection dir,
                                         Vst::int32 index, Vst::BusInfo& bus) {
    const TwVst3Bus* found = getBus(type, dir, index);
    if (found == nullptr) {
        return Vst::kInvalidArgument;
    }
    // A bus does not store its media type or direction; they follow from the list that holds it
    // and are taken from the request.
    bus.mediaType = type;
    bus.direction = dir;
    found->getInfo(type, bus);
    return Vst::kResultTrue;
}

Vst::tresult TwVst3Component::getRoutingInfo(Vst::RoutingInfo&, Vst::RoutingInfo&) {
    return Vst::kNotImplemented;
}

Vst::tresult TwVst3Component::activateBus(Vst::MediaType type, Vst::BusDirection dir,
                                          Vst::int32 index, Vst::TBool state) {
    TwVst3Bus* found = getBus(type, dir, index);
    if (found == nullptr) {
        return Vst::kInvalidArgument;
    }
    // TBool is an integer type, so any non-zero value counts as active.
    found->active = state != 0;
    return Vst::kResultTrue;
}

Vst::tresult TwVst3Component::setActive(Vst::TBool) {
    return Vst::kResultOk;
}

Vst::tresult TwVst3Component::setState(Vst::IBStream*) {
    return Vst::kNotImplemented;
}

Vst::tresult TwVst3Component::getState(Vst::IBStream*) {
    return Vst::kNotImplemented;
}

// ---- TwVst3AudioEffect ----

TwVst3AudioEffect::TwVst3AudioEffect()
    : processSetup{Vst::kRealtime, Vst::kSample32, 1024, 44100.0} {}

Vst::tresult TwVst3AudioEffect::queryInterface(const Vst::TUID iid, void** obj) {
    if (obj == nullptr) {
        return Vst::kInvalidArgument;
    }
    if (TwVst3TryInterface<Vst::IAudioProcessor>(this, iid, obj) ||
        TwVst3TryInterface<Vst::IProcessContextRequirements>(this, iid, obj)) {
        return Vst::kResultOk;
    }
    return TwVst3Component::queryInterface(iid, obj);
}

namespace {

// The list is used without a null check: the callers below pass only known pairs of media type and
// direction, for which getBusList returns a list.
Vst::int32 AddBus(std::vector<TwVst3Bus>* list, std::u16string_view name,
                  Vst::SpeakerArrangement arrangement, Vst::int32 channels, Vst::BusType type,
                  Vst::uint32 flags) {
    TwVst3Bus bus;
    bus.name = name;
    bus.busType = type;
    bus.flags = flags;
    bus.arrangement = arrangement;
    bus.eventChannelCount = channels;
    list->push_back(std::move(bus));
    // With two buses already present the new one makes the size 3, and 3 - 1 = 2 is its index.
    return static_cast<Vst::int32>(list->size() - 1);
}

} // namespace

Vst::int32 TwVst3AudioEffect::addAudioInput(std::u16string_view name,
                                            Vst::SpeakerArrangement arrangement, Vst::BusType type,
                                            Vst::uint32 flags) {
    return AddBus(getBusList(Vst::kAudio, Vst::kInput), name, arrangement, 0, type, flags);
}

Vst::int32 TwVst3AudioEffect::addAudioOutput(std::u16string_view name,
                                             Vst::SpeakerArrangement arrangement, Vst::BusType type,
                                             Vst::uint32 flags) {
    return AddBus(getBusList(Vst::kAudio, Vst::kOutput), name, arrangement, 0, type, flags);
}

Vst::int32 TwVst3AudioEffect::addEventInput(std::u16string_view name, Vst::int32 channels,
                                            Vst::BusType type, Vst::uint32 flags) {
    return AddBus(getBusList(Vst::kEvent, Vst::kInput), name, Vst::SpeakerArr::kEmpty, channels,
                  type, flags);
}

Vst::int32 TwVst3AudioEffect::addEventOutput(std::u16string_view name, Vst::int32 channels,
                                             Vst::BusType type, Vst::uint32 flags) {
    return AddBus(getBusList(Vst::kEvent, Vst::kOutput), name, Vst::SpeakerArr::kEmpty, channels,
                  type, flags);
}

Vst::tresult TwVst3AudioEffect::setBusArrangements(Vst::SpeakerArrangement* inputs,
                                                   Vst::int32 numIns,
                                                   Vst::SpeakerArrangement* outputs,
                                                   Vst::int32 numOuts) {
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) ||
        (numOuts > 0 && outputs == nullptr)) {
        return Vst::kInvalidArgument;
    }
    std::vector<TwVst3Bus>& inputBuses = *getBusList(Vst::kAudio, Vst::kInput);
    std::vector<TwVst3Bus>& outputBuses = *getBusList(Vst::kAudio, Vst::kOutput);
    // Both counts are checked before either list is written, so a refused call leaves every
    // arrangement as it was. Fewer arrangements than buses are accepted: one arrangement for two
    // inputs changes input 0 and leaves input 1 alone.
    if (static_cast<std::size_t>(numIns) > inputBuses.size() ||
        static_cast<std::size_t>(numOuts) > outputBuses.size()) {
        return Vst::kResultFalse;
    }
    for (Vst::int32 i = 0; i < numIns; ++i) {
        inputBuses[static_cast<std::size_t>(i)].arrangement = inputs[i];
    }
    for (Vst::int32 i = 0; i < numOuts; ++i) {
        outputBuses[static_cast<std::size_t>(i)].arrangement = outputs[i];
    }
    return Vst::kResultTrue;
}

Vst::tresult TwVst3AudioEffect::getBusArrangement(Vst::BusDirection dir, Vst::int32 index,
                                                  Vst::SpeakerArrangement& arr) {
    const TwVst3Bus* bus = getBus(Vst::kAudio, dir, index);
    if (bus == nullptr) {
        return Vst::kInvalidArgument;
    }
    arr = bus->arrangement;
    return Vst::kResultTrue;
}

Vst::tresult TwVst3AudioEffect::canProcessSampleSize(Vst::int32 symbolicSampleSize) {
    return symbolicSampleSize == Vst::kSample32 ? Vst::kResultTrue : Vst::kResultFalse;
}

Vst::tresult TwVst3AudioEffect::setupProcessing(Vst::ProcessSetup& setup) {
    processSetup.maxSamplesPerBlock = setup.maxSamplesPerBlock;
    processSetup.processMode = setup.processMode;
    processSetup.sampleRate = setup.sampleRate;
    // Asked through the virtual method, so a derived class that accepts another sample size is
    // followed here. On a refusal the new block size, mode and rate are already stored, while the
    // sample size keeps its former value.
    if (canProcessSampleSize(setup.symbolicSampleSize) != Vst::kResultTrue) {
        return Vst::kResultFalse;
    }
    processSetup.symbolicSampleSize = setup.symbolicSampleSize;
    return Vst::kResultOk;
}

Vst::tresult TwVst3AudioEffect::setProcessing(Vst::TBool) {
    return Vst::kNotImplemented;
}

// Leaves the output buffers untouched; a derived effect does its audio work by overriding this.
Vst::tresult TwVst3AudioEffect::process(Vst::ProcessData&) {
    return Vst::kNotImplemented;
}
