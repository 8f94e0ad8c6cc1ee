// The stored form of the equalizer's bands, areas and options, and the older three-band import.
#include "plugins/equalizer/equalizer_settings.h"

#include "analyzer/spectral_analyzer_advanced.h"
#include "foundation/string/conversion.h"
#include "plugins/equalizer/areas.h"
#include "plugins/equalizer/band_point.h"
#include "plugins/equalizer/band_types.h"
#include "plugins/equalizer/equalizer_base.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// So small that it amounts to exact equality for a default such as 12.0; near 0.0 it also takes
// magnitudes up to 1e-50 as the default.
constexpr double DefaultTolerance = 1e-50;
// Decimals of the stored real Q.
constexpr int QDecimals = 6;
// Band types of the older three-band state.
constexpr int PeakType = 0;
constexpr int LowShelfType = 1;
constexpr int HighShelfType = 2;

// A number read from a state: the text's leading number, 0 when there is none.
double ReadDouble(const TwString& text) {
    // The parse result is ignored, so this start value is what text without a number yields.
    double value = 0.0;
    ParseFiniteDouble(text, value);
    return value;
}

// Clamps before narrowing, so an oversized number cannot wrap: 4294967296 becomes 2147483647 and
// still reads as a set switch, where a plain cast would give 0.
int ReadInt(const TwString& text) {
    const std::int64_t value = ParseInteger(text);
    return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// A switch stored only when off, as 0; a missing one reads as on.
void StoreOnSwitch(bool storing, TwXMLItem& item, const char* name, bool& value) {
    if (storing) {
        // Removing the attribute matters when an item is stored into again: a 0 left from an
        // earlier store would otherwise turn the switch off at the next load.
        if (value)
            item.RemoveAttribute(name);
        else
            item.SetAttributeInt(name, 0);
    } else {
        // GetCachedAttribute takes no name and refers to the lookup HasAttribute has just made, so
        // the two calls must stay adjacent and in this order.
        value = !item.HasAttribute(name) || ReadInt(item.GetCachedAttribute()) != 0;
    }
}

// A value equal to its default leaves no trace in the state, so changing a defaultValue passed
// here also changes what existing states load as.
void StoreOptionalDouble(bool storing, TwXMLItem& item, const char* name, double& value,
                         double defaultValue) {
    if (storing) {
        if (std::fabs(value - defaultValue) <= DefaultTolerance)
            item.RemoveAttribute(name);
        else
            item.SetAttributeDouble(name, value);
    } else {
        value = item.HasAttribute(name) ? ReadDouble(item.GetCachedAttribute()) : defaultValue;
    }
}

void StoreOptionalInt(bool storing, TwXMLItem& item, const char* name, std::int32_t& value,
                      std::int32_t defaultValue) {
    if (storing) {
        if (value == defaultValue)
            item.RemoveAttribute(name);
        else
            item.SetAttributeInt(name, value);
    } else {
        // Only a missing attribute gives the default; one that is present goes through ReadInt and
        // its clamp to the 32-bit range.
        value = item.HasAttribute(name) ? ReadInt(item.GetCachedAttribute()) : defaultValue;
    }
}

constexpr const char* HarmonicNames[BandPoint::HarmonicCount] = {
    "Item0", "Item1", "Item2", "Item3", "Item4", "Item5", "Item6", "Item7", "Item8", "Item9"};

// Stores each flag as an attribute of one "Harmonics" element, but loads two layouts: a child
// element per flag with a "value" attribute, or the attribute form written here.
void StoreHarmonics(bool storing, TwXMLItem& item, BandPoint& band) {
    if (storing) {
        TwXMLItem* harmonics = item.GetOrAddSubItem("Harmonics");
        for (int i = 0; i < BandPoint::HarmonicCount; ++i)
            harmonics->SetAttributeInt(HarmonicNames[i], band.harmonics[i] ? 1 : 0);
        return;
    }
    TwXMLItem* harmonics = item.FindSubItem("Harmonics");
    // Without the element the band keeps its current harmonic flags, unlike the optional numbers,
    // which return to their defaults.
    if (harmonics == nullptr)
        return;
    for (int i = 0; i < BandPoint::HarmonicCount; ++i) {
        TwString text;
        // The child element wins when a flag is present in both layouts.
        if (const TwXMLItem* child = harmonics->FindSubItem(HarmonicNames[i]))
            text = child->GetRequiredAttribute("value");
        else
            text = harmonics->GetAttribute(HarmonicNames[i]);
        band.harmonics[i] = ReadInt(text) != 0;
    }
}

// Older states: one band of the three-band version.
void ImportLegacyBand(BandPoint& band, const TwXMLItem& item, const char* shelfName, int shelfType,
                      const char* frequencyName, const char* gainName, const char* qName) {
    // The default stands in only for a missing attribute or a null name; an attribute that is
    // present but holds no number reads as 0.
    const auto read = [&](const char* name, double defaultValue) {
        const TwAttribute* attribute = name != nullptr ? item.FindAttribute(name) : nullptr;
        return attribute != nullptr ? ReadDouble(attribute->value) : defaultValue;
    };
    const TwAttribute* shelf = shelfName != nullptr ? item.FindAttribute(shelfName) : nullptr;
    // A null shelfName always gives a peak, so the shelfType passed along with it is never used.
    band.type = shelf != nullptr && ReadInt(shelf->value) != 0 ? shelfType : PeakType;
    const double frequency = read(frequencyName, 1000.0);
    // x is the base-10 logarithm of the frequency, so 1000 Hz becomes 3. Zero or a negative
    // frequency has no finite logarithm and goes to the lowest x instead.
    band.x = frequency > 0.0 ? std::log10(frequency) : BandPoint::MinimumX;
    band.y = read(gainName, 0.0);
    band.q = BandPoint::NormalizedFromQ(read(qName, 1.0));
    band.enabled = true;
    // Must come last, since the imported numbers are taken as they stand and may lie outside the
    // band's ranges.
    band.Clamp();
}

} // namespace

// Handles both directions, so names and defaults stay in step. On load a missing x, y or type
// keeps what the band already holds, while a missing Q, order, depth, count or semitones value is
// reset. Nothing is clamped here; StoreBandList does that after the last band.
void StoreEqualizerBandSettings(BandPoint& band, TwStoreContext& context) {
    if (context.item == nullptr)
        return;
    const bool storing = context.storing;
    TwXMLItem& item = *context.item;

    if (storing) {
        item.SetAttributeDouble("x", band.x);
        item.SetAttributeDouble("y", band.y);
    } else {
        if (item.HasAttribute("x"))
            band.x = ReadDouble(item.GetCachedAttribute());
        if (item.HasAttribute("y"))
            band.y = ReadDouble(item.GetCachedAttribute());
    }
    StoreOnSwitch(storing, item, "enabled", band.enabled);
    if (storing) {
        // The state holds the real Q, not the normalized q, so loading has to convert back through
        // NormalizedFromQ. Rounding to six decimals means q may return slightly changed.
        item.SetAttribute("q", DoubleToString(band.GetRealQ(), QDecimals));
        // The type is stored by key name rather than by number, and clamped first so that the name
        // lookup gets a valid type.
        const char* typeName = GetBandTypeKeyName(ClampBandType(band.type));
        item.SetAttribute("type", typeName);
    } else {
        // A missing Q reads as 0, the widest band (q 1).
        band.q = BandPoint::NormalizedFromQ(ReadDouble(item.GetAttribute("q")));
        if (item.HasAttribute("type"))
            band.type = FindBandTypeByKeyName(item.GetCachedAttribute());
    }
    StoreOptionalInt(storing, item, "Order", band.order, 0);
    StoreOptionalDouble(storing, item, "Harmonics.Depth", band.harmonicsDepth, 0.0);
    StoreOptionalInt(storing, item, "Harmonics.MaxCount", band.harmonicsMaxCount,
                     BandPoint::DefaultHarmonicsMaxCount);
    StoreOptionalDouble(storing, item, "Harmonics.Semitones", band.harmonicsSemitones,
                        BandPoint::DefaultHarmonicsSemitones);
    StoreOnSwitch(storing, item, "L", band.left);
    StoreOnSwitch(storing, item, "R", band.right);
    StoreHarmonics(storing, item, band);
}

void StoreBandList(TwEqualizerBase& equalizer, TwStoreContext& context, const TwString& itemName) {
    if (context.item == nullptr)
        return;
    TwXMLItem& item = *context.item;
    if (context.storing) {
        // Empties the element first, whatever its children are called, because the loop below only
        // adds; storing twice would otherwise leave the old bands in front of the new ones.
        while (item.GetSubItemCount() > 0)
            item.RemoveSubItems(item.GetSubItem(0)->name);
        for (int i = 0; i < equalizer.GetBandCount(); ++i) {
            TwStoreContext bandContext(true, item.AddSubItem(itemName));
            StoreEqualizerBandSettings(equalizer.GetBand(i), bandContext);
        }
        return;
    }
    try {
        TwXMLItemIterator iterator(&item, itemName);
        // Elements match bands by position. With three elements, bands 0 to 2 are loaded and the
        // rest stay as the caller prepared them; elements beyond the band count are ignored.
        for (int i = 0; i < equalizer.GetBandCount(); ++i) {
            TwXMLItem* element = iterator.Next();
            if (element == nullptr)
                break;
            TwStoreContext bandContext(false, element);
            StoreEqualizerBandSettings(equalizer.GetBand(i), bandContext);
        }
    } catch (...) {
        // A damaged record ends the load, but no band keeps a value outside its range.
        equalizer.ClampBands();
        // The caller still sees the failure; bands read before it keep their loaded values.
        throw;
    }
    equalizer.ClampBands();
}

void StoreEqualizerSettings(TwEqualizerBase& equalizer, TwEqualizerAreas& areas,
                            TwStoreContext& context) {
    if (context.item == nullptr)
        return;
    const bool storing = context.storing;
    TwXMLItem& item = *context.item;

    if (!storing) {
        // Start from reset bands that are all off. A stored point without an "enabled" attribute
        // switches its band on, so only bands with no point remain off.
        equalizer.InitBands(true);
        for (int i = 0; i < equalizer.GetBandCount(); ++i)
            equalizer.GetBand(i).enabled = false;
    }
    // A missing "Graph" loads as an empty one: every band stays off.
    TwXMLItem emptyGraph("Graph");
    // Loading only searches, so it never adds elements to the item; the local empty element stands
    // in for a missing one and must outlive the context that points to it.
    TwXMLItem* graph = storing ? item.GetOrAddSubItem("Graph") : item.FindSubItem("Graph");
    TwStoreContext graphContext(storing, graph != nullptr ? graph : &emptyGraph);
    StoreBandList(equalizer, graphContext, "point");

    TwXMLItem emptyAreas("Areas");
    TwXMLItem* areasItem = storing ? item.GetOrAddSubItem("Areas") : item.FindSubItem("Areas");
    TwStoreContext areasContext(storing, areasItem != nullptr ? areasItem : &emptyAreas);
    areas.Store(areasContext);

    if (!storing)
        equalizer.InitBands(false);

    // The reverse of StoreOnSwitch: this option is written only when on, and a missing attribute
    // loads as off.
    if (storing) {
        if (equalizer.IsAutoListenEnabled())
            item.SetAttributeInt("AutoListenEnabled", 1);
        else
            item.RemoveAttribute("AutoListenEnabled");
    } else {
        equalizer.SetAutoListenEnabled(item.HasAttribute("AutoListenEnabled") &&
                                       ReadInt(item.GetCachedAttribute()) != 0);
    }
}

void StoreEqualizerEffectSettings(TwEqualizerBase& equalizer, TwEqualizerAreas& areas,
                                  TwSpectralAnalyzerAdvanced& analyzer, TwXMLItem& item) {
    TwStoreContext context(true, &item);
    StoreEqualizerSettings(equalizer, areas, context);
    TwStoreContext analyzerContext(true, item.GetOrAddSubItem("Analyzer"));
    analyzer.Store(analyzerContext);
    // Marks the gains as full scale. Without this attribute LoadEqualizerEffectSettings would
    // double them, turning a stored 6 into 12.
    item.SetAttributeInt("halfgain", 0);
}

void LoadEqualizerEffectSettings(TwEqualizerBase& equalizer, TwEqualizerAreas& areas,
                                 TwSpectralAnalyzerAdvanced& analyzer, TwXMLItem& item) {
    TwStoreContext context(false, &item);
    StoreEqualizerSettings(equalizer, areas, context);

    TwXMLItem emptyAnalyzer("Analyzer");
    TwXMLItem* analyzerItem = item.FindSubItem("Analyzer");
    TwStoreContext analyzerContext(false, analyzerItem != nullptr ? analyzerItem : &emptyAnalyzer);
    analyzer.Store(analyzerContext);

    // Runs after the regular load, so its bands replace loaded ones, and before the gain scaling
    // below, so imported gains are doubled too when "halfgain" is missing or nonzero.
    ImportThreeBandSettings(equalizer, item);

    // States written before "halfgain" existed kept their band gains at half scale.
    const bool halfGain = !item.HasAttribute("halfgain") || ReadInt(item.GetCachedAttribute()) != 0;
    if (halfGain) {
        // A y of 4.5 becomes 9. The earlier clamp saw the halved values, so the bands are clamped
        // again after doubling.
        for (int i = 0; i < equalizer.GetBandCount(); ++i)
            equalizer.GetBand(i).y *= 2.0;
        equalizer.ClampBands();
    }
}

void ImportThreeBandSettings(TwEqualizerBase& equalizer, const TwXMLItem& item) {
    // The high band's frequency attribute serves as the sign of a three-band state; without it
    // nothing is touched. Six bands are required because the highest index written is 5.
    if (item.FindAttribute("parameterhighfreq") == nullptr || equalizer.GetBandCount() < 6)
        return;
    ImportLegacyBand(equalizer.GetBand(0), item, "parameterlowshelf", LowShelfType,
                     "parameterlowfreq", "parameterlowgain", "parameterlowq");
    ImportLegacyBand(equalizer.GetBand(5), item, "parameterhighshelf", HighShelfType,
                     "parameterhighfreq", "parameterhighgain", "parameterhighq");
    // The middle band has no shelf switch and is always a peak. Bands 1, 2 and 4 are left as they
    // were.
    ImportLegacyBand(equalizer.GetBand(3), item, nullptr, 0, "parametermidfreq",
                     "parametermiddlegain", "parametermiddleq");
}
