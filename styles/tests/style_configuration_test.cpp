// The style configuration windows: values applied at once, OK keeping and Cancel restoring them,
// definitions saved and loaded back, a damaged definition refused, and the window's picture.
#include "styles/configuration/style_configuration.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/core/top_window.h"
#include "controls/editors/color_buttons.h"
#include "controls/editors/color_editor.h"
#include "controls/lists/file_selector.h"
#include "controls/lists/list_box.h"
#include "controls/tests/find_control.h"
#include "controls/text/edit.h"
#include "controls/value/tracker.h"
#include "layout/dialogs/file_dialog.h"
#include "layout/presets/preset_window.h"
#include "layout/tests/message_box_driver.h"
#include "layout/tests/modal_window_driver.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"
#include "styles/demo/style_demo_gui.h"
#include "styles/demo/style_demo_render.h"
#include "styles/textured/textured_style.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"
#include "windows/bitmap.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

// Create and empty the file for writing.
constexpr TwStdFileStream::Mode WriteNew = TwStdFileStream::Mode(6);

// The std::string takes its own copy of the characters before the temporary made by ToChars goes
// away.
std::string Text(const TwString& text) {
    return text.ToChars(true).GetChars();
}

TwString Path(const std::filesystem::path& path) {
    return TwString::FromChars(path.string().c_str());
}

// The textured style of the built-in pack on the off-screen window system, its style folder a
// temporary folder holding the packs "Default" and "Second" (the built-in pack written out).
class TwStyleConfigurationTest : public ::testing::Test {
protected:
    TwStyleConfigurationTest()
        : system(new TwWindowSystemOffscreen), gui(std::unique_ptr<TwWindowSystem>(system), 100) {
        // Both variables point into the temporary folder, so that files looked up through them
        // come from there and not from the user's home; the preset test puts its preset file under
        // this data folder.
        environment.Set("HOME", folder.GetPath().string());
        environment.Set("XDG_DATA_HOME", (folder.GetPath() / "data").string());
        styleFolder = folder.GetPath() / "styles";
        std::filesystem::create_directories(styleFolder);
        // Both packs are written from the same style and differ only in name. A test that chooses
        // "Second" must therefore look at the stored name, not at the look.
        for (const char* name : {"Default.twrf", "Second.twrf"}) {
            TwStdFileStream file(Path(styleFolder / name), WriteNew);
            Style().SaveResources(file);
        }
        Style().SetFolder(Path(styleFolder));
    }

    TwTexturedStyle& Style() { return gui.GetStyle(); }
    // Asks the style for its settings anew on each call, so the answer is the state at that
    // moment, in the text form in which it would be saved. Tests call it inside the modal loop to
    // see a change before the window closes.
    TwString Setting(const char* key) {
        TwXMLItem settings;
        Style().StoreSettings(settings);
        return settings.GetAttribute(TwString(key));
    }

    // Opens the window through the style and runs the step inside its modal loop, then the
    // button of that name (none: the run ends with the driver's deadline).
    bool RunConfiguration(const std::function<void(TwTexturedStyleConfiguration&)>& step,
                          const char* buttonName) {
        // The driver works through its steps while the modal loop runs: first the test's step,
        // then the click that closes the window.
        ModalWindowDriver<TwTexturedStyleConfiguration> driver(gui.GetWindows());
        driver.Then([&](TwTexturedStyleConfiguration& window) { step(window); })
            .Then([buttonName](TwTexturedStyleConfiguration& window) {
                auto* button = dynamic_cast<TwButton*>(TwFindControlByName(window, buttonName));
                // A failed ASSERT leaves only this lambda, so the window would stay open until the
                // driver's deadline; the TimedOutOnce check below then reports that too.
                ASSERT_NE(button, nullptr);
                button->PerformClick(0, 0);
            });
        // Has to come before ShowConfiguration, which returns only when the window is closed and
        // so leaves no later moment to start the steps.
        driver.Start();
        const bool changed = Style().ShowConfiguration(nullptr);
        EXPECT_FALSE(driver.TimedOutOnce());
        return changed;
    }

    // Declared first and so destroyed last: the GUI object and its style are gone before the
    // folder they use.
    TemporaryFolder folder{"tw_style_configuration"};
    ScopedEnvironment environment;
    std::filesystem::path styleFolder;
    // Must stay declared before gui, because members are initialised in this order and gui's
    // initialiser wraps this pointer in the unique_ptr that takes ownership.
    TwWindowSystemOffscreen* system; // owned by the GUI object
    TwStyleDemoGui gui;
};

TEST_F(TwStyleConfigurationTest, OkWithoutChangesKeepsTheStyleAndReportsNoChange) {
    const TwString before = Setting("maincolor0");
    EXPECT_FALSE(RunConfiguration([](TwTexturedStyleConfiguration&) {}, "ok"));
    EXPECT_EQ(Text(Setting("maincolor0")), Text(before));
}

// The return value says that the style was put back, not that a setting differs: Cancel returns
// true here although maincolor2 reads the same before and after. OK without changes returns false.
TEST_F(TwStyleConfigurationTest, CancelWithoutChangesRebuildsOnceAndReportsAChange) {
    const TwString before = Setting("maincolor2");
    EXPECT_TRUE(RunConfiguration([](TwTexturedStyleConfiguration&) {}, "cancel"));
    EXPECT_EQ(Text(Setting("maincolor2")), Text(before));
}

// Each change is applied while the window is open; OK keeps it, Cancel puts the opening state
// back.
struct AppliedChange {
    // Becomes part of the test's name, so it may hold only letters and digits.
    const char* name;
    std::function<void(TwTexturedStyleConfiguration&)> change;
    // The attribute of the stored settings that the change affects, and below it the exact text
    // expected there.
    const char* key;
    const char* applied;
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class TwStyleConfigurationChangeTest : public TwStyleConfigurationTest,
                                       public ::testing::WithParamInterface<AppliedChange> {};

TEST_P(TwStyleConfigurationChangeTest, AppliedAtOnceKeptByOkUndoneByCancel) {
    const AppliedChange& change = GetParam();
    // Both buttons run in one test on the same style, which is why the end of each round must undo
    // what OK kept.
    for (const char* button : {"ok", "cancel"}) {
        SCOPED_TRACE(button);
        const std::string before = Text(Setting(change.key));
        std::string seen;
        EXPECT_TRUE(RunConfiguration(
            [&](TwTexturedStyleConfiguration& window) {
                change.change(window);
                // Read while the window is still open, so it shows that the change reached the
                // style before any button was pressed.
                seen = Text(Setting(change.key));
            },
            button));
        EXPECT_EQ(seen, change.applied);
        EXPECT_EQ(Text(Setting(change.key)), std::string(button) == "ok" ? change.applied : before);
        // The next round starts from the opening state again.
        TwXMLItem settings;
        // Stores all the settings, replaces only the changed key with its earlier text and loads
        // the whole set back, so the others keep their values. Initialize then rebuilds the style
        // from them. Without this the "cancel" round would start from the value that "ok" kept,
        // and its restoring could not be told from doing nothing.
        Style().StoreSettings(settings);
        settings.SetAttribute(TwString(change.key), TwString::FromChars(before.c_str()));
        Style().LoadSettings(settings);
        Style().Initialize(Style().GetOwner());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TwStyleConfigurationChangeTest,
    ::testing::Values(AppliedChange{"MainColorOneOpaqueRed",
                                    [](TwTexturedStyleConfiguration& window) {
                                        // FromValue takes alpha in the highest byte, while the
                                        // settings write alpha last: 0xFFFF0000, opaque red, is
                                        // stored as FF0000FF.
                                        window.GetMainColorButton(1)->SetColorRef(
                                            TwStateRef<TwColor>::Value(
                                                TwColor::FromValue(0xFFFF0000)));
                                        window.OnMainColorChanged({});
                                    },
                                    "maincolor1", "FF0000FF"},
                      AppliedChange{"HorizontalSizeTo150Percent",
                                    [](TwTexturedStyleConfiguration& window) {
                                        // The tracker holds a factor, not a percentage: 150 % is
                                        // 1.5, and it is stored with twelve decimals.
                                        window.GetHorizontalSize().SetValue(1.5);
                                        window.OnApply({});
                                    },
                                    "ResizeX", "1.500000000000"},
                      AppliedChange{"SecondPackChosen",
                                    [](TwTexturedStyleConfiguration& window) {
                                        // Item 1 is "Second", as the list shows "Default" before
                                        // it.
                                        window.GetStyleList().SetCurrentItem(1, false);
                                        window.OnStyleSelected({});
                                    },
                                    "Style", "Second"}),
    [](const auto& info) { return std::string(info.param.name); });

// A style preset holds the four main colours as "value0" .. "value3"; presets written before
// (the style's settings, "maincolor" keys and size factors) load their colours but not their
// factors, which stay with the window's size trackers.
TEST_F(TwStyleConfigurationTest, PresetsHoldTheFourColoursAndReadOlderOnes) {
    TwBaseStyleConfiguration window(nullptr, Style(), true);
    TwXMLItem stored("preset");
    ASSERT_TRUE(window.StorePreset(stored, 0, nullptr, false));
    // Exactly four attributes, so the size factors are not part of a newly stored preset.
    EXPECT_EQ(stored.GetAttributeCount(), 4);
    for (int index = 0; index < 4; ++index) {
        const std::string key = "value" + std::to_string(index);
        EXPECT_EQ(Text(stored.GetAttribute(TwString(key.c_str()))),
                  Text(Setting(("maincolor" + std::to_string(index)).c_str())));
    }

    // This preset mixes both forms on purpose. Colour 0 has only the old key, colour 1 has both
    // keys with different values, colour 2 has none, and the two size factors differ from the
    // usual ones so that loading them would be noticed.
    TwXMLItem older("preset");
    older.SetAttribute(TwString("maincolor0"), TwString("11223344"));
    older.SetAttribute(TwString("maincolor1"), TwString("55667788"));
    older.SetAttribute(TwString("value1"), TwString("FF0000FF"));
    older.SetAttribute(TwString("ResizeX"), TwString("2.0"));
    older.SetAttribute(TwString("ResizeY"), TwString("1.5"));
    // Taken before LoadPreset, as the style itself is what the preset changes.
    const std::string third = Text(Setting("maincolor2"));
    const std::string resizeX = Text(Setting("ResizeX"));
    const std::string resizeY = Text(Setting("ResizeY"));
    ASSERT_TRUE(window.LoadPreset(older, nullptr));
    EXPECT_EQ(Text(Setting("maincolor0")), "11223344");
    EXPECT_EQ(Text(Setting("maincolor1")), "FF0000FF") << "the new name wins";
    EXPECT_EQ(Text(Setting("maincolor2")), third) << "a missing colour stays";
    EXPECT_EQ(Text(Setting("ResizeX")), resizeX);
    EXPECT_EQ(Text(Setting("ResizeY")), resizeY);

    TwContentRef content;
    ASSERT_TRUE(window.GetPresetContent(older, content, &window));
    ASSERT_NE(content->bitmap, nullptr);
    // The preview is a row of four squares, one for each main colour, and its size follows the
    // window's scaling. Column 0 lies in the first square and column "square" is the first of the
    // second one.
    const std::int32_t square = window.ScaleX(24);
    EXPECT_EQ(content->bitmap->GetWidth(), 4 * square);
    EXPECT_EQ(content->bitmap->GetHeight(), window.ScaleY(24));
    // The text 11223344 is red 11, green 22, blue 33, alpha 44, which is 0x44112233 as a value.
    // The second square shows value1 and not the older maincolor1, the same precedence as in
    // loading.
    EXPECT_EQ(content->bitmap->At(0, 0), TwColor::FromValue(0x44112233));
    EXPECT_EQ(content->bitmap->At(square, 0), TwColor::FromValue(0xFFFF0000));
}

// Counts the notifications it receives.
struct NotifyCounter : TwEventTarget {
    void OnNotify(const TwOnNotifyParams& /*params*/) { ++count; }
    int count = 0;
};

// A style preset loaded in the preset window of the open textured window ("Color settings")
// rebuilds the style with its colours, which its colour buttons show and OK keeps, and the
// window tells its listeners.
TEST_F(TwStyleConfigurationTest, PresetLoadedInThePresetWindowReachesTheStyle) {
    std::filesystem::create_directories(folder.GetPath() / "data");
    // Written before the window opens, so that its presets are there to be read. The stream is a
    // temporary and closes at the end of the statement, which puts the whole text in the file.
    std::ofstream(folder.GetPath() / "data" / "twbasestyleconfigurationpresets.xml")
        << R"(<twbasestyleconfigurationpresets><preset value0="11223344" value1="55667788" )"
           R"(value2="99AABBCC" value3="DDEEFF00"/></twbasestyleconfigurationpresets>)";
    // Lives outside the step because the window keeps a handler on it; it must last until the
    // window has closed.
    NotifyCounter notifications;
    std::string shown;
    EXPECT_TRUE(RunConfiguration(
        [&](TwTexturedStyleConfiguration& window) {
            window.GetNotifyEvent().AddHandler(&notifications, &NotifyCounter::OnNotify);
            TwPresetWindow presets(window.GetPresetManager().GetAccess(), &window);
            // The file holds a single preset, so item 0 is the one to load.
            presets.GetPresetList()->SetCurrentItem(0, false);
            presets.FindPresetButton("load")->Click(0, 0);
            // Handling one event can queue another, so the queue is run several times before the
            // result is read. A single pass could look at the buttons too early.
            for (int round = 0; round < 10; ++round) {
                gui.GetWindows().ExecutePendingEvents();
            }
            // Read from the colour button while the window exists; the settings are checked after
            // OK, so the display and the style are tested separately.
            shown = Text(TwColorEditor::FormatHexText(window.GetMainColorButton(0)->GetColor()));
        },
        "ok"));
    EXPECT_EQ(shown, "11223344");
    EXPECT_EQ(Text(Setting("maincolor0")), "11223344");
    EXPECT_EQ(Text(Setting("maincolor3")), "DDEEFF00");
    // One notification for the whole preset, not one for each of its four colours, and none added
    // by OK.
    EXPECT_EQ(notifications.count, 1);
}

TEST_F(TwStyleConfigurationTest, ClosedThroughTheWindowManagerAfterAChangeIsUndone) {
    const TwString before = Setting("maincolor0");
    // Uses a driver of its own because RunConfiguration always ends with a button, and here the
    // window must be closed without one.
    ModalWindowDriver<TwTexturedStyleConfiguration> driver(gui.GetWindows());
    driver
        .Then([](TwTexturedStyleConfiguration& window) {
            window.GetMainColorButton(0)->SetColorRef(
                TwStateRef<TwColor>::Value(TwColor::FromValue(0xFF00FF00)));
            window.OnMainColorChanged({});
        })
        .Then([this](TwTexturedStyleConfiguration& window) {
            // The request goes through the window system with the native handle, the way a close
            // from outside arrives. It must act like Cancel: the green just applied is undone and
            // a change is reported.
            system->SendCloseRequest(window.GetNativeWindow()->GetNativeHandle());
        });
    driver.Start();
    EXPECT_TRUE(Style().ShowConfiguration(nullptr));
    EXPECT_FALSE(driver.TimedOutOnce());
    EXPECT_EQ(Text(Setting("maincolor0")), Text(before));
}

// The base window: its controls, and the definition saved through the file chooser.
TEST_F(TwStyleConfigurationTest, BaseWindowSavesTheDefinitionToTheChosenFile) {
    // Static so that the lambda below can use it without a capture.
    static std::string chosen;
    // Assigned separately from the declaration: a static's initialiser runs only once, so a
    // repeated run of the test would otherwise keep the path of an earlier folder.
    chosen = (folder.GetPath() / "chosen.twrf").string();
    const auto previous = TwBaseStyleConfiguration::SetDefinitionFileChooser(
        [](TwControl&, bool saving, TwString& path) {
            path = TwString::FromChars(chosen.c_str());
            // Accepts the path only when asked for a file to save; if the window asked to load,
            // this would count as nothing chosen.
            return saving;
        });
    {
        TwBaseStyleConfiguration window(nullptr, Style(), false);
        for (const char* name :
             {"maincoloreditor0", "maincoloreditor3", "loaddef", "savedef", "ok", "cancel"}) {
            EXPECT_NE(TwFindControlByName(window, name), nullptr) << name;
        }
        window.OnSaveDefinition({});
        // Writing the definition out leaves the style alone, so the window must not count it as a
        // change.
        EXPECT_FALSE(window.HasChanged());
    }
    // The chooser is shared by all configuration windows, so the previous one is put back before
    // the test goes on; the default chooser's test depends on this.
    TwBaseStyleConfiguration::SetDefinitionFileChooser(previous);
    // A second style reads the file, so the check covers what was written and not what the first
    // style still holds in memory.
    TwTexturedStyle reread;
    TwStdFileStream file(TwString::FromChars(chosen.c_str()), TwStdFileStream::Mode::Read);
    EXPECT_NO_THROW(reread.LoadResources(file));
    EXPECT_EQ(Text(reread.GetResources().GetDirectory().GetAttribute(TwString("maincolor0"))),
              Text(Setting("maincolor0")));
}

TEST_F(TwStyleConfigurationTest, ListsThePacksOfTheFolderWithTheCurrentOneSelected) {
    TwXMLItem settings;
    Style().StoreSettings(settings);
    // Chooses the pack that is not first in the list, so a window that merely selected item 0
    // would fail.
    settings.SetAttribute(TwString("Style"), TwString("Second"));
    Style().LoadSettings(settings);
    Style().Initialize(Style().GetOwner());
    RunConfiguration(
        [](TwTexturedStyleConfiguration& window) {
            TwStringListBox& list = window.GetStyleList();
            // The size is checked first, as the lines below use items 0 and 1.
            ASSERT_EQ(list.GetItemCount(), 2);
            EXPECT_EQ(Text(list.GetItem(0)->text), "Default");
            EXPECT_EQ(Text(list.GetItem(1)->text), "Second");
            ASSERT_NE(window.GetChosenPack(), nullptr);
            EXPECT_EQ(Text(window.GetChosenPack()->text), "Second");
        },
        "ok");
}

TEST_F(TwStyleConfigurationTest, CurrentPackMissingFromTheFolderAppliesOnlySizesAndColours) {
    // Only the file goes; the style has already loaded its pack and keeps drawing from it. The
    // list then holds just "Second", which is not the current pack, so nothing is selected and
    // GetChosenPack returns null.
    std::filesystem::remove(styleFolder / "Default.twrf");
    RunConfiguration(
        [](TwTexturedStyleConfiguration& window) {
            EXPECT_EQ(window.GetStyleList().GetItemCount(), 1);
            EXPECT_EQ(window.GetChosenPack(), nullptr);
            window.GetVerticalSize().SetValue(1.2);
            window.OnApply({});
        },
        "ok");
    // Compared as a number, because the stored text carries trailing zeros.
    EXPECT_DOUBLE_EQ(std::stod(Text(Setting("ResizeY"))), 1.2);
    // Applying must not fall back to the one pack left in the list, so the stored name stays
    // empty.
    EXPECT_EQ(Text(Setting("Style")), "");
}

TEST_F(TwStyleConfigurationTest, DefinitionSavedAndLoadedBack) {
    const std::filesystem::path saved = folder.GetPath() / "saved.twrf";
    RunConfiguration(
        [&](TwTexturedStyleConfiguration& window) {
            // The order matters: the file is saved with the first colour, the colour is changed,
            // and loading the file must bring the first one back.
            window.SaveDefinitionFile(Path(saved));
            window.GetMainColorButton(0)->SetColorRef(
                TwStateRef<TwColor>::Value(TwColor::FromValue(0xFF010203)));
            window.OnMainColorChanged({});
            // Shows that the change took effect; without it the checks after the run would also
            // pass if nothing had ever changed.
            EXPECT_EQ(Text(Setting("maincolor0")), "010203FF");
            window.LoadDefinitionFile(Path(saved));
        },
        "ok");
    EXPECT_NE(Text(Setting("maincolor0")), "010203FF");
    // The expected colour is read from the saved file by a separate style, which ties the result
    // to the file's content.
    EXPECT_EQ(Text(Setting("maincolor0")), [&] {
        TwTexturedStyle fresh;
        TwStdFileStream file(Path(saved), TwStdFileStream::Mode::Read);
        fresh.LoadResources(file);
        return Text(fresh.GetResources().GetDirectory().GetAttribute(TwString("maincolor0")));
    }());
}

TEST_F(TwStyleConfigurationTest, SaveIntoAFolderThatCannotBeWrittenKeepsNoPartialFile) {
    // Two folder levels are absent, so the file cannot be created. The exception is caught inside
    // the step, and the window must still close normally with OK afterwards.
    const std::filesystem::path missing = folder.GetPath() / "no" / "such" / "folder.twrf";
    RunConfiguration(
        [&](TwTexturedStyleConfiguration& window) {
            EXPECT_THROW(window.SaveDefinitionFile(Path(missing)), TwException);
        },
        "ok");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// Damaged definitions: bytes that are no pack, and a pack without the definition's required
// parts. Either is refused with the error box and the style keeps its pack and look.
// The definition buttons with a chosen file that fails: the error box's text, and the style as
// it was (a damaged pack is refused; a save into a missing folder writes nothing).
struct DefinitionFailure {
    const char* name;
    // Chooses the button to press: true for saving, false for loading.
    bool saving;
    // Relative to the temporary folder. "packs" exists with only the damaged file in it, so
    // "packs/none.twrf" is absent, while the folder "missing" is never created.
    const char* file;
    // Only the fixed first line of the box; the reason after it depends on the failure and is not
    // compared.
    const char* message;
};

class TwDefinitionFailureTest : public TwStyleConfigurationTest,
                                public ::testing::WithParamInterface<DefinitionFailure> {};

TEST_P(TwDefinitionFailureTest, ShowsTheErrorBoxAndKeepsTheStyle) {
    const DefinitionFailure& failure = GetParam();
    std::filesystem::create_directories(folder.GetPath() / "packs");
    std::ofstream(folder.GetPath() / "packs" / "garbage.twrf") << "this is not a style pack";
    // The colour stands for the settings and the caption height for the style as built, so a
    // refused pack that had changed either one would be noticed.
    const TwString before = Setting("maincolor3");
    const std::int32_t captionHeight =
        Style().GetCaptionHeight(TwControlType::Window, TwCaptionType::Large, false);

    // Static for the same reason as the path: the chooser lambda has no captures. Both are set
    // again for every parameter.
    static std::string chosen;
    static bool saving;
    chosen = (folder.GetPath() / failure.file).string();
    saving = failure.saving;
    const auto previous = TwBaseStyleConfiguration::SetDefinitionFileChooser(
        [](TwControl&, bool forSaving, TwString& path) {
            path = TwString::FromChars(chosen.c_str());
            // Accepts only when the window asks in the expected direction, so a load button that
            // asked to save would end without an error box and fail the text check.
            return forSaving == saving;
        });
    std::string shown;
    MessageBoxDriver boxes(gui.GetWindows());
    // The box opens on top of the configuration window, in a modal loop of its own, so it needs
    // its own driver. The text is copied before EndModal because the box may be gone afterwards.
    boxes.Then([&](TwMessageDialogWindow& box) {
        shown = Text(box.GetMessageStatic()->GetContent().GetText());
        box.EndModal(1);
    });
    RunConfiguration(
        [&](TwTexturedStyleConfiguration& window) {
            // Started before the handler is called: the handler does not return until the error
            // box has been closed, and nothing else here closes it.
            boxes.Start();
            if (failure.saving) {
                window.OnSaveDefinition({});
            } else {
                window.OnLoadDefinition({});
            }
        },
        "ok");
    TwBaseStyleConfiguration::SetDefinitionFileChooser(previous);
    // The fixed first line, then the reason.
    EXPECT_EQ(shown.rfind(failure.message, 0), 0u) << shown;
    // The check above means "starts with the message"; this one demands that something follows, so
    // a box without a reason fails.
    EXPECT_GT(shown.size(), std::string(failure.message).size());
    EXPECT_EQ(Text(Setting("maincolor3")), Text(before));
    EXPECT_EQ(Style().GetCaptionHeight(TwControlType::Window, TwCaptionType::Large, false),
              captionHeight);
    // A failed save must not create the folder it was pointed at.
    EXPECT_FALSE(std::filesystem::exists(folder.GetPath() / "missing"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, TwDefinitionFailureTest,
    ::testing::Values(DefinitionFailure{"DamagedPack", false, "packs/garbage.twrf",
                                        "Error loading specified style definition."},
                      DefinitionFailure{"MissingFile", false, "packs/none.twrf",
                                        "Error loading specified style definition."},
                      DefinitionFailure{"UnwritableFolder", true, "missing/saved.twrf",
                                        "Error saving specified style definition."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwStyleConfigurationTest, PackThatReadsButDoesNotBuildLeavesThePreviousOneInUse) {
    const std::filesystem::path empty = folder.GetPath() / "empty.twrf";
    {
        // The pack gets the name of its root and nothing else: it can be read as a pack, but it
        // has no elements to build a style from. That makes it fail one stage later than the
        // garbage file. The inner block closes the stream before the file is loaded.
        TwResourceLibrary pack;
        pack.GetDirectory().name = TwString("twstyle");
        TwStdFileStream file(Path(empty), WriteNew);
        pack.SaveToStream(file);
    }
    const TwString before = Setting("maincolor1");
    RunConfiguration(
        [&](TwTexturedStyleConfiguration& window) {
            // A try block instead of EXPECT_THROW, so that the exception's message can be checked
            // as well.
            try {
                window.LoadDefinitionFile(Path(empty));
                ADD_FAILURE() << "an empty pack was taken";
            } catch (const TwException& failure) {
                EXPECT_FALSE(failure.GetMessage().IsEmpty());
            }
        },
        "ok");
    EXPECT_EQ(Text(Setting("maincolor1")), Text(before));
    // Built again from the previous pack: the style still answers its definition.
    EXPECT_NO_THROW(Style().Initialize(Style().GetOwner()));
}

TEST_F(TwStyleConfigurationTest, RefreshReachesOnlyWindowsUsingTheStyle) {
    TwTexturedStyle otherStyle;
    otherStyle.Initialize(&gui.GetWindows());
    // This window sets no style and so uses the default one; the other is given otherStyle
    // explicitly. Apart from that they are created alike.
    TwWindow user(nullptr, "user", "user");
    TwWindow other(nullptr, "other", "other");
    other.SetStyle(&otherStyle);
    for (TwWindow* window : {&user, &other}) {
        window->GetFlags().SetAutoSaveState(false);
        window->ShowWindow();
    }
    const TwPoint userBefore = user.GetMinimalSize();
    const TwPoint otherBefore = other.GetMinimalSize();
    // Both styles twice as large; only the default style's windows are told.
    for (TwTexturedStyle* style : {&Style(), &otherStyle}) {
        // Both styles are doubled, so the other window would also grow if the refresh reached it
        // by mistake. With only one style changed, such a mistake would go unseen.
        TwXMLItem& root = style->GetResources().GetDirectory();
        root.SetAttributeDouble(TwString("ResizeX"), 2.0);
        root.SetAttributeDouble(TwString("ResizeY"), 2.0);
        style->Initialize(&gui.GetWindows());
    }
    // Without a window list there is nothing to refresh. The unchanged size also shows that
    // rebuilding a style does not by itself reach its windows.
    RefreshWindowsUsingStyle(nullptr, &Style());
    EXPECT_EQ(user.GetMinimalSize().y, userBefore.y);
    // A null style stands for the default one: the window without a style of its own grows, the
    // other keeps its size.
    RefreshWindowsUsingStyle(&gui.GetWindows(), nullptr);
    EXPECT_GT(user.GetMinimalSize().y, userBefore.y);
    EXPECT_EQ(other.GetMinimalSize().y, otherBefore.y);
    other.SetStyle(nullptr);
}

// Without a chooser of its own the window asks the file dialog "BaseStyleLoadDialog"; the bar
// of the window's presets sits in the base window's caption.
TEST_F(TwStyleConfigurationTest, DefaultChooserReturnsWhatTheFileDialogPicked) {
    // Setting a chooser returns the one in use, so this pair of calls reads the default chooser
    // and puts it straight back. It relies on the other tests having restored theirs.
    const TwBaseStyleConfiguration::DefinitionFileChooser chooser =
        TwBaseStyleConfiguration::SetDefinitionFileChooser(nullptr);
    TwBaseStyleConfiguration::SetDefinitionFileChooser(chooser);
    ASSERT_NE(chooser, nullptr);
    // The open cases select this file, so it has to exist; its content is not read here.
    std::ofstream(folder.GetPath() / "mine.twrf") << "x";
    const TwString where = FromNativePath(folder.GetPath().c_str());
    TwBaseStyleConfiguration window(nullptr, Style(), false);
    std::vector<std::string> names;
    for (const TwCaptionButton* button : window.GetCaptionButtons()) {
        names.push_back(Utf8(button->name));
    }
    // The names are compared as a whole list, so an extra button or another order fails too.
    EXPECT_EQ(names, (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext"}));

    // The typed "new" must come back as "new.twrf", so the dialog adds the extension. In the last
    // case a file is selected but the dialog is cancelled, which must count as nothing chosen.
    struct Case {
        bool saving;
        const char* file; // selected (open) or typed (save)
        bool accept;
        const char* expected; // under the folder; null: nothing chosen
    };
    const Case cases[] = {
        {false, "mine.twrf", true, "mine.twrf"},
        {true, "new", true, "new.twrf"},
        {false, "mine.twrf", false, nullptr},
    };
    for (const Case& test : cases) {
        ModalWindowDriver<TwFileDialog> driver(gui.GetWindows());
        driver
            .Then([&](TwFileDialog& dialog) {
                EXPECT_EQ(Utf8(dialog.GetName()), "BaseStyleLoadDialog");
                // For opening, the file is selected in the list; for saving, only the folder is
                // set and the name goes into the edit field, as a user would do it.
                dialog.GetSelector()->SetPath(where,
                                              test.saving ? TwString() : TwString(test.file));
                if (test.saving) {
                    dialog.GetFileNameEdit()->SetText(TwString(test.file));
                }
            })
            .Then([&](TwFileDialog& dialog) {
                (test.accept ? dialog.GetOkButton() : dialog.GetCancelButton())->Click(0, 0);
            });
        driver.Start();
        TwString path;
        // Calls the default chooser directly, without the window's buttons. It returns only when
        // the dialog closes, so the driver is already running.
        const bool chosen = chooser(window, test.saving, path);
        EXPECT_FALSE(driver.TimedOutOnce());
        EXPECT_EQ(chosen, test.expected != nullptr) << test.file;
        if (test.expected != nullptr) {
            // Compared as paths, so differences in how the text writes its separators do not
            // matter.
            EXPECT_EQ(std::filesystem::path(Utf8(path)), folder.GetPath() / test.expected);
        }
    }
}

// The window at 100 % as the user sees it, against its golden picture.
TEST_F(TwStyleConfigurationTest, WindowPictureMatchesItsGolden) {
    TwBitmap picture;
    RunConfiguration(
        [&](TwTexturedStyleConfiguration& window) {
            // Fixes the selection, so the picture does not depend on which pack the window
            // selected when it opened.
            window.GetStyleList().SetCurrentItem(0, false);
            window.UpdateWindow();
            // Painted after the update and before the copy, so the bitmap holds the finished state
            // of the window.
            window.PaintWindow();
            ASSERT_TRUE(window.GetNativeWindow()->CopyWindowBitmap(picture));
        },
        "ok");
    // An ASSERT inside the step ends only the step. This one ends the test when no picture was
    // taken, before the rewriting below could replace the golden files with an empty one.
    ASSERT_GT(picture.GetWidth(), 0);
    // TW_UPDATE_GOLDEN=1 rewrites the golden files after a deliberate change of the drawing.
    const std::filesystem::path golden =
        std::filesystem::path(TW_TEST_DATA_DIR) / "style_configuration_100.png";
    // The picture is written for people to look at; the comparison uses only the hash beside it.
    // After rewriting, the test goes on and reads the new hash back.
    if (std::getenv("TW_UPDATE_GOLDEN") != nullptr) {
        TwStdFileStream file(Path(golden), WriteNew);
        picture.SavePNG(file);
        std::ofstream(golden.string() + ".hash") << TwStyleDemoHash(picture) << "\n";
    }
    std::ifstream hash(golden.string() + ".hash");
    std::string expected;
    // If the hash file is absent, the text stays empty and the comparison fails, so a lost golden
    // does not pass unnoticed.
    hash >> expected;
    EXPECT_EQ(TwStyleDemoHash(picture), expected) << "golden " << golden;
}

} // namespace
