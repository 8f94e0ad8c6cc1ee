// The effect editor shell headless: assembly, the automatic parameter panel and its values,
// the bypass button and teardown, on the off-screen window system.
#include "effect/editor/effect_editor.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/control_value.h"
#include "controls/core/caption_button.h"
#include "controls/core/top_window.h"
#include "controls/lists/menu.h"
#include "controls/lists/menu_presenters.h"
#include "controls/tests/find_control.h"
#include "controls/value/knob.h"
#include "controls/value/switcher.h"
#include "controls/value/tracker.h"
#include "effect/editor/parameter_value.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "effect/tests/test_effect.h"
#include "foundation/sync/lock.h"
#include "plugin/host_message.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin_host.h"
#include "testing/recording_host_adapter.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace {

std::string Text(const TwString& text) {
    return Utf8(text);
}

// The off-screen GUI with the shell installed and the test adapter created.
class EffectEditorTest : public ::testing::Test {
protected:
    EffectEditorTest() { EXPECT_TRUE(adapter.Create()); }
    ~EffectEditorTest() override { adapter.DestroyEditor(); }

    TwEffectEditorRoot& OpenEditor() {
        TwEffectEditorRoot* root = TwHeadlessEditorGui::Open(adapter);
        EXPECT_NE(root, nullptr);
        return *root;
    }

    TwHeadlessEditorGui gui;
    TwTestAdapter adapter;
};

TEST_F(EffectEditorTest, AssemblesFrameWithOneControlPerParameterKind) {
    adapter.SetEditorModeSetting(TwEditorModeKnobs);
    TwEffectEditorRoot& root = OpenEditor();
    TwWindow* window = root.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(adapter.GetEditorReferences().shell, &root);
    EXPECT_EQ(adapter.GetEditorReferences().rootControl, window);
    for (const char* part : {TwUserControlsName, TwMainParametersName}) {
        EXPECT_NE(TwFindControlByName(*window, part), nullptr) << part;
    }
    EXPECT_NE(TwFindCaptionButton(*window, TwBypassButtonName), nullptr);
    // The knob layout ("Knobs"); the record's help, a number's followed by its range.
    enum Kind { Knob, Switcher, CheckBox };
    struct Case {
        int index;
        Kind kind;
        const char* help;
    };
    const Case cases[] = {
        {TwTestEffect::GainIndex, Knob,
         "Output gain<p><range>Range: -24.0000 dB to 24.0000 dB, default 0.0000 dB</range>"},
        {TwTestEffect::StepsIndex, Knob, "Step count<p><range>Range: 0 to 10, default 3</range>"},
        {TwTestEffect::ShapeIndex, Switcher, "Curve shape"},
        {TwTestEffect::ActiveIndex, CheckBox, "Processing on"},
    };
    for (const Case& item : cases) {
        TwControl* control = root.FindParameterControl(item.index);
        ASSERT_NE(control, nullptr) << item.index;
        EXPECT_EQ(dynamic_cast<TwKnob*>(control) != nullptr, item.kind == Knob) << item.index;
        EXPECT_EQ(dynamic_cast<TwSwitcher*>(control) != nullptr, item.kind == Switcher)
            << item.index;
        EXPECT_EQ(dynamic_cast<TwCheckBox*>(control) != nullptr, item.kind == CheckBox)
            << item.index;
        EXPECT_EQ(Text(control->GetHelp()), item.help) << item.index;
    }
    // The multiparameters' values belong to their own editor, not to the panel.
    int multiParameterValues = 0;
    for (int index = TwTestEffect::RecordCount; index < adapter.GetParameterCount(); ++index) {
        int sub = 0;
        if (adapter.IsMultiParameterAdapter(adapter.FindAutomationAdapter(index, sub))) {
            ++multiParameterValues;
            EXPECT_EQ(root.FindParameterControl(index), nullptr) << index;
        }
    }
    EXPECT_GT(multiParameterValues, 0);
    const TwEditorSize minimal = adapter.GetEditor()->GetMinimalSize();
    EXPECT_GT(minimal.width, 100);
    EXPECT_GT(minimal.height, 100);
}

// A record hidden from the editor gets no control; the host still automates it.
TEST_F(EffectEditorTest, HiddenRecordHasNoControl) {
    adapter.GetTestEffect()->GetDescription().GetRecord(TwTestEffect::StepsIndex)->flags |=
        TwParameterHidden;
    TwEffectEditorRoot& root = OpenEditor();
    EXPECT_EQ(root.FindParameterControl(TwTestEffect::StepsIndex), nullptr);
    EXPECT_NE(root.FindParameterControl(TwTestEffect::GainIndex), nullptr);
    adapter.SetParameter(TwTestEffect::StepsIndex, 1.0, 0);
    EXPECT_NEAR(adapter.GetParameter(TwTestEffect::StepsIndex), 1.0, 1e-6);
}

// "Sliders": every number a tracker and every choice a switcher, each beside its label.
TEST_F(EffectEditorTest, SlidersModeShowsTrackersBesideLabels) {
    adapter.SetEditorModeSetting(TwEditorModeSliders);
    TwEffectEditorRoot& root = OpenEditor();
    struct Case {
        int index;
        bool tracker;
    };
    for (const Case item :
         {Case{TwTestEffect::GainIndex, true}, Case{TwTestEffect::StepsIndex, true},
          Case{TwTestEffect::ShapeIndex, false}}) {
        TwControl* control = root.FindParameterControl(item.index);
        ASSERT_NE(control, nullptr) << item.index;
        EXPECT_EQ(dynamic_cast<TwTracker*>(control) != nullptr, item.tracker) << item.index;
        EXPECT_EQ(dynamic_cast<TwSwitcher*>(control) != nullptr, !item.tracker) << item.index;
        const std::string label = "Parameter" + std::to_string(item.index) + "Label";
        TwControl* text = TwFindControlByName(*control->GetParent(), label.c_str());
        ASSERT_NE(text, nullptr) << label;
        EXPECT_LT(text->GetWindowRect().right, control->GetWindowRect().left) << label;
    }
}

// The effect turns a record's enabled flag and tells the host: the editor's control follows,
// for all records at once (callback 2) and for one (callback 3); a closed editor hears nothing.
TEST_F(EffectEditorTest, ControlsFollowTheEnabledFlagTheEffectSets) {
    TwTestEffect& effect = *adapter.GetTestEffect();
    TwParameterDescription& steps = effect.records[TwTestEffect::StepsIndex];
    steps.flags &= ~TwParameterEnabled;
    TwEffectEditorRoot& root = OpenEditor();
    TwControl* control = root.FindParameterControl(TwTestEffect::StepsIndex);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->IsEnabledInTree()) << "disabled from the start";
    EXPECT_TRUE(root.FindParameterControl(TwTestEffect::GainIndex)->IsEnabledInTree());

    steps.flags |= TwParameterEnabled;
    effect.SendHostMessage(TwHostNotifyAllParametersChanged);
    gui.GetWindows().ExecutePendingEvents();
    EXPECT_TRUE(control->IsEnabledInTree());

    steps.flags &= ~TwParameterEnabled;
    TwHostMessage message(TwTestEffect::StepsIndex);
    effect.SendHostMessage(TwHostNotifyParameterChanged, message);
    gui.GetWindows().ExecutePendingEvents();
    EXPECT_FALSE(control->IsEnabledInTree());

    TwAudioEffectPluginHost& host = *adapter.GetPluginHost();
    EXPECT_TRUE(host.GetCallback(TwHostNotifyAllParametersChanged).IsSet());
    adapter.DestroyEditor();
    EXPECT_FALSE(host.GetCallback(TwHostNotifyAllParametersChanged).IsSet());
    EXPECT_FALSE(host.GetCallback(TwHostNotifyParameterChanged).IsSet());
    effect.SendHostMessage(TwHostNotifyAllParametersChanged);
    gui.GetWindows().ExecutePendingEvents();
}

// An effect flips a record's enabled flag from its audio thread, under the processing lock, and
// reports it each time while the GUI thread runs its posted events and update ticks.
TEST_F(EffectEditorTest, EnabledFlagChangesFromTheAudioThreadReachThePanel) {
    TwTestEffect& effect = *adapter.GetTestEffect();
    TwParameterDescription& steps = effect.records[TwTestEffect::StepsIndex];
    TwEffectEditorRoot& root = OpenEditor();
    TwControl* control = root.FindParameterControl(TwTestEffect::StepsIndex);
    ASSERT_NE(control, nullptr);
    constexpr int Flips = 201; // odd: the flag ends cleared
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int flip = 0; flip < Flips; ++flip) {
            TwLocker locker(adapter.ProcessingLock());
            steps.flags ^= TwParameterEnabled;
            effect.SendHostMessage(TwHostNotifyAllParametersChanged);
        }
        done = true;
    });
    while (!done) {
        gui.GetWindows().ExecutePendingEvents();
        adapter.ProcessUpdate();
    }
    audio.join();
    gui.GetWindows().ExecutePendingEvents();
    adapter.ProcessUpdate();
    EXPECT_FALSE(control->IsEnabledInTree());
}

TEST_F(EffectEditorTest, ValueEditsReachTheParameterAndHostChangesRepaint) {
    TwEffectEditorRoot& root = OpenEditor();
    auto* knob = dynamic_cast<TwControlValue*>(root.FindParameterControl(TwTestEffect::GainIndex));
    ASSERT_NE(knob, nullptr);
    TwValue* value = knob->GetValue();
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->SetPosition(0.75));
    EXPECT_NEAR(adapter.GetParameter(TwTestEffect::GainIndex), 0.75, 1e-6);
    EXPECT_FALSE(value->SetPosition(0.75)); // unchanged: no second edit

    // A stepped parameter lands on its steps.
    auto* steps =
        dynamic_cast<TwControlValue*>(root.FindParameterControl(TwTestEffect::StepsIndex));
    ASSERT_NE(steps, nullptr);
    EXPECT_TRUE(steps->GetValue()->SetPosition(0.52));
    EXPECT_NEAR(adapter.GetParameter(TwTestEffect::StepsIndex), 0.5, 1e-6);

    // The host moves a value: the knob shows it at the next update tick.
    adapter.SetParameter(TwTestEffect::GainIndex, 0.25, 0);
    adapter.ProcessUpdate();
    EXPECT_NEAR(value->GetPosition(), 0.25, 1e-6);
    EXPECT_EQ(Text(value->GetDisplayText()),
              Text(adapter.GetParameterValueNameFrom01(TwTestEffect::GainIndex, 0.25)));
}

// A switch's check box sets its parameter and shows the host's changes at the update tick.
TEST_F(EffectEditorTest, SwitchCheckBoxSetsAndFollowsItsParameter) {
    TwEffectEditorRoot& root = OpenEditor();
    auto* box = dynamic_cast<TwCheckBox*>(root.FindParameterControl(TwTestEffect::ActiveIndex));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCheckState(), TwCheckBox::On);
    box->Toggle(0, 0);
    gui.GetWindows().ExecutePendingEvents();
    EXPECT_NEAR(adapter.GetParameter(TwTestEffect::ActiveIndex), 0.0, 1e-9);
    EXPECT_EQ(adapter.GetTestEffect()->records[TwTestEffect::ActiveIndex].switchValues.value, 0);

    adapter.SetParameter(TwTestEffect::ActiveIndex, 1.0, 0);
    adapter.ProcessUpdate();
    EXPECT_EQ(box->GetCheckState(), TwCheckBox::On);
}

// A change the effect makes itself and reports (callback 3 with the record index), from a block
// or from a control of its own, reaches the host as an edit at the next GUI pass, and the
// editor's control shows it; a value that is no record index reaches nobody.
TEST_F(EffectEditorTest, ChangesTheEffectReportsReachTheHostAndTheEditor) {
    TwRecordingHostAdapter host;
    adapter.SetHostAdapter(&host);
    TwEffectEditorRoot& root = OpenEditor();
    auto* knob = dynamic_cast<TwControlValue*>(root.FindParameterControl(TwTestEffect::GainIndex));
    ASSERT_NE(knob, nullptr);
    TwTestEffect& effect = *adapter.GetTestEffect();
    const auto report = [&](std::intptr_t value) {
        TwHostMessage message(value);
        effect.SendHostMessage(TwHostNotifyParameterChanged, message);
    };
    std::thread audio([&] {
        TwLocker locker(adapter.ProcessingLock());
        effect.records[TwTestEffect::GainIndex].floating.value = 12.0;
        report(TwTestEffect::GainIndex);
    });
    audio.join();
    EXPECT_TRUE(host.automations.empty()) << "nothing reaches the host from the audio thread";
    adapter.RunGuiUpdate();
    ASSERT_EQ(host.automations.size(), 1u);
    EXPECT_EQ(host.automations[0].index, TwTestEffect::GainIndex);
    EXPECT_NEAR(host.automations[0].value, 0.75, 1e-9);
    EXPECT_NEAR(knob->GetValue()->GetPosition(), 0.75, 1e-9);
    adapter.RunGuiUpdate();
    EXPECT_EQ(host.automations.size(), 1u) << "one report, one edit";

    // From the GUI thread (a control of the effect's own), then values that name no record.
    effect.records[TwTestEffect::ActiveIndex].switchValues.value = 0;
    report(TwTestEffect::ActiveIndex);
    for (const std::intptr_t value :
         {std::intptr_t{-1}, std::intptr_t{TwTestEffect::RecordCount + 3},
          reinterpret_cast<std::intptr_t>(&effect)}) {
        report(value);
    }
    adapter.RunGuiUpdate();
    ASSERT_EQ(host.automations.size(), 2u);
    EXPECT_EQ(host.automations[1].index, TwTestEffect::ActiveIndex);
    EXPECT_EQ(host.automations[1].value, 0.0);
    adapter.SetHostAdapter(nullptr);
}

TEST_F(EffectEditorTest, BypassButtonFollowsAndSetsTheBypass) {
    TwEffectEditorRoot& root = OpenEditor();
    TwCaptionButton* bypass = root.GetBypassButton();
    ASSERT_NE(bypass, nullptr);
    EXPECT_EQ(bypass, TwFindCaptionButton(*root.GetWindow(), TwBypassButtonName));
    EXPECT_FALSE(bypass->IsSwitched());
    TwClickCaptionButton(*bypass);
    EXPECT_TRUE(adapter.IsBypassed());
    TwClickCaptionButton(*bypass);
    EXPECT_FALSE(adapter.IsBypassed());
    adapter.SetBypass(true);
    adapter.ProcessUpdate();
    EXPECT_TRUE(bypass->IsSwitched());
}

TEST_F(EffectEditorTest, PaintsAndSurvivesRebuildAndRepeatedOpenClose) {
    for (int cycle = 0; cycle < 5; ++cycle) {
        TwEffectEditorRoot& root = OpenEditor();
        TwBitmap pixels;
        ASSERT_TRUE(TwHeadlessEditorGui::Capture(root, pixels));
        std::set<std::uint32_t> colours;
        for (std::int32_t y = 0; y < pixels.GetHeight(); y += 3) {
            for (std::int32_t x = 0; x < pixels.GetWidth(); x += 3) {
                colours.insert(pixels.At(x, y).ToValue());
            }
        }
        EXPECT_GT(colours.size(), 10u) << "the editor is blank";
        ASSERT_TRUE(adapter.RebuildEditor());
        EXPECT_NE(root.FindParameterControl(TwTestEffect::GainIndex), nullptr);
        EXPECT_EQ(adapter.GetEditorReferences().shell, &root);
        adapter.DestroyEditor();
        EXPECT_EQ(adapter.GetEditorReferences().shell, nullptr);
        EXPECT_TRUE(gui.GetWindows().GetTopWindows().empty());
    }
}

TEST_F(EffectEditorTest, ParameterSetChangeRebuildsThePanelOutsideInput) {
    TwEffectEditorRoot& root = OpenEditor();
    adapter.RecreateParameters();
    // Nothing is deleted under a running handler: the panel forgets its controls and is built
    // again from the posted rebuild.
    EXPECT_EQ(root.FindParameterControl(TwTestEffect::GainIndex), nullptr);
    adapter.SetParameter(TwTestEffect::GainIndex, 0.5, 0);
    adapter.ProcessUpdate();
    gui.GetWindows().ExecutePendingEvents();
    EXPECT_NE(root.FindParameterControl(TwTestEffect::GainIndex), nullptr);
    EXPECT_EQ(adapter.GetEditorReferences().shell, &root);
}

TEST_F(EffectEditorTest, ClosingWithAnOpenMenuFreesItsWindow) {
    TwEffectEditorRoot& root = OpenEditor();
    auto* shape =
        dynamic_cast<TwControlValue*>(root.FindParameterControl(TwTestEffect::ShapeIndex));
    ASSERT_NE(shape, nullptr);
    TwShowValueMenu(*shape);
    TwMenu* menu = TwGetKeptMenu(*shape, TwValueMenuTag);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetFlags().IsVisible());
    EXPECT_GE(gui.GetWindows().GetTopWindows().size(), 2u);
    adapter.DestroyEditor();
    EXPECT_TRUE(gui.GetWindows().GetTopWindows().empty());
}

} // namespace
