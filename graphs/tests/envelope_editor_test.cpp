// The envelope editors and the step sequencer: cancel restores what the caller had, the step
// sequence becomes a staircase envelope, and the control without an envelope ignores input.
#include "graphs/envelope/envelope_editor.h"

#include "controls/tests/control_test_peer.h"
#include "graphs/envelope/adsr_editor.h"
#include "graphs/envelope/signal_generator_editor.h"

#include "controls/basic/button.h"
#include "controls/tests/control_test_fixture.h"
#include "controls/value/tracker.h"
#include "graphs/graph_editor.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "styles/textured/default_style.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

class TwEnvelopeEditorTest : public TwControlTest {};

// Step i starts at minimumX + i * (maximumX - minimumX) / count and holds its value up to the next
// point. Four steps over -1 to 1 are 0.5 wide and start at -1, -0.5, 0 and 0.5; no point is placed
// at maximumX itself.
TEST_F(TwEnvelopeEditorTest, StepsBecomeAStaircaseOverTheRange) {
    struct Case {
        int count;
        double minimumX;
        double maximumX;
        std::vector<double> xs;
    };
    const Case cases[] = {
        {2, 0.0, 1.0, {0.0, 0.5}},
        {4, -1.0, 1.0, {-1.0, -0.5, 0.0, 0.5}},
        {0, 0.0, 1.0, {0.0}}, // clamped to one step
    };
    std::array<float, 32> values{};
    // A different value for each step, so a point that took its neighbour's value would be
    // noticed.
    for (int i = 0; i < 32; ++i) {
        values[i] = 0.1F * static_cast<float>(i);
    }
    for (const Case& c : cases) {
        TwEnvelope envelope;
        envelope.minimumX = c.minimumX;
        envelope.maximumX = c.maximumX;
        // The envelope is not empty before the fill. The count checked below leaves no room for
        // these points, so the fill has to replace them and not add to them.
        envelope.AddEndPoints(0.0, 0.0);
        TwFillEnvelopeWithSteps(envelope, c.count, values.data());
        // Fatal, because the loop below indexes xs by the envelope's own point count.
        ASSERT_EQ(envelope.GetPointCount(), static_cast<int>(c.xs.size())) << c.count;
        for (int i = 0; i < envelope.GetPointCount(); ++i) {
            const TwEnvelopePoint& point = *envelope.GetPoint(i);
            EXPECT_DOUBLE_EQ(point.x, c.xs[i]);
            // Compared as float because the steps are handed over as floats; 0.1F widened to
            // double is not the double 0.1.
            EXPECT_FLOAT_EQ(static_cast<float>(point.y), values[i]);
            EXPECT_EQ(point.type, TwEnvelopePointType::Stairs);
            EXPECT_EQ(point.curvature, 0.0);
            EXPECT_EQ(point.flags, TwEnvelopePoint::LoadFlags);
        }
    }
    // A non-finite step value becomes the bottom of the range.
    values[1] = std::numeric_limits<float>::quiet_NaN();
    // A new envelope with its default range, whose bottom is 0.
    TwEnvelope envelope;
    TwFillEnvelopeWithSteps(envelope, 2, values.data());
    EXPECT_EQ(envelope.GetPoint(1)->y, 0.0);
}

// The editor works directly on the caller's count and values and restores them from the state they
// had when it was built. The test changes the variables behind its back, which stands for any edit
// made while it is open.
TEST_F(TwEnvelopeEditorTest, StepSequencerCancelRestoresCountAndValues) {
    int count = 8;
    std::array<float, 32> values{};
    values.fill(0.25F);
    TwStepSequencerEditor editor(TwString("Steps"), TwString("Step sequencer"), &count,
                                 values.data());
    // Steps are bipolar: the bars run from -1 to 1, unlike the default envelope range that starts
    // at 0.
    EXPECT_EQ(editor.GetBarGraph().minimum, -1.0);
    EXPECT_EQ(editor.GetBarGraph().maximum, 1.0);
    EXPECT_EQ(editor.GetCountTracker()->GetName(), TwString("Count"));
    EXPECT_FALSE(editor.GetGraphEditor()->HasEditorFlag(TwGraphEditor::ZoomXFlag));
    EXPECT_FALSE(editor.GetGraphEditor()->HasEditorFlag(TwGraphEditor::ZoomYFlag));
    count = 3;
    values[0] = -1.0F;
    // Lies beyond the eight steps in use. Cancel has to restore the whole array of 32, because the
    // count may have been raised while editing.
    values[31] = 1.0F;
    // Called directly with empty parameters; no modal loop runs in this test.
    editor.OnCancel({});
    EXPECT_EQ(count, 8);
    EXPECT_EQ(values[0], 0.25F);
    EXPECT_EQ(values[31], 0.25F);
    EXPECT_EQ(editor.GetCancelButton()->GetModalValue(), 2);
    EXPECT_EQ(editor.GetOkButton()->GetModalValue(), 1);
}

TEST_F(TwEnvelopeEditorTest, StepSequencerCountStaysBetweenTwoAndThirtyTwo) {
    int count = 100;
    std::array<float, 32> values{};
    TwStepSequencerEditor editor(TwString("Steps"), TwString("Step sequencer"), &count,
                                 values.data());
    // The constructor already writes the clamped count back into the caller's variable, before any
    // input.
    EXPECT_EQ(count, 32);
    // Without the caller's storage the editor works on its own.
    TwStepSequencerEditor own(TwString("Own"), TwString("Step sequencer"), nullptr, nullptr);
    // With null pointers the count still has storage to point to, and it starts at 8.
    EXPECT_EQ(*own.GetBarGraph().count, 8);
}

// The window edits the caller's envelope in place, so cancel has to undo points, range and grid
// settings together.
TEST_F(TwEnvelopeEditorTest, EnvelopeEditorCancelRestoresPointsRangeAndSettings) {
    TwEnvelope envelope;
    envelope.AddEndPoints(0.2, 0.8);
    envelope.snapToGridX = true;
    {
        // The inner scope destroys the editor before the checks, so they see what the caller is
        // left with after the window is gone.
        TwEnvelopeEditor editor(TwString("EnvelopeEditor"), TwString("Envelope"), envelope);
        EXPECT_EQ(editor.GetGraph().GetEnvelope(), &envelope);
        EXPECT_EQ(editor.GetGraphEditor()->GetName(), TwString("graph"));
        envelope.GetPoint(0)->y = 0.9;
        // Makes three points, so restoring the values of the old points alone would not be enough:
        // the count has to return to two.
        envelope.AddPoint(TwEnvelopePoint(0.5, 0.5));
        envelope.maximumY = 4.0;
        envelope.snapToGridX = false;
        envelope.drawingMode = true;
        editor.OnCancel({});
    }
    ASSERT_EQ(envelope.GetPointCount(), 2);
    // Compared exactly: the value has to come back unchanged, without a detour through pixels or
    // text.
    EXPECT_EQ(envelope.GetPoint(0)->y, 0.2);
    EXPECT_EQ(envelope.maximumY, 1.0);
    EXPECT_TRUE(envelope.snapToGridX);
    EXPECT_FALSE(envelope.drawingMode);
}

TEST_F(TwEnvelopeEditorTest, ControlWithoutEnvelopeIsDisabledAndIgnoresInput) {
    TwTestControl window{nullptr, "W"};
    auto* control = new TwEnvelopeEditorControl(&window, TwString("Envelope"), nullptr);
    EXPECT_FALSE(control->GetFlags().IsEnabled());
    // One reference serves the whole test, because SetEnvelope changes what the graph shows and
    // not the graph itself.
    TwEnvelopeGraph& graph = control->GetGraph();
    // Without an envelope from the caller the graph still returns an empty one, so code that asks
    // for the envelope need not handle null.
    EXPECT_EQ(graph.GetEnvelope()->GetPointCount(), 0);
    EXPECT_FALSE(graph.HasGraphFlag(TwGraph::EnabledFlag));
    ASSERT_EQ(control->GetGraphEditor()->GetGraphs().size(), 1U);

    TwEnvelope envelope;
    envelope.AddEndPoints(0.0, 1.0);
    control->SetEnvelope(&envelope);
    EXPECT_TRUE(control->GetFlags().IsEnabled());
    EXPECT_EQ(graph.GetEnvelope(), &envelope);
    control->SetEnvelope(nullptr);
    // The graph has to let go of the caller's envelope here; otherwise it would keep a pointer to
    // an object that the caller may destroy.
    EXPECT_NE(graph.GetEnvelope(), &envelope);
    EXPECT_EQ(envelope.GetPointCount(), 2); // the caller's envelope is left alone
}

// An embedded editor deleted between two siblings leaves the window's tab ring closed around
// it: the neighbours point at each other, not at the editor's deleted children.
TEST_F(TwEnvelopeEditorTest, DeletingAnEmbeddedEditorClosesTheTabRing) {
    struct Case {
        const char* name;
        std::function<TwControl*(TwControl&)> make;
    };
    // The editors are given these objects and references to them. They are declared ahead of the
    // windows made in the loop and so outlive the editors.
    TwEnvelope envelope;
    TwSignalGenerator generator;
    TwSignalGeneratorReference generatorReference{generator};
    TwADSR adsr;
    TwADSRReference adsrReference{adsr};
    const Case cases[] = {
        {"envelope",
         [&](TwControl& parent) -> TwControl* {
             return new TwEnvelopeEditorControl(&parent, TwString("Envelope"), &envelope);
         }},
        {"generator",
         [&](TwControl& parent) -> TwControl* {
             return new TwSignalGeneratorEditor(&parent, TwString("Generator"), generatorReference,
                                                false);
         }},
        {"adsr",
         [&](TwControl& parent) -> TwControl* {
             return new TwADSREditor(&parent, TwString("ADSR"), adsrReference, false, false,
                                     nullptr);
         }},
    };
    for (const Case& test : cases) {
        TwTestControl window{nullptr, "W"};
        auto* before = new TwTestControl(&window, "Before");
        TwControl* editor = test.make(window);
        // Created after the editor, so the editor's tab stops lie between the two siblings.
        auto* after = new TwTestControl(&window, "After");
        // Runs once, before the deletion. It is not repeated afterwards, so the links have to be
        // repaired by the deletion itself.
        window.BuildTabOrder();
        // Makes sure that the editor does put tab stops between the siblings. If it had none, the
        // checks after the deletion would hold without any repair.
        ASSERT_NE(TwControlTestPeer::GetNextTabStop(*before), after) << test.name;
        delete editor;
        EXPECT_EQ(TwControlTestPeer::GetNextTabStop(*before), after) << test.name;
        EXPECT_EQ(TwControlTestPeer::GetPreviousTabStop(*after), before) << test.name;
    }
}

// A captioned editor under the default style holds the style's caption panel among its
// children; the window deleted from the top lets the style drop the panel exactly once.
TEST(TwEnvelopeEditorStyleTest, ACaptionedEditorDeletesWithItsWindow) {
    struct Case {
        const char* name;
        std::function<TwControl*(TwControl&)> make;
    };
    TwEnvelope envelope;
    TwSignalGenerator generator;
    TwSignalGeneratorReference generatorReference{generator};
    TwADSR adsr;
    TwADSRReference adsrReference{adsr};
    const Case cases[] = {
        {"envelope",
         [&](TwControl& parent) -> TwControl* {
             return new TwEnvelopeEditorControl(&parent, TwString("Envelope"), &envelope);
         }},
        {"generator",
         [&](TwControl& parent) -> TwControl* {
             return new TwSignalGeneratorEditor(&parent, TwString("Generator"), generatorReference,
                                                false);
         }},
        {"adsr",
         [&](TwControl& parent) -> TwControl* {
             return new TwADSREditor(&parent, TwString("ADSR"), adsrReference, false, false,
                                     nullptr);
         }},
    };
    auto windows =
        std::make_unique<TwWindows>(nullptr, std::make_unique<TwWindowSystemOffscreen>());
    // Takes a plain pointer; the unique_ptr above stays the owner.
    TwSetWindows(windows.get());
    // Comes before any control is made, so that the editors get this style's caption panel.
    TwInstallDefaultStyle(*windows);
    for (const Case& test : cases) {
        auto window = std::make_unique<TwControl>(nullptr, TwString("W"));
        window->SetControlTypeValue(TwControlType::Window);
        window->SetSizeValue({400, 300});
        TwControl* editor = test.make(*window);
        // The caption is what gives the editor its panel; without one the test would have nothing
        // to delete twice.
        editor->SetCaption(TwString("Caption"), TwCaptionType::Small);
        editor->SetSizeValue({400, 300});
        new TwTestControl(window.get(), "After");
        TwWindowCreation creation;
        creation.size = {400, 300};
        window->SetNativeWindow(windows->GetWindowSystem().CreateNativeWindow(creation));
        // The window is not opened through a show call: the native window and both flags are set
        // by hand, so that the layout below treats it as visible and realized.
        window->GetFlags().SetShown(true);
        window->GetFlags().SetRealized(true);
        window->UpdateLayout();
        bool hasPanel = false;
        for (const TwControl* child : editor->GetChildren()) {
            hasPanel = hasPanel || child->GetName() == TwString("CaptionPanel");
        }
        // Checks the precondition of the test: the panel is among the editor's children just
        // before the window is deleted.
        ASSERT_TRUE(hasPanel) << test.name;
        // Deletes from the top while the window manager and its style still exist, so the style
        // can take part in the clean-up.
        window.reset();
    }
    // Clears the global pointer before windows goes out of scope and destroys what it points to.
    TwSetWindows(nullptr);
}

} // namespace
