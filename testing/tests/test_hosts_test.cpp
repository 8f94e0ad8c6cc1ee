// Tests of the test hosts themselves, against a tiny plug-in library written on the interface
// layers: loading, the host callback records, buffers, host objects and reference counts.
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst2_test_host.h"
#include "testing/hosts/vst3_test_host.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#ifdef TW_FAKE_PLUGIN

namespace {

// The symbol is looked up through the handle a host has opened, so the count comes from that
// loaded copy of the library. A missing symbol gives -1, which matches none of the counts the
// tests expect (0, 1 or 2) and so fails them.
int LiveObjects(void* library) {
    auto* probe = reinterpret_cast<int (*)()>(dlsym(library, "TwFakePluginLiveObjects"));
    return probe != nullptr ? probe() : -1;
}

class TwTestHostsTest : public ::testing::Test {
protected:
    // Runs ahead of each test body of this fixture, so the home is switched before a library is
    // loaded and its code can run.
    void SetUp() override { TwUseTemporaryTestHome(); }
};

TEST_F(TwTestHostsTest, Vst2HostDrivesTheEffectAndRecordsItsCalls) {
    TwVst2TestHost host;
    ASSERT_TRUE(host.Load(TW_FAKE_PLUGIN)) << host.GetError();
    ASSERT_TRUE(host.HasEntry());
    ASSERT_TRUE(host.HasLegacyEntry());
    AEffect* effect = host.Create();
    ASSERT_NE(effect, nullptr) << host.GetError();
    EXPECT_EQ(effect->resvd1, reinterpret_cast<VstIntPtr>(&host));
    EXPECT_EQ(LiveObjects(host.GetLibraryHandle()), 1);
    ASSERT_FALSE(host.Opcodes().empty());
    // The plug-in asks this while it is still being created, because the answer decides whether
    // there will be an effect at all; the version zero test below takes the other branch.
    EXPECT_EQ(host.Opcodes().front(), audioMasterVersion);

    host.Start(48000.0f, 64);
    EXPECT_EQ(host.WantMidiCalls(), 1); // resume of an effect that receives MIDI
    EXPECT_EQ(host.GetParameterName(0), "Gain");
    EXPECT_EQ(host.TextOverruns(), 0);

    // Gain 1.0 doubles the signal; the chunk carries it out and back.
    host.SetParameter(0, 1.0f);
    const std::vector<char> chunk = host.GetChunk();
    ASSERT_EQ(chunk.size(), sizeof(float));
    // Moves the gain away from the saved value, so the 1.0 read after SetChunk can only have come
    // out of the chunk.
    host.SetParameter(0, 0.25f);
    EXPECT_EQ(host.SetChunk(chunk), 1);
    EXPECT_FLOAT_EQ(host.GetParameter(0), 1.0f);
    host.FillInputs(0.25f);
    // A filler that must vanish: replacing gives 0.25 * 2 = 0.5, while adding to the outputs would
    // leave 9.5.
    host.FillOutputs(9.0f);
    host.ProcessReplacing(64);
    EXPECT_FLOAT_EQ(host.Output(0)[63], 0.5f);
    EXPECT_FLOAT_EQ(host.Output(1)[0], 0.5f);

    // MIDI in is echoed out, copied out of the plug-in's records.
    host.SendMidi({TwVst2TestHost::NoteOn(3, 1, 60, 100), TwVst2TestHost::NoteOff(4, 1, 60)});
    host.ProcessReplacing(64);
    // Two events went in, but only the note-on comes back. Its status byte 0x91 is note-on (0x90)
    // plus the zero-based channel 1, and the offset 3 must survive the trip.
    ASSERT_EQ(host.MidiOut().size(), 1u);
    EXPECT_EQ(host.MidiOut()[0].data[0], 0x91);
    EXPECT_EQ(host.MidiOut()[0].data[1], 60);
    EXPECT_EQ(host.MidiOut()[0].deltaFrames, 3);

    // The time record reaches the plug-in (it marks the tempo in a 7-frame block).
    host.SetTransport(133.0, 8.0, 8.0, 3, 4, true);
    host.ProcessReplacing(7);
    // With 7 frames the output carries the tempo instead of audio, so the 133 set in SetTransport
    // shows up as a sample value.
    EXPECT_FLOAT_EQ(host.Output(0)[0], 133.0f);
    EXPECT_EQ(host.LastTimeMask(), kVstTempoValid);

    // The handle is fetched before Close and used after it: Close has to destroy the effect but
    // keep the library loaded, or the probe could not be called.
    void* library = host.GetLibraryHandle();
    host.Close();
    EXPECT_EQ(LiveObjects(library), 0);
}

TEST_F(TwTestHostsTest, Vst2HostVersionZeroGivesNoEffect) {
    TwVst2TestHost host;
    ASSERT_TRUE(host.Load(TW_FAKE_PLUGIN));
    host.SetHostVersion(0);
    EXPECT_EQ(host.Create(), nullptr);
    // A refused creation must not leave a half-built object behind. The same host then succeeds
    // with version 2400, so the refusal is not remembered.
    EXPECT_EQ(LiveObjects(host.GetLibraryHandle()), 0);
    host.SetHostVersion(2400);
    EXPECT_NE(host.Create(true), nullptr); // through "main"
}

TEST_F(TwTestHostsTest, Vst2HostReportsAFileThatIsNoLibrary) {
    TwVst2TestHost host;
    EXPECT_FALSE(host.Load("/nonexistent/TwNothing.so"));
    EXPECT_FALSE(host.GetError().empty());
    // After a failed Load there is no entry to call, and Create has to answer with null instead of
    // jumping through a missing pointer.
    EXPECT_EQ(host.Create(), nullptr);
}

TEST_F(TwTestHostsTest, Vst3HostRunsTheInstanceAndGetsEveryReferenceBack) {
    TwVst3TestHost host;
    ASSERT_TRUE(host.Load(TW_FAKE_PLUGIN)) << host.GetError();
    ASSERT_TRUE(host.HasEntries());
    // Opened explicitly because the factory and its classes are read before an instance exists;
    // BothHostsShareOneLibrary goes from Load straight to CreateInstance.
    ASSERT_TRUE(host.OpenFactory()) << host.GetError();
    EXPECT_STREQ(host.FactoryInfo().vendor, "Quillbox");
    ASSERT_EQ(host.FindAudioModuleClass(), 0);
    ASSERT_TRUE(host.CreateInstance()) << host.GetError();
    EXPECT_TRUE(host.IsSingleComponent());
    EXPECT_EQ(host.FindParameter(u"Gain"), 0);
    ASSERT_TRUE(host.Start(48000.0, 512)) << host.GetError();
    ASSERT_EQ(host.OutputChannels(0), 2);

    host.FillInputs(0.25f);
    host.InputChanges().AddPoint(0, 0, 1.0);
    host.InputEvents().AddNoteOn(5, 0, 64, 0.5f);
    ASSERT_EQ(host.Process(512), Vst::kResultOk);
    // The point at offset 0 sets the gain to 1.0 for the whole block, so even the last of the 512
    // frames is 0.25 * 2 = 0.5.
    EXPECT_FLOAT_EQ(host.Output(0, 1)[511], 0.5f);
    ASSERT_EQ(host.OutputEvents().getEventCount(), 1);
    EXPECT_EQ(host.OutputEvents().Events()[0].noteOn.pitch, 64);
    // Inputs are used for one block only.
    EXPECT_EQ(host.InputChanges().getParameterCount(), 0);
    EXPECT_EQ(host.InputEvents().getEventCount(), 0);
    ASSERT_EQ(host.Process(3), Vst::kResultOk);
    // No point was sent with this 3-frame block, so the 1.0 is the value the plug-in kept from
    // earlier.
    EXPECT_DOUBLE_EQ(host.OutputChanges().LastValue(0), 1.0);
    EXPECT_EQ(host.ProcessWithoutBuffers(0), Vst::kResultOk);
    EXPECT_EQ(host.ProcessWithoutBuffers(0, true), Vst::kResultOk);

    const std::vector<char> state = host.GetComponentState();
    ASSERT_EQ(state.size(), sizeof(double));
    host.InputChanges().AddPoint(0, 0, 0.1);
    host.Process(16);
    EXPECT_EQ(host.SetComponentState(state), Vst::kResultOk);
    // Only queued changes and events are dropped after a block; the audio inputs still hold 0.25.
    // This block has no gain point, so 0.5 proves that the state replaced the 0.1.
    host.Process(16);
    EXPECT_FLOAT_EQ(host.Output(0, 0)[0], 0.5f);

    host.Stop();
    void* library = host.GetLibraryHandle();
    // Teardown order matters: the live object probe needs the library, so it runs between
    // ReleaseInstance and Unload. The host's own objects are checked last, when nothing is left
    // that could hold a reference to them.
    EXPECT_TRUE(host.ReleaseInstance());
    EXPECT_EQ(host.LastComponentCount(), 0u);
    EXPECT_EQ(LiveObjects(library), 0);
    EXPECT_TRUE(host.Unload());
    EXPECT_TRUE(host.HostObjectsReleased());
}

TEST_F(TwTestHostsTest, Vst3HostConnectsASeparateController) {
    TwVst3TestHost host;
    ASSERT_TRUE(host.Load(TW_FAKE_PLUGIN));
    ASSERT_TRUE(host.OpenFactory());
    ASSERT_EQ(host.CountClasses(), 3);
    const Vst::PClassInfo split = host.ClassInfo(1);
    ASSERT_TRUE(host.CreateInstance(split.cid)) << host.GetError();
    EXPECT_FALSE(host.IsSingleComponent());
    EXPECT_NE(static_cast<void*>(host.Controller()), static_cast<void*>(host.Component()));
    // This count is what proves two objects, since two interface pointers can differ even within a
    // single one.
    EXPECT_EQ(LiveObjects(host.GetLibraryHandle()), 2);
    // The controller got the component's state after creation.
    ASSERT_EQ(host.FindParameter(u"Level"), 0);
    // The parameter is found at position 0 but is addressed by its id, 5; the two numbers are not
    // interchangeable.
    EXPECT_DOUBLE_EQ(host.Controller()->getParamNormalized(5), 1.0);
    ASSERT_TRUE(host.Start());
    EXPECT_EQ(host.Process(64), Vst::kResultOk);
    host.Stop();
    EXPECT_TRUE(host.ReleaseInstance());
    EXPECT_EQ(host.LastControllerCount(), 0u);
    EXPECT_EQ(LiveObjects(host.GetLibraryHandle()), 0);
    EXPECT_TRUE(host.Unload());
    EXPECT_TRUE(host.HostObjectsReleased());
}

TEST_F(TwTestHostsTest, BothHostsShareOneLibrary) {
    TwVst2TestHost vst2;
    TwVst3TestHost vst3;
    ASSERT_TRUE(vst2.Load(TW_FAKE_PLUGIN));
    ASSERT_TRUE(vst3.Load(TW_FAKE_PLUGIN));
    // dlopen returns the same handle for a file that is already open and counts the openings. Both
    // hosts therefore share the library's globals, and the probe sees the objects of both.
    EXPECT_EQ(vst2.GetLibraryHandle(), vst3.GetLibraryHandle());
    ASSERT_NE(vst2.Create(), nullptr);
    ASSERT_TRUE(vst3.CreateInstance());
    EXPECT_EQ(LiveObjects(vst3.GetLibraryHandle()), 2);
    vst2.Unload();
    // Unloading one host takes away its effect and one opening of the library; the other opening
    // keeps the code mapped for the VST 3 instance, which must still process.
    EXPECT_EQ(LiveObjects(vst3.GetLibraryHandle()), 1);
    EXPECT_TRUE(vst3.Start());
    EXPECT_EQ(vst3.Process(64), Vst::kResultOk);
}

TEST(TwTestHostObjectsTest, StreamReadsWritesAndSeeks) {
    auto* stream = new TwVst3TestStream;
    char bytes[] = "abcdef";
    Vst::int32 count = 0;
    EXPECT_EQ(stream->write(bytes, 6, &count), Vst::kResultOk);
    EXPECT_EQ(count, 6);
    Vst::int64 position = -1;
    struct Seek {
        Vst::int64 offset;
        Vst::int32 mode;
        Vst::tresult result;
        Vst::int64 position;
    };
    // The seeks run on one stream of 6 bytes, each from where the last one ended: 2, then 2 + 1 =
    // 3, then 6 - 1 = 5. Going back 9 from 5 would be negative and mode 7 is unknown; both are
    // refused and leave the position at 5. The null argument shows that the resulting position is
    // optional.
    for (const Seek& seek : {Seek{2, Vst::IBStream::kIBSeekSet, Vst::kResultOk, 2},
                             Seek{1, Vst::IBStream::kIBSeekCur, Vst::kResultOk, 3},
                             Seek{-1, Vst::IBStream::kIBSeekEnd, Vst::kResultOk, 5},
                             Seek{-9, Vst::IBStream::kIBSeekCur, Vst::kInvalidArgument, 5},
                             Seek{0, 7, Vst::kInvalidArgument, 5}}) {
        EXPECT_EQ(stream->seek(seek.offset, seek.mode, nullptr), seek.result);
        stream->tell(&position);
        EXPECT_EQ(position, seek.position);
    }
    char read[8] = {};
    EXPECT_EQ(stream->read(read, 8, &count), Vst::kResultOk);
    EXPECT_EQ(count, 1); // only "f" is left
    EXPECT_EQ(read[0], 'f');
    // Reading at the end is not an error: the result is still ok, and only the count of 0 tells
    // the caller that nothing is left.
    EXPECT_EQ(stream->read(read, 8, &count), Vst::kResultOk);
    EXPECT_EQ(count, 0);
    // The object starts with one reference and nobody took another, so this release must reach 0;
    // it is also what frees the stream.
    EXPECT_EQ(stream->release(), 0u);
}

TEST(TwTestHostObjectsTest, QueuePointsStayOrderedAndChangesReuseQueues) {
    auto* changes = new TwVst3TestParameterChanges;
    changes->AddPoint(7, 40, 0.4);
    changes->AddPoint(7, 10, 0.1);
    changes->AddPoint(7, 40, 0.5); // same offset: replaced
    changes->AddPoint(9, 0, 1.0);
    ASSERT_EQ(changes->getParameterCount(), 2);
    TwVst3TestParamValueQueue* queue = changes->Find(7);
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(queue->getPointCount(), 2);
    // Points are sorted by offset, not by arrival: 40, 10 and 40 again end up as 10 with 0.1 and
    // 40 with 0.5.
    EXPECT_EQ(queue->Points()[0].sampleOffset, 10);
    EXPECT_DOUBLE_EQ(queue->Points()[1].value, 0.5);
    Vst::int32 offset = 0;
    Vst::ParamValue value = 0;
    // Index 2 is one past the last of two points, and likewise one past the last queue below; both
    // must be refused rather than read.
    EXPECT_EQ(queue->getPoint(2, offset, value), Vst::kResultFalse);
    EXPECT_EQ(changes->getParameterData(2), nullptr);
    changes->Clear();
    EXPECT_EQ(changes->getParameterCount(), 0);
    changes->AddPoint(3, 0, 0.3);
    EXPECT_EQ(changes->Find(3)->getPointCount(), 1); // a reused queue starts empty
    changes->release();
}

} // namespace

#endif
