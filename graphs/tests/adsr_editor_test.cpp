// The ADSR editor: its trackers set the ADSR's times and levels, the preview spans 0 to 1, and
// custom mode edits the drawn shapes.
#include "graphs/envelope/adsr_editor.h"

#include "controls/core/caption_button.h"
#include "controls/layouts/grid_layout.h"
#include "controls/tests/control_test_fixture.h"
#include "controls/value/selector.h"
#include "controls/value/tracker.h"
#include "graphs/graph_editor.h"
#include "graphs/tests/golden_picture.h"
#include "raster/drawer_to_bitmap.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Drives a real ADSR editor inside a test window and checks both directions: a moved tracker must
// reach the ADSR's fields and its rebuilt curve, and the ADSR must come back as the preview or as
// an editable shape. The fixture holds the ADSR, the editor bound to it and a counter of the
// editor's notifications. The tests call the editor's handlers directly after changing a control,
// so no event loop is needed. Layout, page switching and one golden picture are covered with the
// same fixture.
class TwADSREditorTest : public TwControlTest {
protected:
    // The members are built in declaration order, so the editor already exists when this body
    // runs. The ADSR is updated before Refresh, which lets the preview start from a built curve,
    // and the counter is attached last so that the set-up is not counted.
    TwADSREditorTest() {
        adsr.Update();
        window.SetSizeValue({500, 300});
        editor->SetSizeValue({500, 300});
        MakeWindow(window);
        window.UpdateLayout();
        editor->Refresh();
        notifies.target = this;
        editor->GetNotifyEvent().AddHandler(&notifies, &Counter::On);
    }

    // The counter lives in a nested event target and reaches the fixture through a pointer, which
    // the constructor sets before the handler is added.
    struct Counter : TwEventTarget {
        TwADSREditorTest* target = nullptr;
        void On(const TwOnNotifyParams&) { ++target->notified; }
    };

    // Sets a tracker's value position and runs its change handler.
    void Move(const char* name, double position, bool custom = false) {
        // The flag picks the normal or the custom page's tracker. A failed ASSERT leaves this
        // helper alone, not the calling test, which goes on with its own checks.
        TwTracker* tracker = editor->FindTracker(name, custom);
        ASSERT_NE(tracker, nullptr) << name;
        tracker->GetValue()->SetPosition(position);
        editor->OnTrackerChanged({});
    }

    const TwEnvelope& Preview() { return *editor->GetGraph().GetEnvelope(); }

    // Members are destroyed in reverse order, so the window goes before the ADSR that its editor
    // refers to.
    TwADSR adsr;
    TwADSRReference reference{adsr};
    TwTestControl window{nullptr, "W"};
    TwADSREditor* editor =
        new TwADSREditor(&window, TwString("ADSR"), reference, false, false, nullptr);
    Counter notifies;
    int notified = 0;
};

TEST_F(TwADSREditorTest, TrackersSetTheTimesAndLevels) {
    struct Case {
        const char* tracker;
        double position;
        std::function<double()> setting;
        double expected;
    };
    // Each lambda reads its field after the move. At position 0.5 a time is 10 * 0.0625 = 0.625 s,
    // and at 0.25 it is 0.0390625 s. The shape trackers span -1 to 1, so their ends are tested,
    // while Sustain and Smoothing take the position as it is.
    const Case cases[] = {
        // Time trackers move on a fourth-power scale of 0 to 10 s.
        {"Attack", 0.5, [&] { return adsr.attack; }, 10.0 * std::pow(0.5, 4)},
        {"Delay", 1.0, [&] { return adsr.delay; }, 10.0},
        {"Hold", 0.0, [&] { return adsr.hold; }, 0.0},
        {"Decay", 0.5, [&] { return adsr.decay; }, 10.0 * std::pow(0.5, 4)},
        {"Release", 0.25, [&] { return adsr.release; }, 10.0 * std::pow(0.25, 4)},
        {"Sustain", 1.0, [&] { return adsr.sustain; }, 1.0},
        {"AttackShape", 0.0, [&] { return adsr.attackShape; }, -1.0},
        {"ReleaseShape", 1.0, [&] { return adsr.releaseShape; }, 1.0},
        {"Smoothing", 0.5, [&] { return adsr.smoothing; }, 0.5},
    };
    // The moves add up on one ADSR; nothing is reset between the cases, so the release set here is
    // still in force for the length check below.
    for (const Case& c : cases) {
        Move(c.tracker, c.position);
        EXPECT_NEAR(c.setting(), c.expected, 1e-9) << c.tracker;
    }
    // One notification for each move: setting the position by itself must not add a second one.
    EXPECT_EQ(notified, static_cast<int>(std::size(cases)));
    // The ADSR was rebuilt from the new times: release 10 * 0.25^4 s at 44100 per second.
    EXPECT_NEAR(adsr.GetReleaseEnd() - adsr.GetReleaseStart(), 10.0 * std::pow(0.25, 4) * 44100.0,
                1.0);
}

TEST_F(TwADSREditorTest, FourColumnGridGivesDelayHoldAndSustainRowsOfTheirOwn) {
    // The grid is the last layout of the tracker panel. The cast to a reference throws if it is
    // some other layout, which fails the test at once.
    auto& grid = dynamic_cast<TwLayoutGrid&>(*editor->GetTrackerGrid()->GetLayouts().back());
    EXPECT_EQ(grid.GetColumnCount(), 4);
    // A null entry demands an empty cell, so a row without a shape tracker may not be filled up by
    // the next pair. The table is indexed by row first, GetCell by column first.
    const char* rows[][4] = {{"DelayLabel", "Delay", nullptr, nullptr},
                             {"AttackLabel", "Attack", "AttackShapeLabel", "AttackShape"},
                             {"HoldLabel", "Hold", nullptr, nullptr},
                             {"DecayLabel", "Decay", "DecayShapeLabel", "DecayShape"},
                             {"SustainLabel", "Sustain", nullptr, nullptr},
                             {"ReleaseLabel", "Release", "ReleaseShapeLabel", "ReleaseShape"},
                             {"SmoothingLabel", "Smoothing", nullptr, nullptr}};
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 4; ++column) {
            TwControl* cell = grid.GetCell(column, row);
            if (rows[row][column] == nullptr) {
                EXPECT_EQ(cell, nullptr) << row << "," << column;
            } else {
                ASSERT_NE(cell, nullptr) << row << "," << column;
                EXPECT_EQ(Utf8(cell->GetName()), rows[row][column]);
            }
        }
    }
    EXPECT_EQ(editor->GetMinClientSize().x, 340);
    // The two-column form puts a shape tracker on a row below its time instead of in column 3
    // beside it, which is why "AttackShape" is looked up at column 1, row 2.
    TwADSREditor compact(&window, TwString("compact"), reference, true, true, nullptr);
    auto& pairs = dynamic_cast<TwLayoutGrid&>(*compact.GetTrackerGrid()->GetLayouts().back());
    EXPECT_EQ(pairs.GetColumnCount(), 2);
    EXPECT_EQ(Utf8(pairs.GetCell(1, 2)->GetName()), "AttackShape");
}

TEST_F(TwADSREditorTest, PreviewIsTheBuiltCurveScaledToOne) {
    const TwEnvelope& built = adsr.GetEnvelope();
    const TwEnvelope& preview = Preview();
    // The loop dereferences points of both curves by the same index, so differing counts must end
    // the test here.
    ASSERT_EQ(preview.GetPointCount(), built.GetPointCount());
    EXPECT_EQ(preview.maximumX, 1.0);
    const double width = built.maximumX;
    // Times are divided by the built curve's width and levels are left alone: in a curve 44100
    // wide, a point at 11025 appears at 0.25 with the same y.
    for (int i = 0; i < preview.GetPointCount(); ++i) {
        EXPECT_DOUBLE_EQ(preview.GetPoint(i)->x, built.GetPoint(i)->x / width) << i;
        EXPECT_EQ(preview.GetPoint(i)->y, built.GetPoint(i)->y) << i;
    }
    EXPECT_DOUBLE_EQ(preview.GetPoint(preview.GetPointCount() - 1)->x, 1.0)
        << "the release ends at x = 1";
    EXPECT_FALSE(editor->GetGraph().HasGraphFlag(TwGraph::EnabledFlag)) << "not editable";
    EXPECT_FALSE(editor->GetNormalGraphEditor()->HasEditorFlag(TwGraphEditor::ZoomXFlag));
    EXPECT_FALSE(editor->GetNormalGraphEditor()->HasEditorFlag(TwGraphEditor::AxisLinesFlag));
    EXPECT_TRUE(editor->GetCustomGraphEditor()->HasEditorFlag(TwGraphEditor::ZoomYFlag));

    // Sustain 1: no decay corner below the peak.
    Move("Sustain", 1.0);
    // With the sustain at the peak every point sits at 0 or at 1; a level in between would be a
    // leftover decay corner. The preview is fetched again because the move rebuilt it.
    for (const TwEnvelopePoint* point : Preview().GetPoints()) {
        EXPECT_TRUE(point->y == 0.0 || point->y == 1.0) << point->x << " " << point->y;
    }
}

TEST_F(TwADSREditorTest, CustomModeEditsTheDrawnShapes) {
    // The same button serves both switches of this test. Its toggle cell is written by hand and
    // the handler is called afterwards, in the order a real click would need: the handler reads
    // the new state.
    TwCaptionButton* button = editor->GetCustomButton();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsSwitched());
    *button->toggle = 1;
    editor->OnCustomClick({});
    EXPECT_TRUE(adsr.custom);
    EXPECT_TRUE(editor->GetCustomPage()->GetFlags().IsVisible());
    EXPECT_FALSE(editor->GetNormalPage()->GetFlags().IsVisible());
    EXPECT_NE(editor->FindTracker("Attack", true), nullptr);

    // "Attack" edits the attack-decay shape in place; after the update the curve follows it.
    editor->GetSelector()->SetSelectedRef(TwStateRef<std::int32_t>::Value(TwADSREditor::AttackPart),
                                          false);
    editor->OnSelectorChanged({});
    // The pointers are compared, not the contents: the graph must edit the ADSR's own shape, so
    // that no copying back is needed.
    EXPECT_EQ(editor->GetGraph().GetEnvelope(), &adsr.customAttackDecayShape);
    EXPECT_TRUE(editor->GetGraph().HasGraphFlag(TwGraph::EnabledFlag));
    // The shape's third point sets the level at the end of the decay. Changing it does not touch
    // the built curve until OnGraphChanged has run.
    adsr.customAttackDecayShape.GetPoint(2)->y = 0.25;
    editor->OnGraphChanged({});
    const double decayEnd = adsr.GetDecayEnd();
    TwEnvelopeComputer& computer = adsr.GetComputer();
    // Rewind comes first because the computer keeps a position. Times are in samples, so this
    // reads one sample after the decay's end, where the level should be held at the 0.25 just set.
    computer.Rewind(decayEnd + 1.0);
    EXPECT_NEAR(computer.Seek(decayEnd + 1.0), 0.25, 1e-3);

    editor->GetSelector()->SetSelectedRef(
        TwStateRef<std::int32_t>::Value(TwADSREditor::ReleasePart), false);
    editor->OnSelectorChanged({});
    EXPECT_EQ(editor->GetGraph().GetEnvelope(), &adsr.customReleaseShape);

    *button->toggle = 0;
    editor->OnCustomClick({});
    EXPECT_FALSE(adsr.custom);
    EXPECT_TRUE(editor->GetNormalPage()->GetFlags().IsVisible());
    EXPECT_NE(editor->GetGraph().GetEnvelope(), &adsr.customReleaseShape) << "the preview again";
}

// The graph is shown by one editor at a time: the editor of the shown page holds it, once.
TEST_F(TwADSREditorTest, TheShownPagesEditorDrawsTheGraph) {
    // Counting the entries instead of searching for one also catches a graph that was added twice
    // to the same editor.
    const auto shown = [&](TwGraphEditor* view) {
        const std::vector<TwGraph*>& graphs = view->GetGraphs();
        return std::count(graphs.begin(), graphs.end(), &editor->GetGraph());
    };
    EXPECT_EQ(shown(editor->GetNormalGraphEditor()), 1) << "the preview is drawn";
    EXPECT_EQ(shown(editor->GetCustomGraphEditor()), 0);
    *editor->GetCustomButton()->toggle = 1;
    editor->OnCustomClick({});
    EXPECT_EQ(shown(editor->GetCustomGraphEditor()), 1);
    EXPECT_EQ(shown(editor->GetNormalGraphEditor()), 0);
    *editor->GetCustomButton()->toggle = 0;
    editor->OnCustomClick({});
    // An extra refresh on the normal page must not add the graph once more; the count stays 1.
    editor->Refresh();
    EXPECT_EQ(shown(editor->GetNormalGraphEditor()), 1);
    EXPECT_EQ(shown(editor->GetCustomGraphEditor()), 0);
}

// The preview of the default ADSR at 100 %, drawn by a graph editor of 160 x 80 set up as the
// editor's own.
TEST_F(TwADSREditorTest, PreviewMatchesItsGolden) {
    TwTestControl root{nullptr, "Preview"};
    root.SetSizeValue({160, 80});
    auto* view = new TwGraphEditor(&root, TwString("envelope"));
    view->SetSizeValue({160, 80});
    // The flags are copied from the editor's own view, so a change to its set-up shows in the
    // picture as well.
    view->SetEditorFlags(editor->GetNormalGraphEditor()->GetEditorFlags());
    view->AddGraph(&editor->GetGraph(), true);
    MakeWindow(root);
    // Positions must be settled before the clip rectangles are taken from them, and both before
    // anything is drawn.
    root.UpdateLayout();
    root.UpdateClipRects();
    TwBitmap bitmap(TwSize{160, 80}, false);
    // An opaque, even background gives blended edges the same result in each run.
    std::fill(bitmap.GetPixels(), bitmap.GetPixels() + 160 * 80, TwColor{235, 235, 235, 255});
    TwDrawerToTwBitmap drawer(&bitmap);
    view->DrawContents(drawer);
    // The graph belongs to the fixture's editor and is merely lent to this view, so it is taken
    // out before the view goes with its root.
    view->ForgetGraph(&editor->GetGraph());

    ExpectGoldenPicture(bitmap, "adsr_preview");
}

} // namespace
