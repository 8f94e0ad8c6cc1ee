// The limiter's editor contents headless, inside the complete editor of the deliverable.
#include "controls/tests/control_test_peer.h"
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "graphs/graph_editor.h"
#include "plugins/limiter/limiter_audio_effect_plugin.h"
#include "plugins/limiter/limiter_editor.h"
#include "testing/hosts/test_home.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Effect = TwLimiterAudioEffectPlugin;

std::intptr_t Interface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<Effect>(effect, code, message);
}

// The plugin pointer owns the instance; adapter and effect are plain views into it and stay null
// when creation or a cast fails.
class LimiterEditorTest : public ::testing::Test {
protected:
    LimiterEditorTest() {
        // The temporary home is set before the plugin is created, so that whatever the instance
        // does with the home directory happens there.
        TwUseTemporaryTestHome();
        plugin.reset(TwCreateDeliverablePluginInstance(TwDeliverableRow("TwLimiter"), &Interface));
        adapter = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
        effect = adapter != nullptr ? dynamic_cast<Effect*>(adapter->GetEffect()) : nullptr;
    }
    ~LimiterEditorTest() override {
        // The editor is destroyed here in the body, while plugin and gui still exist. Members go
        // afterwards in reverse order, the plugin before the gui.
        if (adapter != nullptr) {
            adapter->DestroyEditor();
        }
    }
    // A fatal failure in SetUp keeps the test body from running, so the tests use effect and
    // adapter without checking them.
    void SetUp() override { ASSERT_NE(effect, nullptr); }

    TwHeadlessEditorGui gui;
    std::unique_ptr<TwAudioPlugin> plugin;
    TwAudioEffectPluginToAudioPluginAdapter* adapter = nullptr;
    Effect* effect = nullptr;
};

TEST_F(LimiterEditorTest, ShapeEditorShowsTheCurveAndTheLevelLineUntilClosed) {
    ASSERT_NE(TwHeadlessEditorGui::Open(*adapter), nullptr);
    TwLimiterEditor& contents = effect->GetEditorContents();
    TwGraphEditor* editor = contents.GetShapeEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetName(), TwString("shapeeditor"));
    ASSERT_EQ(editor->GetGraphs().size(), 2U);
    EXPECT_EQ(editor->GetGraphs()[0], &contents.GetCurveGraph());
    EXPECT_EQ(editor->GetGraphs()[1], &contents.GetLevelGraph());
    // The level line repaints alone, through its own overlay control.
    EXPECT_NE(contents.GetLevelGraph().GetOverlayPainter(), nullptr);
    // The shape editor asks for a client at least 180 wide; the bound of 170 leaves up to 10 for
    // what surrounds the graph area.
    EXPECT_GE(editor->GetGraphArea().right - editor->GetGraphArea().left, 170);

    adapter->DestroyEditor();
    // The contents belong to the effect and can still be asked after the close, but the local
    // editor pointer must not be used any more.
    EXPECT_EQ(contents.GetShapeEditor(), nullptr);
    EXPECT_FALSE(effect->IsEditorOpen());
}

TEST_F(LimiterEditorTest, CurveFollowsTheSettingsBeforeProcessingStarts) {
    // No sample rate yet: an opened editor still draws the curve of the settings.
    ASSERT_NE(TwHeadlessEditorGui::Open(*adapter), nullptr);
    struct Case {
        double threshold; // root amplitude
        double u;
        bool linear;
    };
    // Threshold 1.0 keeps 0.9 on the straight part, 0.5 puts 0.9 into the bend, and 0.1 is still
    // below it.
    const Case cases[] = {{1.0, 0.9, true}, {0.5, 0.9, false}, {0.5, 0.1, true}};
    for (const Case& item : cases) {
        TwLocker locker(effect->GetLock());
        effect->GetParameter(Effect::ThresholdIndex).floating.value = item.threshold;
        effect->OnParametersChanged();
        // Linear below the bend: the value at u is twice the value at u / 2.
        const double bend =
            effect->GetCurveGraphValue(item.u) - 2.0 * effect->GetCurveGraphValue(item.u / 2);
        // A straight line through 0 gives zero here whatever its slope, so a curve scaled by a
        // constant factor still counts as linear.
        EXPECT_EQ(std::fabs(bend) < 1e-9, item.linear) << item.threshold << " " << item.u;
    }
}

TEST_F(LimiterEditorTest, LevelLineFollowsTheInputWhileTheEditorIsOpen) {
    ASSERT_NE(TwHeadlessEditorGui::Open(*adapter), nullptr);
    TwLocker locker(effect->GetLock());
    effect->SetChannelsAndSampleRate(1, 48000);
    effect->OnParametersChanged();
    std::vector<float> samples(256, 0.5F);
    float* pointers[8] = {samples.data()};
    for (int block = 0; block < 20; ++block) {
        // The block is processed in place, so the buffer holds output afterwards; without the
        // refill the next block would take that output as its input.
        std::fill(samples.begin(), samples.end(), 0.5F);
        effect->Process(nullptr, TwAudioBlock(pointers, pointers, 256, {1, 1, 1, 8}));
    }
    // The 20 blocks are 5120 samples, about 107 ms at 48 kHz, of a constant 0.5, and the level
    // must have arrived there by then.
    EXPECT_NEAR(effect->GetInputLevel(), 0.5, 1e-6);
}

// The editor's update ticks repaint only what moved: nothing while the level stands still, the
// level line alone when it moved, the shape editor when the curve changed.
TEST_F(LimiterEditorTest, UpdateTicksRepaintOnlyWhatChanged) {
    TwEffectEditorRoot* root = TwHeadlessEditorGui::Open(*adapter);
    ASSERT_NE(root, nullptr);
    TwLimiterEditor& contents = effect->GetEditorContents();
    TwGraphEditor* editor = contents.GetShapeEditor();
    TwControl* overlay = contents.GetLevelGraph().GetOverlayPainter();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(overlay, nullptr);
    std::vector<float> samples(256, 0.0F);
    float* pointers[8] = {samples.data()};
    // The lock is held for the one block only and is free again before the update tick that
    // follows.
    const auto block = [&](float level) {
        std::fill(samples.begin(), samples.end(), level);
        TwLocker locker(effect->GetLock());
        effect->Process(nullptr, TwAudioBlock(pointers, pointers, 256, {1, 1, 1, 8}));
    };
    {
        TwLocker locker(effect->GetLock());
        effect->SetChannelsAndSampleRate(1, 48000);
        effect->OnParametersChanged();
    }
    block(0.0F);
    // This tick takes up the curve and level left by the setup, so that the capture below paints
    // them and the idle ticks start with nothing pending.
    effect->ProcessUpdate();
    TwBitmap pixels;
    // Painting leaves nothing dirty.
    ASSERT_TRUE(TwHeadlessEditorGui::Capture(*root, pixels));
    ASSERT_EQ(TwControlTestPeer::GetDirty(*overlay), 0);
    ASSERT_EQ(TwControlTestPeer::GetDirty(*editor), 0);

    // Idle ticks, with and without silent blocks between them.
    for (int tick = 0; tick < 4; ++tick) {
        // Ticks 0 and 2 follow a silent block, ticks 1 and 3 follow none; the level is 0 both
        // times.
        if (tick % 2 == 0) {
            block(0.0F);
        }
        effect->ProcessUpdate();
        EXPECT_EQ(TwControlTestPeer::GetDirty(*overlay), 0) << "tick " << tick;
        EXPECT_EQ(TwControlTestPeer::GetDirty(*editor), 0) << "tick " << tick;
    }

    block(0.5F);
    // The level went from 0 to 0.5 with the curve untouched, so Refresh takes its overlay branch
    // and leaves the editor clean.
    effect->ProcessUpdate();
    EXPECT_NE(TwControlTestPeer::GetDirty(*overlay), 0);
    EXPECT_EQ(TwControlTestPeer::GetDirty(*editor), 0);
    // The editor's copy of the curve is the one in use.
    for (double u : {0.1, 0.7, 0.95}) {
        EXPECT_DOUBLE_EQ(contents.GetDisplay().GetCurveGraphValue(u),
                         effect->GetCurveGraphValue(u));
    }

    // Painting again clears the mark on the overlay before the next change.
    ASSERT_TRUE(TwHeadlessEditorGui::Capture(*root, pixels));
    {
        TwLocker locker(effect->GetLock());
        effect->GetParameter(Effect::ModeIndex).enumeration.valueIndex = Effect::DisabledMode;
        effect->OnParametersChanged();
    }
    effect->ProcessUpdate();
    EXPECT_NE(TwControlTestPeer::GetDirty(*editor), 0);
    // In the disabled mode the display returns u itself, which also shows that the tick took the
    // new mode into its own copy.
    EXPECT_DOUBLE_EQ(contents.GetDisplay().GetCurveGraphValue(0.95), 0.95);
}

} // namespace
