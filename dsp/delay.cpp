// TwAudioFilters::Delay: plain delay-line reads, clearing and resizing by stretching.
#include "dsp/delay.h"

#include <algorithm>

namespace TwAudioFilters {

template <typename Sample>
void StretchSamples(Sample* values, int m, int n) noexcept {
    if (n < 2 || m == n || m <= 0) {
        return;
    }
    if (m == 1) {
        std::fill_n(values + 1, n - 1, values[0]);
        return;
    }
    const double ratio = static_cast<double>(m - 1) / static_cast<double>(n - 1);
    const auto interpolate = [values, ratio](int i) {
        const double position = ratio * i;
        const int j = static_cast<int>(position);
        const double f = position - j;
        return static_cast<Sample>((1.0 - f) * values[j] + f * values[j + 1]);
    };
    if (n < m) {
        // Sources j >= i lie at or ahead of the write position.
        for (int i = 1; i <= n - 2; ++i) {
            values[i] = interpolate(i);
        }
        values[n - 1] = values[m - 1];
    } else {
        // Sources j + 1 <= i lie at or behind the write position; the last old value moves to
        // the end before the loop reaches it.
        values[n - 1] = values[m - 1];
        for (int i = n - 2; i >= 1; --i) {
            values[i] = interpolate(i);
        }
    }
}

template <typename Sample>
Sample Delay<Sample>::GetSample(int index) const noexcept {
    const int length = this->GetSize();
    if (length == 0) {
        return Sample(0);
    }
    long long entry = (static_cast<long long>(index) + this->GetRotation()) % length;
    if (entry < 0) {
        entry += length;
    }
    return this->GetStorage().Items()[entry];
}

template <typename Sample>
void Delay<Sample>::Clear() noexcept {
    std::fill_n(this->GetStorageItems(), this->GetSize(), Sample(0));
}

template <typename Sample>
void Delay<Sample>::Resize(int n) {
    n = std::max(n, 0);
    this->Normalize();
    const int m = this->GetSize();
    if (n == m) {
        return;
    }
    if (n > m) {
        this->PushRepeated(Sample(0), n - m);
        StretchSamples(this->GetStorageItems(), m, n);
        return;
    }
    StretchSamples(this->GetStorageItems(), m, n);
    // Keep the first n entries: the storage already holds at least m >= n entries, so pushing
    // them back onto the emptied queue moves nothing and allocates nothing.
    this->Empty();
    this->Push(this->GetStorageItems(), n);
}

template void StretchSamples<float>(float*, int, int) noexcept;
template class Delay<float>;

} // namespace TwAudioFilters
