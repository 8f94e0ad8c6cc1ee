// Tests of TwException, TranslateText and the entry-point convention.
#include "foundation/core/exception.h"

#include "foundation/core/report.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Checks how errors are carried, translated and stopped at entry points. The fixture installs an
// observer that collects reports in this global list, and afterwards restores the previous
// observer and clears the translation table, since both settings outlast a single test. Guarded
// calls then show the two outcomes of a failure: a TwException yields the fallback value silently,
// while anything else yields it with one report.
std::vector<TwString> Reports;

// A free function, because the observer is installed by address and has no object to carry state;
// hence the global list.
void RecordReport(const TwString& text) {
    Reports.push_back(text);
}

class TwExceptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reports.clear();
        // The setter returns the observer it replaces, which is kept so that TearDown can put it
        // back.
        previousObserver = SetReportExceptionObserver(&RecordReport);
    }
    void TearDown() override {
        SetReportExceptionObserver(previousObserver);
        // The tables are locals of the tests, so the global pointer must not carry over into the
        // next test.
        SetTranslationTable(nullptr);
    }

private:
    TwReportExceptionObserver previousObserver = nullptr;
};

// Knows one pair: ("Out of memory.", "") -> "Speicher voll.".
class GermanTable : public TwTranslationTable {
public:
    // Returning false leaves result untouched and tells the caller to use the original text.
    bool Translate(const TwString& text, const TwString& context, TwString& result) const override {
        if (text == TwString("Out of memory.") && context.IsEmpty()) {
            result = "Speicher voll.";
            return true;
        }
        return false;
    }
};

} // namespace

TEST_F(TwExceptionTest, CopyCarriesAllFields) {
    try {
        // The strings are built from UTF-16 literals and compared below with narrow ones, so
        // equality depends on the characters, not on the literal type.
        throw TwException(TwString(u"context"), TwString(u"message"), 256);
    } catch (const TwException& caught) {
        const TwException copy(caught);
        EXPECT_EQ(copy.GetContext(), TwString("context"));
        EXPECT_EQ(copy.GetMessage(), TwString("message"));
        EXPECT_EQ(copy.GetCode(), 256);
        // Copying an exception shares its text instead of duplicating it.
        EXPECT_TRUE(copy.GetMessage().SharesDataWith(caught.GetMessage()));
    }
}

TEST_F(TwExceptionTest, ThrowHelpersUseAnEmptyContext) {
    try {
        TwThrow("Plain.", 7);
    } catch (const TwException& exception) {
        EXPECT_TRUE(exception.GetContext().IsEmpty());
        EXPECT_EQ(exception.GetMessage(), TwString("Plain."));
        EXPECT_EQ(exception.GetCode(), 7);
    }
    // The out-of-memory helper translates its message when it throws, so the table has to be
    // installed first.
    GermanTable table;
    SetTranslationTable(&table);
    try {
        TwThrowOutOfMemory();
    } catch (const TwException& exception) {
        EXPECT_EQ(exception.GetMessage(), TwString("Speicher voll."));
        EXPECT_EQ(exception.GetCode(), 0);
    }
}

TEST_F(TwExceptionTest, TranslateTextWithoutTableReturnsTheTextShared) {
    const TwString text = TwString::FromChars("Error");
    // An empty and a non-empty context are both tried, as neither may matter without a table.
    for (const char* context : {"", "menu"}) {
        const TwString translated = TranslateText(text, context);
        EXPECT_EQ(translated, text);
        EXPECT_TRUE(translated.SharesDataWith(text));
    }
}

TEST_F(TwExceptionTest, TranslateTextUsesTheTableAndFallsBack) {
    GermanTable table;
    // The null result shows that no table was installed before.
    EXPECT_EQ(SetTranslationTable(&table), nullptr);
    EXPECT_EQ(TranslateText("Out of memory."), TwString("Speicher voll."));
    // The context is part of the key: the same text under "other" is not found and comes back
    // unchanged.
    EXPECT_EQ(TranslateText("Out of memory.", "other"), TwString("Out of memory."));
    EXPECT_EQ(TranslateText("Unknown."), TwString("Unknown."));
}

TEST_F(TwExceptionTest, GuardDropsTwExceptionWithoutReport) {
    const int result = TwGuardEntry(
        "TwModule::Initialize", []() -> int { TwThrow("failed"); }, -1);
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(Reports.empty());
}

TEST_F(TwExceptionTest, GuardReportsOtherExceptionsOnce) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*body)();
    };
    const Case cases[] = {
        {"TwModule::Initialize", [] { throw std::runtime_error("boom"); }},
        {"VST Plugin main", [] { throw 42; }},
    };
    for (const Case& testCase : cases) {
        // Cleared for each case so that the size of 1 below counts this case alone.
        Reports.clear();
        void* result = TwGuardEntry(
            testCase.name,
            [&]() -> void* {
                testCase.body();
                // A non-null address, so a null result can only be the fallback.
                return &Reports;
            },
            static_cast<void*>(nullptr));
        EXPECT_EQ(result, nullptr);
        ASSERT_EQ(Reports.size(), 1u) << testCase.name;
        EXPECT_EQ(Reports[0], ConcatLiteral("SYSTEM EXCEPTION! ", testCase.name));
    }
}

TEST_F(TwExceptionTest, GuardPassesResultsAndRunsVoidEntries) {
    EXPECT_TRUE(TwGuardEntry(
        "A::B", [] { return true; }, false));
    bool ran = false;
    TwGuardEntry("A::C", [&] { ran = true; });
    EXPECT_TRUE(ran);
    // A void entry has no fallback: the exception is swallowed and only the report remains. The
    // two successful calls before it added none, so the list holds exactly one.
    TwGuardEntry("A::D", [] { throw std::logic_error("x"); });
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0], TwString("SYSTEM EXCEPTION! A::D"));
}

TEST_F(TwExceptionTest, ReportWithoutObserverDoesNothing) {
    // Takes out the recorder that SetUp installed. TearDown still restores the observer from
    // before the test.
    SetReportExceptionObserver(nullptr);
    ReportException("dropped");
    // Without an observer the guard must still stop the exception from leaving.
    TwGuardEntry("A::E", [] { throw 1; });
    EXPECT_TRUE(Reports.empty());
}
