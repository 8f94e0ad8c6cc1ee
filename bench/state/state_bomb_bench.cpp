// How long a host waits on a state that inflates far beyond any real one: 256 MB of blanks in a
// settings element, compressed to a few hundred kilobytes, handed to the state parser.
#include "effect/adapter/state_document.h"
#include "streams/memory_stream.h"
#include "streams/zlib_stream.h"
#include "xml/xml_item.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int BombMegabytes = 256;
constexpr int FastestLevel = 100; // library level 9

std::string MakeBomb() {
    TwMemoryStream packed;
    TwZLibStream compressor(&packed, true, FastestLevel);
    const std::string open = "<settings Version=\"393216\">";
    compressor.Write(open.data(), static_cast<std::int32_t>(open.size()));
    const std::string blanks(1 << 20, ' ');
    for (int megabyte = 0; megabyte < BombMegabytes; ++megabyte) {
        compressor.Write(blanks.data(), static_cast<std::int32_t>(blanks.size()));
    }
    const std::string close = "</settings>";
    compressor.Write(close.data(), static_cast<std::int32_t>(close.size()));
    compressor.Finish();
    return std::string(reinterpret_cast<const char*>(packed.GetData()),
                       static_cast<std::size_t>(packed.GetSize()));
}

void BM_StateBombRefused(benchmark::State& state) {
    const std::string bomb = MakeBomb();
    for (auto _ : state) {
        TwXMLItem item;
        const bool parsed =
            TwParseStateDocument(bomb.data(), static_cast<std::int64_t>(bomb.size()), item);
        if (parsed) {
            state.SkipWithError("the state was accepted");
            break;
        }
        benchmark::DoNotOptimize(item);
    }
    state.counters["packed_kB"] = static_cast<double>(bomb.size()) / 1024;
}
BENCHMARK(BM_StateBombRefused)->Unit(benchmark::kMillisecond);

} // namespace
