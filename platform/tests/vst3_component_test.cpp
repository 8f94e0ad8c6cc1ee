// Tests of the component bases: plug-in base and connection point, bus lists, audio effect.
#include "platform/vst3/component.h"

#include "platform/vst3/controller_interfaces.h"
#include "platform/vst3/string128.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// Host stand-ins: an attribute list holding strings, a message and a host application that makes
// messages.
class Attributes : public TwVst3Implements<Vst::IAttributeList> {
public:
    // The numeric and binary accessors refuse and leave their output arguments untouched; text
    // messages need strings alone.
    Vst::tresult setInt(Vst::AttrID, Vst::int64) override { return Vst::kResultFalse; }
    Vst::tresult getInt(Vst::AttrID, Vst::int64&) override { return Vst::kResultFalse; }
    Vst::tresult setFloat(Vst::AttrID, double) override { return Vst::kResultFalse; }
    Vst::tresult getFloat(Vst::AttrID, double&) override { return Vst::kResultFalse; }
    // The map key is a std::string, so attributes are matched by the characters of the id and not
    // by its pointer. Setting an id again replaces its text.
    Vst::tresult setString(Vst::AttrID id, const Vst::TChar* text) override {
        strings[id] = TwVst3ToUtf16(text);
        return Vst::kResultOk;
    }
    // An unknown id leaves the target buffer as it was, so callers should initialize it or check
    // the result.
    Vst::tresult getString(Vst::AttrID id, Vst::TChar* text, Vst::uint32 sizeInBytes) override {
        const auto found = strings.find(id);
        if (found == strings.end()) {
            return Vst::kResultFalse;
        }
        // The size arrives in bytes but the copy counts characters: a String128 of 256 bytes
        // becomes 128 two-byte units.
        TwVst3CopyString(text, static_cast<int>(sizeInBytes / sizeof(Vst::TChar)),
                         std::u16string_view(found->second));
        return Vst::kResultOk;
    }
    Vst::tresult setBinary(Vst::AttrID, const void*, Vst::uint32) override {
        return Vst::kResultFalse;
    }
    Vst::tresult getBinary(Vst::AttrID, const void*&, Vst::uint32&) override {
        return Vst::kResultFalse;
    }

    std::map<std::string, std::u16string> strings;
};

// Owns its attribute list. getAttributes lends the pointer without adding a reference, so it is
// good for as long as the message lives.
class Message : public TwVst3Implements<Vst::IMessage> {
public:
    // Adopt takes over the reference the new object starts with and adds none; the list goes away
    // with the message.
    Message() { attributes.Adopt(new Attributes); }
    // Points into the id member and becomes invalid when the id is changed or the message is
    // destroyed.
    Vst::FIDString getMessageID() override { return id.c_str(); }
    void setMessageID(Vst::FIDString newId) override { id = newId; }
    Vst::IAttributeList* getAttributes() override { return attributes.Get(); }

    std::string id;
    TwVst3Ptr<Attributes> attributes;
};

class HostApplication : public TwVst3Implements<Vst::IHostApplication> {
public:
    Vst::tresult getName(Vst::String128 name) override {
        TwVst3CopyString(name, Vst::kString128Size, "Test host");
        return Vst::kResultOk;
    }
    // Both the class id and the interface id have to name IMessage. On success the caller receives
    // the new message's single reference and must release it; on failure the output is null.
    Vst::tresult createInstance(Vst::TUID cid, Vst::TUID iid, void** obj) override {
        if (Vst::IMessage::iid.Matches(cid) && Vst::IMessage::iid.Matches(iid)) {
            *obj = static_cast<Vst::IMessage*>(new Message);
            return Vst::kResultOk;
        }
        *obj = nullptr;
        return Vst::kResultFalse;
    }
};

// A peer that records what reaches it.
class Peer : public TwVst3Implements<Vst::IConnectionPoint> {
public:
    Vst::tresult connect(Vst::IConnectionPoint*) override { return Vst::kResultOk; }
    // Kept for comparison alone; no reference is taken.
    Vst::tresult disconnect(Vst::IConnectionPoint* other) override {
        disconnectedFrom = other;
        return Vst::kResultOk;
    }
    // Copies the id and the text out, because the sender may release the message once this call
    // returns.
    Vst::tresult notify(Vst::IMessage* message) override {
        lastId = message->getMessageID();
        // Zeroed first, so a message without a "Text" attribute gives an empty string instead of
        // reading stale characters.
        Vst::String128 text{};
        // A local array, so sizeof gives its full size in bytes, which is the unit getString
        // takes.
        message->getAttributes()->getString("Text", text, sizeof text);
        lastText = text;
        return Vst::kResultOk;
    }

    Vst::IConnectionPoint* disconnectedFrom = nullptr;
    std::string lastId;
    std::u16string lastText;
};

// Counted by Effect's constructor and destructor, so the fixture can tell whether an effect
// outlived its test.
int liveEffects = 0;

class Effect : public TwVst3AudioEffect {
public:
    Effect() { ++liveEffects; }
    ~Effect() override { --liveEffects; }
    // Reached through the base's notify for a "TextMessage", with the UTF-16 attribute already
    // converted to char text. The text must not be null, as the string assignment reads it.
    Vst::tresult receiveText(const char* text) override {
        received = text;
        return Vst::kResultOk;
    }
    std::string received;
};

// Holds the effect by raw pointer with the one reference it was created with, so tests can state
// exact reference counts.
class TwVst3ComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        effect = new Effect;
        host.Adopt(new HostApplication);
    }
    void TearDown() override {
        if (effect != nullptr) {
            // Drops the fixture's reference. If a test left an extra one behind, the effect
            // survives and the count below is not 0.
            static_cast<Vst::IComponent&>(*effect).release();
        }
        EXPECT_EQ(liveEffects, 0);
    }

    Effect* effect = nullptr;
    // A member is destroyed after TearDown has run, so an effect that is still initialized can
    // release its host context first.
    TwVst3Ptr<HostApplication> host;
};

TEST_F(TwVst3ComponentTest, InitializeTerminateCycle) {
    Vst::IComponent* component = &static_cast<Vst::IComponent&>(*effect);
    EXPECT_EQ(component->initialize(static_cast<Vst::IHostApplication*>(host.Get())),
              Vst::kResultOk);
    // One reference belongs to the fixture and one to the effect, which keeps its context while
    // initialized.
    EXPECT_EQ(host->GetReferenceCount(), 2u);
    // Refused because a context is already set. The count of 1 after terminate shows that this
    // second call kept no reference.
    EXPECT_EQ(component->initialize(static_cast<Vst::IHostApplication*>(host.Get())),
              Vst::kResultFalse);
    // Added so that terminate has bus lists to empty; both counts must be back at 0 afterwards.
    effect->addAudioInput(u"Stereo In", Vst::SpeakerArr::kStereo);
    effect->addEventInput(u"Midi In", 1);
    EXPECT_EQ(component->terminate(), Vst::kResultOk);
    EXPECT_EQ(host->GetReferenceCount(), 1u);
    EXPECT_EQ(component->getBusCount(Vst::kAudio, Vst::kInput), 0);
    EXPECT_EQ(component->getBusCount(Vst::kEvent, Vst::kInput), 0);
    // Terminate cleared the context, so initialize works again.
    EXPECT_EQ(component->initialize(static_cast<Vst::IHostApplication*>(host.Get())),
              Vst::kResultOk);
}

TEST_F(TwVst3ComponentTest, QueryInterfaceGivesEachSubObjectWithAReference) {
    struct Case {
        const TwVst3Uid& iid;
        void* expected;
    };
    // With several interface bases, each cast can give a different address, and a caller uses the
    // pointer without further adjustment. IPluginBase and FUnknown are spelled through
    // TwVst3ComponentBase to name one particular base subobject.
    const Case cases[] = {
        {Vst::IComponent::iid, static_cast<Vst::IComponent*>(effect)},
        {Vst::IAudioProcessor::iid, static_cast<Vst::IAudioProcessor*>(effect)},
        {Vst::IProcessContextRequirements::iid,
         static_cast<Vst::IProcessContextRequirements*>(effect)},
        {Vst::IConnectionPoint::iid, static_cast<Vst::IConnectionPoint*>(effect)},
        {Vst::IPluginBase::iid,
         static_cast<Vst::IPluginBase*>(static_cast<TwVst3ComponentBase*>(effect))},
        {Vst::FUnknown::iid, static_cast<Vst::FUnknown*>(static_cast<Vst::IPluginBase*>(
                                 static_cast<TwVst3ComponentBase*>(effect)))},
    };
    for (const Case& entry : cases) {
        void* found = nullptr;
        ASSERT_EQ(effect->queryInterface(entry.iid, &found), Vst::kResultOk);
        EXPECT_EQ(found, entry.expected);
        // A successful query adds one reference, 1 to 2. The release that follows brings it back
        // to 1 for the next row.
        EXPECT_EQ(effect->getReferenceCount(), 2u);
        static_cast<Vst::FUnknown&>(static_cast<Vst::IComponent&>(*effect)).release();
    }
    for (const TwVst3Uid* iid : {&Vst::IEditController::iid, &Vst::OtherIid::IDependent}) {
        // Starts non-null so that the null seen afterwards must have been written by the failed
        // query.
        void* found = reinterpret_cast<void*>(1);
        EXPECT_EQ(effect->queryInterface(*iid, &found), Vst::kNoInterface);
        EXPECT_EQ(found, nullptr);
    }
    EXPECT_EQ(effect->queryInterface(Vst::IComponent::iid, nullptr), Vst::kInvalidArgument);
    // Neither the failed queries nor the one with a null output left a reference behind.
    EXPECT_EQ(effect->getReferenceCount(), 1u);
}

TEST_F(TwVst3ComponentTest, ConnectionPointAndTextMessages) {
    Vst::IConnectionPoint* point = &static_cast<Vst::IConnectionPoint&>(*effect);
    // Starts with one reference owned by the test, which the last line of the test gives back.
    auto* peer = new Peer;
    EXPECT_EQ(point->connect(nullptr), Vst::kInvalidArgument);
    EXPECT_EQ(point->connect(peer), Vst::kResultOk);
    // One peer at a time: a second connect is refused, even with the same object.
    EXPECT_EQ(point->connect(peer), Vst::kResultFalse);
    // The test's reference plus the effect's; the refused connect added none.
    EXPECT_EQ(peer->GetReferenceCount(), 2u);

    // Without a host context no message can be made.
    EXPECT_EQ(effect->sendTextMessage("hello"), Vst::kResultFalse);
    // Supplies the context that sendTextMessage needs. It asks this host for a message, fills in
    // the id and the "Text" attribute, and passes it to the peer's notify.
    static_cast<Vst::IComponent&>(*effect).initialize(
        static_cast<Vst::IHostApplication*>(host.Get()));
    EXPECT_EQ(effect->sendTextMessage("hello"), Vst::kResultOk);
    EXPECT_EQ(peer->lastId, "TextMessage");
    EXPECT_EQ(peer->lastText, u"hello");

    // Incoming: only "TextMessage" is handled.
    TwVst3Ptr<Message> message;
    message.Adopt(new Message);
    message->setMessageID("TextMessage");
    // Written directly into the attribute list, the way a sending peer would leave it. The ASCII
    // text arrives in receiveText as the same characters.
    message->attributes->setString("Text", u"from peer");
    EXPECT_EQ(point->notify(message.Get()), Vst::kResultOk);
    EXPECT_EQ(effect->received, "from peer");
    message->setMessageID("Other");
    EXPECT_EQ(point->notify(message.Get()), Vst::kResultFalse);
    EXPECT_EQ(point->notify(nullptr), Vst::kInvalidArgument);

    // Disconnect: only the peer; terminate tells the peer and drops it.
    auto* stranger = new Peer;
    EXPECT_EQ(point->disconnect(stranger), Vst::kResultFalse);
    // Held by nobody else after the refused disconnect, so this frees it.
    stranger->release();
    EXPECT_EQ(static_cast<Vst::IComponent&>(*effect).terminate(), Vst::kResultOk);
    // The peer is told with the effect's own connection point, the same pointer it would have been
    // connected to.
    EXPECT_EQ(peer->disconnectedFrom, point);
    EXPECT_EQ(peer->GetReferenceCount(), 1u);
    // Works again because terminate emptied the peer slot; had the old peer remained, this would
    // be refused.
    EXPECT_EQ(point->connect(peer), Vst::kResultOk);
    EXPECT_EQ(point->disconnect(peer), Vst::kResultOk);
    EXPECT_EQ(point->disconnect(peer), Vst::kResultFalse);
    // The effect gave up its reference on disconnect, so this is the last one.
    peer->release();
}

TEST_F(TwVst3ComponentTest, BusInfoAndActivation) {
    Vst::IComponent* component = &static_cast<Vst::IComponent&>(*effect);
    effect->addAudioInput(u"Stereo In", Vst::SpeakerArr::kStereo);
    effect->addAudioInput(u"Sidechain", Vst::SpeakerArr::kStereo, Vst::kAux, 0);
    // Longer than a String128 can hold, to exercise the cut: 128 units leave 127 characters and
    // the terminator.
    effect->addAudioOutput(std::u16string(140, u'o'), Vst::SpeakerArr::k51);
    effect->addEventInput(u"Midi In", 1);
    EXPECT_EQ(component->getBusCount(Vst::kAudio, Vst::kInput), 2);
    EXPECT_EQ(component->getBusCount(Vst::kEvent, Vst::kOutput), 0);
    // An unknown media type counts as having no buses and is not an error.
    EXPECT_EQ(component->getBusCount(7, Vst::kInput), 0);

    Vst::BusInfo info;
    // Fills the record with a nonzero pattern, so that a byte getBusInfo fails to write shows up.
    std::memset(&info, 0x5A, sizeof info);
    ASSERT_EQ(component->getBusInfo(Vst::kAudio, Vst::kInput, 1, info), Vst::kResultTrue);
    EXPECT_EQ(info.mediaType, Vst::kAudio);
    EXPECT_EQ(info.direction, Vst::kInput);
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(std::u16string(info.name), u"Sidechain");
    EXPECT_EQ(info.name[127], 0); // zero-filled to the end
    EXPECT_EQ(info.busType, Vst::kAux);
    EXPECT_EQ(info.flags, 0u);
    // Records of one bus are byte-identical whatever the target held before.
    Vst::BusInfo again;
    // A different pattern from the first. If some byte, including the tail of the name, kept its
    // old contents, one record would hold 0x5A and the other 0xA5 there.
    std::memset(&again, 0xA5, sizeof again);
    component->getBusInfo(Vst::kAudio, Vst::kInput, 1, again);
    EXPECT_EQ(std::memcmp(&info, &again, sizeof info), 0);

    ASSERT_EQ(component->getBusInfo(Vst::kAudio, Vst::kOutput, 0, info), Vst::kResultTrue);
    // The channel count is derived from the speaker arrangement: six for 5.1, two for stereo.
    EXPECT_EQ(info.channelCount, 6);
    EXPECT_EQ(TwVst3StringLength(info.name, 128), 127);
    EXPECT_EQ(info.flags, static_cast<Vst::uint32>(Vst::kDefaultActive));
    ASSERT_EQ(component->getBusInfo(Vst::kEvent, Vst::kInput, 0, info), Vst::kResultTrue);
    EXPECT_EQ(info.channelCount, 1);

    // Index 2 is one past the last of the two inputs. The next two calls try an empty list and a
    // direction that is neither input nor output.
    EXPECT_EQ(component->getBusInfo(Vst::kAudio, Vst::kInput, 2, info), Vst::kInvalidArgument);
    EXPECT_EQ(component->getBusInfo(Vst::kEvent, Vst::kOutput, 0, info), Vst::kInvalidArgument);
    EXPECT_EQ(component->getBusInfo(Vst::kAudio, 2, 0, info), Vst::kInvalidArgument);

    // A new bus is inactive until the host activates it; the default-active flag in the bus info
    // is a separate thing.
    EXPECT_FALSE(effect->getBus(Vst::kAudio, Vst::kInput, 0)->active);
    EXPECT_EQ(component->activateBus(Vst::kAudio, Vst::kInput, 0, 1), Vst::kResultTrue);
    EXPECT_TRUE(effect->getBus(Vst::kAudio, Vst::kInput, 0)->active);
    EXPECT_EQ(component->activateBus(Vst::kAudio, Vst::kInput, -1, 1), Vst::kInvalidArgument);
    EXPECT_EQ(component->activateBus(Vst::kEvent, Vst::kOutput, 0, 1), Vst::kInvalidArgument);
}

TEST_F(TwVst3ComponentTest, ComponentDefaults) {
    Vst::IComponent* component = &static_cast<Vst::IComponent&>(*effect);
    Vst::TUID classId;
    // No controller class has been set yet, so the call reports false and classId is not read.
    EXPECT_EQ(component->getControllerClassId(classId), Vst::kResultFalse);
    constexpr TwVst3Uid controller{1, 2, 3, 4};
    effect->setControllerClass(controller);
    EXPECT_EQ(component->getControllerClassId(classId), Vst::kResultTrue);
    EXPECT_TRUE(controller.Matches(classId));
    Vst::RoutingInfo in{}, out{};
    EXPECT_EQ(component->setIoMode(Vst::kAdvanced), Vst::kNotImplemented);
    EXPECT_EQ(component->getRoutingInfo(in, out), Vst::kNotImplemented);
    EXPECT_EQ(component->setActive(1), Vst::kResultOk);
    // The base answers the same way even for a null stream, so a component with state has to
    // override both calls.
    EXPECT_EQ(component->setState(nullptr), Vst::kNotImplemented);
    EXPECT_EQ(component->getState(nullptr), Vst::kNotImplemented);
}

TEST_F(TwVst3ComponentTest, BusArrangements) {
    effect->addAudioInput(u"Stereo In", Vst::SpeakerArr::kStereo);
    effect->addAudioInput(u"Sidechain", Vst::SpeakerArr::kStereo, Vst::kAux, 0);
    effect->addAudioOutput(u"Stereo Out", Vst::SpeakerArr::kStereo);
    Vst::IAudioProcessor* processor = &static_cast<Vst::IAudioProcessor&>(*effect);
    // Used for inputs and outputs alike, with the counts saying how many entries are read. Its
    // three entries cover the largest count passed below.
    Vst::SpeakerArrangement mono[] = {Vst::SpeakerArr::kMono, Vst::SpeakerArr::k51,
                                      Vst::SpeakerArr::kStereo};

    struct Case {
        Vst::int32 numIns;
        Vst::int32 numOuts;
        Vst::tresult expected;
    };
    // In the row with one input and two outputs the input side fits and the output side does not.
    // Both counts have to be checked before anything is stored, or input 0 would already be mono
    // at the check after the loop.
    const Case cases[] = {
        {-1, 0, Vst::kInvalidArgument}, {0, -1, Vst::kInvalidArgument},
        {3, 1, Vst::kResultFalse}, // more arrangements than input buses
        {1, 2, Vst::kResultFalse}, // more than output buses
        {0, 0, Vst::kResultTrue},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(processor->setBusArrangements(mono, entry.numIns, mono, entry.numOuts),
                  entry.expected)
            << entry.numIns << " " << entry.numOuts;
    }
    Vst::SpeakerArrangement arrangement = 0;
    processor->getBusArrangement(Vst::kInput, 0, arrangement);
    EXPECT_EQ(arrangement, Vst::SpeakerArr::kStereo); // nothing was changed so far

    // The given ones are taken bus by bus, any arrangement accepted.
    EXPECT_EQ(processor->setBusArrangements(mono, 2, mono, 1), Vst::kResultTrue);
    processor->getBusArrangement(Vst::kInput, 1, arrangement);
    EXPECT_EQ(arrangement, Vst::SpeakerArr::k51);
    processor->getBusArrangement(Vst::kOutput, 0, arrangement);
    EXPECT_EQ(arrangement, Vst::SpeakerArr::kMono);
    Vst::BusInfo info;
    static_cast<Vst::IComponent&>(*effect).getBusInfo(Vst::kAudio, Vst::kInput, 1, info);
    // The sidechain was added as stereo; its reported channel count follows the new arrangement
    // from 2 to 6.
    EXPECT_EQ(info.channelCount, 6);

    // A count of 1 with no array to read from is rejected.
    EXPECT_EQ(processor->setBusArrangements(nullptr, 1, nullptr, 0), Vst::kInvalidArgument);
    EXPECT_EQ(processor->getBusArrangement(Vst::kOutput, 1, arrangement), Vst::kInvalidArgument);
    EXPECT_EQ(processor->getBusArrangement(5, 0, arrangement), Vst::kInvalidArgument);
}

TEST_F(TwVst3ComponentTest, ProcessingDefaults) {
    Vst::IAudioProcessor* processor = &static_cast<Vst::IAudioProcessor&>(*effect);
    // A reference to the effect's own setup, so the checks below see each change without fetching
    // it again.
    const Vst::ProcessSetup& setup = effect->getProcessSetup();
    EXPECT_EQ(setup.processMode, Vst::kRealtime);
    EXPECT_EQ(setup.symbolicSampleSize, Vst::kSample32);
    EXPECT_EQ(setup.maxSamplesPerBlock, 1024);
    EXPECT_EQ(setup.sampleRate, 44100.0);

    // 64-bit samples are refused, but size, mode and rate are taken.
    Vst::ProcessSetup wide{Vst::kOffline, Vst::kSample64, 8192, 96000.0};
    // A false result here does not mean nothing changed: the block size and rate are stored, while
    // the sample size stays at 32 bits.
    EXPECT_EQ(processor->setupProcessing(wide), Vst::kResultFalse);
    EXPECT_EQ(setup.maxSamplesPerBlock, 8192);
    EXPECT_EQ(setup.sampleRate, 96000.0);
    EXPECT_EQ(setup.symbolicSampleSize, Vst::kSample32);
    // An unusual rate shows that the value is kept as a double, neither rounded nor matched to a
    // list of standard rates.
    Vst::ProcessSetup odd{Vst::kRealtime, Vst::kSample32, 64, 1234.5678};
    EXPECT_EQ(processor->setupProcessing(odd), Vst::kResultOk);
    EXPECT_EQ(setup.sampleRate, 1234.5678);

    EXPECT_EQ(processor->getLatencySamples(), 0u);
    EXPECT_EQ(processor->getTailSamples(), Vst::kNoTail);
    EXPECT_EQ(processor->setProcessing(1), Vst::kNotImplemented);
    Vst::ProcessData data{};
    // The base does no processing of its own; a real effect has to override process.
    EXPECT_EQ(processor->process(data), Vst::kNotImplemented);
    Vst::IProcessContextRequirements* requirements =
        &static_cast<Vst::IProcessContextRequirements&>(*effect);
    EXPECT_EQ(requirements->getProcessContextRequirements(), 0u);
    // The mask is handed to the host exactly as set; it is 0 until then.
    effect->setProcessContextRequirements(0x4DC);
    EXPECT_EQ(requirements->getProcessContextRequirements(), 0x4DCu);
}

} // namespace
