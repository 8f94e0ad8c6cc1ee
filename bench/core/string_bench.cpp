// Benchmarks of string building, comparing and hashing.
#include "foundation/string/string.h"

#include <benchmark/benchmark.h>

namespace {

// Appending short pieces: blocks grow in powers of two, so this measures the amortised append.
void BM_StringAppend(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    const TwString piece = TwString::FromChars("word ");
    for (auto _ : state) {
        TwString text;
        for (int i = 0; i < pieces; ++i) {
            text.Append(piece);
        }
        benchmark::DoNotOptimize(text.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * pieces);
}
BENCHMARK(BM_StringAppend)->Arg(16)->Arg(1024);

// Copies only count references.
void BM_StringCopy(benchmark::State& state) {
    const TwString source = TwString::FromChars("a shared text of some length");
    for (auto _ : state) {
        TwString copy(source);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_StringCopy);

// The folded comparison (case and diacritics ignored) of two equal texts of the given length.
void BM_StringCompare(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    TwString a;
    TwString b;
    for (int i = 0; i < length; ++i) {
        a.AppendRepeated(static_cast<char16_t>(u'a' + i % 26), 1);
        b.AppendRepeated(static_cast<char16_t>(u'A' + i % 26), 1);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(TwString::Compare(a, b));
    }
    state.SetBytesProcessed(state.iterations() * length * 2);
}
BENCHMARK(BM_StringCompare)->Arg(8)->Arg(64)->Arg(1024);

void BM_StringHash(benchmark::State& state) {
    const TwString key = TwString::FromChars("AttributeName");
    for (auto _ : state) {
        benchmark::DoNotOptimize(key.GetHash());
    }
}
BENCHMARK(BM_StringHash);

void BM_StringToUTF8(benchmark::State& state) {
    TwString text;
    text.AppendRepeated(u'\u00e9', 512);
    text.AppendRepeated(u'x', 512);
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.ToUTF8(false));
    }
    state.SetItemsProcessed(state.iterations() * text.GetLength());
}
BENCHMARK(BM_StringToUTF8);

} // namespace
