// The body of the four-lane section kernels (two lane pairs side by side), included by each
// kernel's own source file with the vector arithmetic of its instruction set. Internal linkage:
// every file compiles its own copy with its own target flags.
#pragma once

#include "dsp/detail/section_cascade_lanes.h"

namespace TwSectionCascadeDetail {

// Runs `count` sections of two lane pairs over n frames of four lanes in place (16-byte
// aligned): lanes 0, 1 through `first`, lanes 2, 3 through `second`, each lane bit for bit as
// the two-lane kernel of the same arithmetic runs it. count or n <= 0 does nothing.
void RunPairLanePairsSSE2(LanePairSection* first, LanePairSection* second, int count,
                          double* frames, int n, double offset) noexcept;
void RunPairLanePairsFMA(LanePairSection* first, LanePairSection* second, int count, double* frames,
                         int n, double offset) noexcept;

namespace {

// Sections run together in one pass, as in the two-lane kernels.
constexpr int PairSectionsPerPass = 2;

// One pass of `Count` sections of two lane pairs over frames of four lanes (the first pair's
// lanes 0, 1, then the second pair's): per lane the operations of RunPass in section_cascade_
// kernel.h in the same order, so each lane gets the bits the two-lane kernel of the same
// arithmetic gives it. Arithmetic supplies the four-lane Vector with Load(first, second) and
// Store(vector, first, second) of two lane pairs, LoadFrame and StoreFrame of four adjacent
// doubles, Set, Zero, Add, Mul, MulAdd(a, b, c) = c + a b and MulSub(a, b, c) = c - a b.
template <typename Arithmetic, int Count>
inline void RunPairPass(LanePairSection* first, LanePairSection* second, double* frames, int n,
                        typename Arithmetic::Vector offset) noexcept {
    using Vector = typename Arithmetic::Vector;
    Vector b0[Count], b1[Count], b2[Count], a1[Count], a2[Count], c[Count];
    Vector x1[Count], x2[Count], y1[Count], y2[Count];
#pragma GCC unroll 4
    for (int k = 0; k < Count; ++k) {
        const LanePairSection& one = first[k];
        const LanePairSection& two = second[k];
        b0[k] = Arithmetic::Load(one.b0, two.b0);
        b1[k] = Arithmetic::Load(one.b1, two.b1);
        b2[k] = Arithmetic::Load(one.b2, two.b2);
        a1[k] = Arithmetic::Load(one.a1, two.a1);
        a2[k] = Arithmetic::Load(one.a2, two.a2);
        c[k] = k == 0
                   ? Arithmetic::Zero()
                   : Arithmetic::Mul(offset, Arithmetic::Add(Arithmetic::Add(b0[k], b1[k]), b2[k]));
        x1[k] = Arithmetic::Load(one.x1, two.x1);
        x2[k] = Arithmetic::Load(one.x2, two.x2);
        y1[k] = Arithmetic::Load(one.y1, two.y1);
        y2[k] = Arithmetic::Load(one.y2, two.y2);
    }
#pragma GCC unroll 2
    for (int i = 0; i < n; ++i) {
        Vector x = Arithmetic::LoadFrame(frames + 4 * i);
#pragma GCC unroll 4
        for (int k = 0; k < Count; ++k) {
            Vector past = Arithmetic::MulAdd(b1[k], x1[k], c[k]);
            past = Arithmetic::MulAdd(b2[k], x2[k], past);
            past = Arithmetic::MulSub(a2[k], y2[k], past);
            const Vector y = Arithmetic::MulSub(a1[k], y1[k], Arithmetic::MulAdd(b0[k], x, past));
            x2[k] = x1[k];
            x1[k] = x;
            y2[k] = y1[k];
            y1[k] = y;
            x = y;
        }
        Arithmetic::StoreFrame(frames + 4 * i, Arithmetic::Add(x, offset));
    }
#pragma GCC unroll 4
    for (int k = 0; k < Count; ++k) {
        Arithmetic::Store(x1[k], first[k].x1, second[k].x1);
        Arithmetic::Store(x2[k], first[k].x2, second[k].x2);
        Arithmetic::Store(y1[k], first[k].y1, second[k].y1);
        Arithmetic::Store(y2[k], first[k].y2, second[k].y2);
    }
}

// `count` sections of both lane pairs over n four-lane frames in place.
template <typename Arithmetic>
inline void RunPairLanePairs(LanePairSection* first, LanePairSection* second, int count,
                             double* frames, int n, double offset) noexcept {
    if (n <= 0) {
        return;
    }
    const typename Arithmetic::Vector lanesOffset = Arithmetic::Set(offset);
    int k = 0;
    for (; k + PairSectionsPerPass <= count; k += PairSectionsPerPass) {
        RunPairPass<Arithmetic, PairSectionsPerPass>(first + k, second + k, frames, n, lanesOffset);
    }
    static_assert(PairSectionsPerPass == 2, "one section at most is left over");
    if (k < count) {
        RunPairPass<Arithmetic, 1>(first + k, second + k, frames, n, lanesOffset);
    }
}

} // namespace
} // namespace TwSectionCascadeDetail
