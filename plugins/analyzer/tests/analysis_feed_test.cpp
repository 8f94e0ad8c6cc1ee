// The analysis feed: frames arrive in order across the ring's end in runs of one channel count
// and purpose, skipped frames come as zeros marked skipped, a full ring drops and counts, and the
// worker hands frames over by itself.
#include "plugins/analyzer/analysis_feed.h"

#include "testing/allocation_counter.h"
#include "testing/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Feed = TwAnalyzerAnalysisFeed;

// Keeps every frame it is handed: channel 0's and the last channel's sample, count and purpose.
class Recorder final : public Feed::Consumer {
public:
    struct Frame {
        float first;
        float last;
        int count;
        std::uint8_t purpose;
    };
    void Consume(const float* const* channels, int frames, int channelCount,
                 std::uint8_t purpose) noexcept override {
        std::lock_guard<std::mutex> guard(lock);
        for (int i = 0; i < frames; ++i) {
            seen.push_back({channels[0][i], channels[channelCount - 1][i], channelCount, purpose});
        }
        ++runs;
        total.fetch_add(frames);
    }
    std::mutex lock;
    std::vector<Frame> seen;
    int runs = 0;
    std::atomic<int> total{0};
};

TEST(TwAnalyzerAnalysisFeedTest, FramesArriveInOrderInRunsAcrossTheRingsEnd) {
    Recorder recorder;
    Feed feed(recorder);
    feed.Start();
    feed.Stop(); // the test drains by itself
    std::vector<float> left(1000), right(1000);
    float next = 1.0f;
    // Enough blocks to pass the ring's end twice; stereo and mono blocks alternate.
    const int blocks = 2 * Feed::RingFrames / 1000 + 3;
    for (int b = 0; b < blocks; ++b) {
        const int count = b % 3 == 2 ? 1 : 2;
        for (int i = 0; i < 1000; ++i) {
            left[i] = next;
            right[i] = -next;
            next += 1.0f;
        }
        const float* channels[2] = {left.data(), right.data()};
        TwHeapAllocationCounter allocations;
        feed.Push(channels, 1000, count, Feed::ForAnalysis);
        EXPECT_EQ(allocations.Allocations(), 0);
        feed.Drain();
    }
    feed.PushSkipped(300, 2, Feed::ForMeter);
    feed.Drain();

    ASSERT_EQ(recorder.seen.size(), static_cast<std::size_t>(blocks * 1000 + 300));
    for (int b = 0; b < blocks; ++b) {
        const int count = b % 3 == 2 ? 1 : 2;
        for (int i = 0; i < 1000; ++i) {
            const Recorder::Frame& frame = recorder.seen[static_cast<std::size_t>(b * 1000 + i)];
            const float expected = static_cast<float>(b * 1000 + i + 1);
            ASSERT_EQ(frame.first, expected) << b << " " << i;
            ASSERT_EQ(frame.last, count == 2 ? -expected : expected);
            ASSERT_EQ(frame.count, count);
            ASSERT_EQ(frame.purpose, Feed::ForAnalysis);
        }
    }
    const Recorder::Frame& skipped = recorder.seen.back();
    EXPECT_EQ(skipped.first, 0.0f);
    EXPECT_EQ(skipped.purpose, Feed::ForMeter | Feed::Skipped);
    EXPECT_EQ(feed.GetDroppedFrames(), 0u);
    // Runs never exceed a chunk and split at the ring's end and at each change of descriptor.
    EXPECT_GE(recorder.runs, blocks);
}

TEST(TwAnalyzerAnalysisFeedTest, AFullRingDropsWhatDoesNotFitAndNothingGoesBeforeStart) {
    Recorder recorder;
    Feed feed(recorder);
    std::vector<float> samples(Feed::RingFrames, 0.5f);
    const float* channels[1] = {samples.data()};
    feed.Push(channels, 100, 1, Feed::ForAnalysis);
    EXPECT_EQ(feed.GetPendingFrames(), 0) << "before Start";
    feed.Start();
    feed.Stop();
    feed.Push(channels, 100, 1, 0);
    EXPECT_EQ(feed.GetPendingFrames(), 0) << "no purpose";
    feed.Push(channels, Feed::RingFrames - 10, 1, Feed::ForAnalysis);
    feed.Push(channels, 100, 1, Feed::ForAnalysis);
    EXPECT_EQ(feed.GetPendingFrames(), Feed::RingFrames);
    EXPECT_EQ(feed.GetDroppedFrames(), 90u);
    feed.Drain();
    EXPECT_EQ(recorder.total.load(), Feed::RingFrames);
}

// The worker sleeps while no audio comes (a polling worker would pass every few
// milliseconds); the pushes of an audio thread wake it, a wake-up still pending makes no post of
// its own, and a stop ends its sleep (the thread tests run this under ThreadSanitizer).
TEST(TwAnalyzerAnalysisFeedTest, TheWorkerHandsFramesOverByItself) {
    using namespace std::chrono_literals;
    // Long enough for a polling worker to show itself, short beside the test's time.
    constexpr auto IdleSpell = 60ms;
    constexpr int Blocks = 200;
    constexpr int BlockFrames = 64;
    Recorder recorder;
    Feed feed(recorder);
    feed.Start();
    std::this_thread::sleep_for(IdleSpell);
    EXPECT_EQ(feed.GetWorkerPasses(), 0u) << "no pass without frames";

    TwJoin(std::thread([&] {
        std::vector<float> samples(BlockFrames, 0.25f);
        const float* channels[1] = {samples.data()};
        for (int block = 0; block < Blocks; ++block) {
            feed.Push(channels, BlockFrames, 1, Feed::ForAnalysis);
        }
    }));
    TwSpinUntil([&] { return recorder.total.load() == Blocks * BlockFrames; });
    EXPECT_EQ(feed.GetPendingFrames(), 0);
    const std::uint64_t passes = feed.GetWorkerPasses();
    EXPECT_GE(passes, 1u);
    EXPECT_LE(passes, static_cast<std::uint64_t>(Blocks));

    // A push during the last pass asks for one more, which finds nothing; then it sleeps.
    std::this_thread::sleep_for(IdleSpell);
    const std::uint64_t settled = feed.GetWorkerPasses();
    EXPECT_LE(settled, passes + 1);
    std::this_thread::sleep_for(IdleSpell);
    EXPECT_EQ(feed.GetWorkerPasses(), settled) << "asleep again once the frames are handed over";
    {
        const TwWaitBound stopping("stopping the sleeping worker");
        feed.Stop();
    }
    std::vector<float> late(BlockFrames, 0.5f);
    const float* channels[1] = {late.data()};
    feed.Push(channels, BlockFrames, 1, Feed::ForAnalysis);
    EXPECT_EQ(feed.GetWorkerPasses(), settled) << "a stopped worker takes nothing";
}

} // namespace
