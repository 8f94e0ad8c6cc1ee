// The lookups of the deliverable table.
#include "effect/adapter/deliverables.h"

#include <cstring>

const TwDeliverableInfo* TwFindDeliverable(const char* name) noexcept {
    if (name == nullptr) {
        return nullptr;
    }
    for (const TwDeliverableInfo& info : TwDeliverables) {
        if (std::strcmp(info.name, name) == 0) {
            return &info;
        }
    }
    return nullptr;
}

TwEffectAdapterFeatures TwMakeDeliverableFeatures(const TwDeliverableInfo& info) noexcept {
    TwEffectAdapterFeatures features = TwMakeAdapterFeatures(info.build);
    features.minimumChannelCount = info.minimumChannelCount;
    features.meterChannelCount = info.meterChannelCount;
    features.storesSinc = info.storesSinc;
    features.randomButton = info.randomButton;
    features.surroundRestartMessage = info.surroundRestartMessage;
    return features;
}

TwClassIdWords TwGetDeliverableClassIdWords(const TwDeliverableInfo& info) noexcept {
    return TwClassIdWords{{TwClassIdMakerWord1, TwClassIdMakerWord2, info.uniqueId, info.uniqueId}};
}
