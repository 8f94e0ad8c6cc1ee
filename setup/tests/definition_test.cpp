// Names from definitions never leave their folder; flags read as the definition writes them.
#include "setup/definition.h"

#include "setup_test_support.h"
#include "xml/xml_item.h"

#include <filesystem>

namespace {

TEST(TwDefinitionTest, EntryNames) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"TwEqualizer.so", true}, {"EQ/TwEqualizer.so", true},
        {"a..b", true},           {"..", false},
        {"../x", false},          {"a/../../x", false},
        {"a\\..\\x", false},      {"/etc/passwd", false},
        {"\\x", false},           {"", false},
        {"./x", false},           {"x/..", false},
    };
    for (const auto& c : cases) {
        const std::string message = MessageOf([&] { CheckEntryName(TwString(c.name)); });
        EXPECT_EQ(message == NoException, c.safe) << c.name << ": " << message;
    }
}

TEST(TwDefinitionTest, Flags) {
    TwXMLItem item(TwString("files"));
    item.SetAttribute(TwString("Enabled"), TwString("1"));
    item.SetAttribute(TwString("rewritable"), TwString("0"));
    EXPECT_TRUE(GetDefinitionFlag(item, "enabled", false));
    EXPECT_FALSE(GetDefinitionFlag(item, "rewritable", true));
    EXPECT_TRUE(GetDefinitionFlag(item, "uninstall", true));
    item.SetAttribute(TwString("filesize"), TwString("-1"));
    EXPECT_EQ(MessageOf([&] { (void)GetDefinitionSize(item, "filesize"); }),
              "Invalid large resource library format.");
}

using TwFolderCheckTest = TwSetupTest;

TEST_F(TwFolderCheckTest, SymbolicLinksPointingOutAreRefused) {
    std::filesystem::create_directories(Native("/base/inner"));
    std::filesystem::create_directories(Native("/outside"));
    std::filesystem::create_directory_symlink(Native("/outside"), Native("/base/out"));
    std::filesystem::create_directory_symlink(Native("/base/inner"), Native("/base/in"));
    EXPECT_EQ(MessageOf([&] { CheckInsideFolder(Path("/base"), Path("/base/in/new/file")); }),
              NoException);
    EXPECT_EQ(MessageOf([&] { CheckInsideFolder(Path("/base"), Path("/base")); }), NoException);
    EXPECT_EQ(MessageOf([&] { CheckInsideFolder(Path("/base"), Path("/base/out/file")); }),
              "The path \"" + folder + "/base/out/file\" leads outside of \"" + folder +
                  "/base\".");
    EXPECT_NE(MessageOf([&] { CheckInsideFolder(Path("/base"), Path("/basement")); }), NoException);
}

} // namespace
