// The wave shaper's editor contents headless, inside the complete editor of the deliverable: a
// drawn curve reaches the audio, a loaded shape reaches the graph.
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "graphs/graph_editor.h"
#include "plugins/wave_shaper/wave_shaper_audio_effect_plugin.h"
#include "plugins/wave_shaper/wave_shaper_editor.h"
#include "testing/held_lock.h"
#include "testing/hosts/test_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Effect = TwWaveShaperAudioEffectPlugin;

std::intptr_t Interface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<Effect>(effect, code, message);
}

class WaveShaperEditorTest : public ::testing::Test {
protected:
    WaveShaperEditorTest() {
        TwUseTemporaryTestHome();
        plugin.reset(
            TwCreateDeliverablePluginInstance(TwDeliverableRow("TwWaveShaper"), &Interface));
        adapter = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
        effect = adapter != nullptr ? dynamic_cast<Effect*>(adapter->GetEffect()) : nullptr;
    }
    ~WaveShaperEditorTest() override {
        if (adapter != nullptr) {
            adapter->DestroyEditor();
        }
    }
    void SetUp() override {
        ASSERT_NE(effect, nullptr);
        {
            TwLocker locker(effect->GetLock());
            effect->SetChannelsAndSampleRate(1, 48000);
            effect->GetParameter(Effect::DryWetIndex).floating.value = 1.0;
            effect->OnParametersChanged();
        }
        // The editor opens outside the processing lock: the runtime takes the editor lock
        // before it.
        ASSERT_NE(TwHeadlessEditorGui::Open(*adapter), nullptr);
    }
    // The outputs of one block of the given samples.
    std::vector<float> Run(std::vector<float> samples) {
        float* pointers[8] = {samples.data()};
        TwLocker locker(effect->GetLock());
        effect->Process(nullptr, TwAudioBlock(pointers, pointers, static_cast<int>(samples.size()),
                                              {1, 1, 1, 8}));
        return samples;
    }

    TwHeadlessEditorGui gui;
    std::unique_ptr<TwAudioPlugin> plugin;
    TwAudioEffectPluginToAudioPluginAdapter* adapter = nullptr;
    Effect* effect = nullptr;
};

TEST_F(WaveShaperEditorTest, DrawnCurveChangesTheOutput) {
    TwWaveShaperEditor& contents = effect->GetEditorContents();
    ASSERT_NE(contents.GetShapeEditor(), nullptr);
    const std::vector<float> input = {0.04F, 0.25F, -0.25F, 0.64F, -0.9F};
    Run(input); // the dry/wet ramp settles
    const std::vector<float> before = Run(input);
    for (std::size_t i = 0; i < input.size(); ++i) {
        EXPECT_NEAR(before[i], input[i], 1e-5); // the identity shape
    }
    // A free-hand stroke along the whole width at three quarters of the height.
    const TwRect& area = contents.GetShapeEditor()->GetGraphArea();
    const int y = area.top + (area.bottom - area.top) / 4;
    // The stroke, its hand-over and the repaint never wait for a running block.
    EXPECT_TRUE(TwReturnsWhileLockHeld(effect->GetLock(), [&] {
        for (int x = area.left; x <= area.right; x += 2) {
            contents.GetShapeGraph().DrawStroke(x, y, x - 2);
        }
        gui.GetWindows().ExecutePendingEvents();
        effect->ProcessUpdate();
    }));
    const std::vector<float> after = Run(input);
    for (std::size_t i = 0; i < input.size(); ++i) {
        // A flat line at 0.75 on the root scale: every magnitude comes out near 0.5625.
        EXPECT_NEAR(std::fabs(after[i]), 0.5625, 0.08) << input[i];
        EXPECT_EQ(after[i] < 0, input[i] < 0) << input[i];
    }
}

TEST_F(WaveShaperEditorTest, ShapeSetElsewhereReachesTheGraph) {
    TwEnvelope shape;
    shape.AddEndPoints(0.0, 0.5);
    effect->SetShape(shape);
    effect->ProcessUpdate();
    const TwEnvelope* shown = effect->GetEditorContents().GetShapeGraph().GetEnvelope();
    ASSERT_EQ(shown->GetPointCount(), 2);
    EXPECT_DOUBLE_EQ(shown->GetPoint(1)->y, 0.5);
}

TEST_F(WaveShaperEditorTest, ClosingTheEditorForgetsTheShapeEditor) {
    adapter->DestroyEditor();
    EXPECT_EQ(effect->GetEditorContents().GetShapeEditor(), nullptr);
    EXPECT_FALSE(effect->IsEditorOpen());
    effect->ProcessUpdate(); // nothing to show
}

// Shapes set from the GUI thread beside blocks on another: every block shapes with one whole
// shape (a flat line at one of two heights), and the last one set is the one in use.
TEST_F(WaveShaperEditorTest, ShapesSetBesideRunningBlocksReachThemWhole) {
    const auto flat = [](double y) {
        TwEnvelope shape;
        shape.AddEndPoints(y, y);
        shape.GetPoint(0)->flags |= TwEnvelopePoint::FixedY;
        return shape;
    };
    effect->SetShape(flat(0.75));
    Run(std::vector<float>(64, 0.5F));
    std::atomic<bool> done{false};
    std::atomic<int> mixed{0};
    std::thread audio([&] {
        std::vector<float> samples(64);
        while (!done.load()) {
            std::fill(samples.begin(), samples.end(), 0.5F);
            samples = Run(samples);
            // Flat at 0.5 or 0.75 on the root scale: 0.25 or 0.5625 everywhere.
            const float first = samples[0];
            mixed += std::fabs(first - 0.25F) > 0.02F && std::fabs(first - 0.5625F) > 0.02F;
            mixed +=
                std::any_of(samples.begin(), samples.end(), [&](float v) { return v != first; });
        }
    });
    for (int round = 0; round < 200; ++round) {
        effect->EditShape(flat(round % 2 == 0 ? 0.5 : 0.75));
        effect->ProcessUpdate();
    }
    effect->SetShape(flat(0.5));
    done.store(true);
    audio.join();
    EXPECT_EQ(mixed.load(), 0);
    EXPECT_NEAR(Run(std::vector<float>(4, 0.5F))[3], 0.25F, 0.02F);
}

} // namespace
