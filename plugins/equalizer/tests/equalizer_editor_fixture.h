// The fixture of the equalizer's editor tests: the deliverable with its editor open on the
// off-screen window system, and mouse events at pixels of its graph editor.
#pragma once

#include "controls/tests/find_control.h"
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "graphs/analyzer/analyzer_graph_editor.h"
#include "graphs/graph_editor.h"
#include "plugin/plugin.h"
#include "plugins/equalizer/equalizer_audio_effect_plugin.h"
#include "plugins/equalizer/equalizer_editor.h"
#include "testing/hosts/test_home.h"

#include <gtest/gtest.h>

#include <memory>

inline std::intptr_t EqualizerInterface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<TwEqualizerAudioEffectPlugin>(effect, code, message);
}

// The equalizer deliverable with its editor open on the off-screen window system.
class EqualizerEditorTest : public ::testing::Test {
protected:
    EqualizerEditorTest() {
        TwUseTemporaryTestHome();
        plugin.reset(TwCreateDeliverablePluginInstance(TwDeliverableRow("TwEqualizer"),
                                                       &EqualizerInterface));
        adapter = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
        if (adapter == nullptr) {
            ADD_FAILURE() << "no adapter";
            return;
        }
        effect = dynamic_cast<TwEqualizerAudioEffectPlugin*>(adapter->GetEffect());
        effect->SetChannelsAndSampleRate(2, SampleRate);
        effect->OnParametersChanged();
        root = TwHeadlessEditorGui::Open(*adapter);
        if (root == nullptr || root->GetWindow() == nullptr) {
            ADD_FAILURE() << "no editor";
            return;
        }
        contents = dynamic_cast<TwEqualizerEditorContents*>(
            TwFindControlByName(*root->GetWindow(), TwEqualizerEditorContents::Name));
        if (contents == nullptr) {
            ADD_FAILURE() << "no equalizer contents";
        }
    }
    ~EqualizerEditorTest() override {
        if (adapter != nullptr) {
            adapter->DestroyEditor();
        }
    }

    TwEqualizerProcessorPlugin& Processor() { return effect->GetProcessor(); }
    TwGraphEditor& Editor() { return contents->GetGraphEditor(); }
    TwEqualizerBandGraph& Bands() { return contents->GetBandGraph(); }

    // An event at an editor pixel, in the top-window coordinates the graphs receive.
    TwSystemEvent Event(int type, TwPoint at, std::uint8_t modifiers = 0, int wheel = 0) {
        TwSystemEvent event;
        event.type = type;
        event.x = at.x + Editor().GetWindowOrigin().x;
        event.y = at.y + Editor().GetWindowOrigin().y;
        event.modifiers = modifiers;
        event.wheelDelta = wheel;
        return event;
    }
    std::int32_t Send(TwGraph& graph, int type, TwPoint at, std::uint8_t modifiers = 0,
                      int wheel = 0) {
        return graph.OnMouse(Editor(), Event(type, at, modifiers, wheel));
    }
    // Centre of the graph area.
    TwPoint Centre() {
        const TwRect& area = Editor().GetGraphArea();
        return {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    }
    void PlaceBand(int index, double x, double y, bool enabled, int type = 0) {
        BandPoint& band = Processor().GetBand(index);
        band.x = x;
        band.y = y;
        band.enabled = enabled;
        band.type = type;
    }

    // Band 3 enabled at 1 kHz and 0 dB with a width of 0.5, the graph's mapping up to date.
    BandPoint& PlaceHalfWidthBand() {
        Bands().OnEditorChanged(Editor());
        PlaceBand(3, 3.0, 0.0, true);
        BandPoint& band = Processor().GetBand(3);
        band.q = 0.5;
        return band;
    }

    static constexpr double SampleRate = 48000.0;
    TwHeadlessEditorGui gui;
    std::unique_ptr<TwAudioPlugin> plugin;
    TwAudioEffectPluginToAudioPluginAdapter* adapter = nullptr;
    TwEqualizerAudioEffectPlugin* effect = nullptr;
    TwEffectEditorRoot* root = nullptr;
    TwEqualizerEditorContents* contents = nullptr;
};
