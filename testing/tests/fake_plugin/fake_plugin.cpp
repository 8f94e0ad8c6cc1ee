// A small effect with both host entries: a gain parameter, a chunk / state of that gain, one MIDI
// note-on sent out per note-on received, and a probe of its live objects.
#include "platform/vst2/audio_effect_x.h"
#include "platform/vst2/plugin_entry.h"
#include "platform/vst3/component.h"
#include "platform/vst3/edit_controller.h"
#include "platform/vst3/plugin_factory.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// One count shared by the VST 2.4 effect and the three VST 3 classes: each constructor raises it
// and each destructor lowers it, so a host that drops its last reference to an object sees the
// number fall. The plug-in factory is not counted. It is atomic, so objects may be made and
// destroyed on different threads.
std::atomic<int> liveObjects{0};

// Output gain: 2 * parameter value (0.5 = unity).
float GainOf(double value) {
    // 0 gives silence, 0.5 gives 1.0 and 1 gives 2.0, twice the input.
    return static_cast<float>(2.0 * value);
}

// The VST 2.4 side. Notes arrive in processEvents, wait in outgoing, and leave at the end of the
// next processReplacing, after the audio has been written.
class FakeVst2Effect : public TwVst2AudioEffectX {
public:
    explicit FakeVst2Effect(audioMasterCallback master) : TwVst2AudioEffectX(master, 1, 1) {
        ++liveObjects;
        setNumInputs(2);
        setNumOutputs(2);
        setUniqueID(TwVst2FourCC('Q', 'j', 'F', 'k'));
        programsAreChunks();
        events.numEvents = 0;
        // The event list is wired to the outgoing slots once, here. Later code only fills the
        // slots and sets numEvents, so the pointers stay valid as long as the object stays at its
        // address.
        for (int i = 0; i < 2; ++i) {
            events.events[i] = reinterpret_cast<VstEvent*>(&outgoing[i]);
        }
    }
    ~FakeVst2Effect() override { --liveObjects; }

    void setParameter(VstInt32 index, float value) override {
        if (index == 0) {
            gain = value;
        }
    }
    float getParameter(VstInt32 index) override { return index == 0 ? gain : 0.0f; }
    void getParameterName(VstInt32, char* text) override { std::strcpy(text, "Gain"); }
    void getParameterDisplay(VstInt32, char* text) override { std::strcpy(text, "x"); }
    VstInt32 canDo(const char* text) override {
        // Every other question gets -1, a definite no in VST 2.4, where 0 would mean "don't know".
        return std::strcmp(text, "receiveVstMidiEvent") == 0 ? 1 : -1;
    }
    // Hands out the address of a member, not of a local, so the bytes outlive the call. The copy
    // in chunk also keeps them steady when setParameter changes the gain afterwards; the next
    // getChunk overwrites them.
    VstInt32 getChunk(void** data, bool) override {
        chunk = gain;
        *data = &chunk;
        return sizeof chunk;
    }
    VstInt32 setChunk(void* data, VstInt32 size, bool) override {
        // A chunk of any other size is refused with 0 and the gain stays as it was.
        if (size != sizeof(float)) {
            return 0;
        }
        std::memcpy(&gain, data, sizeof gain);
        return 1;
    }
    VstInt32 processEvents(VstEvents* list) override {
        for (VstInt32 i = 0; i < list->numEvents; ++i) {
            const auto* event = reinterpret_cast<const VstMidiEvent*>(list->events[i]);
            // The mask drops the channel: 0x93 & 0xF0 is 0x90, so note-ons of all 16 channels
            // match. The limit is the size of outgoing: a third note-on before the next
            // processReplacing is dropped.
            if (event->type == kVstMidiType && (event->midiData[0] & 0xF0) == 0x90 &&
                pendingNotes < 2) {
                outgoing[pendingNotes] = *event;
                ++pendingNotes;
            }
        }
        return 1;
    }
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override {
        // The host may return no time info; lastTempo then keeps the value of an earlier block, or
        // 0 if there was none.
        if (VstTimeInfo* time = getTimeInfo(kVstTempoValid)) {
            lastTempo = time->tempo;
        }
        for (int c = 0; c < 2; ++c) {
            for (VstInt32 i = 0; i < frames; ++i) {
                // Reads and writes the same index, so a channel may use one buffer for both input
                // and output.
                outputs[c][i] = inputs[c][i] * GainOf(gain);
            }
        }
        if (pendingNotes > 0) {
            // The count must be set before sending, as the list holds two slots whether or not
            // both are filled. Clearing pendingNotes afterwards keeps the next block from sending
            // the same notes again.
            events.numEvents = pendingNotes;
            sendVstEventsToHost(&events);
            pendingNotes = 0;
        }
        // Must come after the gain loop, which would otherwise overwrite the mark. A test asks for
        // it by processing a block of exactly 7 frames.
        if (frames == 7) {
            // Marks the tempo the host gave as the first output sample.
            outputs[0][0] = static_cast<float>(lastTempo);
        }
    }

private:
    float gain = 0.5f;
    float chunk = 0.0f;
    double lastTempo = 0.0;
    VstInt32 pendingNotes = 0;
    VstMidiEvent outgoing[2]{};
    VstEvents events{};
};

TwVst2AudioEffect* CreateVst2(audioMasterCallback master) {
    return new FakeVst2Effect(master);
}

constexpr TwVst3Uid kFakeClass{0x54617276, 0x656C776F, 0x516A466B, 0x516A466B};
constexpr Vst::ParamID kGainId = 0;

// Component and controller in one object. Both bases bring their own FUnknown methods, so the
// overrides below settle which one answers.
class FakeVst3Effect : public TwVst3AudioEffect, public TwVst3EditController {
public:
    FakeVst3Effect() { ++liveObjects; }
    ~FakeVst3Effect() override { --liveObjects; }

    Vst::tresult queryInterface(const Vst::TUID iid, void** obj) override {
        if (obj == nullptr) {
            return Vst::kInvalidArgument;
        }
        // The controller interfaces are tried first because the component base is asked only for
        // what is left, including FUnknown itself.
        if (TwVst3TryInterface<Vst::IEditController>(this, iid, obj) ||
            TwVst3TryInterface<Vst::IEditController2>(this, iid, obj)) {
            return Vst::kResultOk;
        }
        return TwVst3AudioEffect::queryInterface(iid, obj);
    }
    // Both interfaces share the component base's reference count, so a reference taken through the
    // controller interface keeps the whole object alive.
    Vst::uint32 addRef() override { return TwVst3AudioEffect::addRef(); }
    Vst::uint32 release() override { return TwVst3AudioEffect::release(); }

    Vst::tresult initialize(Vst::FUnknown* context) override {
        // If the component base fails, nothing else is set up; terminate undoes the two bases in
        // the reverse order.
        if (TwVst3AudioEffect::initialize(context) != Vst::kResultOk) {
            return Vst::kResultFalse;
        }
        TwVst3EditController::initialize(context);
        addAudioInput(u"Stereo In", Vst::SpeakerArr::kStereo);
        addAudioOutput(u"Stereo Out", Vst::SpeakerArr::kStereo);
        addEventInput(u"MIDI In", 16);
        addEventOutput(u"MIDI Out", 16);
        parameters.addParameter(u"Gain", u"", 0, 0.5, Vst::ParameterInfo::kCanAutomate, kGainId);
        return Vst::kResultOk;
    }
    Vst::tresult terminate() override {
        TwVst3EditController::terminate();
        return TwVst3AudioEffect::terminate();
    }
    Vst::tresult setState(Vst::IBStream* stream) override {
        double value = 0.0;
        Vst::int32 read = 0;
        // A missing stream, a failed read or fewer than 8 bytes is refused before anything
        // changes. This state is a double, unlike the 4-byte float of the VST 2.4 chunk.
        if (stream == nullptr || stream->read(&value, sizeof value, &read) != Vst::kResultOk ||
            read != sizeof value) {
            return Vst::kResultFalse;
        }
        // The value is kept twice: gain is what process and getState use, the parameter is what
        // the controller shows. Setting both keeps them in step.
        gain = value;
        setParamNormalized(kGainId, value);
        return Vst::kResultOk;
    }
    Vst::tresult getState(Vst::IBStream* stream) override {
        double value = gain;
        return stream != nullptr ? stream->write(&value, sizeof value, nullptr)
                                 : Vst::kInvalidArgument;
    }
    Vst::tresult setComponentState(Vst::IBStream* stream) override { return setState(stream); }
    Vst::tresult setProcessing(Vst::TBool) override { return Vst::kResultOk; }

    Vst::tresult process(Vst::ProcessData& data) override {
        if (data.inputParameterChanges != nullptr) {
            for (Vst::int32 i = 0; i < data.inputParameterChanges->getParameterCount(); ++i) {
                Vst::IParamValueQueue* queue = data.inputParameterChanges->getParameterData(i);
                Vst::int32 offset = 0;
                Vst::ParamValue value = 0.0;
                // Only the last point of the queue counts and its offset is ignored: with points
                // 0.2 at sample 0 and 0.8 at sample 64, the whole block is scaled by 1.6. The
                // controller's own parameter value is not touched here.
                if (queue != nullptr && queue->getParameterId() == kGainId &&
                    queue->getPoint(queue->getPointCount() - 1, offset, value) ==
                        Vst::kResultTrue) {
                    gain = value;
                }
            }
        }
        if (data.inputEvents != nullptr && data.outputEvents != nullptr) {
            for (Vst::int32 i = 0; i < data.inputEvents->getEventCount(); ++i) {
                Vst::Event event{};
                if (data.inputEvents->getEvent(i, event) == Vst::kResultOk &&
                    event.type == Vst::Event::kNoteOnEvent) {
                    // Goes straight to the output with its data unchanged, so there is no waiting
                    // and no limit of two as on the VST 2.4 side.
                    data.outputEvents->addEvent(event);
                }
            }
        }
        // A block without samples or buses skips the audio only; its parameter changes and events
        // have already been handled above.
        if (data.numSamples > 0 && data.numInputs > 0 && data.numOutputs > 0 &&
            data.inputs != nullptr && data.outputs != nullptr) {
            const Vst::int32 channels =
                std::min(data.inputs[0].numChannels, data.outputs[0].numChannels);
            for (Vst::int32 c = 0; c < channels; ++c) {
                for (Vst::int32 i = 0; i < data.numSamples; ++i) {
                    data.outputs[0].channelBuffers32[c][i] =
                        data.inputs[0].channelBuffers32[c][i] * GainOf(gain);
                }
            }
        }
        if (data.outputParameterChanges != nullptr && data.numSamples == 3) {
            // Reports the gain back, as a plug-in reports its own automation.
            Vst::int32 index = 0;
            // The host may refuse a queue, and then nothing is reported. The gain sent is the one
            // after this block's own input changes.
            if (Vst::IParamValueQueue* queue =
                    data.outputParameterChanges->addParameterData(kGainId, index)) {
                queue->addPoint(0, gain, index);
            }
        }
        return Vst::kResultOk;
    }

private:
    double gain = 0.5;
};

Vst::FUnknown* CreateVst3(void*) {
    // FUnknown is reachable through more than one base, so the cast picks the path through
    // IComponent.
    return static_cast<Vst::IComponent*>(new FakeVst3Effect);
}

// The same effect split the usual way: a component naming its controller class, and the
// controller, each its own object, connected by the host.
constexpr TwVst3Uid kSplitComponentClass{0x54617276, 0x656C776F, 0x516A466B, 0x436F6D70};
// The three class ids differ only in their last word, which must stay distinct for the factory to
// tell the classes apart.
constexpr TwVst3Uid kSplitControllerClass{0x54617276, 0x656C776F, 0x516A466B, 0x43746C72};

class FakeSplitComponent : public TwVst3AudioEffect {
public:
    FakeSplitComponent() {
        ++liveObjects;
        // Must be the id under which GetPluginFactory registers the controller, since the host
        // uses it to create the other half.
        setControllerClass(kSplitControllerClass);
    }
    ~FakeSplitComponent() override { --liveObjects; }
    Vst::tresult initialize(Vst::FUnknown* context) override {
        if (TwVst3AudioEffect::initialize(context) != Vst::kResultOk) {
            return Vst::kResultFalse;
        }
        addAudioInput(u"Stereo In", Vst::SpeakerArr::kStereo);
        addAudioOutput(u"Stereo Out", Vst::SpeakerArr::kStereo);
        return Vst::kResultOk;
    }
    Vst::tresult setProcessing(Vst::TBool) override { return Vst::kResultOk; }
    Vst::tresult process(Vst::ProcessData&) override { return Vst::kResultOk; }
    Vst::tresult getState(Vst::IBStream* stream) override {
        // The byte FakeSplitController::setComponentState looks for; change both together.
        char byte = 'S';
        return stream->write(&byte, 1, nullptr);
    }
    Vst::tresult setState(Vst::IBStream*) override { return Vst::kResultOk; }
};

class FakeSplitController : public TwVst3EditController {
public:
    FakeSplitController() { ++liveObjects; }
    ~FakeSplitController() override { --liveObjects; }
    Vst::tresult initialize(Vst::FUnknown* context) override {
        if (TwVst3EditController::initialize(context) != Vst::kResultOk) {
            return Vst::kResultFalse;
        }
        // Starts at 0.25 so that the jump to 1 in setComponentState is visible. The id 5 is
        // repeated there.
        parameters.addParameter(u"Level", u"", 0, 0.25, Vst::ParameterInfo::kCanAutomate, 5);
        return Vst::kResultOk;
    }
    Vst::tresult setComponentState(Vst::IBStream* stream) override {
        char byte = 0;
        Vst::int32 read = 0;
        stream->read(&byte, 1, &read);
        // Shows the host that the component's state arrived: "Level" goes to 1.
        if (read == 1 && byte == 'S') {
            setParamNormalized(5, 1.0);
        }
        // Succeeds whatever was read, so only the value of "Level" tells whether the state came
        // through.
        return Vst::kResultOk;
    }
};

Vst::FUnknown* CreateSplitComponent(void*) {
    return static_cast<Vst::IComponent*>(new FakeSplitComponent);
}

Vst::FUnknown* CreateSplitController(void*) {
    return static_cast<Vst::IEditController*>(new FakeSplitController);
}

// Set while a factory is alive and null otherwise; GetPluginFactory and the destroy hook are its
// only writers.
TwVst3PluginFactory* factory = nullptr;
int moduleEntries = 0;

} // namespace

TW_VST2_DEFINE_ENTRY_POINTS(CreateVst2)

extern "C" __attribute__((visibility("default"))) Vst::IPluginFactory* GetPluginFactory() {
    if (factory == nullptr) {
        factory = new TwVst3PluginFactory("Quillbox", "", "");
        // Without this reset, a call after the last release would add a reference to a destroyed
        // factory instead of building a new one.
        factory->setDestroyHook([](TwVst3PluginFactory*) { factory = nullptr; });
        Vst::PClassInfo info{};
        kFakeClass.CopyTo(info.cid);
        info.cardinality = Vst::PClassInfo::kManyInstances;
        std::strcpy(info.category, Vst::kVstAudioEffectClass);
        std::strcpy(info.name, "Fake");
        factory->registerClass(info, CreateVst3);
        // The same info is refilled for each class: cardinality carries over throughout, and the
        // category changes only for the controller.
        kSplitComponentClass.CopyTo(info.cid);
        std::strcpy(info.name, "Fake Split");
        factory->registerClass(info, CreateSplitComponent);
        kSplitControllerClass.CopyTo(info.cid);
        std::strcpy(info.category, Vst::kVstComponentControllerClass);
        std::strcpy(info.name, "Fake Split Controller");
        factory->registerClass(info, CreateSplitController);
    } else {
        // Each caller gets a reference of its own to release; the first caller takes the one the
        // factory was created with.
        factory->addRef();
    }
    return factory;
}

extern "C" __attribute__((visibility("default"))) bool ModuleEntry(void*) {
    ++moduleEntries;
    return true;
}

extern "C" __attribute__((visibility("default"))) bool ModuleExit() {
    // An exit without a matching entry reports failure and leaves the count at 0: after two
    // entries, the third exit returns false.
    if (moduleEntries == 0) {
        return false;
    }
    --moduleEntries;
    return true;
}

// Probe for the tests: plug-in objects alive in this library.
extern "C" __attribute__((visibility("default"))) int TwFakePluginLiveObjects() {
    return liveObjects.load();
}
