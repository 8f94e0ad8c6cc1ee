// TwAudioFilters::DelayCursor and VibratoCursor: a block's inline view of a delay line, with its
// storage, length and write position held in locals, for loops that touch the line every sample
// (the line's own Write wraps its position by division, and its reads are out of line).
#pragma once

#include "dsp/detail/cubic_read.h"
#include "dsp/vibrato.h"

namespace TwAudioFilters {

// Reads and writes go to the line's own storage; the write position lives in the cursor until the
// cursor ends, when the line takes it back. While a cursor exists nothing else may read, write or
// resize its line. Audio thread: no allocation, no exception.
template <typename Sample>
class DelayCursor {
public:
    explicit DelayCursor(Delay<Sample>& line) noexcept
        : line(line), items(line.GetStorageItems()), length(line.GetLength()),
          rotation(line.GetRotation()) {}
    ~DelayCursor() { line.SetRotation(rotation); }
    DelayCursor(const DelayCursor&) = delete;
    DelayCursor& operator=(const DelayCursor&) = delete;

    // Delay::Write: the input becomes the newest sample, the oldest is returned (the input
    // itself for an empty line).
    Sample Write(Sample input) noexcept {
        if (length == 0) {
            return input;
        }
        const Sample oldest = items[rotation];
        items[rotation] = input;
        rotation = rotation + 1 == length ? 0 : rotation + 1;
        return oldest;
    }

    // Write over n inputs: oldest[i * stride] takes what Write(input[i]) returns, widened to
    // Out, and the line ends as n calls of Write leave it (position included). The outputs
    // must not overlap the inputs or the line. Runs of copies instead of a wrap per sample.
    template <typename Out>
    void WriteBlock(const Sample* input, Out* oldest, int stride, int n) noexcept {
        if (n <= 0) {
            return;
        }
        if (length == 0) {
            for (int i = 0; i < n; ++i) {
                oldest[i * stride] = static_cast<Out>(input[i]);
            }
            return;
        }
        if (n < length) {
            // At most two runs, the second from the start of the storage.
            const int first = n < length - rotation ? n : length - rotation;
            Swap(input, oldest, stride, rotation, first);
            Swap(input + first, oldest + first * stride, stride, 0, n - first);
            rotation = first < length - rotation ? rotation + first : n - first;
            return;
        }
        // The whole line comes out first (oldest to newest), then the inputs but the last
        // `length`, which become the line from the position where the writes end.
        const int tail = length - rotation;
        Widen(items + rotation, oldest, stride, tail);
        Widen(items, oldest + tail * stride, stride, rotation);
        Widen(input, oldest + length * stride, stride, n - length);
        // Where the writes end: (rotation + n) modulo the length, without a division in the
        // common cases (a one-sample line, a block shorter than twice the line).
        int end = rotation + n - length;
        if (end >= length) {
            end = length == 1 ? 0 : end % length;
        }
        // One loop with the wrap inside: short lines would otherwise cost two library calls.
        const Sample* newest = input + (n - length);
        for (int i = 0, at = end; i < length; ++i) {
            items[at] = newest[i];
            at = at + 1 == length ? 0 : at + 1;
        }
        rotation = end;
    }

    // Delay::GetSample for 0 <= index < 2 length (0 for an empty line).
    Sample GetSample(int index) const noexcept {
        if (length == 0) {
            return Sample(0);
        }
        int entry = index + rotation;
        while (entry >= length) {
            entry -= length;
        }
        return items[entry];
    }

protected:
    Delay<Sample>& line;
    Sample* items;
    const int length;
    int rotation;

private:
    // n writes from storage entry `at` on, within the storage.
    template <typename Out>
    void Swap(const Sample* input, Out* oldest, int stride, int at, int n) noexcept {
        for (int i = 0; i < n; ++i) {
            oldest[i * stride] = static_cast<Out>(items[at + i]);
            items[at + i] = input[i];
        }
    }
    template <typename Out>
    static void Widen(const Sample* from, Out* to, int stride, int n) noexcept {
        for (int i = 0; i < n; ++i) {
            to[i * stride] = static_cast<Out>(from[i]);
        }
    }
};

// A DelayCursor over a modulated line that also reads it between samples. ReadCubic gives the
// bits of Vibrato::ReadCubic.
template <typename Sample>
class VibratoCursor : public DelayCursor<Sample> {
public:
    explicit VibratoCursor(Vibrato<Sample>& line) noexcept
        : DelayCursor<Sample>(line), centre((line.GetMargin() / 2) + 2.0 * line.GetDepth()) {}

    // Where a read at this offset lands: the logical index and the fraction of
    // Vibrato::ReadCubic (index 0 and fraction 0 on lines of at most one sample). Depends only
    // on the line's geometry, not on its contents or position, so it may run ahead of the
    // writes.
    [[gnu::always_inline]] void Locate(double offset, int& index, double& fraction) const noexcept {
        if (this->length <= 1) {
            index = 0;
            fraction = 0.0;
            return;
        }
        detail::SplitReadPosition(centre + offset, this->length, index, fraction);
    }

    // The cubic read at a place Locate gave: Vibrato::ReadCubic's bits. Always inlined: the
    // compiler's own choice leaves a call in the sample loop, which spills every register.
    [[gnu::always_inline]] Sample ReadCubicAt(int index, double f) const noexcept {
        return detail::ReadCubic<Sample>(this->items, this->length, this->rotation, index, f);
    }

    // Vibrato::ReadCubic at this offset, inline.
    Sample ReadCubic(double offset) const noexcept {
        int index = 0;
        double fraction = 0.0;
        Locate(offset, index, fraction);
        return ReadCubicAt(index, fraction);
    }

private:
    const double centre;
};

} // namespace TwAudioFilters
