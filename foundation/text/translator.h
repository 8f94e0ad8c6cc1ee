// TwTranslator: a translation table of (text, context) pairs kept in 256 sorted buckets.
#pragma once

#include "foundation/containers/list.h"
#include "foundation/core/report.h"
#include "foundation/string/string.h"

#include <array>

// One entry: the English text, the context it is used in, and its translation.
struct TwTranslationEntry {
    TwString text;
    TwString context;
    TwString translation;
};

// The entries are spread over 256 buckets by the low 8 bits of text hash XOR context hash
// (TwString::GetHash); each bucket is kept sorted by text, then context (TwString::Compare), and
// searched by halves. Installed with SetTranslationTable, it answers TranslateText. Filled before
// it is installed; reading takes no lock, so it is not changed while installed.
class TwTranslator final : public TwTranslationTable {
public:
    static constexpr int BucketCount = 256;

    TwTranslator() = default;
    TwTranslator(const TwTranslator&) = delete;
    TwTranslator& operator=(const TwTranslator&) = delete;
    ~TwTranslator() override;

    static int BucketOf(const TwString& text, const TwString& context) noexcept;

    // Inserts the entry in order; an entry for the same pair gets the new translation.
    void Add(const TwString& text, const TwString& context, const TwString& translation);
    // True, with the stored translation in result, when the pair has an entry.
    bool Translate(const TwString& text, const TwString& context, TwString& result) const override;
    // The translation of the pair, or the text itself when the pair has none (another context
    // of the same text does not count).
    TwString Translate(const TwString& text, const TwString& context) const;
    int GetCount() const noexcept { return count; }

private:
    std::array<TwList<TwTranslationEntry, TwOwning>, BucketCount> buckets;
    int count = 0;
};
