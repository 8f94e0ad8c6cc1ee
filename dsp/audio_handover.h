// TwAudioHandoverT: an object built off the audio thread and swapped in by a block, freed off it.
#pragma once

#include <atomic>
#include <memory>

// Holds the object the blocks use. Another thread builds a new one (allocating as it likes) and
// offers it; the next Take on the audio thread swaps it in with two atomic exchanges, without
// allocating, freeing or blocking, and leaves the old one for the offering side to free. An
// object offered while the previous one waits is replaced (it was never used). Until the
// offering side collected the old object, Take keeps the current one and the offer waits.
//
// One thread at a time offers and collects (hold a lock of the offering side to order several);
// one thread at a time takes and reads (the audio thread, under the processing lock).
template <typename T>
class TwAudioHandoverT {
public:
    explicit TwAudioHandoverT(std::unique_ptr<T> initial) : current(initial.release()) {}
    ~TwAudioHandoverT() {
        delete pending.load(std::memory_order_acquire);
        delete retired.load(std::memory_order_acquire);
        delete current;
    }
    TwAudioHandoverT(const TwAudioHandoverT&) = delete;
    TwAudioHandoverT& operator=(const TwAudioHandoverT&) = delete;

    // Offering side: frees what a block left behind, then offers `next` (null offers nothing).
    void Offer(std::unique_ptr<T> next) {
        Collect();
        if (next != nullptr) {
            delete pending.exchange(next.release(), std::memory_order_acq_rel);
        }
    }
    // Offering side: frees the object a block swapped out, if any.
    void Collect() noexcept { delete retired.exchange(nullptr, std::memory_order_acq_rel); }
    // Whether an offer waits for a block (any thread).
    bool IsPending() const noexcept { return pending.load(std::memory_order_acquire) != nullptr; }

    // Audio side: swaps a waiting offer in; true when it did.
    bool Take() noexcept {
        if (retired.load(std::memory_order_acquire) != nullptr) {
            return false;
        }
        T* next = pending.exchange(nullptr, std::memory_order_acq_rel);
        if (next == nullptr) {
            return false;
        }
        retired.store(current, std::memory_order_release);
        current = next;
        return true;
    }
    // Audio side: the object in use (never null when the initial one was not).
    T& Get() noexcept { return *current; }
    const T& Get() const noexcept { return *current; }

private:
    T* current;                       // the audio side's
    std::atomic<T*> pending{nullptr}; // offered, not taken yet
    std::atomic<T*> retired{nullptr}; // swapped out, not freed yet
};
