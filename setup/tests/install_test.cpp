// An installer built from fixture files installs into a temporary home and is removed again:
// through the install and uninstall threads, and through the program's command line.
#include "foundation/core/exception.h"
#include "setup/install_choices.h"
#include "setup/install_thread.h"
#include "setup/path_macros.h"
#include "setup/payload_builder.h"
#include "setup/registry_key.h"
#include "setup/setup_progress.h"
#include "setup/sfx.h"
#include "setup/uninstall_thread.h"
#include "setup_test_support.h"
#include "streams/path.h"
#include "styles/textured/textured_style.h"
#include "testing/bounded_wait.h"
#include "testing/child_process.h"
#include "xml/large_resource_library.h"
#include "xml/xml_item.h"

#include <elf.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Stages fixture files, builds a setup program from them, and installs and removes its payload in
// two ways: by running the install and uninstall threads in this process, and by starting the
// program with command words. Install opens the payload inside the built program, may alter the
// parsed definition, and answers the thread's error text, empty on success. A run leaves
// setup.state behind, and that record is the definition the uninstall thread works from. Failure
// tests change the program's bytes or the definition, or throw from the progress object, and then
// check what is left on disk.
const std::string Template = std::string(TW_SETUP_DATA_DIR) + "/setup_definition.xml";
// The setup program without a payload. The copy left in the main folder after an install must
// equal it byte for byte.
const std::string Bare = TW_SETUP_BARE_PROGRAM;
const char* const WebAddress = "https://example.org/quillbox";

// Runs the shell command (a setup program), bounded in time; its exit code, -1 when it was
// stopped at the time-out.
int RunProgram(const std::string& command) {
    const TwCommandResult result = TwRunCommand(command, std::chrono::minutes(2));
    // Recorded here because callers that expect a refusal only ask for a non-zero code, which the
    // -1 of a time-out would satisfy too.
    EXPECT_TRUE(result.finished) << command << " did not end";
    return result.finished ? result.exitCode : -1;
}

// Whether a 64-bit ELF image has a section of that name.
bool HasSection(const std::string& image, const std::string& name) {
    Elf64_Ehdr header{};
    if (image.size() < sizeof header) {
        return false;
    }
    // Copied out of the string, whose bytes need not be aligned for the header's fields.
    std::memcpy(&header, image.data(), sizeof header);
    // Reads the section header at an index. One that would reach beyond the image stays all zero
    // and is not read.
    const auto section = [&](std::size_t index) {
        Elf64_Shdr entry{};
        const std::size_t at = header.e_shoff + index * header.e_shentsize;
        if (at + sizeof entry <= image.size()) {
            std::memcpy(&entry, image.data() + at, sizeof entry);
        }
        return entry;
    };
    // Section names are not in the headers themselves; each header holds an offset into the string
    // table that e_shstrndx points to.
    const Elf64_Shdr names = section(header.e_shstrndx);
    for (std::size_t index = 0; index < header.e_shnum; ++index) {
        const std::size_t at = names.sh_offset + section(index).sh_name;
        // One character more than the name is compared, the terminating zero. For ".symtab" that
        // is 8 characters, so ".symtab_shndx" does not match.
        if (at < image.size() &&
            image.compare(at, name.size() + 1, name.c_str(), name.size() + 1) == 0) {
            return true;
        }
    }
    return false;
}

// Fails the run at the first file operation whose text holds marker, after the files before it
// were written: as the wizard's Exit and window close do when stop is set (a stop request to the
// thread, then the report throws), otherwise as a failure would.
class TwFailingProgress final : public TwSetupProgress {
public:
    TwFailingProgress(const std::string& marker, bool stop) : marker(marker), stop(stop) {}
    void SetStatus(const TwString&) override {}
    void SetOperation(const TwString& text) override {
        // The marker may be any part of the text, so "creating file" with the start of a path
        // picks the first file below that folder. Other operations pass unhindered.
        if (Utf8(text).find(marker) == std::string::npos) {
            return;
        }
        if (stop) {
            // Requested before the throw, so the stop is already set when the exception reaches
            // the thread. This alone separates an abort, which is taken back, from a failure,
            // which stays recorded. The thread pointer must be set by then.
            thread->RequestStop();
            throw TwException(TwString(), TwString("Installation has been aborted."), 0);
        }
        throw TwException(TwString(), TwString("Disk full."), 0);
    }
    void SetFileProgress(std::int64_t, std::int64_t) override {}
    void SetTotalProgress(std::int64_t, std::int64_t) override {}

    // The thread the run is on (set before it starts).
    TwThread* thread = nullptr;

private:
    std::string marker;
    bool stop = false;
};

// Gives each test a freshly built setup program in its own folder, with helpers that run an
// installation, read the uninstall entry, and tell where a staged file ends up.
class TwInstallTest : public TwSetupTest {
protected:
    void SetUp() override {
        TwSetupTest::SetUp();
        // A build's bundle folder, style library and presets, staged as the builder does.
        const std::string library = GetFixtureFiles()[1].content;
        // The same fixture content serves as the VST 2.4 and the VST3 library; later tests compare
        // the installed bundle with this entry.
        WriteFile(Native("/build/bundle/vst/TwFake.so"), library);
        WriteFile(Native("/build/bundle/vst3/TwFake.vst3/Contents/x86_64-linux/TwFake.so"),
                  library);
        // Lies in the bundle folder but is not named in the plug-ins below, so it must not reach
        // the payload.
        WriteFile(Native("/build/bundle/vst/TwOther.so"), "not carried");
        WriteFile(Native("/build/twstyle.twrf"), "style");
        WriteFile(Native("/build/presets/TwFakepresets.xml"), "<presets/>\n");
        WriteFile(Native("/LICENCE.TXT"), "Licence terms.\n");
        TwPayloadSources sources;
        sources.bundleFolder = Path("/build/bundle");
        sources.plugins.Add(TwString("TwFake"));
        sources.licenceFile = Path("/LICENCE.TXT");
        sources.styleFile = Path("/build/twstyle.twrf");
        sources.presetFolder = Path("/build/presets");
        // Staging has to precede the build, which takes its files from the staged folder.
        StagePayload(sources, Path("/staging"));
        program = Native("/quillbox-setup");
        BuildSetupProgram(FromNativePath(Bare.c_str()), FromNativePath(Template.c_str()),
                          Path("/staging"), TwString(WebAddress), FromNativePath(program.c_str()));
        // The main folder expected for a single user. Install compares the default choice with it,
        // and the other expected paths build on it.
        mainPath = home + "/.local/share/Tarvelwork/Quillbox 6";
    }

    // Runs the install thread on the program's payload for one user; answers its error text.
    std::string Install(const std::function<void(TwXMLItem&)>& change = nullptr,
                        TwSetupProgress* progress = nullptr) {
        // The payload, the library and the definition are locals the request points into or
        // depends on, so the thread must have ended before this function returns.
        TwSfx payload(FromNativePath(program.c_str()));
        TwLargeResourceLibrary library;
        library.Open(payload);
        TwXMLItem& root = library.GetDirectory();
        // Alters only the parsed definition in memory; the program file stays as it is. It runs
        // before the default choices, so these already see the change.
        if (change) {
            change(root);
        }
        TwPathMacros macros;
        macros.CreatePathMacros(TwInstallScope{});
        TwInstallRequest request;
        request.definition = &root;
        request.library = &library;
        request.programPath = FromNativePath(program.c_str());
        request.mainPath = ApplyDefaultChoices(root, macros);
        request.macros = macros;
        request.keyStoreFolder = GetKeyStoreFolder(false);
        request.webAddress = TwString(WebAddress);
        request.progress = progress;
        EXPECT_EQ(Utf8(request.mainPath), mainPath);
        TwInstallThread thread(request);
        // For a null progress or one of another kind the cast gives null and nothing is set. It
        // has to happen before Start, since the run may reach the marker at once.
        if (auto* failing = dynamic_cast<TwFailingProgress*>(progress)) {
            failing->thread = &thread;
        }
        thread.Start();
        // Set up ahead of the wait and in force until the function returns, so a hanging thread is
        // covered.
        TwWaitBound installing("the install thread");
        EXPECT_TRUE(thread.Wait(-1));
        return Utf8(thread.GetErrorText());
    }

    // Walks from the hive through the uninstall path to the product's key, in the same one-user
    // key store the install request names. A missing key throws, and the tests use that message as
    // proof that the entry is gone.
    TwString UninstallValue(const char* name) const {
        const TwRegistryKey hive =
            TwRegistryKey::OpenHive(GetKeyStoreFolder(false), TwString(TwLocalMachineHive));
        TwRegistryKey uninstall;
        uninstall.Open(hive, TwString(TwUninstallKeyPath));
        TwRegistryKey key;
        key.Open(uninstall, TwString("Tarvelwork Quillbox 6"));
        return key.GetValue(TwString(name));
    }

    // Where each fixture file lands for one user.
    std::string Installed(const std::string& staged) const {
        // Maps the first folder of a staged path to its target: "vst/TwFake.so" becomes
        // .vst/TwFake.so below the home folder. The slash in each prefix keeps "vst/" from
        // matching "vst3/" paths, so the order of the rows does not matter.
        const std::pair<const char*, std::string> roots[] = {
            {"general/", mainPath + "/"},
            {"vst/", home + "/.vst/"},
            {"vst3/", home + "/.vst3/"},
            {"presets/", home + "/.local/share/Tarvelwork/"}};
        for (const auto& [prefix, target] : roots) {
            if (staged.rfind(prefix, 0) == 0) {
                return target + staged.substr(std::string(prefix).size());
            }
        }
        // No known prefix matched; an empty path is answered.
        return std::string();
    }

    std::string program;
    std::string mainPath;
};

// A run stopped while the files are copied takes back everything it wrote: no file, no setup
// program, no record, no entry; a run that fails instead stays recorded, so that the uninstaller
// removes what it wrote.
TEST_F(TwInstallTest, StoppedInstallationTakesBackWhatItWrote) {
    // The .vst files are written before the first .vst3 one, so by the time of the stop there is
    // something to take back.
    TwFailingProgress stopping("creating file " + home + "/.vst3", true);
    ASSERT_EQ(Install(nullptr, &stopping), "Installation has been aborted.");
    EXPECT_FALSE(fs::exists(home + "/.vst")) << "the VST 2.4 libraries written before the stop";
    EXPECT_FALSE(fs::exists(home + "/.vst3"));
    EXPECT_FALSE(fs::exists(mainPath));
    EXPECT_FALSE(fs::exists(home + "/.local/share/Tarvelwork/TwFake"));
    // Only the start of the message is compared, so it does not matter which key on the way is the
    // missing one.
    EXPECT_EQ(MessageOf([&] {
                  (void)UninstallValue("UninstallString");
              }).rfind("Cannot open registry key ", 0),
              0u)
        << "no uninstall entry";
}

TEST_F(TwInstallTest, FailedInstallationIsRecordedAndRemovable) {
    // The same point of failure as in the stopped run, but without a stop request, so the files
    // written so far must stay.
    TwFailingProgress failing("creating file " + home + "/.vst3", false);
    ASSERT_EQ(Install(nullptr, &failing), "Disk full.");
    // Without a file on disk the removal below would prove nothing.
    ASSERT_TRUE(fs::exists(home + "/.vst/TwFake.so"));
    // What was written is on record: the key and setup.state, beside the setup program.
    ASSERT_TRUE(fs::exists(mainPath + "/setup.state"));
    EXPECT_EQ(Utf8(UninstallValue("UninstallString")), mainPath + "/setup");

    // The record serves as the definition of the removal. It has to outlive the thread, since the
    // request only points to it.
    TwXMLItem record;
    record.LoadFromFile(FromNativePath((mainPath + "/setup.state").c_str()));
    TwUninstallRequest request;
    request.definition = &record;
    request.mainPath = FromNativePath(mainPath.c_str());
    UninstallThread thread(request);
    thread.Start();
    {
        TwWaitBound uninstalling("the uninstall thread");
        ASSERT_TRUE(thread.Wait(-1));
    }
    EXPECT_EQ(Utf8(thread.GetErrorText()), "");
    EXPECT_FALSE(fs::exists(mainPath + "/setup.state"));
    // Presets are left out because the uninstaller keeps them on purpose. Files never written
    // before the failure pass as well, being absent anyway.
    for (const TwFixtureFile& file : GetFixtureFiles()) {
        if (file.staged.rfind("presets/", 0) != 0) {
            EXPECT_FALSE(fs::exists(Installed(file.staged))) << file.staged;
        }
    }
}

TEST_F(TwInstallTest, InstallsEverythingAndUninstallRemovesExactlyThat) {
    ASSERT_EQ(Install(), "");
    for (const TwFixtureFile& file : GetFixtureFiles()) {
        EXPECT_EQ(ReadFile(Installed(file.staged)), file.content) << file.staged;
    }
    // Not named among the plug-ins when staging, so it must not have come along.
    EXPECT_FALSE(fs::exists(home + "/.vst/TwOther.so"));
    // The style library lies in the folder the style window lists its styles from.
    TwTexturedStyle style;
    TwString styles;
    style.GetStyleFolder(styles);
    EXPECT_EQ(ReadFile(Utf8(CombinePath(styles, TwString("twstyle.twrf")))), "style");
    // The installed program is the bare one, without the payload.
    EXPECT_EQ(ReadFile(mainPath + "/setup"), ReadFile(Bare));
    // The uninstall entry and the menu links start this copy, so it needs its execute permission.
    EXPECT_TRUE((fs::status(mainPath + "/setup").permissions() & fs::perms::owner_exec) !=
                fs::perms::none);

    TwXMLItem state;
    state.LoadFromFile(FromNativePath((mainPath + "/setup.state").c_str()));
    EXPECT_EQ(Utf8(state.GetAttribute(TwString("mainpath"))), mainPath);
    EXPECT_EQ(Utf8(state.GetAttribute(TwString("adminrights"))), "0");
    TwList<TwXMLItem*> directories;
    state.CollectSubItems(TwString("directory"), directories);
    // The two plug-in folders follow the first entry in this order; the checks by index depend on
    // it.
    ASSERT_EQ(directories.Count(), 3);
    EXPECT_EQ(Utf8(directories[1]->GetAttribute(TwString("path"))), home + "/.vst");
    EXPECT_EQ(Utf8(directories[2]->GetAttribute(TwString("path"))), home + "/.vst3");

    EXPECT_EQ(Utf8(UninstallValue("InstallLocation")), mainPath);
    EXPECT_EQ(Utf8(UninstallValue("UninstallString")), mainPath + "/setup");
    EXPECT_EQ(Utf8(UninstallValue("DisplayName")), "Tarvelwork Quillbox 6");
    EXPECT_EQ(Utf8(UninstallValue("NoModify")), "1");

    const std::string menu = home + "/.local/share/applications/Tarvelwork/Quillbox/";
    const std::string uninstallLink = ReadFile(menu + "Uninstall Quillbox.desktop");
    // The quotes around the path matter: the main folder's name "Quillbox 6" holds a space, which
    // would otherwise split the command of the desktop entry.
    EXPECT_NE(uninstallLink.find("Exec=\"" + mainPath + "/setup\" uninstall\n"), std::string::npos)
        << uninstallLink;
    const std::string updateLink = ReadFile(menu + "Update Quillbox.desktop");
    EXPECT_NE(updateLink.find("Exec=\"" + mainPath + "/setup\" update\n"), std::string::npos)
        << updateLink;
    EXPECT_NE(ReadFile(menu + "Quillbox website.desktop").find(std::string("URL=") + WebAddress),
              std::string::npos);

    // A preset the user changed is kept by the uninstaller, as is the running setup program.
    const std::string preset = home + "/.local/share/Tarvelwork/TwFake/TwFakepresets.xml";
    // Differs from the installed content, so the comparison after the removal shows that the file
    // was neither deleted nor replaced.
    WriteFile(preset, "<presets changed=\"1\"/>");

    // Loaded again from disk, so the removal works from what the install recorded and not from
    // objects left over from it.
    TwXMLItem record;
    record.LoadFromFile(FromNativePath((mainPath + "/setup.state").c_str()));
    TwUninstallRequest request;
    request.definition = &record;
    request.mainPath = FromNativePath(mainPath.c_str());
    UninstallThread thread(request);
    thread.Start();
    {
        TwWaitBound uninstalling("the uninstall thread");
        ASSERT_TRUE(thread.Wait(-1));
    }
    EXPECT_EQ(Utf8(thread.GetErrorText()), "");
    // The shared style library and the presets are kept on purpose, with their folders: no
    // failure, and they are named.
    EXPECT_EQ(thread.GetFailures(), 0);
    // The style library is listed before the preset, and the checks by index rely on that order.
    ASSERT_EQ(thread.GetKeptFiles().Count(), 2);
    EXPECT_EQ(Utf8(thread.GetKeptFiles()[0]), home + "/.local/share/TwTexturedStyles/twstyle.twrf");
    EXPECT_EQ(Utf8(thread.GetKeptFiles()[1]), preset);

    EXPECT_EQ(ReadFile(preset), "<presets changed=\"1\"/>");
    EXPECT_TRUE(fs::exists(mainPath + "/setup"));
    EXPECT_FALSE(fs::exists(mainPath + "/setup.state"));
    EXPECT_FALSE(fs::exists(mainPath + "/LICENCE.TXT"));
    EXPECT_FALSE(fs::exists(home + "/.vst/TwFake.so"));
    EXPECT_FALSE(fs::exists(home + "/.vst/twstyle.twrf"));
    EXPECT_FALSE(fs::exists(home + "/.vst3/TwFake.vst3"));
    // The whole menu folder goes, not just the three links in it.
    EXPECT_FALSE(fs::exists(menu));
    // The message names the product's own key, so the hive and the uninstall path still open and
    // only the last step fails.
    EXPECT_EQ(MessageOf([&] { (void)UninstallValue("InstallLocation"); }),
              "Cannot open registry key Tarvelwork Quillbox 6.");
}

TEST_F(TwInstallTest, DamagedPayloadsAndEscapingNamesWriteNothing) {
    // Taken from the intact program, before a case changes its bytes.
    const std::int64_t payloadStart = TwSfx(FromNativePath(program.c_str())).GetPayloadStart();
    const std::string good = ReadFile(program);
    // Either damage rewrites the program file or change alters the parsed definition; the one not
    // used is null. The message is what Install must answer.
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::function<void(TwXMLItem&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"changed byte in a file stream",
         [&] {
             std::string bytes = good;
             // An exclusive or with a non-zero value changes the byte whatever it was, so the
             // damage cannot turn out to have no effect.
             bytes[static_cast<std::size_t>(payloadStart) + 300] ^= 0x55;
             WriteFile(program, bytes);
         },
         nullptr, "Source compressed stream has invalid content."},
        {"file entry beyond the data", nullptr,
         [](TwXMLItem& root) {
             TwList<TwXMLItem*> files;
             root.CollectSubItems(TwString("file"), files);
             // The last file is altered, so the ones before it are sound. Were entries checked
             // only as each file is written, those would already be on disk, and the folder checks
             // below would fail.
             files[files.Count() - 1]->SetAttribute(TwString("filestart"), TwString("99999999"));
         },
         "Invalid large resource library format."},
        {"size larger than the stream", nullptr,
         [](TwXMLItem& root) {
             TwList<TwXMLItem*> files;
             root.CollectSubItems(TwString("file"), files);
             // The entry itself still lies within the data; only the size claimed for its content
             // is wrong, which gives a different message from the case above.
             files[files.Count() - 1]->SetAttribute(TwString("filesize"), TwString("200001"));
         },
         "The installer payload is damaged or truncated. Please download the installer again."},
        {"parent folder in a name", nullptr,
         [](TwXMLItem& root) {
             TwList<TwXMLItem*> files;
             root.CollectSubItems(TwString("file"), files);
             files[files.Count() - 1]->SetAttribute(TwString("name"), TwString("../../escape.so"));
         },
         "The installer refers to the unsafe name \"../../escape.so\"."},
        {"absolute folder name", nullptr,
         [](TwXMLItem& root) {
             TwList<TwXMLItem*> dirs;
             root.CollectSubItems(TwString("dir"), dirs);
             // An absolute name would replace the target folder instead of extending it, so folder
             // names are refused by the same rule as file names.
             dirs[0]->SetAttribute(TwString("name"), TwString("/tmp/escape"));
         },
         "The installer refers to the unsafe name \"/tmp/escape\"."},
    };
    for (const Case& c : cases) {
        if (c.damage) {
            c.damage();
        }
        // Comes after the damage, because Install opens the program file anew each time.
        EXPECT_EQ(Install(c.change), c.message) << c.name;
        EXPECT_FALSE(fs::exists(home + "/.vst")) << c.name;
        EXPECT_FALSE(fs::exists(home + "/.vst3")) << c.name;
        EXPECT_FALSE(fs::exists(home + "/.local/share/Tarvelwork")) << c.name;
        EXPECT_FALSE(fs::exists(folder + "/escape.so")) << c.name;
        // Puts the intact program back, so that one case's damage does not decide the result of
        // the next.
        WriteFile(program, good);
    }
}

TEST_F(TwInstallTest, CommandLineInstallsAndUninstallsBelowAPrefix) {
    const std::string prefix = folder + "/prefix";
    const std::string log = folder + "/log.txt";
    const auto run = [&](const std::string& command, const std::string& words) {
        // Paths are quoted for the shell because the installed copy's folder holds a space. The
        // log is overwritten by each run, so it shows the latest one only.
        return RunProgram("'" + command + "' " + words + " --prefix '" + prefix + "' > '" + log +
                          "' 2>&1");
    };
    const std::string bundle = prefix + "/.vst3/TwFake.vst3/Contents/x86_64-linux/TwFake.so";
    const std::string setup = prefix + "/.local/share/Tarvelwork/Quillbox 6/setup";
    // Removed once by the installed copy beside setup.state, once by the installer itself, which
    // finds the installation through its uninstall entry.
    for (const std::string& uninstaller : {setup, program}) {
        // In the second round this installs again over whatever the first removal left below the
        // prefix.
        ASSERT_EQ(run(program, "install --yes"), 0) << ReadFile(log);
        EXPECT_EQ(ReadFile(bundle), GetFixtureFiles()[1].content);
        // With a prefix given, nothing may land in the home folder itself.
        EXPECT_FALSE(fs::exists(home + "/.vst3"));

        // Without --yes nothing is removed.
        EXPECT_NE(run(uninstaller, "uninstall"), 0);
        EXPECT_TRUE(fs::exists(bundle));

        ASSERT_EQ(run(uninstaller, "uninstall --yes"), 0) << ReadFile(log);
        EXPECT_FALSE(fs::exists(prefix + "/.vst3/TwFake.vst3")) << uninstaller;
        EXPECT_FALSE(fs::exists(prefix + "/.local/share/Tarvelwork/Quillbox 6/setup.state"));
    }
}

TEST_F(TwInstallTest, SetupDatBesideTheProgramIsCheckedBeforeInstalling) {
    // The bare program with the payload beside it as setup.dat.
    const std::string dist = folder + "/dist";
    fs::create_directories(dist);
    fs::copy_file(Bare, dist + "/quillbox-setup");
    const std::string bytes = ReadFile(program);
    const auto start =
        static_cast<std::size_t>(TwSfx(FromNativePath(program.c_str())).GetPayloadStart());
    // The built program is the bare one, then the library, then a trailer. Cutting off everything
    // before the start and the trailer at the end leaves just the library, which is what setup.dat
    // has to hold.
    const std::string library = bytes.substr(start, bytes.size() - start - TwSfx::TrailerSize);
    WriteFile(dist + "/setup.dat", library);

    const std::string prefix = folder + "/prefix";
    const std::string log = folder + "/log.txt";
    const auto run = [&](const std::string& words) {
        return RunProgram("'" + dist + "/quillbox-setup' " + words + " > '" + log + "' 2>&1");
    };
    const std::string install = "install --yes --prefix '" + prefix + "'";
    const std::string bundle = prefix + "/.vst3/TwFake.vst3/Contents/x86_64-linux/TwFake.so";
    const std::string corrupt = "We are very sorry, but the installer is corrupt.";

    // The payload is intact here, so a missing digest file alone is enough for a refusal.
    EXPECT_NE(run(install), 0) << "no setup.dat.md5";
    EXPECT_NE(ReadFile(log).find(corrupt), std::string::npos) << ReadFile(log);
    // Writes the digest of the intact file; both the damaged and the restored payload below are
    // measured against it.
    ASSERT_EQ(run("md5 '" + dist + "/setup.dat'"), 0);
    std::string damaged = library;
    // Flips a single bit and leaves the size unchanged, so a check of the length would not notice
    // it.
    damaged[10] ^= 1;
    WriteFile(dist + "/setup.dat", damaged);
    EXPECT_NE(run(install), 0) << "digest mismatch";
    EXPECT_NE(ReadFile(log).find(corrupt), std::string::npos) << ReadFile(log);
    // Covers both refused runs, since they used the same prefix.
    EXPECT_FALSE(fs::exists(prefix + "/.vst3"));

    // With the original bytes back, the digest written earlier matches again and need not be made
    // anew.
    WriteFile(dist + "/setup.dat", library);
    ASSERT_EQ(run(install), 0) << ReadFile(log);
    EXPECT_EQ(ReadFile(bundle), GetFixtureFiles()[1].content);
}

// Whatever the installer is to carry must be there: the build of the installer stops, naming
// the missing file, instead of packing an installer without it.
TEST_F(TwInstallTest, StagingRefusesMissingContentsAndFailedStrips) {
    // The message is a string here, not a literal, because most of them contain the test's folder.
    struct Case {
        const char* name;
        std::function<void(TwPayloadSources&)> change;
        std::string message;
    };
    // Each change spoils one part of an otherwise complete set of sources. The preset case names a
    // folder that exists but lacks the plug-in's preset file, so the file itself must be looked
    // for. The strip case uses the shell command "false", which does nothing but fail, and its
    // message names the staged copy, not the built library.
    const Case cases[] = {
        {"plug-in", [](TwPayloadSources& s) { s.plugins.Add(TwString("TwMissing")); },
         "The plug-in \"TwMissing\" has not been built."},
        {"style library", [&](TwPayloadSources& s) { s.styleFile = Path("/build/none.twrf"); },
         "The payload file \"" + folder + "/build/none.twrf\" does not exist."},
        {"preset file", [&](TwPayloadSources& s) { s.presetFolder = Path("/build/bundle"); },
         "The payload file \"" + folder + "/build/bundle/TwFakepresets.xml\" does not exist."},
        {"licence", [&](TwPayloadSources& s) { s.licenceFile = Path("/NONE.TXT"); },
         "The payload file \"" + folder + "/NONE.TXT\" does not exist."},
        {"strip", [](TwPayloadSources& s) { s.stripProgram = TwString("false"); },
         "Could not strip \"" + folder + "/again/vst/TwFake.so\"."},
    };
    for (const Case& c : cases) {
        // Built anew for each case, since a change would otherwise carry over into the next.
        TwPayloadSources sources;
        sources.bundleFolder = Path("/build/bundle");
        sources.licenceFile = Path("/LICENCE.TXT");
        sources.styleFile = Path("/build/twstyle.twrf");
        sources.presetFolder = Path("/build/presets");
        sources.plugins.Add(TwString("TwFake"));
        c.change(sources);
        EXPECT_EQ(MessageOf([&] { StagePayload(sources, Path("/again")); }), c.message) << c.name;
    }
    // A section whose folder was never staged is refused too.
    fs::remove_all(Native("/staging/styles"));
    // Uses the staging that SetUp completed, less its styles folder, so the template's reference
    // to that folder is the only thing left unmet.
    EXPECT_EQ(MessageOf([&] {
                  BuildSetupProgram(FromNativePath(Bare.c_str()), FromNativePath(Template.c_str()),
                                    Path("/staging"), TwString(), Path("/again/setup"));
              }),
              "The payload folder \"" + folder + "/staging/styles\" does not exist.");
}

// The build packs the style library the style pack target draws (the path the installer's build
// hands the builder).
TEST(TwInstallerBuildTest, StylePackIsWhereTheInstallerBuildTakesIt) {
    // Needs no installation, only the path compiled in, and therefore no fixture. The assertion
    // comes first because asking for the size of a missing file would throw.
    ASSERT_TRUE(fs::is_regular_file(TW_SETUP_STYLE_PACK)) << TW_SETUP_STYLE_PACK;
    EXPECT_GT(fs::file_size(TW_SETUP_STYLE_PACK), 0u);
}

TEST_F(TwInstallTest, StagedLibrariesLoseTheirSymbolTable) {
    const std::string strip = TW_SETUP_STRIP_PROGRAM;
    if (strip.empty()) {
        GTEST_SKIP() << "the build has no strip program";
    }
    // A small ELF image with a symbol table (the payload builder's program) stands in for both
    // libraries of the plug-in.
    const std::string image = ReadFile(TW_SETUP_BUILDER_PROGRAM);
    // Makes sure the table is there to begin with; otherwise its absence after staging would prove
    // nothing.
    ASSERT_TRUE(HasSection(image, ".symtab"));
    const std::string vst3 = "/vst3/TwFake.vst3/Contents/x86_64-linux/TwFake.so";
    // Replaces the libraries SetUp wrote, which are plain fixture content, with a real ELF image
    // that strip can process.
    WriteFile(Native("/build/bundle/vst/TwFake.so"), image);
    WriteFile(Native("/build/bundle" + vst3), image);
    // Neither a style file nor a preset folder is set, and staging goes through without them.
    TwPayloadSources sources;
    sources.bundleFolder = Path("/build/bundle");
    sources.licenceFile = Path("/LICENCE.TXT");
    sources.plugins.Add(TwString("TwFake"));
    sources.stripProgram = FromNativePath(strip.c_str());
    StagePayload(sources, Path("/stripped"));
    for (const std::string& library : {std::string("/vst/TwFake.so"), vst3}) {
        const std::string staged = ReadFile(Native("/stripped" + library));
        EXPECT_FALSE(HasSection(staged, ".symtab")) << library;
        // The dynamic symbols must survive: the loader needs them to find what a library exports,
        // so a plug-in without them could not be used.
        EXPECT_TRUE(HasSection(staged, ".dynsym")) << library;
        EXPECT_LT(staged.size(), image.size()) << library;
    }
}

TEST_F(TwInstallTest, ProgramWritesTheDigestFile) {
    // "abc" is a standard MD5 test input, so the expected digest is known independently of this
    // program.
    WriteFile(folder + "/setup.dat", "abc");
    const std::string log = folder + "/log.txt";
    // The command word is in capitals here and in small letters in the setup.dat test; both are
    // accepted.
    ASSERT_EQ(RunProgram("'" + program + "' MD5 '" + folder + "/setup.dat' > '" + log + "'"), 0);
    // The digest goes beside the file under its full name plus ".md5", in capital hex digits and
    // ended by a line feed.
    EXPECT_EQ(ReadFile(folder + "/setup.dat.md5"), "900150983CD24FB0D6963F7D28E17F72\n");
    EXPECT_NE(ReadFile(log).find("Resulting hash: 900150983CD24FB0D6963F7D28E17F72"),
              std::string::npos);
}

} // namespace
