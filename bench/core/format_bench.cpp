// Benchmarks of formatting patterns and their reverse reading.
#include "foundation/format/format.h"

#include <benchmark/benchmark.h>

namespace {

// Times formatting through chained Insert calls and, in the last benchmark, reading values back
// out of a text. Patterns and texts are made before the loops, while the formatter or reader is
// built anew in each iteration and so is part of the time.
void BM_FormatDecibels(benchmark::State& state) {
    const TwString pattern("{0;.2} dB");
    double value = -12.345;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TwFormat(pattern).Insert(value).GetString());
        // Changes the digits on each pass, so that one number is not formatted repeatedly.
        value += 0.001;
    }
}
BENCHMARK(BM_FormatDecibels);

void BM_FormatMessage(benchmark::State& state) {
    const TwString pattern("Could not open file \"{0}\" at line {1}.");
    const TwString path("/home/user/.local/share/presets.xml");
    for (auto _ : state) {
        benchmark::DoNotOptimize(TwFormat(pattern).Insert(path).Insert(42).GetString());
    }
}
BENCHMARK(BM_FormatMessage);

void BM_FormatReaderPair(benchmark::State& state) {
    const TwString pattern("{0},{1}");
    const TwString text("640,480");
    for (auto _ : state) {
        int width = 0;
        int height = 0;
        TwFormatReader(pattern, text) >> width >> height;
        benchmark::DoNotOptimize(width + height);
    }
}
BENCHMARK(BM_FormatReaderPair);

} // namespace
