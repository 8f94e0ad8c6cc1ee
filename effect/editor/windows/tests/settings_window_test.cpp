// Tests of the settings window: the general boxes per deliverable, the values it reads from and
// writes back to the plug-in and the family configuration, and its golden picture.
#include "effect/editor/windows/settings_window.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/windows/shell_menus.h"
#include "effect/editor/windows/tests/golden_window.h"
#include "effect/editor/windows/tests/shell_test_adapter.h"
#include "layout/tests/message_box_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "presets/configuration.h"
#include "presets/exchange/preset_exchange.h"
#include "styles/demo/style_demo_gui.h"
#include "testing/loopback_server.h"
#include "testing/string_text.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// An unknown name throws, so a misspelt deliverable fails its test at once instead of running with
// some other row.
const TwDeliverableInfo& Deliverable(const char* name) {
    for (const TwDeliverableInfo& row : tw_deliverable_rows::Table) {
        if (std::strcmp(row.name, name) == 0) {
            return row;
        }
    }
    throw std::invalid_argument(name);
}

// Searches direct children only and returns the first match, or null, which the caller has to
// check.
TwControl* ChildNamed(TwControl& parent, const char* name) {
    for (TwControl* child : parent.GetChildren()) {
        if (child->GetName() == TwString(name)) {
            return child;
        }
    }
    return nullptr;
}

// A flag of "TwPluginConfiguration.xml" as it is stored now.
bool FamilyFlag(const char* key, bool defaultValue) {
    // Reads the configuration anew on each call, so the answer is what was saved and not what a
    // window holds. Callers pass the opposite of the value they expect as the default, so a
    // missing entry fails the test too.
    TwXMLItem configuration;
    LoadPluginConfiguration(configuration);
    return ReadConfigurationFlag(configuration, TwString(key), defaultValue);
}

std::string FamilyText(const char* key) {
    TwXMLItem configuration;
    LoadPluginConfiguration(configuration);
    return Utf8(configuration.GetAttribute(TwString(key)));
}

// Tests use the recording adapter where they check what the window writes back; the
// per-deliverable and picture tests build a plain plug-in instead.
class TwSettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(adapter.Create()); }
    // One test stores the address of the shell member in the adapter. The shell is destroyed
    // before the adapter, so the reference is cleared while both still exist.
    void TearDown() override { adapter.GetEditorReferences().Clear(); }

    // The toggle posts its notification; running the queue here lets tests check the effect right
    // after the click.
    void Click(TwCheckBox& box) {
        box.Toggle(0, 0);
        gui.windows->ExecutePendingEvents();
    }

    OffscreenGui gui{"TwSettingsWindowTest"};
    TwRecordingAdapter adapter;
    TwCaptionShell shell;
};

// A box that a deliverable does not offer is not created at all, so its getter returns null. The
// table lists which boxes exist for each deliverable.
TEST_F(TwSettingsWindowTest, GeneralBoxesFollowTheDeliverable) {
    struct Case {
        const char* deliverable;
        bool exchange, highQuality, sinc, surround;
        const char* protectionCaption;
    };
    const Case cases[] = {
        {"TwEqualizer", true, true, false, true, "Automation protection"},
        {"TwOscillator", true, true, false, true, "Modulator & automation protection"},
        {"TwFlanger", true, true, true, true, "Automation protection"},
        {"TwStereoExpander", true, true, false, false, "Automation protection"},
        {"TwTremolo", true, false, false, true, "Automation protection"},
        {"TwAnalyzer", true, false, false, false, "Automation protection"},
        {"TwTuner", false, false, false, true, "Automation protection"},
    };
    for (const Case& c : cases) {
        TwTarvelworkAudioEffectPlugin plugin(Deliverable(c.deliverable));
        TwSettingsWindow window(plugin);
        EXPECT_EQ(window.GetExchangeBox() != nullptr, c.exchange) << c.deliverable;
        EXPECT_EQ(window.GetExchangeNowButton() != nullptr, c.exchange) << c.deliverable;
        EXPECT_NE(window.GetConfirmationsBox(), nullptr) << c.deliverable;
        EXPECT_EQ(window.GetHighQualityBox() != nullptr, c.highQuality) << c.deliverable;
        EXPECT_EQ(window.GetSincBox() != nullptr, c.sinc) << c.deliverable;
        EXPECT_EQ(window.GetSurroundBox() != nullptr, c.surround) << c.deliverable;
        // The control keeps the name "Modulator" for each row of the table; only its caption
        // changes with the deliverable.
        TwControl* protection = ChildNamed(window, "Modulator");
        ASSERT_NE(protection, nullptr);
        EXPECT_EQ(protection->GetCaption(), TwString(c.protectionCaption)) << c.deliverable;
        // The number of channel modes and protection levels is the same for each row, unlike the
        // boxes above.
        EXPECT_EQ(window.GetChannelModeGroup().GetBoxes().size(), 8u);
        EXPECT_EQ(window.GetProtectionGroup().GetBoxes().size(), 5u);
    }
}

TEST_F(TwSettingsWindowTest, InitialStatesComeFromThePluginAndTheFamilyConfiguration) {
    // The values are set before the window is built, because its boxes take their first state from
    // the plug-in at that point.
    adapter.SetChannelMode(TwChannelModeSide);
    adapter.SetMaxLFOBlockSize(8);
    adapter.SetHighQualityResampling(false);
    TwSettingsWindow window(adapter);
    EXPECT_EQ(window.GetExchangeBox()->GetCheckState(), TwCheckBox::Off);     // no address
    EXPECT_EQ(window.GetConfirmationsBox()->GetCheckState(), TwCheckBox::On); // default
    EXPECT_EQ(window.GetSurroundBox()->GetCheckState(), TwCheckBox::Off);     // default
    EXPECT_EQ(window.GetHighQualityBox()->GetCheckState(), TwCheckBox::Off);
    EXPECT_EQ(window.GetChannelModeGroup().GetSelected(),
              window.GetChannelModeGroup().GetBoxes()[TwChannelModeSide]);
    // A block size of 8 belongs to the box at index 3; the writing test below shows that index 2
    // stands for 32.
    EXPECT_EQ(window.GetProtectionGroup().GetSelected(), window.GetProtectionGroup().GetBoxes()[3]);
    // Without a service host a tick could not turn the exchange on: the box says so instead.
    EXPECT_FALSE(window.GetExchangeBox()->IsEnabledInTree());
    EXPECT_NE(Utf8(window.GetExchangeBox()->GetHelp())
                  .find("no online preset exchange service is configured"),
              std::string::npos);
    EXPECT_FALSE(window.GetExchangeNowButton()->IsEnabledInTree())
        << "the exchange itself is not offered";
}

// "Exchange now!" runs with the configured service host, switched on or not, and shows what the
// run brought: here a server that speaks no TLS, so the run's failure in the error box.
TEST_F(TwSettingsWindowTest, ExchangeNowRunsAgainstTheConfiguredHost) {
    TwLoopbackHTTPServer server;
    TwXMLItem configuration;
    // Loading first and changing one attribute keeps the other entries when the configuration is
    // saved again.
    LoadPluginConfiguration(configuration);
    configuration.SetAttribute(
        TwServiceHostKey,
        TwString::FromChars(("127.0.0.1:" + std::to_string(server.GetPort())).c_str()));
    SavePluginConfiguration(configuration);
    // The window is built after the host is saved. With no host the button is disabled, as the
    // test above shows.
    TwSettingsWindow window(adapter);
    TwButton* exchangeNow = window.GetExchangeNowButton();
    ASSERT_TRUE(exchangeNow->IsEnabledInTree());

    std::string shown;
    // The driver has to run before the click, since the error box waits for an answer.
    MessageBoxDriver boxes(*gui.windows);
    boxes.Then([&shown](TwMessageDialogWindow& box) {
        // The text is copied before the button is pressed, as the box closes after that.
        shown = Utf8(box.GetMessageStatic()->GetContent().GetText());
        box.GetButton(0)->Click(0, 0);
    });
    boxes.Start();
    exchangeNow->Click(0, 0);
    gui.windows->ExecutePendingEvents();
    EXPECT_FALSE(boxes.TimedOutOnce());
    EXPECT_EQ(shown, "Could not access the preset exchange server.");
}

// Ticking the box builds the full exchange address from the stored host, with the scheme in front
// and the script's path behind. Unticking empties the address, while the configuration keeps the
// bare host.
TEST_F(TwSettingsWindowTest, ExchangeBoxAddressesTheConfiguredServiceHost) {
    TwXMLItem configuration;
    LoadPluginConfiguration(configuration);
    configuration.SetAttribute(TwServiceHostKey, TwString("presets.example.org"));
    SavePluginConfiguration(configuration);
    TwSettingsWindow window(adapter);
    ASSERT_EQ(window.GetExchangeBox()->GetCheckState(), TwCheckBox::Off);
    EXPECT_TRUE(window.GetExchangeBox()->IsEnabledInTree());

    Click(*window.GetExchangeBox());
    EXPECT_EQ(Utf8(adapter.GetPresetManager().exchangeAddress),
              "https://presets.example.org/twonlinepresetexchange.php");
    EXPECT_TRUE(FamilyFlag(TwOnlinePresetExchangeKey, false));
    EXPECT_EQ(FamilyText(TwServiceHostKey), "presets.example.org") << "the host stays";
    // A temporary second window on the same adapter must find the tick from stored state, as it
    // shares nothing with the first window's controls.
    EXPECT_EQ(TwSettingsWindow(adapter).GetExchangeBox()->GetCheckState(), TwCheckBox::On)
        << "the window opened again shows the tick";
    Click(*window.GetExchangeBox());
    EXPECT_TRUE(adapter.GetPresetManager().exchangeAddress.IsEmpty());
}

// Each click is checked where it should arrive: some boxes write the family configuration, others
// the plug-in, and the exchange box both.
TEST_F(TwSettingsWindowTest, BoxesWriteTheFamilyConfigurationAndThePlugin) {
    // With a shell registered, a change of channel mode can be seen in its caption.
    adapter.GetEditorReferences().shell = &shell;
    TwXMLItem configuration;
    configuration.SetAttribute(TwServiceHostKey, TwString("presets.example.org"));
    SavePluginConfiguration(configuration);
    TwSettingsWindow window(adapter);

    Click(*window.GetExchangeBox());
    EXPECT_TRUE(FamilyFlag(TwOnlinePresetExchangeKey, false));
    EXPECT_FALSE(adapter.GetPresetManager().exchangeAddress.IsEmpty());
    // The second click must store an explicit off: the flag is read with a default of true, so a
    // merely removed entry would fail.
    Click(*window.GetExchangeBox());
    EXPECT_FALSE(FamilyFlag(TwOnlinePresetExchangeKey, true));
    EXPECT_TRUE(adapter.GetPresetManager().exchangeAddress.IsEmpty());

    // Confirmations are on by default, so a single click switches them off.
    Click(*window.GetConfirmationsBox());
    EXPECT_FALSE(LoadConfirmationEnabled());
    EXPECT_FALSE(FamilyFlag(TwOnlinePresetExchangeKey, true))
        << "the exchange's 0 stays in the file";

    Click(*window.GetHighQualityBox());
    EXPECT_FALSE(adapter.IsHighQualityResampling());

    // "Surround" in the channel-mode group: mode 7 and its short name at once.
    Click(*window.GetChannelModeGroup().GetBoxes()[TwChannelModeSurround]);
    EXPECT_EQ(adapter.GetChannelMode(), TwChannelModeSurround);
    EXPECT_EQ(shell.caption, TwString("7.1"));

    // A size that is no choice checks nothing; "High protection" sets 32.
    adapter.SetMaxLFOBlockSize(64);
    // A new window is needed because 64 was set on the adapter directly; the new one reads it
    // while it is being built.
    TwSettingsWindow reopened(adapter);
    EXPECT_EQ(reopened.GetProtectionGroup().GetSelected(), nullptr);
    Click(*reopened.GetProtectionGroup().GetBoxes()[2]);
    EXPECT_EQ(adapter.GetMaxLFOBlockSize(), 32);
    // Clicking the checked box again unchecks it, which changes nothing.
    Click(*reopened.GetProtectionGroup().GetBoxes()[2]);
    EXPECT_EQ(adapter.GetMaxLFOBlockSize(), 32);
}

// A second opening replaces the first window, and the window that is left goes when its owner is
// destroyed.
TEST_F(TwSettingsWindowTest, OpeningTwiceKeepsOneWindowWhichGoesWithItsOwner) {
    auto owner = std::make_unique<TwWindow>(nullptr, TwString("Editor"), TwString("Editor"));
    OpenSettingsWindow(adapter, *owner);
    // Counted after the first opening, so an unchanged count after the second means that one
    // window was closed for the one opened.
    const std::size_t topWindows = gui.windows->GetTopWindows().size();
    // Only the second result is kept, as the second call destroys the first window. The pointer
    // must not be used after the owner is reset.
    TwSettingsWindow* second = OpenSettingsWindow(adapter, *owner);
    EXPECT_EQ(gui.windows->GetTopWindows().size(), topWindows);
    // The first window went (the second may reuse its address): the one left is the second.
    int settingsWindows = 0;
    for (TwControl* top : gui.windows->GetTopWindows()) {
        if (auto* window = dynamic_cast<TwSettingsWindow*>(top)) {
            ++settingsWindows;
            EXPECT_EQ(window, second);
        }
    }
    EXPECT_EQ(settingsWindows, 1);
    // The owner is destroyed here, in the middle of the test, to show that no settings window
    // stays behind among the top windows.
    owner.reset();
    for (TwControl* top : gui.windows->GetTopWindows()) {
        EXPECT_EQ(dynamic_cast<TwSettingsWindow*>(top), nullptr);
    }
}

TEST(TwSettingsWindowGolden, EqualizerSettingsWindow) {
    TemporaryHome home;
    TwStyleDemoGui gui(std::make_unique<TwWindowSystemOffscreen>(), 100);
    // The equalizer offers the exchange, high-quality and surround boxes but no sinc box, so the
    // picture covers the layout without that one.
    TwTarvelworkAudioEffectPlugin plugin(Deliverable("TwEqualizer"));
    TwSettingsWindow window(plugin);
    ExpectGoldenWindow(window, "settings_window_100");
}

} // namespace
