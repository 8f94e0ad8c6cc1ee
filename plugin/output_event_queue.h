// Fixed-capacity queues for the events a plug-in sends to its host (output MIDI): a
// single-producer, single-consumer ring, and the pair of rings a host adapter keeps so that the
// audio thread never takes a lock another thread holds.
#pragma once

#include "foundation/sync/lock.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

// A ring of `capacity` items, allocated once by the constructor. One thread pushes, one thread
// pops (they may be the same); neither waits or allocates. Size queries may be made from any
// thread and are exact only on the producer's or the consumer's own thread.
template <typename T>
class TwSingleProducerQueue {
public:
    explicit TwSingleProducerQueue(int capacity)
        : slotCount(std::max(capacity, 1) + 1), items(std::make_unique<T[]>(slotCount)) {}
    TwSingleProducerQueue(const TwSingleProducerQueue&) = delete;
    TwSingleProducerQueue& operator=(const TwSingleProducerQueue&) = delete;

    // Producer: false (and nothing queued) when the ring is full.
    bool Push(const T& item) noexcept {
        const int tail = writeIndex.load(std::memory_order_relaxed);
        const int next = (tail + 1) % slotCount;
        if (next == readIndex.load(std::memory_order_acquire)) {
            return false;
        }
        items[tail] = item;
        writeIndex.store(next, std::memory_order_release);
        return true;
    }
    // Consumer: false when the ring is empty.
    bool Pop(T& item) noexcept {
        const int head = readIndex.load(std::memory_order_relaxed);
        if (head == writeIndex.load(std::memory_order_acquire)) {
            return false;
        }
        item = items[head];
        readIndex.store((head + 1) % slotCount, std::memory_order_release);
        return true;
    }
    int GetSize() const noexcept {
        const int tail = writeIndex.load(std::memory_order_acquire);
        const int head = readIndex.load(std::memory_order_acquire);
        return (tail - head + slotCount) % slotCount;
    }
    int GetCapacity() const noexcept { return slotCount - 1; }

private:
    int slotCount; // one slot stays free to tell a full ring from an empty one
    std::unique_ptr<T[]> items;
    std::atomic<int> readIndex{0};
    std::atomic<int> writeIndex{0};
};

// The output events of one host adapter. Events generated on the audio thread go into a ring of
// their own without any lock; events from any other thread (an editor's keyboard, a controller
// thread) go into a second ring whose producers serialise on a lock the audio thread never
// takes. The audio thread drains both at the end of its block, the other threads' events first.
template <typename T>
class TwOutputEventQueues {
public:
    // Each ring holds `capacity` events; beyond that Push drops the event.
    explicit TwOutputEventQueues(int capacity) : audioQueue(capacity), otherQueue(capacity) {}

    // Audio thread, at the start of each block: records which thread that is. Only the block
    // call records it, so a host that delivers events from another thread never makes two
    // threads produce into the audio thread's ring.
    void SetAudioThread() noexcept {
        audioThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    // Any thread: false when the event was dropped (its ring is full).
    bool Push(const T& event) noexcept {
        if (std::this_thread::get_id() == audioThread.load(std::memory_order_relaxed)) {
            return audioQueue.Push(event);
        }
        std::lock_guard<TwLock> producers(otherProducerLock);
        return otherQueue.Push(event);
    }
    // Audio thread: hands every queued event to `sink(const T&)`, the other threads' first;
    // answers how many were handed on.
    template <typename Sink>
    int Drain(Sink&& sink) noexcept {
        int count = 0;
        T event;
        while (otherQueue.Pop(event)) {
            sink(event);
            ++count;
        }
        while (audioQueue.Pop(event)) {
            sink(event);
            ++count;
        }
        return count;
    }
    // Events waiting (any thread; exact once producers are quiet).
    int GetSize() const noexcept { return audioQueue.GetSize() + otherQueue.GetSize(); }
    int GetCapacity() const noexcept { return audioQueue.GetCapacity(); }

private:
    std::atomic<std::thread::id> audioThread{};
    TwSingleProducerQueue<T> audioQueue; // produced by the audio thread only
    TwLock otherProducerLock;            // taken by producers on other threads only
    TwSingleProducerQueue<T> otherQueue; // produced under otherProducerLock
};
