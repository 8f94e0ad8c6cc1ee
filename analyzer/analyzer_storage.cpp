// The stored form of the advanced analyzer's settings.
#include "analyzer/spectral_analyzer_advanced.h"

#include "analyzer/analyzer_value_enums.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

// A double counts as its default within this distance.
constexpr double DefaultTolerance = 1e-50;

// Stored defaults that differ from a new analyzer's values: a missing "Overlap" is 2 and a
// missing sonogram "Alpha" is 0.5, while a new analyzer starts with 4 and 1.0.
constexpr int StoredDefaultOverlap = 2;
constexpr double StoredDefaultSonogramAlpha = 0.5;
constexpr int StoredDefaultResolutiondB = -60;
constexpr int DefaultEnumValue = 2;

// Ranges loaded values are held in: those the settings window offers.
constexpr int MinimumResolutiondB = -180;
constexpr int MaximumResolutiondB = -30;
constexpr int MinimumOverlap = 1;
constexpr int MaximumOverlap = 16;

constexpr double MaximumSmoothness = 0.2;
constexpr double SlopeLimit = 9.0; // dB per octave
constexpr double GainLimit = 36.0; // dB

// When an attribute is written and what a missing one loads as.
enum class Presence {
    Always,       // written always; a missing one leaves the value unchanged
    UnlessDefault // omitted when equal to the default; a missing one loads the default
};

// One store-or-load pass over the attributes of one item.
class AttributeStore {
public:
    AttributeStore(bool storing, TwXMLItem& item) : storing(storing), item(item) {}

    // Integer text "1"/"0"; any non-zero integer loads as true.
    void Bool(const char* name, bool& value, Presence presence, bool defaultValue = false) {
        if (storing) {
            if (presence == Presence::UnlessDefault && value == defaultValue)
                item.RemoveAttribute(name);
            else
                item.SetAttributeInt(name, value ? 1 : 0);
        } else if (item.HasAttribute(name)) {
            value = ParseInteger(item.GetCachedAttribute()) != 0;
        } else if (presence == Presence::UnlessDefault) {
            value = defaultValue;
        }
    }

    // 12 decimals, omitted within 1e-50 of the default; a missing or non-numeric text loads
    // the default, any number is held within minimum .. maximum.
    void Double(const char* name, double& value, double defaultValue, double minimum,
                double maximum) {
        if (storing) {
            if (std::fabs(value - defaultValue) <= DefaultTolerance)
                item.RemoveAttribute(name);
            else
                item.SetAttributeDouble(name, value);
            return;
        }
        double loaded = defaultValue;
        if (item.HasAttribute(name))
            ParseFiniteDouble(item.GetCachedAttribute(), loaded);
        value = std::clamp(loaded, minimum, maximum);
    }

    // Decimal, omitted when equal to the default; a missing one loads the default.
    void Int(const char* name, int& value, int defaultValue, int minimum, int maximum) {
        if (storing) {
            if (value == defaultValue)
                item.RemoveAttribute(name);
            else
                item.SetAttributeInt(name, value);
            return;
        }
        std::int64_t loaded = defaultValue;
        if (item.HasAttribute(name))
            loaded = ParseInteger(item.GetCachedAttribute());
        value = static_cast<int>(std::clamp<std::int64_t>(loaded, minimum, maximum));
    }

    // The constant's name, always written; a present name parses through the enumeration (its
    // fallback for unknown names), a missing one loads missingValue.
    template <typename E>
    void Enum(const char* name, int& value, int missingValue) {
        TwValueEnum<E> bound(&value);
        if (storing) {
            item.SetAttribute(name, bound.FormatText());
        } else if (item.HasAttribute(name)) {
            bound.ParseText(item.GetCachedAttribute());
            bound.Validate();
        } else {
            value = missingValue;
        }
    }

    // Hexadecimal text; a missing or malformed one leaves the colour unchanged.
    void Color(const char* name, TwAnalyzerColor& color) {
        if (storing)
            item.SetAttribute(name, color.ToHexText());
        else if (item.HasAttribute(name))
            color.FromHexText(item.GetCachedAttribute());
    }

private:
    bool storing;
    TwXMLItem& item;
};

// The sub-item of that name: found or added when storing, found (or null) when loading, so a
// load never changes the document it reads.
TwXMLItem* SubItem(bool storing, TwXMLItem& item, const TwString& name) {
    return storing ? item.GetOrAddSubItem(name) : item.FindSubItem(name);
}

} // namespace

void TwSpectralAnalyzerAdvanced::Store(TwStoreContext& context) {
    if (context.item == nullptr)
        return;
    // A state load on a host thread beside the paints, which read the settings under this lock.
    TwLocker lock(GetEngineLock());
    const bool storing = context.storing;
    TwXMLItem& item = *context.item;
    AttributeStore attributes(storing, item);

    attributes.Bool("Enabled", enabled, Presence::Always);
    attributes.Bool("UseSideChain", useSideChain, Presence::Always);
    attributes.Bool("Pre", pre, Presence::Always);
    attributes.Double("Slope", slope, 3.0, -SlopeLimit, SlopeLimit);
    attributes.Double("Gain", gain, 0.0, -GainLimit, GainLimit);
    attributes.Double("Deharmonize", deharmonize, 0.0, 0.0, 1.0);
    attributes.Enum<TwSpectralAnalyzerChannelMode>("AnalyzerChannelMode", analyzerChannelMode,
                                                   DefaultEnumValue);
    attributes.Bool("Normalize", normalize, Presence::UnlessDefault, true);
    bool frozen = freeze.load();
    attributes.Bool("Freeze", frozen, Presence::UnlessDefault, false);
    freeze.store(frozen);
    attributes.Bool("SuperResolution", superResolution, Presence::UnlessDefault, false);
    attributes.Double("Alpha", alpha, 1.0, 0.0, 1.0);
    attributes.Double("AverageLength", averageLength, 0.1, 0.0,
                      TwSpectralAnalyzerAdvanced::MaximumAverageLength);
    attributes.Double("Smoothness", smoothness, 0.01, 0.0, MaximumSmoothness);
    attributes.Bool("MaximizedSmoothing", maximizedSmoothing, Presence::UnlessDefault, false);
    attributes.Int("ResolutiondB", resolutiondB, StoredDefaultResolutiondB, MinimumResolutiondB,
                   MaximumResolutiondB);
    attributes.Enum<TwSpectralAnalyzerFFTSize>("FFTSize", fftSize, DefaultEnumValue);
    attributes.Int("Overlap", overlap, StoredDefaultOverlap, MinimumOverlap, MaximumOverlap);
    attributes.Enum<TwSignalWindowType>("WindowType", windowType, TwSignalWindowHann);

    // The prefilter curve with its depth. A curve without points (a missing or empty item)
    // gets its two flat end points back, so editors and the weights always have a curve.
    if (TwXMLItem* prefiltering = SubItem(storing, item, "Prefiltering")) {
        TwStoreContext curveContext(storing, prefiltering);
        prefilter.StoreSettings(curveContext);
        AttributeStore(storing, *prefiltering).Double("Depth", depth, 1.0, 0.0, 1.0);
    } else {
        prefilter.Clear();
        depth = 1.0;
    }
    if (!storing && prefilter.GetPointCount() == 0)
        prefilter.AddEndPoints(0.0, 0.0);

    for (int kind = 0; kind < KindCount; ++kind) {
        static constexpr const char* ProcessorNames[KindCount] = {"Processor0", "Processor1",
                                                                  "Processor2", "Processor3"};
        TwXMLItem* processorItem = SubItem(storing, item, ProcessorNames[kind]);
        if (processorItem == nullptr)
            continue;
        ProcessorSettings& processor = processors[kind];
        AttributeStore kindAttributes(storing, *processorItem);
        kindAttributes.Bool("Enabled", processor.enabled, Presence::Always);
        kindAttributes.Bool("Fill", processor.fill, Presence::Always);
        kindAttributes.Bool("Peaks", processor.peaks, Presence::Always);
        kindAttributes.Bool("ShowColorValues", processor.showColorValues, Presence::Always);
        kindAttributes.Bool("OverrideColor", processor.overrideColor, Presence::Always);
        kindAttributes.Color("Color", processor.color);
    }

    // Older documents name the comparison switch "ShowComparison".
    const bool hadComparisonEnable = !storing && item.HasAttribute("ComparisonEnable");
    attributes.Bool("ComparisonEnable", comparisonEnable, Presence::UnlessDefault, false);
    if (!storing && !hadComparisonEnable && item.HasAttribute("ShowComparison"))
        comparisonEnable = ParseInteger(item.GetCachedAttribute()) != 0;
    if (storing && !comparisonEnable)
        item.RemoveSubItems("Comparison");
    TwXMLItem* comparisonItem =
        storing && !comparisonEnable ? nullptr : SubItem(storing, item, "Comparison");
    if (comparisonItem != nullptr) {
        TwStoreContext tableContext(storing, comparisonItem);
        StoreOrLoadFloatTable(comparisonSpectrum, tableContext);
        AttributeStore comparisonAttributes(storing, *comparisonItem);
        comparisonAttributes.Bool("Fill", comparisonFill, Presence::Always);
        comparisonAttributes.Bool("Peaks", comparisonPeaks, Presence::Always);
        comparisonAttributes.Bool("ShowColorValues", comparisonShowColorValues, Presence::Always);
        comparisonAttributes.Bool("OverrideColor", comparisonOverrideColor, Presence::Always);
        comparisonAttributes.Color("Color", comparisonColor);
    }

    if (TwXMLItem* sonogramItem = SubItem(storing, item, "Sonogram")) {
        AttributeStore sonogramAttributes(storing, *sonogramItem);
        sonogramAttributes.Bool("Enabled", sonogramEnabled, Presence::Always);
        sonogramAttributes.Double("Alpha", sonogramAlpha, StoredDefaultSonogramAlpha, 0.0, 1.0);
    } else {
        sonogramAlpha = StoredDefaultSonogramAlpha;
    }

    if (TwXMLItem* colorsItem = SubItem(storing, item, "Colors")) {
        AttributeStore colorAttributes(storing, *colorsItem);
        static constexpr const char* ColorNames[ColorMapSize] = {"Color0", "Color1", "Color2",
                                                                 "Color3", "Color4"};
        for (int index = 0; index < ColorMapSize; ++index)
            colorAttributes.Color(ColorNames[index], colorMap[index]);
    }

    if (!storing)
        SetSmoothness(smoothness);
}
