// The maintenance windows headless: the update installer window over a loopback update server
// (offers, summary, processing and its closing box, the exit question) and the downloader's
// progress window when no mirror answers.
#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/core/top_window.h"
#include "controls/stml/document.h"
#include "layout/dialogs/progress_window.h"
#include "layout/tests/message_box_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "setup/payload_writer.h"
#include "setup/sha256.h"
#include "setup/tests/setup_test_support.h"
#include "setup/update_installer.h"
#include "setup/wizard/downloader_window.h"
#include "setup/wizard/uninstall_window.h"
#include "setup/wizard/update_installer_window.h"
#include "setup/wizard/wizard_run.h"
#include "streams/memory_stream.h"
#include "streams/path.h"
#include "testing/loopback_server.h"
#include "windows/virtual_keys.h"
#include "xml/xml_item.h"

#include <string>

namespace {

using WindowDriver = ModalWindowDriver<TwUpdateInstallerWindow>;

// The box's text, or the markup of its rich text.
TwString MessageOfBox(const TwMessageDialogWindow& box) {
    const auto* data = box.GetMessageStatic()->GetContent().GetData();
    return data->richText != nullptr ? data->richText->GetSource() : data->text;
}

// An installation with one file; the server offers an update that replaces it and a package.
class TwUpdateInstallerWindowTest : public TwSetupTest {
protected:
    void SetUp() override {
        TwSetupTest::SetUp();
        // Both this text and the one in MakePackage are 11 bytes long, matching the filesize in
        // the record, so only the content tells whether the update ran.
        WriteFile(Native("/inst/vst/TwFake.so"), "old plug-in");
        // The server is a member and already has its port when SetUp runs, so the record can name
        // it as the update address.
        WriteFile(Native("/inst/setup.state"),
                  "<install name=\"Quillbox\" id=\"Q6\" mainpath=\"" + Native("/inst") +
                      "\" time=\"2026-01-01 10:00:00\" updateaddress=\"127.0.0.1:" +
                      std::to_string(server.GetPort()) +
                      "/upd\"><files name=\"VST\" enabled=\"1\" currentpath=\"" +
                      Native("/inst/vst") +
                      "\" path=\"vst\"><file name=\"TwFake.so\" op=\"create\" filestart=\"0\" "
                      "filesize=\"11\"/></files></install>\n");
        package = MakePackage();
        // Size and hash of Fix 1 are computed from the bytes the server will send. Pack borrows
        // the same hash with a size of 1000, a figure the summary test looks for; its download
        // would get an empty body, so no test here processes with it ticked.
        const std::string sha = Utf8(GetSha256Text(package.data(), package.size()));
        const std::string index =
            "<index><update name=\"Fix 1\" filename=\"updates/fix1.dat\" size=\"" +
            std::to_string(package.size()) + "\" time=\"2026-02-01 09:00:00\" sha256=\"" + sha +
            "\">Fixes.</update><update name=\"Pack\" package=\"1\" filename=\"pack.dat\" "
            "size=\"1000\" time=\"2026-02-02 00:00:00\" sha256=\"" +
            sha + "\">Presets.</update></index>";
        // The index text is copied into the responder because the local ends with SetUp, while the
        // package is read through this. A getindex request is answered first; otherwise
        // updatename=fix1, the stem of the index's filename and not its name Fix 1, brings the
        // package, and any other request an empty 200 reply.
        server.SetResponder([this, index](const TwLoopbackHTTPServer::Request& request) {
            const bool update = request.target.find("updatename=fix1") != std::string::npos;
            return TwLoopbackHTTPServer::Reply{TwLoopbackHTTPServer::MakeReply(
                200, "OK",
                request.target.find("op=getindex") != std::string::npos ? index
                : update                                                ? package
                                                                        : std::string())};
        });
    }

    // A package library whose section replaces TwFake.so.
    static std::string MakePackage() {
        TwPayloadWriter writer;
        TwXMLItem directory;
        TwMemoryStream text;
        const std::string xml =
            R"(<install><files path="vst"><file name="TwFake.so" op="update"/></files></install>)";
        text.Write(xml.data(), static_cast<std::int32_t>(xml.size()));
        text.Seek(0, 0);
        directory.Load(text);
        // The bytes go into the writer first, because the file element has to carry what AddBytes
        // returned by the time WriteLibrary stores the directory.
        SetEntryAttributes(*directory.GetSubItem(0)->GetSubItem(0),
                           writer.AddBytes("new plug-in", 11));
        TwMemoryStream out;
        writer.WriteLibrary(directory, out);
        return std::string(reinterpret_cast<const char*>(out.GetData()),
                           static_cast<std::size_t>(out.GetSize()));
    }

    static void Click(TwButton& button) { button.clickEvent.Fire(TwOnClickParams{}); }

    // Opens the update window, clicks Exit and answers the question with Yes or No. Both drivers
    // are started before RunModal, which returns only once the window has closed: one works the
    // update window, the other the question box that the Exit click brings up. After No, the
    // second step finds the window still open and ends it itself.
    void ExitAnswered(bool yes) {
        // A result that differs from the 1 of Exit, so that the final check can tell which of the
        // two ended the window.
        constexpr std::int32_t StillOpen = 5;
        TwUpdateInstaller installer(Path("/inst"), nullptr, TwString());
        ASSERT_TRUE(installer.CheckForUpdates());
        TwUpdateInstallerWindowFrontEnd frontEnd;
        WindowDriver steps(*gui.windows);
        steps.Then([](TwUpdateInstallerWindow& shown) { Click(*shown.GetExitButton()); })
            .Then([&](TwUpdateInstallerWindow& shown) { shown.EndModal(StillOpen); })
            .Start();
        TwString question;
        MessageBoxDriver boxes(*gui.windows);
        boxes
            .Then([&](TwMessageDialogWindow& box) { question = MessageOfBox(box); })
            // No is the default answer of a question that ends something.
            .Then(yes ? MessageBoxDriver::Click(*gui.system, 0)
                      : MessageBoxDriver::Key(*gui.system, TwVirtualKey::Return))
            .Start();
        frontEnd.RunModal(installer);
        EXPECT_EQ(Utf8(question), "Are you sure you want to close the application?");
        EXPECT_EQ(frontEnd.GetWindow()->GetWindowState().GetModalResult(), yes ? 1 : StillOpen);
        EXPECT_FALSE(frontEnd.GetWindow()->IsProcessing());
        // On either answer nothing was processed, so the installed file keeps its content.
        EXPECT_EQ(ReadFile(Native("/inst/vst/TwFake.so")), "old plug-in");
    }

    OffscreenGui gui{"TwUpdateInstallerWindowTest"};
    TwLoopbackHTTPServer server;
    std::string package;
};

} // namespace

TEST_F(TwUpdateInstallerWindowTest, TickedPackagesJoinTheSummaryAndProcessingEndsTheRun) {
    TwUpdateInstaller installer(Path("/inst"), nullptr, TwString());
    TwUpdateInstallerWindowFrontEnd frontEnd;
    // Show comes first here because the window is dereferenced before RunModal; ExitAnswered asks
    // for it only afterwards and needs no Show.
    frontEnd.Show(installer);
    ASSERT_TRUE(installer.CheckForUpdates());
    TwUpdateInstallerWindow& window = *frontEnd.GetWindow();
    EXPECT_EQ(Utf8(window.GetCaption()), "Update installer");

    std::string beforeTick;
    std::string ticked;
    WindowDriver steps(*gui.windows);
    steps
        .Then([&](TwUpdateInstallerWindow& shown) {
            // Of the two index entries, Pack carries package="1" and goes to the packages list,
            // while Fix 1 goes to the updates list.
            EXPECT_EQ(shown.GetUpdatesList()->GetItemCount(), 1);
            ASSERT_EQ(shown.GetPackagesList()->GetItemCount(), 1);
            beforeTick = Utf8(shown.GetSummaryText());
            // The list reports the tick as a click on the row's box would.
            shown.GetPackagesList()->SetItemCheck(0, 1, true);
        })
        .Then([&](TwUpdateInstallerWindow& shown) {
            // Reads the summary with Pack ticked, then unticks it, so that only Fix 1 is processed
            // in the next step.
            ticked = Utf8(shown.GetSummaryText());
            shown.GetPackagesList()->SetItemCheck(0, 0, true);
        })
        .Then([&](TwUpdateInstallerWindow& shown) {
            EXPECT_TRUE(shown.GetProcessButton()->GetFlags().IsEnabled());
            // The click only starts the processing and returns: the window is checked in the same
            // step, while the work is under way.
            Click(*shown.GetProcessButton());
            EXPECT_TRUE(shown.IsProcessing());
            EXPECT_FALSE(shown.GetProcessButton()->GetFlags().IsEnabled());
            EXPECT_FALSE(shown.GetSettingsPanel()->GetFlags().IsVisible());
            EXPECT_TRUE(shown.GetProcessingPanel()->GetFlags().IsVisible());
        })
        .Start();
    TwString finished;
    MessageBoxDriver boxes(*gui.windows);
    boxes.Then([&](TwMessageDialogWindow& box) { finished = MessageOfBox(box); })
        .Then(MessageBoxDriver::Key(*gui.system, TwVirtualKey::Return))
        .Start();
    frontEnd.RunModal(installer);

    // Expectations inside a step are silent if the step is never reached, so the count is checked
    // as well.
    EXPECT_EQ(steps.StepsTaken(), 3);
    EXPECT_NE(beforeTick.find("Number of packages: 0 of 1"), std::string::npos) << beforeTick;
    EXPECT_NE(ticked.find("Number of packages: 1 of 1"), std::string::npos) << ticked;
    EXPECT_NE(ticked.find("1000"), std::string::npos) << ticked; // the package's size joins
    EXPECT_EQ(Utf8(finished), "Updates has been successfuly installed.");
    // A finished run ends with 1, the same result as a confirmed Exit.
    EXPECT_EQ(window.GetWindowState().GetModalResult(), 1);
    EXPECT_EQ(ReadFile(Native("/inst/vst/TwFake.so")), "new plug-in");
    // The unticked package was not installed.
    TwXMLItem state;
    state.LoadFromFile(Path("/inst/setup.state"));
    EXPECT_EQ(state.FindSubItem(TwString("package")), nullptr);
}

// Exit before processing asks first: No keeps the window, Yes ends the run with 1. (One answer
// per test: each has a window system of its own.)
TEST_F(TwUpdateInstallerWindowTest, ExitAnsweredNoKeepsTheWindow) {
    ExitAnswered(false);
}
TEST_F(TwUpdateInstallerWindowTest, ExitAnsweredYesEndsTheRun) {
    ExitAnswered(true);
}

// "Update Quillbox" of an installation that names no update server, in a build without one:
// an information says so; no fault of the software is reported.
TEST_F(TwUpdateInstallerWindowTest, WithoutUpdateServerAnInformationSaysSo) {
    // The function returns a C string, so a first character other than 0 means that a server is
    // built in; the record below names none, and the information would not appear.
    if (*GetDefaultUpdateServer() != 0) {
        GTEST_SKIP() << "this build names an update server";
    }
    WriteFile(Native("/plain/setup.state"),
              "<install name=\"Quillbox\" id=\"Q6\" mainpath=\"" + Native("/plain") + "\"/>\n");
    MessageBoxDriver boxes(*gui.windows);
    TwString caption;
    TwString text;
    boxes
        .Then([&](TwMessageDialogWindow& box) {
            caption = box.GetCaption();
            text = MessageOfBox(box);
        })
        .Then(MessageBoxDriver::Click(*gui.system, 0))
        .Start();
    TwUpdateInstallerWindowFrontEnd frontEnd;
    RunUpdateInstaller(Path("/plain"), frontEnd);
    // One step reads the box and one closes it; 2 proves that the box appeared.
    EXPECT_EQ(boxes.StepsTaken(), 2);
    EXPECT_EQ(Utf8(caption), "Information");
    EXPECT_EQ(Utf8(text), "No update server is configured, so no updates can be looked for.");
}

TEST(TwDownloaderWindowTest, NoMirrorAnsweringShowsTheErrorAfterTheProgressWindow) {
    OffscreenGui gui("TwDownloaderWindowTest");
    TwLoopbackHTTPServer server;
    // Each request gets a 404, so the only mirror of the description fails without any connection
    // leaving the machine.
    server.SetResponder([](const TwLoopbackHTTPServer::Request&) {
        return TwLoopbackHTTPServer::Reply{TwLoopbackHTTPServer::MakeReply(404, "No", "")};
    });
    const std::string xml =
        "<downloader ID=\"Quillbox\"><Mirror>http://127.0.0.1:" + std::to_string(server.GetPort()) +
        "/m</Mirror></downloader>";
    TwMemoryStream description;
    description.Write(xml.data(), static_cast<std::int32_t>(xml.size()));
    description.Seek(0, 0);
    TwDownloaderOptions options;
    options.folder = FromNativePath((gui.home.GetRoot().string() + "/download").c_str());
    // The clock stands still at 0, so that nothing reckoned from the ticks depends on how fast the
    // test runs.
    options.ticks = [] { return std::uint32_t{0}; };
    options.timeoutMilliseconds = 5000;

    TwString message;
    bool seen = false;
    // The owner starts as null, which is also the value expected in the end, so seen has to prove
    // that the box step ran at all.
    TwControl* owner = nullptr;
    std::string progressCaption;
    MessageBoxDriver boxes(*gui.windows);
    boxes
        .Then([&](TwMessageDialogWindow& box) {
            message = MessageOfBox(box);
            seen = true;
            owner = box.GetWindowState().GetOwnerWindow();
            // The box has no owner that would lead to the progress window, so that window is
            // looked for among the top windows while the box is open. Its caption is the
            // description's ID followed by "downloader"; the text stays empty if no such window
            // exists any more.
            for (TwControl* top : gui.windows->GetTopWindows()) {
                if (auto* progress = dynamic_cast<TwProgressWindow*>(top)) {
                    progressCaption = Utf8(progress->GetCaption());
                }
            }
        })
        .Then(MessageBoxDriver::Key(*gui.system, TwVirtualKey::Return))
        .Start();
    TwRunDownloaderWindow(description, options);
    EXPECT_EQ(Utf8(message),
              "Could not connect to any download server. Please check your internet connection.");
    EXPECT_TRUE(seen);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(progressCaption, "Quillbox downloader");
}

// The update package mode: the package's description, Install, Exit disabled while it installs;
// the entry's "showinfo" box is shown while the processing thread waits, before the closing box.
TEST_F(TwUpdateInstallerWindowTest, UpdatePackageShowsItsInformationWhileItInstalls) {
    TwXMLItem info;
    TwMemoryStream text;
    const std::string xml = "<updateinformation name=\"Fix 1\" time=\"2026-02-01 09:00:00\" "
                            "showinfo=\"Restart the host.\">Fixes.</updateinformation>";
    text.Write(xml.data(), static_cast<std::int32_t>(xml.size()));
    text.Seek(0, 0);
    info.Load(text);
    TwMemoryStream payload;
    payload.Write(package.data(), static_cast<std::int32_t>(package.size()));
    // Passing the description switches the installer to a single package, whereas the other tests
    // pass null and ask the server. CheckForUpdates is not called, as the content comes from the
    // payload stream. The installer gets both by pointer, so they are declared before it and
    // outlive it.
    TwUpdateInstaller installer(Path("/inst"), &info, TwString());
    installer.SetPayload(&payload);
    TwUpdateInstallerWindowFrontEnd frontEnd;
    WindowDriver steps(*gui.windows);
    steps
        .Then([&](TwUpdateInstallerWindow& shown) {
            EXPECT_EQ(shown.GetUpdatesList(), nullptr);
            EXPECT_EQ(Utf8(shown.GetProcessButton()->GetContent().GetData()->text), "Install");
            Click(*shown.GetProcessButton());
            EXPECT_FALSE(shown.GetExitButton()->GetFlags().IsEnabled());
        })
        .Start();
    std::vector<std::string> shownBoxes;
    MessageBoxDriver boxes(*gui.windows);
    // Used for both boxes; each record step is followed by a Return that closes the box just read,
    // since the next box comes only after that.
    const auto record = [&](TwMessageDialogWindow& box) {
        shownBoxes.push_back(Utf8(MessageOfBox(box)));
    };
    boxes.Then(record)
        .Then(MessageBoxDriver::Key(*gui.system, TwVirtualKey::Return))
        .Then(record)
        .Then(MessageBoxDriver::Key(*gui.system, TwVirtualKey::Return))
        .Start();
    frontEnd.RunModal(installer);
    // Comparing the whole list checks the order and the number of the boxes too.
    EXPECT_EQ(shownBoxes, (std::vector<std::string>{"Restart the host.",
                                                    "Updates has been successfuly installed."}));
    EXPECT_EQ(ReadFile(Native("/inst/vst/TwFake.so")), "new plug-in");
}

// The uninstall window offers Update only when the record (or the build) names an update server.
TEST_F(TwUpdateInstallerWindowTest, UninstallWindowOffersUpdateWhenAServerIsKnown) {
    WriteFile(Native("/plain/setup.state"),
              "<install name=\"Quillbox\" mainpath=\"" + Native("/plain") + "\"/>\n");
    // The record in /inst names the loopback server, the one in /plain none. Without a server the
    // source gets an empty runUpdate, and the window hides its button instead of disabling it.
    for (const char* folder : {"/inst", "/plain"}) {
        const TwUninstallWindowSource source =
            TwMakeUninstallWindowSource(Path(std::string(folder) + "/setup.state"));
        const bool offered = std::string(folder) == "/inst";
        EXPECT_EQ(static_cast<bool>(source.runUpdate), offered) << folder;
        TwUninstallWindow window(source);
        EXPECT_EQ(window.GetUpdateButton()->GetFlags().IsVisible(), offered) << folder;
    }
    TwStringList update;
    // A bare update command wants the windows; adding --yes to the same arguments turns them off.
    update.Add(TwString("update"));
    EXPECT_TRUE(TwWantsSetupWindows(update));
    update.Add(TwString("--yes"));
    EXPECT_FALSE(TwWantsSetupWindows(update));
}
