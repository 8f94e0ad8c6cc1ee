// Benchmarks of saving and loading an XML document of about 1 MB.
#include "streams/memory_stream.h"
#include "xml/xml_item.h"

#include <benchmark/benchmark.h>

namespace {

// A settings-like tree: 2000 items of six attributes and a text each, in groups of 50.
void BuildDocument(TwXMLItem& root) {
    for (int group = 0; group < 40; ++group) {
        TwXMLItem* groupItem = root.AddSubItem(TwString("group"));
        groupItem->SetAttributeInt(TwString("index"), group);
        for (int i = 0; i < 50; ++i) {
            TwXMLItem* item = groupItem->AddSubItem(TwString("preset"));
            item->SetAttribute(TwString("name"), TwString("Preset name with some words"));
            // Ids run from 0 to 1999 without repeats: group 3, i 7 gives 157.
            item->SetAttributeInt(TwString("id"), group * 50 + i);
            item->SetAttributeFloat(TwString("gain"), -3.5f + static_cast<float>(i));
            // Gives most items a fractional value to print: group 1, i 3 gives 1016.25.
            item->SetAttributeDouble(TwString("frequency"), 1000.0 + group * 13.25 + i);
            item->SetAttribute(TwString("author"), TwString("Someone <someone@example.org>"));
            item->SetAttribute(TwString("category"), TwString("Mastering & mixing"));
            item->text = TwString("A description of the preset, long enough to be typical of "
                                  "a user's notes, with characters that need escaping: <>&\"'. "
                                  "It goes on for a while to fill the document with text "
                                  "as users' notes do, more or less, in real files.");
        }
    }
}

void BM_XMLSave(benchmark::State& state) {
    TwXMLItem root;
    root.name = TwString("presets");
    BuildDocument(root);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        // A new stream for each pass, so its growth from empty is timed and bytes holds the size
        // of one document, not a running total.
        TwMemoryStream stream;
        root.Save(stream, state.range(0) != 0, TwString("utf-8"));
        bytes = stream.GetSize();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["document_bytes"] = static_cast<double>(bytes);
}
// The argument becomes Save's second parameter, so both layouts are timed; their sizes may differ,
// which is why document_bytes is reported beside the throughput.
BENCHMARK(BM_XMLSave)->Arg(0)->Arg(1)->ArgName("compact");

void BM_XMLLoad(benchmark::State& state) {
    TwXMLItem source;
    source.name = TwString("presets");
    BuildDocument(source);
    TwMemoryStream stream;
    // Saved once, outside the timing, with the same flag as the save benchmark's argument 0.
    source.Save(stream, false, TwString("utf-8"));
    const std::int64_t bytes = stream.GetSize();
    for (auto _ : state) {
        // Saving, and then each load, moves the stream's position, so every pass must rewind
        // before it reads.
        stream.Seek(0, 0);
        // A fresh root keeps items from piling up across passes; its destruction at the end of the
        // pass is timed along with the load.
        TwXMLItem root;
        benchmark::DoNotOptimize(root.Load(stream));
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_XMLLoad);

} // namespace
