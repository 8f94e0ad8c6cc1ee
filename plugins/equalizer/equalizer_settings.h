// The equalizer's part of the plug-in state: one band's record, the band list, the areas, the
// auto-listen switch, the analyzer, the half-gain marker and the import of the older three-band
// state.
#pragma once

#include "foundation/string/string.h"

class TwEqualizerAreas;
class TwEqualizerBase;
class TwSpectralAnalyzerAdvanced;
class TwStoreContext;
class TwXMLItem;
struct BandPoint;

// Stores one band into, or loads it from, the context's item: "x", "y", "enabled", "q" (as the
// real Q, 6 decimals), "type", "Order", "Harmonics.Depth", "Harmonics.MaxCount",
// "Harmonics.Semitones", "L", "R" and the sub-item "Harmonics" ("Item0" .. "Item9"). Defaults
// are elided; the band is not clamped here (callers clamp, StoreBandList does). A "Harmonics"
// child item without its "value" throws "Could not find required attribute ({0}).". The
// clipboard's "EqBand" form is this record.
void StoreEqualizerBandSettings(BandPoint& band, TwStoreContext& context);

// Storing replaces every sub-item of the context's item by one sub-item named itemName per band.
// Loading loads the i-th sub-item of that name into band i while there are bands (extra items are
// ignored, bands without one keep their values), then clamps every band, also when a band's
// record throws (the exception then goes on to the caller).
void StoreBandList(TwEqualizerBase& equalizer, TwStoreContext& context, const TwString& itemName);

// "Graph" (the bands as "point" items), "Areas", "AutoListenEnabled". Loading starts from six
// default bands switched off, so bands without a record stay off, and ends with six bands.
void StoreEqualizerSettings(TwEqualizerBase& equalizer, TwEqualizerAreas& areas,
                            TwStoreContext& context);

// The effect's part after its parameters: the equalizer settings, the analyzer in "Analyzer"
// (added when missing) and "halfgain" = 0.
void StoreEqualizerEffectSettings(TwEqualizerBase& equalizer, TwEqualizerAreas& areas,
                                  TwSpectralAnalyzerAdvanced& analyzer, TwXMLItem& item);

// The effect's part before its parameters, run under the effect's processing lock: the
// equalizer settings, the analyzer (its defaults when "Analyzer" is missing; the document is
// not changed), the older three-band attributes when "parameterhighfreq" is present, and
// "halfgain" (missing means 1: every band gain is doubled, then held in range). The caller then
// loads the parameters and re-applies the analyzer settings off the audio thread.
void LoadEqualizerEffectSettings(TwEqualizerBase& equalizer, TwEqualizerAreas& areas,
                                 TwSpectralAnalyzerAdvanced& analyzer, TwXMLItem& item);

// The older three-band attributes into bands 0, 3 and 5 (each missing one takes its default;
// the bands are switched on and clamped). Nothing without "parameterhighfreq".
void ImportThreeBandSettings(TwEqualizerBase& equalizer, const TwXMLItem& item);
