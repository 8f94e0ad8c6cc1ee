// The plug-in's own presets through its preset window, for every deliverable with a preset bar:
// "Add" and "Replace" store the current settings under the name typed in the real name prompt,
// the presets file holds them, and loading the preset from the file brings the settings back.
#include "controls/basic/button.h"
#include "controls/lists/list_box.h"
#include "controls/text/edit.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "layout/dialogs/edit_text_dialog.h"
#include "layout/presets/preset_window.h"
#include "layout/tests/message_box_driver.h"
#include "layout/tests/modal_window_driver.h"
#include "plugins/editor_golden/editor_deliverables.h"
#include "presets/preset_files.h"
#include "presets/preset_manager.h"
#include "testing/hosts/test_home.h"
#include "testing/string_text.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using tw_editor_deliverables::Deliverable;
using tw_editor_deliverables::Deliverables;

constexpr const char* PresetName = "Bass control";
// The answer "Yes" of a question box.
constexpr int YesButton = 0;

class PluginPresetsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TwUseTemporaryTestHome(); }

    // The preset window that a click on the editor's "Presets" opens.
    TwPresetWindow* OpenPresetWindow(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
        auto* root = dynamic_cast<TwEffectEditorRoot*>(plugin.GetEditor()->GetRoot());
        TwCaptionButton* presets =
            root != nullptr ? TwFindCaptionButton(*root->GetWindow(), "presetbutton") : nullptr;
        if (presets == nullptr) {
            return nullptr;
        }
        TwClickCaptionButton(*presets);
        auto& manager = plugin.GetPresetManager();
        return manager.presetWindow != nullptr
                   ? dynamic_cast<TwPresetWindow*>(manager.presetWindow->GetWindow())
                   : nullptr;
    }
    // Clicks the button under the preset list and answers what it asks: the name prompt with
    // PresetName and "Ok", the question with "Yes".
    enum class Asks { Nothing, Name, Question };
    void Click(TwPresetWindow& window, const char* button, Asks asks) {
        ModalWindowDriver<TwEditTextDialog> prompt(gui.GetWindows());
        prompt.Then([](TwEditTextDialog& dialog) {
            dialog.GetEditor().SetText(TwString(PresetName));
            dialog.GetOkButton().Click(0, 0);
        });
        MessageBoxDriver question(gui.GetWindows());
        question.Then([](TwMessageDialogWindow& box) { box.GetButton(YesButton)->Click(0, 0); });
        if (asks == Asks::Name) {
            prompt.Start();
        } else if (asks == Asks::Question) {
            question.Start();
        }
        window.FindPresetButton(button)->Click(0, 0);
        gui.GetWindows().ExecutePendingEvents();
        EXPECT_FALSE(prompt.TimedOutOnce() || question.TimedOutOnce()) << button;
        EXPECT_EQ(prompt.StepsTaken() + question.StepsTaken(), asks == Asks::Nothing ? 0 : 1)
            << button << " asked nothing";
    }
    // The preset named PresetName in the user's presets file, as stored; null when absent.
    std::unique_ptr<TwXMLItem> StoredPreset(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
        auto document = std::make_unique<TwXMLItem>();
        if (LoadPresetsFile(plugin.GetPresetManager().GetPresetsFilePath(), *document) !=
            TwDocumentFileState::Loaded) {
            return nullptr;
        }
        TwList<TwXMLItem*> presets;
        CollectPresetItems(*document, presets);
        for (TwXMLItem* preset : presets) {
            if (Utf8(preset->GetAttribute("name")) == PresetName) {
                auto found = std::make_unique<TwXMLItem>();
                found->Assign(*preset);
                return found;
            }
        }
        return nullptr;
    }

    TwHeadlessEditorGui gui;
};

// A stored preset holds settings: compressed text, or attributes and elements besides its name.
bool HoldsSettings(const TwXMLItem& preset) {
    return !preset.GetText().IsEmpty() || preset.GetSubItemCount() > 0 ||
           preset.GetAttributeCount() > 1;
}

TEST_F(PluginPresetsTest, AddAndReplaceStoreTheSettingsThatALoadBringsBack) {
    for (const Deliverable& deliverable : Deliverables) {
        SCOPED_TRACE(deliverable.row->name);
        std::unique_ptr<TwAudioPlugin> made(
            deliverable.create(*deliverable.row, deliverable.interfaceFunction));
        auto* plugin = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(made.get());
        ASSERT_NE(plugin, nullptr);
        ASSERT_NE(TwHeadlessEditorGui::Open(*plugin), nullptr);
        std::filesystem::remove(
            ToNativePath(plugin->GetPresetManager().GetPresetsFilePath()).GetChars());
        TwPresetWindow* window = OpenPresetWindow(*plugin);
        if (window == nullptr) {
            // The tuner stores no settings and shows no preset bar.
            EXPECT_EQ(std::string(deliverable.row->name), "TwTuner");
            plugin->DestroyEditor();
            continue;
        }
        ASSERT_GT(plugin->GetParameterCount(), 0);

        // Add: the settings of this moment under the typed name; the window closes.
        plugin->SetParameter(0, 1.0, 0);
        Click(*window, "add", Asks::Name);
        std::unique_ptr<TwXMLItem> stored = StoredPreset(*plugin);
        ASSERT_NE(stored, nullptr) << "Add stored nothing";
        EXPECT_TRUE(HoldsSettings(*stored));

        // Loading it from the file brings them back.
        plugin->SetParameter(0, 0.0, 0);
        window = OpenPresetWindow(*plugin);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->GetCurrentPreset(), nullptr);
        Click(*window, "load", Asks::Nothing);
        EXPECT_DOUBLE_EQ(plugin->GetParameter(0), 1.0);

        // Replace, after "Yes": the settings of this moment, the name kept.
        plugin->SetParameter(0, 0.0, 0);
        Click(*window, "replace", Asks::Question);
        stored = StoredPreset(*plugin);
        ASSERT_NE(stored, nullptr) << "Replace lost the preset";
        EXPECT_TRUE(HoldsSettings(*stored)) << "Replace left the preset without its settings";

        plugin->SetParameter(0, 1.0, 0);
        window = OpenPresetWindow(*plugin);
        ASSERT_NE(window, nullptr);
        Click(*window, "load", Asks::Nothing);
        EXPECT_DOUBLE_EQ(plugin->GetParameter(0), 0.0);
        plugin->DestroyEditor();
    }
}

// A preset window left open when the editor closes still loads without reaching the editor's
// controls that went with it.
TEST_F(PluginPresetsTest, LoadAfterTheEditorClosedLeavesTheGoneEditorAlone) {
    const Deliverable& deliverable = Deliverables[0];
    std::unique_ptr<TwAudioPlugin> made(
        deliverable.create(*deliverable.row, deliverable.interfaceFunction));
    auto* plugin = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(made.get());
    ASSERT_NE(plugin, nullptr);
    ASSERT_NE(TwHeadlessEditorGui::Open(*plugin), nullptr);
    TwPresetWindow* window = OpenPresetWindow(*plugin);
    ASSERT_NE(window, nullptr);
    plugin->SetParameter(0, 1.0, 0);
    Click(*window, "add", Asks::Name);
    window = OpenPresetWindow(*plugin);
    ASSERT_NE(window, nullptr);
    plugin->DestroyEditor();
    plugin->SetParameter(0, 0.0, 0);
    window->OnLoadPreset();
    gui.GetWindows().ExecutePendingEvents();
    EXPECT_DOUBLE_EQ(plugin->GetParameter(0), 1.0);
}

} // namespace
