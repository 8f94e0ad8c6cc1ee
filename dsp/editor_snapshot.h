// TwEditorSnapshotT and TwEditorRequest: how an editor reads what the audio side computes and
// asks the audio side for work, without the processing lock and without blocking either side.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The last value one writer published, for readers on other threads (a sequence lock). Write
// neither allocates nor blocks nor throws, so the audio thread may publish from a block; a
// reader never sees a value half written. T is copied word by word through atomics, so the copy
// itself is no data race.
//
// One writer at a time (the audio thread, or a thread holding the lock that orders the writers);
// any number of readers.
template <typename T>
class TwEditorSnapshotT {
    static_assert(std::is_trivially_copyable_v<T>, "a snapshot copies its value as bytes");

public:
    // A reader gives up after this many writes overtook it and keeps what it had.
    static constexpr int ReadAttempts = 64;

    TwEditorSnapshotT() noexcept : TwEditorSnapshotT(T{}) {}
    explicit TwEditorSnapshotT(const T& initial) noexcept {
        Store(initial, std::memory_order_relaxed);
    }
    TwEditorSnapshotT(const TwEditorSnapshotT&) = delete;
    TwEditorSnapshotT& operator=(const TwEditorSnapshotT&) = delete;

    // Writer: publishes a new value.
    // The words go out as release stores and are read as acquire loads: a reader that saw a
    // word of a newer value also sees the odd count that came before it, and retries.
    void Publish(const T& value) noexcept {
        const std::uint32_t sequence = version.load(std::memory_order_relaxed);
        version.store(sequence + 1, std::memory_order_relaxed);
        Store(value, std::memory_order_release);
        version.store(sequence + 2, std::memory_order_release);
    }

    // Reader: the last value published (the initial one before any). False, with `value` left
    // alone, only when writes kept overtaking the read.
    bool Read(T& value) const noexcept {
        for (int attempt = 0; attempt < ReadAttempts; ++attempt) {
            const std::uint32_t before = version.load(std::memory_order_acquire);
            if ((before & 1u) != 0) {
                continue;
            }
            Word copy[WordCount];
            for (int i = 0; i < WordCount; ++i) {
                copy[i] = words[i].load(std::memory_order_acquire);
            }
            if (version.load(std::memory_order_relaxed) == before) {
                std::memcpy(&value, copy, sizeof(T));
                return true;
            }
        }
        return false;
    }

    // Reader: the value, or T{} where Read gives up.
    T Get() const noexcept {
        T value{};
        (void)Read(value);
        return value;
    }

    // Counts the values published (two steps each); equal counts mean the same value.
    std::uint32_t GetVersion() const noexcept { return version.load(std::memory_order_acquire); }

private:
    using Word = std::uint64_t;
    static constexpr int WordCount =
        static_cast<int>((sizeof(T) + sizeof(Word) - 1) / sizeof(Word));

    void Store(const T& value, std::memory_order order) noexcept {
        Word copy[WordCount] = {};
        std::memcpy(copy, &value, sizeof(T));
        for (int i = 0; i < WordCount; ++i) {
            words[i].store(copy[i], order);
        }
    }

    std::atomic<std::uint32_t> version{0}; // odd while a write is under way
    std::atomic<Word> words[WordCount];
};

// A request one side raises and the other takes once (the editor asks a block for a recompute,
// a block asks the editor for a repaint). Raising and taking allocate, block and throw nothing.
class TwEditorRequest {
public:
    // Any thread: the request stands until taken.
    void Raise() noexcept { raised.store(true, std::memory_order_release); }
    // The side that serves it: true once per raising (the raiser's writes before Raise are
    // visible afterwards).
    bool Take() noexcept {
        return raised.load(std::memory_order_relaxed) &&
               raised.exchange(false, std::memory_order_acq_rel);
    }
    bool IsRaised() const noexcept { return raised.load(std::memory_order_acquire); }

private:
    std::atomic<bool> raised{false};
};
