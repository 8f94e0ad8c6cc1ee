// Every window the editors and the installer open fits a 1366 x 768 screen at 100 %: its
// minimal size, and the size the window system is asked for when it opens, leave its buttons on
// the screen. One row per window, each opened as its command opens it, headless.
#include "controls/basic/check_box.h"
#include "controls/core/control.h"
#include "controls/tests/find_control.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "effect/editor/windows/controller_editor.h"
#include "effect/editor/windows/multiparameter_editor.h"
#include "effect/editor/windows/settings_window.h"
#include "graphs/analyzer/analyzer_settings_window.h"
#include "graphs/area_editor.h"
#include "graphs/areas_graph.h"
#include "graphs/envelope/envelope_editor.h"
#include "graphs/envelope/signal_generator_editor_advanced.h"
#include "layout/dialogs/string_list_with_tree.h"
#include "layout/presets/preset_window.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "plugins/editor_golden/editor_deliverables.h"
#include "plugins/equalizer/band_window.h"
#include "plugins/equalizer/equalizer_editor.h"
#include "plugins/modulators/generator_audio_effect_plugin.h"
#include "plugins/modulators/modulator_editor.h"
#include "presets/preset_manager.h"
#include "setup/wizard/setup_page.h"
#include "setup/wizard/setup_pages.h"
#include "setup/wizard/setup_window.h"
#include "setup/wizard/uninstall_window.h"
#include "streams/std_file_stream.h"
#include "styles/configuration/style_configuration.h"
#include "styles/textured/textured_style.h"
#include "testing/hosts/test_home.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using tw_editor_deliverables::Deliverable;
using tw_editor_deliverables::Deliverables;

// Shows editor, dialog and installer windows on an offscreen window system with one monitor of
// this size, and checks that each measured window fits it. Measure shows a window and returns its
// minimal and opened sizes, and ExpectFits compares both with Screen, the same constant the
// fixture builds its monitor from. OpenPlugin keeps a plug-in and its editor alive while a test
// opens further windows over them. What a window refers to is declared before it, so that it
// outlives the window.
constexpr TwSize Screen{1366, 768};
// More than a layout's spacing between two rows, less than any row of controls.
constexpr int WidestGap = 12;

// What one window asked of the window system when it opened, and its minimal size.
struct Measured {
    // Names the window in failure messages, since one test measures many windows.
    std::string name;
    // Stays 0 x 0 when the window got no native window, which ExpectFits reports as a failure of
    // its own.
    TwSize opened;
    TwPoint minimal;
};

// Shows the window as its modal or modeless run does and reads what the window system was asked.
Measured Measure(const std::string& name, TwControl& window) {
    window.ShowWindow();
    window.UpdateLayout();
    Measured measured{name, {0, 0}, window.GetMinimalSize()};
    if (TwNativeWindow* native = window.GetNativeWindow()) {
        const TwRect rect = native->GetRect();
        // Right and bottom are inclusive, hence the + 1: a rectangle from 0 to 1365 is 1366 wide.
        measured.opened = TwSize{rect.right - rect.left + 1, rect.bottom - rect.top + 1};
    }
    return measured;
}

// Uses only EXPECT checks, so one window that is too large does not keep the test from measuring
// the next ones.
void ExpectFits(const Measured& window) {
    // Without this check a window that never opened would pass, as its 0 x 0 fits any screen. A
    // native rectangle with equal left and right edges counts as width 1 and fails too.
    EXPECT_GT(window.opened.width, 1) << window.name << " has no native window";
    EXPECT_LE(window.minimal.x, Screen.width) << window.name << " minimal width";
    EXPECT_LE(window.minimal.y, Screen.height) << window.name << " minimal height";
    EXPECT_LE(window.opened.width, Screen.width) << window.name << " opened width";
    EXPECT_LE(window.opened.height, Screen.height) << window.name << " opened height";
}

// A deliverable's plug-in with its editor open.
class OpenPlugin {
public:
    explicit OpenPlugin(const Deliverable& deliverable)
        : plugin(deliverable.create(*deliverable.row, deliverable.interfaceFunction)),
          adapter(dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin.get())) {
        if (adapter != nullptr) {
            root = TwHeadlessEditorGui::Open(*adapter);
        }
    }
    // The body runs before the members are destroyed, so the editor is closed while its plug-in
    // still exists.
    ~OpenPlugin() {
        if (adapter != nullptr) {
            adapter->DestroyEditor();
        }
    }
    OpenPlugin(const OpenPlugin&) = delete;
    OpenPlugin& operator=(const OpenPlugin&) = delete;

    // Needs a plug-in that is an adapter; a non-null Editor() implies that.
    TwAudioEffectPluginToAudioPluginAdapter& Adapter() { return *adapter; }
    TwControl* Editor() { return root != nullptr ? root->GetWindow() : nullptr; }
    // Null in three cases: no editor is open, no control has the name, or the control found is not
    // a Contents.
    template <typename Contents>
    Contents* Find(const char* name) {
        return Editor() != nullptr ? dynamic_cast<Contents*>(TwFindControlByName(*Editor(), name))
                                   : nullptr;
    }

private:
    // Must stay declared before adapter, which is initialized from this pointer. It owns the
    // plug-in; adapter is only another view of the same object.
    std::unique_ptr<TwAudioPlugin> plugin;
    TwAudioEffectPluginToAudioPluginAdapter* adapter;
    TwEffectEditorRoot* root = nullptr;
};

// A name that matches nothing gives the first deliverable and no error here, so the callers check
// that they got the plug-in type or the editor contents they need.
const Deliverable& DeliverableNamed(const char* name) {
    for (const Deliverable& deliverable : Deliverables) {
        if (std::string(deliverable.row->name) == name) {
            return deliverable;
        }
    }
    return Deliverables[0];
}

class WindowSizeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TwUseTemporaryTestHome(); }
    // Runs before each test body, so every window is opened with this monitor already in place.
    // The cast to a reference throws if the window system is not the offscreen one.
    void SetUp() override {
        auto& system = dynamic_cast<TwWindowSystemOffscreen&>(gui.GetWindows().GetWindowSystem());
        // Inclusive edges again: 0 to 1365 and 0 to 767 describe 1366 x 768.
        const TwRect screen{0, 0, Screen.width - 1, Screen.height - 1};
        system.SetMonitors({TwMonitor{screen, screen, true}});
    }
    TwHeadlessEditorGui gui;
};

// Each shell window has its own block, so it is destroyed before the next one opens and before the
// plug-in it was built over goes away.
TEST_F(WindowSizeTest, EveryDeliverablesEditorAndItsShellWindows) {
    for (const Deliverable& deliverable : Deliverables) {
        const std::string name = deliverable.row->name;
        OpenPlugin open(deliverable);
        // Comes before any use of Adapter(), which dereferences the pointer without a check.
        ASSERT_NE(open.Editor(), nullptr) << name;
        ExpectFits(Measure(name + " editor", *open.Editor()));
        if (name == "TwTuner") {
            continue; // no MIDI settings, no multiparameters
        }
        {
            TwSettingsWindow window(open.Adapter());
            ExpectFits(Measure(name + " settings window", window));
        }
        {
            TwControllerEditor window(open.Adapter());
            ExpectFits(Measure(name + " MIDI controller editor", window));
        }
        {
            // As the parameter buttons fill it.
            TwAudioPlugin& plugin = open.Adapter();
            TwStringListBoxWithTreeWindow window(TwString("ParameterSelector"),
                                                 TwString("Select parameter"), TwString("Global"));
            // The texts in the list decide how much room it needs, so it is filled with the
            // plug-in's real parameters before it is measured. The last argument is the
            // parameter's index.
            for (int index = 0; index < plugin.GetParameterCount(); ++index) {
                window.Add(plugin.GetParameterSection(index), TwString(" - "),
                           plugin.GetParameterNameWithoutSection(index), index);
            }
            ExpectFits(Measure(name + " parameter selector", window));
        }
        // A plug-in without a multiparameter 0 has no such editor to measure and is passed over
        // without a failure.
        if (auto* live = open.Adapter().GetMultiParameter(0)) {
            TwAudioEffectPluginToAudioPluginAdapter::MultiParameterEditor window(0, *live,
                                                                                 open.Adapter());
            ExpectFits(Measure(name + " multiparameter editor", window));
        }
    }
}

TEST_F(WindowSizeTest, ModulatorEditorsOfBothGenerators) {
    for (const char* name : {"TwOscillator", "TwNoiseGenerator"}) {
        OpenPlugin open(DeliverableNamed(name));
        auto* generator = dynamic_cast<TwGeneratorAudioEffectPlugin*>(&open.Adapter());
        ASSERT_NE(generator, nullptr) << name;
        // The modulator editor is built for a modulator number, so both 0 and 1 are measured.
        for (int number = 0; number < 2; ++number) {
            TwModulatorEditor window(*generator, number);
            ExpectFits(Measure(std::string(name) + " modulator editor", window));
        }
    }
}

TEST_F(WindowSizeTest, EqualizerWindows) {
    OpenPlugin open(DeliverableNamed("TwEqualizer"));
    auto* contents = open.Find<TwEqualizerEditorContents>(TwEqualizerEditorContents::Name);
    ASSERT_NE(contents, nullptr);
    // The band window is created by the editor contents, and the test only borrows it. It
    // therefore has to be used while the plug-in's editor is open.
    contents->OpenBandWindow(0);
    ASSERT_NE(contents->GetBandWindow(), nullptr);
    TwEqualizerBandWindow& band = *contents->GetBandWindow();
    ExpectFits(Measure("band window", band));
    // Its settings panels are as tall as their rows: no blank band below them.
    for (const char* name : {"settings", "Harmonics"}) {
        // Looked up after Measure has laid the window out, because the check below compares the
        // height the layout gave the panel with the least it needs. With a minimal height of 188 a
        // panel may be up to 200 high.
        TwControl* panel = TwFindControlByName(band, name);
        ASSERT_NE(panel, nullptr) << name;
        const TwRect rect = panel->GetWindowRect();
        EXPECT_LE(rect.bottom - rect.top + 1, panel->GetMinimalSize().y + WidestGap) << name;
    }
    for (const bool full : {false, true}) {
        TwAnalyzerSettingsWindow window(contents->GetGraphEditor(), full);
        ExpectFits(Measure(full ? "analyzer settings (full)" : "analyzer settings", window));
    }
    TwAreasGraph areas;
    TwAreasGraphEditor window(nullptr, TwString("TwEqualizerAreasEditor"), areas);
    ExpectFits(Measure("area editor", window));
}

// Takes the place of a plug-in as the object of the preset manager. It accepts a preset without
// applying anything, as the test only opens the window and loads no preset.
struct PresetTarget {
    bool LoadPreset(TwXMLItem& /*preset*/, TwControl* /*control*/) { return true; }
};

TEST_F(WindowSizeTest, PresetStyleAndEnvelopeWindows) {
    PresetTarget target;
    TwPresetManagerT<PresetTarget> manager;
    manager.name = "TwWindowSize";
    manager.object = &target;
    {
        TwPresetWindow window(manager.GetAccess(), nullptr);
        ExpectFits(Measure("preset window", window));
    }
    // The configuration window edits a textured style, so another default style is reported as a
    // failure instead of silently leaving the window out. The failure does not end the test, and
    // the windows below are still measured.
    if (auto* style = dynamic_cast<TwTexturedStyle*>(gui.GetWindows().GetDefaultStyle())) {
        TwTexturedStyleConfiguration window(nullptr, *style);
        ExpectFits(Measure("style configuration", window));
    } else {
        ADD_FAILURE() << "no textured default style";
    }
    TwEnvelope envelope;
    {
        TwEnvelopeEditor window(TwString("signalenvelopeeditor"), TwString("Edit signal shape"),
                                envelope);
        ExpectFits(Measure("envelope editor", window));
    }
    {
        TwStepSequencerEditor window(TwString("StepSequencerEditor"), TwString("Step sequencer"),
                                     nullptr, nullptr);
        ExpectFits(Measure("step sequencer editor", window));
    }
    TwSignalGenerator generator;
    TwSignalGeneratorEditorAdvanced window(generator);
    ExpectFits(Measure("advanced signal generator editor", window));
}

// The pages the user steps through before the installation starts (the processing and result
// pages share the window's size), and the uninstall window over an installation record.
TEST_F(WindowSizeTest, WizardPagesAndTheUninstallWindow) {
    TwStdFileStream file(TwString(TW_SETUP_DEFINITION), TwStdFileStream::Mode::Read);
    TwXMLItem definition;
    definition.Load(file);
    TwSetupWindowSource source;
    // The source holds a pointer to the definition, not a copy, so the definition has to live as
    // long as the window.
    source.definition = &definition;
    source.keyStoreFolder = TwString("/nonexistent/registry");
    TwSetupWindow window(source);
    ExpectFits(Measure("wizard welcome page", window));
    // The names only label the failures; GoNext decides which page is shown. The list must
    // therefore follow the wizard's own order.
    for (const char* page : {"licence", "components", "directories"}) {
        window.GetCurrentPage()->GoNext();
        // Only the licence page passes this cast. Its box is ticked before the next round leaves
        // the page, and as no click does it, the page is told to update its buttons.
        if (auto* licence = dynamic_cast<TwLicenceSetupPage*>(window.GetCurrentPage())) {
            licence->GetAgreeBox()->SetCheckRef(TwStateRef<std::int32_t>::Value(TwCheckBox::On));
            licence->UpdateButtons();
        }
        ExpectFits(Measure(std::string("wizard ") + page + " page", window));
    }

    // The process id keeps test runs going on at the same time from sharing one file.
    const std::filesystem::path state = std::filesystem::temp_directory_path() /
                                        ("tw_window_size_" + std::to_string(::getpid()) + ".state");
    // The temporary stream closes at the end of this statement, so the record is complete on disk
    // before the uninstall window reads it.
    std::ofstream(state) << "<install name=\"Tarvelwork Quillbox 6\" mainpath=\"/nonexistent\"/>\n";
    {
        TwUninstallWindowSource uninstallSource;
        uninstallSource.statePath = TwString::FromChars(state.c_str());
        TwUninstallWindow uninstall(uninstallSource);
        // Makes sure that the window measured is the one with a record loaded. As an EXPECT it
        // does not return, so the file is still removed after a failure.
        EXPECT_TRUE(uninstall.IsRecordLoaded());
        ExpectFits(Measure("uninstall window", uninstall));
    }
    std::filesystem::remove(state);
}

} // namespace
