// The wizard's pages and their navigation, headless: which pages a definition shows, the button
// states, the choices written into the definition, the exit question and the error page.
#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/text/edit.h"
#include "setup/payload_writer.h"
#include "setup/update_installer.h"
#include "setup/wizard/setup_pages.h"
#include "streams/file_operations.h"
#include "streams/path.h"
#include "windows/bitmap.h"
#include "windows/virtual_keys.h"
#include "wizard_test_support.h"
#include "xml/large_resource_library.h"

#include <filesystem>

namespace {

// A definition from its inner elements.
std::string Definition(const std::string& body, const std::string& rootAttributes = "") {
    // The root attributes are appended right after the id, so a caller's text has to begin with a
    // space.
    return "<install name=\"Quillbox\" id=\"Quillbox\"" + rootAttributes + ">" + body +
           "</install>";
}

const std::string Welcome = "<onstart><info type=\"introduction\"/></onstart>";
const std::string Licence = "<licence agreetext=\"I agree.\">Terms.</licence>";
// Each id is also a path macro: the files elements name {destination} and {vst3plugins}, and a
// folder row is used only while some chosen part goes there. The tests find elements by position,
// so adding one here shifts the GetSubItem indices below.
const std::string Folders =
    "<directory id=\"destination\" name=\"Destination\" default=\"{userdata}/Q\">Data.</directory>"
    "<directory id=\"vst3plugins\" name=\"VST3\" default=\"{vst3}\">Plug-ins.</directory>";
// General is required and gets no check box, so the VST3 plugins part is the first box of the
// components page.
const std::string Files =
    "<files name=\"General\" destination=\"{destination}\" required=\"1\">Licence.</files>"
    "<files name=\"VST3 plugins\" destination=\"{vst3plugins}\">Bundles.</files>";

void Tick(TwCheckBox& box, bool on) {
    // Sets the state and then notifies, and the tests count on the page reacting at once, such as
    // the licence page switching Next on or off.
    box.SetCheckRef(TwStateRef<std::int32_t>::Value(on ? TwCheckBox::On : TwCheckBox::Off));
    box.Notify();
}

} // namespace

struct FlowCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* label;
    std::string xml;
    // The current page after opening and after each Next (until the processing page).
    std::vector<std::string> pages;
};

class TwSetupFlowTest : public TwWizardTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(TwSetupFlowTest, NextWalksThePagesTheDefinitionCallsFor) {
    const FlowCase& flow = GetParam();
    Open(flow.xml);
    // Opening already shows the first page, so five expected pages take four presses of Next.
    std::vector<std::string> seen{Current()};
    for (std::size_t step = 1; step < flow.pages.size(); ++step) {
        // Next is refused on the licence page until the box is ticked; on the other pages the cast
        // gives null and nothing is done.
        if (TwLicenceSetupPage* licence =
                dynamic_cast<TwLicenceSetupPage*>(window->GetCurrentPage())) {
            Tick(*licence->GetAgreeBox(), true);
        }
        Next();
        seen.push_back(Current());
    }
    EXPECT_EQ(seen, flow.pages);
}

// Full has one configuration, which is chosen without showing its page, so components follows the
// licence. Choice keeps at least two configurations and shows the page; the first one stays
// selected, since Lite with setup="0" would have skipped the components. TwoInfos expects onstart
// twice because the first Next only changes the info.
INSTANTIATE_TEST_SUITE_P(
    Definitions, TwSetupFlowTest,
    ::testing::Values(
        FlowCase{"Full",
                 Definition(Welcome + Licence + "<configuration id=\"full\" name=\"Full\"/>" +
                            Folders + Files),
                 {"onstart", "licence", "components", "directories", "processing"}},
        // The welcome page's two infos take two Next presses; one without infos is passed over.
        FlowCase{"TwoInfos",
                 Definition("<onstart><info title=\"A\">a</info><info title=\"B\">b</info>"
                            "</onstart>" +
                            Licence),
                 {"onstart", "onstart", "licence"}},
        FlowCase{"NoInfo", Definition("<onstart/>" + Licence), {"licence"}},
        FlowCase{"Choice",
                 Definition("<configuration id=\"full\" name=\"Full\"/>"
                            "<configuration id=\"lite\" name=\"Lite\" setup=\"0\"/>"
                            "<configuration id=\"win\" name=\"Win\" windows=\"0\"/>" +
                            Folders + Files),
                 {"configuration", "components", "directories"}}),
    [](const ::testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.label); });

TEST_F(TwWizardTest, ButtonsFollowThePositionAndTheLicenceBox) {
    Open(Definition(Welcome + Licence + Folders + Files));
    EXPECT_FALSE(window->GetPreviousButton()->GetFlags().IsEnabled()); // first page
    EXPECT_TRUE(window->GetNextButton()->GetFlags().IsEnabled());
    Next();
    // A cast to a reference throws when the page has another type, so the test ends there instead
    // of using a wrong page.
    auto& licence = dynamic_cast<TwLicenceSetupPage&>(Page("licence"));
    EXPECT_TRUE(window->GetPreviousButton()->GetFlags().IsEnabled());
    EXPECT_FALSE(window->GetNextButton()->GetFlags().IsEnabled());
    Tick(*licence.GetAgreeBox(), true);
    EXPECT_TRUE(window->GetNextButton()->GetFlags().IsEnabled());
    Tick(*licence.GetAgreeBox(), false);
    EXPECT_FALSE(window->GetNextButton()->GetFlags().IsEnabled());
    Next(); // refused while the box is clear
    EXPECT_EQ(Current(), "licence");
    Back();
    EXPECT_EQ(Current(), "onstart");

    // A closing page shows only Exit.
    window->GetCurrentPage()->SetVisible(false);
    // The abort page is activated directly, so the question that Exit would ask never comes up and
    // no driver is needed.
    window->GetAbortPage()->ActivatePage(false);
    EXPECT_FALSE(window->GetNextButton()->GetFlags().IsVisible());
    EXPECT_FALSE(window->GetPreviousButton()->GetFlags().IsVisible());
    EXPECT_TRUE(window->GetExitButton()->GetFlags().IsVisible());
}

// Enter presses the focused control: on every page it is Next when Next can be used, else a
// control of the page, never Exit.
TEST_F(TwWizardTest, FocusStartsOnWhatGoesOnNeverOnExit) {
    // Two configurations are needed for the configuration page to show; with one it would be
    // passed over and missing from the expected list.
    Open(Definition(Welcome + Licence +
                    "<configuration id=\"a\" name=\"A\"/>"
                    "<configuration id=\"b\" name=\"B\"/>" +
                    Folders + Files));
    std::vector<std::string> seen;
    while (Current() != "processing") {
        TwSetupPage& page = *window->GetCurrentPage();
        TwButton& next = *window->GetNextButton();
        seen.push_back(Current());
        EXPECT_FALSE(window->GetExitButton()->HasFocus()) << Current();
        // On the licence page Next is still disabled on arrival, so the focus has to lie in the
        // page itself.
        if (next.GetFlags().IsEnabled()) {
            EXPECT_TRUE(next.HasFocus()) << Current();
        } else {
            EXPECT_TRUE(page.IsOnFocusPath()) << Current();
        }
        if (auto* licence = dynamic_cast<TwLicenceSetupPage*>(&page)) {
            // Ticked only after the focus checks, because the tick enables Next and would turn the
            // check into the other case.
            Tick(*licence->GetAgreeBox(), true);
        }
        Next();
        // Stops the loop if Next did not move on; otherwise it would run for ever.
        ASSERT_NE(seen.back(), Current());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"onstart", "licence", "configuration", "components",
                                              "directories"}));
}

// While the installation runs no button leaves the page: Exit is hidden, Next and Previous are
// disabled.
TEST_F(TwWizardTest, ProcessingPageOffersNoWayOut) {
    Open(Definition(Folders + Files));
    while (Current() != "processing") {
        const std::string before = Current();
        Next();
        ASSERT_NE(Current(), before);
    }
    EXPECT_FALSE(window->GetExitButton()->GetFlags().IsVisible());
    EXPECT_FALSE(window->GetNextButton()->GetFlags().IsEnabled());
    EXPECT_FALSE(window->GetPreviousButton()->GetFlags().IsEnabled());
}

TEST_F(TwWizardTest, PreviousPassesASingleConfigurationOverAndEndsTheRun) {
    Open(Definition("<configuration id=\"full\" name=\"Full\"/>" + Folders + Files));
    EXPECT_EQ(Current(), "components");
    EXPECT_EQ(Utf8(window->GetConfigurationId()), "full");
    // Previous is enabled although the page before is never shown. Pressing it passes the single
    // configuration over, finds nothing in front of it and ends the run with 1.
    EXPECT_TRUE(window->GetPreviousButton()->GetFlags().IsEnabled());
    Back();
    EXPECT_EQ(window->GetRunResult(), 1);
}

TEST_F(TwWizardTest, ConfigurationChoosesComponentsAndPassesThemOverWithoutSetup) {
    Open(Definition("<configuration id=\"full\" name=\"Full\"/>"
                    "<configuration id=\"lite\" name=\"Lite\" setup=\"0\" x64=\"1\"/>" +
                    Folders +
                    "<files name=\"VST3 plugins\" destination=\"{vst3plugins}\" "
                    "configurations=\"full\">x</files>"
                    "<files name=\"Data\" destination=\"{destination}\" "
                    "configurations=\"full,lite\">y</files>"));
    auto& configuration = dynamic_cast<TwConfigurationSetupPage&>(Page("configuration"));
    ASSERT_EQ(configuration.GetBoxes().size(), 2u);
    // Selects Lite: its setup="0" clears the setup flag, so the component page is passed over, and
    // its x64="1" sets the 64-bit flag.
    configuration.GetGroup().Select(configuration.GetBoxes()[1]);
    Next();
    EXPECT_EQ(Current(), "directories"); // no component page for "lite"
    EXPECT_TRUE(window->GetSetupFlag() == false);
    EXPECT_TRUE(window->Is64Bit());
    // Counted over the root's children: two configurations (0 and 1), two folders (2 and 3), then
    // the two parts. Even with the component page passed over, the parts are written: the first
    // lists only full and gets 0, the second lists lite too and gets 1.
    const TwXMLItem* vst3 = definition->GetSubItem(4);
    const TwXMLItem* data = definition->GetSubItem(5);
    EXPECT_EQ(Utf8(vst3->GetAttribute(TwString("enabled"))), "0");
    EXPECT_EQ(Utf8(data->GetAttribute(TwString("enabled"))), "1");
    // Only the destination row is used.
    auto& folders = dynamic_cast<TwDirectorySetupPage&>(Page("directories"));
    EXPECT_TRUE(folders.GetEdits()[0]->GetFlags().IsEnabled());
    EXPECT_FALSE(folders.GetEdits()[1]->GetFlags().IsEnabled());
    Back();
    EXPECT_EQ(Current(), "configuration");
}

TEST(TwComponentSetupPageTest, ConfigurationListsMatchWholeEntries) {
    const auto element = ParseDefinition("<files configurations=\"full,lite\"/>");
    const auto spaced = ParseDefinition("<files configurations=\"full, lite\"/>");
    const auto empty = ParseDefinition("<files configurations=\"\"/>");
    const auto none = ParseDefinition("<files/>");
    // The list is split at commas and compared exactly: case counts, and the blank in "full, lite"
    // makes the entry " lite", which does not match. An empty attribute belongs to no
    // configuration, while a missing one belongs to all of them.
    EXPECT_TRUE(TwComponentSetupPage::IsInConfiguration(*element, TwString("full")));
    EXPECT_TRUE(TwComponentSetupPage::IsInConfiguration(*element, TwString("lite")));
    EXPECT_FALSE(TwComponentSetupPage::IsInConfiguration(*element, TwString("Full")));
    EXPECT_FALSE(TwComponentSetupPage::IsInConfiguration(*spaced, TwString("lite")));
    EXPECT_FALSE(TwComponentSetupPage::IsInConfiguration(*empty, TwString("full")));
    EXPECT_TRUE(TwComponentSetupPage::IsInConfiguration(*none, TwString("any")));
}

TEST_F(TwWizardTest, ComponentsMergeByNameAndWriteEveryElement) {
    Open(Definition(Folders +
                    "<files name=\"Presets\" destination=\"{destination}\">p</files>"
                    "<files name=\"Presets\" destination=\"{destination}/b\">q</files>"
                    "<files name=\"VST3 plugins\" destination=\"{vst3plugins}\">"
                    "<copy destination=\"{destination}/c\"/></files>"
                    "<files name=\"Core\" destination=\"{destination}\" required=\"1\"/>"
                    "<files name=\"Other\" destination=\"{destination}\" windows=\"0\"/>"));
    auto& components = dynamic_cast<TwComponentSetupPage&>(Page("components"));
    // Four names but two rows: the Presets elements share one, VST3 plugins has the other, Core is
    // required and Other is for another system, so neither of these is offered.
    ASSERT_EQ(components.GetComponents().size(), 2u);
    EXPECT_EQ(Utf8(components.GetComponents()[0].name), "Presets");
    EXPECT_EQ(components.GetComponents()[0].elements.size(), 2u);
    EXPECT_EQ(components.GetComponents()[1].elements.size(), 2u); // the copy joins its files
    EXPECT_EQ(Utf8(components.GetBoxes()[1]->GetName()), "CheckBox1");
    Tick(*components.GetBoxes()[0], false);
    Next();
    const auto enabled = [&](int index) {
        return Utf8(definition->GetSubItem(index)->GetAttribute(TwString("enabled")));
    };
    // Children 0 and 1 are the folders, so the parts start at 2. The one Presets box writes both
    // of its elements.
    EXPECT_EQ(enabled(2), "0");
    EXPECT_EQ(enabled(3), "0");
    EXPECT_EQ(enabled(4), "1");
    EXPECT_EQ(enabled(5), "1"); // required
    EXPECT_EQ(enabled(6), "0"); // for another system
}

// Up to eight components are boxes; more are the rows of the list, preselected and read the same.
TEST_F(TwWizardTest, MoreThanEightComponentsAreListedWithChecks) {
    // The two counts lie on either side of the limit: 8 is the last that uses boxes and 9 the
    // first that uses the list.
    for (const int count : {8, 9}) {
        window.reset();
        std::string parts;
        for (int index = 0; index < count; ++index) {
            // The last part belongs to another configuration only: preselected unticked.
            parts += "<files name=\"Part" + std::to_string(index) +
                     "\" destination=\"{destination}\"" +
                     (index == count - 1 ? " configurations=\"other\"" : "") + ">d</files>";
        }
        Open(Definition(Folders + parts));
        auto& components = dynamic_cast<TwComponentSetupPage&>(Page("components"));
        TwComponentListBox& list = *components.GetList();
        ASSERT_EQ(list.GetItemCount(), count);
        EXPECT_EQ(list.GetFlags().IsVisible(), count > 8);
        ASSERT_EQ(components.GetBoxes().size(), count > 8 ? 0u : 8u);
        if (count > 8) {
            EXPECT_EQ(Utf8(list.GetName()), "componentpanel");
            EXPECT_EQ(list.GetItem(0)->GetCheck(), 1);
            EXPECT_EQ(list.GetItem(count - 1)->GetCheck(), 0);
            // Arguments are the row, the check and whether to report the change. The first part is
            // turned off and the last on, the same as with the boxes below, so one set of
            // expectations serves both counts.
            list.SetItemCheck(0, 0, true);
            list.SetItemCheck(count - 1, 1, true);
            // Rows are found and stored by the component's name.
            EXPECT_EQ(list.FindItem(TwString("Part3")), 3);
            TwXMLItem state;
            ASSERT_TRUE(list.SaveState(state));
            // Part0 is the selected row although it is unticked; the first stored item is Part1,
            // because Part0 is no longer among the ticked rows.
            EXPECT_EQ(Utf8(state.GetAttribute(TwString("selected"))), "Part0");
            ASSERT_NE(state.FindSubItem(TwString("item")), nullptr);
            EXPECT_EQ(Utf8(state.FindSubItem(TwString("item"))->GetAttribute(TwString("id"))),
                      "Part1");
        } else {
            EXPECT_EQ(Utf8(components.GetBoxes()[7]->GetName()), "CheckBox7");
            EXPECT_EQ(components.GetBoxes()[7]->GetCheckState(), TwCheckBox::Off);
            Tick(*components.GetBoxes()[0], false);
            Tick(*components.GetBoxes()[7], true);
        }
        Next();
        const auto enabled = [&](int index) {
            return Utf8(definition->GetSubItem(2 + index)->GetAttribute(TwString("enabled")));
        };
        EXPECT_EQ(enabled(0), "0") << count;
        EXPECT_EQ(enabled(1), "1") << count;
        EXPECT_EQ(enabled(count - 1), "1") << count;
    }
}

TEST_F(TwWizardTest, FoldersProposeDefaultsAndAreStoredInNormalForm) {
    // Only the parent is created, not x itself: an existing parent is enough for a default to be
    // proposed, and /missing does not exist.
    std::filesystem::create_directories(Native("/alt/parent"));
    Open(Definition("<directory id=\"destination\" name=\"D\" default=\"" + Native("/missing/x") +
                    "\">"
                    "<default>" +
                    Native("/alt/parent/x") +
                    "</default></directory>"
                    "<directory id=\"vst3plugins\" name=\"V\" default=\"{vst3}\"/>" +
                    Files));
    Next(); // components
    auto& folders = dynamic_cast<TwDirectorySetupPage&>(Page("directories"));
    EXPECT_EQ(Current(), "directories");
    // The default's parent exists only for the alternative.
    EXPECT_EQ(Utf8(folders.GetEdits()[0]->GetText()), Native("/alt/parent/x"));
    EXPECT_EQ(Utf8(folders.GetEdits()[1]->GetText()), home + "/.vst3");
    // A backslash and a closing slash are typed on purpose; the stored path has a plain slash for
    // the one and drops the other.
    folders.GetEdits()[0]->SetText(FromNativePath(Native("/typed\\folder/").c_str()));
    Next();
    EXPECT_EQ(Utf8(definition->GetSubItem(0)->GetAttribute(TwString("path"))),
              Native("/typed/folder"));
}

TEST_F(TwWizardTest, FoldersNobodyUsesPassThePageOver) {
    Open(Definition(Folders + Files));
    auto& components = dynamic_cast<TwComponentSetupPage&>(Page("components"));
    // Only the required part (in {destination}) is left: the destination row stays used.
    Tick(*components.GetBoxes()[0], false);
    Next();
    auto& folders = dynamic_cast<TwDirectorySetupPage&>(Page("directories"));
    EXPECT_TRUE(folders.GetEdits()[0]->GetFlags().IsEnabled());
    // Without the VST3 plugins part nobody uses the second row, and its browse button is disabled
    // along with it.
    EXPECT_FALSE(folders.GetBrowseButtons()[1]->GetFlags().IsEnabled());

    // A fixed path uses neither folder macro, so no row is used and the page is skipped.
    Open(Definition(Folders + "<files name=\"X\" destination=\"/elsewhere\">x</files>"));
    Next();
    EXPECT_NE(Current(), "directories");
}

TEST(TwDirectorySetupPageTest, BrowsedFolderKeepsTheLastName) {
    const struct {
        const char* current;
        const char* chosen;
        const char* result;
    } cases[] = {{"/opt/VstPlugins/Tarvelwork", "/data/Plugins", "/data/Plugins/Tarvelwork"},
                 {"/opt/VstPlugins/Tarvelwork", "/data/Tarvelwork", "/data/Tarvelwork"},
                 {"/", "/data", "/data"}};
    for (const auto& entry : cases) {
        // The last name of the current folder is added to the chosen one, giving
        // /data/Plugins/Tarvelwork, unless the chosen folder already ends with it. A root has no
        // last name, so the choice is taken as it is.
        EXPECT_EQ(Utf8(TwDirectorySetupPage::CombineBrowsedFolder(TwString(entry.current),
                                                                  TwString(entry.chosen))),
                  entry.result)
            << entry.current << " + " << entry.chosen;
    }
}

TEST_F(TwWizardTest, ExitAsksAndNoKeepsThePage) {
    Open(Definition(Welcome + Licence));
    MessageBoxDriver no(*gui.windows);
    // Button 1 is No. The driver is started first because Exit returns only after the box has been
    // answered.
    no.Then(MessageBoxDriver::Click(*gui.system, 1)).Start();
    Page("onstart").Exit();
    EXPECT_EQ(Current(), "onstart");

    // The built-in question, Yes its default answer; Yes leads to the abort page, whose Exit
    // ends the run with 2.
    MessageBoxDriver yes(*gui.windows);
    TwString asked;
    yes.Then([&](TwMessageDialogWindow& box) {
           asked = box.GetMessageStatic()->GetContent().GetData()->text;
       })
        .Then(MessageBoxDriver::Key(*gui.system, TwVirtualKey::Return))
        .Start();
    Page("onstart").Exit();
    EXPECT_EQ(yes.StepsTaken(), 2);
    EXPECT_FALSE(yes.TimedOutOnce());
    EXPECT_EQ(Utf8(asked), "Are you sure you want to exit the installation.");
    // An assertion, since Exit on the welcome page would open another question that no driver is
    // left to answer.
    ASSERT_EQ(Current(), "onabort");
    window->GetCurrentPage()->Exit();
    EXPECT_EQ(window->GetRunResult(), 2);
}

TEST_F(TwWizardTest, APageThatFailsOnArrivalGivesTheErrorPage) {
    MessageBoxDriver errors(*gui.windows);
    TwString shown;
    errors
        .Then([&](TwMessageDialogWindow& box) {
            shown = box.GetMessageStatic()->GetContent().GetData()->text;
        })
        .Then(MessageBoxDriver::Click(*gui.system, 0))
        .Start();
    // The first page is activated while the window is being built, so the driver has to be running
    // before Open. The execute element has no destination; the box names the attribute, and the
    // window then goes on to the error page.
    Open(Definition("<onstart><execute/><info/></onstart>" + Licence +
                    "<onerror><info type=\"error\"/></onerror>"));
    EXPECT_EQ(Current(), "onerror");
    EXPECT_EQ(Utf8(shown), "Could not find required attribute (destination).");
}

TEST_F(TwWizardTest, SuccessPageOffersUpdatesUnticked) {
    Open(Definition(Licence + "<onsuccess><info type=\"success\"/><execute destination=\"/x\">"
                              "Start</execute></onsuccess>",
                    " updateaddress=\"https://example.org\""));
    auto& success = dynamic_cast<TwInfoSetupPage&>(Page("onsuccess"));
    // The update address adds a second box after that of the execute element.
    ASSERT_EQ(success.GetBoxes().size(), 2u);
    EXPECT_EQ(success.GetBoxes()[0]->GetCheckState(), TwCheckBox::On);
    EXPECT_EQ(success.GetBoxes()[1]->GetCheckState(), TwCheckBox::Off);
    // The definition given above has no executeupdate element: the page added it, with enabled 0
    // to match the clear box.
    const TwXMLItem* update =
        definition->FindSubItem(TwString("onsuccess"))->FindSubItem(TwString("executeupdate"));
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(Utf8(update->GetAttribute(TwString("enabled"))), "0");
    // The choice is written when the box changes, without leaving the page.
    Tick(*success.GetBoxes()[0], false);
    EXPECT_EQ(Utf8(definition->FindSubItem(TwString("onsuccess"))
                       ->FindSubItem(TwString("execute"))
                       ->GetAttribute(TwString("enabled"))),
              "0");
}

// Counts the update windows that the check after an installation opens.
class TwCountingFrontEnd : public TwUpdateInstallerFrontEnd {
public:
    void Show(TwUpdateInstaller&) override { ++shown; }
    void RunModal(TwUpdateInstaller&) override {}
    void ShowInformation(const TwString&) override {}
    void ShowError(const TwString&) override {}
    int shown = 0;
};

TEST_F(TwWizardTest, TheUpdateCheckFollowsTheSuccessPageBox) {
    // The installation's record names no server, so a check that runs asks no server.
    WriteFile(Native("/inst/setup.state"), R"(<install name="Quillbox" mainpath="/inst"/>)");
    // Open is called again in each round, so the ticked round starts from a new definition.
    for (const bool ticked : {false, true}) {
        Open(Definition(Licence + "<onsuccess><info type=\"success\"/></onsuccess>",
                        " updateaddress=\"https://example.org\""));
        auto& success = dynamic_cast<TwInfoSetupPage&>(Page("onsuccess"));
        ASSERT_EQ(success.GetBoxes().size(), 1u);
        if (ticked) {
            Tick(*success.GetBoxes()[0], true);
        }
        TwCountingFrontEnd frontEnd;
        EXPECT_EQ(OfferUpdatesAfterInstall(*definition, Path("/inst/setup"), frontEnd), ticked)
            << "ticked " << ticked;
        EXPECT_EQ(frontEnd.shown, ticked ? 1 : 0) << "ticked " << ticked;
    }
}

namespace {

// A true-colour TGA of width x height (the header and black pixels, top row first).
std::string Tga(int width, int height) {
    // The zeroed header leaves the fields not set below at 0, among them the image id and colour
    // map, so the pixels follow the 18 bytes directly.
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = static_cast<char>(width & 0xFF);
    bytes[13] = static_cast<char>(width >> 8);
    bytes[14] = static_cast<char>(height & 0xFF);
    bytes[15] = static_cast<char>(height >> 8);
    bytes[16] = 24;
    bytes[17] = 0x20;
    // 24 bits are 3 bytes per pixel, so an image of 4 x 2 adds 24 bytes.
    bytes.append(static_cast<std::size_t>(width * height * 3), '\0');
    return bytes;
}

} // namespace

// The title and side images come from the payload; a header naming a huge image is refused
// before any pixel is allocated.
TEST_F(TwWizardTest, TitleAndSideImagesComeFromThePayload) {
    const auto build = [](const std::string& top, TwMemoryStream& output) {
        TwPayloadWriter writer;
        auto root = ParseDefinition(Definition("<topimage/><leftimage/>"));
        // Each image is added and its element marked before WriteLibrary stores the directory. The
        // title image comes from the caller, while the side image is 3 x 5 in each library, so
        // that the two cannot be mixed up.
        SetEntryAttributes(*root->GetSubItem(0),
                           writer.AddBytes(top.data(), static_cast<std::int32_t>(top.size())));
        const std::string left = Tga(3, 5);
        SetEntryAttributes(*root->GetSubItem(1),
                           writer.AddBytes(left.data(), static_cast<std::int32_t>(left.size())));
        writer.WriteLibrary(*root, output);
        output.Seek(0, TwStream::FromStart);
    };
    // The window borrows the library and its directory, so the caller keeps the library alive;
    // below, shown is declared after it and is destroyed first.
    const auto open = [](TwLargeResourceLibrary& library) {
        TwSetupWindowSource source;
        source.definition = &library.GetDirectory();
        source.library = &library;
        return std::make_unique<TwSetupWindow>(source);
    };
    {
        TwMemoryStream payload;
        build(Tga(4, 2), payload);
        TwLargeResourceLibrary library;
        library.Open(payload);
        const auto shown = open(library);
        ASSERT_NE(shown->GetTopImage(), nullptr);
        EXPECT_EQ(shown->GetTopImage()->GetWidth(), 4);
        ASSERT_NE(shown->GetLeftImage(), nullptr);
        EXPECT_EQ(shown->GetLeftImage()->GetHeight(), 5);
        bool side = false;
        for (TwControl* child : shown->GetChildren()) {
            // Having the image is not enough, it must also be shown by a child control.
            side = side || child->GetName() == TwString("leftimage");
        }
        EXPECT_TRUE(side);
    }
    std::string huge = Tga(1, 1);
    // Byte 13 is the high byte of the width and the low byte is 1, which makes 0x7F01. The data
    // still holds a single pixel.
    huge[13] = static_cast<char>(0x7F); // 32513 pixels wide
    TwMemoryStream payload;
    build(huge, payload);
    TwLargeResourceLibrary library;
    library.Open(payload);
    // The images are read while the window is built, so merely opening it gives the error.
    EXPECT_EQ(MessageOf([&] { open(library); }), "Invalid file contents. Invalid TGA header.");
}
