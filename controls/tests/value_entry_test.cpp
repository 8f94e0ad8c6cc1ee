// The value menu of a value control: its entries and what a choice does.
#include "controls/basic/control_value.h"
#include "controls/tests/control_test_fixture.h"
#include "controls/value/value_entry.h"
#include "xml/values/value_list.h"

#include <gtest/gtest.h>

namespace {

using Choice = TwValueList<const char*, const char* const*, int>;

// The list is built with the count 3 given by hand, so a fourth name would need that count, the
// size check and the out-of-range index 3 changed with it.
constexpr const char* Shapes[] = {"Sine", "Square", "Saw"};

class CountingValueControl : public TwControlValue {
public:
    using TwControlValue::TwControlValue;
    // Counts at once and queues nothing, so the test can read the number right after a choice
    // without running events.
    void PostNotify() override { ++notifications; }
    int notifications = 0;
};

using TwValueMenuTest = TwControlTest;

TEST_F(TwValueMenuTest, EntriesListTheItemsAndAChoiceSetsTheValue) {
    TwControl window(nullptr, "Window");
    // Starts at index 1, so "Square" is the current entry and choosing 2 is a real change.
    auto* value = new Choice(TwValueStorage<int>(1), Shapes, 3);
    auto* control = new CountingValueControl(&window, "Shape", value, true);

    const std::vector<TwValueMenuEntry> entries = TwGetValueMenuEntries(*control);
    ASSERT_EQ(entries.size(), 3U);
    EXPECT_EQ(entries[0].content->text, TwString("Sine"));
    EXPECT_EQ(entries[2].content->text, TwString("Saw"));
    EXPECT_FALSE(entries[0].current);
    EXPECT_TRUE(entries[1].current);

    // No entry chosen, or an index beyond the items: nothing changes, nothing is posted.
    for (int index : {-1, 3}) {
        TwChooseValueMenuEntry(*control, index);
        EXPECT_EQ(value->GetIndex(), 1) << index;
        EXPECT_EQ(control->notifications, 0) << index;
    }
    TwChooseValueMenuEntry(*control, 2);
    EXPECT_EQ(value->GetIndex(), 2);
    EXPECT_EQ(control->notifications, 1);
    // The entries are fetched again, so this looks at the mark in a list built after the choice.
    EXPECT_TRUE(TwGetValueMenuEntries(*control)[2].current);

    // A control without a value has no entries, and choosing index 0, valid in the list above,
    // must be ignored as well.
    auto* empty = new CountingValueControl(&window, "Empty", nullptr, false);
    EXPECT_TRUE(TwGetValueMenuEntries(*empty).empty());
    TwChooseValueMenuEntry(*empty, 0);
    EXPECT_EQ(empty->notifications, 0);
}

} // namespace
