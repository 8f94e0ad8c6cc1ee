// End-to-end checks of every modulation deliverable through the VST 2.4 and VST 3 test hosts:
// identity, parameters as a validator reads them, processing at extreme rates and block sizes,
// and the state passed from one interface to the other and back.
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst2_test_host.h"
#include "testing/hosts/vst3_test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Loads the built plug-in binaries into a VST 2.4 and a VST 3 test host and checks them from the
// host's side. The table of deliverables is put together from file macros set by the build, so the
// parameterised tests run only for what was built. The fixture owns one host of each kind, and a
// test opens the ones it needs before it uses them. Parameters are addressed by index in VST 2.4,
// while VST 3 lookups give an index that is turned into an ID first. The tremolo's tempo test
// stands apart from the table because it compares several instances with one another.
struct Deliverable {
    const char* name;
    std::uint32_t uniqueId;
    const char* vst2File;
    const char* vst3File;
    // Host index of one float parameter of the effect's own (the effect's records come first).
    int floatParameter;
};

// An entry is guarded by its VST 2.4 macro alone but uses the VST 3 macro too, so a build has to
// define both together. With none defined the list is empty.
std::vector<Deliverable> Deliverables() {
    std::vector<Deliverable> list;
#ifdef TWFLANGER_VST2_FILE
    list.push_back({"TwFlanger", 0x516A3036u, TWFLANGER_VST2_FILE, TWFLANGER_VST3_FILE, 1});
#endif
#ifdef TWTREMOLO_VST2_FILE
    list.push_back({"TwTremolo", 0x516A3132u, TWTREMOLO_VST2_FILE, TWTREMOLO_VST3_FILE, 0});
#endif
#ifdef TWAUTOPAN_VST2_FILE
    list.push_back({"TwAutopan", 0x516A3133u, TWAUTOPAN_VST2_FILE, TWAUTOPAN_VST3_FILE, 0});
#endif
#ifdef TWRINGMODULATOR_VST2_FILE
    list.push_back(
        {"TwRingModulator", 0x516A3131u, TWRINGMODULATOR_VST2_FILE, TWRINGMODULATOR_VST3_FILE, 3});
#endif
#ifdef TWVIBRATO_VST2_FILE
    list.push_back({"TwVibrato", 0x516A3038u, TWVIBRATO_VST2_FILE, TWVIBRATO_VST3_FILE, 0});
#endif
#ifdef TWPHASER_VST2_FILE
    list.push_back({"TwPhaser", 0x516A3039u, TWPHASER_VST2_FILE, TWPHASER_VST3_FILE, 0});
#endif
#ifdef TWFREQSHIFTER_VST2_FILE
    list.push_back(
        {"TwFreqShifter", 0x516A3130u, TWFREQSHIFTER_VST2_FILE, TWFREQSHIFTER_VST3_FILE, 2});
#endif
    return list;
}

// Expects zero-terminated text. Each unit yields one char, so the result is empty exactly when the
// title is, which is what the caller checks.
std::string Narrow(const Vst::TChar* text) {
    std::string result;
    for (; *text != 0; ++text) {
        result.push_back(static_cast<char>(*text));
    }
    return result;
}

class TwModulationHostTest : public ::testing::TestWithParam<Deliverable> {
protected:
    // Runs before a test body, so the temporary home is in place before either host loads a
    // plug-in.
    void SetUp() override { TwUseTemporaryTestHome(); }

    void OpenVst2(float rate = 48000.0f) {
        ASSERT_TRUE(vst2.Load(GetParam().vst2File)) << vst2.GetError();
        ASSERT_TRUE(vst2.HasEntry());
        ASSERT_NE(vst2.Create(), nullptr) << vst2.GetError();
        // 8192 is the largest block the processing test sends; a longer one there needs a larger
        // number here.
        vst2.Start(rate, 8192);
    }
    void OpenVst3() {
        ASSERT_TRUE(vst3.Load(GetParam().vst3File)) << vst3.GetError();
        ASSERT_TRUE(vst3.HasEntries());
        // The && keeps CreateInstance from running when the factory did not open.
        ASSERT_TRUE(vst3.OpenFactory() && vst3.CreateInstance()) << vst3.GetError();
        ASSERT_TRUE(vst3.Start(48000.0, 8192));
    }

    TwVst2TestHost vst2;
    TwVst3TestHost vst3;
};

TEST_P(TwModulationHostTest, BothHostsSeeTheDeliverable) {
    OpenVst2();
    // The VST 2.4 field is a signed 32-bit integer, so it is cast before the comparison with the
    // unsigned table value.
    EXPECT_EQ(static_cast<std::uint32_t>(vst2.GetEffect()->uniqueID), GetParam().uniqueId);
    EXPECT_EQ(vst2.GetEffectName(), GetParam().name);
    EXPECT_EQ(vst2.GetEffect()->numInputs, 2);
    EXPECT_EQ(vst2.GetEffect()->numOutputs, 2);
    EXPECT_GT(vst2.NumParams(), GetParam().floatParameter);
    // The texts themselves are not compared. They are fetched so that the host can count those
    // that overrun their buffer, and the count is read after the loop.
    for (int i = 0; i < vst2.NumParams(); ++i) {
        vst2.GetParameterName(i);
        vst2.GetParameterDisplay(i);
    }
    EXPECT_EQ(vst2.TextOverruns(), 0);

    OpenVst3();
    const Vst::int32 audioClass = vst3.FindAudioModuleClass();
    ASSERT_GE(audioClass, 0);
    EXPECT_EQ(std::string(vst3.ClassInfo(audioClass).name), GetParam().name);
    // The validator's parameter checks: titled, unique, normalised defaults.
    ASSERT_GT(vst3.ParameterCount(), 0);
    std::set<Vst::ParamID> ids;
    for (Vst::int32 i = 0; i < vst3.ParameterCount(); ++i) {
        const Vst::ParameterInfo info = vst3.ParameterInfo(i);
        SCOPED_TRACE(i);
        // insert reports false in its second member when the ID is already in the set.
        EXPECT_TRUE(ids.insert(info.id).second) << "duplicate id";
        EXPECT_FALSE(Narrow(info.title).empty());
        EXPECT_GE(info.defaultNormalizedValue, 0.0);
        EXPECT_LE(info.defaultNormalizedValue, 1.0);
        // A step count of 0 is how VST 3 marks a continuous parameter, so only negative counts are
        // wrong.
        EXPECT_GE(info.stepCount, 0);
    }
}

TEST_P(TwModulationHostTest, ProcessesEveryBlockSizeAtLowAndHighRates) {
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(20261219);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (float rate : {8000.0f, 44100.0f, 384000.0f}) {
        SCOPED_TRACE(rate);
        OpenVst2(rate);
        // The sizes include a single frame and both neighbours of 32. The effect's state carries
        // on from block to block: together they are 9570 frames, about 1.2 s at 8000 Hz but only
        // 25 ms at 384000 Hz.
        for (int frames : {1, 2, 31, 32, 33, 255, 1024, 8192}) {
            for (int c = 0; c < vst2.InputCount(); ++c) {
                for (int i = 0; i < frames; ++i) {
                    vst2.Input(c)[i] = noise(random);
                }
            }
            vst2.ProcessReplacing(frames);
            for (int c = 0; c < vst2.OutputCount(); ++c) {
                for (int i = 0; i < frames; ++i) {
                    ASSERT_TRUE(std::isfinite(vst2.Output(c)[i])) << frames;
                    // 16 is 32 times the input's peak of 0.5, which leaves room for resonance and
                    // feedback but stops a runaway loop.
                    ASSERT_LT(std::fabs(vst2.Output(c)[i]), 16.0f) << frames;
                }
            }
        }
        // The same host object is loaded again for the next rate, so the plug-in is released
        // first.
        vst2.Unload();
    }
}

TEST_P(TwModulationHostTest, StateGoesFromVst2ToVst3AndBack) {
    OpenVst2();
    OpenVst3();
    const int parameter = GetParam().floatParameter;
    vst2.SetParameter(parameter, 0.3f);
    // Read back and not assumed to be 0.3, so rounding inside the plug-in does not count as a loss
    // in the transfer.
    const float stored = vst2.GetParameter(parameter);
    const std::vector<char> chunk = vst2.GetChunk();
    ASSERT_FALSE(chunk.empty());
    // The VST 2.4 chunk goes to the VST 3 component byte for byte, so both interfaces have to read
    // and write one format.
    ASSERT_EQ(vst3.SetComponentState(chunk), Vst::kResultOk);
    const std::vector<char> state = vst3.GetComponentState();
    ASSERT_FALSE(state.empty());

    // Moves the value away first: if SetChunk did nothing, 0.9 would remain and the last check
    // would fail.
    vst2.SetParameter(parameter, 0.9f);
    ASSERT_NE(vst2.SetChunk(state), 0);
    EXPECT_NEAR(vst2.GetParameter(parameter), stored, 1e-6);
}

// The synchronisation group every tempo-following deliverable shows its host: "Length" starts
// at "1 / 4" and the phase is shown and typed in degrees.
TEST_P(TwModulationHostTest, SynchronizationGroupReadsAsDescribed) {
    if (std::string(GetParam().name) == "TwRingModulator") {
        GTEST_SKIP() << "no synchronisation";
    }
    OpenVst3();
    ASSERT_GE(vst3.FindParameter(u"Synchronization"), 0);
    const Vst::int32 length = vst3.FindParameter(u"Length");
    ASSERT_GE(length, 0);
    // FindParameter gives an index, while ParameterText wants the ID, so the info is fetched in
    // between.
    const Vst::ParameterInfo lengthInfo = vst3.ParameterInfo(length);
    EXPECT_EQ(vst3.ParameterText(lengthInfo.id, lengthInfo.defaultNormalizedValue), u"1 / 4");
    const Vst::int32 phase = vst3.FindParameter(u"Phase");
    if (std::string(GetParam().name) == "TwFreqShifter") {
        EXPECT_LT(phase, 0) << "the synchronised delay has no phase";
        return;
    }
    ASSERT_GE(phase, 0);
    const Vst::ParamID phaseId = vst3.ParameterInfo(phase).id;
    // Only the three digits and the degree sign are compared, not the percentage after them.
    EXPECT_EQ(vst3.ParameterText(phaseId, 0.5).substr(0, 4), u"180\u00B0");
    Vst::TChar typed[] = {'9', '0', 0};
    // Starts outside the normalised range, so a call that left it unwritten could not pass.
    Vst::ParamValue value = -1.0;
    ASSERT_EQ(vst3.Controller()->getParamValueByString(phaseId, typed, value), Vst::kResultOk);
    EXPECT_NEAR(value, 0.25, 1e-9);
}

// Host tempo drives the tremolo's oscillator once "Synchronization" is on: at twice the tempo
// the gain curve of a steady input runs twice as fast from the same song position, and with the
// group off the tempo changes nothing.
TEST(TwModulationHostSyncTest, HostTempoReachesTheSynchronizedTremolo) {
#ifndef TWTREMOLO_VST3_FILE
    GTEST_SKIP() << "the tremolo is not built";
#else
    TwUseTemporaryTestHome();
    // One cycle of "1 / 4" at 120 beats per minute.
    constexpr Vst::int32 Frames = 24000;
    // A fresh instance's gain curve over one block at the tempo, after a block in which the
    // depth reached its value.
    const auto measure = [](bool synchronized, double tempo) {
        TwVst3TestHost host;
        std::vector<float> curve;
        EXPECT_TRUE(host.Load(TWTREMOLO_VST3_FILE)) << host.GetError();
        // GoogleTest's ASSERT macros need a function returning void, so this lambda records the
        // failure and returns an empty curve; the size checks below then stop the test.
        if (!host.OpenFactory() || !host.CreateInstance() || !host.Start(48000.0, Frames)) {
            ADD_FAILURE() << host.GetError();
            return curve;
        }
        const Vst::int32 depth = host.FindParameter(u"Depth");
        const Vst::int32 sync = host.FindParameter(u"Synchronization");
        EXPECT_GE(depth, 0);
        EXPECT_GE(sync, 0);
        // The index checks in the condition keep a parameter that was not found from being used.
        // The output of the first block is overwritten by the second.
        for (int block = 0; block < 2 && depth >= 0 && sync >= 0; ++block) {
            host.InputChanges().AddPoint(host.ParameterInfo(depth).id, 0, 1.0);
            host.InputChanges().AddPoint(host.ParameterInfo(sync).id, 0, synchronized ? 1.0 : 0.0);
            // Both blocks start at song position 0, so the synchronised oscillator begins the
            // measured block at the same phase at either tempo.
            host.SetTransport(tempo, 0.0, 0.0, 4, 4, true);
            // With a steady input of 1 the output is the gain curve itself.
            host.FillInputs(1.0f);
            EXPECT_EQ(host.Process(Frames), Vst::kResultOk);
        }
        curve.assign(host.Output(0, 0), host.Output(0, 0) + Frames);
        return curve;
    };
    for (const bool synchronized : {true, false}) {
        SCOPED_TRACE(synchronized);
        const std::vector<float> normal = measure(synchronized, 120.0);
        const std::vector<float> doubled = measure(synchronized, 240.0);
        ASSERT_EQ(normal.size(), std::size_t{Frames});
        ASSERT_EQ(doubled.size(), std::size_t{Frames});
        if (synchronized) {
            const auto [lowest, highest] = std::minmax_element(normal.begin(), normal.end());
            // Without this a constant gain would pass the comparison below, since it looks the
            // same at any speed.
            EXPECT_GT(*highest - *lowest, 0.9f) << "the gain runs through its whole range";
        }
        // Stops at half the block because 2 x i must stay inside the curve: the last i, 11750,
        // reads 23500 of 24000. At tempo 240 a cycle takes 12000 frames, so frame 3000 there and
        // frame 6000 at 120 are both a quarter of the way through.
        for (Vst::int32 i = 0; i < Frames / 2; i += 250) {
            const float expected = synchronized ? normal[2 * i] : normal[i];
            ASSERT_NEAR(doubled[i], expected, 1e-3) << i;
        }
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Deliverables, TwModulationHostTest, ::testing::ValuesIn(Deliverables()),
                         [](const ::testing::TestParamInfo<Deliverable>& info) {
                             return std::string(info.param.name);
                         });
// GoogleTest reports a parameterised suite without any parameters as a failure; this permits the
// empty list of a build with none of the deliverables.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TwModulationHostTest);

} // namespace
