// Test doubles for the VST 2.4 adapter: an in-process host callback that records the opcodes it is
// called with and answers version, time information, events and window sizes, and a plug-in with
// a configurable channel layout, MIDI and texts.
#pragma once

#include "recording_plugin.h"

#include "plugin/host_instances.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"
#include "testing/string_text.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// The host every adapter of a test talks to: one at a time (TwFakeVst2Host::current). Recording
// never allocates once constructed, so audio-thread calls can be counted.
class TwFakeVst2Host {
public:
    // The ptr argument is not kept, because what it points to may be gone once the callback
    // returns. Event lists are the exception: Callback copies their contents into `received`.
    struct Call {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        float opt;
    };
    // Events past this limit are not copied, but their list still adds one to eventLists.
    static constexpr int MaxReceivedEvents = 4096;

    TwFakeVst2Host() {
        // Room for 65536 records. Callback compares size with capacity before it appends, so
        // push_back never reallocates on the audio thread.
        calls.reserve(1 << 16);
        // time{} zeroed the whole record, flags included. Tempo and signature hold values here,
        // but a test has to set the matching flags itself to mark them valid.
        time.tempo = 120.0;
        time.timeSigNumerator = 4;
        time.timeSigDenominator = 4;
        // Constructor and destructor write `current` without looking at its old value, so the
        // lifetimes of two hosts must not overlap. A host should also outlive its adapters, whose
        // later callbacks are otherwise answered with 0.
        current = this;
    }
    ~TwFakeVst2Host() { current = nullptr; }
    TwFakeVst2Host(const TwFakeVst2Host&) = delete;
    TwFakeVst2Host& operator=(const TwFakeVst2Host&) = delete;

    // Counts since construction, or since the test last cleared `calls`. Calls that arrived when
    // the record was full are missing from the result.
    int Count(VstInt32 opcode) const {
        int n = 0;
        for (const Call& call : calls) {
            n += call.opcode == opcode ? 1 : 0;
        }
        return n;
    }
    // Searches from the newest call backwards and returns null when the opcode was never recorded.
    // The pointer refers into `calls`; later callbacks leave it valid because the storage does not
    // move, but clearing the vector ends it.
    const Call* Last(VstInt32 opcode) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->opcode == opcode) {
                return &*it;
            }
        }
        return nullptr;
    }

    // The VST 2 callback is a plain function pointer without a user argument, so it is static and
    // finds its host through `current`.
    static VstIntPtr Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                              void* ptr, float opt) {
        TwFakeVst2Host* host = current;
        if (host == nullptr) {
            return 0;
        }
        // A full record only stops the recording. The call is still answered below as usual.
        if (host->calls.size() < host->calls.capacity()) {
            host->calls.push_back({opcode, index, value, opt});
        }
        switch (opcode) {
        case audioMasterVersion:
            return host->version;
        case audioMasterGetTime:
            // Hands out the address of the host's own record, so a change a test makes to `time`
            // is seen at the next query. 0 stands for a host without time information.
            return host->answersTime ? reinterpret_cast<VstIntPtr>(&host->time) : 0;
        case audioMasterWantMidi:
            return 1;
        case audioMasterProcessEvents: {
            const auto* list = static_cast<const VstEvents*>(ptr);
            ++host->eventLists;
            // The events are copied because the list belongs to the caller. Each one is taken as a
            // VstMidiEvent, so lists sent here must hold MIDI events.
            for (VstInt32 i = 0; i < list->numEvents && host->receivedCount < MaxReceivedEvents;
                 ++i) {
                std::memcpy(&host->received[host->receivedCount++], list->events[i],
                            sizeof(VstMidiEvent));
            }
            return 1;
        }
        case audioMasterAutomate:
            // The parameter is set from inside the callback, before the plug-in's automation call
            // has returned. The value is echoValue and not the `opt` that was sent, so a test can
            // tell the echo from the original.
            if (host->echoAutomation && effect != nullptr) {
                effect->setParameter(effect, index, host->echoValue);
            }
            return 0;
        case audioMasterSizeWindow:
            return host->sizeWindowAnswer;
        // Every other opcode is recorded and answered with 0, the VST 2 reply for something
        // unsupported.
        default:
            return 0;
        }
    }

    VstIntPtr version = 2400;
    VstTimeInfo time{};
    bool answersTime = true;
    VstIntPtr sizeWindowAnswer = 1;
    // On audioMasterAutomate the host sets the parameter to echoValue through the effect record.
    bool echoAutomation = false;
    float echoValue = 0.0f;
    std::vector<Call> calls;
    std::array<VstMidiEvent, MaxReceivedEvents> received{};
    int receivedCount = 0;
    int eventLists = 0;

    static inline TwFakeVst2Host* current = nullptr;
};

// Channel layout and capabilities of a test plug-in.
struct TwVst2TestLayout {
    // Totals over all buses. For example, inputs = 4 with perBus = 2 describes two stereo input
    // buses.
    int inputs = 2;
    int outputs = 2;
    int perBus = 2;
    bool receivesMIDI = false;
    bool sendsMIDI = false;
    bool wantsHostTime = true;
};

// A plug-in with four parameters ("Gain", "Mix", "Drive", "Tone"), the given layout, a stored
// "level", and MIDI input recorded (and echoed to the output when asked). It records the pointer
// arrays of each block.
class TwVst2TestPlugin : public TwRecordingPlugin {
public:
    static constexpr int MaxMIDI = 4096;
    struct ReceivedMIDI {
        int offset;
        std::uint8_t bytes[4];
    };

    // The adapter is added before UpdateAutomationAdapters runs, so that the update covers the
    // four parameters.
    explicit TwVst2TestPlugin(const TwVst2TestLayout& layout = {}) {
        SetChannels(layout.inputs, layout.outputs, layout.perBus);
        receivesMIDI = layout.receivesMIDI;
        sendsMIDI = layout.sendsMIDI;
        wantsHostTime = layout.wantsHostTime;
        name = TwString("TwTest");
        vendor = TwString("Tarvelwork");
        parameters = new TwTestParameter({"Gain", "Mix", "Drive", "Tone"});
        AddAutomationAdapter(parameters);
        UpdateAutomationAdapters();
    }
    ~TwVst2TestPlugin() override {
        // Sampled while the plug-in is still being destroyed, which lets a test check whether the
        // adapter's instance was still counted at that moment. Both results are static because the
        // object is gone when they are read.
        instancesAtDestruction = TwGetHostInstanceCount(TwHostInterface::Vst2);
        ++destroyed;
    }

    // An empty idText selects the base class's answer; the other two text overrides follow the
    // same pattern.
    TwString GetParameterID(int index) override {
        return idText.empty() ? TwAudioPlugin::GetParameterID(index) : Text(idText);
    }
    TwString GetParameterValueName(int index) override {
        // Checked first, so the exception is thrown even when displayText is set.
        if (throwOnTexts) {
            throw std::runtime_error("no text");
        }
        return displayText.empty() ? TwAudioPlugin::GetParameterValueName(index)
                                   : Text(displayText);
    }
    TwString GetParameterUnitsName(int index) override {
        return unitsText.empty() ? TwAudioPlugin::GetParameterUnitsName(index) : Text(unitsText);
    }

    void Store(TwStoreContext& context) override {
        if (context.storing) {
            context.item->SetAttributeDouble(TwString("level"), level);
        } else {
            // std::stod throws when the text does not begin with a number, and `level` then keeps
            // its old value.
            level = std::stod(Utf8(context.item->GetRequiredAttribute(TwString("level"))));
        }
    }

    bool ProcessMIDIEvent(int offset, const std::uint8_t* bytes) override {
        // Events past the limit are not recorded, but they are still echoed and reported as
        // handled.
        if (midiCount < MaxMIDI) {
            // Four bytes are read whatever the message length, so callers must pass a four-byte
            // array even for a two-byte message.
            midi[midiCount++] = {offset, {bytes[0], bytes[1], bytes[2], bytes[3]}};
        }
        if (echoMIDI) {
            GenerateMIDIEvent(offset, bytes);
        }
        return true;
    }

    void PreProcessBlock(const TwAudioBlock& block, bool replacing) override {
        TwRecordingPlugin::PreProcessBlock(block, replacing);
        float** inputs = block.GetInputArray();
        float** outputs = block.GetOutputArray();
        // The array addresses show which arrays were passed. The slots copied below keep the
        // channel pointers as they were for this block, even if the arrays are filled anew for the
        // next one.
        blockInputs = inputs;
        blockOutputs = outputs;
        // Both arrays must have at least 16 entries. The input array may be null, which gives null
        // slots, while the output array must exist.
        for (int i = 0; i < 16; ++i) {
            inputSlots[i] = inputs != nullptr ? inputs[i] : nullptr;
            outputSlots[i] = outputs[i];
        }
    }

    // Names `inputs` and `outputs` channels in buses of `perBus`.
    void SetChannels(int inputs, int outputs, int perBus) {
        // Clearing first makes this a replacement and not an addition, so it can be called again
        // for another layout.
        inputChannelNames.Clear();
        outputChannelNames.Clear();
        for (int i = 0; i < inputs; ++i) {
            inputChannelNames.Add(Text("In " + std::to_string(i + 1)));
        }
        for (int i = 0; i < outputs; ++i) {
            outputChannelNames.Add(Text("Out " + std::to_string(i + 1)));
        }
        channelsPerBus = perBus;
    }

    static TwString Text(const std::string& text) { return TwString::FromChars(text.c_str()); }

    TwTestParameter* parameters = nullptr; // owned by the adapter list
    std::string idText;
    std::string displayText;
    std::string unitsText;
    bool throwOnTexts = false;
    double level = 0.25;
    bool echoMIDI = false;
    ReceivedMIDI midi[MaxMIDI] = {};
    int midiCount = 0;
    float** blockInputs = nullptr;
    float** blockOutputs = nullptr;
    float* inputSlots[16] = {};
    float* outputSlots[16] = {};

    // Never reset here, so the count carries over between tests of one process; compare it with a
    // value taken beforehand. The -1 below means that no plug-in has been destroyed yet.
    static inline int destroyed = 0;
    static inline int instancesAtDestruction = -1;
};

// An adapter around a test plug-in, built as the entry builds it and closed through the host's
// effClose path when the test ends.
class TwVst2TestInstance {
public:
    explicit TwVst2TestInstance(const TwVst2TestLayout& layout = {},
                                TwHostAdapterIdentity identity = DefaultIdentity()) {
        auto made = std::make_unique<TwVst2TestPlugin>(layout);
        // Taken before the move, since `made` is empty afterwards. The adapter then owns the
        // plug-in, and this pointer only observes it.
        plugin = made.get();
        adapter = new TwAudioPluginVSTAdapter(&TwFakeVst2Host::Callback, std::move(made), identity);
        effect = adapter->getAeffect();
    }
    ~TwVst2TestInstance() {
        // A test may already have sent effClose itself. Dispatch then left `effect` null, and the
        // adapter is not closed twice.
        if (effect != nullptr) {
            Dispatch(effClose);
        }
    }
    TwVst2TestInstance(const TwVst2TestInstance&) = delete;
    TwVst2TestInstance& operator=(const TwVst2TestInstance&) = delete;

    static TwHostAdapterIdentity DefaultIdentity() {
        TwHostAdapterIdentity identity;
        identity.name = "TwTest";
        identity.uniqueId = static_cast<std::uint32_t>(TwVst2FourCC('Q', 'j', '9', '9'));
        identity.busSlotCount = 8;
        return identity;
    }

    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f) {
        const VstIntPtr answer = effect->dispatcher(effect, opcode, index, value, ptr, opt);
        // Closing ends the adapter and with it the plug-in and the effect record, so all three
        // pointers are dropped. Neither Dispatch nor ProcessReplacing may be called after this, as
        // both go through `effect`.
        if (opcode == effClose) {
            effect = nullptr;
            adapter = nullptr;
            plugin = nullptr;
        }
        return answer;
    }
    void ProcessReplacing(float** inputs, float** outputs, VstInt32 frames) {
        effect->processReplacing(effect, inputs, outputs, frames);
    }

    TwAudioPluginVSTAdapter* adapter = nullptr;
    TwVst2TestPlugin* plugin = nullptr;
    AEffect* effect = nullptr;
};
