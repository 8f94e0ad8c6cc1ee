// Tests of the equalizer's stored settings: band records, the band list, areas, half gain and the
// older three-band import.
#include "plugins/equalizer/equalizer_settings.h"

#include "analyzer/spectral_analyzer_advanced.h"
#include "foundation/core/exception.h"
#include "plugins/equalizer/areas.h"
#include "plugins/equalizer/band_point.h"
#include "plugins/equalizer/equalizer_base.h"
#include "testing/string_text.h"
#include "testing/xml_dump.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The first TwStoreContext argument picks the direction: true writes the band into the item, false
// reads it back. Storing and loading share StoreEqualizerBandSettings, so this helper and LoadBand
// differ only in that flag.
void StoreBand(BandPoint& band, TwXMLItem& item) {
    TwStoreContext context(true, &item);
    StoreEqualizerBandSettings(band, context);
}

void LoadBand(BandPoint& band, TwXMLItem& item) {
    TwStoreContext context(false, &item);
    StoreEqualizerBandSettings(band, context);
}

void LoadSettings(TwEqualizerBase& equalizer, TwEqualizerAreas& areas, TwXMLItem& item) {
    TwStoreContext context(false, &item);
    StoreEqualizerSettings(equalizer, areas, context);
}

// Writes only the position and type, so a point made here has no "q", "enabled" or "Harmonics" and
// shows how a load treats their absence. Callers use the returned item to add or overwrite
// attributes and do not delete it.
TwXMLItem* AddPoint(TwXMLItem& graph, double x, double y, const char* type = "Peak") {
    TwXMLItem* point = graph.AddSubItem("point");
    point->SetAttributeDouble("x", x);
    point->SetAttributeDouble("y", y);
    point->SetAttribute("type", type);
    return point;
}

// Switched on explicitly because an enabled band stores no "enabled" attribute; the exact dumps
// and the checks for omitted attributes start from this state.
BandPoint DefaultBand() {
    BandPoint band;
    band.SetDefaults();
    band.enabled = true;
    return band;
}

} // namespace

TEST(TwEqualizerSettingsTest, DefaultBandStoresOnlyItsPositionQAndType) {
    BandPoint band = DefaultBand();
    TwXMLItem item("point");
    StoreBand(band, item);
    // The exact text fixes the format: twelve decimals for the position, six for Q, and all ten
    // harmonic flags written even when every one is on. Attributes such as "enabled", "Order", "L"
    // and "R" stay out while they hold their defaults.
    EXPECT_EQ(Dump(item), "point q=\"0.707107\" type=\"Peak\" x=\"1.301029995664\" "
                          "y=\"0.000000000000\"(Harmonics Item0=\"1\" Item1=\"1\" Item2=\"1\" "
                          "Item3=\"1\" Item4=\"1\" Item5=\"1\" Item6=\"1\" Item7=\"1\" "
                          "Item8=\"1\" Item9=\"1\")");

    band.enabled = false;
    TwXMLItem disabled("point");
    StoreBand(band, disabled);
    EXPECT_EQ(Utf8(disabled.GetAttribute("enabled")), "0");

    // The six-decimal Q reads back as the default width.
    BandPoint loaded;
    // Zero is set first so that the expected width can only come from the record. Rounding Q to
    // six decimals moves it by at most 0.0000005, which the 1e-6 tolerance covers.
    loaded.q = 0.0;
    LoadBand(loaded, item);
    EXPECT_NEAR(loaded.GetRealQ(), BandPoint::DefaultRealQ, 1e-6);
}

TEST(TwEqualizerSettingsTest, ChangedBandRoundTrips) {
    BandPoint band = DefaultBand();
    band.x = 3.0;
    band.y = -7.5;
    band.enabled = false;
    // This field is a normalised width, while the "q" attribute holds the real Q. The value is
    // therefore converted on the way out and back, and is compared with a tolerance below rather
    // than exactly.
    band.q = 0.3;
    band.type = 8;
    band.order = 3;
    band.harmonicsDepth = 0.5;
    band.harmonicsMaxCount = 4;
    band.harmonicsSemitones = 7.0;
    band.left = false;
    band.harmonics[0] = false;
    band.harmonics[9] = false;
    TwXMLItem item("point");
    StoreBand(band, item);
    EXPECT_EQ(Utf8(item.GetAttribute("type")), "Notch");
    EXPECT_EQ(Utf8(item.GetAttribute("Order")), "3");
    EXPECT_EQ(Utf8(item.GetAttribute("L")), "0");
    // The right channel keeps its default, so only the changed "L" is written. A reader has to
    // take a missing channel flag as on.
    EXPECT_EQ(item.FindAttribute("R"), nullptr);

    // The target starts enabled with its harmonics on, so the false values checked below must have
    // been read from the record.
    BandPoint loaded = DefaultBand();
    LoadBand(loaded, item);
    TwXMLItem again("point");
    StoreBand(loaded, again);
    // Comparing a second store with the first covers the order, the harmonics settings and the
    // channel flags without listing them. The direct checks that follow show that values really
    // reached the band's fields.
    EXPECT_EQ(Dump(again), Dump(item));
    EXPECT_NEAR(loaded.q, 0.3, 1e-6);
    EXPECT_FALSE(loaded.enabled);
    EXPECT_FALSE(loaded.harmonics[0]);
    EXPECT_TRUE(loaded.harmonics[1]);
}

// A load is not a full reset. Position, type and harmonic enables keep what the band already held
// when their data is missing, while the other fields checked here go back to defaults. Each field
// is first moved off its default so the two outcomes can be told apart.
TEST(TwEqualizerSettingsTest, MissingBandAttributesTakeTheirDefaults) {
    BandPoint band = DefaultBand();
    band.x = 2.5;
    band.y = 3.0;
    band.type = 4;
    band.enabled = false;
    band.order = 2;
    band.harmonicsMaxCount = 3;
    band.right = false;
    band.harmonics[2] = false;
    TwXMLItem empty("point");
    LoadBand(band, empty);
    EXPECT_DOUBLE_EQ(band.x, 2.5); // unchanged
    EXPECT_DOUBLE_EQ(band.y, 3.0);
    EXPECT_EQ(band.type, 4);
    EXPECT_FALSE(band.harmonics[2]); // no "Harmonics" item: enables unchanged
    EXPECT_TRUE(band.enabled);       // defaults
    // The missing attribute gives a real Q of 0, which is held at the lower limit of 0.05; on the
    // normalised scale that limit is 1.0.
    EXPECT_DOUBLE_EQ(band.q, 1.0);   // a missing Q reads as 0: the widest band
    EXPECT_EQ(band.order, 0);
    EXPECT_EQ(band.harmonicsMaxCount, 10);
    EXPECT_TRUE(band.right);

    // Enables come from a child's "value" before the attribute; a missing one means off.
    TwXMLItem item("point");
    TwXMLItem* harmonics = item.AddSubItem("Harmonics");
    // The attribute and the child disagree on Item0, so the true result below proves that the
    // child wins.
    harmonics->SetAttribute("Item0", "0");
    harmonics->AddSubItem("Item0")->SetAttribute("value", "1");
    harmonics->SetAttribute("Item1", "1");
    LoadBand(band, item);
    EXPECT_TRUE(band.harmonics[0]);
    EXPECT_TRUE(band.harmonics[1]);
    // This harmonic was on before the load. Once a "Harmonics" item exists, a flag it lacks is
    // switched off, whereas without the item the flags are left alone.
    EXPECT_FALSE(band.harmonics[5]);

    // A child that exists but has no "value" is an error: the load throws and does not fall back
    // to the attribute or to off.
    harmonics->AddSubItem("Item4");
    EXPECT_THROW(LoadBand(band, item), TwException);
}

TEST(TwEqualizerSettingsTest, GraphLoadsBandsInOrderAndClampsThem) {
    auto equalizer = std::make_unique<TwEqualizerBase>();
    TwEqualizerAreas areas;
    TwXMLItem state("settings");
    TwXMLItem* graph = state.AddSubItem("Graph");
    AddPoint(*graph, 2.0, 3.0);
    AddPoint(*graph, 5.0, 100.0, "Bell"); // outside the ranges, unknown type
    TwXMLItem* third = AddPoint(*graph, 3.0, -3.0, "Notch");
    third->SetAttribute("q", "-4");
    third->SetAttribute("Order", "50");
    // The text replaces the 3.5 that AddPoint has just written, leaving a position that cannot be
    // parsed.
    AddPoint(*graph, 3.5, 1.0, "HighShelf")->SetAttribute("x", "garbage");
    LoadSettings(*equalizer, areas, state);

    // The band count is fixed at six whatever the number of records. A record's place in the graph
    // decides its band, so four records fill bands 0 to 3.
    ASSERT_EQ(equalizer->GetBandCount(), 6);
    EXPECT_DOUBLE_EQ(equalizer->GetBand(0).x, 2.0);
    EXPECT_TRUE(equalizer->GetBand(0).enabled);
    EXPECT_DOUBLE_EQ(equalizer->GetBand(1).x, BandPoint::MaximumX);
    EXPECT_DOUBLE_EQ(equalizer->GetBand(1).y, BandPoint::MaximumGain);
    EXPECT_EQ(equalizer->GetBand(1).type, 0);
    EXPECT_EQ(equalizer->GetBand(2).type, 8);
    EXPECT_DOUBLE_EQ(equalizer->GetBand(2).q, 1.0); // Q held at 0.05
    EXPECT_EQ(equalizer->GetBand(2).order, BandPoint::MaximumOrder);
    EXPECT_DOUBLE_EQ(equalizer->GetBand(3).x, BandPoint::MinimumX); // not a number: 0, clamped
    // Bands without a record keep the defaults, switched off.
    auto reference = std::make_unique<TwEqualizerBase>();
    reference->InitBands(true);
    for (int i = 4; i < 6; ++i) {
        EXPECT_FALSE(equalizer->GetBand(i).enabled);
        EXPECT_DOUBLE_EQ(equalizer->GetBand(i).x, reference->GetBand(i).x);
        EXPECT_EQ(equalizer->GetBand(i).type, reference->GetBand(i).type);
    }

    // Eight records: the first six are loaded, the rest ignored.
    TwXMLItem many("settings");
    TwXMLItem* manyGraph = many.AddSubItem("Graph");
    for (int i = 0; i < 8; ++i)
        AddPoint(*manyGraph, 1.5 + 0.25 * i, 0.0);
    LoadSettings(*equalizer, areas, many);
    ASSERT_EQ(equalizer->GetBandCount(), 6);
    // Record 5 lies at 1.5 + 0.25 * 5 = 2.75. Had records 6 or 7 spilled into the last band, it
    // would read 3.0 or 3.25.
    EXPECT_DOUBLE_EQ(equalizer->GetBand(5).x, 2.75);

    // No "Graph": every band off.
    TwXMLItem none("settings");
    // The previous load left all six bands on, so finding them off shows that a missing graph
    // actively switches them off.
    LoadSettings(*equalizer, areas, none);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(equalizer->GetBand(i).enabled);
}

// The exception reaches the caller, yet the bands must still be clamped by then: the position is
// already taken from the record when the harmonics fail, and 9.0 and -80.0 would otherwise remain
// in the band.
TEST(TwEqualizerSettingsTest, DamagedRecordStillLeavesBandsInRange) {
    auto equalizer = std::make_unique<TwEqualizerBase>();
    TwEqualizerAreas areas;
    TwXMLItem state("settings");
    TwXMLItem* point = AddPoint(*state.AddSubItem("Graph"), 9.0, -80.0);
    point->AddSubItem("Harmonics")->AddSubItem("Item3"); // without its "value"
    EXPECT_THROW(LoadSettings(*equalizer, areas, state), TwException);
    EXPECT_DOUBLE_EQ(equalizer->GetBand(0).x, BandPoint::MaximumX);
    EXPECT_DOUBLE_EQ(equalizer->GetBand(0).y, BandPoint::MinimumGain);
}

TEST(TwEqualizerSettingsTest, EffectSettingsRoundTripWithHalfGainMarker) {
    auto equalizer = std::make_unique<TwEqualizerBase>();
    equalizer->InitBands(true);
    equalizer->GetBand(2).y = 6.0;
    equalizer->GetBand(2).enabled = true;
    equalizer->SetAutoListenEnabled(true);
    TwEqualizerAreas areas;
    // One default area keeps the area list from being empty, so the dump comparison below covers
    // areas as well as bands and the analyzer.
    areas.items.emplace_back();
    auto analyzer = std::make_unique<TwSpectralAnalyzerAdvanced>();
    analyzer->pre = true;

    TwXMLItem state("settings");
    StoreEqualizerEffectSettings(*equalizer, areas, *analyzer, state);
    // The marker says that gains are stored at full scale. Without it a later load would double
    // them, so every store has to write it.
    EXPECT_EQ(Utf8(state.GetAttribute("halfgain")), "0");
    EXPECT_EQ(Utf8(state.GetAttribute("AutoListenEnabled")), "1");
    ASSERT_NE(state.FindSubItem("Analyzer"), nullptr);
    EXPECT_EQ(Utf8(state.FindSubItem("Analyzer")->GetAttribute("Pre")), "1");

    auto loaded = std::make_unique<TwEqualizerBase>();
    TwEqualizerAreas loadedAreas;
    auto loadedAnalyzer = std::make_unique<TwSpectralAnalyzerAdvanced>();
    LoadEqualizerEffectSettings(*loaded, loadedAreas, *loadedAnalyzer, state);
    EXPECT_DOUBLE_EQ(loaded->GetBand(2).y, 6.0) << "halfgain 0 keeps the gains";
    EXPECT_TRUE(loaded->IsAutoListenEnabled());
    EXPECT_TRUE(loadedAnalyzer->pre);
    TwXMLItem again("settings");
    StoreEqualizerEffectSettings(*loaded, loadedAreas, *loadedAnalyzer, again);
    EXPECT_EQ(Dump(again), Dump(state));

    // Without the marker the gains were stored at half scale.
    state.RemoveAttribute("halfgain");
    // Item 0 of the graph is band 0. Its 20 is doubled to 40 and only then limited to 24, while
    // band 2 still has its stored 6 and becomes 12.
    state.FindSubItem("Graph")->GetSubItem(0)->SetAttribute("y", "20");
    LoadEqualizerEffectSettings(*loaded, loadedAreas, *loadedAnalyzer, state);
    EXPECT_DOUBLE_EQ(loaded->GetBand(2).y, 12.0);
    EXPECT_DOUBLE_EQ(loaded->GetBand(0).y, BandPoint::MaximumGain) << "40 dB held at 24";
}

TEST(TwEqualizerSettingsTest, ThreeBandStateImport) {
    auto equalizer = std::make_unique<TwEqualizerBase>();
    TwEqualizerAreas areas;
    auto analyzer = std::make_unique<TwSpectralAnalyzerAdvanced>();
    TwXMLItem state("settings");
    // A single three-band attribute is enough to start the import. With no "Graph" the bands would
    // otherwise all be off, but here bands 0, 3 and 5 come on as low, mid and high.
    state.SetAttribute("parameterhighfreq", "5000");
    state.SetAttribute("halfgain", "0");
    LoadEqualizerEffectSettings(*equalizer, areas, *analyzer, state);

    const BandPoint& high = equalizer->GetBand(5);
    EXPECT_EQ(high.type, 0);
    EXPECT_NEAR(high.GetFrequency(), 5000.0, 1e-6);
    EXPECT_DOUBLE_EQ(high.y, 0.0);
    EXPECT_NEAR(high.GetRealQ(), 1.0, 1e-9);
    EXPECT_TRUE(high.enabled);
    // Low and mid have no attributes in this state, so they take the import's own defaults: type 0
    // at 1000 Hz, switched on.
    for (int band : {0, 3}) {
        EXPECT_EQ(equalizer->GetBand(band).type, 0);
        EXPECT_NEAR(equalizer->GetBand(band).GetFrequency(), 1000.0, 1e-6);
        EXPECT_TRUE(equalizer->GetBand(band).enabled);
    }

    state.SetAttribute("parameterlowshelf", "1");
    state.SetAttribute("parameterlowgain", "4");
    state.SetAttribute("parametermidfreq", "-3"); // no frequency: the lowest one
    // With the marker gone, the imported low gain of 4 is doubled to 8, the same rule that applies
    // to graph records.
    state.RemoveAttribute("halfgain");
    LoadEqualizerEffectSettings(*equalizer, areas, *analyzer, state);
    EXPECT_EQ(equalizer->GetBand(0).type, 1);
    EXPECT_DOUBLE_EQ(equalizer->GetBand(0).y, 8.0) << "older states halve their gains";
    EXPECT_DOUBLE_EQ(equalizer->GetBand(3).x, BandPoint::MinimumX);
}

TEST(TwEqualizerSettingsTest, AreasRoundTripAndDefaults) {
    TwEqualizerAreas areas;
    TwEqualizerAreas::Item area;
    area.name = "Voice";
    area.minimum = 2.5;
    area.maximum = 3.5;
    area.flags = 0x24; // state 0: off
    // Four different components expose a swapped order: each becomes two hexadecimal digits,
    // giving "01020304".
    area.color = {1, 2, 3, 4};
    area.row = 2;
    area.height = 3;
    areas.items.push_back(area);
    areas.items.emplace_back();
    areas.rowHeight = 30;
    areas.invertRows = true;
    areas.alpha = 0.25;

    TwXMLItem item("Areas");
    TwStoreContext storing(true, &item);
    areas.Store(storing);
    areas.Store(storing); // storing again replaces, never duplicates
    // Two areas stored twice would leave four items if storing appended to the existing ones.
    EXPECT_EQ(item.GetSubItemCount(), 2);
    EXPECT_EQ(Dump(*item.GetSubItem(0)), "Item Color=\"01020304\" Enabled=\"0\" Height=\"3\" "
                                         "Name=\"Voice\" Row=\"2\"(Min value=\"2.500000000000\", "
                                         "Max value=\"3.500000000000\")");
    EXPECT_EQ(item.FindAttribute("FromTop"), nullptr);

    TwEqualizerAreas loaded;
    TwStoreContext loading(false, &item);
    loaded.Store(loading);
    TwXMLItem again("Areas");
    TwStoreContext storingAgain(true, &again);
    loaded.Store(storingAgain);
    EXPECT_EQ(Dump(again), Dump(item));
    EXPECT_FALSE(loaded.items[0].IsEnabled());

    // Missing attributes, damaged edges.
    TwXMLItem sparse("Areas");
    TwXMLItem* bare = sparse.AddSubItem("Item");
    bare->AddSubItem("Max")->SetAttribute("value", "9");
    TwStoreContext loadingSparse(false, &sparse);
    // The target still holds the two areas of the round trip. A load replaces the list, leaving
    // one, and missing attributes reset the row height, row order and alpha to defaults instead of
    // keeping earlier values.
    loaded.Store(loadingSparse);
    ASSERT_EQ(loaded.items.size(), 1u);
    EXPECT_EQ(loaded.items[0].color, (TwAnalyzerColor{0, 0, 0, 255}));
    EXPECT_EQ(loaded.items[0].GetEnabledState(), 1);
    EXPECT_EQ(Utf8(loaded.items[0].name), "Undefined");
    EXPECT_DOUBLE_EQ(loaded.items[0].minimum, 2.0);
    // The stored 9 lies beyond the permitted edge and is held there, while the missing "Min" takes
    // its default of 2.0.
    EXPECT_DOUBLE_EQ(loaded.items[0].maximum, TwEqualizerAreas::MaximumEdge);
    EXPECT_EQ(loaded.rowHeight, 20);
    EXPECT_FALSE(loaded.invertRows);
    EXPECT_DOUBLE_EQ(loaded.alpha, 0.5);
}
