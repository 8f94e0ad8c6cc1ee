// TwHashTable: N buckets of lists kept sorted by key, with a count and an owned user slot.
#pragma once

#include "foundation/containers/event_argument.h"
#include "foundation/containers/list.h"
#include "foundation/string/string.h"
#include "foundation/text/binary_search.h"

#include <array>
#include <memory>
#include <type_traits>

// Entry is the record type of the buckets, stored as the list Form says: TwList<Entry> holds
// records in place (or borrowed pointers when Entry is a pointer), TwList<Entry, TwOwning> owns
// them. Records named by a TwString (see TwNamedRecord) are keyed by text: bucket
// GetHash(key) & (N - 1), sorted by TwString::Compare; others are keyed by their int key
// (TwKeyOf): bucket key & (N - 1), sorted by key. Not synchronised; not copyable.
template <typename Entry, int N, typename Form = TwInPlace>
class TwHashTable {
    static_assert(N > 0 && (N & (N - 1)) == 0, "the bucket count is a power of two");

public:
    using Bucket = TwList<Entry, Form>;
    using Record = std::remove_pointer_t<Entry>;
    // What insertion takes: the record (or borrowed pointer) itself, or ownership of it.
    using Stored =
        std::conditional_t<std::is_same_v<Form, TwOwning>, std::unique_ptr<Entry>, Entry>;
    static constexpr int BucketCount = N;
    static constexpr bool HasTextKeys = TwNamedRecord<Record>;

    TwHashTable() noexcept = default;
    TwHashTable(const TwHashTable&) = delete;
    TwHashTable& operator=(const TwHashTable&) = delete;
    ~TwHashTable() { Clear(); }

    static int BucketOf(const TwString& key) noexcept {
        return static_cast<int>(key.GetHash() & static_cast<unsigned>(N - 1));
    }
    static int BucketOf(int key) noexcept { return key & (N - 1); }

    // Entries in all buckets.
    int GetCount() const noexcept { return count; }
    Bucket& GetBucket(int index) noexcept { return buckets[index]; }
    const Bucket& GetBucket(int index) const noexcept { return buckets[index]; }

    // Free for the table's user; an object held in it (kind 2) is owned and deleted by Clear.
    TwEventArgument& GetUserSlot() noexcept { return userSlot; }
    const TwEventArgument& GetUserSlot() const noexcept { return userSlot; }

    // Puts the entry into its key's bucket by sorted insertion (before entries with an equal
    // key); returns the bucket's index.
    int Insert(Stored entry) {
        const int index = BucketOfRecord(RecordOf(entry));
        if constexpr (HasTextKeys) {
            buckets[index].InsertSortedByName(std::move(entry));
        } else {
            buckets[index].InsertSortedByKey(std::move(entry));
        }
        ++count;
        return index;
    }

    // Appends the entry to its key's bucket, for tables that keep insertion order; such tables
    // look up with FindLinear. Returns the bucket's index.
    int Append(Stored entry) {
        const int index = BucketOfRecord(RecordOf(entry));
        buckets[index].Append(std::move(entry));
        ++count;
        return index;
    }

    // The entry with the key (a TwString or an int, as the table is keyed) in a sorted table,
    // found by binary search of its bucket; null when none. With several equal keys any one of
    // them may be returned.
    template <typename Key>
    Record* Find(const Key& key) noexcept {
        return At(LocateSorted(key));
    }
    template <typename Key>
    const Record* Find(const Key& key) const noexcept {
        return At(LocateSorted(key));
    }

    // The first entry with the key in its bucket's order (linear search), null when none.
    template <typename Key>
    Record* FindLinear(const Key& key) noexcept {
        return At(LocateLinear(key));
    }
    template <typename Key>
    const Record* FindLinear(const Key& key) const noexcept {
        return At(LocateLinear(key));
    }

    // Clears every bucket (records destroyed, owned ones deleted, arrays freed), count 0, and
    // deletes an object held in the user slot.
    void Clear() noexcept {
        for (Bucket& bucket : buckets) {
            bucket.Clear();
        }
        count = 0;
        userSlot.Clear();
    }

private:
    static const Record& RecordOf(const Stored& entry) noexcept {
        if constexpr (std::is_same_v<Stored, Record>) {
            return entry;
        } else {
            return *entry;
        }
    }

    static int BucketOfRecord(const Record& record) noexcept {
        if constexpr (HasTextKeys) {
            return BucketOf(TwNameOf(record));
        } else {
            return BucketOf(static_cast<int>(TwKeyOf(record)));
        }
    }

    struct Location {
        int bucket;
        int index; // -1: not found
    };

    Location LocateSorted(const TwString& key) const noexcept requires HasTextKeys {
        const int bucket = BucketOf(key);
        return {bucket, BinarySearchByName(buckets[bucket], key)};
    }
    Location LocateSorted(int key) const noexcept requires(!HasTextKeys) {
        const int bucket = BucketOf(key);
        const Bucket& list = buckets[bucket];
        return {bucket, BinarySearchPairs(0, list.Count() - 1, list.Items(), key)};
    }
    Location LocateLinear(const TwString& key) const noexcept requires HasTextKeys {
        const int bucket = BucketOf(key);
        return {bucket, buckets[bucket].FindByName(key)};
    }
    Location LocateLinear(int key) const noexcept requires(!HasTextKeys) {
        const int bucket = BucketOf(key);
        return {bucket, buckets[bucket].FindIf([key](const auto& item) {
                    return static_cast<int>(TwKeyOf(item)) == key;
                })};
    }

    Record* At(Location location) noexcept {
        if (location.index < 0) {
            return nullptr;
        }
        if constexpr (std::is_same_v<Stored, Record>) {
            return &buckets[location.bucket][location.index];
        } else {
            return buckets[location.bucket][location.index];
        }
    }
    const Record* At(Location location) const noexcept {
        if (location.index < 0) {
            return nullptr;
        }
        if constexpr (std::is_same_v<Stored, Record>) {
            return &buckets[location.bucket][location.index];
        } else {
            return buckets[location.bucket][location.index];
        }
    }

    std::array<Bucket, N> buckets;
    int count = 0;
    TwEventArgument userSlot;
};
