// The update check's rules and the update installer against a loopback update server: an update
// replaces a plug-in file and moves the installation time; tampered or damaged downloads change
// nothing.
#include "foundation/core/exception.h"
#include "setup/installer_utilities.h"
#include "setup/payload_writer.h"
#include "setup/registry_key.h"
#include "setup/secure_fetch.h"
#include "setup/sfx.h"
#include "setup/sha256.h"
#include "setup/update_check.h"
#include "setup/update_installer.h"
#include "setup_test_support.h"
#include "streams/memory_stream.h"
#include "streams/path.h"
#include "testing/child_process.h"
#include "testing/loopback_server.h"
#include "xml/xml_item.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace {

TwXMLItem& ParseInto(TwXMLItem& item, const std::string& xml) {
    TwMemoryStream stream;
    stream.Write(xml.data(), static_cast<std::int32_t>(xml.size()));
    stream.Seek(0, 0);
    item.Load(stream);
    return item;
}

TEST(TwUpdateCheckTest, AddressTable) {
    struct Case {
        const char* root;
        const char* server;
        const char* url; // the index request, or the message of the refusal
    };
    const Case cases[] = {
        {R"(updateaddress="updates.example.org")", "", "https://updates.example.org/?op=getindex"},
        {R"(updateaddress="updates.example.org/dir")", "",
         "https://updates.example.org/dir/?op=getindex"},
        {R"(updateaddress="updates.example.org/dir/")", "",
         "https://updates.example.org/dir/?op=getindex"},
        {R"(updateaddress="127.0.0.1:8080/u")", "", "http://127.0.0.1:8080/u/?op=getindex"},
        {R"(updateaddress="http://updates.example.org")", "",
         "http://updates.example.org/?op=getindex"},
        {R"(id="Q6")", "server.example.org",
         "https://server.example.org/downloadupdate/?name=Q6&op=getindex"},
        {R"(id="Q6")", "", "No update server is configured, so no updates can be looked for."},
        {R"(name="no id")", "server.example.org",
         "Sorry. This software does not support automatic updates."},
    };
    for (const Case& test : cases) {
        TwXMLItem record;
        ParseInto(record, std::string("<install ") + test.root + "/>");
        if (std::string(test.url).find("://") == std::string::npos) {
            EXPECT_EQ(MessageOf([&] { GetUpdateAddress(record, TwString(test.server)); }), test.url)
                << test.root;
            continue;
        }
        const TwUpdateAddress address = GetUpdateAddress(record, TwString(test.server));
        EXPECT_EQ(Utf8(address.GetURL(TwString("op=getindex"))), test.url) << test.root;
    }
    // A plain http address of a remote host is never fetched.
    EXPECT_FALSE(TwIsFetchableAddress(TwString("http://updates.example.org/?op=getindex")));
    EXPECT_FALSE(TwIsFetchableAddress(TwString("http://127.0.0.1.example.org/")));
    EXPECT_FALSE(TwIsFetchableAddress(TwString("ftp://127.0.0.1/")));
    EXPECT_TRUE(TwIsFetchableAddress(TwString("http://127.0.0.1:80/x")));
    EXPECT_TRUE(TwIsFetchableAddress(TwString("HTTPS://updates.example.org/")));
}

TEST(TwUpdateCheckTest, SelectionOfUpdatesAndPackages) {
    TwXMLItem record;
    ParseInto(record, R"(<install time="2026-03-01 10:00:00">
        <package time="2026-02-01 08:00:00" name="Old name"/></install>)");
    TwXMLItem index;
    LoadUpdateIndex(R"(<index>
        <update name="same" time="2026-03-01 10:00:00" size="1"/>
        <update name="newer" time="2026-03-01 10:00:01" size="2"/>
        <update name="older" time="2025-01-01 00:00:00" size="3"/>
        <update name="installed package" package="1" time="2026-02-01 08:00:00" size="4"/>
        <update name="respaced package" package="1" time="2026-02-01  08:00:00" size="5"/>
        <other name="ignored"/>
      </index>)",
                    index);
    const TwUpdateOffers offers = SelectUpdates(index, record, GetInstallationTime(record));
    ASSERT_EQ(offers.updates.size(), 1u);
    EXPECT_EQ(Utf8(offers.updates[0]->GetAttribute(TwString("name"))), "newer");
    ASSERT_EQ(offers.packages.size(), 1u);
    EXPECT_EQ(Utf8(offers.packages[0]->GetAttribute(TwString("name"))), "respaced package");

    // A record without a time takes every update as newer.
    TwXMLItem fresh;
    ParseInto(fresh, "<install/>");
    EXPECT_EQ(SelectUpdates(index, fresh, GetInstallationTime(fresh)).updates.size(), 3u);
}

TEST(TwUpdateCheckTest, BrokenIndexesAndEntries) {
    TwXMLItem index;
    EXPECT_EQ(MessageOf([&] { LoadUpdateIndex("", index); }),
              "Could not connect the server. Please try again later.");
    EXPECT_EQ(MessageOf([&] { LoadUpdateIndex("Service unavailable", index); }),
              "Could not connect the server. Please try again later.");
    std::string many = "<index>";
    for (int i = 0; i <= TwMaxUpdateEntries; ++i) {
        many += "<update/>";
    }
    EXPECT_EQ(MessageOf([&] { LoadUpdateIndex(many + "</index>", index); }),
              "The update index is too large.");
    TwXMLItem record;
    ParseInto(record, "<install/>");
    for (const char* entry :
         {R"(<update name="a" size="1"/>)", R"(<update name="a" size="1" time="nonsense"/>)",
          R"(<update name="a" size="-1" time="2026-01-01 00:00:00"/>)",
          R"(<update size="1" time="2026-01-01 00:00:00"/>)"}) {
        LoadUpdateIndex(std::string("<index>") + entry + "</index>", index);
        EXPECT_THROW(SelectUpdates(index, record, TwDateTime()), TwException) << entry;
    }
}

TEST(TwUpdateCheckTest, DigestsOfEntries) {
    EXPECT_EQ(Utf8(GetSha256Text("abc", 3)),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Utf8(GetSha256Text("", 0)),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const std::string longText(1000, 'a');
    TwSha256 pieces;
    pieces.Update(longText.data(), 10);
    pieces.Update(longText.data() + 10, 990);
    EXPECT_EQ(pieces.FinalText(), GetSha256Text(longText.data(), longText.size()));

    const std::string bytes = "payload";
    const std::string sha = Utf8(GetSha256Text(bytes.data(), bytes.size()));
    const std::string md5 = Utf8(GetMD5Text(bytes.data(), 7));
    struct Case {
        std::string attributes;
        bool accepted;
    };
    const Case cases[] = {
        {"sha256=\"" + sha + "\"", true},
        {"md5=\"" + md5 + "\"", true},
        {"md5=\"" + md5 + "\" sha256=\"" + sha + "\"", true},
        {"md5=\"" + md5 + "\" sha256=\"" + std::string(64, '0') + "\"", false},
        {"md5=\"" + std::string(32, '0') + "\"", false},
        {"", false},
    };
    for (const Case& test : cases) {
        TwXMLItem entry;
        ParseInto(entry, "<update name=\"U\" " + test.attributes + "/>");
        EXPECT_EQ(MessageOf([&] { CheckEntryDigest(entry, bytes); }) == NoException, test.accepted)
            << test.attributes;
    }
}

// An installation with one plug-in file and a loopback update server offering a new version.
class TwUpdateInstallerTest : public TwSetupTest {
protected:
    void SetUp() override {
        TwSetupTest::SetUp();
        WriteFile(Native("/inst/vst/TwFake.so"), "old plug-in");
        server.SetResponder([this](const TwLoopbackHTTPServer::Request& request) {
            if (request.target.find("op=getindex") != std::string::npos) {
                return TwLoopbackHTTPServer::Reply{
                    TwLoopbackHTTPServer::MakeReply(200, "OK", indexText)};
            }
            if (request.target.find("op=getupdate&updatename=fix1") != std::string::npos) {
                return TwLoopbackHTTPServer::Reply{
                    TwLoopbackHTTPServer::MakeReply(200, "OK", served)};
            }
            return TwLoopbackHTTPServer::Reply{TwLoopbackHTTPServer::MakeReply(404, "No", "")};
        });
        WriteState();
        package = MakePackage("new plug-in");
        served = package;
        SetIndex(package);
    }

    void WriteState() {
        stateText = "<install name=\"Quillbox\" id=\"Q6\" mainpath=\"" + Native("/inst") +
                    "\" time=\"2026-01-01 10:00:00\" updateaddress=\"127.0.0.1:" +
                    std::to_string(server.GetPort()) + "/upd\">\n" +
                    "<files name=\"VST\" enabled=\"1\" currentpath=\"" + Native("/inst/vst") +
                    "\" path=\"vst\"><file name=\"TwFake.so\" op=\"create\" filestart=\"0\" "
                    "filesize=\"11\"/></files>\n</install>\n";
        WriteFile(Native("/inst/setup.state"), stateText);
    }

    // A package library whose section replaces TwFake.so and adds TwNew.so.
    std::string MakePackage(const std::string& content) {
        TwPayloadWriter writer;
        TwXMLItem directory;
        ParseInto(directory, R"(<install><files path="vst">
            <file name="TwFake.so" op="update"/><file name="TwNew.so" op="create"/></files></install>)");
        TwList<TwXMLItem*> files;
        directory.CollectSubItems(TwString("file"), files);
        SetEntryAttributes(*files[0],
                           writer.AddBytes(content.data(), static_cast<int>(content.size())));
        SetEntryAttributes(*files[1], writer.AddBytes("added", 5));
        TwMemoryStream out;
        writer.WriteLibrary(directory, out);
        return std::string(reinterpret_cast<const char*>(out.GetData()),
                           static_cast<std::size_t>(out.GetSize()));
    }

    void SetIndex(const std::string& digestOf, const std::string& extra = {}) {
        indexText = "<index><update name=\"Fix 1\" filename=\"updates/fix1.dat\" size=\"" +
                    std::to_string(digestOf.size()) + "\" time=\"2026-02-01 09:00:00\" sha256=\"" +
                    Utf8(GetSha256Text(digestOf.data(), digestOf.size())) + "\">Fixes.</update>" +
                    extra + "</index>";
    }

    TwLoopbackHTTPServer server;
    std::string stateText;
    std::string package;
    std::string served;
    std::string indexText;
};

TEST_F(TwUpdateInstallerTest, UpdateReplacesThePluginAndRecordsTheTime) {
    TwUpdateInstaller installer(Path("/inst"), nullptr, TwString());
    EXPECT_EQ(Utf8(installer.GetTitle()), "Quillbox update manager");
    ASSERT_TRUE(installer.CheckForUpdates());
    ASSERT_EQ(installer.GetUpdates().size(), 1u);
    EXPECT_EQ(installer.GetSummary().toProcess, 1);
    EXPECT_EQ(installer.ProcessAll(nullptr), 0);
    EXPECT_EQ(Utf8(installer.GetErrorText()), "");

    EXPECT_EQ(ReadFile(Native("/inst/vst/TwFake.so")), "new plug-in");
    EXPECT_EQ(ReadFile(Native("/inst/vst/TwNew.so")), "added");
    EXPECT_FALSE(std::filesystem::exists(Native("/inst/vst/TwFake.so.twpart")));
    TwXMLItem state;
    state.LoadFromFile(Path("/inst/setup.state"));
    EXPECT_EQ(Utf8(state.GetAttribute(TwString("time"))), "2026-02-01 09:00:00");
    TwList<TwXMLItem*> files;
    state.CollectSubItems(TwString("file"), files);
    ASSERT_EQ(files.Count(), 2);

    // Checked again, the installation offers nothing.
    TwUpdateInstaller again(Path("/inst"), nullptr, TwString());
    EXPECT_FALSE(again.CheckForUpdates());
}

TEST_F(TwUpdateInstallerTest, TamperedOrDamagedDownloadsChangeNothing) {
    struct Case {
        std::string served;
        const char* message;
    };
    const std::string truncated = package.substr(0, package.size() / 2);
    const Case cases[] = {
        {MakePackage("evil plug-in"),
         "\"Fix 1\" does not match the checksum of the update index and has not been installed."},
        {truncated, "The update has not been downloaded correctly. Please try again."},
    };
    for (const Case& test : cases) {
        served = test.served;
        // The truncated case is listed with its own digest: only the library check refuses it.
        SetIndex(test.served == truncated ? truncated : package);
        TwUpdateInstaller installer(Path("/inst"), nullptr, TwString());
        ASSERT_TRUE(installer.CheckForUpdates());
        EXPECT_EQ(installer.ProcessAll(nullptr), 0);
        EXPECT_EQ(Utf8(installer.GetErrorText()), test.message);
        EXPECT_EQ(ReadFile(Native("/inst/vst/TwFake.so")), "old plug-in");
        EXPECT_FALSE(std::filesystem::exists(Native("/inst/vst/TwNew.so")));
        EXPECT_EQ(ReadFile(Native("/inst/setup.state")), stateText);
    }
}

TEST_F(TwUpdateInstallerTest, TickedPackageIsRecordedAndNotOfferedAgain) {
    const std::string extra =
        "<update name=\"Pack\" package=\"1\" filename=\"fix1.zip\" size=\"" +
        std::to_string(package.size()) + "\" time=\"2026-02-02 00:00:00\" md5=\"" +
        Utf8(GetMD5Text(package.data(), static_cast<int>(package.size()))) + "\"/>";
    indexText = "<index>" + extra + "</index>";
    TwUpdateInstaller installer(Path("/inst"), nullptr, TwString());
    ASSERT_TRUE(installer.CheckForUpdates());
    ASSERT_EQ(installer.GetPackages().size(), 1u);
    EXPECT_EQ(installer.GetSummary().toProcess, 0);
    installer.SetPackageTicked(0, true);
    const TwUpdateSummary summary = installer.GetSummary();
    EXPECT_EQ(summary.toProcess, 1);
    EXPECT_EQ(summary.packageBytes, static_cast<std::int64_t>(package.size()));
    EXPECT_EQ(installer.ProcessAll(nullptr), 0);
    EXPECT_EQ(Utf8(installer.GetErrorText()), "");
    TwXMLItem state;
    state.LoadFromFile(Path("/inst/setup.state"));
    // Packages leave the installation time alone.
    EXPECT_EQ(Utf8(state.GetAttribute(TwString("time"))), "2026-01-01 10:00:00");
    ASSERT_NE(state.FindSubItem(TwString("package")), nullptr);
    TwUpdateInstaller again(Path("/inst"), nullptr, TwString());
    EXPECT_FALSE(again.CheckForUpdates());
}

TEST_F(TwUpdateInstallerTest, FailedInstallationLeavesARecordOfOldAndNewFiles) {
    // TwNew.so cannot be written: a folder stands in its place.
    std::filesystem::create_directories(Native("/inst/vst/TwNew.so/x"));
    std::filesystem::create_directories(Native("/inst/vst/TwNew.so.twpart/x"));
    TwUpdateInstaller installer(Path("/inst"), nullptr, TwString());
    ASSERT_TRUE(installer.CheckForUpdates());
    installer.ProcessAll(nullptr);
    EXPECT_NE(Utf8(installer.GetErrorText()), "");
    TwXMLItem state;
    state.LoadFromFile(Path("/inst/setup.state"));
    EXPECT_EQ(Utf8(state.GetAttribute(TwString("time"))), "2026-01-01 10:00:00");
    TwList<TwXMLItem*> files;
    state.CollectSubItems(TwString("file"), files);
    // The old entry and both new ones: whatever the failure left is named.
    EXPECT_EQ(files.Count(), 3);
}

TEST_F(TwUpdateInstallerTest, ServerFailuresAndMissingRecord) {
    indexText = "";
    TwUpdateInstaller installer(Path("/inst"), nullptr, TwString());
    EXPECT_EQ(MessageOf([&] { installer.CheckForUpdates(); }),
              "Could not connect the server. Please try again later.");
    EXPECT_EQ(MessageOf([&] { TwUpdateInstaller missing(Path("/nowhere"), nullptr, TwString()); }),
              "Software definition file has not been found. Please reinstall the application.");
}

TEST_F(TwUpdateInstallerTest, UpdatePackageModeInstallsThePayload) {
    TwXMLItem info;
    ParseInto(
        info,
        R"(<updateinformation name="Fix 1" time="2026-02-01 09:00:00">Text.</updateinformation>)");
    TwUpdateInstaller installer(Path("/inst"), &info, TwString());
    EXPECT_NE(Utf8(installer.GetPackageDescription()).find("<b>Fix 1</b>"), std::string::npos);
    TwMemoryStream payload;
    payload.Write(package.data(), static_cast<std::int32_t>(package.size()));
    installer.SetPayload(&payload);
    installer.ProcessAll(nullptr);
    EXPECT_EQ(Utf8(installer.GetErrorText()), "");
    EXPECT_EQ(ReadFile(Native("/inst/vst/TwFake.so")), "new plug-in");
    // The same update a second time is refused.
    TwUpdateInstaller second(Path("/inst"), &info, TwString());
    second.SetPayload(&payload);
    second.ProcessAll(nullptr);
    EXPECT_EQ(Utf8(second.GetErrorText()), "This update is already installed.");
}

TEST_F(TwUpdateInstallerTest, InstalledProgramUpdatesFromTheCommandLine) {
    // The installed setup program beside its record, as the "Update Quillbox" entry starts it.
    std::filesystem::copy_file(TW_SETUP_BARE_PROGRAM, Native("/inst/setup"));
    const std::string command = "'" + Native("/inst/setup") + "' update";
    const TwCommandResult listing = TwRunCommand(command, std::chrono::minutes(1));
    ASSERT_TRUE(listing.finished);
    EXPECT_EQ(listing.exitCode, 0) << listing.output;
    EXPECT_NE(listing.output.find("Update: Fix 1"), std::string::npos) << listing.output;
    EXPECT_EQ(ReadFile(Native("/inst/vst/TwFake.so")), "old plug-in");

    const TwCommandResult run = TwRunCommand(command + " --yes", std::chrono::minutes(1));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadFile(Native("/inst/vst/TwFake.so")), "new plug-in");
    const TwCommandResult again = TwRunCommand(command + " --yes", std::chrono::minutes(1));
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("No updates or packages are available at the moment."),
              std::string::npos);
}

// Records what the maintenance entry points ask of the window, and runs it as Process would.
class TwRecordingFrontEnd : public TwUpdateInstallerFrontEnd {
public:
    void Show(TwUpdateInstaller&) override { ++shown; }
    void RunModal(TwUpdateInstaller& installer) override {
        ++modal;
        installer.ProcessAll(nullptr);
        errorText = Utf8(installer.GetErrorText());
    }
    void ShowInformation(const TwString& text) override {
        messages.push_back("information: " + Utf8(text));
    }
    void ShowError(const TwString& text) override { messages.push_back("error: " + Utf8(text)); }

    int shown = 0;
    int modal = 0;
    std::string errorText;
    std::vector<std::string> messages;
};

TEST_F(TwUpdateInstallerTest, UpdatePackageProgramFindsItsInstallation) {
    // A setup program carrying the package as its payload, with update information.
    TwXMLItem definition;
    ParseInto(
        definition,
        R"(<install name="Quillbox"><updateinformation name="Fix 1" time="2026-02-01 09:00:00"/></install>)");
    // The trailer: magic and the payload's size, 64-bit little-endian.
    std::string program = "program image" + package + TwSfx::Magic;
    for (int i = 0; i < 8; ++i) {
        program += static_cast<char>((package.size() >> (8 * i)) & 0xff);
    }
    WriteFile(Native("/package-setup"), program);
    TwSfx payload(Path("/package-setup"));
    ASSERT_TRUE(payload.IsOpen());

    TwRecordingFrontEnd missing;
    EXPECT_FALSE(
        InstallUpdatePackage(definition, payload, Path("/package-setup"), Path("/keys"), missing));
    EXPECT_EQ(missing.modal, 0);
    ASSERT_EQ(missing.messages.size(), 1u);
    EXPECT_EQ(missing.messages[0].rfind("error: No installation has been found", 0), 0u);

    const TwRegistryKey hive = TwRegistryKey::OpenHive(Path("/keys"), TwString(TwLocalMachineHive));
    TwRegistryKey uninstallKey;
    uninstallKey.Create(hive, TwString(TwUninstallKeyPath));
    TwRegistryKey key;
    key.Create(uninstallKey, TwString("Quillbox"));
    key.SetString(TwString("UninstallString"), Path("/inst/setup"));
    key.Close();
    WriteFile(Native("/inst/setup"), "old setup");
    TwRecordingFrontEnd found;
    EXPECT_TRUE(
        InstallUpdatePackage(definition, payload, Path("/package-setup"), Path("/keys"), found));
    EXPECT_EQ(found.errorText, "");
    EXPECT_EQ(ReadFile(Native("/inst/vst/TwFake.so")), "new plug-in");
    // The installed setup program is this program without its payload.
    EXPECT_EQ(ReadFile(Native("/inst/setup")), "program image");
}

TEST_F(TwUpdateInstallerTest, RunUpdateInstallerWithoutServerOrOffers) {
    WriteFile(Native("/plain/setup.state"), "<install name=\"Q\" mainpath=\"/x\"/>");
    // No update server named anywhere: said as an information, not as a fault of the software.
    TwRecordingFrontEnd unsupported;
    RunUpdateInstaller(Path("/plain"), unsupported);
    EXPECT_EQ(unsupported.modal, 0);
    ASSERT_EQ(unsupported.messages.size(), 1u);
    EXPECT_EQ(unsupported.messages[0],
              "information: No update server is configured, so no updates can be looked for.");

    indexText = "<index/>";
    TwRecordingFrontEnd nothing;
    RunUpdateInstaller(Path("/inst"), nothing);
    EXPECT_EQ(nothing.shown, 1);
    EXPECT_EQ(nothing.modal, 0);
    ASSERT_EQ(nothing.messages.size(), 1u);
    EXPECT_EQ(nothing.messages[0],
              "information: No updates or packages are available at the moment.");
}

TEST_F(TwUpdateInstallerTest, OffersAfterInstallOnlyWhenAsked) {
    struct Case {
        const char* definition;
        const char* setupPath;
        bool checked;
    };
    const std::string setup = Native("/inst/setup");
    const Case cases[] = {
        {R"(<install updateaddress="x"/>)", setup.c_str(), true},
        {R"(<install updateaddress="x"><executeupdate enabled="0"/></install>)", setup.c_str(),
         false},
        {R"(<install/>)", setup.c_str(), false},
        {R"(<install updateaddress="x"/>)", "", false},
    };
    for (const Case& test : cases) {
        TwXMLItem definition;
        ParseInto(definition, test.definition);
        TwRecordingFrontEnd frontEnd;
        EXPECT_EQ(OfferUpdatesAfterInstall(definition, FromNativePath(test.setupPath), frontEnd),
                  test.checked)
            << test.definition;
        // The check runs on the installation's record, whose server offers the update.
        EXPECT_EQ(frontEnd.modal, test.checked ? 1 : 0) << test.definition;
    }
}

} // namespace
