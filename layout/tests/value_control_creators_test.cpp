// The XML creators of the trackers, rotators, knobs and scroll bars: a form with each of them,
// their values read from value elements.
#include "layout/xml_control_loader.h"

#include "controls/containers/scroll_bar.h"
#include "controls/value/knob.h"
#include "controls/value/tracker.h"
#include "layout/tests/fake_layout_style.h"
#include "layout/tests/xml_form_text.h"
#include "streams/memory_stream.h"
#include "xml/values/value_number.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TwValueControlCreatorsTest, FormMakesEachControlWithItsValues) {
    TwControl::TwXmlLoader::Instance().RegisterAll();
    FakeLayoutStyle style;
    TwControl window(nullptr, "Editor");
    window.SetStyleValue(&style);
    window.SetSizeValue({200, 100});
    // The tracker takes two value elements and so shows a range, the rotator and the knob take one
    // each, and the scroll bar reads its numbers from plain attributes.
    const auto element = Parse(R"(<form>
      <top>
        <tracker id="range">
          <value type="int" min="0" max="10" value="3"/>
          <maxvalue type="int" min="0" max="10" value="7"/>
        </tracker>
        <rotator id="pan"><value type="int" min="-5" max="5" value="1"/></rotator>
        <knob id="gain"><value type="int" min="0" max="100" value="42"/></knob>
        <scrollbar id="bar" vertical="0" mmin="1" mmax="20" pagesize="5" position="4"/>
      </top>
    </form>)");
    window.LoadFromXml(*element);

    auto* tracker = Child<TwTracker>(window, "range");
    auto* rotator = Child<TwRotator>(window, "pan");
    auto* knob = Child<TwKnob>(window, "gain");
    auto* bar = Child<TwScrollBar>(window, "bar");
    // These are ASSERTs because every pointer is dereferenced below; a control that was not made
    // ends the test here instead of crashing it.
    ASSERT_NE(tracker, nullptr);
    ASSERT_NE(rotator, nullptr);
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(tracker->GetSecondValue(), nullptr);
    // The text joins both values, 3 from value and 7 from maxvalue, so it also shows that the two
    // were not swapped.
    EXPECT_EQ(tracker->GetContent().GetText(), TwString("3 .. 7"));
    EXPECT_EQ(rotator->GetContent().GetText(), TwString("1"));
    EXPECT_EQ(knob->GetContent().GetText(), TwString("42"));
    EXPECT_EQ(knob->GetControlType(), TwControlType::Knob);
    // The bar has no orientation of its own in the form: vertical="0" is what makes it horizontal.
    EXPECT_TRUE(bar->IsHorizontal());
    EXPECT_EQ(bar->GetMinimum(), 1);
    EXPECT_EQ(bar->GetMaximum(), 20);
    EXPECT_EQ(bar->GetPageSize(), 5);
    // Position 4 with a page of 5 lies well inside 1 to 20, so it is expected back unchanged.
    EXPECT_EQ(bar->GetPosition(), 4);
    // Goes over all children of the window, not just the four looked up by name, so a control that
    // was created but never placed in a layout is caught and named.
    for (TwControl* control : window.GetChildren()) {
        EXPECT_NE(control->GetOwnerLayout(), nullptr) << control->GetName().ToUTF8(true).GetChars();
    }
}

} // namespace
