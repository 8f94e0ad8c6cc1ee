// The band type table: what the filter types of dsp/filter.h say (names, images, slopes, which
// use gain and Q), plus what only the equalizer has (the settings names, the menu rows).
#include "plugins/equalizer/band_types.h"

#include "dsp/filter.h"

static_assert(BandTypeCount == TwAudioFilters::NamedFilterTypeCount,
              "a band type per named filter type");

namespace {

struct BandTypeInfo {
    const char* keyName; // stored by the settings
    bool opensRow;       // starts a row of the band type menu
};

constexpr BandTypeInfo BandTypes[BandTypeCount] = {
    /* Peak */ {"Peak", true},
    /* LowShelf */ {"LowShelf", true},
    /* HighShelf */ {"HighShelf", false},
    /* LowPass */ {"LowPass", true},
    /* HighPass */ {"HighPass", false},
    /* OnePoleLowPass */ {"LowPass6", true},
    /* OnePoleHighPass */ {"HighPass6", false},
    /* BandPass */ {"BandPass", true},
    /* Notch */ {"Notch", false},
};

bool IsBandType(int type) noexcept {
    return type >= 0 && type < BandTypeCount;
}

} // namespace

bool BandTypeHasGain(int type) noexcept {
    return type == TwAudioFilters::Peak || type == TwAudioFilters::LowShelf ||
           type == TwAudioFilters::HighShelf;
}

bool BandTypeIsPass(int type) noexcept {
    // The low- and high-passes are the types with a slope of their own.
    return IsBandType(type) && TwAudioFilters::GetFilterTypeSlope(type) != 0;
}

bool BandTypeHasQ(int type) noexcept {
    // The one-pole sections have no Q.
    return IsBandType(type) && type != TwAudioFilters::OnePoleLowPass &&
           type != TwAudioFilters::OnePoleHighPass;
}

bool BandTypeOpensRow(int type) noexcept {
    return IsBandType(type) && BandTypes[type].opensRow;
}

bool BandTypeQAsPercent(int type) noexcept {
    (void)type;
    return false;
}

const char* GetBandTypeKeyName(int type) noexcept {
    return IsBandType(type) ? BandTypes[type].keyName : nullptr;
}

const char* GetBandTypeDisplayName(int type) noexcept {
    return IsBandType(type) ? TwAudioFilters::GetFilterTypeName(type) : nullptr;
}

const char* GetBandTypeImageName(int type) noexcept {
    return IsBandType(type) ? TwAudioFilters::GetFilterTypeKey(type) : nullptr;
}

int GetBandTypeSlope(int type) noexcept {
    return IsBandType(type) ? TwAudioFilters::GetFilterTypeSlope(type) : 0;
}

int FindBandTypeByKeyName(const TwString& name) noexcept {
    for (int type = 0; type < BandTypeCount; ++type) {
        if (name == TwString(BandTypes[type].keyName)) {
            return type;
        }
    }
    return 0;
}
