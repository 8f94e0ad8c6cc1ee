// Tests of the built-in resource block registration and the foundation's load and unload steps.
#include "foundation/records/startup_globals.h"

#include "foundation/cpu/cpu_features.h"
#include "foundation/encoding/encoding.h"
#include "foundation/thread/process_detaching.h"
#include "testing/bounded_wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const std::uint8_t FirstBlock[] = {'T', 'W', 'R', 'F', 0, 1, 2, 3};
const std::uint8_t SecondBlock[] = {1, 2, 3};

// Restores the registration the test program started with.
class TwStartupGlobalsTest : public ::testing::Test {
protected:
    void SetUp() override { saved = TwGetBuiltInResources(); }
    void TearDown() override { TwRegisterBuiltInResources(saved.data, saved.size); }

    TwBuiltInResourceBlock saved;
};

TEST_F(TwStartupGlobalsTest, RegistrationRecordsReplacesAndClears) {
    TwRegisterBuiltInResources(nullptr, 0);
    EXPECT_FALSE(TwGetBuiltInResources().IsPresent());
    EXPECT_EQ(TwGetBuiltInResources().data, nullptr);

    TwRegisterBuiltInResources(FirstBlock, sizeof(FirstBlock));
    TwBuiltInResourceBlock block = TwGetBuiltInResources();
    EXPECT_TRUE(block.IsPresent());
    EXPECT_EQ(block.data, FirstBlock); // borrowed, never copied
    EXPECT_EQ(block.size, 8);

    TwRegisterBuiltInResources(SecondBlock, sizeof(SecondBlock));
    block = TwGetBuiltInResources();
    EXPECT_EQ(block.data, SecondBlock);
    EXPECT_EQ(block.size, 3);

    // A block without bytes is no block: neither half of the pair survives.
    TwRegisterBuiltInResources(FirstBlock, 0);
    block = TwGetBuiltInResources();
    EXPECT_FALSE(block.IsPresent());
    EXPECT_EQ(block.data, nullptr);
    EXPECT_EQ(block.size, 0);
    TwRegisterBuiltInResources(FirstBlock, -4);
    EXPECT_FALSE(TwGetBuiltInResources().IsPresent());
    TwRegisterBuiltInResources(nullptr, 100);
    EXPECT_EQ(TwGetBuiltInResources().size, 0);
}

TEST_F(TwStartupGlobalsTest, StartDetectsFeaturesAndReadiesTheCodecs) {
    TwStartFoundationGlobals();
    TwStartFoundationGlobals(); // a second run changes nothing
    // Every x86-64 processor has SSE and SSE2.
    EXPECT_TRUE(TwCPUHasSSE);
    EXPECT_TRUE(TwCPUHasSSE2);
    const char* firstName = TwEncoding::GetCodePageTable(0).names[0];
    EXPECT_EQ(
        TwString::Compare(TwEncoding::GetCodec(TwString(firstName)).GetName(), TwString(firstName)),
        0);
}

// The process-detaching flag never goes back, so unloading runs in a child process.
void UnloadWithModule() {
    TwWaitBound stopping("stopping the globals");
    static int calls = 0;
    TwStopFoundationGlobals([] {
        ++calls;
        // The flag is set before the module goes.
        if (!IsProcessDetaching()) {
            std::_Exit(2);
        }
    });
    std::_Exit(calls == 1 ? 0 : 3);
}

void UnloadWithThrowingModule() {
    TwWaitBound stopping("stopping the globals");
    try {
        TwStopFoundationGlobals([] { throw 7; });
    } catch (int) {
        std::_Exit(IsProcessDetaching() ? 0 : 2);
    }
    std::_Exit(3);
}

void UnloadWithoutModule() {
    TwWaitBound stopping("stopping the globals");
    TwStopFoundationGlobals(nullptr);
    std::_Exit(IsProcessDetaching() ? 0 : 2);
}

TEST(TwStartupGlobalsDeathTest, StopSetsTheFlagThenDestroysTheModule) {
    // Other tests of this program run threads: re-run the program for each child instead of
    // forking it as it is.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(UnloadWithModule(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(UnloadWithThrowingModule(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(UnloadWithoutModule(), ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(IsProcessDetaching()); // this process is untouched
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
