// The wizard's pages and the uninstall window drawn by the textured style at 100 %, against their
// golden pictures. TW_UPDATE_GOLDEN=1 writes the pictures anew.
#include "controls/basic/check_box.h"
#include "controls/core/control.h"
#include "controls/core/style.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "setup/wizard/setup_page.h"
#include "setup/wizard/setup_pages.h"
#include "setup/wizard/setup_window.h"
#include "setup/wizard/shortened_path_static.h"
#include "setup/wizard/uninstall_window.h"
#include "setup/wizard/update_installer_window.h"
#include "streams/std_file_stream.h"
#include "styles/demo/style_demo_gui.h"
#include "styles/textured/textured_style.h"
#include "testing/loopback_server.h"
#include "testing/read_file.h"
#include "testing/temporary_folder.h"
#include "windows/bitmap.h"
#include "windows/font.h"
#include "wizard_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Read by the shipped-definition tests below, so an edit to that XML can change their pages and
// call for their pictures to be written anew.
const std::string Shipped = std::string(TW_SETUP_DATA_DIR) + "/setup_definition.xml";

// Compares the pixels the window holds at this moment; it does not redraw. Callers therefore run
// Refresh and ProcessEvents first, or the picture would show an earlier layout. A failed ASSERT
// here leaves only this function: the calling test carries on with its next step, so one run can
// report several differing pictures.
void ExpectGolden(TwControl& window, const std::string& name) {
    TwBitmap picture;
    ASSERT_NE(window.GetNativeWindow(), nullptr);
    ASSERT_TRUE(window.GetNativeWindow()->CopyWindowBitmap(picture));
    const std::filesystem::path golden = std::filesystem::path(TW_TEST_DATA_DIR) / (name + ".png");
    // Only the first character counts: "1" writes the picture, while "0", an empty value or no
    // variable compares. Writing returns before the comparison, so a run in this mode says nothing
    // about whether the drawing changed.
    if (const char* update = std::getenv("TW_UPDATE_GOLDEN"); update != nullptr && *update == '1') {
        std::filesystem::create_directories(golden.parent_path());
        TwStdFileStream out(TwString::FromChars(golden.c_str()),
                            TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
        picture.SavePNG(out);
        return;
    }
    TwBitmap expected;
    expected.LoadPNGFile(TwString::FromChars(golden.c_str()));
    // The sizes are asserted before the loop because it walks the golden picture by the width and
    // height of the drawn one; a smaller golden picture would be read past its end.
    ASSERT_EQ(picture.GetWidth(), expected.GetWidth()) << name;
    ASSERT_EQ(picture.GetHeight(), expected.GetHeight()) << name;
    int differing = 0;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            // The top byte is set on both sides, so it never makes a difference: 0x00102030 and
            // 0xFF102030 compare equal. Each unequal pixel adds one, and there is no tolerance, so
            // a single pixel one step off fails the picture.
            differing += (picture.GetRow(y)[x].ToValue() | 0xFF000000u) !=
                         (expected.GetRow(y)[x].ToValue() | 0xFF000000u);
        }
    }
    EXPECT_EQ(differing, 0) << name;
}

// The setup window over the definition, shown and laid out at the size (in unscaled pixels).
std::unique_ptr<TwSetupWindow> ShowSetupWindow(TwXMLItem& definition, int width, int height) {
    TwSetupWindowSource source;
    // The window gets a pointer to the caller's tree and writes to it as well, as the update box
    // test shows by reading the tick back from there. The caller must keep the definition alive
    // for as long as the returned window.
    source.definition = &definition;
    source.keyStoreFolder = TwString("/nonexistent/registry");
    auto window = std::make_unique<TwSetupWindow>(source);
    window->ShowWindow();
    window->Resize(window->ScaleX(width), window->ScaleY(height));
    // Refresh and ProcessEvents come after the resize, so that the layout and drawing a caller
    // looks at belong to the final size.
    window->Refresh();
    window->ProcessEvents();
    return window;
}

// The folders the pages propose follow the home folder: a fixed one that does not exist keeps
// the pictures the same on every machine (nothing is created there: the installation is never
// started).
class TwWizardGoldenTest : public ::testing::Test {
protected:
    // A member of the fixture, so the settings hold for the whole test body, and each test gets
    // its own. SetUp runs before the body, hence before a window asks for the folders.
    ScopedEnvironment environment;
    void SetUp() override {
        environment.Set("HOME", "/nonexistent/quillbox");
        // By the XDG convention these two win over HOME. Unset, they fall back to folders below
        // it, such as /nonexistent/quillbox/.local/share for the data, so a machine that sets them
        // draws the same paths.
        environment.Unset("XDG_DATA_HOME");
        environment.Unset("XDG_CONFIG_HOME");
    }
};

// One window goes through all the pages, and each picture builds on the state left by the steps
// before it. GoNext leads from the welcome page to the directories; from there on the pages are
// switched by hand.
TEST_F(TwWizardGoldenTest, PagesAt100Percent) {
    TwStyleDemoGui gui(std::make_unique<TwWindowSystemOffscreen>(), 100);
    auto definition = ParseDefinition(ReadFile(Shipped));
    // A fixed text in place of the shipped licence keeps the licence picture independent of its
    // wording. It is set before the window is made from the definition.
    definition->FindSubItem(TwString("licence"))->text =
        TwString("Quillbox licence\n\nYou may use the plug-ins in your own productions. The "
                 "software is provided as it is, without warranty of any kind.");
    TwSetupWindowSource source;
    source.definition = definition.get();
    source.keyStoreFolder = TwString("/nonexistent/registry");
    TwSetupWindow window(source);
    window.ShowWindow();
    window.Resize(window.ScaleX(750), window.ScaleY(480));
    // Brings the window up to date before each comparison; "welcome" is compared with
    // wizard_welcome_100.png.
    const auto shot = [&](const char* name) {
        window.Refresh();
        window.ProcessEvents();
        ExpectGolden(window, std::string("wizard_") + name + "_100");
    };
    shot("welcome");
    window.GetCurrentPage()->GoNext();
    // The cast to a reference throws if GoNext led to a different kind of page, so the test stops
    // here instead of ticking a box on the wrong page.
    auto& licence = dynamic_cast<TwLicenceSetupPage&>(*window.GetCurrentPage());
    licence.GetAgreeBox()->SetCheckRef(TwStateRef<std::int32_t>::Value(TwCheckBox::On));
    // The tick is set from code, not by a click, so the buttons are brought in line with it
    // explicitly before the picture is taken and the page is left.
    licence.UpdateButtons();
    shot("licence");
    window.GetCurrentPage()->GoNext();
    shot("components");
    window.GetCurrentPage()->GoNext();
    shot("directories");
    // The processing and success pages as they look, without running the installation.
    window.GetCurrentPage()->SetVisible(false);
    TwSetupPage& processing = *window.FindPage(TwString("processing"));
    processing.SetVisible(true);
    window.SetCurrentPage(&processing);
    processing.UpdateButtons();
    auto& progress = dynamic_cast<TwProcessingSetupPage&>(processing);
    progress.GetInfoStatic()->SetContent(
        TwContentRef::FromText(TwString("Copying files..."), TwTextAlignMiddleLine));
    // Well over a hundred characters, so that the text cannot fit beside the label at this window
    // width. If it did fit, nothing would be dropped and the check for "/.../" below would fail.
    const std::string folder = "/home/somebody/plug-ins/of/the/studio/with/long/folder/names/"
                               "for/every/kind/of/effect/vst3/TwEqualizer.vst3/Contents/";
    TwShortenedPathStatic& file = *progress.GetFileInfoStatic();
    file.SetFullText(TwString(("creating file " + folder + "TwEqualizer.so (3 of 40)").c_str()));
    shot("processing");
    // The path is shortened in the middle to the width beside the label, its file name whole.
    const std::string shown = Utf8(file.GetShownText());
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with these words; otherwise the result is npos.
    EXPECT_EQ(shown.rfind("creating file /home/somebody/", 0), 0u) << shown;
    EXPECT_NE(shown.find("/.../"), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with("/TwEqualizer.so (3 of 40)")) << shown;
    TwFont* font = file.GetStyle()->GetFont(file.GetFont(), &file, 0);
    // The edges of the rectangle are both inside it, hence the + 1: left 0 and right 99 make 100
    // pixels.
    EXPECT_LE(font->GetTextWidth(file.GetShownText()),
              file.GetClientRect().right - file.GetClientRect().left + 1);
    processing.SetVisible(false);
    window.FindPage(TwString("onsuccess"))->ActivatePage(false);
    shot("success");
}

// With an update server the success page adds the "Search for updates" box below its header
// and text, which keep their places; a click in the box ticks it. Its two-line caption leaves the
// mark as high as a one-line box's, beside the first line.
TEST_F(TwWizardGoldenTest, SuccessPageWithUpdateBoxAt100Percent) {
    auto made = std::make_unique<TwWindowSystemOffscreen>();
    // Taken before the pointer is moved into the gui. The move hands over ownership but leaves the
    // object where it is, so the reference stays good while the gui lives; the click below needs
    // it.
    TwWindowSystemOffscreen& system = *made;
    TwStyleDemoGui gui(std::move(made), 100);
    auto definition = ParseDefinition(ReadFile(Shipped));
    definition->SetAttribute(TwString("updateaddress"), TwString("127.0.0.1/updates"));
    const auto window = ShowSetupWindow(*definition, 750, 480);
    window->GetCurrentPage()->SetVisible(false);
    auto& success = dynamic_cast<TwInfoSetupPage&>(*window->FindPage(TwString("onsuccess")));
    success.ActivatePage(false);
    window->Refresh();
    window->ProcessEvents();
    ExpectGolden(*window, "wizard_success_update_100");

    const auto top = [](const TwControl& control) { return control.GetWindowOrigin().y; };
    // The first row below the control, so controls that touch still pass: a title at 10 with
    // height 20 ends at 30, and a text starting at 30 is not overlapped.
    const auto bottom = [](const TwControl& control) {
        return control.GetWindowOrigin().y + control.GetSizeValue().y;
    };
    // Asserted, not just expected, because the next line takes the first element.
    ASSERT_EQ(success.GetBoxes().size(), 1u);
    TwCheckBox& box = *success.GetBoxes()[0];
    EXPECT_GE(top(*success.GetInfo()), bottom(*success.GetTitle()));
    EXPECT_GE(top(box), bottom(*success.GetInfo()));

    TwSystemEvent event;
    // The click goes in as system input at the centre of the box, through the window's native
    // handle, so it tests the route from the window to the box as well. The modifiers name the
    // buttons held after the event: the left one on the press, none on the release.
    event.x = box.GetWindowOrigin().x + box.GetSizeValue().x / 2;
    event.y = box.GetWindowOrigin().y + box.GetSizeValue().y / 2;
    event.type = TwSystemEvent::LeftButtonDown;
    event.modifiers = TwSystemEvent::LeftButton;
    system.SendInput(window->GetNativeWindow()->GetNativeHandle(), event);
    event.type = TwSystemEvent::LeftButtonUp;
    event.modifiers = 0;
    system.SendInput(window->GetNativeWindow()->GetNativeHandle(), event);
    window->ProcessEvents();
    EXPECT_EQ(box.GetCheckState(), TwCheckBox::On);
    // The tick must reach the definition too, not only the box on the screen.
    EXPECT_EQ(Utf8(definition->FindSubItem(TwString("onsuccess"))
                       ->FindSubItem(TwString("executeupdate"))
                       ->GetAttribute(TwString("enabled"))),
              "1");

    // The mark as high as that of the licence page's one-line box, at the top of the caption.
    const auto markOf = [&gui](TwCheckBox& shown) {
        const TwDrawScope scope(shown);
        // Right and bottom are the last pixels inside, so a box 200 wide gives 0 to 199.
        const TwRect whole{0, 0, shown.GetSizeValue().x - 1, shown.GetSizeValue().y - 1};
        return gui.GetStyle().GetCheckMarkRect(shown, *scope.GetDrawer(), whole);
    };
    TwCheckBox& oneLine =
        *dynamic_cast<TwLicenceSetupPage&>(*window->FindPage(TwString("licence"))).GetAgreeBox();
    const TwRect mark = markOf(box);
    const TwRect oneLineMark = markOf(oneLine);
    EXPECT_GT(box.GetSizeValue().y, oneLine.GetSizeValue().y) << "two lines";
    EXPECT_EQ(mark.bottom - mark.top, oneLineMark.bottom - oneLineMark.top);
    // Measured in the box's own coordinates, where 0 is its top edge; a mark centred over both
    // lines would start lower.
    EXPECT_EQ(mark.top, 0);
}

TEST_F(TwWizardGoldenTest, UninstallWindowAt100Percent) {
    TemporaryFolder folder("tw_uninstall_golden");
    // The stream is a temporary: it is closed at the end of this statement, so the record is
    // complete on disk before the window reads it.
    std::ofstream(folder.GetPath() / "setup.state")
        << "<install name=\"Tarvelwork Quillbox 6\" mainpath=\"/nonexistent\"/>\n";
    TwStyleDemoGui gui(std::make_unique<TwWindowSystemOffscreen>(), 100);
    TwUninstallWindowSource source;
    source.statePath = TwString::FromChars((folder.GetPath() / "setup.state").c_str());
    TwUninstallWindow window(source);
    // Without a record the window shows an error and ends at once, so there would be nothing worth
    // drawing.
    ASSERT_TRUE(window.IsRecordLoaded());
    window.ShowWindow();
    window.Resize(window.ScaleX(560), window.ScaleY(600));
    window.Refresh();
    window.ProcessEvents();
    ExpectGolden(window, "uninstall_window_100");
}

// More than eight components: the list box with its check boxes.
TEST_F(TwWizardGoldenTest, ComponentListAt100Percent) {
    TwStyleDemoGui gui(std::make_unique<TwWindowSystemOffscreen>(), 100);
    std::string parts;
    // Nine is the smallest number that brings up the list instead of single boxes.
    for (int index = 0; index < 9; ++index) {
        parts += "<files name=\"Part " + std::to_string(index + 1) +
                 "\" destination=\"{userdata}\">The files of part " + std::to_string(index + 1) +
                 ".</files>";
    }
    auto definition =
        ParseDefinition("<install name=\"Quillbox\" id=\"Quillbox\">" + parts + "</install>");
    // The definition holds nothing but file sets, so the window opens on the component page and no
    // GoNext is needed.
    const auto window = ShowSetupWindow(*definition, 750, 480);
    ExpectGolden(*window, "wizard_component_list_100");
}

// A box keeps the style's square mark beside its one-line name, however long the description;
// the description below starts where the name starts.
TEST_F(TwWizardGoldenTest, ComponentBoxesKeepTheirMarkSquare) {
    TwStyleDemoGui gui(std::make_unique<TwWindowSystemOffscreen>(), 100);
    std::string parts;
    for (const char* name : {"One", "Two"}) {
        parts += std::string("<files name=\"") + name + "\" destination=\"{userdata}\">" +
                 "Words " + std::string(60, 'w') + " and more words of the description " +
                 "that wrap over several lines of the page, " + std::string(80, 'v') + ".</files>";
    }
    auto definition =
        ParseDefinition("<install name=\"Quillbox\" id=\"Quillbox\">" + parts + "</install>");
    const auto window = ShowSetupWindow(*definition, 500, 480);
    auto& page = dynamic_cast<TwComponentSetupPage&>(*window->GetCurrentPage());
    ASSERT_EQ(page.GetBoxes().size(), 2u);
    TwStyle& style = *page.GetStyle();
    const int mark = style.GetSize(TwStyleSizeCheckBoxIconSize);
    const auto& children = page.GetChildren();
    for (TwCheckBox* box : page.GetBoxes()) {
        // The mark is drawn mark + 1 wide and as high as the box.
        EXPECT_LE(box->GetEffectiveSize().y, mark + 6) << Utf8(box->GetName());
        // The page keeps each description as the child right after its box, and this lookup relies
        // on that order. The assertion below covers both a box that is not found and one with no
        // child after it.
        const auto found = std::find(children.begin(), children.end(), box);
        ASSERT_TRUE(found != children.end() && found + 1 != children.end());
        const TwControl& description = **(found + 1);
        EXPECT_GE(description.GetWindowOrigin().y,
                  box->GetWindowOrigin().y + box->GetEffectiveSize().y);
        EXPECT_GT(description.GetEffectiveSize().y, box->GetEffectiveSize().y) << "wrapped";
        // Compares where the contents start, not the outer edges: the origin plus the left of the
        // client area, on both sides.
        EXPECT_EQ(description.GetWindowOrigin().x + description.GetClientRect().left,
                  box->GetWindowOrigin().x + box->GetClientRect().left);
    }
}

// The update installer window listing an update and a package from a loopback server.
TEST_F(TwWizardGoldenTest, UpdateInstallerWindowAt100Percent) {
    TemporaryFolder folder("tw_update_golden");
    TwLoopbackHTTPServer server;
    // Written once the server exists, since the address in the record needs its port.
    std::ofstream(folder.GetPath() / "setup.state")
        << "<install name=\"Tarvelwork Quillbox 6\" mainpath=\"/nonexistent\" "
           "time=\"2026-01-01 10:00:00\" updateaddress=\"127.0.0.1:"
        << server.GetPort() << "/u\"/>\n";
    // Every request gets this same index, whatever its path. The sizes are round in binary units:
    // 524288 is 512 * 1024 and 2097152 is 2 * 1024 * 1024.
    server.SetResponder([](const TwLoopbackHTTPServer::Request&) {
        return TwLoopbackHTTPServer::Reply{TwLoopbackHTTPServer::MakeReply(
            200, "OK",
            "<index><update name=\"Fix 1\" filename=\"fix1.dat\" size=\"524288\" "
            "time=\"2026-02-01 09:00:00\">Fixes the meters of the equalizer.</update>"
            "<update name=\"Preset pack\" package=\"1\" filename=\"pack.dat\" "
            "size=\"2097152\" time=\"2026-02-02 00:00:00\">Two hundred presets.</update>"
            "</index>")};
    });
    TwStyleDemoGui gui(std::make_unique<TwWindowSystemOffscreen>(), 100);
    TwUpdateInstaller installer(TwString::FromChars(folder.GetPath().c_str()), nullptr, TwString());
    // Must come before FillLists, which has only the entries found here to show; a failed check
    // would leave the picture without them.
    ASSERT_TRUE(installer.CheckForUpdates());
    TwUpdateInstallerWindow window(installer);
    window.FillLists();
    // Unticks the only package, the first row of its list. UpdateSummary has to follow, so that
    // the summary is worked out from the changed ticks and not from those FillLists set.
    window.GetPackagesList()->SetItemCheck(0, 1, false);
    window.UpdateSummary();
    window.ShowWindow();
    window.Resize(window.ScaleX(640), window.ScaleY(560));
    window.Refresh();
    window.ProcessEvents();
    ExpectGolden(window, "update_installer_window_100");
}

} // namespace
