// The names of the thread priorities and of the enumerations of the runtime, modulators, analyzer.
#include "xml/values/name_table_runtime.h"

// Turns enumeration constants into display names and back. Each list of literals is wrapped in one
// file-local table, and the GetName and ParseName pairs below only forward to their own table, so
// the behaviour on unknown values and texts is the table's. A constant's value is its position in
// the list, so reordering a list renames constants. The assertion ties the first list to its
// enumeration: Critical must be 6 for the seven names to line up.
static_assert(TwThread::Critical + 1 == TwThreadPriorityNames::Count, "one name per priority");

namespace {

// Value 3 reads "Normal". A text that matches no name parses to 0, which here is "Idle" and not
// the middle priority.
constexpr const char* ThreadPriorityNames[TwThreadPriorityNames::Count] = {
    "Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"};
// constinit makes the compiler reject any initialisation at run time, so the table is ready before
// dynamic initialisers in other sources can ask for a name.
constinit TwEnumNameTable<TwThreadPriorityNames::Count> ThreadPriorityTable(ThreadPriorityNames);

// The explicit bound rejects a list longer than Count, but a shorter one compiles and leaves null
// pointers at its end, so change the list and Count together.
constexpr const char* RangeModeNames[TwRangeModeNames::Count] = {
    "Up and down", "Full range", "Up only", "Down only", "Interval"};
constinit TwEnumNameTable<TwRangeModeNames::Count> RangeModeTable(RangeModeNames);

constexpr const char* MultiParameterModeNames[TwMultiParameterModeNames::Count] = {
    "Normal", "Switch", "Trigger"};
constinit TwEnumNameTable<TwMultiParameterModeNames::Count>
    MultiParameterModeTable(MultiParameterModeNames);

// With two names, 0 is "Percents" and 1 is "By first parameter"; an unknown text falls back to 0.
constexpr const char* MultiParameterValueModeNames[TwMultiParameterValueModeNames::Count] = {
    "Percents", "By first parameter"};
constinit TwEnumNameTable<TwMultiParameterValueModeNames::Count>
    MultiParameterValueModeTable(MultiParameterValueModeNames);

constexpr const char* LFOFollowerModeNames[TwLFOFollowerModeNames::Count] = {"Linear", "Squared",
                                                                             "Logarithmic"};
constinit TwEnumNameTable<TwLFOFollowerModeNames::Count> LFOFollowerModeTable(LFOFollowerModeNames);

constexpr const char* LFOEnvelopeModeNames[TwLFOEnvelopeModeNames::Count] = {"MIDI", "Audio"};
constinit TwEnumNameTable<TwLFOEnvelopeModeNames::Count> LFOEnvelopeModeTable(LFOEnvelopeModeNames);

// "Left and right" is constant 3, distinct from "Mix" at 2.
constexpr const char* SpectralAnalyzerChannelModeNames[TwSpectralAnalyzerChannelModeNames::Count] =
    {"Left", "Right", "Mix", "Left and right"};
constinit TwEnumNameTable<TwSpectralAnalyzerChannelModeNames::Count>
    SpectralAnalyzerChannelModeTable(SpectralAnalyzerChannelModeNames);

// The constant is the index, not the size: "4096" parses to 2, and the size equals 1024 shifted
// left by the index, so 4 gives 16384.
constexpr const char* SpectralAnalyzerFFTSizeNames[TwSpectralAnalyzerFFTSizeNames::Count] = {
    "1024", "2048", "4096", "8192", "16384"};
constinit TwEnumNameTable<TwSpectralAnalyzerFFTSizeNames::Count>
    SpectralAnalyzerFFTSizeTable(SpectralAnalyzerFFTSizeNames);

// The names run on across both rows: "Cosine" is 4 and "Lanczos" is 5.
constexpr const char* SignalWindowTypeNames[TwSignalWindowTypeNames::Count] = {
    "Rectangular", "Hamming",  "Hann",  "Blackman", "Cosine",
    "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
constinit TwEnumNameTable<TwSignalWindowTypeNames::Count>
    SignalWindowTypeTable(SignalWindowTypeNames);

} // namespace

// The result refers to the static literal, so it stays valid without a copy.
TwString TwThreadPriorityNames::GetName(int value) noexcept {
    return ThreadPriorityTable.GetName(value);
}

int TwThreadPriorityNames::ParseName(const TwString& text) {
    return ThreadPriorityTable.ParseName(text);
}

TwString TwRangeModeNames::GetName(int value) noexcept {
    return RangeModeTable.GetName(value);
}

int TwRangeModeNames::ParseName(const TwString& text) {
    return RangeModeTable.ParseName(text);
}

TwString TwMultiParameterModeNames::GetName(int value) noexcept {
    return MultiParameterModeTable.GetName(value);
}

int TwMultiParameterModeNames::ParseName(const TwString& text) {
    return MultiParameterModeTable.ParseName(text);
}

TwString TwMultiParameterValueModeNames::GetName(int value) noexcept {
    return MultiParameterValueModeTable.GetName(value);
}

int TwMultiParameterValueModeNames::ParseName(const TwString& text) {
    return MultiParameterValueModeTable.ParseName(text);
}

TwString TwLFOFollowerModeNames::GetName(int value) noexcept {
    return LFOFollowerModeTable.GetName(value);
}

int TwLFOFollowerModeNames::ParseName(const TwString& text) {
    return LFOFollowerModeTable.ParseName(text);
}

TwString TwLFOEnvelopeModeNames::GetName(int value) noexcept {
    return LFOEnvelopeModeTable.GetName(value);
}

int TwLFOEnvelopeModeNames::ParseName(const TwString& text) {
    return LFOEnvelopeModeTable.ParseName(text);
}

TwString TwSpectralAnalyzerChannelModeNames::GetName(int value) noexcept {
    return SpectralAnalyzerChannelModeTable.GetName(value);
}

int TwSpectralAnalyzerChannelModeNames::ParseName(const TwString& text) {
    return SpectralAnalyzerChannelModeTable.ParseName(text);
}

TwString TwSpectralAnalyzerFFTSizeNames::GetName(int value) noexcept {
    return SpectralAnalyzerFFTSizeTable.GetName(value);
}

// Matches the whole name rather than reading a number, so "1000" names no size and gives 0, the
// constant of "1024".
int TwSpectralAnalyzerFFTSizeNames::ParseName(const TwString& text) {
    return SpectralAnalyzerFFTSizeTable.ParseName(text);
}

TwString TwSignalWindowTypeNames::GetName(int value) noexcept {
    return SignalWindowTypeTable.GetName(value);
}

// Case is ignored, so "hann" gives 2; an unknown window gives 0, "Rectangular".
int TwSignalWindowTypeNames::ParseName(const TwString& text) {
    return SignalWindowTypeTable.ParseName(text);
}
