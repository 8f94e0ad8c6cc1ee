// End-to-end tests of the test plug-in library through its VST 3 entries, driven by the dlopen
// test host: module and factory, the single-component instance, parameters, audio, MIDI, state
// and reference counts.
#include "testing/allocation_counter.h"
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst3_test_host.h"
#include "testing/test_display.h"
#include "testing/test_plugin/test_plugin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Info = TwTestPluginInfo;

// The four records use their index as parameter ID, but bypass has this fixed ID outside that run.
// Changes are addressed by ID, while calls such as ParameterInfo take an index, so the two must
// not be mixed.
constexpr Vst::ParamID kBypassId = 32767;

// Maps decibels linearly to the normalized range that VST 3 parameters use: GainMinimumDb gives 0
// and GainMaximumDb gives 1. Nothing is clamped, so a value outside these limits leaves the range
// 0 to 1.
double GainValue(double db) {
    return (db - Info::GainMinimumDb) / (Info::GainMaximumDb - Info::GainMinimumDb);
}

// Amplitude rule, 20 dB per factor of ten: 6 dB gives about 1.995, -12 dB about 0.251 and -24 dB
// about 0.063.
double DbToFactor(double db) {
    return std::pow(10.0, db / 20.0);
}

// GoogleTest builds the fixture anew for each test, so each starts with its own host. SetUp goes
// only as far as the open factory; a test creates and starts the instance itself, because some
// look at it before it is active or change its setup.
class TwVst3HostTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef TW_TEST_PLUGIN_VST3
        GTEST_SKIP() << "the test plug-in is not built";
#else
        // Comes before Load, so that no code of the library runs while the earlier home directory
        // is still in effect.
        TwUseTemporaryTestHome();
        ASSERT_TRUE(host.Load(TW_TEST_PLUGIN_VST3)) << host.GetError();
        // A library that cannot be loaded is a failure, but one that loads without the entries
        // only skips the test. OpenFactory needs the entries, so it comes after this check.
        if (!host.HasEntries()) {
            GTEST_SKIP() << "the library has no VST 3 entries yet";
        }
        ASSERT_TRUE(host.OpenFactory()) << host.GetError();
#endif
    }

    // A failed assertion here leaves only this helper, and the calling test continues. Blocks
    // processed later must not exceed maxBlock; the tests that use the defaults stay at 512 frames
    // or fewer.
    void CreateAndStart(double rate = 44100.0, Vst::int32 maxBlock = 1024) {
        ASSERT_TRUE(host.CreateInstance()) << host.GetError();
        ASSERT_TRUE(host.Start(rate, maxBlock)) << host.GetError();
    }

    // Runs a few blocks with the changes given to the first, so that smoothing has settled.
    void Settle(Vst::int32 frames = 512) {
        // With the default size this runs 8 * 512 = 4096 samples, about 93 ms at 44100 Hz. The
        // length follows the block size: with blocks of one sample it is only eight samples.
        for (int block = 0; block < 8; ++block) {
            ASSERT_EQ(host.Process(frames), Vst::kResultOk);
        }
    }

    TwVst3TestHost host;
};

TEST_F(TwVst3HostTest, FactoryDescribesOneAudioModuleClass) {
    const Vst::PFactoryInfo factory = host.FactoryInfo();
    EXPECT_GT(std::strlen(factory.vendor), 0u);
    EXPECT_NE(factory.flags & Vst::PFactoryInfo::kUnicode, 0);
    ASSERT_EQ(host.CountClasses(), 1);
    const Vst::PClassInfo info = host.ClassInfo(0);
    EXPECT_STREQ(info.category, Vst::kVstAudioEffectClass);
    EXPECT_STREQ(info.name, Info::Name);
    EXPECT_EQ(info.cardinality, Vst::PClassInfo::kManyInstances);
    // "Tarv", "elwo" and the unique ID twice, each word big-endian.
    const TwVst3Uid expected{0x54617276, 0x656C776F, Info::UniqueId, Info::UniqueId};
    // Big-endian means the first word 0x54617276 is stored as the bytes 54 61 72 76, which read
    // "Tarv".
    EXPECT_TRUE(expected.Matches(info.cid));
    // The same 16 bytes are compared again as plain text, so that a wrong byte order in Matches
    // cannot hide a wrong class ID. Hosts find a plug-in again by this ID, so a change here breaks
    // saved projects.
    EXPECT_EQ(std::memcmp(info.cid, "TarvelwoQjT1QjT1", 16), 0);

    TwVst3Ptr<Vst::IPluginFactory2> second;
    second.Adopt(host.Factory2());
    ASSERT_TRUE(second);
    Vst::PClassInfo2 info2{};
    ASSERT_EQ(second->getClassInfo2(0, &info2), Vst::kResultOk);
    EXPECT_EQ(std::memcmp(info2.cid, info.cid, 16), 0);
    // There is one class, so index 1 is the first one past the end and must be refused.
    EXPECT_EQ(second->getClassInfo2(1, &info2), Vst::kInvalidArgument);
    TwVst3Ptr<Vst::IPluginFactory3> third;
    third.Adopt(host.Factory3());
    ASSERT_TRUE(third);
    Vst::PClassInfoW infoW{};
    ASSERT_EQ(third->getClassInfoUnicode(0, &infoW), Vst::kResultOk);
    // The wide name is read within its 64 characters and turned into UTF-8, because Info::Name is
    // a narrow string.
    EXPECT_EQ(TwVst3ToUtf8(TwVst3ToUtf16(infoW.name, 64)), Info::Name);

    // A second host on the same library gets the same factory object.
    TwVst3TestHost other;
    ASSERT_TRUE(other.Load(TW_TEST_PLUGIN_VST3));
    ASSERT_TRUE(other.OpenFactory());
    EXPECT_EQ(other.Factory(), host.Factory());
}

TEST_F(TwVst3HostTest, InstanceIsOneComponentWithItsBuses) {
    ASSERT_TRUE(host.CreateInstance()) << host.GetError();
    EXPECT_TRUE(host.IsSingleComponent());
    Vst::TUID controllerClass{};
    // Component and controller are one object, so there is no second class to name. A host that
    // got an ID here would try to create a separate controller from it.
    EXPECT_NE(host.Component()->getControllerClassId(controllerClass), Vst::kResultOk);
    EXPECT_TRUE(host.Query<Vst::IMidiMapping>());
    EXPECT_TRUE(host.Query<Vst::IUnitInfo>()); // the parameter sections

    const struct {
        Vst::MediaType type;
        Vst::BusDirection direction;
        const char16_t* name;
        Vst::int32 channels;
    } buses[] = {{Vst::kAudio, Vst::kInput, u"Stereo In", 2},
                 {Vst::kAudio, Vst::kOutput, u"Stereo Out", 2},
                 {Vst::kEvent, Vst::kInput, u"Midi In", 1},
                 {Vst::kEvent, Vst::kOutput, u"Midi Out", 1}};
    for (const auto& bus : buses) {
        // The count must be exactly one for each pair of type and direction, which makes index 0
        // below the only bus.
        ASSERT_EQ(host.Component()->getBusCount(bus.type, bus.direction), 1);
        Vst::BusInfo info{};
        ASSERT_EQ(host.Component()->getBusInfo(bus.type, bus.direction, 0, info), Vst::kResultTrue);
        EXPECT_EQ(TwVst3ToUtf16(info.name, 128), bus.name);
        EXPECT_EQ(info.channelCount, bus.channels);
        EXPECT_EQ(info.busType, Vst::kMain);
        // Only the one bit is tested, so a bus may carry further flags.
        EXPECT_EQ(info.flags & Vst::kDefaultActive, Vst::kDefaultActive);
    }
    Vst::SpeakerArrangement arrangement = 0;
    EXPECT_EQ(host.Processor()->getBusArrangement(Vst::kOutput, 0, arrangement), Vst::kResultTrue);
    EXPECT_EQ(arrangement, Vst::SpeakerArr::kStereo);
    EXPECT_EQ(host.Processor()->canProcessSampleSize(Vst::kSample32), Vst::kResultTrue);
    // Any result but kResultTrue counts as a refusal, so the exact code is left open. The buffers
    // in these tests are therefore 32-bit floats.
    EXPECT_NE(host.Processor()->canProcessSampleSize(Vst::kSample64), Vst::kResultTrue);
}

TEST_F(TwVst3HostTest, ParametersAsTheHostSeesThem) {
    ASSERT_TRUE(host.CreateInstance());
    // Lists and integers step through their values; the unit comes from the value text.
    const struct {
        const char16_t* title;
        Vst::int32 stepCount;
        double defaultValue;
        const char16_t* units;
    } records[] = {{u"Gain", 0, GainValue(0.0), u"dB"},
                   {u"Invert", 1, 0.0, u""},
                   {u"Route", Info::RouteCount - 1, 0.0, u""},
                   {u"Notes", Info::NotesMaximum, 0.0, u""}};
    // The table runs parallel to the plug-in's records, so a new record needs its row here, in
    // index order. A stepCount is the number of steps between values, one less than the number of
    // values: the on/off parameter Invert has 1, and the continuous Gain has 0.
    for (int i = 0; i < Info::RecordCount; ++i) {
        const Vst::ParameterInfo info = host.ParameterInfo(i);
        ASSERT_EQ(host.LastResult(), Vst::kResultTrue);
        EXPECT_EQ(info.id, static_cast<Vst::ParamID>(i));
        EXPECT_EQ(TwVst3ToUtf16(info.title, 128), records[i].title);
        EXPECT_EQ(info.stepCount, records[i].stepCount) << i;
        EXPECT_NEAR(info.defaultNormalizedValue, records[i].defaultValue, 1e-9) << i;
        EXPECT_EQ(TwVst3ToUtf16(info.units, 128), records[i].units) << i;
        // Invert and Notes have steps too, but only Route may be marked as a list.
        EXPECT_EQ((info.flags & Vst::ParameterInfo::kIsList) != 0, i == Info::RouteIndex) << i;
    }
    EXPECT_NEAR(host.ParameterInfo(Info::GainIndex).defaultNormalizedValue, GainValue(0.0), 1e-9);
    const Vst::int32 bypass = host.FindParameter(u"Bypass");
    ASSERT_GE(bypass, 0);
    EXPECT_EQ(host.ParameterInfo(bypass).id, kBypassId);
    // The flags are compared as a whole, so any additional flag on the bypass parameter fails the
    // test.
    EXPECT_EQ(host.ParameterInfo(bypass).flags,
              Vst::ParameterInfo::kCanAutomate | Vst::ParameterInfo::kIsBypass);

    // MIDI controllers 0..129 as parameters 10000 + k, "Controller 1" to "Controller 130".
    const Vst::int32 firstController = host.FindParameter(u"Controller 1");
    // FindParameter gives an index, which ParameterInfo then turns into the ID.
    ASSERT_GE(firstController, 0);
    EXPECT_EQ(host.ParameterInfo(firstController).id, 10000u);
    // Titles count from 1 and IDs from 0, so "Controller 130" is 10000 + 129. VST 3 numbers the
    // 128 MIDI controllers 0 to 127 and adds aftertouch as 128 and pitch bend as 129.
    EXPECT_EQ(host.ParameterInfo(host.FindParameter(u"Controller 130")).id, 10129u);
    EXPECT_EQ(host.ParameterInfo(firstController).flags, Vst::ParameterInfo::kIsHidden);

    EXPECT_EQ(host.ParameterText(Info::RouteIndex, 0.5), u"Swap");
    EXPECT_EQ(host.ParameterText(Info::RouteIndex, 1.0), u"Mono");
    // Only the digit is looked for, which leaves the number of decimals and the sign to the
    // plug-in.
    EXPECT_NE(host.ParameterText(Info::GainIndex, GainValue(6.0)).find(u'6'), std::u16string::npos);
    // Starts outside the normalized range, so a call that reports success without writing a value
    // is noticed.
    Vst::ParamValue parsed = -1.0;
    std::u16string text = u"Mono";
    EXPECT_EQ(host.Controller()->getParamValueByString(Info::RouteIndex, text.data(), parsed),
              Vst::kResultTrue);
    EXPECT_DOUBLE_EQ(parsed, 1.0);
    // No block is processed between setting and reading: the controller side must show the new
    // value by itself.
    EXPECT_EQ(host.Controller()->setParamNormalized(Info::InvertIndex, 1.0), Vst::kResultTrue);
    EXPECT_DOUBLE_EQ(host.Controller()->getParamNormalized(Info::InvertIndex), 1.0);
}

TEST_F(TwVst3HostTest, ParameterChangesAndBypassChangeTheSignal) {
    CreateAndStart();
    host.FillInputs(0.25f);
    // The channels differ in sign and size so that the effects can be told apart: inverting gives
    // -0.25 and 0.125, swapping gives -0.125 and 0.25.
    std::fill(host.Input(0, 1), host.Input(0, 1) + 1024, -0.125f);
    // Each step starts from what the earlier ones left, so the order matters. Invert and Route are
    // set back before the next parameter is tried. Gain stays at -24 dB for the bypass steps, so
    // bypassing must raise the left channel from about 0.016 to 0.25, and ending it must bring the
    // gain back.
    const struct {
        Vst::ParamID id;
        double value;
        float left;
        float right;
    } steps[] = {
        {Info::GainIndex, GainValue(6.0), static_cast<float>(0.25 * DbToFactor(6.0)),
         static_cast<float>(-0.125 * DbToFactor(6.0))},
        {Info::GainIndex, GainValue(0.0), 0.25f, -0.125f},
        {Info::InvertIndex, 1.0, -0.25f, 0.125f},
        {Info::InvertIndex, 0.0, 0.25f, -0.125f},
        {Info::RouteIndex, 0.5, -0.125f, 0.25f},
        {Info::RouteIndex, 0.0, 0.25f, -0.125f},
        {Info::GainIndex, GainValue(-24.0), static_cast<float>(0.25 * DbToFactor(-24.0)),
         static_cast<float>(-0.125 * DbToFactor(-24.0))},
        // Bypassed, the input passes unchanged.
        {kBypassId, 1.0, 0.25f, -0.125f},
        {kBypassId, 0.0, static_cast<float>(0.25 * DbToFactor(-24.0)),
         static_cast<float>(-0.125 * DbToFactor(-24.0))},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "id " << step.id << " = " << step.value);
        // Several points: the last one counts for the block.
        host.InputChanges().AddPoint(step.id, 0, 0.9);
        // Both points reach the plug-in in one block. If the first one won, a step to 0.0 would
        // end at 0.9 and the expected level would be missed.
        host.InputChanges().AddPoint(step.id, 100, step.value);
        Settle();
        // Sample 511 is the last of the eighth block, as far from the change as Settle goes.
        EXPECT_NEAR(host.Output(0, 0)[511], step.left, 1e-4);
        EXPECT_NEAR(host.Output(0, 1)[511], step.right, 1e-4);
    }
    // The controller side reads what the processor applied.
    EXPECT_NEAR(host.Controller()->getParamNormalized(Info::GainIndex), GainValue(-24.0), 1e-6);
}

TEST_F(TwVst3HostTest, NoteOnsReachThePluginAndComeBackAsEvents) {
    CreateAndStart();
    host.InputEvents().AddNoteOn(10, 3, 64, 100.0f / 127.0f);
    host.InputEvents().AddNoteOff(20, 3, 64);
    host.InputEvents().AddNoteOn(30, 0, 70, 1.0f);
    ASSERT_EQ(host.Process(512), Vst::kResultOk);
    // Three events go in and two come out, since the note-off is not sent on.
    ASSERT_EQ(host.OutputEvents().getEventCount(), 2);
    // Refers into the host's event list, so it is read before the next Process, after which the
    // list holds that block's events.
    const Vst::Event& first = host.OutputEvents().Events()[0];
    EXPECT_EQ(first.type, Vst::Event::kNoteOnEvent);
    EXPECT_EQ(first.busIndex, 0);
    EXPECT_EQ(first.sampleOffset, 10);
    EXPECT_EQ(first.noteOn.channel, 3);
    EXPECT_EQ(first.noteOn.pitch, 64);
    EXPECT_NEAR(first.noteOn.velocity, 100.0f / 127.0f, 1e-6);
    EXPECT_EQ(host.OutputEvents().Events()[1].noteOn.pitch, 70);
    // The Notes parameter counts the note-ons received, here two, and shows them as a fraction of
    // its maximum.
    EXPECT_NEAR(host.Controller()->getParamNormalized(Info::NotesIndex), 2.0 / Info::NotesMaximum,
                1e-9);
    // A block without notes sends nothing.
    ASSERT_EQ(host.Process(512), Vst::kResultOk);
    EXPECT_EQ(host.OutputEvents().getEventCount(), 0);
}

// MIDI bytes in data events: a whole note-on is played; short messages and system exclusive
// dumps are not (and are read only within their size).
TEST_F(TwVst3HostTest, DataEventsCarryMidiBytes) {
    CreateAndStart();
    const struct {
        std::vector<Vst::uint8> bytes;
        int notes;
    } cases[] = {{{0x90, 61, 100}, 1},
                 {{0x91, 62, 0}, 0}, // velocity 0: a note-off
                 {{0x90, 61}, 0},
                 {{0xF8}, 0},
                 {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "first byte " << int(c.bytes[0]) << ", size " << c.bytes.size());
        // Exactly as many bytes as the event says, so that a read beyond them is caught.
        std::unique_ptr<Vst::uint8[]> bytes(new Vst::uint8[c.bytes.size()]);
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.get());
        Vst::Event event{};
        event.type = Vst::Event::kDataEvent;
        event.sampleOffset = 5;
        // The event type is the same for all cases, even for bytes that are not system exclusive;
        // the plug-in has to tell them apart by their content.
        event.data.type = Vst::DataEvent::kMidiSysEx;
        event.data.size = static_cast<Vst::uint32>(c.bytes.size());
        // The event holds only a pointer, so the buffer must live until Process has returned. It
        // is declared in the loop body for that reason.
        event.data.bytes = bytes.get();
        host.InputEvents().addEvent(event);
        ASSERT_EQ(host.Process(64), Vst::kResultOk);
        EXPECT_EQ(host.OutputEvents().getEventCount(), c.notes);
        if (c.notes == 1) {
            EXPECT_EQ(host.OutputEvents().Events()[0].noteOn.pitch, 61);
        }
    }
}

// A program change from MIDI switches the program slot with no editor open and no GUI side
// running, as in any VST 3 host: slot B still holds the initial settings, so the gain set in
// slot A goes back to its default. The values are not sent from the worker that applies it.
TEST_F(TwVst3HostTest, ProgramChangeAppliesWithoutAnEditor) {
    CreateAndStart();
    host.InputChanges().AddPoint(Info::GainIndex, 0, GainValue(-7.5));
    ASSERT_EQ(host.Process(64), Vst::kResultOk);
    // Must hold before the program change is sent. If the gain were still at its default, the wait
    // below would end at once and prove nothing.
    ASSERT_NEAR(host.Controller()->getParamNormalized(Info::GainIndex), GainValue(-7.5), 1e-6);
    // The number of edits reported to the handler so far; the same number after the switch shows
    // that the worker reported none.
    const std::size_t performsBefore = host.Handler().Performs().size();
    // A program change on the first MIDI channel. Programs count from 0, so 1 is the second one,
    // slot B.
    const Vst::uint8 programChange[] = {0xC0, 1};
    Vst::Event event{};
    event.type = Vst::Event::kDataEvent;
    event.data.type = Vst::DataEvent::kMidiSysEx;
    event.data.size = sizeof(programChange);
    event.data.bytes = programChange;
    host.InputEvents().addEvent(event);
    ASSERT_EQ(host.Process(64), Vst::kResultOk);
    // Applied off the audio thread within a few passes of the plug-in's worker.
    constexpr int MaximumWaits = 400;
    // Polls every 10 ms for at most 400 * 10 ms = 4 s and stops as soon as the default gain is
    // visible. Running out of time is no failure here; the check after the loop decides.
    for (int wait = 0;
         wait < MaximumWaits &&
         std::fabs(host.Controller()->getParamNormalized(Info::GainIndex) - GainValue(0.0)) > 1e-6;
         ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NEAR(host.Controller()->getParamNormalized(Info::GainIndex), GainValue(0.0), 1e-6);
    EXPECT_EQ(host.Handler().Performs().size(), performsBefore);
    ASSERT_EQ(host.Process(64), Vst::kResultOk);
}

TEST_F(TwVst3HostTest, StateRoundTripsThroughComponentAndController) {
    CreateAndStart();
    host.InputChanges().AddPoint(Info::GainIndex, 0, GainValue(-7.5));
    host.InputChanges().AddPoint(Info::RouteIndex, 0, 1.0);
    host.InputChanges().AddPoint(kBypassId, 0, 1.0);
    ASSERT_EQ(host.Process(64), Vst::kResultOk);
    const std::vector<char> state = host.GetComponentState();
    ASSERT_EQ(host.LastResult(), Vst::kResultOk);
    ASSERT_FALSE(state.empty());
    // With a single component both calls save the same settings, and the bytes must be identical.
    EXPECT_EQ(host.GetControllerState(), state);
    // The same form as the VST 2.4 chunk: a zlib stream (header byte 0x78).
    EXPECT_EQ(static_cast<unsigned char>(state[0]), 0x78);

    // All three values are moved away from the saved ones, so that finding them again below can
    // only come from the restored state.
    host.InputChanges().AddPoint(Info::GainIndex, 0, GainValue(3.0));
    host.InputChanges().AddPoint(Info::RouteIndex, 0, 0.0);
    host.InputChanges().AddPoint(kBypassId, 0, 0.0);
    ASSERT_EQ(host.Process(64), Vst::kResultOk);
    EXPECT_EQ(host.SetComponentState(state), Vst::kResultOk);
    EXPECT_EQ(host.SetControllerState(state), Vst::kResultOk);
    Vst::IEditController* controller = host.Controller();
    // Read without a block in between: a restored state must be visible to the controller at once,
    // not only after processing.
    EXPECT_NEAR(controller->getParamNormalized(Info::GainIndex), GainValue(-7.5), 1e-6);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(Info::RouteIndex), 1.0);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(kBypassId), 1.0);

    // A stream that is no document is refused and changes nothing.
    EXPECT_EQ(host.SetComponentState({'j', 'u', 'n', 'k'}), Vst::kResultFalse);
    EXPECT_EQ(host.SetComponentState({}), Vst::kResultFalse);
    // Still -7.5 dB and not the default 0 dB, so a refused stream must not reset the settings
    // either.
    EXPECT_NEAR(controller->getParamNormalized(Info::GainIndex), GainValue(-7.5), 1e-6);
}

TEST_F(TwVst3HostTest, SampleRatesAndBlockSizes) {
    ASSERT_TRUE(host.CreateInstance());
    // The buses are activated once for all combinations. CreateAndStart is not used because VST 3
    // allows a new setup only while the component is inactive.
    ASSERT_TRUE(host.ActivateMainBuses(true));
    for (const double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
        for (const Vst::int32 block : {1, 64, 1000, 8192}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << block);
            ASSERT_EQ(host.Setup(rate, block), Vst::kResultOk);
            ASSERT_EQ(host.SetActive(true), Vst::kResultOk);
            host.FillInputs(1.0f);
            host.InputChanges().AddPoint(Info::GainIndex, 0, GainValue(-12.0));
            Settle(block);
            // The input is 1.0, so the output equals the gain factor, about 0.251. With blocks of
            // one sample it must be reached by the eighth sample.
            EXPECT_NEAR(host.Output(0, 1)[block - 1], DbToFactor(-12.0), 1e-4);
            // Needed before the next round, whose Setup requires an inactive component.
            ASSERT_EQ(host.SetActive(false), Vst::kResultOk);
        }
    }
}

// After activation, blocks of 1 to 8192 samples with parameter changes and MIDI in and out
// allocate nothing.
TEST_F(TwVst3HostTest, ProcessingAllocatesNothing) {
    CreateAndStart(48000.0, 8192);
    host.FillInputsSine(440.0, 48000.0, 0.5f);
    // One block of the largest size runs before anything is counted, so work done only on the
    // first call does not show up below.
    host.Process(8192);
    for (const Vst::int32 frames : {1, 2, 3, 31, 64, 100, 511, 1024, 4096, 8191, 8192}) {
        // A new counter for each size. It also covers queuing the changes and events, so the test
        // host must not allocate there either.
        const TwHeapAllocationCounter counter;
        host.InputChanges().AddPoint(Info::GainIndex, 0, GainValue(2.0));
        // The last sample of the block is the latest valid offset. With one frame it is 0, so both
        // changes and both notes fall on the same sample.
        host.InputChanges().AddPoint(Info::InvertIndex, frames - 1, 1.0);
        host.InputEvents().AddNoteOn(0, 0, 60, 0.5f);
        host.InputEvents().AddNoteOff(frames - 1, 0, 60);
        EXPECT_EQ(host.Process(frames), Vst::kResultOk);
        // A call with no samples and no buffers, as VST 3 hosts use it to pass on parameter
        // changes without audio. It must succeed and allocate nothing.
        EXPECT_EQ(host.ProcessWithoutBuffers(0), Vst::kResultOk);
        EXPECT_EQ(counter.Allocations(), 0) << frames << " samples";
        EXPECT_EQ(host.OutputEvents().getEventCount(), 0); // cleared by the flush block
    }
}

// Without a window system no view is offered (the host shows its own parameter editor), and the
// effect keeps processing.
TEST_F(TwVst3HostTest, ViewCannotAttachWithoutADisplay) {
    // Declared before the instance is created, so that it covers creation, the view and the block
    // at the end.
    TwWithoutDisplay noDisplay;
    CreateAndStart();
    EXPECT_EQ(host.Controller()->createView("no such view"), nullptr);
    Vst::IPlugView* view = host.Controller()->createView(Vst::ViewType::kEditor);
    // The view object itself is created even without a display; the refusal comes from attached.
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(0x2a00001), "X11EmbedWindowID"),
              Vst::kResultFalse);
    // createView hands its reference to the caller, so the view is released by hand. It was never
    // attached, so there is nothing to remove first.
    view->release();
    EXPECT_EQ(host.Process(64), Vst::kResultOk);
}

// Two instances of one library keep their own settings and signals.
TEST_F(TwVst3HostTest, InstancesAreIndependent) {
    CreateAndStart();
    TwVst3TestHost second;
    ASSERT_TRUE(second.Load(TW_TEST_PLUGIN_VST3));
    ASSERT_TRUE(second.CreateInstance()) << second.GetError();
    ASSERT_TRUE(second.Start());
    // Both instances get the same parameter at the same offset with opposite gains, and the note
    // goes only to the second. Settings shared between them would give both the same level.
    host.InputChanges().AddPoint(Info::GainIndex, 0, GainValue(-6.0));
    second.InputChanges().AddPoint(Info::GainIndex, 0, GainValue(6.0));
    second.InputEvents().AddNoteOn(0, 0, 60, 0.5f);
    host.FillInputs(1.0f);
    second.FillInputs(1.0f);
    // The blocks alternate between the instances, so that one could disturb the other at every
    // step. Events are checked only in the first block, because the note was queued for that one.
    for (int block = 0; block < 8; ++block) {
        ASSERT_EQ(host.Process(512), Vst::kResultOk);
        ASSERT_EQ(second.Process(512), Vst::kResultOk);
        if (block == 0) {
            EXPECT_EQ(host.OutputEvents().getEventCount(), 0);
            EXPECT_EQ(second.OutputEvents().getEventCount(), 1);
        }
    }
    EXPECT_NEAR(host.Output(0, 0)[511], DbToFactor(-6.0), 1e-4);
    EXPECT_NEAR(second.Output(0, 0)[511], DbToFactor(6.0), 1e-4);
    EXPECT_NE(host.GetComponentState(), second.GetComponentState());
}

TEST_F(TwVst3HostTest, EveryReferenceIsGivenBack) {
    CreateAndStart();
    ASSERT_EQ(host.Process(128), Vst::kResultOk);
    {
        // The inner scope ends before the instance is released; pointers still held there would
        // keep the component's count above zero.
        TwVst3Ptr<Vst::IMidiMapping> mapping = host.Query<Vst::IMidiMapping>();
        TwVst3Ptr<Vst::IConnectionPoint> point = host.Query<Vst::IConnectionPoint>();
        EXPECT_TRUE(mapping && point);
    }
    host.Stop();
    EXPECT_TRUE(host.ReleaseInstance());
    // Zero means that nobody, the plug-in itself included, still holds the component.
    EXPECT_EQ(host.LastComponentCount(), 0u);
    // The handler and the context were dropped with the instance; the factory keeps its context
    // until it goes.
    EXPECT_EQ(host.Handler().GetReferenceCount(), 1u);
    EXPECT_TRUE(host.Unload());
    // Checked after Unload, because until then the factory still holds the context.
    EXPECT_TRUE(host.HostObjectsReleased());
}

} // namespace
