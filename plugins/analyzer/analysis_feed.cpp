// The analyzer's feed from the audio thread to its worker.
#include "plugins/analyzer/analysis_feed.h"

#include <algorithm>
#include <cstring>

namespace {

// The positions written and read only count up, and the mask turns them into slots of the ring.
// This needs RingFrames to be a power of two: with 16384 slots, position 16390 is slot 6.
constexpr std::uint64_t RingMask = TwAnalyzerAnalysisFeed::RingFrames - 1;

} // namespace

TwAnalyzerAnalysisFeed::TwAnalyzerAnalysisFeed(Consumer& consumer) noexcept : consumer(consumer) {}

// Stop posts the wake-up that a sleeping worker needs to see the stop request; the destructor of
// Worker does not call WakeWorker.
TwAnalyzerAnalysisFeed::~TwAnalyzerAnalysisFeed() {
    Stop();
}

void TwAnalyzerAnalysisFeed::Start() {
    if (started.load(std::memory_order_acquire)) {
        return;
    }
    for (std::vector<float>& channel : ring) {
        channel.assign(RingFrames, 0.0f);
    }
    descriptors.assign(RingFrames, 0);
    worker.Start();
    // Set last: the release makes the allocated ring visible to an audio thread that reads true.
    // When the worker's start throws, the flag stays false and pushes go on doing nothing.
    started.store(true, std::memory_order_release);
}

void TwAnalyzerAnalysisFeed::Stop() noexcept {
    // The stop flag first: the wake-up that follows ends the worker's sleep for good.
    worker.RequestStop();
    WakeWorker();
    worker.Stop();
}

void TwAnalyzerAnalysisFeed::WakeWorker() noexcept {
    if (!wakePending.exchange(true, std::memory_order_acq_rel)) {
        wake.Post();
    }
}

void TwAnalyzerAnalysisFeed::WaitForFrames() noexcept {
    wake.Wait();
    // Reading the flag the waking push set makes every frame published before it visible.
    wakePending.exchange(false, std::memory_order_acq_rel);
}

int TwAnalyzerAnalysisFeed::GetPendingFrames() const noexcept {
    return static_cast<int>(written.load(std::memory_order_acquire) -
                            read.load(std::memory_order_acquire));
}

int TwAnalyzerAnalysisFeed::Reserve(int frames) noexcept {
    // Only the audio thread moves written, so its own load can be relaxed. The acquire on read
    // pairs with the release in Drain: a slot is written over only after its old frame has been
    // copied out. With 16000 frames waiting, a block of 512 gets room for 384, and 128 count as
    // dropped.
    const std::uint64_t used =
        written.load(std::memory_order_relaxed) - read.load(std::memory_order_acquire);
    const int taken = std::min(frames, RingFrames - static_cast<int>(used));
    if (taken < frames) {
        dropped.fetch_add(static_cast<std::uint64_t>(frames - taken), std::memory_order_relaxed);
    }
    return taken;
}

void TwAnalyzerAnalysisFeed::Publish(int frames, int channelCount, std::uint8_t purpose) noexcept {
    const std::uint64_t start = written.load(std::memory_order_relaxed);
    const int at = static_cast<int>(start & RingMask);
    // The frames may wrap: 200 of them from slot 16300 put 84 at the end of the ring and 116 at
    // its front.
    const int first = std::min(frames, RingFrames - at);
    const auto descriptor = static_cast<std::uint8_t>(channelCount | purpose);
    std::memset(descriptors.data() + at, descriptor, static_cast<std::size_t>(first));
    std::memset(descriptors.data(), descriptor, static_cast<std::size_t>(frames - first));
    // Comes after the samples and descriptors, which this release makes visible to Drain together
    // with the new position.
    written.store(start + static_cast<std::uint64_t>(frames), std::memory_order_release);
    WakeWorker();
}

void TwAnalyzerAnalysisFeed::Push(const float* const* channels, int frames, int channelCount,
                                  std::uint8_t purpose) noexcept {
    // Strips a Skipped bit, so that real audio cannot be marked as silence; PushSkipped adds the
    // bit itself.
    purpose &= ForAnalysis | ForMeter;
    if (!started.load(std::memory_order_acquire) || channels == nullptr || frames <= 0 ||
        channelCount <= 0 || purpose == 0) {
        return;
    }
    const int used = std::min(channelCount, MaximumChannels);
    // Every used channel is checked before Reserve, so a refused block neither counts as dropped
    // nor leaves some channels written.
    for (int c = 0; c < used; ++c) {
        if (channels[c] == nullptr) {
            return;
        }
    }
    const int taken = Reserve(frames);
    const int at = static_cast<int>(written.load(std::memory_order_relaxed) & RingMask);
    const int first = std::min(taken, RingFrames - at);
    for (int c = 0; c < used; ++c) {
        float* channel = ring[c].data();
        std::memcpy(channel + at, channels[c], static_cast<std::size_t>(first) * sizeof(float));
        std::memcpy(channel, channels[c] + first,
                    static_cast<std::size_t>(taken - first) * sizeof(float));
    }
    Publish(taken, used, purpose);
}

void TwAnalyzerAnalysisFeed::PushSkipped(int frames, int channelCount,
                                         std::uint8_t purpose) noexcept {
    purpose &= ForAnalysis | ForMeter;
    if (!started.load(std::memory_order_acquire) || frames <= 0 || channelCount <= 0 ||
        purpose == 0) {
        return;
    }
    const int used = std::min(channelCount, MaximumChannels);
    const int taken = Reserve(frames);
    const int at = static_cast<int>(written.load(std::memory_order_relaxed) & RingMask);
    const int first = std::min(taken, RingFrames - at);
    for (int c = 0; c < used; ++c) {
        float* channel = ring[c].data();
        // The slots still hold older audio, so the silence has to be written out.
        std::memset(channel + at, 0, static_cast<std::size_t>(first) * sizeof(float));
        std::memset(channel, 0, static_cast<std::size_t>(taken - first) * sizeof(float));
    }
    Publish(taken, used, static_cast<std::uint8_t>(purpose | Skipped));
}

void TwAnalyzerAnalysisFeed::Drain() noexcept {
    if (!started.load(std::memory_order_acquire)) {
        return;
    }
    // Held while the consumer runs as well: a consumer that called Drain would wait for itself.
    std::lock_guard<std::mutex> guard(consumerLock);
    for (;;) {
        const std::uint64_t start = read.load(std::memory_order_relaxed);
        const std::uint64_t end = written.load(std::memory_order_acquire);
        if (start == end) {
            return;
        }
        const int at = static_cast<int>(start & RingMask);
        // One run: within a chunk, before the ring's end, and of one descriptor.
        int n = static_cast<int>(std::min<std::uint64_t>(end - start, ChunkFrames));
        // For example, 1500 waiting frames of one descriptor from slot 16000 come out as runs of
        // 384, 1024 and 92.
        n = std::min(n, RingFrames - at);
        const std::uint8_t descriptor = descriptors[static_cast<std::size_t>(at)];
        int run = 1;
        while (run < n && descriptors[static_cast<std::size_t>(at + run)] == descriptor) {
            ++run;
        }
        const int count = descriptor & CountMask;
        const float* channels[MaximumChannels] = {};
        for (int c = 0; c < count; ++c) {
            std::memcpy(scratch[c], ring[c].data() + at,
                        static_cast<std::size_t>(run) * sizeof(float));
            channels[c] = scratch[c];
        }
        // The run is in scratch by now, so its slots go back to the audio thread before the
        // consumer starts, however long that takes.
        read.store(start + static_cast<std::uint64_t>(run), std::memory_order_release);
        consumer.Consume(channels, run, count, static_cast<std::uint8_t>(descriptor & ~CountMask));
    }
}

int TwAnalyzerAnalysisFeed::Worker::Thread() {
    for (;;) {
        feed.WaitForFrames();
        // Checked before Drain: frames still in the ring when the stop comes are not handed over.
        if (IsStopRequested()) {
            return 0;
        }
        feed.workerPasses.fetch_add(1, std::memory_order_relaxed);
        feed.Drain();
    }
}
