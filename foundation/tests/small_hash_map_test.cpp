// Tests of TwSmallHashMap (probing, wrapping, a full map) and of the TwEventArgument slot.
#include "foundation/containers/small_hash_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

// The plain value held under the key, -1 when the key is not found.
template <int N>
std::intptr_t FoundValue(TwSmallHashMap<N>& map, int key) {
    const TwEventArgument* found = map.Find(key);
    // A stored value of -1 would look like a missing key, so the tests store values from 0
    // upwards.
    return found != nullptr ? found->GetValue() : -1;
}

// Adds one to an outside counter when it is deleted, so a test can tell a leak from a proper or a
// double deletion. The counter must outlive each owner of the object.
class Probe : public TwObject {
public:
    explicit Probe(int* deletionCounter) : deletions(deletionCounter) {}
    ~Probe() override { ++*deletions; }
    int* deletions;
};

TEST(TwSmallHashMapTest, HomeSlotFoldsTheFourBytes) {
    const struct {
        // The home slot is the XOR of the key's four bytes, cut to the size of the map. For
        // example, 257 is 0x0101 and 1 ^ 1 = 0, while 9 & 7 = 1 puts 9 in the same slot as 1.
        int key;
        int home;
    } cases[] = {{1, 1}, {9, 1}, {257, 0}, {7, 7}, {0x41424344, (0x41 ^ 0x42 ^ 0x43 ^ 0x44) & 7},
                 {-2, 1}}; // 0xFFFFFFFE: FE ^ FF ^ FF ^ FF
    for (const auto& c : cases) {
        EXPECT_EQ(TwSmallHashMap<8>::HomeSlot(c.key), c.home) << c.key;
    }
    EXPECT_EQ(TwSmallHashMap<16>::HomeSlot(0x41424344), (0x41 ^ 0x42 ^ 0x43 ^ 0x44) & 15);
}

TEST(TwSmallHashMapTest, CollidingKeysProbeOnwardAndWrap) {
    TwSmallHashMap<8> map;
    EXPECT_EQ(map.Insert(1, TwEventArgument(100)), 1);
    // Key 9 has home slot 1, which key 1 already holds, so it moves on to slot 2.
    EXPECT_EQ(map.Insert(9, TwEventArgument(900)), 2);
    EXPECT_EQ(FoundValue(map, 1), 100);
    EXPECT_EQ(FoundValue(map, 9), 900);

    EXPECT_EQ(map.Insert(7, TwEventArgument(700)), 7);
    EXPECT_EQ(map.Insert(15, TwEventArgument(1500)), 0); // slot 7 taken: wraps to 0
    EXPECT_EQ(FoundValue(map, 15), 1500);
    // Key 23 (0x17) has home slot 7. The search passes the taken slots 7, 0, 1 and 2 and ends at
    // the free slot 3.
    EXPECT_EQ(map.Find(23), nullptr);
    // -1 is the key that free slots report, so looking it up must not return a free slot as a
    // match.
    EXPECT_EQ(map.Find(-1), nullptr);
}

TEST(TwSmallHashMapTest, RepeatedKeyIsHeldTwiceAndFoundNearestHome) {
    TwSmallHashMap<8> map;
    map.Insert(3, TwEventArgument(1));
    // Insert does not replace: the second entry goes to slot 4, and the search meets the older one
    // in slot 3 first.
    map.Insert(3, TwEventArgument(2));
    EXPECT_EQ(map.FindSlot(3), 3);
    EXPECT_EQ(FoundValue(map, 3), 1);
    EXPECT_EQ(map.GetSlotKey(4), 3);
}

TEST(TwSmallHashMapTest, InsertingIntoAFullMapThrowsInsteadOfProbingForever) {
    int deletions = 0;
    TwSmallHashMap<8> map;
    // Keys 0 to 7 have the home slots 0 to 7 and so fill the map exactly. A search for 42 then
    // meets neither a match nor a free slot, and has to stop after one round.
    for (int key = 0; key < 8; ++key) {
        map.Insert(key, TwEventArgument(key));
    }
    try {
        map.Insert(42, TwEventArgument(std::make_unique<Probe>(&deletions)));
        ADD_FAILURE() << "no exception";
    } catch (const TwException& error) {
        EXPECT_EQ(error.GetMessage(), TwString("The attachment map is full."));
    }
    EXPECT_EQ(deletions, 1); // the rejected value is not leaked
    EXPECT_EQ(map.Find(42), nullptr);
    for (int key = 0; key < 8; ++key) {
        EXPECT_EQ(FoundValue(map, key), key);
    }
    EXPECT_THROW(map.Insert(-1, TwEventArgument(1)), TwException);
}

TEST(TwSmallHashMapTest, ClearAttachmentsFreesSlotsAndDeletesOwnedValues) {
    int deletions = 0;
    {
        TwSmallHashMap<16> map;
        map.Insert(0x6E617469, TwEventArgument(std::make_unique<Probe>(&deletions)));
        map.Insert(5, TwEventArgument(55));
        map.ClearAttachments();
        EXPECT_EQ(deletions, 1);
        EXPECT_EQ(map.Find(5), nullptr);
        for (int slot = 0; slot < 16; ++slot) {
            EXPECT_EQ(map.GetSlotKey(slot), -1);
        }
        // Shows that a cleared map can be filled again, and leaves an owned object for the
        // destructor.
        map.Insert(6, TwEventArgument(std::make_unique<Probe>(&deletions)));
    }
    EXPECT_EQ(deletions, 2); // the destructor clears as well
}

TEST(TwSmallHashMapTest, EventArgumentOwnsOnlyKindTwo) {
    int deletions = 0;
    TwEventArgument slot;
    EXPECT_EQ(slot.GetKind(), TwEventArgument::KindEmpty);
    slot.SetObject(std::make_unique<Probe>(&deletions));
    EXPECT_EQ(slot.GetKind(), TwEventArgument::KindObject);
    TwObject* held = slot.GetObject();
    // A second unique_ptr to an object the slot already owns. Deleting the old object before
    // storing the new one would leave the slot with a dangling pointer.
    slot.SetObject(std::unique_ptr<TwObject>(held)); // the same object: kept, not deleted
    EXPECT_EQ(deletions, 0);
    slot.SetValue(7); // replacing deletes the old object
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(slot.GetKind(), TwEventArgument::KindValue);
    EXPECT_EQ(slot.GetObject(), nullptr);

    slot.SetObject(std::make_unique<Probe>(&deletions));
    TwEventArgument moved = std::move(slot);
    // The source must be empty after the move, or both slots would delete the same object.
    EXPECT_TRUE(slot.IsEmpty());
    // Ownership passes to the caller, so the count stays at 1 until `back` is reset.
    std::unique_ptr<TwObject> back = moved.ReleaseObject();
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_EQ(deletions, 1);
    back.reset();
    EXPECT_EQ(deletions, 2);
}

} // namespace
