// The compressor's editor contents headless, inside the complete editor of the deliverable: the
// side-chain panel, the shape editor's graphs, a drawn custom curve and the meters.
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/tests/find_control.h"
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "graphs/graph_editor.h"
#include "plugins/compressor/compressor_audio_effect_plugin.h"
#include "plugins/compressor/compressor_editor.h"
#include "testing/held_lock.h"
#include "testing/hosts/test_home.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Effect = TwCompressorAudioEffectPlugin;

// Binds the interface template to this effect type, giving a plain function whose address the
// deliverable's creation call can take.
std::intptr_t Interface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<Effect>(effect, code, message);
}

// The compressor deliverable with its editor open on the off-screen window system.
class CompressorEditorTest : public ::testing::Test {
protected:
    // The temporary home is set before the plugin is created. A failed cast leaves effect null,
    // and SetUp reports that, because a constructor cannot use the fatal ASSERT macros.
    CompressorEditorTest() {
        TwUseTemporaryTestHome();
        plugin.reset(
            TwCreateDeliverablePluginInstance(TwDeliverableRow("TwCompressor"), &Interface));
        adapter = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
        effect = adapter != nullptr ? dynamic_cast<Effect*>(adapter->GetEffect()) : nullptr;
    }
    // This also runs after a test that has closed the editor itself, so DestroyEditor has to
    // accept a second call.
    ~CompressorEditorTest() override {
        if (adapter != nullptr) {
            adapter->DestroyEditor();
        }
    }
    // A fatal failure here makes the test framework skip the test body, so the tests use effect
    // without checking it again.
    void SetUp() override {
        ASSERT_NE(effect, nullptr);
        TwLocker locker(effect->GetLock());
        effect->SetChannelsAndSampleRate(2, 48000);
        effect->OnParametersChanged();
    }
    TwEffectEditorRoot& Open() {
        TwEffectEditorRoot* root = TwHeadlessEditorGui::Open(*adapter);
        EXPECT_NE(root, nullptr);
        return *root;
    }
    // The value and the recompute share one hold of the lock, so no block that takes the lock can
    // run between them. The graphs follow at ProcessUpdate, which the tests call afterwards.
    void SetSwitch(int index, bool on) {
        TwLocker locker(effect->GetLock());
        effect->GetParameter(index).switchValues.value = on ? 1 : 0;
        effect->OnParametersChanged();
    }
    // The steady output level of a constant input level on both channels.
    double Transfer(double level) {
        // One second at the rate set in SetUp, so the detector has time to settle before the last
        // sample is read.
        std::vector<float> left(48000, static_cast<float>(level));
        std::vector<float> right = left;
        float* pointers[8] = {left.data(), right.data()};
        // Taken here for all the blocks, so the tests call this method before they take the lock
        // themselves.
        TwLocker locker(effect->GetLock());
        for (int start = 0; start < 48000; start += 512) {
            float* at[8] = {pointers[0] + start, pointers[1] + start};
            // 93 blocks of 512 cover 47616 frames, and the last block takes the remaining 384.
            const int count = std::min(512, 48000 - start);
            effect->Process(nullptr, TwAudioBlock(at, at, count, {1, 1, 2, 8}));
        }
        return left.back();
    }

    // Declared before the plugin, so it is destroyed after it: members are destroyed in reverse
    // order. The adapter and effect pointers below only borrow from the plugin.
    TwHeadlessEditorGui gui;
    std::unique_ptr<TwAudioPlugin> plugin;
    TwAudioEffectPluginToAudioPluginAdapter* adapter = nullptr;
    Effect* effect = nullptr;
};

TEST_F(CompressorEditorTest, BuildsItsContentsIntoTheEditorAndForgetsThemOnClose) {
    TwEffectEditorRoot& root = Open();
    TwWindow& window = *root.GetWindow();
    TwControl* user = TwFindControlByName(window, TwUserControlsName);
    ASSERT_NE(user, nullptr);
    for (const char* name :
         {"sidechain", "highpass", "lowpass", "shapeeditor", "dBaxis", "output", "gainreduction"}) {
        // EXPECT rather than ASSERT, so one run lists every missing control by name.
        EXPECT_NE(TwFindControlByName(*user, name), nullptr) << name;
    }
    TwCompressorEditor& contents = effect->GetEditorContents();
    ASSERT_NE(contents.GetShapeEditor(), nullptr);
    // The curve graph sets the ranges; the custom shape and the level graph follow it.
    const std::vector<TwGraph*>& graphs = contents.GetShapeEditor()->GetGraphs();
    // Fatal, because the next lines index the three graphs.
    ASSERT_EQ(graphs.size(), 3U);
    EXPECT_EQ(graphs[0], &contents.GetCurveGraph());
    EXPECT_EQ(graphs[1], &contents.GetCustomShapeGraph());
    EXPECT_EQ(graphs[2], &contents.GetLevelGraph());
    EXPECT_FALSE(contents.GetShapeEditor()->GetGraphArea().IsEmpty());
    // Side-chain off by default: the panel is collapsed.
    EXPECT_TRUE(contents.GetSideChainPanel()->IsCollapsed());
    EXPECT_TRUE(effect->IsEditorOpen());

    // The contents object belongs to the effect and is still queried after the close; what has to
    // be gone are its pointers to the controls.
    adapter->DestroyEditor();
    EXPECT_FALSE(effect->IsEditorOpen());
    EXPECT_EQ(contents.GetShapeEditor(), nullptr);
    EXPECT_EQ(contents.GetSideChainPanel(), nullptr);
}

TEST_F(CompressorEditorTest, SideChainButtonSwitchesTheFilterAndOpensThePanel) {
    Open();
    TwCompressorEditor& contents = effect->GetEditorContents();
    TwPanel* panel = contents.GetSideChainPanel();
    ASSERT_NE(panel, nullptr);
    TwCaptionButton* enable = nullptr;
    for (TwCaptionButton* button : panel->GetCaptionButtons()) {
        if (button->name == TwString("enabled")) {
            enable = button;
        }
    }
    ASSERT_NE(enable, nullptr);
    *enable->toggle = 1;
    // The click waits for no running block; the next block takes the side chain.
    EXPECT_TRUE(TwReturnsWhileLockHeld(effect->GetLock(), [&] {
        // The event is fired directly instead of through a mouse click, which is why the toggle is
        // set by hand just before.
        enable->clickEvent.Fire({nullptr, enable, 0});
        gui.GetWindows().ExecutePendingEvents();
    }));
    EXPECT_TRUE(effect->GetSideChain().enable);
    EXPECT_FALSE(panel->IsCollapsed());
    // Runs blocks so that the audio side has taken the new settings before the filter states are
    // read. It takes the lock itself and so has to come before the locker below.
    Transfer(0.5);
    TwLocker locker(effect->GetLock());
    EXPECT_FALSE(effect->IsLowPassActive() || effect->IsHighPassActive()) << "corners at the ends";
}

TEST_F(CompressorEditorTest, CustomShapeSwapsTheEditableGraph) {
    Open();
    TwCompressorEditor& contents = effect->GetEditorContents();
    // The third step switches the shape on again after it was off, so a change that works just
    // once would fail.
    for (const bool custom : {true, false, true}) {
        SetSwitch(Effect::CustomShapeIndex, custom);
        effect->ProcessUpdate();
        EXPECT_EQ(contents.GetCustomShapeGraph().HasGraphFlag(TwGraph::EnabledFlag), custom);
        EXPECT_EQ(contents.GetCustomShapeGraph().HasGraphFlag(TwGraph::VisibleFlag), custom);
        EXPECT_EQ(contents.GetCurveGraph().HasGraphFlag(TwGraph::VisibleFlag), !custom);
    }
}

TEST_F(CompressorEditorTest, DrawnCustomCurveChangesTheTransferAtThreeLevels) {
    TwEffectEditorRoot& root = Open();
    TwCompressorEditor& contents = effect->GetEditorContents();
    SetSwitch(Effect::CustomShapeIndex, true);
    effect->ProcessUpdate();
    const double levels[] = {0.05, 0.25, 0.7};
    double before[3];
    for (int i = 0; i < 3; ++i) {
        // Measured with the custom shape already on, so the difference found later comes from the
        // stroke and not from the switch.
        before[i] = Transfer(levels[i]);
    }
    // A free-hand stroke along the whole width at a quarter of the height.
    TwEnvelopeGraph& graph = contents.GetCustomShapeGraph();
    const TwRect& area = contents.GetShapeEditor()->GetGraphArea();
    // Pixel rows count downwards, so a quarter of the height is taken off the bottom: an area from
    // 10 to 210 gives row 160.
    const int y = area.bottom - (area.bottom - area.top) / 4;
    // The stroke, its hand-over, the update and the paint wait for no running block.
    EXPECT_TRUE(TwReturnsWhileLockHeld(effect->GetLock(), [&] {
        for (int x = area.left; x <= area.right; x += 2) {
            // The last argument is the x of the step before, so the two-pixel pieces join into one
            // line.
            graph.DrawStroke(x, y, x - 2);
        }
        gui.GetWindows().ExecutePendingEvents();
        effect->ProcessUpdate();
        TwBitmap pixels;
        TwHeadlessEditorGui::Capture(root, pixels);
    }));
    for (int i = 0; i < 3; ++i) {
        const double after = Transfer(levels[i]);
        // The next check alone is not enough: an unchanged 0.05 already lies within 0.03 of
        // 0.0625. The line is flat, so all three levels should come out alike.
        EXPECT_GT(std::fabs(after - before[i]), 0.01 * before[i]) << levels[i];
        // The drawn line sits at a root-scale output of about 0.25, i.e. an amplitude ~0.0625.
        EXPECT_NEAR(after, 0.0625, 0.03) << levels[i];
    }
}

TEST_F(CompressorEditorTest, UnlinkedStereoShowsTwoLevelLines) {
    Open();
    SetSwitch(Effect::LinkChannelsIndex, false);
    Transfer(0.5);
    double lines[8];
    EXPECT_EQ(effect->GetLevelLines(lines, 8), 2);
    SetSwitch(Effect::LinkChannelsIndex, true);
    // No block runs after the switch, so the count has to follow the setting at once.
    EXPECT_EQ(effect->GetLevelLines(lines, 8), 1);
}

TEST_F(CompressorEditorTest, QuietOutputShowsAnEmptyBar) {
    Open();
    TwCompressorEditor& contents = effect->GetEditorContents();
    Transfer(0.0005); // below -60 dBFS
    effect->ProcessUpdate();
    EXPECT_LE(contents.GetFastRange().GetEndValue(), 1e-6);
    // A loud signal through the same editor shows that the empty bar was a reading and not a meter
    // that never moves.
    Transfer(0.9);
    effect->ProcessUpdate();
    EXPECT_GT(contents.GetFastRange().GetEndValue(), 0.5);
}

} // namespace
