// Run modes, the digest tool, the integrity check of setup.dat, the bounded self-copy, and the
// installer's text helpers.
#include "setup/setup_application.h"

#include "setup/installer_utilities.h"
#include "setup_test_support.h"
#include "streams/memory_stream.h"

#include <filesystem>

namespace {

TEST(TwSetupModeTest, FixedOrderOfTests) {
    const struct {
        std::vector<const char*> arguments;
        bool payload;
        bool state;
        const char* program;
        TwSetupMode mode;
    } cases[] = {
        {{"MD5"}, true, true, "/a/setup", TwSetupMode::Md5Tool},
        {{"update"}, true, true, "/a/setup", TwSetupMode::Install},
        {{"update"}, false, false, "/a/setup", TwSetupMode::Install},
        {{"Update"}, false, true, "/a/setup", TwSetupMode::UpdateInstaller},
        {{"updatesetup"}, false, true, "/a/setup", TwSetupMode::UpdateSetup},
        {{}, false, true, "/a/updatesetup", TwSetupMode::UpdateSetup},
        {{"uninstall"}, false, true, "/a/setup", TwSetupMode::Uninstall},
        {{}, false, true, "/a/setup", TwSetupMode::Uninstall},
    };
    for (const auto& c : cases) {
        TwStringList arguments;
        for (const char* argument : c.arguments) {
            arguments.Add(TwString(argument));
        }
        EXPECT_EQ(ChooseSetupMode(arguments, c.payload, c.state, TwString(c.program)), c.mode)
            << (c.arguments.empty() ? "" : c.arguments[0]) << " " << c.program;
    }
}

using TwSetupToolTest = TwSetupTest;

TEST_F(TwSetupToolTest, Md5ToolWritesTheDigestFile) {
    WriteFile(Native("/setup.dat"), "abc");
    TwMemoryStream console;
    EXPECT_EQ(Utf8(RunMd5Tool(Path("/setup.dat"), console)), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(ReadFile(Native("/setup.dat.md5")), "900150983CD24FB0D6963F7D28E17F72\n");
    const std::string text(reinterpret_cast<const char*>(console.GetData()),
                           static_cast<std::size_t>(console.GetSize()));
    EXPECT_EQ(text, "Generate MD5\n" + folder +
                        "/setup.dat\nProcessing...\n"
                        "Resulting hash: 900150983CD24FB0D6963F7D28E17F72\n");
}

TEST_F(TwSetupToolTest, SetupDatCheckIsNeverSkipped) {
    const std::string corrupt = "We are very sorry, but the installer is corrupt. It is strongly "
                                "recommended to download it again.";
    const struct {
        const char* name;
        const char* digest; // null: no digest file
        const char* message;
    } cases[] = {
        {"upper case", "900150983CD24FB0D6963F7D28E17F72\n", NoException},
        {"lower case with carriage return", "900150983cd24fb0d6963f7d28e17f72\r\n", NoException},
        {"mismatch", "900150983CD24FB0D6963F7D28E17F73\n", corrupt.c_str()},
        {"empty", "", corrupt.c_str()},
        {"missing", nullptr, corrupt.c_str()},
    };
    WriteFile(Native("/setup.dat"), "abc");
    for (const auto& c : cases) {
        std::filesystem::remove(Native("/setup.dat.md5"));
        if (c.digest != nullptr) {
            WriteFile(Native("/setup.dat.md5"), c.digest);
        }
        EXPECT_EQ(MessageOf([&] { CheckSetupDat(Path("")); }), c.message) << c.name;
    }
}

TEST_F(TwSetupToolTest, SelfCopyReplacesTheProgramOrGivesUp) {
    WriteFile(Native("/updatesetup"), "new program");
    WriteFile(Native("/setup"), "old program");
    CopyProgramOverSetup(Path("/updatesetup"), Path("/setup"), 3, 1);
    EXPECT_EQ(ReadFile(Native("/setup")), "new program");
    EXPECT_EQ(MessageOf([&] { CopyProgramOverSetup(Path("/missing"), Path("/setup"), 3, 1); }),
              "Could not replace \"" + folder + "/setup\" with the new setup program.");
}

TEST(TwInstallerUtilitiesTest, ByteSizesAndDigests) {
    const struct {
        std::int64_t count;
        const char* text;
    } cases[] = {
        {10239, "10239 B"},     {10240, "10 kB"}, {10485759, "10239 kB"},    {10485760, "10 MB"},
        {10737418240, "10 GB"}, {-5, "-5 B"},     {10737418239, "10239 MB"}, {0, "0 B"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8(FormatByteSize(c.count)), c.text) << c.count;
    }
    EXPECT_EQ(Utf8(GetMD5Text("", 0)), "D41D8CD98F00B204E9800998ECF8427E");
}

} // namespace
