// Check boxes: toggling by press and Enter, three states, external cells, groups, the room for
// the mark and the stored state.
#include "controls/basic/check_box.h"

#include "controls/basic/static_controls.h"
#include "controls/tests/control_test_fixture.h"
#include "foundation/core/exception.h"
#include "testing/string_text.h"
#include "windows/virtual_keys.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TwNotifyCounter : public TwEventTarget {
public:
    // Runs when a posted notification is delivered, so count is up to date only after the posted
    // events have run.
    void OnNotify(const TwOnNotifyParams&) { ++count; }
    int count = 0;
};

// A 200 x 100 window with one check box at (10, 10), 80 x 20.
class TwCheckBoxTest : public TwControlTest {
protected:
    TwCheckBoxTest() {
        window.SetSizeValue({200, 100});
        box->SetPositionValue({10, 10});
        box->SetSizeValue({80, 20});
        MakeWindow(window);
        box->GetNotifyEvent().AddHandler(&notifications, &TwNotifyCounter::OnNotify);
    }
    // The counter is declared last and therefore destroyed first, so it is disconnected while the
    // box still exists.
    ~TwCheckBoxTest() override { notifications.DisconnectEvents(); }

    // The states after each event in turn, and the notifications posted.
    std::vector<std::int32_t> StatesAfter(const std::vector<TwSystemEvent>& events) {
        // The state is read right after each dispatch, so a change that waited for a posted event
        // would show up too late in the list. The notifications run once at the end and show only
        // in the counter.
        std::vector<std::int32_t> states;
        for (const TwSystemEvent& event : events) {
            window.DispatchEvent(event);
            states.push_back(box->GetCheckState());
        }
        RunPostedEvents();
        return states;
    }

    TwTestControl window{nullptr, "W"};
    TwCheckBox* box = new TwCheckBox(&window, "box", TwContentRef::FromText("Check", 8));
    TwNotifyCounter notifications;
};

TEST_F(TwCheckBoxTest, PressAndEnterToggleOnThePress) {
    const TwSystemEvent press = Mouse(TwSystemEvent::LeftButtonDown, 30, 20);
    const TwSystemEvent release = Mouse(TwSystemEvent::LeftButtonUp, 30, 20);
    box->SetFocus();
    // Two mouse presses and one Enter press take the box from 0 to 1, 0 and 1. Each release
    // repeats the state before it, so six events make three changes.
    EXPECT_EQ(StatesAfter({press, release, press, release,
                           Key(TwSystemEvent::KeyDown, TwVirtualKey::Return),
                           Key(TwSystemEvent::KeyUp, TwVirtualKey::Return)}),
              (std::vector<std::int32_t>{1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(notifications.count, 3) << "one notification per change";

    box->SetThreeState(true);
    // The Enter press above left the box on. Setting it off gives the three-state cycle a known
    // start: 0, 1, 2 and back to 0.
    box->SetCheckRef(TwStateRef<std::int32_t>::Value(TwCheckBox::Off));
    EXPECT_EQ(StatesAfter({press, release, press, release, press, release}),
              (std::vector<std::int32_t>{1, 1, 2, 2, 0, 0}));
}

TEST_F(TwCheckBoxTest, ExternalCellIsLimitedAndBecomesTheDefault) {
    // The value 5 is above the highest state. Binding limits it to 2 and writes that back into the
    // caller's variable.
    std::int32_t flag = 5;
    TwCheckBox bound(&window, "bound", TwContentRef(), TwStateRef<std::int32_t>::Cell(&flag));
    EXPECT_EQ(flag, TwCheckBox::Grayed);
    EXPECT_EQ(bound.GetCheckState(), TwCheckBox::Grayed);
    EXPECT_EQ(bound.GetDefaultState(), TwCheckBox::Grayed);
    bound.Toggle(0, 0);
    EXPECT_EQ(flag, TwCheckBox::Off) << "a two-state box goes off from any other state";
    bound.SetCheckRef(TwStateRef<std::int32_t>::Own());
    bound.Toggle(0, 0);
    EXPECT_EQ(flag, TwCheckBox::Off) << "bound back to its own state, the cell is left alone";
    EXPECT_EQ(bound.GetCheckState(), TwCheckBox::On);
}

// At most one box is on. Adding a box that is already on makes it the selection, as with second
// here.
TEST_F(TwCheckBoxTest, GroupKeepsExactlyOneBoxOn) {
    TwCheckBox* first = new TwCheckBox(&window, "first");
    TwCheckBox* second = new TwCheckBox(&window, "second", TwContentRef(),
                                        TwStateRef<std::int32_t>::Value(TwCheckBox::On));
    TwCheckBox* third = new TwCheckBox(&window, "third");
    TwCheckBoxGroup group;
    for (TwCheckBox* member : {first, second, third}) {
        group.Add(member);
    }
    EXPECT_EQ(group.GetSelected(), second);
    first->Toggle(0, 0);
    EXPECT_EQ(first->GetCheckState(), TwCheckBox::On);
    EXPECT_EQ(second->GetCheckState(), TwCheckBox::Off);
    // A plain toggle would turn the selected box off. Inside the group it stays on, so a selection
    // can be moved but not toggled away.
    first->Toggle(0, 0);
    EXPECT_EQ(first->GetCheckState(), TwCheckBox::On) << "the group selects it again";
    EXPECT_EQ(group.GetSelected(), first);

    TwCheckBox* late = new TwCheckBox(&window, "late", TwContentRef(),
                                      TwStateRef<std::int32_t>::Value(TwCheckBox::On));
    group.Add(late);
    EXPECT_EQ(late->GetCheckState(), TwCheckBox::Off) << "the group already has a selection";

    delete first; // leaves the group
    // Deleting the selected box promotes no other: second, third and late remain, and none is
    // selected.
    EXPECT_EQ(group.GetSelected(), nullptr);
    EXPECT_EQ(group.GetBoxes().size(), 3u);
}

TEST_F(TwCheckBoxTest, StoredStateFallsBackToTheDefault) {
    TwXMLItem element("checkbox");
    // Default and current state get different values on purpose, so the checks below can tell
    // which of the two was used.
    element.SetAttribute("default", "1");
    element.SetAttribute("check", "0");
    box->LoadFromXml(element);
    EXPECT_EQ(box->GetDefaultState(), TwCheckBox::On);
    EXPECT_EQ(box->GetCheckState(), TwCheckBox::Off);

    TwXMLItem saved("box");
    EXPECT_TRUE(box->SaveState(saved));
    EXPECT_EQ(Utf8(saved.GetAttribute("check")), "0");

    // Without a stored check attribute the box takes its default, which is 1, and does not keep
    // the current 0.
    TwXMLItem missing("box");
    box->LoadState(missing);
    EXPECT_EQ(box->GetCheckState(), TwCheckBox::On);

    TwXMLItem damaged("box");
    // The value 7 is limited to 2, just as an external cell is.
    damaged.SetAttributeInt("check", 7);
    box->LoadState(damaged);
    EXPECT_EQ(box->GetCheckState(), TwCheckBox::Grayed) << "a damaged state is limited";
}

TEST_F(TwCheckBoxTest, StateImagesAndTheRoomForTheMark) {
    std::uint8_t alpha = 0;
    EXPECT_EQ(box->GetStateImage(TwCheckBox::On, alpha), nullptr);
    EXPECT_EQ(alpha, 255);
    // The states run from 0 to 2, so 3 is rejected with an exception and not limited.
    EXPECT_THROW(box->GetStateImage(3, alpha), TwException);

    // The room is read from the style, so the expectations follow whatever size the style gives. A
    // static control with the same content supplies the size without a mark.
    const std::int32_t room = style->GetSize(TwStyleSizeCheckBoxIconSize);
    const TwContentRef content = TwContentRef::FromText("Same", 8);
    TwCheckBox measured(&window, "measured", content);
    TwStatic label(&window, "label", content);
    std::int32_t boxX = 0, boxY = 0, labelX = 0, labelY = 0;
    measured.GetContentSize(boxX, boxY);
    label.GetContentSize(labelX, labelY);
    EXPECT_EQ(boxX, labelX + room);
    EXPECT_EQ(boxY, labelY);

    TwRect plainClient;
    TwRect plainArea;
    // The style computes the areas as if there were no mark. The box moves only the left edges by
    // the room and keeps the right one, so its client area becomes narrower by that amount.
    style->ComputeClientRects(*box, plainClient, plainArea);
    box->UpdateLayoutAreas();
    EXPECT_EQ(box->GetClientRect().left, plainClient.left + room);
    EXPECT_EQ(box->GetLayoutArea().left, plainArea.left + room);
    EXPECT_EQ(box->GetClientRect().right, plainClient.right);
}

} // namespace
