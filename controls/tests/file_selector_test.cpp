// The file selector against a folder tree made in the test: its parts and options, the list
// following the tree, filters, typed and hostile folder paths, double clicks and its state.
#include "controls/lists/file_selector.h"

#include "controls/basic/button.h"
#include "controls/containers/splitter.h"
#include "controls/tests/control_test_fixture.h"
#include "streams/path.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Builds a small real folder tree on disk and drives selectors over it, checking what the tree,
// the list and the selector report. The fixture makes the folders, files and filters first, then a
// parent window under which Make places each selector. Selections in the tree reach the list and
// the selector's own events through posted events, so tests that go that way run the queue before
// they look. SetPath, SetFilter and UpdateFileList are checked directly after the call. The last
// tests turn to file rows and the icons that a style supplies for them.
class TwFileSelectorTest : public TwControlTest {
protected:
    TwFileSelectorTest() {
        // The last name holds a byte that is not valid UTF-8, so it survives only if paths are
        // converted without loss.
        for (const char* folder : {"A/B", "A/C", "Empty", "\xff-raw"}) {
            std::filesystem::create_directories(temp.GetPath() / folder);
        }
        // Folder A mixes the cases the filters must tell apart: two spellings of one extension,
        // another extension, none at all, and a name with a leading dot.
        for (const char* file : {"A/one.txt", "A/Two.TXT", "A/three.xml", "A/plain", "A/.hidden",
                                 "A/B/deep.txt", "top.txt"}) {
            std::ofstream(temp.GetPath() / file) << "x";
        }
        // Extensions are given without the dot. The filter lists take pointers to the two fixture
        // members, which therefore have to stay in place while the lists are used.
        txt.extensions.Add(TwString("txt"));
        txtOnly.Add(&txt);
        xml.extensions.Add(TwString("xml"));
        xmlOnly.Add(&xml);
        window = std::make_unique<TwControl>(nullptr, TwString("Window"));
        window->SetSizeValue({400, 300});
    }
    // Takes the controls down while the filters and the folder they were given still exist.
    ~TwFileSelectorTest() override { window.reset(); }

    TwString Root() const { return FromNativePath(temp.GetPath().c_str()); }
    TwFileSelector* Make(const TwFileFilterList* filters = nullptr,
                         std::uint16_t options = TwFileSelector::DefaultOptions) {
        return new TwFileSelector(window.get(), TwString("Selector"), Root(), filters, options);
    }
    // Reads the displayed text and not the item's name, since the two differ when the list leaves
    // the extension out.
    static std::vector<std::string> Names(const TwFileListBox& list) {
        std::vector<std::string> names;
        for (std::int32_t index = 0; index < list.GetItemCount(); ++index) {
            names.push_back(Utf8(list.GetItem(index)->displayText));
        }
        return names;
    }
    // Collects only buttons, in child order; children of other types are passed over, so they
    // don't disturb the comparison.
    static std::vector<std::string> ButtonNames(const TwControl& control) {
        std::vector<std::string> names;
        for (const TwControl* child : control.GetChildren()) {
            if (dynamic_cast<const TwButton*>(child) != nullptr) {
                names.push_back(Utf8(child->GetName()));
            }
        }
        return names;
    }

    // The selector posts its own events from the handlers of the tree's and the list's.
    void RunForwardedEvents() {
        // The first round runs the handlers of the tree or the list, and the second delivers what
        // the selector posted from them.
        RunPostedEvents();
        RunPostedEvents();
    }

    TemporaryFolder temp{"tw_selector"};
    TwFileFilter txt;
    TwFileFilter xml;
    TwFileFilterList txtOnly;
    TwFileFilterList xmlOnly;
    std::unique_ptr<TwControl> window;
};

TEST_F(TwFileSelectorTest, PartsFollowTheOptions) {
    TwFileSelector* both = Make();
    ASSERT_NE(both->GetSplitter(), nullptr);
    EXPECT_EQ(both->GetClientControl(), both->GetSplitter());
    EXPECT_EQ(both->GetTree()->GetParent(), both->GetSplitter());
    // The tree offers to create folders, while the list can only rename and delete.
    EXPECT_EQ(ButtonNames(*both->GetTree()),
              (std::vector<std::string>{"create", "rename", "delete"}));
    EXPECT_EQ(ButtonNames(*both->GetList()), (std::vector<std::string>{"rename", "delete"}));
    for (const TwControl* button : both->GetTree()->GetChildren()) {
        if (dynamic_cast<const TwButton*>(button) != nullptr) {
            EXPECT_FALSE(button->GetFlags().IsTabStop());
            EXPECT_EQ(button->GetControlType(), TwControlType::Button);
        }
    }
    EXPECT_TRUE(both->GetList()->GetFlags().IsUseParentHelp());
    EXPECT_EQ(both->GetList()->GetItemCount(), 0) << "empty until the tree's selection changes";

    // The options given here replace the defaults, so the buttons go away along with the splitter,
    // and the list itself becomes the client control.
    TwFileSelector* bare = Make(nullptr, TwFileSelector::Captions | TwFileSelector::NoSplitter);
    EXPECT_EQ(bare->GetSplitter(), nullptr);
    EXPECT_FALSE(bare->GetTree()->GetFlags().IsVisible());
    EXPECT_EQ(bare->GetClientControl(), bare->GetList());
    EXPECT_TRUE(ButtonNames(*bare->GetTree()).empty());
    EXPECT_EQ(Utf8(bare->GetTree()->GetCaption()), "Directory tree");
    EXPECT_EQ(Utf8(bare->GetList()->GetCaption()), "Available files");
    EXPECT_EQ(bare->GetDirectory(), Root()) << "nothing is selected in the hidden tree";

    // Two levels are missing, so the constructor has to create the parent folder as well as the
    // last one.
    const TwString missing = CombinePath(Root(), TwString("made/below"));
    new TwFileSelector(window.get(), TwString("Made"), missing, nullptr, 0);
    EXPECT_TRUE(DirectoryExists(missing));
}

TEST_F(TwFileSelectorTest, ListFollowsTheTreeThroughTheFilter) {
    TwFileSelector* selector = Make(&txtOnly);
    int changed = 0;
    struct Counter : TwEventTarget {
        int* count;
        void On(const TwOnNotifyParams&) { ++*count; }
    } counter;
    counter.count = &changed;
    selector->DirectoryChangedEvent.AddHandler(&counter, &Counter::On);

    // The list is filled from the tree's event, so it must not be read before the posted events
    // have run.
    selector->GetTree()->SelectPath(TwString("A"), true);
    RunForwardedEvents();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Names(*selector->GetList()), (std::vector<std::string>{"one", "Two"}))
        << "one extension: names without it, matched ignoring case, hidden names left out";

    // A new filter takes effect at once, without running events. With no filter the extensions are
    // shown, and the order ignores case: "three.xml" comes before "Two.TXT" because h sorts before
    // w.
    selector->SetFilter(nullptr);
    EXPECT_EQ(Names(*selector->GetList()),
              (std::vector<std::string>{"one.txt", "plain", "three.xml", "Two.TXT"}));
    selector->SelectFile(TwString("three.xml"));
    EXPECT_EQ(Utf8(selector->GetFileName()), "three.xml");
    selector->SelectFile(TwString("THREE.XML")); // identity keeps case: nothing changes
    EXPECT_EQ(Utf8(selector->GetFileName()), "three.xml");
    selector->SetFilter(&xmlOnly);
    EXPECT_EQ(Utf8(selector->GetFileName()), "three.xml") << "still passes";
    selector->SetFilter(&txtOnly);
    EXPECT_EQ(Utf8(selector->GetFileName()), "one.txt") << "the list's first row, not three.xml";
    // The path keeps the extension even though the row under this filter shows only "one".
    EXPECT_EQ(Utf8(GetFileName(selector->GetList()->GetSelectedPath())), "one.txt");
}

TEST_F(TwFileSelectorTest, FolderPathsFindTheNearestExistingFolder) {
    TwFileSelector* selector = Make();
    struct Case {
        const char* path;
        const char* selected; // relative to the root
    };
    // The walk goes down one name at a time and stops at the first that is no folder of the tree.
    // "A/../Empty" ends at A because ".." is not followed, and "A//B" ends there at the empty
    // name. One leading or trailing slash does no harm. Case counts, so "a/b" stays at the root.
    const Case cases[] = {
        {"A/B", "A/B"},  {"A/B/", "A/B"},          {"A//B", "A"},
        {"/A/B", "A/B"}, {"A/../Empty", "A"},      {"../..", ""},
        {"A/./B", "A"},  {"A/one.txt", "A"},       {"Missing/A", ""},
        {"a/b", ""},     {"\xff-raw", "\xff-raw"}, {"", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        // All paths go through one selector, so a path that finds nothing must also undo the
        // selection before it: "Missing/A" follows a case that ended in A and has to return to the
        // root.
        selector->SetPath(FromNativePath(test.path), TwString());
        // Compared as native bytes, because the raw folder name has no valid UTF-8 form.
        EXPECT_EQ(std::string(ToNativePath(selector->GetRelativeDirectory()).GetChars()),
                  test.selected);
        EXPECT_TRUE(selector->GetList()->GetFlags().IsEnabled());
    }
    selector->SetPath(TwString("A"), TwString("Two.TXT"));
    EXPECT_EQ(Utf8(selector->GetFileName()), "Two.TXT");
}

TEST_F(TwFileSelectorTest, VanishedFolderDisablesAndEmptiesTheList) {
    TwFileSelector* selector = Make();
    selector->SetPath(TwString("A/B"), TwString("deep.txt"));
    EXPECT_EQ(Utf8(selector->GetFileName()), "deep.txt");
    // The folder goes away behind the selector's back; the update below is what makes it notice.
    // The file asked for cannot be selected any more, so the name has to come back empty.
    std::filesystem::remove_all(temp.GetPath() / "A/B");
    selector->UpdateFileList(TwString("deep.txt"));
    EXPECT_FALSE(selector->GetList()->GetFlags().IsEnabled());
    EXPECT_EQ(selector->GetList()->GetItemCount(), 0);
    EXPECT_TRUE(selector->GetFileName().IsEmpty());
    // Choosing a folder that exists has to undo the disabled state.
    selector->SetPath(TwString("A"), TwString());
    EXPECT_TRUE(selector->GetList()->GetFlags().IsEnabled());
}

TEST_F(TwFileSelectorTest, DoubleClickChoosesAFileOnce) {
    TwFileSelector* selector = Make();
    int chosen = 0;
    struct Counter : TwEventTarget {
        int* count;
        void On(const TwOnNotifyParams&) { ++*count; }
    } counter;
    counter.count = &chosen;
    selector->FileChosenEvent.AddHandler(&counter, &Counter::On);

    selector->SetPath(TwString("Empty"), TwString());
    // Posts the list's event directly, so no row has to be hit. The folder is empty, which leaves
    // no current item to choose.
    selector->GetList()->GetLeftDoubleClickEvent().Post(windows.get(), TwOnClickParams{});
    RunForwardedEvents();
    EXPECT_EQ(chosen, 0) << "no current item";

    selector->SetPath(TwString("A"), TwString("plain"));
    selector->GetList()->GetLeftDoubleClickEvent().Post(windows.get(), TwOnClickParams{});
    RunForwardedEvents();
    EXPECT_EQ(chosen, 1);
}

TEST_F(TwFileSelectorTest, StateRestoresFolderAndFile) {
    // Declared outside the block so that it outlives the first selector. That one is deleted
    // before the second is made, so folder and file can only come from the saved state.
    TwXMLItem state(TwString("Selector"));
    {
        TwFileSelector* selector = Make();
        selector->SetPath(TwString("A"), TwString("three.xml"));
        ASSERT_TRUE(selector->SaveState(state));
        delete selector;
    }
    TwFileSelector* restored = Make();
    restored->LoadState(state);
    EXPECT_EQ(Utf8(restored->GetRelativeDirectory()), "A");
    EXPECT_EQ(Utf8(restored->GetFileName()), "three.xml");
}

TEST_F(TwFileSelectorTest, HelpNamesTheSelector) {
    TwFileSelector* selector = Make();
    TwXMLItem info(TwString("info"));
    selector->WriteHelpInfo(info);
    EXPECT_EQ(Utf8(info.GetAttribute(TwString("controlname"))), "File selector");
    EXPECT_NE(Utf8(info.GetAttribute(TwString("control"))).find("splitter"), std::string::npos);
}

} // namespace

namespace {

TEST(TwFileListBoxIconTest, ExtensionsPickTheirKindInAnyCaseAndOthersTheGenericIcon) {
    struct Case {
        const char* file;
        const char* image;
    };
    // Only the part after the last dot counts: "impulses.tar.gz" goes by gz and "take.wav.bak" by
    // bak. A name without a dot, like "wav", or with just a leading one, like ".xml", has no
    // extension and gets the generic icon.
    for (const Case& c :
         {Case{"Kick.wav", "fileiconaudio"}, Case{"LOOP.FLAC", "fileiconaudio"},
          Case{"Warm room.xml", "fileiconpreset"}, Case{"bank.TwPresets", "fileiconpreset"},
          Case{"impulses.tar.gz", "fileiconarchive"}, Case{"backup.Zip", "fileiconarchive"},
          Case{"notes.txt", "fileicon"}, Case{"README", "fileicon"}, Case{"wav", "fileicon"},
          Case{".xml", "fileicon"}, Case{"take.wav.bak", "fileicon"}}) {
        EXPECT_STREQ(TwFileListBox::GetFileIconName(TwString(c.file)), c.image) << c.file;
    }
}

// A style that has images for presets and the generic kind only.
class IconStyle : public TwFakeStyle {
public:
    // The two images differ in colour, so the first pixel of a row's icon tells which one it came
    // from.
    IconStyle() {
        for (TwBitmap* image : {&preset, &generic}) {
            image->Create(TwSize{16, 16}, true);
        }
        preset.Fill(TwColor{0, 0, 255, 255});
        generic.Fill(TwColor{128, 128, 128, 255});
    }
    // Records the name before answering, so requests that end in null are counted too.
    TwBitmap* GetNamedImage(const TwString& name, TwControl*) override {
        asked.push_back(Utf8(name));
        if (name == TwString("fileiconpreset")) {
            return &preset;
        }
        return name == TwString("fileicon") ? &generic : nullptr;
    }
    TwBitmap preset;
    TwBitmap generic;
    std::vector<std::string> asked;
};

TEST_F(TwFileSelectorTest, FileRowsShowTheStylesIconOfTheirKind) {
    auto made = std::make_unique<IconStyle>();
    // The reference is taken before the pointer is moved away. The object stays where it is on the
    // heap, so it remains usable once the windows object holds it.
    IconStyle& icons = *made;
    made->Initialize(windows.get());
    windows->SetDefaultStyle(std::move(made));
    // Written before SetDirectory, which reads the folder.
    std::ofstream(temp.GetPath() / "A/kick.wav") << "x";

    // A local child of the fixture's window: it is destroyed at the end of the test, before the
    // window.
    TwFileListBox list(window.get(), TwString("List"), true, true);
    list.SetDirectory(CombinePath(Root(), TwString("A")), nullptr);
    std::map<std::string, std::uint32_t> shown; // name -> the icon's first pixel, 0 for none
    for (std::int32_t index = 0; index < list.GetItemCount(); ++index) {
        const TwFileListBoxItem& item = *list.GetItem(index);
        // A width of 0 stands for no icon, and the row's content must then carry no bitmap either.
        const bool hasIcon = item.icon.GetWidth() > 0;
        shown[Utf8(item.name)] = hasIcon ? item.icon.At(0, 0).ToValue() : 0;
        const TwContentRef content = item.GetContent(false);
        EXPECT_EQ(content->bitmap != nullptr, hasIcon) << Utf8(item.name);
    }
    EXPECT_EQ(shown["three.xml"], icons.preset.At(0, 0).ToValue());
    EXPECT_EQ(shown["one.txt"], icons.generic.At(0, 0).ToValue());
    EXPECT_EQ(shown["plain"], icons.generic.At(0, 0).ToValue());
    EXPECT_EQ(shown["kick.wav"], 0u) << "a style without the kind's image shows the text alone";
    // There is one audio file, and its missing image is asked for once: building the row's content
    // does not ask again.
    EXPECT_EQ(std::count(icons.asked.begin(), icons.asked.end(), "fileiconaudio"), 1);
}

} // namespace
