// The key store: keys and values persist in the hive file, and the failures carry their texts.
#include "setup/registry_key.h"

#include "setup_test_support.h"

namespace {

using TwRegistryKeyTest = TwSetupTest;

TEST_F(TwRegistryKeyTest, KeysAndValuesPersist) {
    const TwRegistryKey hive =
        TwRegistryKey::OpenHive(Path("/store"), TwString(TwLocalMachineHive));
    TwRegistryKey key;
    key.Create(hive, TwString("software\\microsoft\\windows\\currentversion\\uninstall\\Quillbox"));
    key.SetString(TwString("DisplayName"), TwString("Tarvelwork Quillbox 6"));
    key.SetDword(TwString("NoModify"), 1);
    key.SetString(TwString("DisplayName"), TwString("Renamed"));

    TwRegistryKey uninstall;
    uninstall.Open(hive, TwString("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"));
    TwRegistryKey again;
    again.Open(uninstall, TwString("quillbox"));
    EXPECT_EQ(Utf8(again.GetValue(TwString("displayname"))), "Renamed");
    EXPECT_EQ(Utf8(again.GetValue(TwString("NoModify"))), "1");
    EXPECT_NE(ReadFile(Native("/store/HKEY_LOCAL_MACHINE.xml")).find("Renamed"), std::string::npos);

    EXPECT_EQ(MessageOf([&] { (void)again.GetValue(TwString("Missing")); }),
              "Cannot get registry value Missing.");
    EXPECT_EQ(MessageOf([&] { DeleteRegistryKey(hive, TwString("software")); }),
              "Cannot delete registry key software.");
    DeleteRegistryKey(uninstall, TwString("Quillbox"));
    EXPECT_EQ(MessageOf([&] { again.Open(uninstall, TwString("Quillbox")); }),
              "Cannot open registry key Quillbox.");
    EXPECT_EQ(MessageOf([&] { DeleteRegistryKey(uninstall, TwString("Quillbox")); }),
              "Cannot delete registry key Quillbox.");
    EXPECT_FALSE(again.IsOpen());
    EXPECT_EQ(MessageOf([&] { again.SetDword(TwString("x"), 1); }), "Cannot set registry value x.");
}

TEST_F(TwRegistryKeyTest, StoreFolderFollowsTheScope) {
    EXPECT_EQ(Utf8(GetKeyStoreFolder(false)), home + "/.local/share/Tarvelwork/Registry");
    EXPECT_EQ(Utf8(GetKeyStoreFolder(true)), "/usr/local/share/Tarvelwork/Registry");
}

} // namespace
