// End-to-end tests of one plug-in library serving a VST 2.4 and a VST 3 host in one process: the
// state moves between the interfaces, and the module lives until the last instance of either.
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst2_test_host.h"
#include "testing/hosts/vst3_test_host.h"
#include "testing/test_plugin/test_plugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the bytes the program holds (its public interface).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#if defined(TW_TEST_PLUGIN_VST2) && defined(TW_TEST_PLUGIN_VST3)

namespace {

using Info = TwTestPluginInfo;

double GainValue(double db) {
    return (db - Info::GainMinimumDb) / (Info::GainMaximumDb - Info::GainMinimumDb);
}

class TwBothInterfacesTest : public ::testing::Test {
protected:
    void SetUp() override {
        marker = TwUseTemporaryTestHome() + "/module-marker.txt";
        std::remove(marker.c_str());
        setenv(Info::MarkerVariable, marker.c_str(), 1);
        Load(TW_TEST_PLUGIN_VST3);
        if (!vst2.HasEntry() || !vst3.HasEntries()) {
            GTEST_SKIP() << "the library lacks one of the host entries";
        }
    }

    // Both hosts on one file (one library in the process), or the VST 2.4 host on the VST 2.4
    // copy of the binary (two libraries).
    void Load(const char* vst2File) {
        ASSERT_TRUE(vst3.Load(TW_TEST_PLUGIN_VST3)) << vst3.GetError();
        ASSERT_TRUE(vst2.Load(vst2File)) << vst2.GetError();
        ASSERT_EQ(vst2.GetLibraryHandle() == vst3.GetLibraryHandle(),
                  std::string(vst2File) == TW_TEST_PLUGIN_VST3);
    }
    void TearDown() override { unsetenv(Info::MarkerVariable); }

    bool StartVst2() {
        if (vst2.Create() == nullptr) {
            return false;
        }
        vst2.Start();
        return true;
    }
    bool StartVst3() { return vst3.CreateInstance() && vst3.Start(); }
    void MoveState();

    // Times the module was deleted so far.
    int ModuleDeletions() const {
        std::ifstream file(marker);
        std::stringstream text;
        text << file.rdbuf();
        int count = 0;
        for (std::size_t at = text.str().find("module deleted"); at != std::string::npos;
             at = text.str().find("module deleted", at + 1)) {
            ++count;
        }
        return count;
    }

    std::string marker;
    TwVst2TestHost vst2;
    TwVst3TestHost vst3;
};

// A VST 2.4 chunk loads as VST 3 state, and the VST 3 state back as a chunk: with one library
// serving both, and with the two files of the bundle loaded side by side.
TEST_F(TwBothInterfacesTest, StateMovesBetweenTheInterfaces) {
    for (const char* vst2File : {TW_TEST_PLUGIN_VST3, TW_TEST_PLUGIN_VST2}) {
        SCOPED_TRACE(vst2File);
        Load(vst2File);
        MoveState();
    }
}

void TwBothInterfacesTest::MoveState() {
    ASSERT_TRUE(StartVst2());
    ASSERT_TRUE(StartVst3()) << vst3.GetError();
    vst2.SetParameter(Info::GainIndex, static_cast<float>(GainValue(-5.0)));
    vst2.SetParameter(Info::InvertIndex, 1.0f);
    vst2.SetParameter(Info::RouteIndex, 1.0f);
    const std::vector<char> chunk = vst2.GetChunk();
    ASSERT_FALSE(chunk.empty());

    ASSERT_EQ(vst3.SetComponentState(chunk), Vst::kResultOk);
    ASSERT_EQ(vst3.SetControllerState(chunk), Vst::kResultOk);
    Vst::IEditController* controller = vst3.Controller();
    EXPECT_NEAR(controller->getParamNormalized(Info::GainIndex), GainValue(-5.0), 1e-6);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(Info::InvertIndex), 1.0);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(Info::RouteIndex), 1.0);

    vst3.InputChanges().AddPoint(Info::GainIndex, 0, GainValue(11.0));
    vst3.InputChanges().AddPoint(Info::InvertIndex, 0, 0.0);
    vst3.InputChanges().AddPoint(Info::RouteIndex, 0, 0.5);
    ASSERT_EQ(vst3.Process(64), Vst::kResultOk);
    const std::vector<char> state = vst3.GetComponentState();
    ASSERT_FALSE(state.empty());
    EXPECT_EQ(vst2.SetChunk(state), 1);
    EXPECT_NEAR(vst2.GetParameter(Info::GainIndex), GainValue(11.0), 1e-5);
    EXPECT_FLOAT_EQ(vst2.GetParameter(Info::InvertIndex), 0.0f);
    EXPECT_FLOAT_EQ(vst2.GetParameter(Info::RouteIndex), 0.5f);
    vst2.Close();
    vst3.Stop();
    EXPECT_TRUE(vst3.ReleaseInstance());
}

// Whichever interface closes first, the module stays for the other and goes with the last.
TEST_F(TwBothInterfacesTest, OneModuleUntilTheLastInstanceOfEither) {
    for (const bool vst2First : {true, false}) {
        SCOPED_TRACE(vst2First ? "VST 2 closes first" : "VST 3 closes first");
        const int before = ModuleDeletions();
        ASSERT_TRUE(StartVst2());
        ASSERT_TRUE(StartVst3()) << vst3.GetError();
        if (vst2First) {
            vst2.Close();
        } else {
            vst3.Stop();
            ASSERT_TRUE(vst3.ReleaseInstance());
        }
        EXPECT_EQ(ModuleDeletions(), before);
        // The other instance still works, state included.
        if (vst2First) {
            vst3.FillInputs(0.5f);
            EXPECT_EQ(vst3.Process(256), Vst::kResultOk);
            EXPECT_NEAR(vst3.Output(0, 0)[255], 0.5f, 1e-4);
            EXPECT_FALSE(vst3.GetComponentState().empty());
            vst3.Stop();
            ASSERT_TRUE(vst3.ReleaseInstance());
        } else {
            vst2.FillInputs(0.5f);
            vst2.ProcessReplacing(256);
            EXPECT_NEAR(vst2.Output(0)[255], 0.5f, 1e-4);
            EXPECT_FALSE(vst2.GetChunk().empty());
            vst2.Close();
        }
        EXPECT_EQ(ModuleDeletions(), before + 1);
    }
}

// While the library stays loaded for a VST 2.4 instance, VST 3 hosts come and go: each gets a
// working factory, made anew once the last one was released.
TEST_F(TwBothInterfacesTest, FactoryComesBackWhileTheLibraryStaysLoaded) {
    ASSERT_TRUE(StartVst2());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TwVst3TestHost host;
        ASSERT_TRUE(host.Load(TW_TEST_PLUGIN_VST3));
        ASSERT_EQ(host.GetLibraryHandle(), vst2.GetLibraryHandle());
        ASSERT_TRUE(host.CreateInstance()) << host.GetError();
        ASSERT_TRUE(host.Start());
        EXPECT_EQ(host.Process(64), Vst::kResultOk);
        host.Stop();
        EXPECT_TRUE(host.ReleaseInstance());
        EXPECT_TRUE(host.Unload()); // the factory's last reference
    }
    vst2.FillInputs(0.5f);
    vst2.ProcessReplacing(64);
    EXPECT_NEAR(vst2.Output(1)[63], 0.5f, 1e-4);
    EXPECT_EQ(ModuleDeletions(), 0);
}

// Whether HeapBytesInUse counts freed blocks as free: always under the sanitizer; with glibc's
// allocator only without its per-thread cache (CTest runs the host tests so).
bool HeapBytesAreExact() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return tunables != nullptr && std::strstr(tunables, "glibc.malloc.tcache_count=0") != nullptr;
#endif
}

// Bytes of heap the process holds now.
std::size_t HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// A host that makes, runs and closes one instance at a time, with the library loaded, gets a
// new module each time: nothing those modules leave in the process may pile up.
TEST_F(TwBothInterfacesTest, ModuleCyclesLeaveTheHeapAsItWas) {
    if (!HeapBytesAreExact()) {
        GTEST_SKIP() << "needs GLIBC_TUNABLES=glibc.malloc.tcache_count=0 (set by CTest)";
    }
    constexpr int WarmUpCycles = 20;
    constexpr int CountedCycles = 500;
    // Far below what one list entry per cycle would add, far above allocator noise.
    constexpr std::size_t AllowedGrowth = 4096;
    auto vst2Cycle = [&] {
        ASSERT_TRUE(StartVst2());
        vst2.FillInputs(0.25f);
        vst2.ProcessReplacing(64);
        vst2.Suspend();
        vst2.Close();
    };
    auto vst3Cycle = [&] {
        ASSERT_TRUE(StartVst3()) << vst3.GetError();
        vst3.FillInputs(0.25f);
        ASSERT_EQ(vst3.Process(64), Vst::kResultOk);
        vst3.Stop();
        ASSERT_TRUE(vst3.ReleaseInstance());
    };
    for (int round = 0; round < WarmUpCycles; ++round) {
        vst2Cycle();
        vst3Cycle();
    }
    const int deletionsBefore = ModuleDeletions();
    const std::size_t before = HeapBytesInUse();
    for (int round = 0; round < CountedCycles; ++round) {
        vst2Cycle();
        vst3Cycle();
    }
    const std::size_t after = HeapBytesInUse();
    EXPECT_EQ(ModuleDeletions(), deletionsBefore + 2 * CountedCycles);
    EXPECT_LT(after, before + AllowedGrowth) << "grew by " << (after - before) << " bytes";
}

} // namespace

#endif
