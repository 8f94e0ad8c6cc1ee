// The preset window on the off-screen window system: what it lists, the buttons it enables,
// each action against a temporary presets file (on disk at once), and damaged files.
#include "layout/presets/preset_window.h"

#include "controls/basic/button.h"
#include "controls/editors/color_buttons.h"
#include "controls/editors/color_editor.h"
#include "controls/lists/file_selector.h"
#include "controls/lists/list_box.h"
#include "controls/text/edit.h"
#include "foundation/core/exception.h"
#include "layout/dialogs/file_dialog.h"
#include "layout/dialogs/progress_window.h"
#include "layout/presets/preset_exchange_window.h"
#include "layout/tests/modal_window_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "presets/preset_files.h"
#include "presets/preset_manager.h"
#include "presets/preset_window.h"
#include "streams/path.h"
#include "testing/loopback_server.h"
#include "testing/read_file.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The edited object: stores a "value" element, loads by recording the preset's name; named
// presets go through the naming step.
struct Edited {
    bool LoadPreset(TwXMLItem& preset, TwControl* /*control*/) {
        loaded.push_back(Utf8(preset.GetAttribute("name")));
        return true;
    }
    // Naming comes first, so the two failure switches act on an element that already has its name.
    // That is the harder case for a caller that must undo a failed store. A cancelled name and
    // declineStore both return false, failStore throws.
    bool StorePreset(TwXMLItem& preset, int presetCount, TwControl* window, bool replacing) {
        if (!TwEnterPresetName(preset, presetCount, window, replacing)) {
            return false;
        }
        if (failStore) {
            TwThrow("The state could not be stored.");
        }
        if (declineStore) {
            return false;
        }
        // The state is one attribute, so a test can tell an old store from a new one by reading
        // "1" or "2".
        preset.AddSubItem("value")->SetAttribute("v", value);
        return true;
    }
    std::vector<std::string> loaded;
    TwString value = "1";
    bool failStore = false;
    bool declineStore = false;
};

// The scripted user: answers questions and prompts from queues and records what was asked.
struct Script {
    // Taken from the front, one per question. An empty queue answers "No", so an unexpected
    // question never confirms anything.
    std::deque<bool> answers;
    // An empty queue acts as Cancel too; an empty string is different, it is an entered but empty
    // name.
    std::deque<std::optional<std::string>> texts; // nullopt: Cancel
    // Questions and text prompts share this list in the order they came; a prompt is followed by
    // its offered text in brackets.
    std::vector<std::string> asked;
    std::vector<std::string> errors;
};
// The prompts are plain function pointers without a context argument, so they reach the running
// test's script through this global. The fixture sets it before installing them and clears it
// after they are removed.
Script* script = nullptr;

bool ScriptedAsk(const TwString& question, TwControl* /*owner*/) {
    script->asked.push_back(Utf8(question));
    // The empty test comes first because front() on an empty deque is undefined.
    const bool answer = !script->answers.empty() && script->answers.front();
    if (!script->answers.empty()) {
        script->answers.pop_front();
    }
    return answer;
}

// The text goes both ways: the offered name comes in and is recorded, the scripted one goes out.
// On Cancel it is left as it was.
bool ScriptedText(const TwString& prompt, TwString& text, TwControl* /*owner*/) {
    script->asked.push_back(Utf8(prompt) + " [" + Utf8(text) + "]");
    // Two cases end as Cancel: no entry left, or an entry of nullopt. Only the second has
    // something to remove.
    if (script->texts.empty() || !script->texts.front()) {
        if (!script->texts.empty()) {
            script->texts.pop_front();
        }
        return false;
    }
    text = TwString::FromChars(script->texts.front()->c_str());
    script->texts.pop_front();
    return true;
}

void ScriptedError(const TwString& message, TwControl* /*owner*/) {
    script->errors.push_back(Utf8(message));
}

// Plain XML as the exchange server sends it: hexadecimal text.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte above 127 would otherwise give a negative
        // index. For example '<' is 0x3C and becomes "3C".
        text += digits[static_cast<unsigned char>(c) >> 4];
        text += digits[static_cast<unsigned char>(c) & 15];
    }
    return text;
}

// Two ways of counting are used on this sample. Preset indexes run through the folders in document
// order: Top 0, Deep 1, the unnamed one 2, Round 3, Low 4. Element indexes under the root are Top
// 0, Bass 1, Empty 2, whereas the folder tree counts folders only: Bass 0, Empty 1.
constexpr const char* Sample = R"(<?xml version="1.0" encoding="utf-8"?>
<TwTestpresets>
  <preset name="Top"/>
  <Directory Name="Bass">
    <preset name="Deep"/>
    <preset/>
    <preset name="Round"/>
    <Directory Name="Sub"><preset name="Low"/></Directory>
  </Directory>
  <Directory Name="Empty"/>
</TwTestpresets>
)";

// Gives each test a temporary home, a manager bound to the edited object, and prompts answered by
// the script instead of by dialogs. The prompts are process-wide settings, so the previous ones
// are kept and put back.
class PresetWindowTest : public testing::Test {
protected:
    PresetWindowTest() {
        manager.name = "TwTest";
        manager.object = &edited;
        script = &user;
        previous = TwPresetWindow::SetPrompts({&ScriptedAsk, &ScriptedText, &ScriptedError});
        previousNaming = TwSetPresetTextPrompt(&ScriptedText);
    }
    // Runs before the members are destroyed, so the prompts are withdrawn while the script they
    // use still exists.
    ~PresetWindowTest() override {
        TwSetPresetTextPrompt(previousNaming);
        TwPresetWindow::SetPrompts(previous);
        script = nullptr;
    }

    // The file name is the manager's name followed by "presets.xml", so it must change together
    // with manager.name.
    std::filesystem::path File() const { return gui.home.GetDataHome() / "TwTestpresets.xml"; }
    void Write(const std::string& text) {
        std::filesystem::create_directories(gui.home.GetDataHome());
        // Binary mode keeps the bytes as given, which the tests need when they compare the file
        // with the written text. The stream closes at the end of the statement.
        std::ofstream(File(), std::ios::binary) << text;
    }
    // The file as it is on disk now, read back.
    std::unique_ptr<TwXMLItem> OnDisk() {
        auto document = std::make_unique<TwXMLItem>();
        EXPECT_EQ(LoadPresetsFile(TwString::FromChars(File().c_str()), *document),
                  TwDocumentFileState::Loaded);
        // The caller owns the document. In a chained call such as OnDisk()->GetSubItem(1) it lives
        // only to the end of that full expression, so keep the pointer when an element is used
        // longer.
        return document;
    }
    // The window reads the presets file while it is built, so a test writes the file and sets the
    // current index first. Building may throw.
    std::unique_ptr<TwPresetWindow> Open() {
        return std::make_unique<TwPresetWindow>(manager.GetAccess(), nullptr);
    }
    static std::vector<std::string> Rows(const TwPresetWindow& window) {
        std::vector<std::string> rows;
        TwListBox& list = *window.GetPresetList();
        for (std::int32_t index = 0; index < list.GetItemCount(); ++index) {
            rows.push_back(Utf8(list.GetItem(index)->GetText()));
        }
        return rows;
    }
    // The path holds child indexes from the root down: {} is the root itself, {0, 0} is "Sub" in
    // "Bass".
    static void SelectFolder(TwPresetWindow& window, std::vector<int> path) {
        TwPresetTree* node = window.GetRootFolder();
        for (const int index : path) {
            node = node->GetChild(index);
        }
        window.GetFolderTree()->SetSelectedItem(node, false);
        // The list and the buttons are brought in line with the new selection here; the tests read
        // them straight after this call.
        window.Refresh();
    }
    // Lists direct children only, in document order, as "element:name". An element without a name
    // gives "preset:" with nothing after the colon.
    static std::vector<std::string> Names(const TwXMLItem& folder) {
        std::vector<std::string> names;
        for (const TwXMLItem* item : folder.GetSubItems()) {
            // Attribute names compare without regard to case: "name" reads "Name" as well.
            names.push_back(Utf8(item->name) + ":" + Utf8(item->GetAttribute("name")));
        }
        return names;
    }

    // Declared first and so destroyed last: the temporary home and the window system outlive the
    // manager and the edited object below.
    OffscreenGui gui{"PresetWindowTest"};
    Edited edited;
    TwPresetManagerT<Edited> manager;
    Script user;
    TwPresetWindow::Prompts previous;
    TwPresetTextPrompt previousNaming = nullptr;
};

TEST_F(PresetWindowTest, ListsTheDirectPresetsOfTheSelectedFolderAndEnablesButtons) {
    Write(Sample);
    // No current preset, so the window opens with the root folder selected.
    manager.currentPresetIndex = -1;
    auto window = Open();
    EXPECT_EQ(Utf8(window->GetName()), "TwTestpresets");
    TwPresetTree* root = window->GetRootFolder();
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(Utf8(root->GetChild(0)->GetName()), "Bass");
    EXPECT_EQ(Utf8(root->GetChild(0)->GetChild(0)->GetName()), "Sub");
    EXPECT_EQ(window->GetFolderTree()->GetSelectedItem(), root);

    const struct {
        std::vector<int> folder;
        std::vector<std::string> rows;
        // False for the root alone, which can be neither renamed nor deleted.
        bool folderButtons;
    } cases[] = {
        {{}, {"Top"}, false},
        {{0}, {"Deep", "Round"}, true}, // the preset without "name" has no row
        {{0, 0}, {"Low"}, true},
        {{1}, {}, true},
    };
    for (const auto& test : cases) {
        SelectFolder(*window, test.folder);
        EXPECT_EQ(Rows(*window), test.rows) << test.folder.size();
        EXPECT_EQ(window->FindFolderButton("rename")->GetFlags().IsEnabled(), test.folderButtons);
        EXPECT_EQ(window->FindFolderButton("delete")->GetFlags().IsEnabled(), test.folderButtons);
        for (const char* name : {"load", "replace", "delete"}) {
            // These three need a selected preset, so they follow whether the folder has rows.
            // "add" works in an empty folder too.
            EXPECT_EQ(window->FindPresetButton(name)->GetFlags().IsEnabled(), !test.rows.empty())
                << name;
        }
        EXPECT_TRUE(window->FindPresetButton("add")->GetFlags().IsEnabled());
    }
}

TEST_F(PresetWindowTest, OpensOnTheManagersCurrentPreset) {
    Write(Sample);
    // The unnamed preset takes an index although it gets no row: "Round" has index 3 but is the
    // second row of "Bass".
    manager.currentPresetIndex = 3; // Top, Deep, (unnamed), Round
    auto window = Open();
    EXPECT_EQ(window->GetFolderTree()->GetSelectedItem(), window->GetRootFolder()->GetChild(0));
    EXPECT_EQ(Utf8(window->GetCurrentPreset()->GetAttribute("name")), "Round");
}

TEST_F(PresetWindowTest, PresetActionsWriteTheFileAtOnce) {
    Write(Sample);
    manager.currentPresetIndex = 1; // Deep
    auto window = Open();

    window->OnLoadPreset();
    EXPECT_EQ(edited.loaded, (std::vector<std::string>{"Deep"}));

    // Add: an empty name asks again, then the name is taken; the preset goes last in its folder.
    user.texts = {std::string(), std::string("Warm")};
    window->OnAddPreset();
    // The brackets show what each round offered: first the proposed name, then the empty text just
    // entered.
    EXPECT_EQ(user.asked, (std::vector<std::string>{"Enter name of the new preset [Preset 3]",
                                                    "Enter name of the new preset []"}));
    // Element 1 under the root is "Bass". The new preset goes behind the subfolder as well, not
    // just behind the other presets.
    EXPECT_EQ(Names(*OnDisk()->GetSubItem(1)),
              (std::vector<std::string>{"preset:Deep", "preset:", "preset:Round", "Directory:Sub",
                                        "preset:Warm"}));
    // "Low" inside "Sub" is index 4, and "Warm" follows it in document order.
    EXPECT_EQ(manager.currentPresetIndex, 5);

    // Add cancelled: nothing stays, nothing is written.
    const std::string before = ReadFile(File());
    user.texts = {std::nullopt};
    window->OnAddPreset();
    EXPECT_EQ(ReadFile(File()), before);
    // The window's own document is checked besides the file: Deep, the unnamed one, Round, Sub and
    // Warm, with no leftover of the cancelled preset.
    EXPECT_EQ(window->GetRootFolder()->GetChild(0)->GetDirectory()->GetSubItemCount(), 5);

    // Replace keeps name and place, takes the new state.
    window->Refresh();
    window->GetPresetList()->SetCurrentItem(0, false);
    edited.value = "2";
    user.answers = {true};
    window->OnReplacePreset();
    // Kept in a variable because the element pointers taken from it below point into this
    // document.
    const auto disk = OnDisk();
    TwXMLItem* replaced = disk->GetSubItem(1)->GetSubItem(0);
    EXPECT_EQ(Utf8(replaced->GetAttribute("name")), "Deep");
    TwXMLItem decoded;
    // "Deep" stands before the unnamed preset at which the compression pass stops, so its state
    // has to be decoded before "value" can be found.
    TwDecodeCompressedPreset(*replaced, decoded);
    EXPECT_EQ(Utf8(decoded.FindSubItem("value")->GetAttribute("v")), "2");

    // Delete: "No" changes nothing; "Yes" removes the preset from the file.
    window->Refresh();
    // Rows skip the unnamed preset: row 0 is Deep, row 1 Round, row 2 Warm.
    window->GetPresetList()->SetCurrentItem(1, false); // Round
    // One answer for each of the two deletions below, in this order.
    user.answers = {false, true};
    window->OnDeletePreset();
    EXPECT_EQ(Names(*OnDisk()->GetSubItem(1)).size(), 5u);
    window->OnDeletePreset();
    EXPECT_EQ(Names(*OnDisk()->GetSubItem(1)),
              (std::vector<std::string>{"preset:Deep", "preset:", "Directory:Sub", "preset:Warm"}));
    // No Refresh is called here: the deletion itself has to update the list.
    EXPECT_EQ(Rows(*window), (std::vector<std::string>{"Deep", "Warm"}));
    EXPECT_TRUE(user.errors.empty());
}

TEST_F(PresetWindowTest, FolderActionsChangeTreeAndFileTogether) {
    Write(Sample);
    manager.currentPresetIndex = -1;
    auto window = Open();
    TwPresetTree* root = window->GetRootFolder();

    SelectFolder(*window, {1});
    // The trailing blank is deliberate input and has to survive into the tree and the file.
    user.texts = {std::string("New folder ")};
    window->OnNewFolder();
    EXPECT_EQ(user.asked.back(), "Enter name of the new folder [New folder ]");
    // This node pointer is used again after the renaming, which therefore has to change the node
    // in place and not replace it.
    TwPresetTree* made = root->GetChild(1)->GetChild(0);
    EXPECT_EQ(window->GetFolderTree()->GetSelectedItem(), made);
    // Element 2 of the file is "Empty", the same folder as tree child 1.
    EXPECT_EQ(Names(*OnDisk()->GetSubItem(2)), (std::vector<std::string>{"Directory:New folder "}));

    user.texts = {std::string("Moved")};
    window->OnRenameFolder();
    EXPECT_EQ(Utf8(made->GetName()), "Moved");
    EXPECT_EQ(Names(*OnDisk()->GetSubItem(2)), (std::vector<std::string>{"Directory:Moved"}));

    // Deleting a folder with presets asks first and selects the parent.
    SelectFolder(*window, {0});
    user.answers = {false};
    window->OnDeleteFolder();
    // After "No" both sides are intact: two folders in the tree, and three elements in the file
    // because "Top" counts there.
    EXPECT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(OnDisk()->GetSubItemCount(), 3);
    user.answers = {true};
    window->OnDeleteFolder();
    EXPECT_EQ(user.asked.back(),
              "Are you sure you want to delete selected folder including all presets and "
              "subfolders?");
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(window->GetFolderTree()->GetSelectedItem(), root);
    // "Empty" still contains "Moved", which does not appear because only direct children are
    // listed.
    EXPECT_EQ(Names(*OnDisk()), (std::vector<std::string>{"preset:Top", "Directory:Empty"}));

    // The root is never renamed or deleted.
    user.asked.clear();
    // The deletion above left the root selected. An empty list of questions shows that both
    // actions stop before any prompt.
    window->OnRenameFolder();
    window->OnDeleteFolder();
    EXPECT_TRUE(user.asked.empty());
}

TEST_F(PresetWindowTest, FailuresAreReportedAndLeaveNoHalfDoneChange) {
    Write(Sample);
    auto window = Open();
    // A store that throws leaves no new element behind.
    edited.failStore = true;
    user.texts = {std::string("Broken")};
    // The name has been entered by the time the store throws, so the element to be taken away is
    // already a named one.
    window->OnAddPreset();
    EXPECT_EQ(user.errors, (std::vector<std::string>{"The state could not be stored."}));
    // The three are Top, Bass and Empty.
    EXPECT_EQ(window->GetDocument().GetSubItemCount(), 3);

    // Replace with a store that throws or declines keeps the old state, in the window and in
    // the file.
    manager.currentPresetIndex = 0;
    // Index 0 is "Top", so the new window selects the root folder and "Kept" is added there. The
    // new window is built before the assignment destroys the old one.
    window = Open();
    user.texts = {std::string("Kept")};
    edited.failStore = false;
    window->OnAddPreset(); // "Kept" holds the value 1, last in the root folder
    window = Open();
    // Rows of the root are Top and Kept; the check below makes sure the replacements hit the right
    // preset.
    window->GetPresetList()->SetCurrentItem(1, false);
    ASSERT_EQ(Utf8(window->GetCurrentPreset()->GetAttribute("name")), "Kept");
    // Taken once before the loop, so the second pass would also notice a change left by the first.
    const std::string kept = ReadFile(File());
    edited.value = "2";
    for (bool throws : {true, false}) {
        SCOPED_TRACE(throws ? "throws" : "declines");
        edited.failStore = throws;
        edited.declineStore = !throws;
        // The question is answered "Yes" in both passes, so the refusal comes from the store and
        // not from the user.
        user.answers = {true};
        window->OnReplacePreset();
        EXPECT_EQ(ReadFile(File()), kept);
        // Stored plainly: the compression pass stops at the preset without a name.
        const TwXMLItem* value = window->GetCurrentPreset()->FindSubItem("value");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(Utf8(value->GetAttribute("v")), "1");
    }
    edited.failStore = false;
    edited.declineStore = false;
    user.errors.clear();

    // A file that cannot be written.
    std::filesystem::remove(File());
    // The entry inside keeps the folder from being removed or replaced as an empty one could be.
    std::filesystem::create_directories(File() / "blocker"); // a folder where the file goes
    user.texts = {std::string("X")};
    window->OnNewFolder();
    // The list was cleared above, so this counts exactly the one failed write.
    EXPECT_EQ(user.errors.size(), 1u);
    std::filesystem::remove_all(File());
}

TEST_F(PresetWindowTest, DamagedFileOpensEmptyAndStaysUntilAChange) {
    // Neither element is closed, so the text is not well-formed XML.
    const std::string damaged = "<TwTestpresets><preset name=\"a\">";
    Write(damaged);
    auto window = Open();
    ASSERT_NE(window->GetDamageMessage(), nullptr);
    EXPECT_EQ(window->GetRootFolder()->GetChildCount(), 0);
    EXPECT_TRUE(Rows(*window).empty());
    // Nothing is selected, so this must do nothing; neither it nor the closing of the window may
    // write the file.
    window->OnLoadPreset();
    window.reset();
    EXPECT_EQ(ReadFile(File()), damaged);

    // The first change writes a new file; the damaged one is kept beside it.
    window = Open();
    user.texts = {std::string("Mine")};
    window->OnAddPreset();
    EXPECT_EQ(Names(*OnDisk()), (std::vector<std::string>{"preset:Mine"}));
    EXPECT_EQ(Utf8(OnDisk()->name), "TwTestpresetspresets");
    // The copy has to match byte for byte, so the user's data can still be recovered from it.
    EXPECT_EQ(ReadFile(File().string() + TwDamagedFileSuffix), damaged);
}

TEST_F(PresetWindowTest, FolderWithoutNameBuildsNoWindow) {
    Write("<TwTestpresets><Directory/></TwTestpresets>");
    // The exception leaves the constructor, so no half-built window remains.
    EXPECT_THROW(Open(), TwException);
}

TEST_F(PresetWindowTest, ManagerOpensTheInstalledWindow) {
    Write(Sample);
    // Has to come before OpenPresetWindow, which gets its window from what is installed here.
    TwInstallPresetWindow();
    manager.OpenPresetWindow(nullptr);
    ASSERT_NE(manager.presetWindow, nullptr);
    EXPECT_NE(dynamic_cast<TwPresetWindow*>(manager.presetWindow->GetWindow()), nullptr);
    // Undone within the test, while the fixture's gui still exists.
    TwRemovePresetWindow();
}

// A colour preset loaded in the preset window of the colour editor that a select button opened
// reaches the button while the editor is open, and OK keeps it.
TEST_F(PresetWindowTest, ColourPresetReachesTheSelectButtonOfTheOpenEditor) {
    // The colour editor has a presets file of its own, apart from the one the fixture's manager
    // uses.
    std::filesystem::create_directories(gui.home.GetDataHome());
    std::ofstream(gui.home.GetDataHome() / "twcolorpresets.xml")
        << R"(<twcolorpresets><preset value="11223344"/></twcolorpresets>)";
    TwControl owner(nullptr, TwString("owner"));
    // Made with new and given a parent: DeleteChildren at the end of the test frees it, so nothing
    // else may delete it. Its starting colour differs from the preset, so a match below proves a
    // change.
    auto* button = new TwColorSelectButton(&owner, TwString("pick"),
                                           TwStateRef<TwColor>::Value(TwColor{0, 0, 255, 255}));
    std::string live;
    ModalWindowDriver<TwColorEditor> driver(*gui.windows);
    driver.Then([&](TwColorEditor& editor) {
        // Built on the editor's own manager and local to this step, so it is gone when the step
        // returns.
        TwPresetWindow presets(editor.GetPresetManager().GetAccess(), &editor);
        presets.GetPresetList()->SetCurrentItem(0, false);
        presets.FindPresetButton("load")->Click(0, 0);
        // The modal loop stands still while this step runs, so posted events are worked off by
        // hand. Several rounds let an event that posts another one take effect too.
        for (int round = 0; round < 10; ++round) {
            gui.windows->ExecutePendingEvents();
        }
        // Read before EndModal: this is the value while the editor is open, and the check after
        // the click covers what OK keeps.
        live = Utf8(TwColorEditor::FormatHexText(button->GetColor()));
        editor.EndModal(TwModalValue::Ok);
    });
    // The click below opens the editor and returns only when it has closed, so the driver has to
    // be started first.
    driver.Start();
    button->Click(0, 0);
    EXPECT_FALSE(driver.TimedOutOnce());
    EXPECT_EQ(live, "11223344");
    EXPECT_EQ(Utf8(TwColorEditor::FormatHexText(button->GetColor())), "11223344");
    owner.DeleteChildren();
}

// The file dialogs of export and import, answered by a driver: the folder, then the name typed
// (save) or the file selected (open), then "ok" or "cancel".
TEST_F(PresetWindowTest, ExportedFolderImportsIntoAnotherAfterTheQuestion) {
    Write(Sample);
    auto window = Open();
    const std::filesystem::path folder = gui.home.GetDataHome() / "exchange";
    std::filesystem::create_directories(folder);
    const TwString folderText = FromNativePath(folder.c_str());
    using Driver = ModalWindowDriver<TwFileDialog>;
    // Runs one action of the window with its file dialog answered. The action blocks in the
    // dialog, so both steps are queued and started beforehand. The steps may refer to the
    // arguments because the driver does not outlive this call.
    const auto run = [&](void (TwPresetWindow::*action)(), bool typed, const char* name,
                         bool accept) {
        Driver driver(*gui.windows);
        driver.Then([&](TwFileDialog& dialog) {
            // A save dialog gets the folder alone and the name in its edit; an open dialog gets
            // the existing file selected.
            dialog.GetSelector()->SetPath(folderText, typed ? TwString() : TwString(name));
            if (typed) {
                dialog.GetFileNameEdit()->SetText(TwString(name));
            }
        });
        // A step of its own, so the modal loop makes a pass between the name and the click.
        driver.Then([accept](TwFileDialog& dialog) {
            (accept ? dialog.GetOkButton() : dialog.GetCancelButton())->Click(0, 0);
        });
        driver.Start();
        ((*window).*action)();
        EXPECT_FALSE(driver.TimedOutOnce());
        // Two steps prove that the dialog opened and that its button was pressed.
        EXPECT_EQ(driver.StepsTaken(), 2);
    };

    SelectFolder(*window, {0}); // "Bass"
    // Only "bass" is typed; the file found below has the extension added.
    run(&TwPresetWindow::OnExportFolder, true, "bass", true);
    ASSERT_TRUE(std::filesystem::exists(folder / "bass.twpresets"));
    const std::string before = ReadFile(File());

    // Cancel and "No" leave the library as it was; only "No" asked the question.
    SelectFolder(*window, {1}); // "Empty"
    run(&TwPresetWindow::OnImportFolder, false, "bass.twpresets", false);
    // A cancelled dialog ends the import before the question, so the single question counted below
    // belongs to the "No" run.
    EXPECT_TRUE(user.asked.empty());
    user.answers = {false};
    run(&TwPresetWindow::OnImportFolder, false, "bass.twpresets", true);
    EXPECT_EQ(user.asked.size(), 1U);
    EXPECT_EQ(ReadFile(File()), before);

    // "Empty" is still the selected folder: neither the cancelled nor the refused import moved the
    // selection.
    user.answers = {true};
    run(&TwPresetWindow::OnImportFolder, false, "bass.twpresets", true);
    EXPECT_TRUE(user.errors.empty());
    const std::unique_ptr<TwXMLItem> disk = OnDisk();
    const TwXMLItem* target = disk->GetSubItem(2);
    EXPECT_EQ(Utf8(target->GetAttribute("Name")), "Empty");
    // Everything in "Bass" arrives in its order, the unnamed preset and the subfolder included,
    // but not a folder "Bass" around it.
    EXPECT_EQ(Names(*target), (std::vector<std::string>{"preset:Deep", "preset:", "preset:Round",
                                                        "Directory:Sub"}));
    EXPECT_EQ(Names(*disk->GetSubItem(1)), Names(*target)); // the source is untouched
    // The tree is built again from the document, with the root selected.
    TwPresetTree* root = window->GetRootFolder();
    EXPECT_EQ(window->GetFolderTree()->GetSelectedItem(), root);
    ASSERT_EQ(root->GetChildCount(), 2);
    ASSERT_EQ(root->GetChild(1)->GetChildCount(), 1);
    EXPECT_EQ(Utf8(root->GetChild(1)->GetChild(0)->GetName()), "Sub");
    // Tree nodes point into the window's own document, so after the import they have to refer to
    // the current elements and not to replaced ones.
    EXPECT_EQ(root->GetChild(1)->GetDirectory(), window->GetDocument().GetSubItem(2));
}

// The exchange when the window opens, against the loopback server: the received preset is in
// the window only when the exchange was due and an address is set.
TEST_F(PresetWindowTest, OpeningRunsTheExchangeOnlyWhenDueAndAddressed) {
    struct Case {
        const char* what;
        const char* stamp; // "LastOnlineExchange"; null: none
        bool addressed;
        bool exchanged;
    };
    // The stamps lie far in the past and far in the future, so the outcome does not depend on the
    // day the test runs.
    const Case cases[] = {
        {"never exchanged", nullptr, true, true},
        {"exchanged a while ago", "2000-01-01 00:00:00", true, true},
        {"exchanged within the interval", "2099-01-01 00:00:00", true, false},
        {"no address", nullptr, false, false},
    };
    for (const Case& test : cases) {
        TwLoopbackHTTPServer server;
        // Plain hexadecimal XML: one preset from the server, then the answer to the send.
        server.AddReply(TwLoopbackHTTPServer::MakeReply(
            200, "OK", Hex(R"(<r><preset name="Shared" ExchangeIndex="3"/></r>)")));
        // Replies are used in the order added: the first answers the fetch, this one the send.
        server.AddReply(TwLoopbackHTTPServer::MakeReply(200, "OK", "OK\r\n"));
        // Written anew in each pass, so a preset received in an earlier case cannot appear in a
        // later one.
        Write(std::string("<TwTestpresets") +
              (test.stamp != nullptr ? std::string(" LastOnlineExchange=\"") + test.stamp + "\""
                                     : std::string()) +
              R"(><preset name="Mine"/></TwTestpresets>)");
        // Set again in each pass, because every case has a new server with its own port.
        manager.exchangeAddress =
            test.addressed
                ? TwString::FromChars(("http://127.0.0.1:" + std::to_string(server.GetPort()) +
                                       "/twonlinepresetexchange.php")
                                          .c_str())
                : TwString();
        // The exchange runs while the window is built, so the rows can be checked at once.
        auto window = Open();
        EXPECT_EQ(Rows(*window), test.exchanged ? (std::vector<std::string>{"Mine", "Shared"})
                                                : (std::vector<std::string>{"Mine"}))
            << test.what;
        // A complete exchange is two requests, fetch and send. Zero shows that the other cases
        // never contacted the server.
        EXPECT_EQ(server.GetRequests().size(), test.exchanged ? 2U : 0U) << test.what;
        EXPECT_TRUE(gui.windows->GetTopWindows().size() <= 1U) << "the progress window closed";
    }
}

// A run started from the window messages that a running exchange processes (a second preset
// window opening) is refused, so that two runs never write the presets file at once.
TEST_F(PresetWindowTest, ExchangeStartedWhileOneRunsIsRefused) {
    // Tries to start a second exchange from an event handler and records how that ended. The
    // exception is caught here so that it does not pass through the event processing of the outer
    // run.
    struct NestedRun : TwEventTarget {
        void OnTick(const TwOnClickParams& /*params*/) {
            try {
                TwRunPresetExchangeWithProgress(*manager, address, nullptr);
                // Reached only if the nested run was let through, which makes the comparison below
                // fail.
                outcome = "ran";
            } catch (const TwException& exception) {
                outcome = Utf8(exception.GetMessage());
            }
        }
        TwPresetManagerBase* manager = nullptr;
        TwString address;
        std::string outcome;
        TwOnClick tick;
    };
    Write(R"(<TwTestpresets><preset name="Mine"/></TwTestpresets>)");
    TwLoopbackHTTPServer server;
    TwLoopbackHTTPServer::Reply slow{TwLoopbackHTTPServer::MakeReply(
        200, "OK", Hex(R"(<r><preset name="Shared" ExchangeIndex="3"/></r>)"))};
    // The slow reply keeps the first run waiting, which gives the posted tick time to be processed
    // in the middle of it.
    slow.delayMilliseconds = 400;
    server.AddReply(slow);
    server.AddReply(TwLoopbackHTTPServer::MakeReply(200, "OK", "OK\r\n"));
    const TwString address = TwString::FromChars(
        ("http://127.0.0.1:" + std::to_string(server.GetPort()) + "/twonlinepresetexchange.php")
            .c_str());
    NestedRun nested;
    nested.manager = &manager;
    nested.address = address;
    nested.tick.AddHandler(&nested, &NestedRun::OnTick);
    // Posted before the run starts: the tick stays pending until the exchange itself processes
    // events.
    nested.tick.Post(gui.windows.get(), TwOnClickParams{});

    // The refused attempt must not disturb the outer run, which still finishes normally.
    EXPECT_EQ(TwRunPresetExchangeWithProgress(manager, address, nullptr), 1);
    EXPECT_EQ(nested.outcome, "An online preset exchange is running already.");
    // Both requests belong to the outer run; the nested one was refused before it sent any.
    EXPECT_EQ(server.GetRequests().size(), 2U);
}

// Closing the progress window cancels the run: nothing received is kept and nothing is sent.
TEST_F(PresetWindowTest, ClosingTheProgressWindowCancelsTheExchange) {
    // Plays the user who closes the progress window. Its tick is posted before the run and handled
    // while the run processes events, when that window is already open.
    struct Closer : TwEventTarget {
        void OnTick(const TwOnClickParams& /*params*/) {
            for (TwControl* top : gui->windows->GetTopWindows()) {
                if (auto* progress = dynamic_cast<TwProgressWindow*>(top)) {
                    // Sent through the window system, so the closing takes the same path as a
                    // user's and not a direct call on the window.
                    gui->system->SendCloseRequest(progress->GetNativeWindow()->GetNativeHandle());
                    // Without this flag, an exception thrown for some other reason could pass for
                    // a cancelled run.
                    closed = true;
                }
            }
        }
        OffscreenGui* gui = nullptr;
        bool closed = false;
        TwOnClick tick;
    };
    Write(R"(<TwTestpresets><preset name="Mine"/></TwTestpresets>)");
    TwLoopbackHTTPServer server;
    TwLoopbackHTTPServer::Reply slow{TwLoopbackHTTPServer::MakeReply(
        200, "OK", Hex(R"(<r><preset name="Shared" ExchangeIndex="3"/></r>)"))};
    slow.delayMilliseconds = 300;
    server.AddReply(slow);
    // Queued although it must stay unused: a send made by mistake would be answered and then show
    // up in the request count.
    server.AddReply(TwLoopbackHTTPServer::MakeReply(200, "OK", "OK\r\n"));
    Closer closer;
    closer.gui = &gui;
    closer.tick.AddHandler(&closer, &Closer::OnTick);
    closer.tick.Post(gui.windows.get(), TwOnClickParams{});

    // Cancelling reaches the caller as an exception, not as a count of zero.
    EXPECT_THROW(TwRunPresetExchangeWithProgress(
                     manager,
                     TwString::FromChars(("http://127.0.0.1:" + std::to_string(server.GetPort()) +
                                          "/twonlinepresetexchange.php")
                                             .c_str()),
                     nullptr),
                 TwException);
    EXPECT_TRUE(closer.closed);
    // The single request is the fetch that was under way when the window closed.
    EXPECT_EQ(server.GetRequests().size(), 1U) << "nothing sent";
    // "Shared" was in the delayed reply, yet the file holds just the preset it started with.
    EXPECT_EQ(Names(*OnDisk()), (std::vector<std::string>{"preset:Mine"}));
}

} // namespace
