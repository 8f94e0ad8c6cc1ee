// Value controls: the shown content follows the values, stepping and resetting tables, limits,
// stored state of an interval and values read from a control element.
#include "controls/basic/control_value.h"

#include "controls/tests/content_test_style.h"
#include "windows/text_layout.h"
#include "xml/values/value_number.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using IntValue = TwValueNumber<int, int, 1, 0>;

// GetChars points into the temporary that ToUTF8 returns, so the text is copied into a std::string
// before that temporary ends.
std::string Text(const TwContentRef& content) {
    return content.GetText().ToUTF8(true).GetChars();
}

// Counts the notifications a user change posts.
class CountingValueControl : public TwControlValue {
public:
    using TwControlValue::TwControlValue;
    // Counts without calling the base, so nothing is really posted.
    void PostNotify() override { ++notifications; }
    int notifications = 0;
};

// Receives the closed callbacks.
class ClosedListener : public TwEventTarget {
public:
    void OnClosed(const TwOnNotifyParams& params) {
        ++calls;
        sender = params.sender;
    }
    int calls = 0;
    TwObject* sender = nullptr;
};

class TwControlValueTest : public ::testing::Test {
protected:
    TwControlValueTest() : window(nullptr, TwString("window")) { window.SetStyleValue(&style); }
    ~TwControlValueTest() override {
        if (replacedMaker) {
            TwControlValue::SetValueMaker(previousMaker);
        }
    }

    // An owned integer value from 0 to 100 starting at the number.
    static IntValue* Number(int start) { return new IntValue(TwValueStorage<int>(start), 0, 100); }

    // Declared before the window, which holds its address, so it is destroyed after it.
    TwContentTestStyle style;
    // What the test replaced, put back at its end (the loader's, when another test made it).
    TwControlValue::ValueMaker previousMaker = nullptr;
    // Kept apart from previousMaker, because the maker to put back may itself be null.
    bool replacedMaker = false;
    TwControl window;
};

TEST_F(TwControlValueTest, ShowsTheValueOrAnEmptyContent) {
    TwControlValue shown(&window, TwString("shown"), Number(42), true);
    EXPECT_EQ(Text(shown.GetContent()), "42");
    EXPECT_EQ(shown.GetContent()->textLayoutFlags, TwTextAlignCentredLine);

    TwControlValue empty(&window, TwString("empty"), nullptr, false);
    empty.Refresh();
    EXPECT_EQ(Text(empty.GetContent()), "");
    // A control without a value uses the middle-line alignment and not the centred one, and its
    // content exists with an empty text.
    EXPECT_EQ(empty.GetContent()->textLayoutFlags, TwTextAlignMiddleLine);
    // Every value operation is a no-op without a value.
    empty.StepValue(3, false);
    empty.ResetValue();
    empty.SetNormalizedValue(0.5, false);
    EXPECT_EQ(Text(empty.GetContent()), "");
}

TEST_F(TwControlValueTest, AnIntervalShowsItsLowerValueFirst) {
    IntValue* lower = Number(70);
    IntValue* upper = Number(20);
    TwControlValue interval(&window, TwString("range"), lower, true, upper, true);
    EXPECT_EQ(Text(interval.GetContent()), "20 .. 70");
    // The values changed places and not the pointers: the object made with 70 now holds 20, so the
    // lower end stays the same object.
    EXPECT_EQ(lower->GetValue(), 20);
    EXPECT_EQ(upper->GetValue(), 70);
    EXPECT_EQ(interval.GetContent()->textLayoutFlags, TwTextAlignCentredLine);
}

TEST_F(TwControlValueTest, UserChangesTable) {
    struct Case {
        const char* operation;
        int start;
        void (*apply)(TwControlValue& control);
        int expected;
        // Posted only when the value really moved: step 0, a step at 100, a reset at the default
        // and a step of the missing second value give 0. Normalized input is clamped to 0 to 1 and
        // spread over the range, so 1.5 gives 100 and 0.25 gives 25.
        int notifications;
    };
    // Integer values move one increment per step call, whatever the count.
    const Case cases[] = {
        {"step 0", 50, [](TwControlValue& c) { c.StepValue(0, false); }, 50, 0},
        {"step 3", 50, [](TwControlValue& c) { c.StepValue(3, false); }, 51, 1},
        {"step -60", 50, [](TwControlValue& c) { c.StepValue(-60, false); }, 49, 1},
        {"step at the top", 100, [](TwControlValue& c) { c.StepValue(1, false); }, 100, 0},
        {"normalized 1.5", 50, [](TwControlValue& c) { c.SetNormalizedValue(1.5, false); }, 100, 1},
        {"normalized -1", 50, [](TwControlValue& c) { c.SetNormalizedValue(-1.0, false); }, 0, 1},
        {"normalized 0.25", 50, [](TwControlValue& c) { c.SetNormalizedValue(0.25, false); }, 25,
         1},
        {"reset", 50, [](TwControlValue& c) { c.ResetValue(); }, 50, 0},
        {"second missing", 50, [](TwControlValue& c) { c.StepValue(1, true); }, 50, 0},
    };
    for (const Case& c : cases) {
        IntValue* value = Number(c.start);
        CountingValueControl control(&window, TwString("knob"), value, true);
        c.apply(control);
        EXPECT_EQ(value->GetValue(), c.expected) << c.operation;
        EXPECT_EQ(control.notifications, c.notifications) << c.operation;
        EXPECT_EQ(Text(control.GetContent()), std::to_string(c.expected)) << c.operation;
    }
    // Reset after a change goes back to the default and notifies.
    IntValue* value = Number(50);
    // The step of 5 moves 50 to 51 and the reset brings it back, one notification each.
    CountingValueControl control(&window, TwString("knob"), value, true);
    control.StepValue(5, false);
    control.ResetValue();
    EXPECT_EQ(value->GetValue(), 50);
    EXPECT_EQ(control.notifications, 2);
}

TEST_F(TwControlValueTest, IntervalStateRoundTripCallsTheClosedCallbacks) {
    IntValue* lower = Number(10);
    IntValue* upper = Number(90);
    TwControlValue interval(&window, TwString("range"), lower, true, upper, true);
    lower->SetValue(15);
    upper->SetValue(85);
    TwXMLItem state(TwString("range"));
    EXPECT_TRUE(interval.SaveState(state));
    // The right side is a std::string so that the text is compared; two character pointers would
    // be compared by address.
    EXPECT_EQ(state.GetAttribute(TwString("value")).ToUTF8(true).GetChars(), std::string("15"));
    ASSERT_NE(state.FindSubItem(TwString("MaxValue")), nullptr);
    EXPECT_EQ(state.FindSubItem(TwString("MaxValue"))
                  ->GetAttribute(TwString("value"))
                  .ToUTF8(true)
                  .GetChars(),
              std::string("85"));

    // Moved away from the saved numbers, so that 15 and 85 below can only come from the state.
    lower->SetValue(1);
    upper->SetValue(2);
    ClosedListener listener;
    interval.GetClosedCallback().AddHandler(&listener, &ClosedListener::OnClosed);
    interval.LoadState(state);
    EXPECT_EQ(lower->GetValue(), 15);
    EXPECT_EQ(upper->GetValue(), 85);
    EXPECT_EQ(Text(interval.GetContent()), "15 .. 85");
    // One call for the whole load, although both values changed.
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.sender, &interval);

    // A state without the upper end gives it its default.
    TwXMLItem partial(TwString("range"));
    partial.SetAttribute(TwString("value"), TwString("30"));
    // The upper value goes to 90, the number it was made with, and not to the 85 it held before
    // this load.
    interval.LoadState(partial);
    EXPECT_EQ(lower->GetValue(), 30);
    EXPECT_EQ(upper->GetValue(), 90);
    // The listener is declared after the control and so destroyed before it; taking it off here
    // leaves the control without a pointer to it.
    interval.GetClosedCallback().RemoveTarget(&listener);
}

TEST_F(TwControlValueTest, ValueElementsMakeOwnedValues) {
    // The maker is shared by the whole class and SetValueMaker returns the one it replaces; the
    // flag makes the fixture's destructor put that back, even when an ASSERT leaves the test
    // early.
    replacedMaker = true;
    previousMaker =
        TwControlValue::SetValueMaker([](TwXMLItem& element) -> std::unique_ptr<TwValue> {
            auto value = std::make_unique<IntValue>(TwValueStorage<int>(0), 0, 100);
            value->LoadAttributes(element);
            return value;
        });
    IntValue bound(TwValueStorage<int>(7), 0, 100);
    // Passed as not owned, since it lives on the stack. Loading replaces it with a value the maker
    // creates from the element, and the control must let go of it without deleting it.
    TwControlValue control(&window, TwString("loaded"), &bound, false);
    TwXMLItem element(TwString("knob"));
    element.AddSubItem(TwString("value"))->SetAttribute(TwString("value"), TwString("64"));
    // Child elements need a loader; this one creates no controls.
    const auto previous = TwControl::SetXmlChildrenCreator([](TwControl*, TwXMLItem&, bool) {});
    control.LoadFromXml(element);
    TwControl::SetXmlChildrenCreator(previous);
    ASSERT_NE(control.GetValue(), nullptr);
    EXPECT_NE(control.GetValue(), &bound);
    EXPECT_EQ(control.GetSecondValue(), nullptr);
    EXPECT_EQ(Text(control.GetContent()), "64");
    EXPECT_EQ(control.GetContent()->textLayoutFlags, TwTextAlignCentredLine);

    // A bound value not owned stays when its element is absent.
    TwControlValue keeps(&window, TwString("keeps"), &bound, false);
    TwXMLItem bare(TwString("knob"));
    keeps.LoadFromXml(bare);
    EXPECT_EQ(keeps.GetValue(), &bound);
    EXPECT_EQ(Text(keeps.GetContent()), "7");
}

} // namespace
