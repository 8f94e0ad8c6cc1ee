// The property table: home slots, probing, replacement and growth past the slot count.
#include "controls/core/property_table.h"

#include <gtest/gtest.h>

namespace {

// Counts its destruction, so that replaced and cleared entries show they were deleted.
class TwCountedObject : public TwObject {
public:
    // Keeps a reference to the test's counter, so the counter must outlive the table that owns the
    // object. The tests declare it first for that reason.
    explicit TwCountedObject(int& deleted) : deleted(deleted) {}
    ~TwCountedObject() override { ++deleted; }

private:
    int& deleted;
};

constexpr std::int32_t TagABCD = 0x41424344;

TEST(TwPropertyTableTest, KeysProbeFromTheirHomeSlot) {
    TwPropertyTable table;
    table.SetValue(16, 1);
    EXPECT_EQ(table.GetSlotOf(16), 0);

    TwPropertyTable taken;
    // Keys 0 and 16 share home slot 0, so the second one moves on to slot 1 and is still found by
    // its key.
    taken.SetValue(0, 1);
    taken.SetValue(16, 2);
    EXPECT_EQ(taken.GetSlotOf(16), 1);
    EXPECT_EQ(taken.GetValue(16), 2);

    // The last hexadecimal digit of the tag is 4, which is its home slot.
    EXPECT_EQ(TwPropertyTable::HomeSlot(TagABCD), 4);
    EXPECT_EQ(TwPropertyTable::HomeSlot(2), 2);
}

TEST(TwPropertyTableTest, SettingAKeyAgainReplacesAndDeletesTheOldObject) {
    int deleted = 0;
    TwPropertyTable table;
    table.SetObject(7, std::make_unique<TwCountedObject>(deleted));
    table.SetObject(7, std::make_unique<TwCountedObject>(deleted));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(table.GetCount(), 1);
    // A plain value put over an object deletes the object and changes the entry's kind, so asking
    // for an object then gives null.
    table.SetValue(7, 42);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(table.GetKind(7), TwPropertyTable::Kind::Value);
    EXPECT_EQ(table.GetObject(7), nullptr);
    EXPECT_EQ(table.GetValue(7), 42);
}

TEST(TwPropertyTableTest, HoldsMoreEntriesThanSlots) {
    int deleted = 0;
    {
        // The inner block ends the table's life before the last check, so that its destructor has
        // deleted what was left.
        TwPropertyTable table;
        constexpr int entries = 40;
        for (int key = 0; key < entries; ++key) {
            table.SetObject(key * 16, std::make_unique<TwCountedObject>(deleted));
        }
        EXPECT_EQ(table.GetCount(), entries);
        for (int key = 0; key < entries; ++key) {
            EXPECT_NE(table.GetObject(key * 16), nullptr) << key;
        }
        // An entry that found no free slot reports the slot count as its place, one past the last
        // real slot.
        EXPECT_EQ(table.GetSlotOf(39 * 16), TwPropertyTable::SlotCount);
        // Removing deletes the object at once. The other 39 go with the table, which makes 40.
        EXPECT_TRUE(table.Remove(5 * 16));
        EXPECT_EQ(deleted, 1);
        EXPECT_FALSE(table.Contains(5 * 16));
        EXPECT_EQ(table.GetCount(), entries - 1);
    }
    EXPECT_EQ(deleted, 40);
}

TEST(TwPropertyTableTest, TakeObjectHandsItBackUndeleted) {
    int deleted = 0;
    TwPropertyTable table;
    table.SetObject(TagABCD, std::make_unique<TwCountedObject>(deleted));
    // Ownership passes to the caller and the key is gone: a second take gives null, and GetValue
    // returns the fallback it was passed.
    std::unique_ptr<TwObject> taken = table.TakeObject(TagABCD);
    EXPECT_NE(taken, nullptr);
    EXPECT_EQ(deleted, 0);
    EXPECT_FALSE(table.Contains(TagABCD));
    EXPECT_EQ(table.TakeObject(TagABCD), nullptr);
    EXPECT_EQ(table.GetValue(TagABCD, -5), -5);
}

} // namespace
