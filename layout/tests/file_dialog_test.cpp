// The file and folder dialogs on the off-screen window system against a folder tree made in
// the test: typed folders (hostile ones included), the results of "ok", "cancel", Escape and a
// close request in both modes, the questions and refusals on the way, filters and the state
// remembered between accepted uses.
#include "layout/dialogs/file_dialog.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/lists/directory_tree.h"
#include "controls/lists/file_selector.h"
#include "controls/text/edit.h"
#include "layout/dialogs/edit_text_dialog.h"
#include "layout/tests/message_box_driver.h"
#include "layout/tests/modal_window_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "layout/xml_control_loader.h"
#include "streams/path.h"
#include "streams/system_path.h"
#include "testing/string_text.h"
#include "windows/virtual_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using DialogDriver = ModalWindowDriver<TwFileDialog>;

// Drives the dialogs through scripted steps, since a modal call blocks the test until something
// inside it ends the dialog. The fixture builds a small folder tree and three filters, and its Run
// method starts one driver for the dialog and one for the message boxes before it shows the
// dialog. Tests pass lists of small step functions and compare the result code, 1 for accepted and
// 2 for cancelled, with the chosen path and the messages seen. This helper turns an optional path
// into native text, with "(none)" for no value, so that a refusal differs from an empty path.
std::string Native(const std::optional<TwString>& text) {
    return text ? std::string(ToNativePath(*text).GetChars()) : std::string("(none)");
}

TEST(TwResolveTypedFolderTest, TypedFoldersStayInsideTheRoot) {
    const TwString home = GetHomePath();
    struct Case {
        const char* root;
        const char* typed;
        std::string resolved;
    };
    // With a root, the result is relative to it and an empty result means the root itself. Steps
    // are resolved before the check: "A/../B" gives "B", while "A/../.." climbs out and is
    // refused. "/rest/A" shows that the root is matched by whole folder names, not by its leading
    // characters. Without a root, the text must be absolute or start with "~" as a whole step, so
    // "~x" is refused. The last case keeps a byte that is not valid UTF-8 unchanged through both
    // conversions.
    const Case cases[] = {
        {"/r", "A/B", "A/B"},
        {"/r", "A//B/", "A/B"},
        {"/r", "./A/./B", "A/B"},
        {"/r", "A/../B", "B"},
        {"/r", "..", "(none)"},
        {"/r", "A/../..", "(none)"},
        {"/r", "/r/A/", "A"},
        {"/r", "/r", ""},
        {"/r", "/rest/A", "(none)"},
        {"/r", "/etc", "(none)"},
        {"/r", "", ""},
        {"", "/a//b/", "/a/b"},
        {"", "/..", "(none)"},
        {"", "relative", "(none)"},
        {"", "~x", "(none)"},
        {"", "~", Native(home)},
        {"", "~/.vst3", Native(CombinePath(home, TwString(".vst3")))},
        {"", "/\xff-raw/x", "/\xff-raw/x"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.root) + " | " + test.typed);
        // The result is compared as native text, so the raw byte case is checked byte for byte.
        EXPECT_EQ(
            Native(TwResolveTypedFolder(FromNativePath(test.root), FromNativePath(test.typed))),
            test.resolved);
    }
}

class TwFileDialogTest : public testing::Test {
protected:
    TwFileDialogTest() {
        for (const char* folder : {"A/sub", "B"}) {
            std::filesystem::create_directories(temp.GetPath() / folder);
        }
        for (const char* file : {"A/one.xml", "A/two.txt", "B/b.xml"}) {
            std::ofstream(temp.GetPath() / file) << "x";
        }
        xml.description = TwString("Settings");
        xml.extensions.Add(TwString("xml"));
        text.description = TwString("Texts");
        text.extensions.Add(TwString("txt"));
        // It gets no extensions, which makes it match all files and show its description alone.
        any.description = TwString("All files");
        oneFilter.Add(&xml);
        twoFilters.Add(&xml);
        twoFilters.Add(&text);
        // Despite its name this list holds three filters: index 0 is xml, 1 is txt and 2 is all
        // files.
        twoFilters.Add(&any);
    }

    TwString Root() const { return FromNativePath(temp.GetPath().c_str()); }
    // Gives the path relative to the temporary root, so expected values don't depend on where that
    // folder lies.
    std::string Under(const TwString& path) const { return Utf8(GetRelativePath(path, Root())); }
    // Runs the dialog with the steps; the message boxes it opens are answered by the box steps.
    std::int32_t Run(TwFileDialog& dialog, const std::vector<DialogDriver::Step>& steps,
                     const std::vector<MessageBoxDriver::Step>& boxSteps = {}) {
        DialogDriver driver(*gui.windows);
        for (const DialogDriver::Step& step : steps) {
            driver.Then(step);
        }
        MessageBoxDriver boxes(*gui.windows);
        for (const MessageBoxDriver::Step& step : boxSteps) {
            boxes.Then(step);
        }
        // Both drivers must be running before ShowModal, which does not return until a step ends
        // the dialog. A script therefore has to finish with something that closes it, such as Ok
        // or Cancel.
        driver.Start();
        boxes.Start();
        const std::int32_t result = dialog.ShowModal(nullptr);
        EXPECT_FALSE(driver.TimedOutOnce());
        EXPECT_FALSE(boxes.TimedOutOnce());
        // Catches a box that was expected but did not open; its steps would otherwise go
        // unnoticed.
        EXPECT_EQ(boxes.StepsTaken(), static_cast<int>(boxSteps.size()));
        return result;
    }
    // Reads the message and leaves the box open, so a ClickBox step has to follow; each box thus
    // takes two steps. The vector is held by reference and must outlive the run.
    MessageBoxDriver::Step Record(std::vector<std::string>& seen) {
        return [&seen](TwMessageDialogWindow& box) {
            seen.push_back(Utf8(box.GetMessageStatic()->GetContent().GetText()));
        };
    }
    // Button 0 is the single button of an information box or "Yes" in a question, and 1 is "No".
    static MessageBoxDriver::Step ClickBox(int button) {
        return [button](TwMessageDialogWindow& box) { box.GetButton(button)->Click(0, 0); };
    }
    static DialogDriver::Step Ok() {
        return [](TwFileDialog& dialog) { dialog.GetOkButton()->Click(0, 0); };
    }
    static DialogDriver::Step Cancel() {
        return [](TwFileDialog& dialog) { dialog.GetCancelButton()->Click(0, 0); };
    }
    // The folder is relative to the dialog's root, and an empty file name selects no file. The
    // step keeps the bare pointers, so the strings must live until it runs, as literals do.
    static DialogDriver::Step Select(const char* folder, const char* file) {
        return [folder, file](TwFileDialog& dialog) {
            dialog.GetSelector()->SetPath(TwString(folder), TwString(file));
        };
    }
    // For save mode only: a dialog in load mode has no name edit and returns null for it.
    static DialogDriver::Step Type(const char* name) {
        return [name](TwFileDialog& dialog) {
            dialog.GetFileNameEdit()->SetText(FromNativePath(name));
        };
    }

    OffscreenGui gui{"TwFileDialogTest"};
    TemporaryFolder temp{"tw_file_dialog"};
    // The filter lists below store the addresses of these three, so the filters are declared first
    // and outlive the lists.
    TwFileFilter xml;
    TwFileFilter text;
    TwFileFilter any;
    TwFileFilterList oneFilter;
    TwFileFilterList twoFilters;
};

TEST_F(TwFileDialogTest, LoadModeResults) {
    // Posts the list's double click event directly, so no row position has to be worked out.
    const auto doubleClick = [](TwFileDialog& dialog) {
        dialog.GetSelector()->GetList()->GetLeftDoubleClickEvent().Post(dialog.GetWindows(),
                                                                        TwOnClickParams{});
    };
    // Runs after the file was selected, so "ok" has to look at the disk again instead of relying
    // on the list.
    const auto vanish = [this](TwFileDialog&) {
        std::filesystem::remove(temp.GetPath() / "A/one.xml");
    };
    struct Case {
        const char* name;
        std::vector<DialogDriver::Step> steps;
        int boxes; // information boxes answered
        std::int32_t result;
        const char* path; // under the root, after an accepted run
    };
    // A refused "ok" leaves the dialog open, which is why the cases with an information box need a
    // final Cancel and end with 2. A double click accepts just as "ok" does.
    const Case cases[] = {
        {"ok on a file", {Select("A", "one.xml"), Ok()}, 0, 1, "A/one.xml"},
        {"double click on a file", {Select("A", "one.xml"), doubleClick}, 0, 1, "A/one.xml"},
        {"ok without a file", {Select("A/sub", ""), Ok(), Cancel()}, 1, 2, ""},
        {"ok on a file that vanished", {Select("A", "one.xml"), vanish, Ok(), Cancel()}, 1, 2, ""},
        {"cancel", {Select("A", "one.xml"), Cancel()}, 0, 2, ""},
        {"escape", {DialogDriver::Key(*gui.system, TwVirtualKey::Escape)}, 0, 2, ""},
        {"close request",
         {[this](TwFileDialog& dialog) {
             gui.system->SendCloseRequest(dialog.GetNativeWindow()->GetNativeHandle());
         }},
         0,
         2,
         ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Written again for each case, because the vanishing case deletes it.
        std::ofstream(temp.GetPath() / "A/one.xml") << "x";
        TwFileDialog dialog("LoadDialog", false, "Open", &oneFilter, Root(),
                            TwFileSelector::DefaultOptions);
        EXPECT_EQ(dialog.GetFileNameEdit(), nullptr);
        std::vector<std::string> seen;
        std::vector<MessageBoxDriver::Step> boxSteps;
        // Two steps for each expected box: the first notes its text, the second closes it.
        for (int box = 0; box < test.boxes; ++box) {
            boxSteps.push_back(Record(seen));
            boxSteps.push_back(ClickBox(0));
        }
        EXPECT_EQ(Run(dialog, test.steps, boxSteps), test.result);
        for (const std::string& message : seen) {
            EXPECT_EQ(message, "You have to select a file.");
        }
        if (test.result == 1) {
            EXPECT_EQ(Under(dialog.GetFilePath()), test.path);
        }
    }
}

TEST_F(TwFileDialogTest, SaveModeNamesQuestionsAndRefusals) {
    struct Case {
        const char* name;
        std::vector<DialogDriver::Step> steps;
        std::vector<int> boxAnswers; // the button clicked in each box, in order
        std::vector<std::string> messages;
        std::int32_t result;
        const char* path;
    };
    const std::string rewrite =
        "Are you sure you want to rewrite file \"" + Utf8(Root()) + "/A/one.xml\"?";
    // The extension is added even when the typed name already ends with it, so "a.xml" becomes
    // "a.xml.xml". For "one", the first "ok" finds A/one.xml and asks; answer 1 (No) returns to
    // the open dialog, the second "ok" asks again, and answer 0 (Yes) accepts. Each case selects
    // its folder first, because the dialogs share a name and an accepted use is remembered under
    // it.
    const Case cases[] = {
        {"one extension appended", {Select("A", ""), Type("a"), Ok()}, {}, {}, 1, "A/a.xml"},
        {"appended also after it",
         {Select("A", ""), Type("a.xml"), Ok()},
         {},
         {},
         1,
         "A/a.xml.xml"},
        {"existing file, No then Yes",
         {Select("A", ""), Type("one"), Ok(), Ok()},
         {1, 0},
         {rewrite, rewrite},
         1,
         "A/one.xml"},
        {"blanks name no file",
         {Select("A", ""), Type("   "), Ok(), Cancel()},
         {0},
         {"You have to select a file."},
         2,
         ""},
        {"a name holding a folder step",
         {Select("A", ""), Type("../escape"), Ok(), Cancel()},
         {0},
         {"A file name cannot contain \"/\"."},
         2,
         ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TwFileDialog dialog("SaveDialog", true, "Save", &oneFilter, Root(),
                            TwFileSelector::DefaultOptions);
        // An assertion that stops the test, since the Type steps use this edit without checking
        // it.
        ASSERT_NE(dialog.GetFileNameEdit(), nullptr);
        std::vector<std::string> seen;
        std::vector<MessageBoxDriver::Step> boxSteps;
        for (int answer : test.boxAnswers) {
            boxSteps.push_back(Record(seen));
            boxSteps.push_back(ClickBox(answer));
        }
        EXPECT_EQ(Run(dialog, test.steps, boxSteps), test.result);
        EXPECT_EQ(seen, test.messages);
        if (test.result == 1) {
            EXPECT_EQ(Under(dialog.GetFilePath()), test.path);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(temp.GetPath() / "escape"));
}

TEST_F(TwFileDialogTest, SelectingAFileFillsTheNameWithoutItsExtension) {
    TwFileDialog dialog("SaveDialog", true, "Save", &oneFilter, Root(),
                        TwFileSelector::DefaultOptions);
    dialog.GetSelector()->SetPath(TwString("B"), TwString());
    TwFileListBox* list = dialog.GetSelector()->GetList();
    // The xml filter leaves b.xml as the one row of B, and it is current although no file was
    // named.
    ASSERT_EQ(list->GetCurrentIndex(), 0);
    list->SelectEvent.Post(gui.windows.get(), TwOnNotifyParams{nullptr, list});
    // The selection event was posted to the queue, so the name edit changes only once pending
    // events are run.
    gui.windows->ExecutePendingEvents();
    // The edit drops the extension because the dialog adds it back: "b" yields "b.xml", whereas
    // "b.xml" in the edit would yield "b.xml.xml".
    EXPECT_EQ(Utf8(dialog.GetFileNameEdit()->GetText()), "b");
    EXPECT_EQ(Utf8(dialog.GetFileName()), "b.xml");
}

TEST_F(TwFileDialogTest, TypedFoldersNavigateOrShowTheError) {
    std::filesystem::create_directories(temp.GetPath() / "A/.hidden");
    TwFileDialog dialog("LoadDialog", false, "Open", nullptr, Root(),
                        TwFileSelector::DefaultOptions);
    EXPECT_EQ(dialog.GetFilterButton(), nullptr);
    dialog.ShowNonModal();
    struct Case {
        std::u16string typed;
        const char* folder; // where the dialog is afterwards
        bool error;
    };
    // One dialog goes through all cases, so the order matters: after an error the folder is still
    // that of the last success. Typed text is resolved from the root, not from the current folder;
    // "../.." typed in A/.hidden would otherwise reach the root instead of failing. A file, a
    // missing folder and a path outside the root give the same error.
    const Case cases[] = {
        {u"A//sub/", "A/sub", false},
        {u"A/.hidden", "A/.hidden", false},
        {u"../..", "A/.hidden", true},
        {u"A/two.txt", "A/.hidden", true},
        {u"Missing", "A/.hidden", true},
        {u"A/\xD800", "A/.hidden", true}, // a lone surrogate names no folder
        {u"/etc", "A/.hidden", true},
        {u"B", "B", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(Utf8(TwString(test.typed.c_str())));
        std::vector<std::string> seen;
        MessageBoxDriver boxes(*gui.windows);
        // The driver has to run before Enter is fired, because the error box opens inside that
        // call.
        if (test.error) {
            boxes.Then(Record(seen)).Then(ClickBox(0));
            boxes.Start();
        }
        dialog.GetPathEdit()->SetText(TwString(test.typed.c_str()));
        dialog.GetPathEdit()->GetEnterEvent().Fire(TwOnNotifyParams{nullptr, dialog.GetPathEdit()});
        EXPECT_FALSE(boxes.TimedOutOnce());
        EXPECT_EQ(seen, test.error
                            ? std::vector<std::string>{"Sorry, this directory is not accessible."}
                            : std::vector<std::string>{});
        // An accepted text is replaced by its tidy form, so "A//sub/" reads "A/sub" afterwards.
        EXPECT_EQ(Utf8(dialog.GetRelativeDirectory()), test.folder);
        // A refused text stays in the edit to be corrected.
        EXPECT_EQ(dialog.GetPathEdit()->GetText(),
                  test.error ? TwString(test.typed.c_str()) : FromNativePath(test.folder));
    }
}

TEST_F(TwFileDialogTest, FilterButtonShowsTheCurrentFilter) {
    TwFileDialog single("Single", false, "Open", &oneFilter, Root(),
                        TwFileSelector::DefaultOptions);
    ASSERT_NE(single.GetFilterButton(), nullptr);
    // With a single filter there is nothing to choose, so the button is disabled and merely shows
    // it.
    EXPECT_FALSE(single.GetFilterButton()->GetFlags().IsEnabled());
    EXPECT_EQ(Utf8(single.GetFilterButton()->GetContent().GetText()), "Settings (xml)");

    TwFileDialog several("Several", false, "Open", &twoFilters, Root(),
                         TwFileSelector::DefaultOptions);
    EXPECT_TRUE(several.GetFilterButton()->GetFlags().IsEnabled());
    EXPECT_EQ(Utf8(several.GetFilterText(2)), "All files");
    several.GetSelector()->SetPath(TwString("A"), TwString());
    // Filter 0 is in force at first, so of the two files in A only one.xml is listed.
    EXPECT_EQ(several.GetSelector()->GetList()->GetItemCount(), 1);
    several.ChooseFilter(1);
    EXPECT_EQ(Utf8(several.GetFilterButton()->GetContent().GetText()), "Texts (txt)");
    EXPECT_EQ(Utf8(several.GetSelector()->GetList()->GetItem(0)->name), "two.txt");
    several.ChooseFilter(7); // outside the list: nothing changes
    EXPECT_EQ(several.GetFilterIndex(), 1);
}

// Three uses share one dialog name, which is the key of the stored state. The first is accepted
// and stores folder A, two.txt and filter 1; the second starts from these values, moves to B and
// cancels; the third shows which folder was kept.
TEST_F(TwFileDialogTest, StateIsRememberedOnlyAfterAcceptedUses) {
    {
        TwFileDialog dialog("Remembered", false, "Open", &twoFilters, Root(),
                            TwFileSelector::DefaultOptions);
        EXPECT_EQ(Run(dialog, {[](TwFileDialog& open) { open.ChooseFilter(1); },
                               Select("A", "two.txt"), Ok()}),
                  1);
    }
    {
        TwFileDialog dialog("Remembered", false, "Open", &twoFilters, Root(),
                            TwFileSelector::DefaultOptions);
        EXPECT_EQ(Run(dialog, {[](TwFileDialog& open) {
                                   EXPECT_EQ(Utf8(open.GetRelativeDirectory()), "A");
                                   EXPECT_EQ(Utf8(open.GetFileName()), "two.txt");
                                   EXPECT_EQ(open.GetFilterIndex(), 1);
                                   EXPECT_EQ(Utf8(open.GetPathEdit()->GetText()), "A");
                               },
                               Select("B", ""), Cancel()}),
                  2);
    }
    // B still exists, so the error below can appear only if the stored folder is A. If the
    // cancelled use had stored B, the dialog would open there without a message.
    std::filesystem::remove_all(temp.GetPath() / "A");
    TwFileDialog dialog("Remembered", false, "Open", &twoFilters, Root(),
                        TwFileSelector::DefaultOptions);
    std::vector<std::string> seen;
    // The box steps go through Run because the stored folder is applied while the dialog is being
    // shown, not in its constructor. After the error the dialog falls back to the root, whose
    // relative path is empty.
    EXPECT_EQ(Run(dialog,
                  {[](TwFileDialog& open) { EXPECT_EQ(Utf8(open.GetRelativeDirectory()), ""); },
                   Cancel()},
                  {Record(seen), ClickBox(0)}),
              2);
    EXPECT_EQ(seen, std::vector<std::string>{"Sorry, this directory is not accessible."})
        << "the cancelled use stored nothing: the saved folder is the vanished A";
}

// "Create" under the folder tree makes one folder inside the selected one: a name that would
// nest folders or step out of it is refused with the message "Rename" gives.
TEST_F(TwFileDialogTest, CreateMakesOneFolderInsideTheSelectedOne) {
    (void)TwControl::TwXmlLoader::Instance(); // the dialogs the folder commands ask through
    using TextDriver = ModalWindowDriver<TwEditTextDialog>;
    struct Case {
        const char* typed;
        const char* refusal; // null: made
    };
    const char* const refused = "A name cannot contain \"/\" or be \".\" or \"..\".";
    const Case cases[] = {
        {"a/b", refused}, {"../escaped", refused}, {"..", refused}, {"made", nullptr}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed);
        TwFileDialog dialog("LoadDialog", false, "Open", &oneFilter, Root(),
                            TwFileSelector::DefaultOptions);
        TextDriver prompt(*gui.windows);
        prompt.Then([&test](TwEditTextDialog& text) {
            text.GetEditor().SetText(FromNativePath(test.typed));
            text.GetOkButton().Click(0, 0);
        });
        // The prompt's driver starts inside this step, just before the click that opens the prompt
        // on top of the file dialog.
        const auto create = [&prompt](TwFileDialog& open) {
            prompt.Start();
            TwControl* button = nullptr;
            for (TwControl* child : open.GetSelector()->GetTree()->GetChildren()) {
                button = child->GetName() == TwString("create") ? child : button;
            }
            // A failed assertion leaves only this lambda, so the Cancel step that follows can
            // still close the dialog.
            ASSERT_NE(button, nullptr);
            static_cast<TwButton*>(button)->Click(0, 0);
        };
        std::vector<std::string> seen;
        std::vector<MessageBoxDriver::Step> boxSteps;
        if (test.refusal != nullptr) {
            boxSteps = {Record(seen), ClickBox(0)};
        }
        // Cancelling the file dialog does not undo the command: the folder "made" is expected on
        // disk afterwards.
        EXPECT_EQ(Run(dialog, {Select("A", ""), create, Cancel()}, boxSteps), 2);
        EXPECT_FALSE(prompt.TimedOutOnce());
        EXPECT_EQ(seen, test.refusal != nullptr ? std::vector<std::string>{test.refusal}
                                                : std::vector<std::string>{});
    }
    EXPECT_TRUE(std::filesystem::is_directory(temp.GetPath() / "A/made"));
    // "a/b" would have left A/a behind, and "../escaped" typed in A would have landed directly
    // under the root.
    EXPECT_FALSE(std::filesystem::exists(temp.GetPath() / "A/a"));
    EXPECT_FALSE(std::filesystem::exists(temp.GetPath() / "escaped"));
}

TEST_F(TwFileDialogTest, DirectoryQuestionReturnsTheFolderOrNothing) {
    using FolderDriver = ModalWindowDriver<TwDirectoryDialog>;
    // Lies in the test's own home folder, so "~/.vst3/x" must expand to exactly this path.
    const std::filesystem::path hidden = std::filesystem::path(gui.home.GetRoot()) / ".vst3/x";
    std::filesystem::create_directories(hidden);
    struct Case {
        std::string start;
        FolderDriver::Step step;
        std::string result;
    };
    const auto ok = [](TwDirectoryDialog& open) { open.GetOkButton()->Click(0, 0); };
    const auto cancel = [](TwDirectoryDialog& open) { open.GetCancelButton()->Click(0, 0); };
    const std::string under = temp.GetPath().string();
    // A start folder that doesn't exist falls back to its nearest existing parent, so
    // "A/missing/deeper" opens at A. The button and Escape both return no value, which Native
    // shows as "(none)".
    const Case cases[] = {
        {under + "/A/sub", ok, under + "/A/sub"},
        {under + "/A/missing/deeper", ok, under + "/A"},
        {"~/.vst3/x", ok, hidden.string()},
        {under + "/A/sub", cancel, "(none)"},
        {under + "/A/sub", FolderDriver::Key(*gui.system, TwVirtualKey::Escape), "(none)"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.start);
        FolderDriver driver(*gui.windows);
        driver.Then(test.step);
        // Started first, because TwAskForDirectory returns only after the step has closed its
        // dialog.
        driver.Start();
        const std::optional<TwString> chosen =
            TwAskForDirectory(nullptr, FromNativePath(test.start.c_str()));
        EXPECT_FALSE(driver.TimedOutOnce());
        EXPECT_EQ(Native(chosen), test.result);
    }
}

} // namespace
