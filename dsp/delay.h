// TwAudioFilters::Delay: a plain delay line on a float queue, and the sample stretching that
// keeps its audio when its length changes.
#pragma once

#include "foundation/containers/array_queue.h"

namespace TwAudioFilters {

// Stretches the first m values over the first n: values[0] stays, values[n - 1] takes the old
// values[m - 1], and with r = (m - 1) / (n - 1) each values[i] in between is
// (1 - f) values[j] + f values[j + 1], j = truncate(r i), f = r i - j. Shrinking runs upwards and
// growing downwards, so every source is read before it is overwritten; the array must hold
// max(m, n) values. Nothing happens when n < 2, m = n or m = 0; with m = 1 all n values become
// values[0].
template <typename Sample>
void StretchSamples(Sample* values, int m, int n) noexcept;

// A delay line whose samples live in the queue: the line length is the queue size and logical
// index 0 is the oldest sample; logical index i is storage entry (i + rotation) modulo the length.
// Constructed empty. Writing overwrites the oldest entry and advances the rotation, which is a
// push of the new sample and a pop of the oldest without moving the others.
//
// Audio thread: GetSample, Write and Clear never allocate; Resize allocates only when the line
// grows beyond the longest length it has had.
template <typename Sample>
class Delay : public TwArrayQueue<Sample> {
public:
    int GetLength() const noexcept { return this->GetSize(); }

    // The sample at a logical index, taken modulo the length (negative indices wrap too); 0 for
    // an empty line.
    Sample GetSample(int index) const noexcept;

    // Appends the input as the newest sample and removes the oldest, which it returns: the output
    // is the input delayed by the line length. An empty line returns the input.
    Sample Write(Sample input) noexcept {
        const int length = this->GetSize();
        if (length == 0) {
            return input;
        }
        const int rotation = this->GetRotation();
        Sample* items = this->GetStorageItems();
        const Sample oldest = items[rotation];
        items[rotation] = input;
        this->SetRotation(rotation + 1 == length ? 0 : rotation + 1);
        return oldest;
    }

    // Sets every sample to zero; length and storage stay.
    void Clear() noexcept;

    // Changes the length to n (below 0 counts as 0). Growing from m samples appends n - m zeros
    // and then stretches the m old samples over all n; shrinking stretches the m samples into the
    // first n and drops the rest. The pending rotation is applied first. Growing beyond the
    // storage allocates and throws "Out of memory." on failure, leaving the line as it was.
    void Resize(int n);
    // Makes room for a length of n without changing the line or writing its memory: any Resize
    // up to n after it allocates nothing. Allocates; throws "Out of memory." on failure.
    void Reserve(int n) { this->ReserveCapacity(n); }
};

extern template void StretchSamples<float>(float*, int, int) noexcept;
extern template class Delay<float>;

} // namespace TwAudioFilters
