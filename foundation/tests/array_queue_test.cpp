// Tests of TwArrayQueue: order, underflow, lazy rotation and storage that never shrinks.
#include "foundation/containers/array_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Exercises the queue through its public calls and compares what comes out with hand-written
// values, while the backing storage is checked by count and address. Several tests drain the queue
// through this helper, which takes the whole current size at once and so shows both the order and
// the number of values left. Rotation is set directly to move the logical front away from the
// start of the storage.
std::vector<float> PopAll(TwArrayQueue<float>& queue) {
    std::vector<float> values(static_cast<size_t>(queue.GetSize()));
    queue.Pop(values.data(), queue.GetSize());
    return values;
}

TEST(TwArrayQueueTest, PopsInPushOrder) {
    TwArrayQueue<float> queue;
    const float values[] = {1, 2, 3};
    queue.Push(values, 3);
    float out[2] = {};
    queue.Pop(out, 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(PopAll(queue), (std::vector<float>{3}));
}

TEST(TwArrayQueueTest, PoppingMoreThanQueuedThrowsAndKeepsTheValues) {
    TwArrayQueue<float> queue;
    const float values[] = {1, 2, 3};
    queue.Push(values, 3);
    float out[4] = {};
    try {
        // Asks for four values when three are queued; the request must fail as a whole, not hand
        // out the three.
        queue.Pop(out, 4);
        ADD_FAILURE() << "no exception";
    } catch (const TwException& error) {
        EXPECT_EQ(error.GetMessage(), TwString("Not enough data in the queue."));
        EXPECT_EQ(error.GetCode(), 0);
    }
    EXPECT_EQ(PopAll(queue), (std::vector<float>{1, 2, 3}));
}

TEST(TwArrayQueueTest, NormalizeAppliesThePendingRotation) {
    TwArrayQueue<float> queue;
    const float values[] = {10, 20, 30, 40};
    queue.Push(values, 4);
    // With a rotation of 1 the front is the second stored value, so 20 comes first and 10 last.
    queue.SetRotation(1);
    queue.Normalize();
    EXPECT_EQ(queue.GetRotation(), 0);
    const float* storage = queue.GetStorage().Items();
    EXPECT_EQ(std::vector<float>(storage, storage + 4), (std::vector<float>{20, 30, 40, 10}));
    EXPECT_EQ(queue.GetStorage().Count(), 4); // rotated in place, nothing allocated
}

TEST(TwArrayQueueTest, PushAndPopReadTheRingInQueueOrder) {
    TwArrayQueue<float> queue;
    const float values[] = {1, 2, 3, 4, 5};
    queue.Push(values, 5);
    queue.SetRotation(7); // taken modulo the size: 2
    EXPECT_EQ(queue.GetRotation(), 2);
    // The front is now 3 and the logical end is 2, in the middle of the storage. The two nines
    // must land behind that 2, not behind the physically last 5.
    queue.PushRepeated(9, 2);
    EXPECT_EQ(PopAll(queue), (std::vector<float>{3, 4, 5, 1, 2, 9, 9}));
    queue.SetRotation(3);
    EXPECT_EQ(queue.GetRotation(), 0); // empty queue
}

TEST(TwArrayQueueTest, StorageKeepsItsHighWaterMark) {
    TwArrayQueue<float> queue;
    queue.PushRepeated(0, 100);
    float out[100];
    queue.Pop(out, 60);
    EXPECT_EQ(queue.GetStorage().Count(), 100);
    const float* items = queue.GetStorage().Items();
    // 40 values are left after the pop, and 40 + 60 is exactly the 100 already allocated, so the
    // address must not change.
    queue.PushRepeated(1, 60); // fits in the storage already there
    EXPECT_EQ(queue.GetStorage().Items(), items);
    queue.Empty();
    EXPECT_EQ(queue.GetSize(), 0);
    EXPECT_EQ(queue.GetStorage().Count(), 100);
    // Taking zero values from an empty queue is allowed and must not throw.
    queue.Pop(out, 0);
}

} // namespace
