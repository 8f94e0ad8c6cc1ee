// The feature sets of the three adapter builds and the block-size selector's entries.
#include "effect/adapter/feature_build.h"

#include <cstdlib>

TwEffectAdapterFeatures TwMakeAdapterFeatures(TwEffectAdapterBuild build) noexcept {
    TwEffectAdapterFeatures features;
    switch (build) {
    case TwEffectAdapterBuild::WithoutMultiParameters:
        features.build = build;
        features.multiParameters = false;
        features.meters = false;
        features.activePresets = false;
        features.surroundNaming = false;
        features.postBlockStep = false;
        break;
    case TwEffectAdapterBuild::Older:
        features.build = build;
        features.multiParameters = false;
        features.meters = false;
        features.activePresets = false;
        features.postBlockStep = false;
        features.midiHandling = false;
        features.dryWetAssignment = false;
        // The older build still names surround channels as the full build does.
        features.surroundNaming = true;
        break;
    case TwEffectAdapterBuild::Full:
    default:
        break;
    }
    return features;
}

int TwBlockSizeForSelectorIndex(int index) noexcept {
    if (index < 0 || index >= TwBlockSizeSelectorEntryCount) {
        return 32;
    }
    return TwBlockSizeSelectorEntries[index];
}

int TwSelectorIndexForBlockSize(int blockSize) noexcept {
    int best = 0;
    long long bestDistance = -1;
    for (int i = 0; i < TwBlockSizeSelectorEntryCount; ++i) {
        long long distance =
            std::llabs(static_cast<long long>(blockSize) - TwBlockSizeSelectorEntries[i]);
        // Entries run from large to small, so the first of two equal distances is the larger.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
