// The compressor's editor inside a stand-in host window on a display (DISPLAY, else a private
// Xvfb) through the VST 2.4 test host: with the custom shape on, a drag of the shape's top end
// point from a second X client changes the audio the host gets. Every wait has a deadline.
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "foundation/sync/lock.h"
#include "graphs/graph_editor.h"
#include "plugins/compressor/compressor_audio_effect_plugin.h"
#include "plugins/compressor/compressor_editor.h"
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst2_test_host.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

// Xlib last: its macros clash with names in other headers.
#include <X11/Xlib.h>

namespace {

using Effect = TwCompressorAudioEffectPlugin;

std::intptr_t Interface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<Effect>(effect, code, message);
}

// Where the editor of the same build at the same size, custom shape on, shows the shape's top
// end point, as the off-screen window system lays it out; (-1, -1) when it cannot be found.
TwPoint TopEndPointOfEditor(int& width, int& height) {
    TwHeadlessEditorGui gui;
    std::unique_ptr<TwAudioPlugin> plugin(
        TwCreateDeliverablePluginInstance(TwDeliverableRow("TwCompressor"), &Interface));
    auto* adapter = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
    auto* effect = adapter != nullptr ? dynamic_cast<Effect*>(adapter->GetEffect()) : nullptr;
    TwEffectEditorRoot* root = effect != nullptr ? TwHeadlessEditorGui::Open(*adapter) : nullptr;
    TwPoint point{-1, -1};
    if (root == nullptr) {
        return point;
    }
    {
        TwLocker locker(effect->GetLock());
        effect->GetParameter(Effect::CustomShapeIndex).switchValues.value = 1;
        effect->OnParametersChanged();
    }
    effect->ProcessUpdate();
    TwBitmap pixels;
    TwHeadlessEditorGui::Capture(*root, pixels);
    width = pixels.GetWidth();
    height = pixels.GetHeight();
    TwCompressorEditor& contents = effect->GetEditorContents();
    const TwEnvelope& shape = effect->GetCustomShape();
    if (TwGraphEditor* editor = contents.GetShapeEditor(); editor && shape.GetPointCount() >= 2) {
        const TwEnvelopePoint& end = *shape.GetPoint(shape.GetPointCount() - 1);
        const TwEnvelopeGraph& graph = contents.GetCustomShapeGraph();
        const TwPoint origin = editor->GetWindowOrigin();
        point = {origin.x + static_cast<int>(std::lround(graph.ValueToPixelX(end.x))),
                 origin.y + static_cast<int>(std::lround(graph.ValueToPixelY(end.y)))};
    }
    adapter->DestroyEditor();
    return point;
}

TEST(CompressorDisplayTest, DraggingTheCustomShapeFromAnotherClientChangesTheAudio) {
    std::string failure;
    ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Shared, failure)) << failure;
    TwUseTemporaryTestHome();
    int width = 0;
    int height = 0;
    const TwPoint end = TopEndPointOfEditor(width, height);
    ASSERT_GE(end.x, 0);

    TwVst2TestHost vst2;
    ASSERT_TRUE(vst2.Load(TW_COMPRESSOR_VST2_FILE)) << vst2.GetError();
    ASSERT_NE(vst2.Create(), nullptr) << vst2.GetError();
    vst2.Open();
    vst2.Start(48000.0F, 480);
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

    // The steady output of a constant loud input.
    const auto output = [&] {
        for (int block = 0; block < 20; ++block) {
            vst2.FillInputs(0.9F);
            vst2.ProcessReplacing(480);
        }
        return vst2.Output(0)[479];
    };
    // The custom shape switched on with the editor open, as the end point was found: it starts
    // from the standard curve, and the GUI-side update makes it editable.
    vst2.SetParameter(Effect::CustomShapeIndex, 1.0F);
    const float before = output();
    ASSERT_GT(before, 0.1F);
    for (int round = 0; round < 4; ++round) { // past a few ticks of the editor's timer
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        idle();
    }

    const int distance = height / 8;
    client.PressLeft(editor, end);
    constexpr int Steps = 8;
    for (int step = 1; step <= Steps; ++step) {
        client.MoveLeftHeld(editor, TwPoint{end.x, end.y + distance * step / Steps});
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
