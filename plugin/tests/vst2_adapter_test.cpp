// Tests of the VST 2.4 adapter driven through its effect record by an in-process host: creation
// for old and new hosts, texts, pins, speakers, time information, regrouping, MIDI, automation,
// chunks and an allocation-free audio path.
#include "plugin/vst2/audio_plugin_vst_adapter.h"

#include "vst2_fake_host.h"

#include "foundation/core/report.h"
#include "plugin/library_entry.h"
#include "streams/memory_stream.h"
#include "testing/bounded_wait.h"
#include "windows/module.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Filled by RecordReport and emptied by ReportScope, so a test can compare the whole list, order
// included, with what it expects. It has namespace scope because the observer is a plain function
// and cannot carry a pointer to a test's own list.
std::vector<std::string> reports;
void RecordReport(const TwString& text) {
    reports.push_back(Utf8(text));
}

// Observes the reports of one test.
class ReportScope {
public:
    // Clearing comes before the observer is installed, so texts left by an earlier test are gone
    // and everything reported from here on counts. A test that expects an exact number of reports
    // opens the scope before it makes the instance.
    ReportScope() {
        reports.clear();
        previous = SetReportExceptionObserver(&RecordReport);
    }
    // Puts back the observer found at construction, so a scope opened in a loop body or after
    // another one leaves the setting as it was.
    ~ReportScope() { SetReportExceptionObserver(previous); }

private:
    TwReportExceptionObserver previous = nullptr;
};

// The deliverable of the entry tests: makes stereo test plug-ins and counts them.
int pluginsCreated = 0;
// Handed over as a function pointer, hence the counter at namespace scope. The raw pointer passes
// to the caller: closing the effect deletes the plug-in, which the entry test checks through the
// destroyed count.
TwAudioPlugin* CreateEntryPlugin() {
    ++pluginsCreated;
    return new TwVst2TestPlugin();
}
// Built once and const. Tests that need another factory copy it and replace createPlugin in the
// copy, so the change cannot leak into other tests.
const TwDeliverableEntry entryDeliverable = [] {
    TwDeliverableEntry entry;
    entry.createPlugin = &CreateEntryPlugin;
    entry.identity = TwVst2TestInstance::DefaultIdentity();
    return entry;
}();

// Host buffers with a guard area behind the room the opcode allows.
struct TextBuffer {
    char bytes[256];
    // The fill makes every later write visible except a written '#', so texts used with this
    // buffer must not contain that character. Text() needs a terminator within the 256 bytes, as
    // it reads up to the first zero.
    TextBuffer() { std::memset(bytes, '#', sizeof(bytes)); }
    std::string Text() const { return std::string(bytes); }
    // No byte after the terminator at `limit` was written.
    bool GuardIntact(std::size_t limit) const {
        // A text of `limit` characters takes bytes 0 to limit - 1 and its terminator byte `limit`,
        // so the guard begins one later. For a parameter name with limit 24, byte 24 may be zero
        // and bytes 25 to 255 must still be '#'.
        for (std::size_t i = limit + 1; i < sizeof(bytes); ++i) {
            if (bytes[i] != '#') {
                return false;
            }
        }
        return true;
    }
};

// Host channel buffers of one block.
struct Channels {
    // Each channel starts at 0.5 in every frame, outputs as well as inputs. With the test
    // plug-in's gain of 2 a replaced output reads 1.0, which differs from the untouched 0.5.
    Channels(int count, int frames)
        : samples(static_cast<std::size_t>(count), std::vector<float>(frames, 0.5f)) {
        for (auto& channel : samples) {
            // The pointers lead into the vectors of `samples`, so those must not be resized
            // afterwards. A copy of this struct would still point at the samples of the object it
            // was copied from.
            pointers.push_back(channel.data());
        }
        // Room for the 16 slots the test plug-in records of every array it is given.
        while (pointers.size() < 16) {
            pointers.push_back(nullptr);
        }
    }
    float** Data() { return pointers.data(); }
    std::vector<std::vector<float>> samples;
    std::vector<float*> pointers;
};

// One MIDI event list of the host.
struct HostEvents {
    // Takes its own copy of the events, because the list holds pointers to them and has to stay
    // valid for as long as the test dispatches it. Neither `events` nor `storage` may be resized
    // after construction.
    explicit HostEvents(const std::vector<VstMidiEvent>& midi) : events(midi) {
        // The list is laid out in 64-bit words so that its pointers are aligned. The division
        // rounds down and the added word makes up for it: 20 bytes would give 20 / 8 + 1 = 3
        // words, or 24 bytes.
        storage.resize(TwVst2EventsByteSize(events.size()) / sizeof(std::uint64_t) + 1);
        list = reinterpret_cast<VstEvents*>(storage.data());
        list->numEvents = static_cast<VstInt32>(events.size());
        list->reserved = 0;
        // The pointer array is reached by its offset in the record rather than through the member,
        // so the loop can fill as many entries as there are events, whatever length the record
        // declares.
        auto** pointers = reinterpret_cast<VstEvent**>(reinterpret_cast<char*>(list) +
                                                       offsetof(VstEvents, events));
        for (std::size_t i = 0; i < events.size(); ++i) {
            pointers[i] = reinterpret_cast<VstEvent*>(&events[i]);
        }
    }
    std::vector<VstMidiEvent> events;
    std::vector<std::uint64_t> storage;
    VstEvents* list = nullptr;
};

// Builds one event of a host list. Passing another type keeps the same layout and changes only the
// type field, which is enough to test that the adapter sorts events by it.
VstMidiEvent MidiEvent(int offset, std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                       VstInt32 type = kVstMidiType) {
    // Value initialisation zeroes the fields not set below, so no test depends on stray note
    // lengths or flags.
    VstMidiEvent event{};
    event.type = type;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = offset;
    // The MIDI bytes are stored as char, which may be signed: 0x90 can read back as a negative
    // number. Tests that compare a status byte therefore cast it to std::uint8_t first.
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    return event;
}

} // namespace

// ---- entry, construction and destruction ----

TEST(TwVst2AdapterTest, EntryAnswersNullToAHostOfVersionZeroOrNoHost) {
    TwFakeVst2Host host;
    host.version = 0;
    // The counter is shared by the entry tests, so each one that reads it sets it to zero first
    // and does not depend on the order in which tests run.
    pluginsCreated = 0;
    EXPECT_EQ(TwCreateVst2Plugin(&TwFakeVst2Host::Callback, entryDeliverable), nullptr);
    EXPECT_EQ(TwCreateVst2Plugin(nullptr, entryDeliverable), nullptr);
    // Both refusals came before the factory was called. A plug-in made and thrown away again would
    // show here as a count above zero.
    EXPECT_EQ(pluginsCreated, 0);
    TwDeliverableEntry withoutPlugins;
    // The version is valid again, so the missing createPlugin is the only reason left for the null
    // answer.
    host.version = 2400;
    EXPECT_EQ(TwCreateVst2Plugin(&TwFakeVst2Host::Callback, withoutPlugins), nullptr);
}

// Each failure must end in a null answer instead of an exception leaving the entry, and with
// exactly the listed reports in their order.
TEST(TwVst2AdapterTest, EntryReportsAnEffectItCouldNotMake) {
    struct Case {
        const char* what;
        VstIntPtr version;
        TwAudioPlugin* (*createPlugin)();
        std::vector<std::string> reports;
    };
    const std::string failed = "Error creating Vst plugin object.";
    // Version 0 is refused silently, while the failures after it are reported. Only the standard
    // exception adds a line of its own ahead of the general one. The lambdas capture nothing and
    // so convert to the plain function pointer; the throwing ones need a written return type
    // because they return nothing it could be deduced from.
    const Case cases[] = {
        {"host of version 0", 0, &CreateEntryPlugin, {}},
        {"no plug-ins", 2400, nullptr, {failed}},
        {"no plug-in made", 2400, [] { return static_cast<TwAudioPlugin*>(nullptr); }, {failed}},
        {"framework failure",
         2400,
         []() -> TwAudioPlugin* { TwThrow(TwString("no plug-in")); },
         {failed}},
        {"other failure",
         2400,
         []() -> TwAudioPlugin* { throw std::runtime_error("no plug-in"); },
         {"SYSTEM EXCEPTION! VST Plugin main", failed}},
    };
    for (const Case& c : cases) {
        TwFakeVst2Host host;
        host.version = c.version;
        // A copy, since only the factory differs from the shared entry.
        TwDeliverableEntry entry = entryDeliverable;
        entry.createPlugin = c.createPlugin;
        // Opened inside the loop so that the list is empty for each case. With one scope around
        // the loop the reports of earlier cases would add up.
        ReportScope scope;
        EXPECT_EQ(TwCreateVst2Plugin(&TwFakeVst2Host::Callback, entry), nullptr) << c.what;
        EXPECT_EQ(reports, c.reports) << c.what;
    }
    // A made effect reports nothing.
    TwFakeVst2Host host;
    ReportScope scope;
    AEffect* effect = TwCreateVst2Plugin(&TwFakeVst2Host::Callback, entryDeliverable);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(reports.empty());
    // Closing hands the plug-in and the adapter back. Without it this instance would stay counted,
    // and the tests that expect an exact instance count would fail.
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

TEST(TwVst2AdapterTest, EntryMakesTheEffectRecordAndCloseDeletesPluginBeforeCountingOut) {
    TwFakeVst2Host host;
    pluginsCreated = 0;
    // `destroyed` counts over the whole run, so only the difference from here is compared.
    const int destroyedBefore = TwVst2TestPlugin::destroyed;
    AEffect* effect = TwCreateVst2Plugin(&TwFakeVst2Host::Callback, entryDeliverable);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(pluginsCreated, 1);
    // The count covers the whole process. An exact 1 holds only if every earlier test closed its
    // effects.
    EXPECT_EQ(TwGetHostInstanceCount(TwHostInterface::Vst2), 1);
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->uniqueID, TwVst2FourCC('Q', 'j', '9', '9'));
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->numPrograms, 0);
    EXPECT_EQ(effect->numParams, 4);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    // No window system here: no editor is announced.
    EXPECT_EQ(effect->flags, effFlagsCanReplacing | effFlagsProgramChunks);
    // The way back from the C record to the adapter: fromAeffect gives the base object, and the
    // cast is valid because this entry made a TwAudioPluginVSTAdapter.
    auto* adapter = static_cast<TwAudioPluginVSTAdapter*>(TwVst2AudioEffect::fromAeffect(effect));
    EXPECT_EQ(Utf8(adapter->GetPlugin()->GetHostType()), "VST");
    EXPECT_EQ(adapter->GetPlugin()->GetHostAdapter(), adapter);
    EXPECT_EQ(effect->dispatcher(effect, effGetVendorVersion, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(effect->dispatcher(effect, effGetPlugCategory, 0, 0, nullptr, 0.0f),
              kPlugCategUnknown);

    // The record goes with its adapter, so `effect` must not be used after this call. What follows
    // reads only static counters.
    EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(TwVst2TestPlugin::destroyed, destroyedBefore + 1);
    // The plug-in went while its instance was still counted.
    EXPECT_EQ(TwVst2TestPlugin::instancesAtDestruction, 1);
    EXPECT_EQ(TwGetHostInstanceCount(TwHostInterface::Vst2), 0);
}

namespace {

// A module without resources or files of its own.
class QuietModule : public TwModule {
public:
    void Initialize() override {}
};
// A plain function, as its address is given to TwSetModuleEntry. With it installed, TwGetModule
// answers a module while an instance lives and null after the last one closes.
std::unique_ptr<TwModule> MakeQuietModule() {
    return std::make_unique<QuietModule>();
}

} // namespace

// The last instance closes on another thread while the entry makes a new one: the closing waits
// for the new instance to be counted, so the module it would destroy stays.
TEST(TwVst2AdapterTest, ModuleSurvivesTheLastInstanceClosingDuringAnEntry) {
    TwSetModuleEntry(&MakeQuietModule, nullptr);
    TwFakeVst2Host host;
    // The factory below becomes a plain function pointer and cannot capture anything, so what it
    // shares with the closing thread is static. The flag is set again before use, because statics
    // keep their value if the test runs twice in one process.
    static AEffect* closing = nullptr;
    static std::mutex mutex;
    static std::condition_variable closed;
    static bool closeDone = false;
    static std::thread closer;
    closing = TwCreateVst2Plugin(&TwFakeVst2Host::Callback, entryDeliverable);
    ASSERT_NE(closing, nullptr);
    TwModule* module = TwGetModule();
    ASSERT_NE(module, nullptr);
    closeDone = false;
    TwDeliverableEntry entry = entryDeliverable;
    // The factory runs in the middle of the entry, before the new instance is counted. Starting
    // the close from here places it in exactly the window where the old instance is still the only
    // one.
    entry.createPlugin = []() -> TwAudioPlugin* {
        closer = std::thread([] {
            closing->dispatcher(closing, effClose, 0, 0, nullptr, 0.0f);
            // The flag changes under the mutex that the waiting side holds while it tests the
            // flag, so the notification cannot slip in between its test and its wait.
            const std::lock_guard<std::mutex> lock(mutex);
            closeDone = true;
            closed.notify_all();
        });
        // Long enough for an unhindered close to finish; a held-back one times out.
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate is tested before waiting, so a close that has already finished is noticed
        // at once. Running out of time is the expected outcome and no failure: the plug-in is made
        // either way, and the checks after the entry decide.
        closed.wait_for(lock, std::chrono::milliseconds(100), [] { return closeDone; });
        return new TwVst2TestPlugin();
    };
    AEffect* effect = TwCreateVst2Plugin(&TwFakeVst2Host::Callback, entry);
    // The join has to wait until the entry has returned. Inside the factory it would wait for a
    // close that is itself held back by the entry, and neither would go on.
    TwJoin(closer);
    ASSERT_NE(effect, nullptr);
    // The same module as before: the close ran only once the new instance was counted, so it was
    // not the last one. Only the close further down, which takes the count from 1 to 0, removes
    // the module.
    EXPECT_EQ(TwGetModule(), module);
    EXPECT_EQ(TwGetHostInstanceCount(TwHostInterface::Vst2), 1);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(TwGetModule(), nullptr);
    // Takes the module entry away again, so that the following tests create their effects without
    // this module.
    TwSetModuleEntry(nullptr, nullptr);
}

// The record shows the narrowed counts, and the plug-in must have been told the same shape through
// its channel names and channels per bus. If the two disagreed, host pointers would be grouped
// wrongly.
TEST(TwVst2AdapterTest, OldHostsGetNarrowerLayouts) {
    struct Case {
        const char* what;
        VstIntPtr version;
        TwVst2TestLayout layout;
        int numInputs, numOutputs, inputNames, outputNames, perBus;
        bool synth;
    };
    // A 2.2 host gets each bus of 8 as a stereo pair: 16 inputs are two buses and become 2 x 2 =
    // 4, 8 outputs are one bus and become 2. From 2.3 the layout stays whole. The 1.0 generator is
    // announced with two inputs that have no names, yet counts as a synth. MIDI alone does not
    // make a synth: the last case has inputs and stays an effect.
    const Case cases[] = {
        {"current host", 2400, {2, 2, 2, false}, 2, 2, 2, 2, 2, false},
        {"2.2 host, 16 in buses of 8", 2200, {16, 8, 8, false}, 4, 2, 4, 2, 2, false},
        {"2.3 host, 16 in buses of 8", 2300, {16, 8, 8, false}, 16, 8, 16, 8, 8, false},
        {"1.0 generator with MIDI", 99, {0, 2, 2, true}, 2, 2, 0, 2, 2, true},
        {"generator with MIDI", 2400, {0, 2, 2, true}, 0, 2, 0, 2, 2, true},
        {"effect with MIDI", 2400, {2, 2, 2, true}, 2, 2, 2, 2, 2, false},
    };
    for (const Case& c : cases) {
        // Host and instance are new for each case, as the version is read and the record filled
        // while the instance is being made.
        TwFakeVst2Host host;
        host.version = c.version;
        TwVst2TestInstance instance(c.layout);
        EXPECT_EQ(instance.effect->numInputs, c.numInputs) << c.what;
        EXPECT_EQ(instance.effect->numOutputs, c.numOutputs) << c.what;
        EXPECT_EQ(instance.plugin->inputChannelNames.Count(), c.inputNames) << c.what;
        EXPECT_EQ(instance.plugin->outputChannelNames.Count(), c.outputNames) << c.what;
        EXPECT_EQ(instance.plugin->channelsPerBus, c.perBus) << c.what;
        EXPECT_EQ((instance.effect->flags & effFlagsIsSynth) != 0, c.synth) << c.what;
        // resume asked for events exactly when the plug-in takes MIDI.
        EXPECT_EQ(host.Count(audioMasterWantMidi) > 0, c.layout.receivesMIDI) << c.what;
        EXPECT_EQ(instance.Dispatch(effGetPlugCategory),
                  c.synth ? kPlugCategSynth : kPlugCategUnknown)
            << c.what;
    }
}

TEST(TwVst2AdapterTest, WithoutHostTheRecordKeepsItsDefaults) {
    auto made = std::make_unique<TwVst2TestPlugin>();
    // Taken before the unique_ptr is moved into the adapter. The pointer stays usable until
    // effClose, which ends both objects.
    TwVst2TestPlugin* plugin = made.get();
    auto* adapter = new TwAudioPluginVSTAdapter(nullptr, std::move(made),
                                                TwVst2TestInstance::DefaultIdentity());
    EXPECT_EQ(adapter->getAeffect()->uniqueID, kTwVst2DefaultUniqueID);
    // The plug-in itself is stereo, so a 1 here shows that the record was not filled from it. The
    // plug-in is still connected to its adapter and initialised, as the next checks show.
    EXPECT_EQ(adapter->getAeffect()->numInputs, 1);
    EXPECT_EQ(plugin->GetHostAdapter(), adapter);
    EXPECT_GE(plugin->initProcessingCalls, 1);
    AEffect* effect = adapter->getAeffect();
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// ---- rates, block size, speakers, pins ----

TEST(TwVst2AdapterTest, SampleRatesAreRoundedAndTinyOrInvalidOnesIgnored) {
    struct Case {
        float rate;
        int expected; // 0: the plug-in keeps 48000
    };
    // Rates are rounded first and judged afterwards: 100.4 becomes 100 and is ignored, 100.6
    // becomes 101 and is taken. The half in 44099.5 goes up to 44100.
    const Case cases[] = {{44099.5f, 44100},
                          {96000.0f, 96000},
                          {100.4f, 0},
                          {100.6f, 101},
                          {0.0f, 0},
                          {-44100.0f, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 0}};
    for (const Case& c : cases) {
        TwFakeVst2Host host;
        TwVst2TestInstance instance;
        // A known accepted rate comes first, so that an ignored one can be recognised by 48000
        // staying in place.
        instance.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        const int initBefore = instance.plugin->initProcessingCalls;
        instance.Dispatch(effSetSampleRate, 0, 0, nullptr, c.rate);
        EXPECT_EQ(instance.plugin->hostSampleRate, c.expected == 0 ? 48000 : c.expected) << c.rate;
        // A taken rate prepares the plug-in once and an ignored one not at all. Preparing again
        // for a rate that was refused would be work without any change.
        EXPECT_EQ(instance.plugin->initProcessingCalls - initBefore, c.expected == 0 ? 0 : 1)
            << c.rate;
        // The adapter's base keeps the host's raw value even where the plug-in ignores it,
        // infinity included. NaN is left out because it never equals itself and the comparison
        // would fail.
        if (!std::isnan(c.rate)) {
            EXPECT_EQ(instance.adapter->getSampleRate(), c.rate);
        }
    }
}

TEST(TwVst2AdapterTest, BlockSizePreparesTheLongestBlock) {
    TwFakeVst2Host host;
    TwVst2TestInstance instance;
    instance.Dispatch(effSetBlockSize, 0, 4096);
    EXPECT_EQ(instance.adapter->getBlockSize(), 4096);
    EXPECT_EQ(instance.plugin->maximumBlockSize, 4096);
    const int initBefore = instance.plugin->initProcessingCalls;
    // The maximum only grows: 256 after 4096 leaves the plug-in prepared for 4096 and starts no
    // new preparation, since a shorter block fits into what is already there.
    instance.Dispatch(effSetBlockSize, 0, 256);
    EXPECT_EQ(instance.plugin->maximumBlockSize, 4096);
    EXPECT_EQ(instance.plugin->initProcessingCalls, initBefore);
}

TEST(TwVst2AdapterTest, SpeakerArrangementsSetTheProcessedCounts) {
    struct Case {
        const char* what;
        TwVst2TestLayout layout;
        int inputChannels;  // -1: no input arrangement
        int outputChannels; // -1: no output arrangement
        VstIntPtr answer;
        int processedInputs, processedOutputs;
    };
    // A refusal covers the whole call: with 2 inputs and 3 outputs the valid input count is
    // dropped as well and both stay at -1. An output arrangement of 0 channels still processes
    // one. A missing arrangement is no refusal: inputs then stay unset, outputs take the full bus,
    // and a generator reports 0 inputs.
    const Case cases[] = {
        {"stereo", {2, 2, 2}, 2, 2, 1, 2, 2},
        {"mono", {2, 2, 2}, 1, 1, 1, 1, 1},
        // Refused: the counts stay unset (every channel of a bus).
        {"too many inputs", {2, 2, 2}, 3, 2, 0, -1, -1},
        {"too many outputs", {2, 2, 2}, 2, 3, 0, -1, -1},
        {"no input arrangement", {2, 2, 2}, -1, 2, 1, -1, 2},
        // No output arrangement keeps the whole output bus.
        {"no output arrangement", {2, 2, 2}, 2, -1, 1, 2, 2},
        {"no output channels", {2, 2, 2}, 2, 0, 1, 2, 1},
        {"generator", {0, 2, 2}, -1, 2, 1, 0, 2},
        {"surround bus", {8, 8, 8}, 6, 6, 1, 6, 6},
    };
    for (const Case& c : cases) {
        TwFakeVst2Host host;
        TwVst2TestInstance instance(c.layout);
        VstSpeakerArrangement input{};
        VstSpeakerArrangement output{};
        // The -1 is only the table's mark for a missing arrangement. The adapter does not see it,
        // because a null is passed instead of this record in that case.
        input.numChannels = c.inputChannels;
        output.numChannels = c.outputChannels;
        // The format passes the input arrangement as an address in the integer argument and the
        // output arrangement in the pointer argument, hence the cast for one of them only.
        const VstIntPtr answer =
            instance.Dispatch(effSetSpeakerArrangement, 0,
                              c.inputChannels < 0 ? 0 : reinterpret_cast<VstIntPtr>(&input),
                              c.outputChannels < 0 ? nullptr : &output);
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(instance.plugin->processedInputChannels, c.processedInputs) << c.what;
        EXPECT_EQ(instance.plugin->processedOutputChannels, c.processedOutputs) << c.what;
    }
    TwFakeVst2Host host;
    TwVst2TestInstance instance;
    // Neither pointer is ever followed. They start as something other than null so that the nulls
    // checked below must have been written by the call.
    VstSpeakerArrangement* inputs = reinterpret_cast<VstSpeakerArrangement*>(1);
    VstSpeakerArrangement* outputs = reinterpret_cast<VstSpeakerArrangement*>(1);
    EXPECT_EQ(instance.Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&inputs),
                                &outputs),
              0);
    EXPECT_EQ(inputs, nullptr);
    EXPECT_EQ(outputs, nullptr);
}

TEST(TwVst2AdapterTest, PinPropertiesFollowTheChannelsPerBus) {
    struct Case {
        int perBus;
        VstInt32 flags;
        VstInt32 arrangement;
    };
    // The layout keeps 8 channels on both sides and changes only their grouping, so the
    // differences in flags and arrangement come from the bus width alone. The mono and stereo
    // widths carry no speaker flag; the width of 8 does.
    const Case cases[] = {{1, kVstPinIsActive, kSpeakerArrMono},
                          {2, kVstPinIsActive | kVstPinIsStereo, kSpeakerArrStereo},
                          {8, kVstPinIsActive | kVstPinUseSpeaker, kSpeakerArr80Music}};
    for (const Case& c : cases) {
        TwFakeVst2Host host;
        TwVst2TestInstance instance({8, 8, c.perBus});
        VstPinProperties pin{};
        // Pin indexes start at 0 and the labels at 1: index 1 is "In 2" and index 7 is "Out 8".
        // With 8 pins, index 8 is the first one past the end and, like -1, is answered with 0.
        ASSERT_EQ(instance.Dispatch(effGetInputProperties, 1, 0, &pin), 1) << c.perBus;
        EXPECT_STREQ(pin.label, "In 2");
        EXPECT_EQ(pin.flags, c.flags) << c.perBus;
        EXPECT_EQ(pin.arrangementType, c.arrangement) << c.perBus;
        ASSERT_EQ(instance.Dispatch(effGetOutputProperties, 7, 0, &pin), 1) << c.perBus;
        EXPECT_STREQ(pin.label, "Out 8");
        EXPECT_EQ(instance.Dispatch(effGetInputProperties, 8, 0, &pin), 0);
        EXPECT_EQ(instance.Dispatch(effGetOutputProperties, -1, 0, &pin), 0);
    }
}

TEST(TwVst2AdapterTest, PinLabelsAreCutToTheLabelField) {
    TwFakeVst2Host host;
    TwVst2TestInstance instance;
    // The channel name is replaced after construction, so the label has to be read from the
    // plug-in's list at the time of the call.
    instance.plugin->inputChannelNames[0] = TwVst2TestPlugin::Text(std::string(100, 'x'));
    VstPinProperties pin{};
    // The reserved bytes are marked after the record was zeroed, so a write that reached them
    // would replace a '#'.
    std::memset(pin.future, '#', sizeof(pin.future));
    ASSERT_EQ(instance.Dispatch(effGetInputProperties, 0, 0, &pin), 1);
    EXPECT_EQ(std::string(pin.label), std::string(kVstMaxLabelLen - 1, 'x'));
    EXPECT_EQ(pin.future[0], '#');
}

// ---- texts and capabilities ----

// Parameter names are cut to 24 characters; value texts and units go whole up to the 63 bytes a
// host's buffer of 64 holds; the names keep within the format's buffers.
TEST(TwVst2AdapterTest, TextsAreCutToTheHostBuffers) {
    struct Case {
        const char* what;
        VstInt32 opcode;
        std::size_t limit;
    };
    const Case cases[] = {
        {"parameter name", effGetParamName, 24},   {"parameter display", effGetParamDisplay, 63},
        {"parameter label", effGetParamLabel, 63}, {"effect name", effGetEffectName, 31},
        {"vendor", effGetVendorString, 63},        {"product", effGetProductString, 63}};
    // 72 characters, 9 more than the largest limit in the table, so each case really cuts. It is
    // plain ASCII, where characters and bytes count the same, and contains no '#', which the guard
    // check needs.
    const std::string longText =
        "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (const Case& c : cases) {
        TwFakeVst2Host host;
        TwVst2TestInstance instance;
        // All the texts are made long, so a case cannot pass just because an opcode takes its text
        // from a different member than expected.
        instance.plugin->idText = longText;
        instance.plugin->displayText = longText;
        instance.plugin->unitsText = longText;
        instance.plugin->name = TwVst2TestPlugin::Text(longText);
        instance.plugin->vendor = TwVst2TestPlugin::Text(longText);
        TextBuffer buffer;
        instance.Dispatch(c.opcode, 1, 0, buffer.bytes);
        EXPECT_EQ(buffer.Text(), longText.substr(0, c.limit)) << c.what;
        EXPECT_TRUE(buffer.GuardIntact(c.limit)) << c.what;
    }
}

TEST(TwVst2AdapterTest, ShortTextsArriveWhole) {
    TwFakeVst2Host host;
    TwVst2TestInstance instance;
    TextBuffer buffer;
    instance.Dispatch(effGetParamName, 2, 0, buffer.bytes);
    EXPECT_EQ(buffer.Text(), "Drive");
    // The name and vendor opcodes answer 1 when they have written a text, so their answer is
    // checked along with the buffer.
    EXPECT_EQ(instance.Dispatch(effGetEffectName, 0, 0, buffer.bytes), 1);
    EXPECT_EQ(buffer.Text(), "TwTest");
    EXPECT_EQ(instance.Dispatch(effGetVendorString, 0, 0, buffer.bytes), 1);
    EXPECT_EQ(buffer.Text(), "Tarvelwork");
}

TEST(TwVst2AdapterTest, AFailingTextIsEmptyAndReported) {
    ReportScope scope;
    TwFakeVst2Host host;
    TwVst2TestInstance instance;
    instance.plugin->throwOnTexts = true;
    TextBuffer buffer;
    // The exception must end inside the adapter, as it may not pass through the host's C call. The
    // buffer starts as '#' characters, so the empty text shows that a terminator was written in
    // spite of the failure.
    instance.Dispatch(effGetParamDisplay, 0, 0, buffer.bytes);
    EXPECT_EQ(buffer.Text(), "");
    // The scope was opened before the instance was made, so the single entry also shows that
    // construction reported nothing.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "SYSTEM EXCEPTION! TwAudioPluginVSTAdapter::getParameterDisplay");
}

TEST(TwVst2AdapterTest, CanDoAnswersTheCapabilityTable) {
    struct Case {
        const char* text;
        VstIntPtr effect;    // stereo effect without MIDI
        VstIntPtr generator; // generator taking and sending MIDI
    };
    // The answers follow the format: 1 for yes, -1 for no and 0 for unknown. The MIDI texts depend
    // on what the plug-in takes and sends. The last three rows show that a text must match in full
    // and in its case.
    const Case cases[] = {
        {"receiveVstEvents", -1, 1},
        {"receiveVstEvent", -1, 1},
        {"receiveVstMidiEvents", -1, 1},
        {"receiveVstMidiEvent", -1, 1},
        {"sendVstEvents", -1, 1},
        {"sendVstEvent", -1, 1},
        {"sendVstMidiEvents", -1, 1},
        {"sendVstMidiEvent", -1, 1},
        {"plugAsChannelInsert", 1, 1},
        {"canMono", 1, 1},
        {"plugAsSend", 1, 1},
        {"receiveVstTimeInfo", 1, 1},
        {"bypass", -1, -1},
        {"ReceiveVstTimeInfo", 0, 0},
        {"receiveVstEventsX", 0, 0},
        {"", 0, 0},
    };
    TwFakeVst2Host host;
    TwVst2TestInstance effect;
    TwVst2TestInstance generator({0, 2, 2, true, true});
    for (const Case& c : cases) {
        // The dispatcher takes a pointer to non-const data, so the text goes into a writable
        // array. The longest entry has 19 characters and fits easily.
        char text[64];
        std::strcpy(text, c.text);
        EXPECT_EQ(effect.Dispatch(effCanDo, 0, 0, text), c.effect) << c.text;
        EXPECT_EQ(generator.Dispatch(effCanDo, 0, 0, text), c.generator) << c.text;
    }
    EXPECT_EQ(effect.Dispatch(effCanDo, 0, 0, nullptr), 0);
    // Agrees with the -1 for "bypass" in the table: a host that tries the call without asking is
    // told that it was not handled.
    EXPECT_EQ(effect.Dispatch(effSetBypass, 0, 1), 0);
}

// ---- parameters and automation ----

TEST(TwVst2AdapterTest, HostParameterCallsReachThePlugin) {
    TwFakeVst2Host host;
    TwVst2TestInstance instance;
    instance.effect->setParameter(instance.effect, 2, 0.75f);
    // 0.75 has an exact binary form, so it passes from the host's float to the plug-in's double
    // unchanged and can be compared exactly.
    EXPECT_DOUBLE_EQ(instance.plugin->parameters->values[2], 0.75);
    EXPECT_FLOAT_EQ(instance.effect->getParameter(instance.effect, 2), 0.75f);
    EXPECT_EQ(instance.Dispatch(effCanBeAutomated, 2), 1);
}

TEST(TwVst2AdapterTest, EditorChangeReachesTheHostAndItsEchoIsDropped) {
    TwFakeVst2Host host;
    // The fake host answers an automation by setting the same parameter to 0.1 while the adapter
    // is still sending. Real hosts may echo in this way, and a rounded or late value would then
    // overwrite what the user is just setting.
    host.echoAutomation = true;
    host.echoValue = 0.1f;
    TwVst2TestInstance instance;
    instance.plugin->SetParameter(3, 0.6, 0);
    instance.plugin->SendAutomation(3, 0.6);
    const TwFakeVst2Host::Call* automate = host.Last(audioMasterAutomate);
    ASSERT_NE(automate, nullptr);
    EXPECT_EQ(automate->index, 3);
    EXPECT_FLOAT_EQ(automate->opt, 0.6f);
    // Neither the echoed 0.1 nor the float form of 0.6 came back, as the value still equals the
    // double. The flag checked next must be down again, or the host's later changes would be
    // dropped too.
    EXPECT_DOUBLE_EQ(instance.plugin->GetParameter(3), 0.6);
    EXPECT_FALSE(instance.adapter->IsSendingAutomation());

    // Outside an editor change the host's value is taken.
    instance.effect->setParameter(instance.effect, 3, 0.1f);
    // Compared with a tolerance because 0.1f widened to double is not the double 0.1.
    EXPECT_NEAR(instance.plugin->GetParameter(3), 0.1, 1e-6);

    // Indexes outside the parameters are not sent; the bypass switch never is.
    const int automations = host.Count(audioMasterAutomate);
    // The four parameters have the indexes 0 to 3, so 4 is the first one outside and -1 the
    // nearest below.
    instance.plugin->SendAutomation(4, 0.5);
    instance.plugin->SendAutomation(-1, 0.5);
    instance.adapter->SendBypassAutomation(true);
    EXPECT_EQ(host.Count(audioMasterAutomate), automations);
}

TEST(TwVst2AdapterTest, LatencyIsTheInitialDelay) {
    TwFakeVst2Host host;
    TwVst2TestInstance instance;
    EXPECT_EQ(instance.effect->initialDelay, 0);
    instance.plugin->latency = 64;
    // A change of latency is not passed on when it happens. The record takes it over when the host
    // switches the plug-in on, and the host is not sent a separate change notice.
    instance.Dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(instance.effect->initialDelay, 64);
    EXPECT_EQ(host.Count(audioMasterIOChanged), 0);
}

// Values the plug-in changed off the GUI thread are announced once, at the next dispatcher call
// that does not come from the audio thread.
TEST(TwVst2AdapterTest, ValueChangesReachTheHostAtItsNextDispatcherCall) {
    TwFakeVst2Host host;
    TwVst2TestInstance instance;
    // Drops the calls made during construction, so that the counts below start at zero.
    host.calls.clear();
    instance.adapter->ParameterValuesChanged();
    // Event and start calls can come on the audio thread, where the host must not be asked to
    // redraw. They leave the notice pending, and effGetProgram, the first other call, delivers it
    // and clears it.
    instance.Dispatch(effProcessEvents, 0, 0);
    instance.Dispatch(effStartProcess, 0, 0);
    EXPECT_EQ(host.Count(audioMasterUpdateDisplay), 0);
    instance.Dispatch(effGetProgram, 0, 0);
    EXPECT_EQ(host.Count(audioMasterUpdateDisplay), 1);
    instance.Dispatch(effGetProgram, 0, 0);
    EXPECT_EQ(host.Count(audioMasterUpdateDisplay), 1);
}

// ---- time information ----

TEST(TwVst2AdapterTest, BlocksReadTheHostTimeOnce) {
    TwFakeVst2Host host;
    TwVst2TestInstance instance;
    Channels in(2, 16), out(2, 16);
    // Each field gets a value of its own, so a field stored in the wrong place would show.
    host.time.ppqPos = 3.5;
    host.time.tempo = 90.0;
    host.time.timeSigNumerator = 7;
    host.time.timeSigDenominator = 8;
    host.time.barStartPos = 1.3;
    host.time.cycleStartPos = 2.0;
    host.time.cycleEndPos = 6.0;
    host.calls.clear();
    instance.ProcessReplacing(in.Data(), out.Data(), 16);
    // Exactly one request for the whole block: all values then belong to the same moment, and the
    // host is not called again for each field.
    ASSERT_EQ(host.Count(audioMasterGetTime), 1);
    EXPECT_EQ(host.Last(audioMasterGetTime)->value, 0x3EC7);
    TwVst2TestPlugin& plugin = *instance.plugin;
    EXPECT_DOUBLE_EQ(plugin.GetSongPosition(), 3.5);
    EXPECT_DOUBLE_EQ(plugin.GetTempo(), 90.0);
    EXPECT_EQ(plugin.GetTimeSignatureNumerator(), 7);
    EXPECT_EQ(plugin.GetTimeSignatureDenominator(), 8);
    // The host's 1.3 lies between two beats. In 7/8 a beat is half a quarter note: 1.3 / 0.5 =
    // 2.6, rounded to 3 beats, gives 1.5.
    EXPECT_DOUBLE_EQ(plugin.GetBarStart(), 1.5);
    EXPECT_DOUBLE_EQ(plugin.GetLoopStart(), 2.0);
    EXPECT_DOUBLE_EQ(plugin.GetLoopEnd(), 6.0);
    EXPECT_TRUE(plugin.transport.refreshTempo);
    EXPECT_TRUE(plugin.transport.refreshPosition);
    EXPECT_EQ(plugin.processCalls, 1);
}

// A beat is 4 / denominator quarter notes, and the start goes to the nearest one. At 4/16 the beat
// is 0.25: 1.3 is 5.2 beats, so 5 and 1.25. At 2/2 the beat is 2: 1.6 is 0.8 beats, so 1 and 2.0.
// Halves go up, as 1.5 in 3/4 gives 2.0. A denominator of zero or below counts as quarter notes,
// which avoids a division by zero: 2.4 gives 2.0.
TEST(TwVst2AdapterTest, BarStartSnapsToTheBeatOfTheTimeSignature) {
    struct Case {
        int numerator, denominator;
        double barStart, expected;
    };
    const Case cases[] = {{6, 8, 1.3, 1.5}, {6, 8, 1.2, 1.0},  {3, 4, 1.3, 1.0},
                          {3, 4, 1.5, 2.0}, {2, 2, 1.6, 2.0},  {4, 16, 1.3, 1.25},
                          {4, 0, 2.4, 2.0}, {4, -4, 2.6, 3.0}, {7, 8, 0.75, 1.0}};
    TwFakeVst2Host host;
    TwVst2TestInstance instance;
    for (const Case& c : cases) {
        host.time.timeSigNumerator = c.numerator;
        host.time.timeSigDenominator = c.denominator;
        host.time.barStartPos = c.barStart;
        // Reads the host's time as a block would, without processing any samples, so one instance
        // can run through all cases.
        instance.adapter->PrepareProcessing();
        EXPECT_DOUBLE_EQ(instance.plugin->GetBarStart(), c.expected)
            << c.numerator << "/" << c.denominator << " at " << c.barStart;
    }
}

TEST(TwVst2AdapterTest, LoopsWithoutLengthAreNoLoop) {
    struct Case {
        double start, end, expectedStart, expectedEnd;
    };
    // An end at or before the start gives -1 for both values. The valid loop comes last to show
    // that the -1 does not stick, and it starts at 0 to show that position 0 is a proper loop
    // start.
    const Case cases[] = {{4.0, 4.0, -1.0, -1.0}, {4.0, 2.0, -1.0, -1.0}, {0.0, 8.0, 0.0, 8.0}};
    TwFakeVst2Host host;
    TwVst2TestInstance instance;
    for (const Case& c : cases) {
        host.time.cycleStartPos = c.start;
        host.time.cycleEndPos = c.end;
        instance.adapter->PrepareProcessing();
        EXPECT_DOUBLE_EQ(instance.plugin->GetLoopStart(), c.expectedStart);
        EXPECT_DOUBLE_EQ(instance.plugin->GetLoopEnd(), c.expectedEnd);
    }
}

TEST(TwVst2AdapterTest, TransportStartAfterAJumpPlaysFromTheNextBlock) {
    struct Step {
        const char* what;
        bool playing;
        double ppq;
        bool expectPlaying, expectJumped, expectChanged;
    };
    // The steps build on each other, so their order matters. Moving 1.8 quarter notes from 10.1 to
    // 11.9 is no jump, while 8.1 from there to 20 is one. A start combined with a jump is held
    // back for one block: that block reports the jump as not playing, and the next reports playing
    // and the change. A jump during playback does not stop it.
    const Step steps[] = {
        {"playing at 0", true, 0.0, true, false, true},
        {"still playing", true, 0.5, true, false, false},
        {"stopped", false, 0.5, false, false, true},
        // The last playing block was at 0.5: starting at 10 is a jump.
        {"start at 10", true, 10.0, false, true, false},
        {"next block", true, 10.1, true, false, true},
        {"small move", true, 11.9, true, false, false},
        {"jump while playing", true, 20.0, true, true, false},
    };
    TwFakeVst2Host host;
    TwVst2TestInstance instance;
    for (const Step& step : steps) {
        host.time.ppqPos = step.ppq;
        // The flags are replaced as a whole and hold no more than the playing bit. The jumps are
        // still found, so the position is used without a flag that marks it as valid.
        host.time.flags = step.playing ? kVstTransportPlaying : 0;
        instance.adapter->PrepareProcessing();
        const TwTransportFlags& transport = instance.plugin->transport;
        EXPECT_EQ(transport.playing, step.expectPlaying) << step.what;
        EXPECT_EQ(transport.positionJumped, step.expectJumped) << step.what;
        EXPECT_EQ(transport.transportChanged, step.expectChanged) << step.what;
    }
}

TEST(TwVst2AdapterTest, WithoutTimeInformationNothingChanges) {
    TwFakeVst2Host host;
    TwVst2TestInstance instance;
    instance.plugin->SetSongPosition(7.0);
    host.answersTime = false;
    // Lowered by hand, so that finding it still down proves that a missing answer leaves the
    // transport flags alone.
    instance.plugin->transport.refreshTempo = false;
    instance.adapter->PrepareProcessing();
    EXPECT_DOUBLE_EQ(instance.plugin->GetSongPosition(), 7.0);
    EXPECT_FALSE(instance.plugin->transport.refreshTempo);

    // A plug-in that wants no host time is not asked for it but refreshes.
    host.answersTime = true;
    instance.plugin->wantsHostTime = false;
    host.calls.clear();
    instance.adapter->PrepareProcessing();
    EXPECT_EQ(host.Count(audioMasterGetTime), 0);
    EXPECT_TRUE(instance.plugin->transport.refreshTempo);
    EXPECT_TRUE(instance.plugin->transport.refreshPosition);
}

TEST(TwVst2AdapterTest, EmptyBlocksDoNothing) {
    TwFakeVst2Host host;
    TwVst2TestInstance instance;
    Channels in(2, 16), out(2, 16);
    // One event waits in the queue before the empty blocks. It must still be there at the end: a
    // block without frames or outputs may not send events, as it has no frames for their offsets
    // to refer to.
    instance.plugin->GenerateMIDIEvent(0, std::array<std::uint8_t, 4>{0x90, 60, 100, 0}.data());
    host.calls.clear();
    instance.ProcessReplacing(in.Data(), out.Data(), 0);
    instance.ProcessReplacing(in.Data(), nullptr, 16);
    instance.effect->process(instance.effect, in.Data(), out.Data(), 0);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(instance.plugin->processCalls, 0);
    EXPECT_EQ(instance.adapter->GetQueuedMIDIEventCount(), 1);
}

// ---- regrouping ----

TEST(TwVst2AdapterTest, OldHostBlocksAreRegroupedIntoEightSlotBuses) {
    TwFakeVst2Host host;
    host.version = 2200;
    TwVst2TestInstance instance({16, 8, 8});
    // The 16 inputs were narrowed to two stereo pairs for this host, so the arrays below hold 4
    // and 2 channels and not the plug-in's own widths.
    ASSERT_EQ(instance.effect->numInputs, 4);
    Channels in(4, 32), out(2, 32);
    instance.ProcessReplacing(in.Data(), out.Data(), 32);
    float** seenIn = instance.plugin->inputSlots;
    float** seenOut = instance.plugin->outputSlots;
    // Each bus fills eight slots: the first holds the left channel and the other seven repeat the
    // right one. The second input bus starts at slot 8 with host channel 2, so a plug-in that
    // walks all eight slots finds a valid pointer in each.
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(seenIn[slot], in.pointers[slot == 0 ? 0 : 1]) << slot;
        EXPECT_EQ(seenIn[8 + slot], in.pointers[slot == 0 ? 2 : 3]) << slot;
        EXPECT_EQ(seenOut[slot], out.pointers[slot == 0 ? 0 : 1]) << slot;
    }
    // The plug-in must get an array of the adapter's own, because the host's array has only 4
    // entries and ends before slot 8.
    EXPECT_NE(instance.plugin->blockInputs, in.Data());
    // The stereo bus was processed: inputs of 0.5 times the gain of 2.
    EXPECT_FLOAT_EQ(out.samples[0][0], 1.0f);
    EXPECT_FLOAT_EQ(out.samples[1][31], 1.0f);
}

TEST(TwVst2AdapterTest, OnlyTheHostsPointersAreReadWhateverTheLayout) {
    // The host hands exactly numInputs / numOutputs pointers (no slack after them): the plug-in
    // sees each bus in eight slots, the last channel repeated, and nothing past the host's
    // arrays is read (the sanitizer build would report it).
    struct Case {
        const char* what;
        TwVst2TestLayout layout;
        int slots;
    };
    const Case cases[] = {{"one stereo bus each", {2, 2, 2}, 8},
                          {"mono", {1, 1, 1}, 8},
                          {"eight per bus", {16, 8, 8}, 8},
                          {"two slots, one bus each", {2, 2, 2}, 2},
                          {"two slots, eight per bus", {16, 8, 8}, 2}};
    for (const Case& c : cases) {
        TwFakeVst2Host host;
        TwHostAdapterIdentity identity = TwVst2TestInstance::DefaultIdentity();
        identity.busSlotCount = c.slots;
        TwVst2TestInstance instance(c.layout, identity);
        // The outer vectors have exactly as many entries as the layout has channels. The Channels
        // helper is not used here, since its null entries up to 16 would hide a read past the end.
        std::vector<std::vector<float>> inputs(c.layout.inputs, std::vector<float>(8, 0.5f));
        std::vector<std::vector<float>> outputs(c.layout.outputs, std::vector<float>(8, 0.0f));
        std::vector<float*> in, out;
        for (auto& channel : inputs) {
            in.push_back(channel.data());
        }
        for (auto& channel : outputs) {
            out.push_back(channel.data());
        }
        instance.ProcessReplacing(in.data(), out.data(), 8);
        // The accumulating call goes through the same regrouping. It adds to the outputs, which
        // started at 0: the replacing call leaves 1.0 and this one makes it 2.0.
        instance.effect->process(instance.effect, in.data(), out.data(), 8);
        const int perBus = c.layout.perBus;
        // Ends at 16 slots or after the last input bus, whichever comes first. Two input channels
        // in one bus check 8 slots, 16 channels in two buses check all 16.
        for (int slot = 0; slot < 16 && slot / 8 < c.layout.inputs / perBus; ++slot) {
            // The bus number picks the first channel and the slot is held at the bus's last one.
            // With two channels per bus, slot 5 gives 0 x 2 + min(5, 1) = 1; with eight, slot 13
            // gives 1 x 8 + min(5, 7) = 13.
            const int channel = (slot / 8) * perBus + std::min(slot % 8, perBus - 1);
            EXPECT_EQ(instance.plugin->inputSlots[slot], in[channel]) << c.what << " " << slot;
        }
        for (int slot = 0; slot < 8; ++slot) {
            EXPECT_EQ(instance.plugin->outputSlots[slot], out[std::min(slot, perBus - 1)])
                << c.what << " " << slot;
        }
        // Replacing then accumulating: 0.5 x 2, twice.
        EXPECT_FLOAT_EQ(outputs[0][7], 2.0f) << c.what;
    }
}

TEST(TwVst2AdapterTest, TwoSlotDeliverablesGetTheBusWalkOfThePlugin) {
    // A main and a sidechain stereo bus: the plug-in walks buses of eight slots, so the second
    // bus must start at slot 8, not where two-slot buses would put it.
    TwFakeVst2Host host;
    TwHostAdapterIdentity identity = TwVst2TestInstance::DefaultIdentity();
    // The deliverable announces two slots per bus, yet the spacing of eight must stay. With buses
    // placed two apart, host channel 2 would land in slot 2 and the plug-in would miss its
    // sidechain at slot 8.
    identity.busSlotCount = 2;
    TwVst2TestInstance instance({4, 2, 2}, identity);
    Channels in(4, 8), out(2, 8);
    instance.ProcessReplacing(in.Data(), out.Data(), 8);
    EXPECT_EQ(instance.plugin->inputSlots[0], in.pointers[0]);
    EXPECT_EQ(instance.plugin->inputSlots[1], in.pointers[1]);
    EXPECT_EQ(instance.plugin->inputSlots[8], in.pointers[2]);
    EXPECT_EQ(instance.plugin->inputSlots[9], in.pointers[3]);
    EXPECT_EQ(instance.plugin->outputSlots[7], out.pointers[1]);
}

TEST(TwVst2AdapterTest, RegroupingFollowsAChangeOfThePluginsBuses) {
    // The regrouping is kept from block to block: a plug-in that changes its buses between
    // blocks has the next block regrouped by its new shape.
    TwFakeVst2Host host;
    TwVst2TestInstance instance({2, 2, 2});
    // Four channels from the start, although the first shape uses two: the same arrays must also
    // serve the wider shape set below.
    Channels in(4, 8), out(4, 8);
    instance.ProcessReplacing(in.Data(), out.Data(), 8);
    EXPECT_EQ(instance.plugin->inputSlots[7], in.pointers[1]);

    // Only the shape changes, with no call from the host in between. The adapter therefore has to
    // notice at the next block that its kept regrouping no longer fits.
    instance.plugin->SetChannels(4, 4, 2);
    instance.ProcessReplacing(in.Data(), out.Data(), 8);
    EXPECT_EQ(instance.plugin->inputSlots[1], in.pointers[1]);
    EXPECT_EQ(instance.plugin->inputSlots[8], in.pointers[2]);
    EXPECT_EQ(instance.plugin->inputSlots[15], in.pointers[3]);
    EXPECT_EQ(instance.plugin->outputSlots[9], out.pointers[3]);

    // Mono buses: each host channel fills a bus of its own.
    instance.plugin->SetChannels(2, 2, 1);
    // Here one channel fills all eight slots of its bus, so host channel 1 moves from slot 1 to
    // slot 8. A kept stereo regrouping would still show it in slot 7.
    instance.ProcessReplacing(in.Data(), out.Data(), 8);
    EXPECT_EQ(instance.plugin->inputSlots[7], in.pointers[0]);
    EXPECT_EQ(instance.plugin->inputSlots[8], in.pointers[1]);
    EXPECT_EQ(instance.plugin->outputSlots[15], out.pointers[1]);
}

// ---- MIDI ----

TEST(TwVst2AdapterTest, HostEventsGoToThePluginAtOnce) {
    TwFakeVst2Host host;
    TwVst2TestInstance instance({2, 2, 2, true});
    host.time.ppqPos = 12.0;
    host.time.tempo = 100.0;
    // The middle event is of another type and must be skipped without ending the walk: the event
    // at offset 7 still has to arrive. Offsets 3 and 7 show that the right two were kept.
    HostEvents events({MidiEvent(3, 0x90, 60, 100), MidiEvent(5, 0xF0, 1, 2, kVstSysExType),
                       MidiEvent(7, 0x80, 60, 0)});
    host.calls.clear();
    EXPECT_EQ(instance.Dispatch(effProcessEvents, 0, 0, events.list), 1);
    // The position and tempo are fetched before the events are handed on, once for the whole list,
    // so the plug-in can place them in time. The mask asked for differs from the one a block uses.
    ASSERT_EQ(host.Count(audioMasterGetTime), 1);
    EXPECT_EQ(host.Last(audioMasterGetTime)->value, 0x2E00);
    EXPECT_DOUBLE_EQ(instance.plugin->GetSongPosition(), 12.0);
    EXPECT_DOUBLE_EQ(instance.plugin->GetTempo(), 100.0);
    ASSERT_EQ(instance.plugin->midiCount, 2);
    EXPECT_EQ(instance.plugin->midi[0].offset, 3);
    EXPECT_EQ(instance.plugin->midi[0].bytes[0], 0x90);
    EXPECT_EQ(instance.plugin->midi[0].bytes[2], 100);
    EXPECT_EQ(instance.plugin->midi[1].offset, 7);
    EXPECT_EQ(instance.plugin->midi[1].bytes[0], 0x80);

    HostEvents empty({});
    host.calls.clear();
    // An empty list is accepted with 1 but does not ask for the time, as there is nothing to
    // place.
    EXPECT_EQ(instance.Dispatch(effProcessEvents, 0, 0, empty.list), 1);
    EXPECT_EQ(host.Count(audioMasterGetTime), 0);
    EXPECT_EQ(instance.Dispatch(effProcessEvents, 0, 0, nullptr), 0); // refused by the base
}

TEST(TwVst2AdapterTest, GeneratedEventsGoToTheHostAfterTheBlock) {
    TwFakeVst2Host host;
    TwVst2TestInstance instance({2, 2, 2, true, true});
    Channels in(2, 64), out(2, 64);
    const std::uint8_t first[4] = {0x90, 64, 90, 0};
    const std::uint8_t second[4] = {0xB0, 7, 100, 0};
    // Events are only queued here. They leave after the block has been processed, in one list and
    // with their offsets kept.
    instance.plugin->GenerateMIDIEvent(5, first);
    instance.plugin->GenerateMIDIEvent(40, second);
    EXPECT_EQ(host.eventLists, 0);
    instance.ProcessReplacing(in.Data(), out.Data(), 64);
    ASSERT_EQ(host.eventLists, 1);
    ASSERT_EQ(host.receivedCount, 2);
    const VstMidiEvent& a = host.received[0];
    EXPECT_EQ(a.type, kVstMidiType);
    // The size of a whole VstMidiEvent record, which the format expects in this field.
    EXPECT_EQ(a.byteSize, 32);
    EXPECT_EQ(a.deltaFrames, 5);
    EXPECT_EQ(static_cast<std::uint8_t>(a.midiData[0]), 0x90);
    EXPECT_EQ(a.midiData[1], 64);
    EXPECT_EQ(a.flags, 0);
    EXPECT_EQ(a.noteLength, 0);
    EXPECT_EQ(host.received[1].deltaFrames, 40);
    EXPECT_EQ(static_cast<std::uint8_t>(host.received[1].midiData[0]), 0xB0);
    // Sending must also empty the queue, or the next block would send the same notes again.
    EXPECT_EQ(instance.adapter->GetQueuedMIDIEventCount(), 0);

    // A block without generated events sends no list.
    instance.ProcessReplacing(in.Data(), out.Data(), 64);
    EXPECT_EQ(host.eventLists, 1);
}

TEST(TwVst2AdapterTest, EventsBeyondTheQueueCapacityAreDropped) {
    TwFakeVst2Host host;
    TwVst2TestInstance instance({2, 2, 2, true, true});
    const int extra = 5;
    // Fills the queue to its capacity and goes five events further. No block runs in between, so
    // nothing can make room.
    for (int i = 0; i < TwAudioPluginVSTAdapter::OutputMIDICapacity + extra; ++i) {
        const std::uint8_t note[4] = {0x90, static_cast<std::uint8_t>(i % 128), 1, 0};
        instance.plugin->GenerateMIDIEvent(i % 64, note);
    }
    // The surplus is counted and not stored. The queue neither grows nor overwrites, which keeps
    // the call usable on the audio path.
    EXPECT_EQ(instance.adapter->GetDroppedMIDIEventCount(), extra);
    Channels in(2, 64), out(2, 64);
    instance.ProcessReplacing(in.Data(), out.Data(), 64);
    EXPECT_EQ(host.receivedCount, TwAudioPluginVSTAdapter::OutputMIDICapacity);
    // The queue has room again.
    const std::uint8_t note[4] = {0x80, 1, 0, 0};
    instance.plugin->GenerateMIDIEvent(0, note);
    EXPECT_EQ(instance.adapter->GetQueuedMIDIEventCount(), 1);
}

TEST(TwVst2AdapterThreadTest, MIDIFromAnotherThreadWhileBlocksRun) {
    // A second thread generates note-ons while this thread runs blocks and generates controller
    // events of its own: every event reaches the host once, none is dropped, and (under
    // ThreadSanitizer) no queue access races.
    TwFakeVst2Host host;
    TwVst2TestInstance instance({2, 2, 2, true, true});
    Channels in(2, 64), out(2, 64);
    // Between two blocks, or after the last one in the loop, the sender may queue all of its
    // events at once. The check for no drops therefore relies on the queue's capacity, which
    // limits how far this number can be raised.
    constexpr int NotesFromThread = 400;
    constexpr int Blocks = 200;
    instance.ProcessReplacing(in.Data(), out.Data(), 64); // this thread is the audio thread
    std::atomic<bool> started{false};
    std::thread sender([&] {
        started = true;
        for (int i = 0; i < NotesFromThread; ++i) {
            const std::uint8_t note[4] = {0x90, static_cast<std::uint8_t>(i % 128), 100, 0};
            instance.plugin->GenerateMIDIEvent(1, note);
            if (i % 8 == 0) {
                // Gives up the processor now and then, so that the notes spread over many blocks
                // instead of arriving in one burst.
                std::this_thread::yield();
            }
        }
    });
    // Waits until the sender runs. Otherwise all the blocks could be over before the first note,
    // and the two threads would not meet at the queue.
    TwSpinUntil([&] { return started.load(); });
    const std::uint8_t controller[4] = {0xB0, 7, 100, 0};
    for (int block = 0; block < Blocks; ++block) {
        instance.plugin->GenerateMIDIEvent(0, controller);
        instance.ProcessReplacing(in.Data(), out.Data(), 64);
    }
    TwJoin(sender);
    // Notes queued after the last block of the loop are still waiting. This block sends them, and
    // it must come after the join so that no more can follow.
    instance.ProcessReplacing(in.Data(), out.Data(), 64);

    EXPECT_EQ(instance.adapter->GetDroppedMIDIEventCount(), 0);
    EXPECT_EQ(instance.adapter->GetQueuedMIDIEventCount(), 0);
    // 400 notes and 200 controllers make 600. The total alone could hide one kind being lost and
    // the other doubled, so the loop below counts them by status byte.
    ASSERT_EQ(host.receivedCount, NotesFromThread + Blocks);
    int notes = 0;
    int controllers = 0;
    for (int i = 0; i < host.receivedCount; ++i) {
        const auto status = static_cast<std::uint8_t>(host.received[i].midiData[0]);
        notes += status == 0x90 ? 1 : 0;
        controllers += status == 0xB0 ? 1 : 0;
    }
    EXPECT_EQ(notes, NotesFromThread);
    EXPECT_EQ(controllers, Blocks);
}

TEST(TwVst2AdapterTest, AudioPathAllocatesNothingAfterResume) {
    TwFakeVst2Host host;
    host.time.flags = kVstTransportPlaying;
    TwVst2TestInstance instance({2, 2, 2, true, true});
    // The plug-in answers each event it receives with one of its own, so the output queue and the
    // sending are part of the measured path too.
    instance.plugin->echoMIDI = true;
    constexpr int MaxFrames = 8192;
    // Rate, block size and switching on come before the counter, because this is where buffers may
    // be allocated. The longest block is announced here, so none in the loop exceeds what was
    // prepared.
    instance.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    instance.Dispatch(effSetBlockSize, 0, MaxFrames);
    instance.Dispatch(effMainsChanged, 0, 1);
    Channels in(2, MaxFrames), out(2, MaxFrames);
    HostEvents events({MidiEvent(0, 0x90, 60, 100), MidiEvent(1, 0x80, 60, 0)});
    // One frame, odd lengths, neighbours of powers of two and the full maximum, then 1 again, so
    // that a short block after the longest is covered as well.
    const int sizes[] = {1, 2, 3, 31, 64, 100, 511, 1024, 4095, 4096, 8191, MaxFrames, 1};
    // Started only after the channels and the event list exist, since their vectors allocate.
    TwHeapAllocationCounter counter;
    for (const int frames : sizes) {
        host.time.ppqPos += 0.25;
        instance.Dispatch(effProcessEvents, 0, 0, events.list);
        instance.ProcessReplacing(in.Data(), out.Data(), frames);
        // The accumulating path works in the plug-in's scratch buffers.
        instance.effect->process(instance.effect, in.Data(), out.Data(), frames);
    }
    EXPECT_EQ(counter.Allocations(), 0);
    // Two events go in for each of the 13 sizes, so 26 must come out. This shows that the MIDI
    // path really ran and that the zero count was not reached by doing nothing.
    EXPECT_EQ(host.receivedCount, 2 * static_cast<int>(std::size(sizes)));
}

// ---- chunks ----

TEST(TwVst2AdapterTest, ChunkIsTheCompressedStateDocument) {
    TwFakeVst2Host host;
    TwVst2TestInstance source;
    source.plugin->level = 0.625;
    void* data = nullptr;
    const VstIntPtr size = source.Dispatch(effGetChunk, 0, 0, &data);
    // Two header bytes are read right below, so the chunk must hold more than those.
    ASSERT_GT(size, 2);
    ASSERT_NE(data, nullptr);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // One zlib stream at the strongest level.
    EXPECT_EQ(bytes[0], 0x78);
    EXPECT_EQ(bytes[1], 0xDA);
    TwMemoryStream stream;
    // The data stays with the source instance, which has to live until both this reading and the
    // load into the target are done.
    stream.AttachBuffer(data, static_cast<std::int32_t>(size));
    TwXMLItem document;
    document.LoadCompressedOrPlain(stream);
    EXPECT_EQ(Utf8(document.name), "settings");
    EXPECT_EQ(std::stod(Utf8(document.GetAttribute(TwString("level")))), 0.625);

    TwVst2TestInstance target;
    // The chunk was taken with index 0 and is set with index 1. The format uses the index to tell
    // a bank from a single program, and the adapter accepts the same document for either.
    EXPECT_EQ(target.Dispatch(effSetChunk, 1, size, data), 1);
    EXPECT_DOUBLE_EQ(target.plugin->level, 0.625);
}

TEST(TwVst2AdapterTest, SetChunkTakesPlainTextAndIgnoresBrokenBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        double expected;
    };
    const Case cases[] = {
        {"plain document", "<?xml version=\"1.0\" encoding=\"utf-8\"?><settings level=\"0.5\"/>",
         0.5},
        {"not XML", "\x01\x02garbage", 0.25},
        {"compressed garbage", "\x78\xDA\x01\x02\x03", 0.25},
        {"empty", "", 0.25},
    };
    for (const Case& c : cases) {
        TwFakeVst2Host host;
        TwVst2TestInstance instance;
        // A writable copy, as the dispatcher takes a pointer to non-const data.
        std::string bytes = c.bytes;
        // The answer is 1 even for bytes that cannot be read. Whether the state was taken shows
        // only in the level, which stays at its starting 0.25 in those cases.
        EXPECT_EQ(
            instance.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(bytes.size()), bytes.data()),
            1)
            << c.what;
        EXPECT_DOUBLE_EQ(instance.plugin->level, c.expected) << c.what;
    }
}

TEST(TwVst2AdapterTest, ChunkBufferLivesUntilTheNextChunk) {
    TwFakeVst2Host host;
    TwVst2TestInstance instance;
    instance.plugin->level = 0.125;
    void* first = nullptr;
    const VstIntPtr firstSize = instance.Dispatch(effGetChunk, 0, 0, &first);
    ASSERT_GT(firstSize, 0);
    // A copy of the bytes as they were delivered, to compare with the buffer after other calls
    // have had the chance to change it.
    const std::vector<std::uint8_t> firstCopy(static_cast<std::uint8_t*>(first),
                                              static_cast<std::uint8_t*>(first) + firstSize);
    // Other host calls leave the first chunk readable.
    instance.plugin->level = 0.875;
    TextBuffer text;
    instance.Dispatch(effGetParamName, 0, 0, text.bytes);
    EXPECT_EQ(std::memcmp(first, firstCopy.data(), firstCopy.size()), 0);

    void* second = nullptr;
    // From here on `first` must not be read, as its buffer is promised only until this call.
    const VstIntPtr secondSize = instance.Dispatch(effGetChunk, 1, 0, &second);
    ASSERT_GT(secondSize, 0);
    TwVst2TestInstance target;
    target.Dispatch(effSetChunk, 0, secondSize, second);
    // The second chunk holds the level at the time of its own call, 0.875, and not a kept copy of
    // the first document with 0.125.
    EXPECT_DOUBLE_EQ(target.plugin->level, 0.875);
}
