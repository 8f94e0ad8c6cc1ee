// The wave shaper's editor inside a stand-in host window on a display (DISPLAY, else a private
// Xvfb) through the VST 2.4 test host: a drag of the curve's top end point from a second X
// client changes the audio the host gets. Every wait has a deadline.
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "graphs/graph_editor.h"
#include "plugins/wave_shaper/wave_shaper_audio_effect_plugin.h"
#include "plugins/wave_shaper/wave_shaper_editor.h"
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst2_test_host.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

// Xlib last: its macros clash with names in other headers.
#include <X11/Xlib.h>

namespace {

using Effect = TwWaveShaperAudioEffectPlugin;

std::intptr_t Interface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<Effect>(effect, code, message);
}

// Where the editor of the same build at the same size shows the shape's top end point, as the
// off-screen window system lays it out: (-1, -1) when it cannot be found. Also gives the size.
TwPoint TopEndPointOfEditor(int& width, int& height) {
    TwHeadlessEditorGui gui;
    std::unique_ptr<TwAudioPlugin> plugin(
        TwCreateDeliverablePluginInstance(TwDeliverableRow("TwWaveShaper"), &Interface));
    auto* adapter = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
    auto* effect = adapter != nullptr ? dynamic_cast<Effect*>(adapter->GetEffect()) : nullptr;
    TwEffectEditorRoot* root = effect != nullptr ? TwHeadlessEditorGui::Open(*adapter) : nullptr;
    TwPoint point{-1, -1};
    if (root == nullptr) {
        return point;
    }
    TwBitmap pixels;
    TwHeadlessEditorGui::Capture(*root, pixels);
    width = pixels.GetWidth();
    height = pixels.GetHeight();
    TwWaveShaperEditor& contents = effect->GetEditorContents();
    if (TwGraphEditor* editor = contents.GetShapeEditor()) {
        const TwPoint origin = editor->GetWindowOrigin();
        const TwEnvelopeGraph& graph = contents.GetShapeGraph();
        point = {origin.x + static_cast<int>(std::lround(graph.ValueToPixelX(1.0))),
                 origin.y + static_cast<int>(std::lround(graph.ValueToPixelY(1.0)))};
    }
    adapter->DestroyEditor();
    return point;
}

TEST(WaveShaperDisplayTest, DraggingTheCurveFromAnotherClientChangesTheAudio) {
    std::string failure;
    ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Shared, failure)) << failure;
    TwUseTemporaryTestHome();
    int width = 0;
    int height = 0;
    const TwPoint end = TopEndPointOfEditor(width, height);
    ASSERT_GE(end.x, 0);

    TwVst2TestHost vst2;
    ASSERT_TRUE(vst2.Load(TW_WAVE_SHAPER_VST2_FILE)) << vst2.GetError();
    ASSERT_NE(vst2.Create(), nullptr) << vst2.GetError();
    vst2.Open();
    vst2.Start(48000.0F, 256);
    ERect* rect = nullptr;
    ASSERT_EQ(vst2.Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    // The same build lays the editor out alike at the same size.
    ASSERT_EQ(rect->right - rect->left, width);
    ASSERT_EQ(rect->bottom - rect->top, height);

    TwXTestClient client;
    ASSERT_NE(client.GetDisplay(), nullptr);
    const Window host = client.CreateHostWindow(width, height);
    ASSERT_NE(host, 0U);
    const auto idle = [&] { vst2.Dispatch(effEditIdle); };
    const auto editorWindow = [&]() -> Window {
        XSync(client.GetDisplay(), False);
        const auto children = client.Children(host);
        return children.size() == 1 ? children[0] : 0;
    };
    ASSERT_EQ(vst2.Dispatch(effEditOpen, 0, 0,
                            reinterpret_cast<void*>(static_cast<std::uintptr_t>(host))),
              1);
    ASSERT_TRUE(
        PollUntil([&] { return editorWindow() != 0 && client.Viewable(editorWindow()); }, idle));
    const Window editor = editorWindow();

    const auto output = [&] {
        vst2.FillInputs(0.9F);
        vst2.ProcessReplacing(256);
        vst2.ProcessReplacing(256);
        return vst2.Output(0)[255];
    };
    const float before = output();
    // The identity shape: 0.9 in, 0.9 out at any dry/wet.
    EXPECT_NEAR(before, 0.9F, 1e-4);

    // The top end point dragged down to half the height.
    const int distance = height / 6;
    client.PressLeft(editor, end);
    constexpr int Steps = 8;
    for (int step = 1; step <= Steps; ++step) {
        client.MoveLeftHeld(editor, TwPoint{end.x, end.y + distance * step / Steps});
        idle();
    }
    client.ReleaseLeft(editor, TwPoint{end.x, end.y + distance});
    float after = before;
    EXPECT_TRUE(PollUntil(
        [&] {
            after = output();
            return std::fabs(after - before) > 0.01F;
        },
        idle))
        << "the drag did not reach the audio";
    EXPECT_LT(after, before);

    vst2.Dispatch(effEditClose);
    vst2.Close();
    XDestroyWindow(client.GetDisplay(), host);
}

} // namespace
