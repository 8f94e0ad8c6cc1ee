// The VST 3 adapter tests' plug-in (a state, MIDI flags and bus layouts) and the adapter around it;
// the host-side objects are the shared test host's.
#pragma once

#include "plugin/tests/recording_plugin.h"

#include "foundation/string/conversion.h"
#include "platform/vst3/funknown.h"
#include "platform/vst3/vst3.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"
#include "testing/hosts/vst3_host_objects.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The recording plug-in with two plain parameters, a stored number and a configurable layout.
class TwVst3TestPlugin : public TwRecordingPlugin {
public:
    // inputs and outputs: channel totals; perBus: channels per bus.
    explicit TwVst3TestPlugin(int inputs = 2, int outputs = 2, int perBus = 2) {
        inputChannelNames.Clear();
        outputChannelNames.Clear();
        for (int i = 0; i < inputs; ++i) {
            inputChannelNames.Add("In");
        }
        for (int i = 0; i < outputs; ++i) {
            outputChannelNames.Add("Out");
        }
        channelsPerBus = perBus;
        parameters = new TwTestParameter({"Gain", "Mix"});
        AddAutomationAdapter(parameters);
        UpdateAutomationAdapters();
    }

    void Store(TwStoreContext& context) override {
        ++storeCalls;
        if (context.storing) {
            context.item->SetAttributeInt("Number", storedNumber);
            return;
        }
        const TwAttribute* number = context.item->FindAttribute("Number");
        storedNumber = number != nullptr ? static_cast<int>(StringToDouble(number->value)) : -1;
    }
    int GetTailSize() override { return tailSize; }

    struct Note {
        int offset;
        double time;
        int channel;
        int note;
        double velocity;
        bool on;
    };
    void ProcessNote(int offset, double time, int channel, int note, double velocity,
                     bool on) override {
        if (noteCount < MaxNotes) {
            notes[noteCount++] = {offset, time, channel, note, velocity, on};
        }
    }

    // The channel arrays of the last host block.
    void PreProcessBlock(const TwAudioBlock& block, bool replacing) override {
        TwRecordingPlugin::PreProcessBlock(block, replacing);
        float** inputs = block.GetInputArray();
        if (inputs != nullptr) {
            std::copy_n(inputs, TwMaxChannelSlots, blockInputs);
        }
    }

    float* blockInputs[TwMaxChannelSlots] = {};
    static constexpr int MaxNotes = 64;
    Note notes[MaxNotes] = {};
    int noteCount = 0;
    TwTestParameter* parameters = nullptr; // owned by the plug-in
    int storedNumber = 0;
    int storeCalls = 0;
    int tailSize = -1;
};

// An adapter around a new test plug-in, released (not deleted) at the end.
struct TwVst3AdapterHolder {
    explicit TwVst3AdapterHolder(
        std::unique_ptr<TwVst3TestPlugin> testPlugin = std::make_unique<TwVst3TestPlugin>(),
        int busSlotCount = TwBusSlotCount)
        : plugin(testPlugin.get()),
          adapter(new TwAudioPluginVST3Adapter(std::move(testPlugin), busSlotCount)) {}
    ~TwVst3AdapterHolder() { adapter->release(); }
    TwVst3AdapterHolder(const TwVst3AdapterHolder&) = delete;
    TwVst3AdapterHolder& operator=(const TwVst3AdapterHolder&) = delete;

    Vst::IComponent* Component() const { return &static_cast<Vst::IComponent&>(*adapter); }
    Vst::IAudioProcessor* Processor() const {
        return &static_cast<Vst::IAudioProcessor&>(*adapter);
    }
    Vst::IEditController* Controller() const {
        return &static_cast<Vst::IEditController&>(*adapter);
    }

    TwVst3TestPlugin* plugin;
    TwAudioPluginVST3Adapter* adapter;
};
