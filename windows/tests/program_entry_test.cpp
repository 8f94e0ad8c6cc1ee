// Tests of the program entry: arguments, the run's result and the failure paths.
#include "windows/program_entry.h"

#include "foundation/core/exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the last program's module saw.
std::vector<std::string> seenArguments;
// The program runner takes a plain factory function, so tests steer the module and read its traces
// through these globals. They keep their values between tests; each test sets those it depends on.
int runResult = 0;
bool throwFromRun = false;
int modulesDestroyed = 0;

class ProgramModule : public TwWindowsModule {
public:
    ~ProgramModule() override { ++modulesDestroyed; }
    int Run() override {
        seenArguments.clear();
        for (int index = 0; index < GetArguments().Count(); ++index) {
            const TwCharBuffer text = GetArguments()[index].ToUTF8(false);
            // An empty argument is stored as an empty string without using the buffer's pointer.
            seenArguments.emplace_back(text.GetSize() > 0 ? text.GetChars() : "", text.GetSize());
        }
        if (throwFromRun) {
            throw TwException("ProgramModule::Run", "Could not install.");
        }
        return runResult;
    }
};

std::unique_ptr<TwModule> MakeProgramModule() {
    return std::make_unique<ProgramModule>();
}

// The strings are taken by value, so the argv pointers refer to writable, terminated texts that
// live until the run has returned.
int RunWith(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    return TwRunProgram(static_cast<int>(argv.size()), argv.data(), &MakeProgramModule);
}

TEST(TwProgramEntryTest, ArgumentsAfterTheProgramNameReachTheModuleAndItsResultIsReturned) {
    runResult = 7;
    throwFromRun = false;
    modulesDestroyed = 0;
    EXPECT_EQ(RunWith({"quillbox-setup", "md5", "f\xC3\xBCle.dat"}), 7);
    // The program name is left out, and the two-byte UTF-8 letter comes through unchanged.
    EXPECT_EQ(seenArguments, (std::vector<std::string>{"md5", "f\xC3\xBCle.dat"}));
    EXPECT_EQ(modulesDestroyed, 1);
    EXPECT_EQ(TwGetModule(), nullptr);
}

TEST(TwProgramEntryTest, WithoutArgumentsTheProgramsOwnPathIsTheOnlyOne) {
    runResult = 0;
    throwFromRun = false;
    EXPECT_EQ(RunWith({"quillbox-setup"}), 0);
    ASSERT_EQ(seenArguments.size(), 1u);
    // A leading slash means an absolute path, so this is not the bare name that was passed.
    EXPECT_EQ(seenArguments[0].front(), '/');
}

TEST(TwProgramEntryTest, AFrameworkErrorShowsItsMessageAndTearsDown) {
    throwFromRun = true;
    modulesDestroyed = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunWith({"quillbox-setup", "install"}), -1);
    // Only the exception's message is shown, without "ProgramModule::Run".
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not install.\n");
    EXPECT_EQ(modulesDestroyed, 1);
    throwFromRun = false;
}

} // namespace
