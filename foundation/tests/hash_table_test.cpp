// Tests of TwHashTable: buckets by hash or key, sorted buckets, ownership and the user slot.
#include "foundation/containers/hash_table.h"

#include "foundation/text/string_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Probe : public TwObject {
public:
    Probe(int* deletionCounter, int probeKey) : deletions(deletionCounter), key(probeKey) {}
    ~Probe() override { ++*deletions; }
    int* deletions;
    int key;
};

TEST(TwHashTableTest, TextKeysGoToTheirHashBucketAndAreFoundWithoutCase) {
    TwHashTable<TwStringEntry, 32> table;
    const char* names[] = {"Gain", "Mix", "Frequency", "Q", "Output", "Drive", "Tone"};
    for (int i = 0; i < 7; ++i) {
        const int bucket = table.Insert({TwString(names[i]), i});
        EXPECT_EQ(bucket, static_cast<int>(TwString(names[i]).GetHash() & 31));
    }
    EXPECT_EQ(table.GetCount(), 7);
    for (int i = 0; i < 7; ++i) {
        const TwStringEntry* entry = table.Find(TwString(names[i]).ToUpper());
        ASSERT_NE(entry, nullptr) << names[i];
        EXPECT_EQ(entry->value, i);
    }
    EXPECT_EQ(table.Find(TwString("Pan")), nullptr);
}

TEST(TwHashTableTest, BucketsStaySortedSoBinarySearchFindsEveryEntry) {
    TwHashTable<TwStringEntry, 1> table; // one bucket holds everything
    for (int i = 0; i < 50; ++i) {
        const int scrambled = (i * 37) % 50;
        table.Insert({TwString::FromChars(("key" + std::to_string(scrambled)).c_str()), scrambled});
    }
    const TwList<TwStringEntry>& bucket = table.GetBucket(0);
    for (int i = 1; i < bucket.Count(); ++i) {
        EXPECT_LE(TwString::Compare(bucket[i - 1].text, bucket[i].text), 0);
    }
    for (int i = 0; i < 50; ++i) {
        const TwStringEntry* entry =
            table.Find(TwString::FromChars(("KEY" + std::to_string(i)).c_str()));
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->value, i);
    }
}

TEST(TwHashTableTest, ClearDeletesOwnedEntriesAndTheUserSlotObject) {
    int deletions = 0;
    TwHashTable<Probe, 8, TwOwning> table;
    for (int key : {3, 11, 19, 4}) { // 3, 11 and 19 share bucket 3
        table.Insert(std::make_unique<Probe>(&deletions, key));
    }
    table.GetUserSlot().SetObject(std::make_unique<Probe>(&deletions, -1));
    EXPECT_EQ(table.GetBucket(3).Count(), 3);
    ASSERT_NE(table.Find(11), nullptr);
    EXPECT_EQ(table.Find(11)->key, 11);
    EXPECT_EQ(table.Find(27), nullptr);

    table.Clear();
    EXPECT_EQ(deletions, 5);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetUserSlot().GetKind(), TwEventArgument::KindEmpty);
    EXPECT_EQ(table.GetBucket(3).Capacity(), 0);
}

TEST(TwHashTableTest, PointerTablesBorrowAndAppendedTablesSearchLinearly) {
    int deletions = 0;
    Probe a(&deletions, 5);
    Probe b(&deletions, 13);
    Probe c(&deletions, 5);
    {
        TwHashTable<Probe*, 8> table;
        table.Append(&b);
        table.Append(&a);
        table.Append(&c);
        EXPECT_EQ(table.GetBucket(5)[0], &b); // insertion order kept
        EXPECT_EQ(table.FindLinear(5), &a);   // the first of the equal keys
        EXPECT_EQ(table.FindLinear(13), &b);
        EXPECT_EQ(table.FindLinear(21), nullptr);
    }
    EXPECT_EQ(deletions, 0);
}

} // namespace
