// Helpers the envelope graph's files share: the optional owner lock, pixel rounding and the
// point tests of its edits.
#pragma once

#include "envelopes/envelope.h"
#include "foundation/containers/list.h"
#include "foundation/sync/lock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace TwEnvelopeGraphDetail {

// Holds the owner's lock for a scope; a null lock holds nothing.
class TwOptionalLockGuard {
public:
    explicit TwOptionalLockGuard(TwSynchronizer* lock) noexcept : lock(lock) {
        if (lock != nullptr) {
            lock->Lock(-1);
        }
    }
    ~TwOptionalLockGuard() {
        if (lock != nullptr) {
            lock->Unlock();
        }
    }
    TwOptionalLockGuard(const TwOptionalLockGuard&) = delete;
    TwOptionalLockGuard& operator=(const TwOptionalLockGuard&) = delete;

private:
    TwSynchronizer* lock;
};

inline constexpr double ValueTolerance = 1e-50;
// Pixels beyond this are pinned before they become integers.
inline constexpr double PixelLimit = 1e9;

inline std::int32_t ToPixel(double value) noexcept {
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::clamp(value, -PixelLimit, PixelLimit));
}

inline std::int32_t RoundPixel(double value) noexcept {
    return ToPixel(std::floor(value + 0.5));
}

inline bool Movable(const TwEnvelopePoint& point) noexcept {
    return !(point.IsFixedX() && point.IsFixedY()) && !point.IsLocked();
}

inline bool Removable(const TwEnvelopePoint& point) noexcept {
    return !point.IsFixedX() && !point.IsFixedY() && !point.IsLocked();
}

inline bool UsesCurvature(int type) noexcept {
    return (TwEnvelopePointType::GetFlags(type) &
            (TwEnvelopePointType::UsesCurvatureX | TwEnvelopePointType::UsesCurvature)) != 0;
}

inline int IndexOf(const TwOwningList<TwEnvelopePoint>& points,
                   const TwEnvelopePoint* point) noexcept {
    for (int i = 0; i < points.Count(); ++i) {
        if (points[i] == point) {
            return i;
        }
    }
    return -1;
}

} // namespace TwEnvelopeGraphDetail
