// A generator's drawn shape in an envelope graph on a private X display: a second X client drags
// the shape's peak down, the owner rebuilds the generator on the graph's change, and the
// generator's rendered output follows the new shape.
#include "graphs/envelope/envelope_graph.h"

#include "controls/core/top_window.h"
#include "controls/layouts/client_layout.h"
#include "controls/tests/flat_test_style.h"
#include "envelopes/signal_generator.h"
#include "graphs/graph_editor.h"
#include "platform/x11/window_system_x11.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The owner of the generator: rebuilds it when the graph announces a change.
struct GeneratorOwner : TwEventTarget {
    void OnChanged(const TwOnNotifyParams&) {
        generator.Update();
        ++updates;
    }
    // One cycle rendered as a block of the audio thread reads it.
    std::vector<float> Render(int samples) const {
        std::vector<float> block(static_cast<std::size_t>(samples));
        const TwSignalGenerator::Reader reader(generator);
        for (int i = 0; i < samples; ++i) {
            block[static_cast<std::size_t>(i)] = reader.GetValue(static_cast<double>(i) / samples);
        }
        return block;
    }

    TwSignalGenerator generator;
    int updates = 0;
};

class TwEnvelopeGraphX11Test : public ::testing::Test {
protected:
    static constexpr int Width = 500;
    static constexpr int Height = 360;

    void SetUp() override {
        std::string failure;
        ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Private, failure)) << failure;
        module.SetName("TwEnvelopeGraphX11Test");
        windows = std::make_unique<TwWindows>(&module, std::make_unique<TwWindowSystemX11>());
        TwSetWindows(windows.get());
        auto style = std::make_unique<FlatTestStyle>();
        style->Initialize(windows.get());
        windows->SetDefaultStyle(std::move(style));
        // The drawn shape alone: the default envelope, its peak of 1 at x 0.25.
        owner.generator.envelopeDepth = 1.0;
        owner.generator.Update();
        graph.SetEnvelope(&owner.generator.envelope, false);
        graph.SetLock(&owner.generator.GetLock());
        graph.changed.AddHandler(&owner, &GeneratorOwner::OnChanged);
        window = std::make_unique<TwWindow>(nullptr, TwString("ShapeWindow"), TwString("Shape"));
        window->GetFlags().SetAutoSaveState(false);
        window->GetFlags().SetEnableSaveState(false);
        editor = new TwGraphEditor(window.get(), TwString("Graph"));
        editor->SetEditorFlags(0);
        (new TwLayoutHorizontal(window.get()))->AddControl(editor);
        editor->AddGraph(&graph, true);
        user = std::make_unique<TwXTestClient>();
        ASSERT_NE(user->GetDisplay(), nullptr);
    }
    void TearDown() override {
        user.reset();
        window.reset();
        TwSetWindows(nullptr);
        windows.reset();
    }

    TwXTestClient::XWindow Native() const {
        return static_cast<TwXTestClient::XWindow>(window->GetNativeWindow()->GetNativeHandle());
    }
    // An editor pixel in window coordinates.
    TwPoint InWindow(double px, double py) const {
        return TwPoint{editor->GetWindowOrigin().x + static_cast<int>(px),
                       editor->GetWindowOrigin().y + static_cast<int>(py)};
    }

    TwModule module;
    std::unique_ptr<TwWindows> windows;
    GeneratorOwner owner;
    TwEnvelopeGraph graph; // shown by the editor; TearDown ends the window first
    std::unique_ptr<TwWindow> window;
    TwGraphEditor* editor = nullptr; // a child of the window
    std::unique_ptr<TwXTestClient> user;
};

TEST_F(TwEnvelopeGraphX11Test, DraggingThePeakDownLowersTheRenderedOutput) {
    constexpr int Samples = 1024;
    window->SetMinimalSize({Width, Height});
    window->ShowWindow();
    window->Resize(Width, Height);
    const TwRect& area = editor->GetGraphArea();
    ASSERT_TRUE(WaitUntil(
        [&] {
            const TwRect& visible = editor->GetVisibleRect();
            return user->Viewable(Native()) && area.right - area.left > Width / 2 &&
                   visible.right >= area.right && visible.bottom >= area.bottom &&
                   windows->IsMouseInputAllowed();
        },
        window.get()));
    // The paint builds the curve the hit tests use.
    ASSERT_TRUE(WaitUntil(
        [&] { return graph.HitPoint(graph.ValueToPixelX(0.25), graph.ValueToPixelY(1.0)) == 1; },
        window.get()))
        << "the peak is under its pixel";
    const std::vector<float> before = owner.Render(Samples);
    EXPECT_NEAR(before[Samples / 4], 1.0, 1e-3);

    // The peak is dragged from 1 down to -0.5, to three quarters of the area's height.
    const double px = graph.ValueToPixelX(0.25);
    const double fromY = graph.ValueToPixelY(1.0);
    const double toY = graph.ValueToPixelY(-0.5);
    user->PressLeft(Native(), InWindow(px, fromY));
    ASSERT_TRUE(WaitUntil([&] { return graph.GetDragIndex() == 1; }, window.get()))
        << "the press finds the peak";
    user->MoveLeftHeld(Native(), InWindow(px, (fromY + toY) / 2));
    user->MoveLeftHeld(Native(), InWindow(px, toY));
    user->ReleaseLeft(Native(), InWindow(px, toY));
    const TwEnvelopePoint& peak = *owner.generator.envelope.GetPoint(1);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !graph.HasGraphFlag(TwEnvelopeGraph::DraggingFlag) && owner.updates > 0 &&
                   std::fabs(peak.y + 0.5) < 0.02;
        },
        window.get()))
        << "the point follows the pointer and the owner rebuilds the generator; y " << peak.y;
    EXPECT_NEAR(peak.x, 0.25, 0.01) << "a vertical drag keeps the point's place";

    // Rendered afterwards, the cycle follows the new shape: the peak is gone, the trough stays.
    const std::vector<float> after = owner.Render(Samples);
    EXPECT_NEAR(after[Samples / 4], peak.y, 0.01);
    EXPECT_NEAR(after[3 * Samples / 4], before[3 * Samples / 4], 1e-4);
    float highest = -2.0F;
    for (const float value : after) {
        highest = std::max(highest, value);
    }
    EXPECT_LT(highest, 0.1F) << "nothing of the old peak is left";
}

} // namespace
