// Tests of the XML form of the signal generator: round trips in both modes, the attributes an
// item holds, partial and damaged items.
#include "envelopes/signal_generator.h"

#include "xml/xml_item.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Whole-table comparisons cover points 0 to N - 1 and leave out the guard point that follows them.
constexpr int N = TwSignalGenerator::TableSize;

// The points are copied while the reader is alive, so the result stays valid after it goes out of
// scope. A test can therefore hold one table across a later load and compare it with the next.
std::vector<float> TableOf(const TwSignalGenerator& generator) {
    TwSignalGenerator::Reader reader(generator);
    return std::vector<float>(reader.GetTable(), reader.GetTable() + N);
}

// Looks at presence alone, whatever text the attribute holds, so a test can prove that a setting
// was left out of the item.
bool Has(const TwXMLItem& item, const char* name) {
    return item.FindAttribute(TwString(name)) != nullptr;
}

TwString Attribute(const TwXMLItem& item, const char* name) {
    return item.GetAttribute(TwString(name));
}

// A generator with every Normal-mode setting away from its default.
void ChangeEverything(TwSignalGenerator& generator) {
    // All values used here are exact binary fractions with short decimal forms. The tests can
    // therefore compare with EXPECT_EQ after a trip through text; a value such as 0.1 would make
    // that depend on the digits written.
    generator.shapePosition = 7.25;
    generator.smoothness = 0.125;
    generator.envelopeDepth = 0.5;
    // The envelope of a new generator has four points, so this insertion gives the five that the
    // tests count.
    generator.envelope.InsertPoint(TwEnvelopePoint(0.5, 0.25));
    generator.stepCount = 5;
    generator.stepDepth = 0.375;
    // Gives -0.5, -0.25, 0, 0.25 and 0.5, all different from the default steps, which alternate
    // between 1 and -1.
    for (int i = 0; i < 5; ++i) {
        generator.steps[i] = 0.25f * static_cast<float>(i) - 0.5f;
    }
    generator.operations.skew = 0.25;
    generator.operations.fullSkew = -0.5;
    generator.operations.halve = 0.125;
    generator.operations.harmonicAmplitudes[1] = 0.75;
    generator.operations.harmonicPhases[1] = 0.5;
    generator.operations.shapeTransformEnabled = true;
    // Adds a third point between the two end points of the default transform.
    generator.operations.shapeTransform.InsertPoint(TwEnvelopePoint(0.5, 0.75));
    generator.operations.amplitudeTransformEnabled = true;
    // The fields are written directly, so the table has to be rebuilt before a test reads it for
    // comparison.
    generator.Update();
}

// The second generator starts from defaults, so each changed setting it shows afterwards must have
// come through the item.
TEST(TwSignalGeneratorStorageTest, NormalModeRoundTrip) {
    TwSignalGenerator source;
    ChangeEverything(source);
    TwXMLItem item(TwString("value"));
    EXPECT_TRUE(source.SaveToXml(item));
    EXPECT_TRUE(Attribute(item, "Mode") == TwString("Normal"));
    // The shape position is stored under the plain name "value", with twelve decimals. Harmonic
    // magnitudes get six, as in "0.500000".
    EXPECT_TRUE(Attribute(item, "value") == TwString("7.250000000000"));

    TwSignalGenerator loaded;
    loaded.LoadFromXml(item);
    EXPECT_EQ(loaded.mode, TwSignalGeneratorModeNormal);
    EXPECT_EQ(loaded.shapePosition, 7.25);
    EXPECT_EQ(loaded.smoothness, 0.125);
    EXPECT_EQ(loaded.envelopeDepth, 0.5);
    EXPECT_EQ(loaded.envelope.GetPointCount(), 5);
    EXPECT_EQ(loaded.stepCount, 5);
    EXPECT_EQ(loaded.stepDepth, 0.375);
    // Compares just the five steps in use; nothing is asked here of those beyond the count.
    EXPECT_TRUE(std::equal(loaded.steps, loaded.steps + 5, source.steps));
    EXPECT_EQ(loaded.operations.skew, 0.25);
    EXPECT_EQ(loaded.operations.fullSkew, -0.5);
    EXPECT_EQ(loaded.operations.halve, 0.125);
    EXPECT_EQ(loaded.operations.harmonicAmplitudes[1], 0.75);
    EXPECT_EQ(loaded.operations.harmonicPhases[1], 0.5);
    EXPECT_TRUE(loaded.operations.shapeTransformEnabled);
    EXPECT_TRUE(loaded.operations.amplitudeTransformEnabled);
    EXPECT_EQ(loaded.operations.shapeTransform.GetPointCount(), 3);
    // No Update is called on the loaded generator, so equal tables show that LoadFromXml rebuilds
    // the table itself.
    EXPECT_EQ(TableOf(loaded), TableOf(source));
}

TEST(TwSignalGeneratorStorageTest, HarmonicsModeRoundTripKeepsTheNormalSettings) {
    TwSignalGenerator source;
    source.mode = TwSignalGeneratorModeHarmonics;
    // Three harmonics use indexes 0 to 2, which makes X3 the first name that must be absent from
    // the item.
    source.harmonicCount = 3;
    source.harmonicMagnitudes[1] = 0.5f;
    source.harmonicPhases[2] = 0.25f;
    source.harmonicMagnitudes[2] = 0.125f;
    source.Update();
    TwXMLItem item(TwString("value"));
    source.SaveToXml(item);
    // In Harmonics mode the shape position is not written, so a load finds nothing that could
    // replace the one in use.
    EXPECT_FALSE(Has(item, "value"));
    TwXMLItem* harmonics = item.FindSubItem(TwString("Harmonics"));
    ASSERT_NE(harmonics, nullptr);
    EXPECT_TRUE(Attribute(*harmonics, "Count") == TwString("3"));
    EXPECT_TRUE(Attribute(*harmonics, "X1") == TwString("0.500000"));
    EXPECT_FALSE(Has(*harmonics, "X3"));

    TwSignalGenerator loaded;
    // The target gets Normal settings of its own, different from the defaults, so that a load that
    // reset them would be noticed.
    ChangeEverything(loaded);
    // Taken before the load, which replaces the table.
    const std::vector<float> normalTable = TableOf(loaded);
    loaded.LoadFromXml(item);
    EXPECT_EQ(loaded.mode, TwSignalGeneratorModeHarmonics);
    EXPECT_EQ(loaded.harmonicCount, 3);
    EXPECT_EQ(loaded.harmonicMagnitudes[1], 0.5f);
    EXPECT_EQ(loaded.harmonicPhases[2], 0.25f);
    EXPECT_EQ(TableOf(loaded), TableOf(source));
    // Back in Normal mode the settings it had before are all there.
    loaded.mode = TwSignalGeneratorModeNormal;
    // The table is rebuilt from the fields that the Harmonics load had to leave alone. A change to
    // one that shapes the waveform would show up as a different table.
    loaded.Update();
    EXPECT_EQ(TableOf(loaded), normalTable);
}

TEST(TwSignalGeneratorStorageTest, OperationsAttributesAppearOnlyWhenSet) {
    TwSignalGenerator generator;
    TwXMLItem item(TwString("value"));
    generator.SaveToXml(item);
    // This pointer is used again after two more stores, so the test relies on SaveToXml updating
    // the same Operations item in place.
    TwXMLItem* operations = item.FindSubItem(TwString("Operations"));
    ASSERT_NE(operations, nullptr);
    EXPECT_EQ(operations->GetAttributeCount(), 0);
    EXPECT_NE(operations->FindSubItem(TwString("Transform")), nullptr);
    EXPECT_NE(operations->FindSubItem(TwString("AmplitudeTransform")), nullptr);
    // Unlike the operations attributes, these two are written even for a new generator.
    EXPECT_TRUE(Has(item, "Smoothness"));
    EXPECT_TRUE(Has(item, "EnvelopeDepth"));
    TwXMLItem* step = item.FindSubItem(TwString("Step"));
    ASSERT_NE(step, nullptr);
    // Eight default steps are stored as Item0 to Item7, so Item8 must not exist.
    EXPECT_TRUE(Attribute(*step, "StepItemCount") == TwString("8"));
    EXPECT_TRUE(Attribute(*step, "Item1") == TwString("-1.000000"));
    EXPECT_FALSE(Has(*step, "Item8"));

    // No Update follows these changes: SaveToXml has to take its values from the fields, not from
    // the table.
    generator.operations.skew = 0.5;
    generator.operations.harmonicPhases[6] = 0.1;
    generator.operations.amplitudeTransformEnabled = true;
    generator.SaveToXml(item);
    EXPECT_TRUE(Has(*operations, "Skew"));
    // The number in the name is not the array index: index 6 is stored as 8.
    EXPECT_TRUE(Has(*operations, "HarmonicPhase8"));
    EXPECT_TRUE(Attribute(*operations, "AmplitudeTransformEnable") == TwString("1"));

    // Storing again after switching them off removes what the earlier store left.
    generator.operations.skew = 0.0;
    generator.operations.harmonicPhases[6] = 0.0;
    generator.operations.amplitudeTransformEnabled = false;
    generator.SaveToXml(item);
    // The attributes must be removed, not set to zero, since an attribute holding 0 would still be
    // counted.
    EXPECT_EQ(operations->GetAttributeCount(), 0);
    // The envelope and step items are rebuilt, not appended to.
    EXPECT_EQ(item.FindSubItem(TwString("Envelope"))->GetSubItemCount(), 4);
}

TEST(TwSignalGeneratorStorageTest, PartialItemLoadsDefaultsOnlyForWhatItOmits) {
    TwSignalGenerator generator;
    // With every setting changed first, a zero after the load means a reset and an old value means
    // it was kept.
    ChangeEverything(generator);
    TwXMLItem item(TwString("value"));
    item.SetAttribute(TwString("Mode"), TwString("Normal"));
    item.SetAttribute(TwString("value"), TwString("11"));
    generator.LoadFromXml(item);

    EXPECT_EQ(generator.shapePosition, 11.0);
    // Omitted settings follow two rules. The envelope depth and the operations' numbers and
    // switches return to zero or off, while smoothness, the steps and the point lists keep their
    // values.
    EXPECT_EQ(generator.envelopeDepth, 0.0);
    EXPECT_EQ(generator.operations.skew, 0.0);
    EXPECT_EQ(generator.operations.fullSkew, 0.0);
    EXPECT_EQ(generator.operations.halve, 0.0);
    EXPECT_EQ(generator.operations.harmonicAmplitudes[1], 0.0);
    EXPECT_FALSE(generator.operations.shapeTransformEnabled);
    EXPECT_FALSE(generator.operations.amplitudeTransformEnabled);
    // Not in the item: kept.
    EXPECT_EQ(generator.smoothness, 0.125);
    EXPECT_EQ(generator.stepDepth, 0.375);
    EXPECT_EQ(generator.stepCount, 5);
    EXPECT_EQ(generator.envelope.GetPointCount(), 5);
    EXPECT_EQ(generator.operations.shapeTransform.GetPointCount(), 3);

    // With the depths and smoothing at zero the table is the rectangle.
    generator.smoothness = 0.0;
    generator.stepDepth = 0.0;
    generator.Update();
    const std::vector<float> table = TableOf(generator);
    // Position 11 has no fraction, so a single shape contributes. Its peak is already 1 and
    // normalising changes nothing, which allows an exact comparison.
    const float* rectangle = TwSignalGenerator::GetShapeTable(11);
    EXPECT_TRUE(std::equal(table.begin(), table.end(), rectangle));
}

TEST(TwSignalGeneratorStorageTest, UnknownModeNameLoadsAsNormal) {
    TwSignalGenerator generator;
    // Starting in Harmonics mode shows that the load sets Normal, and does not merely leave the
    // mode as it was.
    generator.mode = TwSignalGeneratorModeHarmonics;
    TwXMLItem item(TwString("value"));
    item.SetAttribute(TwString("Mode"), TwString("Sine"));
    generator.LoadFromXml(item);
    EXPECT_EQ(generator.mode, TwSignalGeneratorModeNormal);
}

TEST(TwSignalGeneratorStorageTest, NumberedStepsReadSubItemsAttributesOrZero) {
    TwSignalGenerator generator;
    TwXMLItem item(TwString("value"));
    TwXMLItem* step = item.AddSubItem(TwString("Step"));
    step->SetAttributeInt(TwString("StepItemCount"), 4);
    step->SetAttribute(TwString("Item0"), TwString("0.5"));
    // A step may be an attribute of Step or a sub item with its own value attribute; the loader
    // accepts both forms in one item.
    step->AddSubItem(TwString("Item1"))->SetAttribute(TwString("value"), TwString("-0.25"));
    generator.LoadFromXml(item);
    EXPECT_EQ(generator.stepCount, 4);
    EXPECT_EQ(generator.steps[0], 0.5f);
    EXPECT_EQ(generator.steps[1], -0.25f);
    // Steps 2 and 3 are within the count but have no entry. Their defaults of 1 and -1 are
    // overwritten with zero.
    EXPECT_EQ(generator.steps[2], 0.0f);
    EXPECT_EQ(generator.steps[3], 0.0f);
    // Steps beyond the count keep their values.
    EXPECT_EQ(generator.steps[4], 1.0f);
}

TEST(TwSignalGeneratorStorageTest, DamagedValuesKeepTheCurrentSettings) {
    TwSignalGenerator generator;
    generator.smoothness = 0.25;
    generator.shapePosition = 3.0;
    generator.stepDepth = 0.5;
    // Used by the last check below, where a Harmonics item without magnitudes must clear it.
    generator.harmonicMagnitudes[0] = 1.0f;
    TwXMLItem item(TwString("value"));
    // Common parsers such as strtod accept "nan" and "inf" as numbers, so the loader has to reject
    // values that are not finite as well as texts that are not numbers.
    item.SetAttribute(TwString("value"), TwString("nan"));
    item.SetAttribute(TwString("Smoothness"), TwString("x"));
    item.SetAttribute(TwString("EnvelopeDepth"), TwString("inf"));
    TwXMLItem* step = item.AddSubItem(TwString("Step"));
    step->SetAttribute(TwString("StepItemCount"), TwString("many"));
    step->SetAttribute(TwString("StepDepth"), TwString(""));
    step->SetAttribute(TwString("Item0"), TwString("?"));
    // An element without its value attribute.
    step->AddSubItem(TwString("Item1"));
    TwXMLItem* operations = item.AddSubItem(TwString("Operations"));
    operations->SetAttribute(TwString("Skew"), TwString("-nan"));
    generator.operations.skew = 0.5;
    generator.LoadFromXml(item);
    EXPECT_EQ(generator.shapePosition, 3.0);
    EXPECT_EQ(generator.smoothness, 0.25);
    EXPECT_EQ(generator.envelopeDepth, 0.0);
    EXPECT_EQ(generator.stepCount, 8);
    EXPECT_EQ(generator.stepDepth, 0.5);
    EXPECT_EQ(generator.steps[0], 1.0f);
    // An entry that is present but unusable keeps the old step, whereas a missing entry would load
    // as zero.
    EXPECT_EQ(generator.steps[1], -1.0f);
    // The same distinction holds for the operations: a damaged Skew keeps 0.5, while an omitted
    // one loads as 0.
    EXPECT_EQ(generator.operations.skew, 0.5);

    // Counts beyond the arrays are limited to them; a loaded smoothness to 0 .. 1.
    TwXMLItem large(TwString("value"));
    large.SetAttribute(TwString("Smoothness"), TwString("3"));
    large.AddSubItem(TwString("Step"))->SetAttributeInt(TwString("StepItemCount"), 999);
    generator.LoadFromXml(large);
    EXPECT_EQ(generator.stepCount, TwSignalGenerator::MaxSteps);
    EXPECT_EQ(generator.smoothness, 1.0);
    TwXMLItem harmonics(TwString("value"));
    harmonics.SetAttribute(TwString("Mode"), TwString("Harmonics"));
    harmonics.AddSubItem(TwString("Harmonics"))->SetAttributeInt(TwString("Count"), 1000);
    generator.LoadFromXml(harmonics);
    EXPECT_EQ(generator.harmonicCount, TwSignalGenerator::MaxHarmonics);
    // The count is limited, and a harmonic without an X attribute loads with magnitude zero
    // instead of keeping the 1 set earlier.
    EXPECT_EQ(generator.harmonicMagnitudes[0], 0.0f);
}

} // namespace
