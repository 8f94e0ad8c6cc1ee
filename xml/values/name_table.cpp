// The enumeration name table: its hash, its one-time build and its lookups.
#include "xml/values/name_table.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Multiplier offset of the hash: character i is weighted by i + 5.
constexpr int HashPositionOffset = 5;
// What ASCII capitals add to become small letters.
constexpr int CaseFoldOffset = 32;
// A prefix length whose largest bucket holds at most this many names ends the search.
constexpr int AcceptedBucketSize = 2;
// The search's running cost is the chosen cost plus the prefix length divided by this.
constexpr int PrefixLengthCostDivisor = 4;

int BucketOf(const TwString& text, int prefixLength, int count) noexcept {
    const auto hash = static_cast<std::uint32_t>(TwEnumNameTableBase::Hash(text, prefixLength));
    return static_cast<int>(hash % static_cast<std::uint32_t>(count));
}

} // namespace

int TwEnumNameTableBase::Hash(const TwString& text, int prefixLength) noexcept {
    const int length = std::min(prefixLength, text.GetLength());
    int hash = 1;
    for (int i = 0; i < length; ++i) {
        int unit = text.GetAt(i);
        if (unit >= 'A' && unit <= 'Z') {
            unit += CaseFoldOffset;
        }
        const int signedByte = static_cast<signed char>(static_cast<unsigned char>(unit & 0xFF));
        hash ^= signedByte * (i + HashPositionOffset);
    }
    return hash;
}

int TwEnumNameTableBase::GetBucket(const TwString& text) const noexcept {
    return BucketOf(text, prefixLength, count);
}

void TwEnumNameTableBase::Build() {
    std::call_once(buildOnce, [this] {
        Fill();
        built.store(true, std::memory_order_release);
    });
}

void TwEnumNameTableBase::Fill() {
    std::vector<TwString> wrapped(static_cast<size_t>(count));
    int longest = 0;
    for (int v = 0; v < count; ++v) {
        wrapped[static_cast<size_t>(v)] = TwString(names[v]);
        longest = std::max(longest, wrapped[static_cast<size_t>(v)].GetLength());
    }

    std::vector<int> buckets(static_cast<size_t>(count));
    std::vector<int> sizes(static_cast<size_t>(count));
    auto computeBuckets = [&](int length) {
        for (int v = 0; v < count; ++v) {
            buckets[static_cast<size_t>(v)] =
                BucketOf(wrapped[static_cast<size_t>(v)], length, count);
        }
    };

    // The shortest prefix that passes the cost test with no bucket above two names wins;
    // otherwise the one with the lowest running cost.
    int best = INT_MAX;
    int chosen = 1;
    bool stopped = false;
    for (int length = 1; length <= longest; ++length) {
        computeBuckets(length);
        std::fill(sizes.begin(), sizes.end(), 0);
        for (int v = 0; v < count; ++v) {
            ++sizes[static_cast<size_t>(buckets[static_cast<size_t>(v)])];
        }
        int collisions = 0;
        int worst = 0;
        for (int size : sizes) {
            if (size >= 1) {
                collisions += size - 1;
            }
            worst = std::max(worst, size);
        }
        const int cost = worst * collisions;
        if (length + cost < best) {
            chosen = length;
            if (worst <= AcceptedBucketSize) {
                prefixLength = length;
                stopped = true;
                break;
            }
            best = cost + length / PrefixLengthCostDivisor;
        }
    }
    if (!stopped) {
        prefixLength = chosen;
        computeBuckets(chosen);
    }

    // First pass: each constant whose bucket is still free takes it. Second pass: the others
    // take the free slots in order and are linked in right behind their bucket's slot.
    std::vector<bool> occupied(static_cast<size_t>(count), false);
    std::vector<bool> placed(static_cast<size_t>(count), false);
    std::fill(next, next + count, count);
    for (int v = 0; v < count; ++v) {
        const int bucket = buckets[static_cast<size_t>(v)];
        if (!occupied[static_cast<size_t>(bucket)]) {
            occupied[static_cast<size_t>(bucket)] = true;
            placed[static_cast<size_t>(v)] = true;
            slots[bucket] = v;
        }
    }
    int cursor = 0;
    for (int v = 0; v < count; ++v) {
        if (placed[static_cast<size_t>(v)]) {
            continue;
        }
        while (occupied[static_cast<size_t>(cursor)]) {
            ++cursor;
        }
        const int bucket = buckets[static_cast<size_t>(v)];
        next[cursor] = next[bucket];
        next[bucket] = cursor;
        slots[cursor] = v;
        ++cursor;
    }
}

int TwEnumNameTableBase::FindValue(const TwString& text) {
    if (text.IsEmpty()) {
        return NotFound;
    }
    Build();
    for (int slot = GetBucket(text); slot != count; slot = next[slot]) {
        const int value = slots[slot];
        if (TwString::Compare(text, TwString(names[value])) == 0) {
            return value;
        }
    }
    return NotFound;
}

TwString TwEnumNameTableBase::GetName(int value) const noexcept {
    if (value < 0 || value >= count) {
        return TwString();
    }
    return TwString(names[value]);
}

int TwEnumNameTableBase::ParseName(const TwString& text) {
    const int value = FindValue(text);
    return value == NotFound ? 0 : value;
}
