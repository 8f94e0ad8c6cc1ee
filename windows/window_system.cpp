// The monitor queries and the clipboard text of TwWindowSystem that every backend shares.
#include "windows/window_system.h"

#include "foundation/encoding/encoding.h"
#include "foundation/string/char_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Squared distance from the point to the nearest pixel of the rectangle (0 inside it).
std::int64_t DistanceSquared(const TwRect& rect, TwPoint point) {
    // Widened to 64 bits before subtracting, so far-apart coordinates cannot overflow int. Edges
    // are inclusive: with left 0 and right 1919, x = 1919 gives 0 and x = 1930 gives 11.
    const std::int64_t dx = point.x < rect.left    ? std::int64_t{rect.left} - point.x
                            : point.x > rect.right ? std::int64_t{point.x} - rect.right
                                                   : 0;
    const std::int64_t dy = point.y < rect.top      ? std::int64_t{rect.top} - point.y
                            : point.y > rect.bottom ? std::int64_t{point.y} - rect.bottom
                                                    : 0;
    // Squared distances order the same way as real ones, so no square root is needed.
    return dx * dx + dy * dy;
}

} // namespace

TwRect TwWorkAreaOfMonitorAt(const std::vector<TwMonitor>& monitors, TwPoint point,
                             const TwRect& fallback) {
    const TwMonitor* nearest = nullptr;
    std::int64_t nearestDistance = std::numeric_limits<std::int64_t>::max();
    for (const TwMonitor& monitor : monitors) {
        const std::int64_t distance = DistanceSquared(monitor.area, point);
        // Strictly less keeps the earlier entry on a tie, for example when mirrored monitors both
        // contain the point at distance 0.
        if (distance < nearestDistance) {
            nearest = &monitor;
            nearestDistance = distance;
        }
    }
    return nearest != nullptr ? nearest->workArea : fallback;
}

// The single entry is flagged primary, so with this base version GetWorkAreaAt and
// GetPrimaryWorkArea both come back to GetWorkArea().
std::vector<TwMonitor> TwWindowSystem::GetMonitors() {
    const TwRect area = GetWorkArea();
    return {TwMonitor{area, area, true}};
}

TwRect TwWindowSystem::GetWorkAreaAt(TwPoint point) {
    // GetMonitors is virtual, so a backend's own list is searched here; GetWorkArea() matters only
    // when that list is empty.
    return TwWorkAreaOfMonitorAt(GetMonitors(), point, GetWorkArea());
}

TwRect TwWindowSystem::GetPrimaryWorkArea() {
    const std::vector<TwMonitor> monitors = GetMonitors();
    for (const TwMonitor& monitor : monitors) {
        if (monitor.primary) {
            return monitor.workArea;
        }
    }
    // Without a primary flag the first monitor stands in.
    return monitors.empty() ? GetWorkArea() : monitors.front().workArea;
}

bool TwWindowSystem::SetClipboardText(const TwString& text) {
    const TwCharBuffer bytes = text.ToUTF8(false);
    // Empty text is still passed on, as an empty byte string, and the backend's result is
    // returned.
    return SetClipboardData(TwString("UTF8_STRING"),
                            bytes.GetSize() > 0 ? std::string(bytes.GetChars(), bytes.GetSize())
                                                : std::string());
}

TwString TwWindowSystem::GetClipboardText() {
    std::string bytes;
    // A failed read returns an empty string, which callers cannot tell from empty text.
    if (!GetClipboardData(TwString("UTF8_STRING"), bytes)) {
        return TwString();
    }
    TwCharBuffer buffer;
    buffer.Resize(static_cast<int>(bytes.size()));
    // With no bytes there is nothing to copy, and the empty buffer goes to the decoder.
    if (!bytes.empty()) {
        std::memcpy(buffer.GetWritableData(), bytes.data(), bytes.size());
    }
    return TwEncoding::GetUTF8Codec().Decode(buffer);
}
