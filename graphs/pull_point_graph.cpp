// The equalizer filter types' handles and stored names, as the pull-point tests read them.
#include "graphs/pull_point_graph.h"

#include <array>

namespace {

// Maps an equalizer filter type number to its stored name and to the drag handles its points
// offer. The public functions share one range-checked lookup, so an unknown type yields no handles
// and an empty name.
struct BandType {
    const char* name;
    bool widthHandle;
    bool levelHandle;
};

// The position is the type number, so the order must stay: type 3, "LowPass", has width handles
// but no level handles.
constexpr std::array<BandType, 9> BandTypes{{
    {"Peak", true, true},
    {"LowShelf", true, true},
    {"HighShelf", true, true},
    {"LowPass", true, false},
    {"HighPass", true, false},
    {"LowPass6", false, false},
    {"HighPass6", false, false},
    {"BandPass", true, false},
    {"Notch", true, false},
}};

// The check precedes the cast, since -1 would become a huge index.
const BandType* FindBandType(std::int32_t type) noexcept {
    return type >= 0 && type < static_cast<std::int32_t>(BandTypes.size())
               ? &BandTypes[static_cast<std::size_t>(type)]
               : nullptr;
}

} // namespace

bool BandTypeHasWidthHandle(std::int32_t type) noexcept {
    const BandType* band = FindBandType(type);
    return band != nullptr && band->widthHandle;
}

bool BandTypeHasLevelHandle(std::int32_t type) noexcept {
    const BandType* band = FindBandType(type);
    return band != nullptr && band->levelHandle;
}

TwString BandTypeName(std::int32_t type) {
    const BandType* band = FindBandType(type);
    return band != nullptr ? TwString(band->name) : TwString();
}
