// Tests of TwList in its value, pointer and owning forms, and of TwOwnedPtr.
#include "foundation/containers/list.h"

#include "foundation/containers/owned_ptr.h"
#include "foundation/core/object.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts its own deletions in a counter that the test owns.
class Probe : public TwObject {
public:
    Probe(int* deletionCounter, int probeTag) : deletions(deletionCounter), tag(probeTag) {}
    ~Probe() override { ++*deletions; }
    int* deletions;
    int tag;
};

struct KeyedRecord {
    int key;
    char tag;
};

std::string Tags(const TwList<char>& list) {
    return std::string(list.begin(), list.end());
}

TwList<char> ListOf(const std::string& tags) {
    TwList<char> list;
    for (char tag : tags) {
        list.Append(tag);
    }
    return list;
}

void ExpectIndexOutOfRange(const std::function<void()>& operation) {
    try {
        operation();
        ADD_FAILURE() << "no exception";
    } catch (const TwException& error) {
        EXPECT_EQ(error.GetMessage(), TwString("Index out of range."));
        EXPECT_TRUE(error.GetContext().IsEmpty());
        EXPECT_EQ(error.GetCode(), 0);
    }
}

TEST(TwListTest, WantedCapacityIsCountUpToTwoThenPowerOfTwo) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2},  {3, 4},   {4, 4},
                                         {5, 8}, {8, 8}, {9, 16}, {17, 32}, {1000, 1024}};
    for (auto [count, capacity] : cases) {
        EXPECT_EQ(TwList<int>::WantedCapacity(count), capacity) << count;
    }
}

TEST(TwListTest, GrowsInPowersOfTwoAndShrinksWhenItemsGo) {
    TwList<int> list;
    std::vector<int> capacities;
    for (int i = 0; i < 5; ++i) {
        list.Append(i);
        capacities.push_back(list.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 4, 8}));

    list.RemoveAt(0);
    list.RemoveAt(0);
    EXPECT_EQ(list.Capacity(), 4); // count 3
    list.RemoveAt(0);
    EXPECT_EQ(list.Capacity(), 2);
    EXPECT_EQ(list[0], 3);
    EXPECT_EQ(list[1], 4);
    list.RemoveAt(1);
    list.RemoveAt(0);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.Items(), nullptr);
}

TEST(TwListTest, InsertClampsTheIndex) {
    TwList<char> list = ListOf("ab");
    EXPECT_EQ(list.Insert(-3, 'x'), 0);
    EXPECT_EQ(list.Insert(list.Count() + 10, 'y'), 3);
    EXPECT_EQ(list.Insert(2, 'z'), 2);
    EXPECT_EQ(Tags(list), "xazby");
}

TEST(TwListTest, RemoveAtWithBadIndexThrowsAndLeavesTheList) {
    TwList<char> list = ListOf("abc");
    ExpectIndexOutOfRange([&] { list.RemoveAt(3); });
    ExpectIndexOutOfRange([&] { list.RemoveAt(-1); });
    ExpectIndexOutOfRange([&] { (void)list.Take(7); });
    EXPECT_EQ(Tags(list), "abc");
    list.RemoveAt(1);
    EXPECT_EQ(Tags(list), "ac");
}

TEST(TwListTest, MoveShiftsTheItemsBetweenAndClamps) {
    const struct {
        int from;
        int to;
        const char* expected;
    } cases[] = {{0, 2, "bca"}, {2, 0, "cab"}, {1, 1, "abc"}, {-5, 99, "bca"}, {99, -1, "cab"}};
    for (const auto& c : cases) {
        TwList<char> list = ListOf("abc");
        list.Move(c.from, c.to);
        EXPECT_EQ(Tags(list), c.expected) << c.from << " -> " << c.to;
    }
    TwList<char> empty;
    empty.Move(0, 1);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(TwListTest, TruncateIgnoresLargerCountsAndFitsTheCapacity) {
    TwList<char> list = ListOf("abcde");
    list.Truncate(9);
    EXPECT_EQ(Tags(list), "abcde");
    list.Truncate(2);
    EXPECT_EQ(Tags(list), "ab");
    EXPECT_EQ(list.Capacity(), 2);
    list.Truncate(-4);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Items(), nullptr);
}

TEST(TwListTest, SortedInsertionGoesBeforeEqualKeys) {
    TwList<KeyedRecord> list;
    EXPECT_EQ(list.InsertSortedByKey({2, 'a'}), 0); // empty list: append
    EXPECT_EQ(list.InsertSortedByKey({5, 'b'}), 1); // above all: append
    EXPECT_EQ(list.InsertSortedByKey({1, 'c'}), 0);
    EXPECT_EQ(list.InsertSortedByKey({2, 'd'}), 1); // before the equal key
    std::string tags;
    for (const KeyedRecord& record : list) {
        tags += record.tag;
    }
    EXPECT_EQ(tags, "cdab");

    const TwString b("b"), upperB("B"), a("a"), c("c");
    TwPointerList<const TwString> strings;
    for (const TwString* text : {&b, &c, &a, &upperB}) {
        strings.InsertSortedByName(text);
    }
    EXPECT_EQ(strings[0], &a);
    EXPECT_EQ(strings[1], &upperB); // before the equal "b" inserted earlier
    EXPECT_EQ(strings[2], &b);
    EXPECT_EQ(strings[3], &c);
}

TEST(TwListTest, StringValuesAreReleasedAndSurviveRelocation) {
    TwString shared = TwString::FromChars("shared text");
    TwList<TwString> list;
    list.Append(shared);
    for (int i = 0; i < 40; ++i) { // many reallocations move the strings
        list.Insert(0, TwString::FromChars(std::to_string(i).c_str()));
    }
    EXPECT_EQ(shared.GetReferenceCount(), 2);
    EXPECT_EQ(list[40], shared);
    EXPECT_EQ(list[0], TwString("39"));

    TwList<TwString> copy = list;
    EXPECT_EQ(shared.GetReferenceCount(), 3);
    copy.Clear();
    list.RemoveAt(40);
    EXPECT_EQ(shared.GetReferenceCount(), 1);

    list.Append(shared);
    TwString taken = list.Take(list.Count() - 1);
    EXPECT_TRUE(taken.SharesDataWith(shared));
    EXPECT_EQ(shared.GetReferenceCount(), 2);
}

TEST(TwListTest, FindByNameIsLinearAndIgnoresCase) {
    struct Named {
        TwString name;
        int value;
    };
    TwList<Named> list;
    list.Append({"Gain", 1});
    list.Append({"Mix", 2});
    list.Append({"GAIN", 3});
    EXPECT_EQ(list.FindByName("gain"), 0);
    EXPECT_EQ(list.FindByName("mix"), 1);
    EXPECT_EQ(list.FindByName("pan"), -1);

    TwPointerList<Named> pointers;
    pointers.Append(&list[2]);
    EXPECT_EQ(pointers.FindByName("Gain"), 0);
}

TEST(TwListTest, PointerListNeverDeletes) {
    int deletions = 0;
    Probe a(&deletions, 1);
    Probe b(&deletions, 2);
    {
        TwPointerList<Probe> list;
        list.Append(&a);
        list.Append(&b);
        list.RemoveAt(0);
        list.Truncate(0);
        list.Append(&a);
    }
    EXPECT_EQ(deletions, 0);
}

TEST(TwListTest, OwningListDeletesUnlessTheItemIsTaken) {
    int deletions = 0;
    auto list = std::make_unique<TwList<TwObject, TwOwning>>();
    for (int i = 0; i < 6; ++i) {
        list->Append(std::make_unique<Probe>(&deletions, i));
    }
    list->RemoveAt(0); // deleted through TwObject's virtual destructor
    EXPECT_EQ(deletions, 1);

    std::unique_ptr<TwObject> kept = list->Take(0);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(static_cast<Probe*>(kept.get())->tag, 1);

    list->Truncate(3);
    EXPECT_EQ(deletions, 2);
    list->Insert(-1, std::move(kept));
    EXPECT_EQ(static_cast<Probe*>((*list)[0])->tag, 1);

    list.reset();
    EXPECT_EQ(deletions, 6);
}

TEST(TwListTest, OwningListIsEmptyWhileItsItemsAreDeleted) {
    struct Watcher : TwObject {
        TwList<Watcher, TwOwning>* owner = nullptr;
        int* countSeen = nullptr;
        ~Watcher() override { *countSeen = owner->Count(); }
    };
    int countSeen = -1;
    TwList<Watcher, TwOwning> list;
    auto watcher = std::make_unique<Watcher>();
    watcher->owner = &list;
    watcher->countSeen = &countSeen;
    list.Append(std::move(watcher));
    list.Clear();
    EXPECT_EQ(countSeen, 0);
    EXPECT_EQ(list.Capacity(), 0);
}

TEST(TwListTest, OwnedPtrDeletesOnlyWhatItOwns) {
    int deletions = 0;
    Probe borrowed(&deletions, 0);
    {
        TwOwnedPtr<TwObject> owned(new Probe(&deletions, 1), true);
        TwOwnedPtr<TwObject> notOwned(&borrowed, false);
        notOwned.Reset();
        EXPECT_EQ(notOwned.Get(), &borrowed);
        owned.Reset();
        EXPECT_EQ(owned.Get(), nullptr);
        EXPECT_EQ(deletions, 1);
        owned.Set(new Probe(&deletions, 2), true);
        TwOwnedPtr<TwObject> moved = std::move(owned);
        EXPECT_EQ(owned.Get(), nullptr);
    }
    EXPECT_EQ(deletions, 2);
}

} // namespace
