// The envelope point menu: its items, their handlers and the commands that end it.
#include "graphs/envelope/envelope_point_menu.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/static_controls.h"
#include "controls/layouts/side_layout.h"
#include "controls/value/selector.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/sync/lock.h"
#include "graphs/envelope/envelope_editor.h"
#include "graphs/envelope/segment_shape_icons.h"
#include "graphs/graph_editor.h"
#include "plugin/random_generator.h"

#include <algorithm>
#include <utility>

namespace {

TwString Translated(const char* text) {
    return TranslateText(text, TwString());
}

} // namespace

// The list holds plain pointers to points that belong to the envelope, so it must be emptied
// whenever those points may have been removed. The position is kept because an insertion happens
// after the menu has closed, when the mouse is elsewhere.
TwEnvelopeGraphMenu::TwEnvelopeGraphMenu(TwGraphEditor& editor, TwEnvelopeGraph& graph,
                                         TwPoint position, std::vector<TwEnvelopePoint*> points,
                                         bool offerInsert)
    : TwWindowMenu(TwString("EnvelopeMenu")), editor(editor), graph(graph),
      envelope(*graph.GetEnvelope()), points(std::move(points)), position(position) {
    TwGuardEntry("TwEnvelopeGraphMenu::TwEnvelopeGraphMenu", [&] { Build(offerInsert); });
}

TwEnvelopeGraphMenu::~TwEnvelopeGraphMenu() = default;

// Copies the current settings into choices under the lock, then creates the controls without it.
// The controls edit the cells in choices, and their handlers carry the new values over to the
// envelope or the points. Which items appear depends on the grids, on offerInsert and on how many
// points are listed.
void TwEnvelopeGraphMenu::Build(bool offerInsert) {
    const auto listed = static_cast<int>(points.size());
    {
        TwLocker locker(graph.GetLock());
        lockedCount = static_cast<int>(
            std::count_if(points.begin(), points.end(),
                          [](const TwEnvelopePoint* point) { return point->IsLocked(); }));
        // This test comes first, so an envelope with a single point gets the title for all points.
        // Three points listed out of five give "Properties of 3 points".
        if (listed == envelope.GetPointCount()) {
            title = Translated("Properties of all points");
        } else if (listed == 1) {
            title = Translated("Point properties");
        } else {
            title = TwFormat(Translated("Properties of {0} points"))
                        .Insert(static_cast<std::int64_t>(listed))
                        .GetString();
        }
        choices.drawingMode = envelope.drawingMode ? 1 : 0;
        // The box is checked only if no listed point is unlocked: two locked out of three leave it
        // unchecked.
        choices.locked = lockedCount == listed ? 1 : 0;
        choices.snapX = envelope.snapToGridX ? 1 : 0;
        choices.snapY = envelope.snapToGridY ? 1 : 0;
        if (listed > 0) {
            // The listed points may differ, so the first one stands for all of them in the
            // controls. Nothing is made equal until the user changes a control, and then only that
            // property is.
            const TwEnvelopePoint& first = *points.front();
            choices.shape = first.type;
            choices.lockSides = first.IsLockSides() ? 1 : 0;
            choices.proportional = first.IsProportional() ? 1 : 0;
            choices.faster = first.smoothingType != 0 ? 1 : 0;
        }
    }
    SetCaption(title, TwCaptionType::NoCaption);
    auto* top = new TwLayoutTop(this);
    auto checkBox = [&](TwControl* parent, TwLayoutTop& layout, const char* name,
                        const char* caption, const char* info, std::int32_t* cell,
                        void (TwEnvelopeGraphMenu::*handler)(const TwOnNotifyParams&)) {
        // The box reads and writes the cell through its address, so the cell has to outlive the
        // box. That is why the choices are a member and not local to this method.
        auto* box = new TwCheckBoxWithInfo(parent, TwString(name), Translated(caption),
                                           Translated(info), TwStateRef<std::int32_t>::Cell(cell));
        box->GetNotifyEvent().AddHandler(this, handler);
        layout.AddControl(box);
        return box;
    };
    // Sets neither a result nor a handler. The caller adds a modal value, which ApplyResult
    // evaluates after the menu has closed, or a click handler, which acts while it is still open.
    auto button = [&](TwControl* parent, TwLayoutTop& layout, const char* name, const char* caption,
                      const char* info) {
        auto* item =
            new TwButtonWithInfo(parent, TwString(name), Translated(caption), Translated(info), -1);
        layout.AddControl(item);
        return item;
    };
    checkBox(this, *top, "DrawingMode", "Drawing mode",
             "Drawing mode hides smoothing and curvatures and lets you draw the shape.",
             &choices.drawingMode, &TwEnvelopeGraphMenu::OnGlobalChange);
    checkBox(this, *top, "Locked", "Locked", "Locked points cannot be moved or changed.",
             &choices.locked, &TwEnvelopeGraphMenu::OnLockChange);
    const char* snapInfo = "In snap to grid mode most operations are moved to the nearest grid.";
    // Without grid lines there is nothing to snap to, so the box is left out and snapX stays null.
    // OnGlobalChange relies on that null to leave the setting alone.
    if (!editor.GetGridX().empty()) {
        snapX = checkBox(this, *top, "SnaptogridX", "Snap to grid X", snapInfo, &choices.snapX,
                         &TwEnvelopeGraphMenu::OnGlobalChange);
    }
    if (!editor.GetGridY().empty()) {
        snapY = checkBox(this, *top, "SnaptogridY", "Snap to grid Y", snapInfo, &choices.snapY,
                         &TwEnvelopeGraphMenu::OnGlobalChange);
    }
    if (offerInsert) {
        TwButton* insert =
            button(this, *top, "Insert", "Insert point", "Creates a point at mouse position.");
        insert->SetModalValue(InsertResult);
        // The item stays visible but disabled once the graph holds its maximum number of points.
        insert->SetEnabled(envelope.GetPointCount() < graph.maximumPointCount);
    }
    button(this, *top, "StepSequencer", "Step sequencer",
           "Generates the envelope from step sequencer.")
        ->clickEvent.AddHandler(this, &TwEnvelopeGraphMenu::OnStepSequencer);
    // The two outer points keep their places, so at least one more is needed between them.
    if (listed >= 3) {
        button(this, *top, "Distribute", "Distribute points", "Makes all points equally spaced.")
            ->clickEvent.AddHandler(this, &TwEnvelopeGraphMenu::OnDistribute);
    }
    // Everything below works on listed points. With none, the members set further down, such as
    // clearPoints and shapeSelector, are not assigned here.
    if (listed < 1) {
        return;
    }
    button(this, *top, "Randomize", "Randomize", "Modifies Y coordinates slightly.")
        ->clickEvent.AddHandler(this, &TwEnvelopeGraphMenu::OnRandomize);
    clearPoints = button(this, *top, "Clear", "Clear points", "Deletes all points.");
    clearPoints->SetModalValue(ClearResult);
    clearPoints->SetEnabled(envelope.GetPointCount() > graph.minimumPointCount);

    auto* curvature = new TwPanel(this, TwString("Curvature"));
    curvature->SetCaption(Translated("Curvature"), TwCaptionType::Small);
    top->AddControl(curvature);
    auto* curvatureStack = new TwLayoutTop(curvature);
    shapeSelector = new TwSelector(curvature, TwString("Value"));
    // The items are added in the order of the type numbers, so the selected index in choices.shape
    // is at the same time the type written to the points.
    for (int type = 0; type < TwEnvelopePointType::Count; ++type) {
        shapeSelector->AddItem(TwSegmentShapeIconContent(type));
    }
    shapeSelector->SetSelectedRef(TwStateRef<std::int32_t>::Cell(&choices.shape), false);
    shapeSelector->GetNotifyEvent().AddHandler(this, &TwEnvelopeGraphMenu::OnCurvatureChange);
    curvatureStack->AddControl(shapeSelector);
    clearCurvature = button(curvature, *curvatureStack, "Clear", "Clear curvature",
                            "Makes the curvature default value, thus straight line.");
    clearCurvature->clickEvent.AddHandler(this, &TwEnvelopeGraphMenu::OnClearCurvature);

    auto* smoothing = new TwPanel(this, TwString("Smoothing"));
    smoothing->SetCaption(Translated("Smoothing"), TwCaptionType::Small);
    top->AddControl(smoothing);
    auto* smoothingStack = new TwLayoutTop(smoothing);
    checkBox(smoothing, *smoothingStack, "LockSides", "Lock sides",
             "If enabled smoothing factor will be equal on both sides.", &choices.lockSides,
             &TwEnvelopeGraphMenu::OnLockSidesChange);
    checkBox(smoothing, *smoothingStack, "Proportional", "Proportional",
             "If enabled the smoothing area size will be defined by the smaller side.",
             &choices.proportional, &TwEnvelopeGraphMenu::OnProportionalChange);
    checkBox(smoothing, *smoothingStack, "FasterSmoothness", "Faster smoothing",
             "Enables slightly faster algorithm, which can however often cause unnecessary "
             "curving.",
             &choices.faster, &TwEnvelopeGraphMenu::OnSmoothnessCheckChange);
    clearSmoothing = button(smoothing, *smoothingStack, "Clear", "Clear smoothing",
                            "Makes the smoothing length zero, thus disabled.");
    clearSmoothing->clickEvent.AddHandler(this, &TwEnvelopeGraphMenu::OnClearSmoothing);
}

// Searches the control tree below the menu with a stack instead of recursion. All children of a
// control are compared before any of their own children, so a name directly on the menu wins over
// the same name inside a panel; this matters for "Clear", which is used at both levels. Returns
// null if nothing matches.
TwControl* TwEnvelopeGraphMenu::FindItem(const char* name) const {
    const TwString wanted(name);
    std::vector<const TwControl*> pending{this};
    while (!pending.empty()) {
        const TwControl* control = pending.back();
        pending.pop_back();
        for (TwControl* child : control->GetChildren()) {
            if (child->GetName() == wanted) {
                return child;
            }
            pending.push_back(child);
        }
    }
    return nullptr;
}

// Opens the menu at the mouse cursor and waits until it closes. Actions chosen through a modal
// value are carried out only then, in ApplyResult.
std::int32_t TwEnvelopeGraphMenu::ExecuteMenu() {
    return TwGuardEntry(
        "TwEnvelopeGraphMenu::ExecuteMenu",
        [&] {
            SetPositionValue(GetCursorPos());
            return ApplyResult(ShowModal(nullptr));
        },
        std::int32_t{0});
}

// Carries out an insertion or a clearing and returns 0 for both. Other results are returned
// relative to ClearResult, so ClearResult + 2 comes back as 2.
std::int32_t TwEnvelopeGraphMenu::ApplyResult(std::int32_t result) {
    if (result == InsertResult) {
        graph.InsertPoint(position.x, position.y, 0);
        editor.Invalidate();
        return 0;
    }
    if (result == ClearResult) {
        {
            TwLocker locker(graph.GetLock());
            TwOwningList<TwEnvelopePoint>& list = envelope.GetPoints();
            // Runs backwards because removing an entry moves up the ones after it. Going forwards,
            // the entry following a removed one would be skipped.
            for (int i = list.Count() - 1; i >= 0; --i) {
                TwEnvelopePoint* point = list[i];
                // A point fixed in either direction survives the clearing, even if it is listed.
                if (point->IsFixedX() || point->IsFixedY()) {
                    continue;
                }
                if (std::find(points.begin(), points.end(), point) != points.end()) {
                    list.RemoveAt(i);
                }
            }
        }
        // The list still holds the addresses of the points just removed, so it is emptied before
        // anything else can use them.
        points.clear();
        PostNotify();
        return 0;
    }
    return result - ClearResult;
}

// Reports a change to the envelope and redraws. The callers in this menu release the graph's lock
// first, and new ones should do the same.
void TwEnvelopeGraphMenu::PostNotify() {
    graph.PostChange();
    editor.Invalidate();
}

// Shared by the handlers that set one property on all listed points. The change runs on each point
// under a single lock, and one notification follows for the whole group instead of one per point,
// so the function passed in should only touch the point.
template <typename Change>
void TwEnvelopeGraphMenu::ChangePoints(const char* where, Change change) {
    TwGuardEntry(where, [&] {
        {
            TwLocker locker(graph.GetLock());
            for (TwEnvelopePoint* point : points) {
                change(*point);
            }
        }
        PostNotify();
    });
}

// These settings belong to the envelope and not to single points, so they do not go through
// ChangePoints. The editor is redrawn, but no change is posted.
void TwEnvelopeGraphMenu::OnGlobalChange(const TwOnNotifyParams&) {
    {
        TwLocker locker(graph.GetLock());
        envelope.drawingMode = choices.drawingMode != 0;
        if (snapX != nullptr) {
            envelope.snapToGridX = choices.snapX != 0;
        }
        if (snapY != nullptr) {
            envelope.snapToGridY = choices.snapY != 0;
        }
    }
    editor.Invalidate();
}

void TwEnvelopeGraphMenu::OnLockChange(const TwOnNotifyParams&) {
    const bool locked = choices.locked != 0;
    ChangePoints("TwEnvelopeGraphMenu::OnLockChange", [locked](TwEnvelopePoint& point) {
        point.flags =
            locked ? point.flags | TwEnvelopePoint::Locked : point.flags & ~TwEnvelopePoint::Locked;
    });
    // After the change the listed points are either all locked or all unlocked, so the count
    // follows without going through them again.
    lockedCount = locked ? static_cast<int>(points.size()) : 0;
}

void TwEnvelopeGraphMenu::OnCurvatureChange(const TwOnNotifyParams&) {
    // The clamp keeps the type within the known shapes even if the cell holds something else: -1
    // becomes 0 and Count becomes Count - 1.
    const int type = std::clamp(choices.shape, 0, TwEnvelopePointType::Count - 1);
    ChangePoints("TwEnvelopeGraphMenu::OnCurvatureChange",
                 [type](TwEnvelopePoint& point) { point.type = type; });
}

void TwEnvelopeGraphMenu::OnLockSidesChange(const TwOnNotifyParams&) {
    const bool on = choices.lockSides != 0;
    // The handler sets only the flag and leaves the two lengths as they are. OnWheel makes them
    // equal the next time it changes such a point.
    ChangePoints("TwEnvelopeGraphMenu::OnLockSidesChange", [on](TwEnvelopePoint& point) {
        point.flags = on ? point.flags | TwEnvelopePoint::LockSides
                         : point.flags & ~TwEnvelopePoint::LockSides;
    });
}

void TwEnvelopeGraphMenu::OnProportionalChange(const TwOnNotifyParams&) {
    const bool on = choices.proportional != 0;
    ChangePoints("TwEnvelopeGraphMenu::OnProportionalChange", [on](TwEnvelopePoint& point) {
        point.flags = on ? point.flags | TwEnvelopePoint::Proportional
                         : point.flags & ~TwEnvelopePoint::Proportional;
    });
}

void TwEnvelopeGraphMenu::OnSmoothnessCheckChange(const TwOnNotifyParams&) {
    // One smoothing type is written to all listed points, even if they had different ones before.
    const int type =
        choices.faster != 0 ? TwEnvelopeSmoothingType::Mode2 : TwEnvelopeSmoothingType::Mode1;
    ChangePoints("TwEnvelopeGraphMenu::OnSmoothnessCheckChange",
                 [type](TwEnvelopePoint& point) { point.smoothingType = type; });
}

// Spaces the listed points evenly between the first and the last, which keep their places. This
// counts on the list being in order of x; Build offers the button from three points on.
void TwEnvelopeGraphMenu::OnDistribute(const TwOnClickParams&) {
    TwGuardEntry("TwEnvelopeGraphMenu::OnDistribute", [&] {
        {
            TwLocker locker(graph.GetLock());
            const std::size_t n = points.size();
            // The check is repeated here because front and back need a list that is not empty, and
            // the division needs n - 1 above zero.
            if (n >= 3) {
                const double first = points.front()->x;
                const double last = points.back()->x;
                for (std::size_t i = 1; i + 1 < n; ++i) {
                    // With five points from 0 to 1 the three inner ones land on 0.25, 0.5 and
                    // 0.75. The index is made a double first, as an integer division would give 0
                    // for each of them.
                    points[i]->x = first + (last - first) * static_cast<double>(i) / (n - 1);
                }
            }
        }
        PostNotify();
    });
}

void TwEnvelopeGraphMenu::OnRandomize(const TwOnClickParams&) {
    TwGuardEntry("TwEnvelopeGraphMenu::OnRandomize", [&] {
        {
            TwLocker locker(graph.GetLock());
            const double height = envelope.maximumY - envelope.minimumY;
            for (TwEnvelopePoint* point : points) {
                const int r = TwRandomDraw() - 16383;
                // The shift is a share of the envelope's height, so it suits any value range. With
                // a height of 2 and r at 8192 the point moves up by 2 * 0.1 * 8192 / 16384 = 0.1,
                // and a draw of 16383 leaves it where it is.
                point->y += height * 0.1 * r / 16384.0;
            }
            // Normalize is called once after all points have moved and still under the lock, so
            // others using the lock do not see the shifted values before it has run.
            envelope.Normalize();
        }
        PostNotify();
    });
}

// Does for all listed points what a double click on a curvature handle does for one: both
// curvature values go to zero while the shape type stays.
void TwEnvelopeGraphMenu::OnClearCurvature(const TwOnClickParams&) {
    ChangePoints("TwEnvelopeGraphMenu::OnClearCurvature", [](TwEnvelopePoint& point) {
        point.curvature = 0.0;
        point.curvatureX = 0.0;
    });
}

void TwEnvelopeGraphMenu::OnClearSmoothing(const TwOnClickParams&) {
    ChangePoints("TwEnvelopeGraphMenu::OnClearSmoothing", [](TwEnvelopePoint& point) {
        point.smoothX1 = 0.0;
        point.smoothX2 = 0.0;
    });
}

// Lets the user edit a step pattern and then rebuilds the envelope from it. The pattern is kept in
// the graph, so it is still there when the menu is opened again. The lock is not held while the
// dialog is open, only while the envelope is filled.
void TwEnvelopeGraphMenu::OnStepSequencer(const TwOnClickParams&) {
    TwGuardEntry("TwEnvelopeGraphMenu::OnStepSequencer", [&] {
        // A negative count means that no pattern exists yet; the first use starts with 8 steps,
        // all at the reset value.
        if (graph.stepCount < 0) {
            graph.stepCount = 8;
            graph.stepValues.fill(static_cast<float>(graph.stepResetValue));
        }
        TwStepSequencerEditor sequencer(TwString("EnvelopeStepSequencerEditor"),
                                        Translated("Step sequencer"), &graph.stepCount,
                                        graph.stepValues.data());
        // The bars get the envelope's own limits, so a step value can be used as a y value without
        // conversion.
        sequencer.GetBarGraph().minimum = envelope.minimumY;
        sequencer.GetBarGraph().maximum = envelope.maximumY;
        sequencer.GetBarGraph().resetValue = graph.stepResetValue;
        // Any other result leaves the envelope as it was. The dialog works directly on the graph's
        // count and values, which this branch does not restore.
        if (sequencer.ShowModal(nullptr) != 1) {
            return;
        }
        {
            TwLocker locker(graph.GetLock());
            TwFillEnvelopeWithSteps(envelope, graph.stepCount, graph.stepValues.data());
        }
        // The listed pointers were taken before the envelope was refilled, so they are dropped
        // before the notification. The menu then closes, as its controls describe points from
        // before the refill.
        points.clear();
        PostNotify();
        EndModal(1);
    });
}
