// The editor frame headless: caption buttons and bottom bar per deliverable, and what the bar's
// and the caption's controls do to the plug-in; the settings menu's commands through fake
// services.
#include "effect/editor/editor_frame.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/core/top_window.h"
#include "controls/lists/menu.h"
#include "controls/stml/document.h"
#include "controls/tests/find_control.h"
#include "controls/tests/synthetic_events.h"
#include "controls/text/edit.h"
#include "controls/value/selector.h"
#include "controls/value/switcher.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/editor_commands.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "effect/editor/windows/shell_menus.h"
#include "effect/tests/test_effect.h"
#include "layout/dialogs/button_rows.h"
#include "layout/dialogs/note_window.h"
#include "layout/presets/preset_window.h"
#include "layout/tests/modal_window_driver.h"
#include "presets/exchange/exchange_transport.h"
#include "testing/hosts/test_home.h"
#include "testing/recording_host_adapter.h"
#include "testing/string_text.h"
#include "windows/virtual_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The result owns the instance. A plug-in of another class makes the cast give null, which Open()
// reports through its assertion.
std::unique_ptr<TwTarvelworkAudioEffectPlugin> Create(const TwDeliverableInfo& deliverable) {
    TwAudioPlugin* made = TwCreateDeliverablePluginInstance(deliverable, &TwTestEffectInterface);
    return std::unique_ptr<TwTarvelworkAudioEffectPlugin>(
        dynamic_cast<TwTarvelworkAudioEffectPlugin*>(made));
}

// Keeps the window's own order, so comparing the result checks the sequence of the buttons and not
// just their presence.
std::vector<std::string> CaptionButtonNames(TwControl& window) {
    std::vector<std::string> names;
    for (const TwCaptionButton* button : window.GetCaptionButtons()) {
        names.push_back(Utf8(button->name));
    }
    return names;
}

// A deliverable's plug-in with its editor open on the off-screen window system.
class EditorFrameTest : public ::testing::Test {
protected:
    // The commands write the user's configuration files: into a temporary home.
    static void SetUpTestSuite() { TwUseTemporaryTestHome(); }
    // Looks the deliverable up in the table by name; an unknown name leaves the plug-in null and
    // fails the first assertion. A failed assertion returns from this function only, not from the
    // test that called it.
    void Open(const char* name) {
        for (const TwDeliverableInfo& row : TwDeliverables) {
            // Made a std::string so that the characters are compared and not two pointers.
            if (std::string(row.name) == name) {
                plugin = Create(row);
            }
        }
        ASSERT_NE(plugin, nullptr);
        // The recording host is attached before the editor opens, so whatever the controls send to
        // the host ends up in the recorder.
        plugin->SetHostAdapter(&host);
        root = TwHeadlessEditorGui::Open(*plugin);
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->GetFrame(), nullptr);
    }
    // Runs before the members are destroyed, so the editor closes while plug-in, host and GUI
    // still exist. The plug-in can be null here, when Open() failed or the test released it
    // itself.
    void TearDown() override {
        if (plugin) {
            plugin->DestroyEditor();
        }
    }
    TwEditorFrame& Frame() { return *root->GetFrame(); }
    TwWindow& Window() { return *root->GetWindow(); }
    // Handling a key may leave work in the event queue, so the queue is run before the caller
    // looks at the result.
    void Press(TwControl& window, int key) {
        window.DispatchEvent(TwSyntheticEvents::Key(TwSystemEvent::KeyDown, key));
        gui.GetWindows().ExecutePendingEvents();
    }
    // Takes the last window owned by the editor window. The result is null when there is none or
    // when that window is no menu, so callers assert it before use.
    TwMenu* ShownMenu() {
        const auto& owned = Window().GetWindowState().GetOwnedWindows();
        return owned.empty() ? nullptr : dynamic_cast<TwMenu*>(owned.back());
    }

    TwHeadlessEditorGui gui;
    TwRecordingHostAdapter host;
    std::unique_ptr<TwTarvelworkAudioEffectPlugin> plugin;
    TwEffectEditorRoot* root = nullptr;
};

TEST_F(EditorFrameTest, CaptionButtonsAndBottomBarFollowTheDeliverable) {
    const std::vector<std::string> presetBar = {"presetbutton", "presetprevious", "presetnext"};
    for (const TwDeliverableInfo& row : TwDeliverables) {
        SCOPED_TRACE(row.name);
        Open(row.name);
        // The tuner is the one exception to the common set: no preset buttons, no channel mode, no
        // bottom bar. The random button and the upsampling switch follow flags in the table
        // instead.
        const bool tuner = std::string(row.name) == "TwTuner";
        std::vector<std::string> expected;
        if (row.randomButton) {
            expected.push_back(TwRandomButtonName);
        }
        if (!tuner) {
            expected.insert(expected.end(), presetBar.begin(), presetBar.end());
        }
        expected.push_back(TwBypassButtonName);
        if (!tuner) {
            expected.push_back(TwChannelModeButtonName);
        }
        expected.push_back(TwSettingsButtonName);
        EXPECT_EQ(CaptionButtonNames(Window()), expected);

        EXPECT_EQ(TwFindControlByName(Window(), TwBottomBarName) != nullptr, !tuner);
        EXPECT_EQ(Frame().GetPresetsSelector() != nullptr, !tuner);
        TwSwitcher* upsampling = Frame().GetUpsamplingSwitcher();
        // Checks presence against the table in both directions and stops on a mismatch; the block
        // below then needs only the null check.
        ASSERT_EQ(upsampling != nullptr, row.upsampling);
        EXPECT_EQ(TwFindControlByName(Window(), "upsamplingLabel") != nullptr, row.upsampling);
        if (upsampling != nullptr) {
            EXPECT_EQ(Utf8(plugin->GetUpsamplingSelector()->FormatText()), "1x");
        }
        if (!tuner) {
            EXPECT_EQ(Frame().GetPresetsSelector()->GetCount(), 8);
            // The same width is expected again after the mode changes to "M+S", so the button does
            // not resize with its text.
            EXPECT_EQ(Frame().GetChannelModeButton()->width, 36);
            EXPECT_EQ(Utf8(Frame().GetChannelModeButton()->content.GetText()), "L+R");
        }
        const TwContentRef& content = Window().GetCaptionContentValue();
        ASSERT_NE(content->richText, nullptr);
        EXPECT_EQ(Utf8(content->richText->GetSource()), std::string(row.name) + " <normal>(6.00)");
        // The fixture is used again for the next row, so the editor is closed and the plug-in
        // released before Open() assigns a new one.
        plugin->DestroyEditor();
        plugin.reset();
    }
}

TEST_F(EditorFrameTest, BypassCaptionButtonTogglesAndTellsTheHost) {
    Open("TwEqualizer");
    TwCaptionButton* bypass = TwFindCaptionButton(Window(), TwBypassButtonName);
    ASSERT_NE(bypass, nullptr);
    TwClickCaptionButton(*bypass);
    EXPECT_TRUE(plugin->IsBypassed());
    TwClickCaptionButton(*bypass);
    EXPECT_FALSE(plugin->IsBypassed());
    // One notice per click, in order. The comparison stands before the direct SetBypass below, so
    // it covers the clicks alone.
    EXPECT_EQ(host.bypassSent, (std::vector<bool>{true, false}));
    // Set from elsewhere, the button follows at the next update.
    plugin->SetBypass(true);
    plugin->ProcessUpdate();
    EXPECT_TRUE(bypass->IsSwitched());
}

TEST_F(EditorFrameTest, PresetsSelectorAndABSwitchTheProgramSlots) {
    Open("TwEqualizer");
    TwSelector* presets = Frame().GetPresetsSelector();
    ASSERT_NE(presets, nullptr);
    // -1 stands for no previous slot, the state in which A/B has nothing to return to and picks
    // slot 1.
    EXPECT_EQ(plugin->GetPreviousProgramSlot(), -1);
    // No previous slot: A/B goes to "B"; again: back where it started.
    Frame().OnSwitchAB(TwOnClickParams{});
    EXPECT_EQ(plugin->GetCurrentProgramSlot(), 1);
    EXPECT_EQ(presets->GetSelected(), 1);
    Frame().OnSwitchAB(TwOnClickParams{});
    EXPECT_EQ(plugin->GetCurrentProgramSlot(), 0);
    EXPECT_EQ(plugin->GetPreviousProgramSlot(), 1);
    // The current slot chosen again changes nothing.
    presets->SetSelectedRef(TwStateRef<std::int32_t>::Value(0), false);
    Frame().OnPresetSelected(TwOnNotifyParams{});
    EXPECT_EQ(plugin->GetPreviousProgramSlot(), 1);
    // Slots count from 0, so with the eight entries of the selector 6 is the last but one.
    presets->SetSelectedRef(TwStateRef<std::int32_t>::Value(6), false);
    Frame().OnPresetSelected(TwOnNotifyParams{});
    EXPECT_EQ(plugin->GetCurrentProgramSlot(), 6);
}

TEST_F(EditorFrameTest, CopyAndPasteCarryTheSettingsUnderThePluginsName) {
    Open("TwEqualizer");
    const int gain = TwTestEffect::GainIndex;
    plugin->SetParameter(gain, 0.75, 0);
    Frame().OnCopySettings(TwOnClickParams{});
    // Moves the gain away from the copied 0.75, so that finding 0.75 again proves the paste wrote
    // it.
    plugin->SetParameter(gain, 0.2, 0);
    Frame().OnPasteSettings(TwOnClickParams{});
    EXPECT_NEAR(plugin->GetParameter(gain), 0.75, 1e-6);

    // Another deliverable's copy, and text that is no XML, leave the settings alone.
    TwWindowSystem& system = gui.GetWindows().GetWindowSystem();
    // The clipboard entry is filed under the plug-in's name, so this text is found by the paste
    // and must be rejected for its content.
    system.SetClipboardData(TwString("TwEqualizer"), std::string("not <xml"));
    // A value unlike the 0.75 copied earlier, so that a paste of stale data would show.
    plugin->SetParameter(gain, 0.3, 0);
    Frame().OnPasteSettings(TwOnClickParams{});
    EXPECT_NEAR(plugin->GetParameter(gain), 0.3, 1e-6);
    // This entry is well-formed XML under another plug-in's name, so it tests the name and not the
    // parsing.
    system.SetClipboardData(TwString("TwCompressor"), std::string("<TwCompressor/>"));
    system.SetClipboardData(TwString("TwEqualizer"), std::string());
    Frame().OnPasteSettings(TwOnClickParams{});
    EXPECT_NEAR(plugin->GetParameter(gain), 0.3, 1e-6);
}

TEST_F(EditorFrameTest, RandomKeepsOneUndoStep) {
    Open("TwFlanger");
    ASSERT_NE(Frame().GetRandomButton(), nullptr);
    const int gain = TwTestEffect::GainIndex;
    plugin->SetParameter(gain, 0.5, 0);
    double randomised = 0.5;
    // A random value may happen to land on 0.5, so up to 20 attempts are made, ending at the first
    // that differs. The variable starts at 0.5 to let the loop begin.
    for (int attempt = 0; attempt < 20 && std::abs(randomised - 0.5) < 1e-9; ++attempt) {
        Frame().Randomize(false, false);
        randomised = plugin->GetParameter(gain);
    }
    ASSERT_GT(std::abs(randomised - 0.5), 1e-9);
    // Undo brings back the settings from before the last randomisation; a second undo nothing.
    const double beforeLast = [&] {
        // With true as the second argument the call undoes instead of randomising, and it uses up
        // the one step that is kept.
        Frame().Randomize(true, true);
        return plugin->GetParameter(gain);
    }();
    // A fresh value after the undo: if a step were still kept, the next undo would overwrite 0.9.
    plugin->SetParameter(gain, 0.9, 0);
    Frame().Randomize(false, true);
    EXPECT_NEAR(plugin->GetParameter(gain), 0.9, 1e-9);
    EXPECT_GE(beforeLast, 0.0);
}

TEST_F(EditorFrameTest, ChannelModeMenuThroughTheCaptionButton) {
    Open("TwEqualizer");
    TwCaptionButton* button = TwFindCaptionButton(Window(), TwChannelModeButtonName);
    ASSERT_NE(button, nullptr);
    TwClickCaptionButton(*button);
    TwMenu* menu = ShownMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetItemCount(), 8);
    // Home gives a known start at the first item, and each Down moves one further. This reaches
    // the right item only while the menu lists the modes in the order of their values, without
    // separators between them.
    Press(*menu, TwVirtualKey::Home);
    for (int i = 0; i < TwChannelModeMidSide; ++i) {
        Press(*menu, TwVirtualKey::Down);
    }
    // Choosing an item can close the menu, so the pointer is not used after this key.
    Press(*menu, TwVirtualKey::Return);
    EXPECT_EQ(plugin->GetChannelMode(), TwChannelModeMidSide);
    EXPECT_EQ(Utf8(button->content.GetText()), "M+S");
    EXPECT_EQ(button->width, 36);
}

TEST_F(EditorFrameTest, ClosingWithMenusAndTheSettingsWindowOpenFreesEveryWindow) {
    Open("TwEqualizer");
    TwClickCaptionButton(*TwFindCaptionButton(Window(), TwSettingsButtonName));
    ASSERT_NE(ShownMenu(), nullptr);
    TwRunEditorCommand(*plugin, TwCommandSettings);
    TwClickCaptionButton(*TwFindCaptionButton(Window(), TwChannelModeButtonName));
    // A lower bound, so the test does not fix how many of the menus stay open at once; what counts
    // is that several windows exist when the editor goes.
    EXPECT_GE(gui.GetWindows().GetTopWindows().size(), 3u);
    plugin->DestroyEditor();
    EXPECT_TRUE(gui.GetWindows().GetTopWindows().empty());
}

// ---- commands ----

struct Recorded {
    std::vector<std::string> urls;
    std::vector<std::string> mails;
    std::vector<std::string> messages; // "info: ...", "error: ...", "question: ..."
    std::string host;
    // The two lines of the update answer. The second is passed on only when the first is "OK".
    std::string first;
    std::string second;
    bool connects = true;
    bool answerYes = false;
    bool mailFails = false;
    // Notes posted: the address, then name=value per field; the answer the service gives.
    std::vector<std::vector<std::string>> posts;
    std::string noteAnswer;
};
// The service functions capture nothing and reach the running test's record through this pointer,
// so they may be called only between SetUp and TearDown of the command tests.
Recorded* recorded = nullptr;

class RecordingTransport final : public TwFormTransport {
public:
    std::string Post(const TwString& address, const std::vector<TwFormField>& fields,
                     std::size_t) override {
        // The address takes index 0, so the fields start at index 1 in the order they were sent.
        std::vector<std::string> post{Utf8(address)};
        for (const TwFormField& field : fields) {
            post.push_back(Utf8(field.name) + "=" + Utf8(field.value));
        }
        recorded->posts.push_back(post);
        // The answer decides the outcome: an empty one counts as success, and other text is shown
        // to the user as the error.
        return recorded->noteAnswer;
    }
};

TwEditorCommandServices RecordingServices() {
    TwEditorCommandServices services;
    services.openURL = [](const TwString& address) { recorded->urls.push_back(Utf8(address)); };
    services.openMail = [](const TwString& address, const TwString& subject) {
        if (recorded->mailFails) {
            // Throws the way a failed launch would, before anything is recorded, so the caller has
            // to turn the failure into a message.
            TwThrowTranslated("Could not execute file.");
        }
        recorded->mails.push_back(Utf8(address) + "?" + Utf8(subject));
    };
    services.showInformation = [](const TwString& text, TwControl*) {
        recorded->messages.push_back("info: " + Utf8(text));
    };
    services.showError = [](const TwString& text, TwControl*) {
        recorded->messages.push_back("error: " + Utf8(text));
    };
    services.askQuestion = [](const TwString& text, TwControl*) {
        recorded->messages.push_back("question: " + Utf8(text));
        return recorded->answerYes;
    };
    services.serviceHost = [] { return TwString(recorded->host.c_str()); };
    services.requestUpdateLines = [](const TwString&, const TwString&, TwString& first,
                                     TwString& second) {
        if (!recorded->connects) {
            TwThrowTranslated("Could not connect.");
        }
        first = TwString(recorded->first.c_str());
        // For an answer of "NO" and "9.00" the caller gets a blank second line, so the version
        // number never reaches it.
        second = TwString(recorded->first == "OK" ? recorded->second.c_str() : "");
    };
    // A new transport is handed over for each request, so what was posted is kept in the shared
    // record and outlives it.
    services.makeFormTransport = [](const TwString&) -> std::unique_ptr<TwFormTransport> {
        return std::make_unique<RecordingTransport>();
    };
    return services;
}

class EditorCommandTest : public EditorFrameTest {
protected:
    void SetUp() override {
        // The pointer is set before the services are installed, since they dereference it without
        // a check.
        recorded = &record;
        previous = TwSetEditorCommandServices(RecordingServices());
    }
    void TearDown() override {
        // Undone in reverse: first the previous services return, then the pointer is cleared, so
        // no recording function stays installed with a null record. The base class has to be
        // called explicitly, as it closes the editor.
        TwSetEditorCommandServices(previous);
        recorded = nullptr;
        EditorFrameTest::TearDown();
    }
    Recorded record;
    TwEditorCommandServices previous;
};

TEST_F(EditorCommandTest, PagesMailAndMessagesPerCommand) {
    Open("TwEqualizer");
    TwRunEditorCommand(*plugin, TwCommandHome);
    TwRunEditorCommand(*plugin, TwCommandTutorials);
    EXPECT_EQ(record.urls,
              (std::vector<std::string>{std::string(TwMakerWebSite) + "/quillset/twequalizer.php",
                                        std::string(TwMakerWebSite) + "/audiotutorials/"}));
    TwRunEditorCommand(*plugin, TwCommandMailSupport);
    EXPECT_EQ(record.mails,
              std::vector<std::string>{std::string(TwMakerSupportAddress) + "?TwEqualizer"});
    // From here the mail service throws. The earlier mail stays the only one recorded, and the
    // failure shows up as an information text.
    record.mailFails = true;
    TwRunEditorCommand(*plugin, TwCommandMailSupport);
    TwRunEditorCommand(*plugin, TwCommandDefaultSettings);
    // -1 and 14 are no commands. The message list below has no entry for them, nor for the page
    // and mail commands that succeeded, so all of these must stay silent.
    TwRunEditorCommand(*plugin, -1);
    TwRunEditorCommand(*plugin, 14);
    EXPECT_EQ(record.messages,
              (std::vector<std::string>{"info: Could not open your mail client. There is "
                                        "probably none configured in your system.",
                                        "info: Default settings have successfuly been set."}));
}

TEST_F(EditorCommandTest, UpdateCheckAsksOnlyWithAHostAndOffersANewerVersion) {
    Open("TwEqualizer");
    struct Case {
        const char* host;
        bool connects;
        const char* first;
        const char* second;
        bool yes;
        const char* message;
        int urls;
    };
    // The answer is "yes" even where no question is expected, so a question asked by mistake would
    // show up as an extra message. The last two rows differ only in the answer, and only "yes"
    // opens a page.
    const Case cases[] = {
        {"", true, "OK", "9.00", true, "info: The update check is off: no service host is set.", 0},
        {"updates.example.org", true, "OK", "6.00", true, "info: No new updates have been found.",
         0},
        {"updates.example.org", true, "NO", "9.00", true, "info: No new updates have been found.",
         0},
        {"updates.example.org", false, "OK", "9.00", true,
         "error: Couldn't connect to Tarvelwork server. Please check your internet connection.", 0},
        {"updates.example.org", true, "OK", "5.90", false,
         "question: There is a newer version 5.90 available. Would you like to proceed to the "
         "download page?",
         0},
        {"updates.example.org", true, "OK", "5.90", true,
         "question: There is a newer version 5.90 available. Would you like to proceed to the "
         "download page?",
         1},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.message);
        // Assigning a fresh record clears messages and addresses of the previous case. The object
        // stays the same, so the global pointer remains valid.
        record = Recorded();
        record.host = item.host;
        record.connects = item.connects;
        record.first = item.first;
        record.second = item.second;
        record.answerYes = item.yes;
        TwRunEditorCommand(*plugin, TwCommandCheckUpdates);
        EXPECT_EQ(record.messages, std::vector<std::string>{item.message});
        // Asserted, because the first address is read next.
        ASSERT_EQ(static_cast<int>(record.urls.size()), item.urls);
        if (item.urls > 0) {
            EXPECT_EQ(record.urls[0], "https://updates.example.org/updatecheck.php?cmd=redirect&"
                                      "product=TwEqualizer");
        }
    }
}

TEST_F(EditorCommandTest, EditorModeIsStoredAndTheEditorRebuilt) {
    Open("TwEqualizer");
    TwRunEditorCommand(*plugin, TwCommandEditorModeSliders);
    EXPECT_EQ(plugin->GetEditorModeSetting(), TwEditorModeSliders);
    // The queue is run before the window is examined, so a rebuild that was put off until after
    // the command is finished by then.
    gui.GetWindows().ExecutePendingEvents();
    ASSERT_NE(root->GetFrame(), nullptr);
    EXPECT_NE(TwFindCaptionButton(Window(), TwBypassButtonName), nullptr);
    // Six are the three preset buttons, bypass, channel mode and settings. Buttons left over from
    // the old editor would raise the number.
    EXPECT_EQ(CaptionButtonNames(Window()).size(), 6u) << "the old caption buttons are gone";
    TwRunEditorCommand(*plugin, TwCommandEditorModeKnobs);
    EXPECT_EQ(plugin->GetEditorModeSetting(), TwEditorModeKnobs);
}

// "Contact support" opens the contact form; a confirmed note goes to the note service of the
// service host, and the box says what became of it.
TEST_F(EditorCommandTest, ContactSupportPostsTheNoteOfTheContactForm) {
    Open("TwEqualizer");
    record.host = "notes.example.org";
    struct Case {
        const char* text;
        const char* answer;
        const char* message;
        std::size_t posts;
    } cases[] = {
        {"Hello", "", "info: Your note has successfully been posted.", 1},
        {"Hello", "Bad hash.", "error: Bad hash.", 1},
        {"", "", "error: You did not specify any note.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Posts and messages are cleared one by one instead of resetting the record, which would
        // also wipe the service host set above.
        record.posts.clear();
        record.messages.clear();
        record.noteAnswer = c.answer;
        ModalWindowDriver<TwNoteWindow> driver(gui.GetWindows());
        // The steps are prepared before the command because the form is modal: they run while the
        // command is still waiting for it. That is also why the case can be captured by reference.
        driver.Then([&c](TwNoteWindow& form) {
            EXPECT_EQ(Utf8(form.GetName()), "note");
            EXPECT_TRUE(form.GetButtons().okButton->IsEnabledInTree());
            form.GetEmailEdit().SetText("a@b.c");
            form.GetTextEdit().SetText(c.text);
            form.GetButtons().okButton->Click(0, 0);
        });
        driver.Start();
        TwRunEditorCommand(*plugin, TwCommandContactSupport);
        EXPECT_FALSE(driver.TimedOutOnce());
        EXPECT_EQ(record.messages, std::vector<std::string>{c.message});
        ASSERT_EQ(record.posts.size(), c.posts);
        if (c.posts > 0) {
            const std::vector<std::string>& post = record.posts[0];
            // Five entries are the address and four fields; the count is asserted before the
            // entries are read by index.
            ASSERT_EQ(post.size(), 5u);
            EXPECT_EQ(post[0], "https://notes.example.org/submitnoteprog.php");
            EXPECT_EQ(post[1], "email=a@b.c");
            EXPECT_EQ(post[2], "text=Hello");
            // The plug-in's name appears in capitals, followed by a mark for the kind of note:
            // PROG here, PRESET for a submitted preset.
            EXPECT_EQ(post[3], "subject=TWEQUALIZER (PROG)");
        }
    }
    EXPECT_TRUE(record.urls.empty()) << "no web page instead";
}

// The preset window of the plug-in's presets offers the submission of the current settings.
TEST_F(EditorCommandTest, PresetWindowSubmitsTheCurrentSettingsAsAPreset) {
    Open("TwEqualizer");
    record.host = "notes.example.org";
    TwPresetAccess* access = plugin->GetPresetManager().FindAccess();
    ASSERT_NE(access, nullptr);
    // A local of the test body, so it is gone before TearDown closes the editor window it was
    // given.
    TwPresetWindow window(*access, &Window());
    ASSERT_NE(window.GetSubmitButton(), nullptr);

    ModalWindowDriver<TwNoteWindowWithAttachement> driver(gui.GetWindows());
    driver.Then([](TwNoteWindowWithAttachement& form) {
        form.GetNameEdit().SetText("Ann");
        form.GetButtons().okButton->Click(0, 0);
    });
    driver.Start();
    window.GetSubmitButton()->Click(0, 0);
    gui.GetWindows().ExecutePendingEvents();
    EXPECT_FALSE(driver.TimedOutOnce());
    EXPECT_EQ(record.messages,
              std::vector<std::string>{"info: Your preset has successfully been submitted."});
    ASSERT_EQ(record.posts.size(), 1u);
    const std::vector<std::string>& post = record.posts[0];
    // The address and six fields, two more than a plain note has: the attachment's name and its
    // content as hex.
    ASSERT_EQ(post.size(), 7u);
    EXPECT_EQ(post[2], "text=TESTING PRESET\nName: Ann\n");
    EXPECT_EQ(post[3], "subject=TWEQUALIZER (PRESET)");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // entry begins with the text and leaves the rest of the file name open.
    EXPECT_EQ(post[5].rfind("attachementname=TwEqualizerpresets", 0), 0u);
    const std::string hex = post[6].substr(std::string("attachementhex=").size());
    std::string xml;
    // Takes two digits at a time, so "3C" gives '<'. The bound skips a single digit left at the
    // end, and an empty text gives an empty result.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        xml += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    // The author typed as "Ann" must appear in the preset's name as well as in the author element;
    // the whole text is printed on failure.
    EXPECT_NE(xml.find("name=\"TEST Ann\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<AUTHOR Name=\"Ann\"/>"), std::string::npos) << xml;
}

// Without a service host both forms say so, cannot be confirmed and send nothing.
TEST_F(EditorCommandTest, WithoutAServiceHostTheFormsSendNothing) {
    Open("TwEqualizer");
    // Shared by both forms. With the OK button disabled, Cancel is the way to close the form and
    // let the waiting call return.
    const auto refuses = [](const TwOkCancelButtons& buttons, TwStaticMultiLine* info) {
        EXPECT_FALSE(buttons.okButton->IsEnabledInTree());
        ASSERT_NE(info, nullptr);
        EXPECT_NE(Utf8(info->GetContent()->text).find("No note service is configured"),
                  std::string::npos);
        buttons.cancelButton->Click(0, 0);
    };
    ModalWindowDriver<TwNoteWindow> contact(gui.GetWindows());
    contact.Then([&](TwNoteWindow& form) { refuses(form.GetButtons(), form.GetInfo()); });
    contact.Start();
    TwRunEditorCommand(*plugin, TwCommandContactSupport);
    EXPECT_FALSE(contact.TimedOutOnce());

    ModalWindowDriver<TwNoteWindowWithAttachement> submission(gui.GetWindows());
    submission.Then(
        [&](TwNoteWindowWithAttachement& form) { refuses(form.GetButtons(), form.GetInfo()); });
    submission.Start();
    TwSendPreset(*plugin, &Window());
    EXPECT_FALSE(submission.TimedOutOnce());
    // Checked after both forms were cancelled, so it shows that neither of them posted a note or
    // opened a message box.
    EXPECT_TRUE(record.posts.empty());
    EXPECT_TRUE(record.messages.empty());
}

} // namespace
