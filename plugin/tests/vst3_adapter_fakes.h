// Host-side stand-ins for the VST 3 adapter tests (memory stream, parameter changes, event list,
// component handler, plug frame) and a test plug-in with a state, MIDI flags and bus layouts.
#pragma once

#include "plugin/tests/recording_plugin.h"

#include "foundation/string/conversion.h"
#include "platform/vst3/funknown.h"
#include "platform/vst3/vst3.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"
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
    void PreProcessBlock(float** inputs, float** outputs, int frames, bool replacing) override {
        TwRecordingPlugin::PreProcessBlock(inputs, outputs, frames, replacing);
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

// An IBStream over a byte vector that records the size of every read.
class TwVst3MemoryStream : public TwVst3Implements<Vst::IBStream> {
public:
    Vst::tresult read(void* buffer, Vst::int32 count, Vst::int32* numRead) override {
        requestedReads.push_back(count);
        const auto available = static_cast<Vst::int32>(bytes.size() - position);
        const Vst::int32 n = std::max(0, std::min(count, available));
        std::memcpy(buffer, bytes.data() + position, static_cast<std::size_t>(n));
        position += static_cast<std::size_t>(n);
        deliveredReads.push_back(n);
        if (numRead != nullptr) {
            *numRead = n;
        }
        return shortReadAnswersFalse && n < count ? Vst::kResultFalse : Vst::kResultOk;
    }
    Vst::tresult write(void* buffer, Vst::int32 count, Vst::int32* numWritten) override {
        ++writes;
        const auto* data = static_cast<const std::uint8_t*>(buffer);
        bytes.insert(bytes.end(), data, data + count);
        if (numWritten != nullptr) {
            *numWritten = count;
        }
        return Vst::kResultOk;
    }
    Vst::tresult seek(Vst::int64 pos, Vst::int32 mode, Vst::int64* result) override {
        if (mode == Vst::IBStream::kIBSeekSet) {
            position = static_cast<std::size_t>(pos);
        }
        if (result != nullptr) {
            *result = static_cast<Vst::int64>(position);
        }
        return Vst::kResultOk;
    }
    Vst::tresult tell(Vst::int64* pos) override {
        if (pos != nullptr) {
            *pos = static_cast<Vst::int64>(position);
        }
        return Vst::kResultOk;
    }
    void Rewind() {
        position = 0;
        requestedReads.clear();
        deliveredReads.clear();
    }

    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    int writes = 0;
    // Some hosts answer kResultFalse for a read that reaches the end, with the bytes delivered.
    bool shortReadAnswersFalse = false;
    std::vector<Vst::int32> requestedReads;
    std::vector<Vst::int32> deliveredReads;
};

// One parameter's points of a block; fixed capacity, so that process tests allocate nothing.
class TwVst3ParamQueue : public TwVst3Implements<Vst::IParamValueQueue> {
public:
    static constexpr int Capacity = 16;

    Vst::ParamID getParameterId() override { return id; }
    Vst::int32 getPointCount() override { return count; }
    Vst::tresult getPoint(Vst::int32 index, Vst::int32& sampleOffset,
                          Vst::ParamValue& value) override {
        if (index < 0 || index >= count) {
            return Vst::kResultFalse;
        }
        sampleOffset = offsets[static_cast<std::size_t>(index)];
        value = values[static_cast<std::size_t>(index)];
        return Vst::kResultOk;
    }
    Vst::tresult addPoint(Vst::int32 sampleOffset, Vst::ParamValue value,
                          Vst::int32& index) override {
        if (count >= Capacity) {
            return Vst::kResultFalse;
        }
        offsets[static_cast<std::size_t>(count)] = sampleOffset;
        values[static_cast<std::size_t>(count)] = value;
        index = count++;
        return Vst::kResultOk;
    }

    Vst::ParamID id = 0;
    Vst::int32 count = 0;
    std::array<Vst::int32, Capacity> offsets{};
    std::array<Vst::ParamValue, Capacity> values{};
};

class TwVst3ParameterChanges : public TwVst3Implements<Vst::IParameterChanges> {
public:
    static constexpr int Capacity = 8;

    Vst::int32 getParameterCount() override { return count; }
    Vst::IParamValueQueue* getParameterData(Vst::int32 index) override {
        return index >= 0 && index < count ? &queues[static_cast<std::size_t>(index)] : nullptr;
    }
    Vst::IParamValueQueue* addParameterData(const Vst::ParamID& id, Vst::int32& index) override {
        if (count >= Capacity) {
            return nullptr;
        }
        TwVst3ParamQueue& queue = queues[static_cast<std::size_t>(count)];
        queue.id = id;
        queue.count = 0;
        index = count++;
        return &queue;
    }
    // Adds a queue with the given points at offsets 0, 1, 2, ...
    void Add(Vst::ParamID id, std::initializer_list<double> points) {
        Vst::int32 index = 0;
        Vst::IParamValueQueue* queue = addParameterData(id, index);
        Vst::int32 offset = 0;
        for (double value : points) {
            Vst::int32 pointIndex = 0;
            queue->addPoint(offset++, value, pointIndex);
        }
    }
    void Clear() { count = 0; }

    Vst::int32 count = 0;
    std::array<TwVst3ParamQueue, Capacity> queues;
};

// An event list with room reserved up front (addEvent never allocates below the capacity).
class TwVst3EventList : public TwVst3Implements<Vst::IEventList> {
public:
    explicit TwVst3EventList(std::size_t capacity = 4096) { events.reserve(capacity); }

    Vst::int32 getEventCount() override { return static_cast<Vst::int32>(events.size()); }
    Vst::tresult getEvent(Vst::int32 index, Vst::Event& event) override {
        if (index < 0 || index >= getEventCount()) {
            return Vst::kResultFalse;
        }
        event = events[static_cast<std::size_t>(index)];
        return Vst::kResultOk;
    }
    Vst::tresult addEvent(Vst::Event& event) override {
        if (events.size() == events.capacity()) {
            return Vst::kResultFalse;
        }
        events.push_back(event);
        return Vst::kResultOk;
    }
    void AddNoteOn(int offset, int channel, int pitch, float velocity) {
        Vst::Event event;
        std::memset(&event, 0, sizeof event);
        event.type = Vst::Event::kNoteOnEvent;
        event.sampleOffset = offset;
        event.noteOn.channel = static_cast<Vst::int16>(channel);
        event.noteOn.pitch = static_cast<Vst::int16>(pitch);
        event.noteOn.velocity = velocity;
        event.noteOn.noteId = -1;
        addEvent(event);
    }

    std::vector<Vst::Event> events;
};

// Records the edits the adapter sends; forwards performEdit to an optional callback.
class TwVst3ComponentHandler : public TwVst3Implements<Vst::IComponentHandler> {
public:
    struct Call {
        char kind; // 'b' begin, 'p' perform, 'e' end
        Vst::ParamID id;
        Vst::ParamValue value;
    };
    Vst::tresult beginEdit(Vst::ParamID id) override {
        calls.push_back({'b', id, 0.0});
        return Vst::kResultOk;
    }
    Vst::tresult performEdit(Vst::ParamID id, Vst::ParamValue value) override {
        calls.push_back({'p', id, value});
        if (onPerform) {
            onPerform(id, value);
        }
        return Vst::kResultOk;
    }
    Vst::tresult endEdit(Vst::ParamID id) override {
        calls.push_back({'e', id, 0.0});
        return Vst::kResultOk;
    }
    Vst::tresult restartComponent(Vst::int32 flags) override {
        restarts.push_back(flags);
        return Vst::kResultOk;
    }

    std::vector<Call> calls;
    std::vector<Vst::int32> restarts;
    void (*onPerform)(Vst::ParamID, Vst::ParamValue) = nullptr;
};

class TwVst3PlugFrame : public TwVst3Implements<Vst::IPlugFrame> {
public:
    Vst::tresult resizeView(Vst::IPlugView* view, Vst::ViewRect* rect) override {
        views.push_back(view);
        rects.push_back(*rect);
        return Vst::kResultTrue;
    }
    std::vector<Vst::IPlugView*> views;
    std::vector<Vst::ViewRect> rects;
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

    Vst::IComponent* Component() const { return adapter; }
    Vst::IAudioProcessor* Processor() const { return adapter; }
    Vst::IEditController* Controller() const { return adapter; }

    TwVst3TestPlugin* plugin;
    TwAudioPluginVST3Adapter* adapter;
};
