// Benchmarks of the MIDI processor: decoding a mixed event stream through one child, and the
// table scans of all notes off and of the sustain pedal's release.
#include "plugin/midi_processor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// A plug-in's processor with one listening child, as an effect with a voice processor has.
struct ProcessorPair {
    ProcessorPair() { (void)parent.AddChild(&child); }
    TwMIDIProcessor parent;
    TwMIDIProcessor child;
};

// Notes on and off, pressure, controllers and pitch bend over four channels.
std::vector<std::uint8_t> MixedEvents(int count) {
    static const std::uint8_t pattern[][3] = {
        {0x90, 60, 100}, {0xA0, 60, 40}, {0xB1, 1, 64},   {0xE2, 0x10, 0x40},
        {0x80, 60, 0},   {0xD3, 30, 0},  {0xB0, 7, 90},   {0x93, 72, 80},
        {0x83, 72, 0},   {0xB2, 10, 20}, {0xE0, 0, 0x40}, {0xC1, 4, 0},
    };
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
        const auto& event = pattern[i % std::size(pattern)];
        bytes.insert(bytes.end(), {event[0], event[1], event[2], 0});
    }
    return bytes;
}

// Events per block (32, 256, 4096) spread over a 4096-sample block.
void BM_DecodeMixedEvents(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> bytes = MixedEvents(count);
    ProcessorPair processors;
    processors.parent.SetEventSampleRate(48000);
    for (auto _ : state) {
        int handled = 0;
        for (int i = 0; i < count; ++i) {
            handled += processors.parent.ProcessMIDIEvent(i, bytes.data() + 4 * i) ? 1 : 0;
        }
        benchmark::DoNotOptimize(handled);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DecodeMixedEvents)->Arg(32)->Arg(256)->Arg(4096);

// All notes off with eight held notes: the scan of 17 x 128 counts dominates.
void BM_AllNotesOff(benchmark::State& state) {
    ProcessorPair processors;
    for (auto _ : state) {
        for (int note = 60; note < 68; ++note) {
            (void)processors.parent.ProcessNotePerform(0, 0.0, 0, note, 0.5, true);
        }
        processors.parent.ProcessAllNotesOff(0, 0.0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AllNotesOff);

// Pedal down, eight notes played and released, pedal up.
void BM_PedalRelease(benchmark::State& state) {
    ProcessorPair processors;
    TwMIDIProcessor& parent = processors.parent;
    for (auto _ : state) {
        (void)parent.ProcessMIDIController(0, 0.0, 0, 64, 1.0);
        for (int note = 60; note < 68; ++note) {
            (void)parent.ProcessNotePerform(0, 0.0, 0, note, 0.5, true);
            (void)parent.ProcessNotePerform(0, 0.0, 0, note, 0.5, false);
        }
        (void)parent.ProcessMIDIController(0, 0.0, 0, 64, 0.0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PedalRelease);

} // namespace
