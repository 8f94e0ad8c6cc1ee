// Tests of the enumeration values: construction over own and external storage, stored and
// layout texts, positions, stepping and items.
#include "xml/values/value_enum.h"

#include "testing/string_text.h"
#include "xml/values/name_table_gui.h"
#include "xml/values/name_table_locale.h"
#include "xml/values/name_table_runtime.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace {

using TwCheckBoxValue = TwValueEnum<TwCheckBoxState>;
// Three constants: "Left", "Center", "Right".
using TwAlignmentValue = TwValueEnum<TwHorizontalObjectLayout>;

TEST(TwValueEnumTest, ConstructionClampsTheBoundConstantAndTakesItAsDefault) {
    int external = 99;
    // The constructor writes the clamped constant back through the pointer: 99 becomes 4, the last
    // of the five bitmaps. The default is taken after the clamping, so it is 4 and not 99.
    TwValueEnum<TwStdBitmap> high(&external);
    EXPECT_EQ(external, TwStdBitmap::Exclamation);
    EXPECT_EQ(high.defaultValue, 4);
    EXPECT_TRUE(high.IsDefined());

    external = -3;
    TwValueEnum<TwStdBitmap> low(&external);
    EXPECT_EQ(external, 0);

    // An unbound record starts from 0 and counts as defined.
    TwCheckBoxValue unbound(static_cast<int*>(nullptr));
    EXPECT_EQ(unbound.GetValue(), 0);
    EXPECT_TRUE(unbound.IsDefined());

    TwCheckBoxValue own(TwValueStorage<int>(1));
    EXPECT_EQ(own.GetValue(), 1);
    EXPECT_EQ(own.name, TwString("value"));
}

TEST(TwValueEnumTest, BoundVariableIsReadAndWrittenDirectly) {
    int external = 0;
    TwCheckBoxValue value(&external);
    // The variable changes without any call on the value, so the text "grayed" proves that the
    // value reads through the pointer and keeps no copy of its own.
    external = 2;
    EXPECT_EQ(Utf8(value.GetDisplayText()), "grayed");
    EXPECT_TRUE(value.SetDisplayText("on"));
    EXPECT_EQ(external, 1);
}

TEST(TwValueEnumTest, StoresAndLoadsTheConstantsName) {
    // Constructing with 2 also makes 2 the default, which the reset at the end of this test relies
    // on.
    TwCheckBoxValue value(TwValueStorage<int>(2));
    value.name = "state";
    TwXMLItem item("settings");
    EXPECT_TRUE(value.Store(item));
    EXPECT_EQ(Utf8(item.GetAttribute("state")), "grayed");

    // Names are matched without regard to case: "ON" selects the constant stored as "on".
    item.SetAttribute("state", "ON");
    value.Load(item);
    EXPECT_EQ(value.GetValue(), TwCheckBoxState::On);

    // A text that names no state selects the first one.
    item.SetAttribute("state", "half");
    value.Load(item);
    EXPECT_EQ(value.GetValue(), TwCheckBoxState::Off);

    // A missing attribute resets to the default (2, the constructed constant).
    TwXMLItem empty("settings");
    value.Load(empty);
    EXPECT_EQ(value.GetValue(), TwCheckBoxState::Grayed);
}

TEST(TwValueEnumTest, LayoutAttributesSetValueAndDefault) {
    // A null text means that the attribute is not set on the element, which differs from setting
    // it to an unknown name.
    struct Case {
        const char* label;
        const char* defaultText;
        const char* valueText;
        int expectedValue;
        int expectedDefault;
    };
    const Case cases[] = {
        {"value alone becomes the default", nullptr, "bold", TwStdFont::Bold, TwStdFont::Bold},
        {"default alone sets both", "italic", nullptr, TwStdFont::Italic, TwStdFont::Italic},
        {"both", "small", "large2", TwStdFont::Large2, TwStdFont::Small},
        {"unknown names give the first font", "heavy", "light", TwStdFont::Normal,
         TwStdFont::Normal},
        {"neither keeps the construction", nullptr, nullptr, TwStdFont::Large1, TwStdFont::Large1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from Large1, so any other result must come from the attributes; the
        // last case expects Large1 itself because it sets neither.
        TwValueEnum<TwStdFont> value(TwValueStorage<int>(TwStdFont::Large1));
        TwXMLItem element("value");
        element.SetAttribute("id", "font");
        if (c.defaultText != nullptr) {
            element.SetAttribute("default", c.defaultText);
        }
        if (c.valueText != nullptr) {
            element.SetAttribute("value", c.valueText);
        }
        value.LoadAttributes(element);
        EXPECT_EQ(value.name, TwString("font"));
        EXPECT_EQ(value.GetValue(), c.expectedValue);
        EXPECT_EQ(value.defaultValue, c.expectedDefault);
        // Reset reports a change just when value and default differ. Of these cases that is "both"
        // alone, where Large2 goes back to Small.
        EXPECT_EQ(value.Reset(), c.expectedValue != c.expectedDefault);
        EXPECT_EQ(value.GetValue(), c.expectedDefault);
    }
}

TEST(TwValueEnumTest, PositionsSelectTheNearestConstant) {
    TwAlignmentValue value(TwValueStorage<int>(0));
    EXPECT_TRUE(value.SetPosition(0.25)); // 0.5 + 0.5 = 1.0
    EXPECT_EQ(value.GetValue(), 1);
    // The position is the index divided by the last index: 1 / 2 = 0.5.
    EXPECT_DOUBLE_EQ(value.GetPosition(), 0.5);
    // Just below the threshold: 0.24 x 2 + 0.5 = 0.98, which truncates to 0.
    EXPECT_TRUE(value.SetPosition(0.24));
    EXPECT_EQ(value.GetValue(), 0);
    EXPECT_FALSE(value.SetPosition(0.1));

    // Beyond the end: reported as a change although Validate brings it back.
    value.SetItemIndex(2);
    // 1.5 x 2 + 0.5 = 3.5 gives index 3, which differs from 2 and so counts as a change before the
    // clamping returns it to 2.
    EXPECT_TRUE(value.SetPosition(1.5));
    EXPECT_EQ(value.GetValue(), 2);
    // A product this large does not fit an int, and converting it unchecked would be undefined
    // behaviour; it has to end at the first constant.
    EXPECT_TRUE(value.SetPosition(-1e300));
    EXPECT_EQ(value.GetValue(), 0);
    // NaN compares false with everything, so plain range checks would let it through to the
    // integer conversion. It must leave a valid index and report no change.
    EXPECT_FALSE(value.SetPosition(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(value.GetValue(), 0);
}

TEST(TwValueEnumTest, StepAndIncrementMoveByConstantsAndStopAtTheEnds) {
    TwAlignmentValue value(TwValueStorage<int>(0));
    // The level 3 does not enlarge the move: the index goes from 0 to 1, not further.
    EXPECT_TRUE(value.Increment(1, 3));
    EXPECT_EQ(value.GetValue(), 1);
    EXPECT_TRUE(value.Step(1));
    EXPECT_FALSE(value.Step(1));
    EXPECT_EQ(value.GetValue(), 2);
    // From index 2 the huge negative count stops at 0 and still reports a change, because the
    // index moved.
    EXPECT_TRUE(value.Step(INT_MIN));
    EXPECT_EQ(value.GetValue(), 0);
    value.SetValue(INT_MAX);
    // Adding INT_MAX to a large index would overflow a plain int sum, so the move has to be
    // limited before or while it is added.
    value.Step(INT_MAX);
    EXPECT_EQ(value.GetValue(), 2);
}

TEST(TwValueEnumTest, ParseTextReportsChangesAndUnknownNamesGiveTheFirstConstant) {
    TwAlignmentValue value(TwValueStorage<int>(2));
    // "right" matches "Right" without regard to case, but index 2 is already selected, so nothing
    // changes.
    EXPECT_FALSE(value.ParseText("right"));
    EXPECT_TRUE(value.ParseText("center"));
    EXPECT_EQ(value.GetValue(), 1);
    // "middle" names no constant and selects index 0. That is a change from 1, whereas the empty
    // text below finds 0 already selected and returns false.
    EXPECT_TRUE(value.ParseText("middle"));
    EXPECT_EQ(value.GetValue(), 0);
    EXPECT_FALSE(value.ParseText(""));
}

TEST(TwValueEnumTest, ItemsAreTheConstantsNames) {
    TwAlignmentValue value(TwValueStorage<int>(0));
    ASSERT_EQ(value.GetItemCount(), 3);
    EXPECT_EQ(Utf8(value.GetItemContent(2).GetText()), "Right");
    EXPECT_EQ(value.GetItemContent(2).GetLayout(), TwValue::ContentLayout);
    // The same rounding as in SetPosition applies: 0.5 x 2 + 0.5 = 1.5 truncates to index 1.
    EXPECT_EQ(Utf8(value.GetContentAt(0.5).GetText()), "Center");
    // Positions far outside 0 to 1 are limited to the end items, unlike an index outside the
    // items, which gives an empty text further down.
    EXPECT_EQ(Utf8(value.GetContentAt(7.0).GetText()), "Right");
    EXPECT_EQ(Utf8(value.GetContentAt(-7.0).GetText()), "Left");
    EXPECT_EQ(value.GetMenuColumns(), 0);
    // Asking for items and contents must not move the selection.
    EXPECT_EQ(value.GetValue(), 0);

    EXPECT_TRUE(value.SetItemIndex(2));
    EXPECT_FALSE(value.SetItemIndex(2));
    // An index outside the items is stored as given (callers keep to the count), shows the
    // empty text and comes back into range with the next Validate.
    EXPECT_TRUE(value.SetItemIndex(5));
    EXPECT_TRUE(value.FormatText().IsEmpty());
    EXPECT_TRUE(value.GetItemContent(5).GetText().IsEmpty());
    value.Validate();
    EXPECT_EQ(value.GetValue(), 2);
}

TEST(TwValueEnumTest, ValidateSetsDefinedOnlyWhenItMoves) {
    int external = 1;
    TwAlignmentValue value(&external);
    // Cleared by hand because the constructor has already marked the value as defined. The first
    // Validate finds 1 in range and leaves the flag alone; the second moves 9 to 2 and sets it.
    value.storage.defined = false;
    value.Validate();
    EXPECT_FALSE(value.IsDefined());
    external = 9;
    value.Validate();
    EXPECT_TRUE(value.IsDefined());
    EXPECT_EQ(external, 2);
}

TEST(TwValueEnumTest, ConverterReplacesTheStoredAndShownText) {
    TwAlignmentValue value(TwValueStorage<int>(1));
    // One function serves both directions: an empty text asks for the text to show, any other text
    // is to be parsed. An empty input therefore cannot be passed on as something to parse.
    value.converter = [](TwValue& v, const TwString& text) -> TwString {
        // The cast holds because this converter is attached to a TwAlignmentValue and to nothing
        // else.
        auto& alignment = static_cast<TwAlignmentValue&>(v);
        if (text.IsEmpty()) {
            return alignment.GetValue() == 1 ? TwString("middle") : TwString("edge");
        }
        alignment.SetValue(TwString::Compare(text, "middle") == 0 ? 1 : 0);
        return TwString();
    };
    // GetText also goes through the converter here, otherwise it would give the constant's own
    // name, "Center".
    EXPECT_EQ(Utf8(value.GetText()), "middle");
    // "edge" is not the name of a constant; the converter maps it to 0 because it differs from
    // "middle".
    value.SetText("edge");
    EXPECT_EQ(value.GetValue(), 0);
}

TEST(TwValueEnumTest, LayoutTypeNamesCreateTheirEnumerations) {
    const struct {
        const char* typeName;
        int count;
        const char* firstName;
    } cases[] = {
        {"stdicon", 53, "left"},
        {"stdbitmap", 5, "yes"},
        {"stdcursor", 14, "arrow"},
        {"stdfont", 8, "normal"},
        {"stdcolor", 8, "text"},
        {"HorizontalObjectLayout", 3, "Left"},
        {"verticalobjectlayout", 3, "Top"},
        {"language", 142, "Default"},
        {"country", 241, "Default"},
        {"threadpriority", 7, "Idle"},
        {"controltype", 22, "empty"},
        {"captiontype", 4, "none"},
        {"modalvalue", 5, "none"},
        {"checkboxstate", 3, "off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeName);
        std::unique_ptr<TwValue> value = TwCreateLayoutValueEnum(c.typeName);
        // This has to be an ASSERT, since the following lines dereference the pointer.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetItemCount(), c.count);
        // A newly created value stands on its first constant, so the display text is also a check
        // of the start of each name table.
        EXPECT_EQ(Utf8(value->GetDisplayText()), c.firstName);
    }
    // An unknown or empty type name gives null, so a caller has to test the result before using
    // it.
    EXPECT_EQ(TwCreateLayoutValueEnum("double"), nullptr);
    EXPECT_EQ(TwCreateLayoutValueEnum(""), nullptr);
}

TEST(TwValueEnumTest, ThreadPrioritiesUseTheirTraits) {
    int priority = TwThread::High;
    TwValueEnum<TwThread::Priority> value(&priority);
    EXPECT_EQ(value.GetItemCount(), 7);
    EXPECT_EQ(Utf8(value.FormatText()), "High");
    // The parsed name is written straight into the bound variable, which is why the next line can
    // read the result there.
    EXPECT_TRUE(value.ParseText("critical"));
    EXPECT_EQ(priority, TwThread::Critical);
}

} // namespace
