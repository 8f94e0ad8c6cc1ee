// The compressor's stored settings: the round trip, the older "halfgain" and "amplituderatio"
// forms, and the knee size's enabled flag.
#include "plugins/compressor/tests/compressor_fixture.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using Plugin = TwCompressorAudioEffectPlugin;

// Checks that a compressor's settings survive storing and loading, and that states saved in older
// forms are converted as they load. The tests move a state through an XML item: StoreSettings or
// OlderState fills it, LoadSettings applies it to an effect, and Value reads the resulting
// parameter back. What tells an older state from a current one is the "halfgain" and
// "amplituderatio" attributes, so each conversion test writes one of them to hold the other
// conversion back. The last tests leave stored states aside and look at the knee size's enabled
// flag and at the formatters that turn values into text and back.
double Value(Plugin& effect, int index) {
    return effect.GetParameter(index).floating.value;
}

TEST(TwCompressorSettingsTest, SettingsRoundTrip) {
    TwCompressorFixture source;
    source.SetFloat(Plugin::GainIndex, 5.5);
    source.SetFloat(Plugin::ThresholdIndex, 0.3);
    source.SetFloat(Plugin::RatioIndex, 7.0);
    source.SetKneeMode(TwCompressorCurve::Soft);
    source.effect.SetSideChain({true, 120.0, 9000.0, true});
    source.effect.GetCustomShape().InsertPoint(TwEnvelopePoint(0.25, 0.1));
    TwXMLItem item("Settings");
    source.effect.StoreSettings(item);

    // A second effect takes the load, so the values checked below can only have come through the
    // item.
    TwCompressorFixture target;
    target.effect.LoadSettings(item);
    EXPECT_DOUBLE_EQ(Value(target.effect, Plugin::GainIndex), 5.5);
    EXPECT_DOUBLE_EQ(Value(target.effect, Plugin::ThresholdIndex), 0.3);
    EXPECT_DOUBLE_EQ(Value(target.effect, Plugin::RatioIndex), 7.0);
    EXPECT_EQ(target.effect.GetParameter(Plugin::KneeModeIndex).enumeration.valueIndex,
              TwCompressorCurve::Soft);
    const Plugin::SideChainSettings sideChain = target.effect.GetSideChain();
    EXPECT_TRUE(sideChain.enable && sideChain.play);
    EXPECT_DOUBLE_EQ(sideChain.minimumFrequency, 120.0);
    EXPECT_DOUBLE_EQ(sideChain.maximumFrequency, 9000.0);
    EXPECT_TRUE(target.effect.IsLowPassActive() && target.effect.IsHighPassActive());
    // The identity has three points, as the next test shows, and the inserted one makes four.
    EXPECT_EQ(target.effect.GetCustomShape().GetPointCount(), 4);
}

TEST(TwCompressorSettingsTest, AShapeOfFewerThanTwoPointsLoadsAsTheIdentity) {
    TwCompressorFixture fixture;
    TwXMLItem item("Settings");
    fixture.effect.StoreSettings(item);
    item.FindSubItem("graph")->RemoveSubItems("Point");
    fixture.effect.LoadSettings(item);
    EXPECT_EQ(fixture.effect.GetCustomShape().GetPointCount(), 3);
}

// A state of an older version: the parameters alone, without the conversion flags.
void OlderState(TwXMLItem& item, double gain, double threshold, double ratio) {
    item.SetAttributeDouble("parametergain", gain);
    item.SetAttributeDouble("parameterthreshold", threshold);
    item.SetAttributeDouble("parameterratio", ratio);
}

TEST(TwCompressorSettingsTest, OlderHalfGainIsDoubledWithinTheGainRange) {
    // Doubling comes first and the limit of 24 either way second: 20 becomes 40 and is held at 24,
    // -13 becomes -26 and is held at -24.
    const std::pair<double, double> cases[] = {
        {3.0, 6.0}, {-5.0, -10.0}, {20.0, 24.0}, {-13.0, -24.0}, {0.0, 0.0}};
    for (const auto& [stored, expected] : cases) {
        TwCompressorFixture fixture;
        TwXMLItem item("Settings");
        OlderState(item, stored, 0.5, 2.0);
        // Only the gain is left without its flag, so the ratio's conversion stays out of this
        // test.
        item.SetAttributeInt("amplituderatio", 0);
        fixture.effect.LoadSettings(item);
        EXPECT_DOUBLE_EQ(Value(fixture.effect, Plugin::GainIndex), expected) << stored;
    }
}

TEST(TwCompressorSettingsTest, OlderAmplitudeRatioConvertsToAFiniteRatioInRange) {
    for (double threshold : {0.01, 0.2, 0.5, 0.9, 0.999, 1.0}) {
        for (double ratio : {1.0, 1.8, 4.0, 20.0}) {
            TwCompressorFixture fixture;
            TwXMLItem item("Settings");
            OlderState(item, 0.0, threshold, ratio);
            item.SetAttributeInt("halfgain", 0);
            fixture.effect.LoadSettings(item);
            const double converted = Value(fixture.effect, Plugin::RatioIndex);
            ASSERT_TRUE(std::isfinite(converted)) << threshold << " " << ratio;
            EXPECT_GE(converted, 1.0);
            EXPECT_LE(converted, 20.0);
            if (threshold == 1.0) {
                EXPECT_DOUBLE_EQ(converted, ratio); // nothing to match at 0 dB: kept
            }
            // The converted curve gives the older law's output at full scale:
            // T + (1 - T) / ratio.
            const double t = threshold * threshold;
            // The thresholds 0.999 and 1.0 both fail this condition and get only the finite and
            // range checks, plus the exact one at 1.0. For 0.5 and a ratio of 4, t is 0.25 and the
            // expected output 0.25 + 0.75 / 4 = 0.4375.
            if (threshold < 0.999) {
                EXPECT_NEAR(fixture.effect.GetCurve().GetFullScaleOutput(), t + (1 - t) / ratio,
                            1e-9)
                    << threshold << " " << ratio;
            }
        }
    }
}

TEST(TwCompressorSettingsTest, CurrentStatesAreNotConvertedAgain) {
    TwCompressorFixture source;
    source.SetFloat(Plugin::GainIndex, 4.0);
    source.SetFloat(Plugin::RatioIndex, 3.0);
    TwXMLItem item("Settings");
    source.effect.StoreSettings(item);
    TwCompressorFixture target;
    target.effect.LoadSettings(item);
    // A gain doubled once more would read 8 here.
    EXPECT_DOUBLE_EQ(Value(target.effect, Plugin::GainIndex), 4.0);
    EXPECT_DOUBLE_EQ(Value(target.effect, Plugin::RatioIndex), 3.0);
}

TEST(TwCompressorSettingsTest, KneeSizeIsEnabledOnlyOutsideHardMode) {
    TwCompressorFixture fixture;
    // Held by reference, so the flag is seen changing as the knee mode is set; a copy would keep
    // its first state.
    const TwParameterDescription& kneeSize = fixture.effect.GetParameter(Plugin::KneeSizeIndex);
    EXPECT_FALSE(kneeSize.HasFlag(TwParameterEnabled));
    fixture.SetKneeMode(TwCompressorCurve::Linear);
    EXPECT_TRUE(kneeSize.HasFlag(TwParameterEnabled));
    fixture.SetKneeMode(TwCompressorCurve::Hard);
    EXPECT_FALSE(kneeSize.HasFlag(TwParameterEnabled));
}

TEST(TwCompressorSettingsTest, ValueTexts) {
    TwCompressorFixture fixture;
    // A copy: the formatter writes parsed values into the record it is given, and the effect's own
    // parameter stays as it was.
    TwParameterDescription rms = fixture.effect.GetParameter(Plugin::RmsLengthIndex);
    TwString text;
    rms.floating.value = 0.0;
    rms.formatter(text, rms, TwString());
    EXPECT_TRUE(text == TwString("Peak"));
    // The text is in milliseconds and the value in seconds, so "25" becomes 0.025.
    rms.formatter(text, rms, TwString("25"));
    EXPECT_DOUBLE_EQ(rms.floating.value, 0.025);
    TwParameterDescription threshold = fixture.effect.GetParameter(Plugin::ThresholdIndex);
    threshold.formatter(text, threshold, TwString("-20"));
    // -20 dB is an amplitude of 0.1, and the parameter holds its square root, about 0.316. This is
    // why the ratio test squares the threshold.
    EXPECT_NEAR(threshold.floating.value, std::sqrt(0.1), 1e-12);
    // Text that parses to no finite number leaves the previous value in place.
    threshold.formatter(text, threshold, TwString("nan"));
    EXPECT_NEAR(threshold.floating.value, std::sqrt(0.1), 1e-12);
}

} // namespace
