// Reporting of unexpected exceptions and message translation.
#include "foundation/core/report.h"

#include "foundation/format/format.h"

#include <atomic>

namespace {

constinit std::atomic<TwReportExceptionObserver> ReportObserver{nullptr};
constinit std::atomic<TwTranslationTable*> TranslationTable{nullptr};

} // namespace

void ReportException(const TwString& text) {
    // A deliverable drops the text; only an installed observer sees it.
    if (TwReportExceptionObserver observer = ReportObserver.load(std::memory_order_acquire)) {
        observer(text);
    }
}

TwReportExceptionObserver SetReportExceptionObserver(TwReportExceptionObserver observer) noexcept {
    return ReportObserver.exchange(observer, std::memory_order_acq_rel);
}

TwTranslationTable::~TwTranslationTable() = default;

TwTranslationTable* SetTranslationTable(TwTranslationTable* table) noexcept {
    return TranslationTable.exchange(table, std::memory_order_acq_rel);
}

TwTranslationTable* GetTranslationTable() noexcept {
    return TranslationTable.load(std::memory_order_acquire);
}

TwString TranslateText(const TwString& text, const TwString& context) {
    if (const TwTranslationTable* table = GetTranslationTable()) {
        TwString result;
        if (table->Translate(text, context, result)) {
            return result;
        }
    }
    return text;
}

void ReportSystemException(const char* entryName) noexcept {
    try {
        const TwString report =
            TwFormat("SYSTEM EXCEPTION! {0}").Insert(TwString(entryName)).GetString();
        ReportException(TwString(report));
    } catch (...) {
        // Nothing may leave an entry point, not even a failure to build the report.
    }
}
