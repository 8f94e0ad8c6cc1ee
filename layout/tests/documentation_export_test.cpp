// The documentation page of a small window on the off-screen window system (files written, names
// kept inside the folder, one entry per control type, dialogs without the "Control specification"
// section) and the numbered window screenshots.
#include "layout/documentation_export.h"

#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/core/top_window.h"
#include "foundation/core/exception.h"
#include "layout/tests/offscreen_gui.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "streams/system_path.h"
#include "styles/demo/style_demo_gui.h"
#include "testing/temporary_folder.h"
#include "windows/bitmap.h"
#include "windows/module.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Writes documentation pages and screenshots into temporary folders and inspects the files.
// WriteDocumentationPage turns a shown window and the help texts of its controls into one HTML
// page, with a picture per documented control in an images folder beside it. The fixture supplies
// the window; the tests read the page back as text and compare the positions of known phrases to
// check their order. Smaller tests cover the markup conversion and the cleaning of file names.
std::string Text(const TwString& text) {
    return text.ToChars(true).GetChars();
}

TwString Path(const std::filesystem::path& path) {
    return TwString::FromChars(path.string().c_str());
}

// Returns the whole file as one string. A file that cannot be opened gives an empty string instead
// of an error.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Counts matches that do not overlap, as each search resumes behind the last match: "aa" occurs
// twice in "aaaa". The part must not be empty, or the search would never advance.
int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// An input and the output expected for it. The file name test uses the same pair, with the raw
// name in stml and the cleaned name in html.
struct ConversionCase {
    const char* stml;
    const char* html;
};

TEST(TwConvertSTMLToHTMLTest, HelpMarkupBecomesSpansBreaksAndHeadings) {
    // Tag names match in any letter case. An opening p becomes a line break and its closing tag
    // vanishes; l1 turns into h2, while l2 and l3 both turn into h1. Tags outside this set, such
    // as img and center, pass through unchanged.
    const ConversionCase cases[] = {
        {"<name>Gain</name> sets", "<span class=\"name\">Gain</span> sets"},
        {"<NAME>x</Name>", "<span class=\"name\">x</span>"},
        {"<shortcut>A</shortcut><shortcutnop>B</shortcutnop>",
         "<span class=\"shortcut\">A</span><span class=\"shortcutnop\">B</span>"},
        {"<cred>r</cred><cblue>b</cblue><cgreen>g</cgreen>",
         "<span class=\"cred\">r</span><span class=\"cblue\">b</span>"
         "<span class=\"cgreen\">g</span>"},
        {"<p>one</p>", "<br />one"},
        {"<l1>a</l1><l2>b</l2><l3>c</l3>", "<h2>a</h2><h1>b</h1><h1>c</h1>"},
        {"<img icon=ok><center>x</center>", "<img icon=ok><center>x</center>"},
    };
    for (const ConversionCase& test : cases) {
        TwString text = TwString::FromChars(test.stml);
        // The conversion works in place, so each case needs a string of its own.
        ConvertSTMLToHTML(text);
        EXPECT_EQ(Text(text), test.html) << test.stml;
    }
}

TEST(TwCleanDocumentationFileNameTest, NamesStayInsideTheirFolder) {
    // Slashes, backslashes, colons and tabs are dropped, but dots stay: without a separator,
    // "....etcpasswd" is an ordinary name. A bare ".." would still mean the parent folder, so it
    // becomes "control", as does an empty name.
    const ConversionCase cases[] = {
        {"Main_gain", "Main_gain"}, {"a/b", "ab"},   {"../../etc/passwd", "....etcpasswd"},
        {"..", "control"},          {"", "control"}, {"c:\\x\ty", "cxy"},
    };
    for (const ConversionCase& test : cases) {
        EXPECT_EQ(Text(CleanDocumentationFileName(TwString::FromChars(test.stml))), test.html)
            << test.stml;
    }
}

// A control of a type that describes itself in the control specification.
class ListLike : public TwControl {
public:
    using TwControl::TwControl;
    // Adds to what the base class writes, so the base must run first. The controlname attribute
    // becomes the heading of the entry in the control specification, and each controlitem adds a
    // line of its own.
    void WriteHelpInfo(TwXMLItem& element) override {
        TwControl::WriteHelpInfo(element);
        element.SetAttribute("controlname", "Listbox");
        element.SetAttribute("control", "Lists show items.");
        element.AddSubItem("controlitem")->text = "<control>Click</control> selects.";
    }
};

// Holds a window with a panel, two lists inside that panel, and a second panel kept out of the
// help. The members are built before the constructor body runs, so the children can be attached to
// the window there.
class TwDocumentationExportTest : public testing::Test {
protected:
    TwDocumentationExportTest() {
        window.SetSize({200, 120});
        auto* panel = new TwPanel(&window, "panel");
        panel->SetHelp("<name>Settings panel</name> holds the settings.");
        panel->SetPositionValue({10, 10});
        panel->SetSize({100, 50});
        for (int index = 0; index < 2; ++index) {
            // Both named "list": the second picture gets the next free number.
            auto* list = new ListLike(panel, "list");
            list->SetHelp("<name><img icon=close> list</name><p>closes the window.</p>");
            // The lists start at 5 and 45 and are 30 wide, so they lie side by side inside the 100
            // wide panel.
            list->SetPositionValue({5 + 40 * index, 5});
            list->SetSize({30, 30});
        }
        auto* hidden = new TwPanel(&window, "hidden");
        hidden->SetHelp("<name>Hidden</name> never shows.");
        // The control has a help text like the others, so only this flag can be what keeps it off
        // the page.
        hidden->GetFlags().SetInParentHelp(false);
        window.ShowWindow();
    }

    std::filesystem::path PagePath() const { return out.GetPath() / "page.htm"; }

    // Must stay the first member: members are built in this order and destroyed in reverse, so the
    // GUI exists for the whole life of the window.
    OffscreenGui gui{"Tarvelwork Test Tool"};
    TemporaryFolder out{"tw_documentation"};
    TwWindow window{nullptr, "Main", "Main"};
};

TEST_F(TwDocumentationExportTest, PageDocumentsShownControlsWithTheirPictures) {
    // The pictures of an earlier export go.
    WriteDocumentationPage(window, Path(PagePath()), Path(out.GetPath()));
    // The first export created the images folder, so the second one recognises it and clears it. A
    // folder that no export made is refused instead, as a later test shows.
    std::ofstream(out.GetPath() / "images" / "stale.png") << "old";
    std::ofstream(out.GetPath() / "GENDOC_INTRO.txt") << "<p>Intro text</p>\n";
    // Number 3 is picked up although there is no 1 or 2, so gaps in the numbering do not end the
    // search.
    std::ofstream(out.GetPath() / "GENDOC_3.txt") << "<p>Third</p>\n";

    WriteDocumentationPage(window, Path(PagePath()), Path(out.GetPath()));

    const std::string page = ReadAll(PagePath());
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(page.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n", 0),
              0u);
    EXPECT_NE(page.find("<title>Tarvelwork Test Tool</title>"), std::string::npos);
    // A phrase that is not found has the largest possible position, so a missing left-hand phrase
    // fails the comparison too.
    EXPECT_LT(page.find("Intro text"), page.find("<h1>Main</h1>"));
    EXPECT_LT(page.find("<h1>Main</h1>"), page.find("<h2>Settings panel</h2>"));
    EXPECT_LT(page.find("Third"), page.find("Control specification"));
    EXPECT_EQ(page.find("Hidden"), std::string::npos);
    // The icon tag in the name is the control's picture, in the text the word "the".
    EXPECT_NE(page.find("<img src=\"images/Main_panel_list.png\" /> list"), std::string::npos);
    EXPECT_NE(page.find("<br />closes the window."), std::string::npos);
    // Two controls of one type: one entry, pictured by the first of them.
    EXPECT_EQ(Occurrences(page, "<h2>Listbox</h2>"), 1);
    EXPECT_NE(page.find("images/controls/Main_panel_list.png"), std::string::npos);
    EXPECT_NE(page.find("<span class=\"control\">Click</span> selects."), std::string::npos);

    const std::filesystem::path images = out.GetPath() / "images";
    EXPECT_FALSE(std::filesystem::exists(images / "stale.png"));
    // Picture names join the names from the window down to the control with underscores. The
    // second list would repeat the first one's name, so it gets a 0 appended.
    for (const char* file : {"Main.png", "Main_panel.png", "Main_panel_list.png",
                             "Main_panel_list0.png", "controls/Main_panel_list.png"}) {
        EXPECT_TRUE(std::filesystem::exists(images / file)) << file;
    }
    TwBitmap picture;
    picture.LoadPNGFile(Path(images / "Main_panel.png"));
    // The picture has the size of the panel, 100 by 50, and not that of the 200 by 120 window.
    EXPECT_EQ(picture.GetWidth(), 100);
    EXPECT_EQ(picture.GetHeight(), 50);
    // Every file lies inside the output folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out.GetPath())) {
        const std::string relative =
            std::filesystem::relative(entry.path(), out.GetPath()).string();
        EXPECT_EQ(relative.find(".."), std::string::npos) << relative;
    }
}

TEST_F(TwDocumentationExportTest, DialogPageHasNoControlSpecification) {
    // The owner passed here is what sets this window apart from the fixture's own, which has none.
    TwWindow dialog(&window, "Dialog", "Dialog");
    auto* list = new ListLike(&dialog, "list");
    list->SetHelp("<name>Choices</name> to pick from.");
    dialog.ShowWindow();
    WriteDocumentationPage(dialog, Path(PagePath()), Path(out.GetPath()));
    const std::string page = ReadAll(PagePath());
    // Finding the help text first proves that the page was written, which gives the absence checks
    // below their meaning.
    EXPECT_NE(page.find("Choices"), std::string::npos);
    EXPECT_EQ(page.find("Control specification"), std::string::npos);
    EXPECT_EQ(page.find("Listbox"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out.GetPath() / "images" / "controls"));
}

// The deliverable's registered texts are read from the folder of the introduction, after the
// controls and before the numbered texts.
TEST_F(TwDocumentationExportTest, TheDeliverablesTextsComeFromTheTextFolder) {
    // TwExportWindowDocumentation takes no text folder, so the texts have to lie in the user's
    // documents folder.
    const std::filesystem::path texts(Text(GetSystemPath(TwSystemPathUserDocuments)));
    std::ofstream(texts / "GENDOC_INTRO.txt") << "<p>Intro text</p>\n";
    std::ofstream(texts / "GENDOC_EQ.txt") << "<p>Equalizer text</p>\n";
    std::ofstream(texts / "GENDOC_1.txt") << "<p>First</p>\n";
    TwStringList& registered = TwGetDocumentationIncludeFiles();
    registered.Clear();
    registered.Add(TwString("GENDOC_EQ.txt"));
    // No such file is written: a registered text that is missing must not stop the export.
    registered.Add(TwString("GENDOC_MISSING.txt"));
    // Static, so that the chooser below can read it without capturing anything.
    static std::filesystem::path chosen;
    chosen = PagePath();
    const TwDocumentationPageChooser previous =
        TwSetDocumentationPageChooser([](TwControl&, TwString& path) {
            path = Path(chosen);
            return true;
        });
    TwExportWindowDocumentation(window);
    // The chooser and the list of registered texts are shared by the whole program, so both are
    // put back for the tests that follow.
    TwSetDocumentationPageChooser(previous);
    registered.Clear();

    const std::string page = ReadAll(PagePath());
    ASSERT_NE(page.find("Equalizer text"), std::string::npos);
    EXPECT_LT(page.find("Intro text"), page.find("<h1>Main</h1>"));
    EXPECT_LT(page.find("<h2>Settings panel</h2>"), page.find("Equalizer text"));
    EXPECT_LT(page.find("Equalizer text"), page.find("First"));
}

TEST_F(TwDocumentationExportTest, ImagesFolderOfTheUsersOwnIsKept) {
    std::filesystem::create_directories(out.GetPath() / "images");
    std::ofstream(out.GetPath() / "images" / "holiday.png") << "mine";
    EXPECT_THROW(WriteDocumentationPage(window, Path(PagePath()), Path(out.GetPath())),
                 TwException);
    EXPECT_TRUE(std::filesystem::exists(out.GetPath() / "images" / "holiday.png"));
    // The refusal comes before anything is written, so no page is left behind either.
    EXPECT_FALSE(std::filesystem::exists(PagePath()));
}

TEST_F(TwDocumentationExportTest, UnwritablePageThrows) {
    // The export does not create the page's folder, so opening the page has to fail.
    const std::filesystem::path missing = out.GetPath() / "missing" / "page.htm";
    EXPECT_THROW(WriteDocumentationPage(window, Path(missing), Path(out.GetPath())), TwException);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(TwDocumentationExportTest, ScreenshotsTakeTheNextFreeNumberAndReuseTheLast) {
    const TwString first = SaveWindowScreenshot(window, Path(out.GetPath()));
    // Numbers have two digits and start at 00.
    EXPECT_EQ(Text(first), (out.GetPath() / "Test Tool00.png").string());
    TwBitmap picture;
    picture.LoadPNGFile(first);
    EXPECT_EQ(picture.GetWidth(), window.GetSizeValue().x);
    EXPECT_EQ(picture.GetHeight(), window.GetSizeValue().y);
    EXPECT_EQ(Text(SaveWindowScreenshot(window, Path(out.GetPath()))),
              (out.GetPath() / "Test Tool01.png").string());
    // Numbers 00 and 01 are real screenshots by now; the loop takes all the others with small text
    // files, padding 7 to "07" and leaving 42 as it is.
    for (int number = 2; number <= 99; ++number) {
        const std::string digits = (number < 10 ? "0" : "") + std::to_string(number);
        std::ofstream(out.GetPath() / ("Test Tool" + digits + ".png")) << "taken";
    }
    // With all hundred numbers taken, the last one is used again.
    EXPECT_EQ(Text(SaveWindowScreenshot(window, Path(out.GetPath()))),
              (out.GetPath() / "Test Tool99.png").string());
    // The placeholder held plain text, so loading a picture of the window's width proves that the
    // file was replaced.
    picture.LoadPNGFile(Path(out.GetPath() / "Test Tool99.png"));
    EXPECT_EQ(picture.GetWidth(), window.GetSizeValue().x);
}

} // namespace

namespace {

// A caption button's heading shows the button as the caption shows it.
TEST(TwDocumentationCaptionButtonTest, HeadingsShowTheButtonsPicture) {
    TemporaryHome home;
    TwStyleDemoGui gui(std::make_unique<TwWindowSystemOffscreen>(), 100);
    TemporaryFolder out{"tw_documentation_caption"};
    TwWindow window(nullptr, "Main", "Main");
    window.SetSize({300, 200});
    // The button takes its heading and its text from this one string: the name part becomes the
    // heading, and the icon tag in it stands for the button's picture.
    window.AddCaptionButton(std::make_unique<TwCaptionButton>(
        TwString("<name><img icon=pin> Pin</name> keeps the window on top.")));
    window.ShowWindow();
    // Lets the shown window handle its pending events before its picture is taken.
    window.ProcessEvents();
    WriteDocumentationPage(window, Path(out.GetPath() / "page.htm"), Path(out.GetPath()));

    const std::string page = ReadAll(out.GetPath() / "page.htm");
    // The test does not assume the picture's file name. It finds the start of the heading, then
    // the end of the image tag, and cuts out the name between them to load that file.
    const std::string heading = "<h3><img src=\"images/";
    const std::size_t at = page.find(heading);
    ASSERT_NE(at, std::string::npos) << page;
    const std::size_t end = page.find("\" />", at);
    ASSERT_NE(end, std::string::npos);
    const std::string rest = "\" /> Pin</h3>";
    // Compares at the exact place where the image tag ends, so the heading must hold the picture,
    // the word Pin and nothing more.
    EXPECT_EQ(page.compare(end, rest.size(), rest), 0) << page.substr(at, 80);
    const std::string file = page.substr(at + heading.size(), end - at - heading.size());
    TwBitmap picture;
    picture.LoadPNGFile(Path(out.GetPath() / "images" / file));
    EXPECT_GT(picture.GetWidth(), 0) << file;
    // The window is 300 wide, so a width below 100 rules out a picture of the whole window.
    EXPECT_LT(picture.GetWidth(), 100) << "the button, not the window";
    // In running text the icon tag is replaced by the word "the", which turns the name into "the
    // Pin".
    EXPECT_NE(page.find("the Pin</span> keeps the window on top."), std::string::npos);
}

} // namespace
