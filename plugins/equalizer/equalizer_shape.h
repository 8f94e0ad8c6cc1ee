// TwEqualizerShape: what the equalizer's editor draws of its bands and their filter sections,
// handed from whoever rebuilds the sections to the GUI thread without a lock.
#pragma once

#include "dsp/filter.h"
#include "plugins/equalizer/band_point.h"

#include <atomic>
#include <cstdint>

// The bands and the active filter sections as the latest rebuild left them.
struct TwEqualizerShape {
    static constexpr int MaximumBands = 6;
    static constexpr int MaximumSections = 68;
    using Section = TwAudioFilters::Filter<double>;

    BandPoint bands[MaximumBands];
    int bandCount = 0;
    Section sections[MaximumSections];
    int sectionCount = 0;
    double sampleRate = 44100.0;
};

// A triple buffer of shapes: one writer at a time (the rebuild, under the equalizer's update
// lock, on any thread the audio thread included: neither side locks, allocates or waits) and one
// reader, the GUI thread. Each side owns one slot; the third is the latest published one, and
// the atomic exchanges that trade slots order the copies, so a reader never sees a shape being
// written.
class TwEqualizerShapeExchange {
public:
    // Writer: the slot to fill, then Publish.
    TwEqualizerShape& GetWriteSlot() noexcept { return slots[back]; }
    void Publish() noexcept {
        back = latest.exchange(back | FreshBit, std::memory_order_acq_rel) & IndexMask;
    }
    // Reader (GUI thread): the latest published shape; the one read before when nothing newer
    // was published, an empty one before the first.
    const TwEqualizerShape& Read() noexcept {
        if ((latest.load(std::memory_order_relaxed) & FreshBit) != 0) {
            front = latest.exchange(front, std::memory_order_acq_rel) & IndexMask;
        }
        return slots[front];
    }

private:
    static constexpr int IndexMask = 3;
    static constexpr int FreshBit = 4;

    TwEqualizerShape slots[3];
    int back = 0;  // the writer's
    int front = 1; // the reader's
    std::atomic<int> latest{2};
};
