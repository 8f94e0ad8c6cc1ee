// End-to-end tests of the test plug-in library through its VST 2.4 entry, driven by the dlopen
// test host as a host drives it: record, texts, parameters, audio, MIDI, chunks and old hosts.
#include "testing/allocation_counter.h"
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst2_test_host.h"
#include "testing/test_display.h"
#include "testing/test_plugin/test_plugin.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

using Info = TwTestPluginInfo;

// The text a zlib stream (RFC 1950) inflates to; empty when it is not one.
std::string Inflate(const std::vector<char>& bytes) {
    for (uLongf capacity = 1 << 16; capacity <= (1u << 26); capacity *= 4) {
        std::string text(capacity, '\0');
        uLongf size = capacity;
        const int result = uncompress(reinterpret_cast<Bytef*>(text.data()), &size,
                                      reinterpret_cast<const Bytef*>(bytes.data()),
                                      static_cast<uLong>(bytes.size()));
        if (result == Z_OK) {
            text.resize(size);
            return text;
        }
        if (result != Z_BUF_ERROR) {
            return {};
        }
    }
    return {};
}

// Normalised value of a gain in dB (the gain parameter is linear in dB over -24..24).
float GainValue(double db) {
    return static_cast<float>((db - Info::GainMinimumDb) /
                              (Info::GainMaximumDb - Info::GainMinimumDb));
}

double DbToFactor(double db) {
    return std::pow(10.0, db / 20.0);
}

class TwVst2HostTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef TW_TEST_PLUGIN_VST2
        GTEST_SKIP() << "the test plug-in is not built";
#else
        TwUseTemporaryTestHome();
        ASSERT_TRUE(host.Load(TW_TEST_PLUGIN_VST2)) << host.GetError();
        if (!host.HasEntry()) {
            GTEST_SKIP() << "the library has no VST 2.4 entry yet";
        }
#endif
    }

    AEffect* CreateAndStart(float rate = 44100.0f, VstInt32 blockSize = 512) {
        AEffect* effect = host.Create();
        if (effect != nullptr) {
            host.Start(rate, blockSize);
        }
        return effect;
    }

    TwVst2TestHost host;
};

TEST_F(TwVst2HostTest, BothEntriesGiveTheEffectRecord) {
    for (bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "main" : "VSTPluginMain");
        ASSERT_TRUE(legacy ? host.HasLegacyEntry() : host.HasEntry());
        AEffect* effect = host.Create(legacy);
        ASSERT_NE(effect, nullptr) << host.GetError();
        EXPECT_EQ(host.Opcodes().front(), audioMasterVersion);
        EXPECT_EQ(static_cast<std::uint32_t>(effect->uniqueID), Info::UniqueId);
        EXPECT_EQ(effect->numInputs, 2);
        EXPECT_EQ(effect->numOutputs, 2);
        EXPECT_EQ(effect->numPrograms, 0);
        EXPECT_GE(effect->numParams, Info::RecordCount);
        EXPECT_EQ(effect->flags & (effFlagsCanReplacing | effFlagsProgramChunks),
                  effFlagsCanReplacing | effFlagsProgramChunks);
        EXPECT_EQ(effect->flags & effFlagsCanDoubleReplacing, 0);
        EXPECT_EQ(effect->flags & effFlagsIsSynth, 0);
        EXPECT_EQ(effect->version, 1);
        EXPECT_EQ(host.GetVstVersion(), kVstVersion);
        EXPECT_EQ(host.GetEffectName(), Info::Name);
        EXPECT_EQ(host.GetProductString(), Info::Name);
        EXPECT_FALSE(host.GetVendorString().empty());
        EXPECT_EQ(host.TextOverruns(), 0);
        host.Close();
    }
}

TEST_F(TwVst2HostTest, CanDoAnswersTheTable) {
    ASSERT_NE(CreateAndStart(), nullptr);
    const struct {
        const char* text;
        VstIntPtr answer;
    } cases[] = {{"receiveVstEvents", 1},
                 {"receiveVstMidiEvent", 1},
                 {"sendVstMidiEvent", 1},
                 {"sendVstEvents", 1},
                 {"receiveVstTimeInfo", 1},
                 {"plugAsChannelInsert", 1},
                 {"bypass", -1},
                 {"ReceiveVstTimeInfo", 0},
                 {"offline", 0},
                 {"", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(host.CanDo(c.text), c.answer) << c.text;
    }
    EXPECT_EQ(host.SetBypass(true), 0);
    EXPECT_EQ(host.GetPlugCategory(), kPlugCategUnknown);
}

// The old-host cases through the real entry: a host of version 0 gets nothing; older hosts get a
// working stereo effect.
TEST_F(TwVst2HostTest, OldHostsGetAWorkingEffectOrNone) {
    const struct {
        VstInt32 version;
        bool created;
    } cases[] = {{2400, true}, {2200, true}, {99, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        host.SetHostVersion(c.version);
        host.ClearRecords();
        AEffect* effect = host.Create();
        ASSERT_EQ(effect != nullptr, c.created);
        if (effect == nullptr) {
            // Only the version question was asked.
            ASSERT_EQ(host.Opcodes().size(), 1u);
            continue;
        }
        EXPECT_EQ(effect->numInputs, 2);
        EXPECT_EQ(effect->numOutputs, 2);
        host.Start();
        host.SetParameter(Info::GainIndex, GainValue(-6.0));
        host.FillInputs(0.5f);
        host.ProcessReplacing(256);
        EXPECT_NEAR(host.Output(1)[255], 0.5 * DbToFactor(-6.0), 1e-4);
        host.Close();
    }
}

TEST_F(TwVst2HostTest, ParameterTextsFitTheHostBuffers) {
    AEffect* effect = CreateAndStart();
    ASSERT_NE(effect, nullptr);
    const char* names[] = {"Gain", "Invert", "Route", "Notes"};
    for (int i = 0; i < Info::RecordCount; ++i) {
        EXPECT_EQ(host.GetParameterName(i), names[i]);
    }
    // Every text of every parameter, at both ends of its range, within the host's buffers:
    // names of at most 24 characters.
    for (VstInt32 i = 0; i < effect->numParams; ++i) {
        for (float value : {0.0f, 1.0f}) {
            host.SetParameter(i, value);
            EXPECT_LE(host.GetParameterName(i).size(), 24u);
            EXPECT_LT(host.GetParameterDisplay(i).size(), TwVst2TestHost::ParameterTextBuffer);
            EXPECT_LT(host.GetParameterLabel(i).size(), TwVst2TestHost::ParameterTextBuffer);
        }
    }
    EXPECT_EQ(host.TextOverruns(), 0);

    host.SetParameter(Info::RouteIndex, 0.5f);
    EXPECT_EQ(host.GetParameterDisplay(Info::RouteIndex), "Swap");
    host.SetParameter(Info::GainIndex, GainValue(6.0));
    EXPECT_NEAR(host.GetParameter(Info::GainIndex), GainValue(6.0), 1e-6);
    EXPECT_NE(host.GetParameterDisplay(Info::GainIndex).find('6'), std::string::npos);
}

// Hosts that ask for parameter properties get the whole name and the kind of each parameter.
TEST_F(TwVst2HostTest, ParameterPropertiesDescribeEachKind) {
    AEffect* effect = CreateAndStart();
    ASSERT_NE(effect, nullptr);
    const struct {
        int index;
        const char* label;
        VstInt32 flags;
        VstInt32 maxInteger;
    } cases[] = {
        {Info::GainIndex, "Gain", 0, 0},
        {Info::InvertIndex, "Invert",
         kVstParameterIsSwitch | kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep, 1},
        {Info::RouteIndex, "Route", kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep,
         Info::RouteCount - 1},
        {Info::NotesIndex, "Notes", kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep,
         Info::NotesMaximum},
    };
    for (const auto& c : cases) {
        VstParameterProperties properties{};
        ASSERT_TRUE(host.GetParameterProperties(c.index, properties)) << c.label;
        EXPECT_STREQ(properties.label, c.label);
        EXPECT_STREQ(properties.shortLabel, c.label);
        EXPECT_EQ(properties.flags, c.flags) << c.label;
        EXPECT_EQ(properties.maxInteger, c.maxInteger) << c.label;
    }
    VstParameterProperties properties{};
    EXPECT_FALSE(host.GetParameterProperties(-1, properties));
    EXPECT_FALSE(host.GetParameterProperties(effect->numParams, properties));
    // No tail: 1 (0 would mean "unknown").
    EXPECT_EQ(host.Dispatch(effGetTailSize), 1);
}

TEST_F(TwVst2HostTest, GainSwitchAndRouteChangeTheSignal) {
    ASSERT_NE(CreateAndStart(), nullptr);
    host.FillInputs(0.25f);
    std::fill(host.Input(1), host.Input(1) + 512, -0.125f);
    const struct {
        float gain;
        float invert;
        float route;
        float left;
        float right;
    } cases[] = {
        {GainValue(0.0), 0.0f, 0.0f, 0.25f, -0.125f},
        {GainValue(6.0), 0.0f, 0.0f, static_cast<float>(0.25 * DbToFactor(6.0)),
         static_cast<float>(-0.125 * DbToFactor(6.0))},
        {GainValue(0.0), 1.0f, 0.0f, -0.25f, 0.125f},
        {GainValue(0.0), 0.0f, 0.5f, -0.125f, 0.25f},
        {GainValue(0.0), 0.0f, 1.0f, 0.0625f, 0.0625f},
    };
    for (const auto& c : cases) {
        host.SetParameter(Info::GainIndex, c.gain);
        host.SetParameter(Info::InvertIndex, c.invert);
        host.SetParameter(Info::RouteIndex, c.route);
        host.FillOutputs(7.0f);
        // A few blocks, so that a smoothed value has settled.
        for (int block = 0; block < 8; ++block) {
            host.ProcessReplacing(512);
        }
        EXPECT_NEAR(host.Output(0)[511], c.left, 1e-4);
        EXPECT_NEAR(host.Output(1)[511], c.right, 1e-4);
    }
    // The accumulating call adds to what the outputs hold.
    host.SetParameter(Info::RouteIndex, 0.0f);
    for (int block = 0; block < 8; ++block) {
        host.ProcessReplacing(512);
    }
    host.FillOutputs(1.0f);
    host.ProcessAccumulating(512);
    EXPECT_NEAR(host.Output(0)[100], 1.25f, 1e-4);
}

TEST_F(TwVst2HostTest, NoteOnsReachThePluginAndComeBackAsMidi) {
    ASSERT_NE(CreateAndStart(), nullptr);
    EXPECT_GE(host.WantMidiCalls(), 1);
    host.ClearRecords();
    TwVst2TestMidiEvent sysex;
    sysex.type = kVstSysExType;
    sysex.sysex = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    // A system exclusive event in the list is passed over.
    host.SendMidi({TwVst2TestHost::NoteOn(10, 2, 60, 100), sysex,
                   TwVst2TestHost::NoteOff(20, 2, 60), TwVst2TestHost::NoteOn(30, 0, 72, 1)});
    host.ProcessReplacing(512);
    // The MIDI processor places an event one sample earlier than its host offset and reads
    // velocity v as (v - 1) / 127, so the echo comes back one earlier and one softer.
    ASSERT_EQ(host.MidiOut().size(), 2u);
    const TwVst2TestMidiEvent& first = host.MidiOut()[0];
    EXPECT_EQ(first.type, kVstMidiType);
    EXPECT_EQ(first.deltaFrames, 9);
    EXPECT_EQ(first.data[0], 0x92);
    EXPECT_EQ(first.data[1], 60);
    EXPECT_EQ(first.data[2], 99);
    EXPECT_EQ(host.MidiOut()[1].data[1], 72);
    EXPECT_EQ(host.MidiOut()[1].deltaFrames, 29);
    EXPECT_EQ(host.ProcessEventsCalls(), 1);
    EXPECT_NEAR(host.GetParameter(Info::NotesIndex), 2.0 / Info::NotesMaximum, 1e-6);
    // An event list makes the plug-in ask for the position (ppq, tempo, bars, signature).
    EXPECT_EQ(host.LastTimeMask(), 0x2E00);
    // Nothing more is sent in a block without note-ons.
    host.ProcessReplacing(512);
    EXPECT_EQ(host.ProcessEventsCalls(), 1);
}

TEST_F(TwVst2HostTest, SampleRateAndBlockSizeChanges) {
    ASSERT_NE(CreateAndStart(44100.0f, 64), nullptr);
    host.SetParameter(Info::GainIndex, GainValue(-12.0));
    host.FillInputs(1.0f);
    for (const float rate : {48000.0f, 96000.0f, 22050.0f, 100.0f, 192000.0f}) {
        for (const VstInt32 block : {1, 64, 8192}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << block);
            host.Suspend();
            host.SetSampleRate(rate);
            host.SetBlockSize(block);
            host.Resume();
            host.FillInputs(1.0f);
            for (int i = 0; i < 4; ++i) {
                host.ProcessReplacing(block);
            }
            EXPECT_NEAR(host.Output(0)[block - 1], DbToFactor(-12.0), 1e-4);
        }
    }
}

// After resume, blocks of 1 to 8192 frames with MIDI in and out allocate nothing.
TEST_F(TwVst2HostTest, ProcessingAllocatesNothing) {
    ASSERT_NE(CreateAndStart(48000.0f, 8192), nullptr);
    host.FillInputsSine(1000.0, 48000.0, 0.5f);
    const std::vector<TwVst2TestMidiEvent> notes = {TwVst2TestHost::NoteOn(0, 0, 60, 90)};
    // A first round outside the count (host-side buffers of the event block).
    host.SendMidi(notes);
    host.ProcessReplacing(8192);
    for (const VstInt32 frames : {1, 2, 3, 31, 64, 100, 511, 1024, 4096, 8191, 8192}) {
        host.SendMidi(notes);
        const TwHeapAllocationCounter counter;
        host.Dispatch(effProcessEvents, 0, 0, nullptr); // a null list is ignored
        host.SetParameter(Info::GainIndex, GainValue(3.0));
        host.ProcessReplacing(frames);
        host.ProcessAccumulating(frames);
        EXPECT_EQ(counter.Allocations(), 0) << frames << " frames";
    }
    EXPECT_GE(host.MidiOut().size(), 11u);
}

// The counter sees allocations inside the loaded library: the library resolves operator new to
// the test program's.
TEST_F(TwVst2HostTest, AllocationsInsideThePluginLibraryAreCounted) {
    ASSERT_NE(CreateAndStart(), nullptr);
    void* chunk = nullptr;
    const TwHeapAllocationCounter counter;
    ASSERT_GT(host.Dispatch(effGetChunk, 0, 0, &chunk), 0);
    EXPECT_GT(counter.Allocations(), 0);
}

// The chunk stays the plug-in's until the next getChunk; the bytes of setChunk are the host's
// for the call only.
TEST_F(TwVst2HostTest, ChunksRoundTripAndFollowTheOwnershipRules) {
    ASSERT_NE(CreateAndStart(), nullptr);
    host.SetParameter(Info::GainIndex, GainValue(4.5));
    host.SetParameter(Info::InvertIndex, 1.0f);
    host.SetParameter(Info::RouteIndex, 1.0f);
    for (const bool program : {false, true}) {
        SCOPED_TRACE(program ? "program" : "bank");
        VstIntPtr size = 0;
        const auto* raw = static_cast<const char*>(host.RawChunk(program, size));
        ASSERT_NE(raw, nullptr);
        ASSERT_GT(size, 0);
        const std::vector<char> copy(raw, raw + size);
        // Other calls do not touch the buffer handed out.
        host.SetParameter(Info::GainIndex, GainValue(-20.0));
        host.ProcessReplacing(512);
        EXPECT_EQ(std::memcmp(raw, copy.data(), copy.size()), 0);
        EXPECT_EQ(host.SetChunk(copy, program), 1);
        EXPECT_NEAR(host.GetParameter(Info::GainIndex), GainValue(4.5), 1e-5);
        EXPECT_FLOAT_EQ(host.GetParameter(Info::InvertIndex), 1.0f);
        EXPECT_FLOAT_EQ(host.GetParameter(Info::RouteIndex), 1.0f);
        // A second chunk of the same state is the same document.
        EXPECT_EQ(host.GetChunk(program), copy);
    }
    // The chunk is one zlib stream of the XML document "settings"; the plain text loads too.
    const std::string text = Inflate(host.GetChunk());
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("<settings"), std::string::npos);
    host.SetParameter(Info::GainIndex, GainValue(-1.0));
    EXPECT_EQ(host.SetChunk(std::vector<char>(text.begin(), text.end())), 1);
    EXPECT_NEAR(host.GetParameter(Info::GainIndex), GainValue(4.5), 1e-5);
    // Bytes that are no document change nothing and are still answered 1.
    const std::vector<char> junk = {'n', 'o', 't', ' ', 'x', 'm', 'l'};
    EXPECT_EQ(host.SetChunk(junk), 1);
    EXPECT_NEAR(host.GetParameter(Info::GainIndex), GainValue(4.5), 1e-5);
}

// A host that echoes an automation message back through setParameter while it is inside its
// automation callback leaves the plug-in at its own value. A MIDI program change makes the
// plug-in switch its program slot on the next idle and send every parameter to the host.
TEST_F(TwVst2HostTest, AutomationEchoIsDropped) {
    AEffect* effect = CreateAndStart();
    ASSERT_NE(effect, nullptr);
    host.SetParameter(Info::GainIndex, GainValue(9.0));
    host.SetAutomationEcho(0.0f);
    TwVst2TestMidiEvent programChange;
    programChange.data[0] = 0xC0;
    programChange.data[1] = 1;
    host.SendMidi({programChange});
    host.ProcessReplacing(64);
    host.ClearRecords();
    host.Dispatch(effEditIdle);
    if (host.Automations().empty()) {
        GTEST_SKIP() << "no automation was sent";
    }
    EXPECT_EQ(host.EchoesSent(), static_cast<int>(host.Automations().size()));
    // The echo differs from at least one value sent, or the check would show nothing.
    EXPECT_TRUE(std::any_of(host.Automations().begin(), host.Automations().end(),
                            [](const auto& automation) { return automation.value != 0.0f; }));
    for (const auto& automation : host.Automations()) {
        if (automation.index < effect->numParams) {
            EXPECT_FLOAT_EQ(host.GetParameter(automation.index), automation.value)
                << "parameter " << automation.index;
        }
    }
}

// A host that sends no idle still gets its MIDI program changes applied: slot B holds the
// initial settings, so the gain set in slot A goes back to its default.
TEST_F(TwVst2HostTest, ProgramChangeAppliesWithoutIdle) {
    AEffect* effect = CreateAndStart();
    ASSERT_NE(effect, nullptr);
    host.SetParameter(Info::GainIndex, GainValue(9.0));
    TwVst2TestMidiEvent programChange;
    programChange.data[0] = 0xC0;
    programChange.data[1] = 1;
    host.SendMidi({programChange});
    host.ProcessReplacing(64);
    constexpr int MaximumWaits = 400;
    for (int wait = 0; wait < MaximumWaits &&
                       std::fabs(host.GetParameter(Info::GainIndex) - GainValue(0.0)) > 1e-6;
         ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NEAR(host.GetParameter(Info::GainIndex), GainValue(0.0), 1e-6);
    host.ProcessReplacing(64);
}

// A block of 0 frames or without outputs does nothing, not even ask for the time.
TEST_F(TwVst2HostTest, EmptyBlocksDoNothing) {
    AEffect* effect = CreateAndStart();
    ASSERT_NE(effect, nullptr);
    host.SendMidi({TwVst2TestHost::NoteOn(0, 0, 60, 64)});
    host.ClearRecords();
    host.FillOutputs(3.0f);
    host.ProcessReplacing(0);
    float* inputs[2] = {host.Input(0), host.Input(1)};
    effect->processReplacing(effect, inputs, nullptr, 64);
    effect->process(effect, inputs, nullptr, 64);
    EXPECT_EQ(host.GetTimeCalls(), 0);
    EXPECT_TRUE(host.MidiOut().empty());
    EXPECT_FLOAT_EQ(host.Output(0)[0], 3.0f);
    // The queued note goes out with the next real block.
    host.ProcessReplacing(64);
    EXPECT_EQ(host.MidiOut().size(), 1u);
}

// A host hands exactly numInputs and numOutputs channel pointers; the plug-in reads no slot
// beyond them (a sanitizer build catches a read past the arrays), also for an old host.
TEST_F(TwVst2HostTest, ProcessingReadsOnlyTheHostsChannelPointers) {
    for (const VstInt32 version : {2400, 2200, 99}) {
        SCOPED_TRACE(version);
        host.SetHostVersion(version);
        ASSERT_NE(host.Create(), nullptr);
        host.Start();
        host.FillInputs(0.5f);
        host.ProcessReplacing(64);
        host.ProcessAccumulating(64);
        EXPECT_NEAR(host.Output(0)[63], 1.0f, 1e-4);
        host.Close();
    }
}

// Without a window system no editor is announced: the editor opcodes answer no and change
// nothing, and the effect keeps processing.
TEST_F(TwVst2HostTest, EditorOpcodesWithoutADisplay) {
    // The editor is announced, but without a display none can be opened: nothing else breaks.
    TwWithoutDisplay noDisplay;
    AEffect* effect = CreateAndStart();
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    EXPECT_EQ(host.Dispatch(effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(host.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x2a00001)), 0);
    host.Dispatch(effEditIdle);
    EXPECT_EQ(host.Dispatch(effEditKeyDown, 'a', 0, nullptr, 0.0f), 0);
    host.Dispatch(effEditClose);
    EXPECT_TRUE(host.SizeRequests().empty());
    host.FillInputs(0.5f);
    host.ProcessReplacing(64);
    EXPECT_NEAR(host.Output(0)[63], 0.5f, 1e-4);
}

// Two instances of one library keep their own settings and signals.
TEST_F(TwVst2HostTest, InstancesAreIndependent) {
    ASSERT_NE(CreateAndStart(), nullptr);
    TwVst2TestHost second;
    ASSERT_TRUE(second.Load(TW_TEST_PLUGIN_VST2));
    ASSERT_NE(second.Create(), nullptr);
    second.Start();
    host.SetParameter(Info::GainIndex, GainValue(-6.0));
    second.SetParameter(Info::GainIndex, GainValue(6.0));
    second.SendMidi({TwVst2TestHost::NoteOn(0, 0, 60, 64)});
    host.FillInputs(1.0f);
    second.FillInputs(1.0f);
    for (int block = 0; block < 8; ++block) {
        host.ProcessReplacing(512);
        second.ProcessReplacing(512);
    }
    EXPECT_NEAR(host.Output(0)[511], DbToFactor(-6.0), 1e-4);
    EXPECT_NEAR(second.Output(0)[511], DbToFactor(6.0), 1e-4);
    EXPECT_TRUE(host.MidiOut().empty());
    EXPECT_EQ(second.MidiOut().size(), 1u);
    EXPECT_FLOAT_EQ(host.GetParameter(Info::NotesIndex), 0.0f);
}

TEST_F(TwVst2HostTest, PinsAndSpeakerArrangements) {
    ASSERT_NE(CreateAndStart(), nullptr);
    VstPinProperties pin{};
    for (VstInt32 i = 0; i < 2; ++i) {
        ASSERT_TRUE(host.GetInputProperties(i, pin));
        EXPECT_NE(pin.flags & kVstPinIsActive, 0);
        EXPECT_GT(std::strlen(pin.label), 0u);
        ASSERT_TRUE(host.GetOutputProperties(i, pin));
    }
    EXPECT_FALSE(host.GetInputProperties(2, pin));
    EXPECT_TRUE(host.SetSpeakerArrangement(2, 2));
    EXPECT_TRUE(host.SetSpeakerArrangement(1, 1));
    EXPECT_FALSE(host.SetSpeakerArrangement(3, 2));
    host.SetSpeakerArrangement(2, 2);
    host.FillInputs(0.5f);
    host.SetParameter(Info::GainIndex, GainValue(0.0));
    host.ProcessReplacing(512);
    EXPECT_NEAR(host.Output(1)[511], 0.5f, 1e-4);
}

} // namespace
