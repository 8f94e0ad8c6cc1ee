// Reporting of unexpected exceptions, message translation and the entry-point convention.
#pragma once

#include "foundation/core/exception.h"

#include <utility>

// The report hook for unexpected exceptions: receives the formatted report text and drops it.
// It does nothing else in a deliverable; a test can observe the calls with
// SetReportExceptionObserver.
void ReportException(const TwString& text);

// Observer of ReportException calls; null (the default) observes nothing. Returns the previous
// observer. Meant for tests; the observer must not throw.
using TwReportExceptionObserver = void (*)(const TwString& text);
TwReportExceptionObserver SetReportExceptionObserver(TwReportExceptionObserver observer) noexcept;

// A module's translation table. Translate returns true and sets result when it knows the pair.
class TwTranslationTable {
public:
    virtual ~TwTranslationTable();
    virtual bool Translate(const TwString& text, const TwString& context,
                           TwString& result) const = 0;
};

// Installs the table TranslateText consults (null: none, the default). The caller keeps
// ownership; returns the previous table.
TwTranslationTable* SetTranslationTable(TwTranslationTable* table) noexcept;
TwTranslationTable* GetTranslationTable() noexcept;

// The user-visible form of an English message: the installed table's translation of
// (text, context), or the text itself (a shared copy) when there is no table or no entry.
TwString TranslateText(const TwString& text, const TwString& context = TwString());

// Formats "SYSTEM EXCEPTION! {0}" with the entry's name and passes it to ReportException.
// Never throws: a failure while building the text is swallowed.
void ReportSystemException(const char* entryName) noexcept;

// The entry-point convention: runs function(); a TwException is dropped without a report, any
// other exception is reported with the entry's name text ("Class::Operation"); in both cases the
// neutral result is returned.
template <typename Function, typename Result>
Result TwGuardEntry(const char* entryName, Function&& function, Result neutral) noexcept {
    try {
        return std::forward<Function>(function)();
    } catch (const TwException&) {
    } catch (...) {
        ReportSystemException(entryName);
    }
    return neutral;
}

// The same for an entry without a result.
template <typename Function>
void TwGuardEntry(const char* entryName, Function&& function) noexcept {
    try {
        std::forward<Function>(function)();
    } catch (const TwException&) {
    } catch (...) {
        ReportSystemException(entryName);
    }
}
