// TwAnalyzerAnalysisFeed: carries the audio that the analyzer's heavy consumers (the spectrum
// analysis and the loudness meter) take from the audio thread to a worker, so that framing,
// windowing, the FFTs, the processor kinds and the K-weighting run off the audio thread.
#pragma once

#include "foundation/thread/thread.h"
#include "plugins/analyzer/wake_semaphore.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// A single-producer ring of up to MaximumChannels channels with one descriptor byte per frame
// (channel count and what the frames are for). The audio thread pushes (copies, no allocation,
// no lock) and wakes the worker when no wake-up is pending yet: an atomic flag and a semaphore
// post, which neither locks nor allocates. The worker sleeps until then, hands runs of equal
// descriptors, at most ChunkFrames long, to the consumer, and sleeps again: without audio it
// does nothing at all. When the worker falls a whole ring behind, the frames that do not fit are
// dropped, as the engine drops a block whose lock is busy.
class TwAnalyzerAnalysisFeed {
public:
    static constexpr int MaximumChannels = 8;
    // About 0.34 s at 48 kHz: far more than the worker's pass interval.
    static constexpr int RingFrames = 1 << 14;
    static constexpr int ChunkFrames = 1024;
    // What pushed frames are for (descriptor bits above the channel count).
    static constexpr std::uint8_t ForAnalysis = 0x10;
    static constexpr std::uint8_t ForMeter = 0x20;
    // Frames the host skipped (pushed as zeros).
    static constexpr std::uint8_t Skipped = 0x40;
    static constexpr std::uint8_t CountMask = 0x0F;

    // Takes the runs on the worker (or in Drain). Any thread but the audio thread.
    class Consumer {
    public:
        virtual void Consume(const float* const* channels, int frames, int channelCount,
                             std::uint8_t purpose) noexcept = 0;

    protected:
        Consumer() = default;
        ~Consumer() = default;
    };

    explicit TwAnalyzerAnalysisFeed(Consumer& consumer) noexcept;
    // Stops the worker; never throws.
    ~TwAnalyzerAnalysisFeed();
    TwAnalyzerAnalysisFeed(const TwAnalyzerAnalysisFeed&) = delete;
    TwAnalyzerAnalysisFeed& operator=(const TwAnalyzerAnalysisFeed&) = delete;

    // Not the audio thread: allocates the ring and starts the worker, the first time only.
    // Throws when no thread can be made.
    void Start();
    // Stops the worker (waiting for a running pass); Start does not start it again. Never throws.
    void Stop() noexcept;

    // audio thread: the first MaximumChannels channels of a block for `purpose` (ForAnalysis,
    // ForMeter or both), or as many skipped frames of silence. Nothing before Start, for an
    // empty purpose or when a channel is missing.
    void Push(const float* const* channels, int frames, int channelCount,
              std::uint8_t purpose) noexcept;
    void PushSkipped(int frames, int channelCount, std::uint8_t purpose) noexcept;

    // Hands every pushed frame to the consumer now (the worker's pass; tests call it to wait for
    // nothing). Not the audio thread.
    void Drain() noexcept;

    // Frames pushed and waiting for the worker, and frames dropped for want of room (any thread).
    int GetPendingFrames() const noexcept;
    std::uint64_t GetDroppedFrames() const noexcept {
        return dropped.load(std::memory_order_relaxed);
    }
    // How often the worker woke up to hand frames over (any thread).
    std::uint64_t GetWorkerPasses() const noexcept {
        return workerPasses.load(std::memory_order_relaxed);
    }

private:
    class Worker : public TwThread {
    public:
        explicit Worker(TwAnalyzerAnalysisFeed& feed) noexcept : feed(feed) {}
        ~Worker() override { Stop(); }

    protected:
        int Thread() override;

    private:
        TwAnalyzerAnalysisFeed& feed;
    };

    // Reserves room for `frames` (dropping what does not fit) and answers the frames taken.
    int Reserve(int frames) noexcept;
    // Makes the frames visible to the worker and wakes it.
    void Publish(int frames, int channelCount, std::uint8_t purpose) noexcept;
    // Any thread, the audio thread included: one semaphore post unless one is pending.
    void WakeWorker() noexcept;
    // Worker: sleeps until woken, then takes the pending wake-up (with what was published
    // before it).
    void WaitForFrames() noexcept;

    Consumer& consumer;
    std::vector<float> ring[MaximumChannels];
    std::vector<std::uint8_t> descriptors;
    std::atomic<std::uint64_t> written{0};
    std::atomic<std::uint64_t> read{0};
    std::atomic<std::uint64_t> dropped{0};
    std::atomic<bool> started{false};
    // Set by the post that woke the worker, cleared by the worker as it wakes: further pushes
    // before then post nothing.
    std::atomic<bool> wakePending{false};
    TwWakeSemaphore wake;
    std::atomic<std::uint64_t> workerPasses{0};
    // Only one consumer at a time: the worker's pass or a caller's Drain.
    std::mutex consumerLock;
    float scratch[MaximumChannels][ChunkFrames] = {};
    Worker worker{*this};
};
