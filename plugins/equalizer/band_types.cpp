#include "plugins/equalizer/band_types.h"

namespace {

struct BandTypeInfo {
    const char* keyName;
    const char* displayName;
    const char* imageName;
    int slope;
    bool hasGain;
    bool isPass;
    bool hasQ;
    bool opensRow;
};

constexpr BandTypeInfo BandTypes[BandTypeCount] = {
    {"Peak", "Peak", "peak", 0, true, false, true, true},
    {"LowShelf", "Low-shelf", "lowshelf", 0, true, false, true, true},
    {"HighShelf", "High-shelf", "highshelf", 0, true, false, true, false},
    {"LowPass", "Low-pass", "lowpass", 12, false, true, true, true},
    {"HighPass", "High-pass", "highpass", 12, false, true, true, false},
    {"LowPass6", "Low-pass", "lowpass", 6, false, true, false, true},
    {"HighPass6", "High-pass", "highpass", 6, false, true, false, false},
    {"BandPass", "Band-pass", "bandpass", 0, false, false, true, true},
    {"Notch", "Notch", "notch", 0, false, false, true, false},
};

const BandTypeInfo* Find(int type) noexcept {
    return type >= 0 && type < BandTypeCount ? &BandTypes[type] : nullptr;
}

} // namespace

bool BandTypeHasGain(int type) noexcept {
    const BandTypeInfo* info = Find(type);
    return info != nullptr && info->hasGain;
}

bool BandTypeIsPass(int type) noexcept {
    const BandTypeInfo* info = Find(type);
    return info != nullptr && info->isPass;
}

bool BandTypeHasQ(int type) noexcept {
    const BandTypeInfo* info = Find(type);
    return info != nullptr && info->hasQ;
}

bool BandTypeOpensRow(int type) noexcept {
    const BandTypeInfo* info = Find(type);
    return info != nullptr && info->opensRow;
}

bool BandTypeQAsPercent(int type) noexcept {
    (void)type;
    return false;
}

const char* GetBandTypeKeyName(int type) noexcept {
    const BandTypeInfo* info = Find(type);
    return info != nullptr ? info->keyName : nullptr;
}

const char* GetBandTypeDisplayName(int type) noexcept {
    const BandTypeInfo* info = Find(type);
    return info != nullptr ? info->displayName : nullptr;
}

const char* GetBandTypeImageName(int type) noexcept {
    const BandTypeInfo* info = Find(type);
    return info != nullptr ? info->imageName : nullptr;
}

int GetBandTypeSlope(int type) noexcept {
    const BandTypeInfo* info = Find(type);
    return info != nullptr ? info->slope : 0;
}

int FindBandTypeByKeyName(const TwString& name) noexcept {
    for (int type = 0; type < BandTypeCount; ++type) {
        if (name == TwString(BandTypes[type].keyName)) {
            return type;
        }
    }
    return 0;
}
