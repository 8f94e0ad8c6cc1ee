// The audio hand-over: a block swaps offered objects in without freeing, the offering side frees
// what the blocks swapped out, and every object is freed exactly once.
#include "dsp/audio_handover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Counts the live objects; its values belong together (b = 2 a).
struct Table {
    static inline std::atomic<int> live{0};
    explicit Table(int value) : a(value), b(2 * value) { ++live; }
    ~Table() { --live; }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    int a;
    int b;
};

TEST(TwAudioHandoverTest, OffersWaitForABlockAndTheOfferingSideFreesTheOldOne) {
    {
        TwAudioHandoverT<Table> handover(std::make_unique<Table>(1));
        EXPECT_FALSE(handover.Take());
        handover.Offer(std::make_unique<Table>(2));
        handover.Offer(std::make_unique<Table>(3)); // replaces the unused 2
        EXPECT_EQ(Table::live.load(), 2);
        EXPECT_EQ(handover.Get().a, 1);
        EXPECT_TRUE(handover.Take());
        EXPECT_EQ(handover.Get().a, 3);
        EXPECT_EQ(Table::live.load(), 2) << "the block frees nothing";
        handover.Offer(std::make_unique<Table>(4));
        EXPECT_EQ(Table::live.load(), 2) << "the offer freed the swapped-out 1";
        handover.Offer(nullptr); // collects only
        EXPECT_TRUE(handover.IsPending());
        EXPECT_TRUE(handover.Take());
        EXPECT_EQ(handover.Get().a, 4);
        // The next offer frees the swapped-out 3 first.
        handover.Offer(std::make_unique<Table>(5));
        handover.Collect();
        EXPECT_EQ(Table::live.load(), 2);
        EXPECT_TRUE(handover.Take());
        EXPECT_EQ(handover.Get().a, 5);
    }
    EXPECT_EQ(Table::live.load(), 0);
}

TEST(TwAudioHandoverTest, BlocksBesideOffersReadWholeObjects) {
    {
        TwAudioHandoverT<Table> handover(std::make_unique<Table>(0));
        std::atomic<bool> done{false};
        std::atomic<int> torn{0};
        std::thread audio([&] {
            int last = 0;
            while (!done.load()) {
                handover.Take();
                const Table& table = handover.Get();
                torn += table.b != 2 * table.a || table.a < last;
                last = table.a;
            }
        });
        for (int i = 1; i <= 20000; ++i) {
            handover.Offer(std::make_unique<Table>(i));
        }
        done.store(true);
        audio.join();
        EXPECT_EQ(torn.load(), 0);
    }
    EXPECT_EQ(Table::live.load(), 0);
}

} // namespace
