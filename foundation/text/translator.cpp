// The translation table: bucketed sorted insert and look-up by halves.
#include "foundation/text/translator.h"

#include "foundation/text/binary_search.h"

#include <memory>

TwTranslator::~TwTranslator() = default;

int TwTranslator::BucketOf(const TwString& text, const TwString& context) noexcept {
    // The mask stands in for a modulo only while BucketCount is a power of two: hashes 0x1234 and
    // 0x00FF XOR to 0x12CB, which gives bucket 203. Swapping text and context gives the same
    // bucket.
    return static_cast<int>((text.GetHash() ^ context.GetHash()) & (BucketCount - 1));
}

void TwTranslator::Add(const TwString& text, const TwString& context, const TwString& translation) {
    auto& bucket = buckets[static_cast<std::size_t>(BucketOf(text, context))];
    // An empty bucket gives the range 0 to -1, so nothing is found and the entry is inserted.
    const int found = BinarySearchTextPairs(0, bucket.Count() - 1, bucket.Items(), text, context);
    if (found >= 0) {
        // Only the translation changes; the stored key keeps its sorted place and count stays the
        // same.
        bucket[found]->translation = translation;
        return;
    }
    auto entry =
        std::make_unique<TwTranslationEntry>(TwTranslationEntry{text, context, translation});
    // This order must match the one BinarySearchTextPairs searches by, or later look-ups miss
    // entries.
    bucket.InsertSorted(
        std::move(entry), [](const TwTranslationEntry* existing, const TwTranslationEntry* added) {
            const int order = TwString::Compare(existing->text, added->text);
            return order != 0 ? order : TwString::Compare(existing->context, added->context);
        });
    ++count;
}

bool TwTranslator::Translate(const TwString& text, const TwString& context,
                             TwString& result) const {
    const auto& bucket = buckets[static_cast<std::size_t>(BucketOf(text, context))];
    const int found = BinarySearchTextPairs(0, bucket.Count() - 1, bucket.Items(), text, context);
    // On a miss, result keeps whatever the caller had in it.
    if (found < 0) {
        return false;
    }
    result = bucket[found]->translation;
    return true;
}

TwString TwTranslator::Translate(const TwString& text, const TwString& context) const {
    TwString result;
    return Translate(text, context, result) ? result : text;
}
