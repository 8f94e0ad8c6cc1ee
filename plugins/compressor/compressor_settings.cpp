// The compressor's stored settings: the custom shape, the side-chain and the conversions of the
// forms written before "halfgain" and "amplituderatio" existed.
#include "plugins/compressor/compressor_audio_effect_plugin.h"

#include "effect/adapter/older_settings.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Epsilon = 1e-50;
constexpr double DecibelsPerDecade = 20.0;

bool FlagOr(TwXMLItem& item, const char* name, bool fallback) {
    return item.HasAttribute(name) ? ParseInteger(item.GetCachedAttribute()) != 0 : fallback;
}

// A number attribute; missing, damaged or not finite gives the fallback.
double NumberOr(TwXMLItem& item, const char* name, double fallback) {
    double value = fallback;
    if (item.HasAttribute(name)) {
        ParseFiniteDouble(item.GetCachedAttribute(), value);
    }
    return value;
}

} // namespace

int TwCompressorAudioEffectPlugin::StoreSettings(TwXMLItem& item) {
    TwPlugin::StoreSettings(item);
    TwXMLItem* graph = item.GetOrAddSubItem("graph");
    graph->ClearContent();
    // The shape and the side chain as last set, whether or not a block took them over.
    TwLocker locker(editLock);
    TwStoreContext context(true, graph);
    customShape.StoreSettings(context);
    item.SetAttributeInt("halfgain", 0);
    item.SetAttributeInt("amplituderatio", 0);
    item.SetAttributeInt("SideChainEnable", requestedSideChain.enable ? 1 : 0);
    item.SetAttributeDouble("SideChainMinFrequency", requestedSideChain.minimumFrequency);
    item.SetAttributeDouble("SideChainMaxFrequency", requestedSideChain.maximumFrequency);
    item.SetAttributeInt("SideChainPlay", requestedSideChain.play ? 1 : 0);
    return 0;
}

int TwCompressorAudioEffectPlugin::LoadSettings(TwXMLItem& item) {
    const bool halfGain = TwIsOlderFormFlag(item, "halfgain");
    const bool amplitudeRatio = TwIsOlderFormFlag(item, "amplituderatio");
    {
        TwLocker locker(editLock);
        if (TwXMLItem* graph = item.FindSubItem("graph")) {
            TwStoreContext context(false, graph);
            try {
                customShape.StoreSettings(context);
            } catch (const TwException&) {
                customShape.Clear(); // reset below
            }
        }
        if (customShape.GetPointCount() < 2) {
            ResetShapePoints();
        }
        CompileCustomShape();
        requestedSideChain.enable = FlagOr(item, "SideChainEnable", false);
        requestedSideChain.minimumFrequency =
            NumberOr(item, "SideChainMinFrequency", SideChainLowest);
        requestedSideChain.maximumFrequency =
            NumberOr(item, "SideChainMaxFrequency", SideChainHighest);
        requestedSideChain.play = FlagOr(item, "SideChainPlay", false);
        sideChainOffer.Publish(requestedSideChain);
    }
    // Under the processing lock already: the blocks' copies follow at once.
    editorChange.Raise();
    TakeEditorChanges();
    TwPlugin::LoadSettings(item);
    ConvertOlderForms(halfGain, amplitudeRatio);
    return 0;
}

void TwCompressorAudioEffectPlugin::ConvertOlderForms(bool halfGain, bool amplitudeRatio) {
    bool changed = false;
    // Older states kept the gain at half scale; doubled, it stays within the Gain range.
    changed = halfGain && TwDoubleHalfGain(parameters[GainIndex]);
    // Older states stored the ratio of amplitudes above the threshold: F' = 1 / ratio of
    // the way from T to full scale. The same output at 0 dBFS in the decibel law gives
    // K = 1 - 20 log10(T + F' (1 - T)) / 20 log10(T) and ratio 1 / K. At a threshold of
    // 0 dB the decibel form has no knee to match (0 / 0): the ratio is kept, which is also
    // the limit of the conversion there.
    double& ratio = parameters[RatioIndex].floating.value;
    if (amplitudeRatio && ratio >= MinimumRatio) {
        const double root = parameters[ThresholdIndex].floating.value;
        const double threshold = root * root;
        const double fraction = 1.0 / ratio;
        const double level = threshold + fraction * (1.0 - threshold);
        const double thresholdDb = DecibelsPerDecade * std::log10(threshold);
        if (std::fabs(thresholdDb) >= Epsilon && std::isfinite(thresholdDb)) {
            const double k = 1.0 - DecibelsPerDecade * std::log10(level) / thresholdDb;
            const double converted = 1.0 / k;
            if (std::isfinite(converted) && converted > 0.0) {
                ratio = std::clamp(converted, MinimumRatio, MaximumRatio);
            }
        }
        changed = true;
    }
    if (changed) {
        OnParametersChanged();
        CopyParameterValues();
    }
}
