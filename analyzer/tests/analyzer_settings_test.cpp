// Tests of the advanced analyzer's stored settings, their application to the engine and its feed.
#include "analyzer/analyzer_value_enums.h"
#include "analyzer/spectral_analyzer_advanced.h"

#include "testing/allocation_counter.h"
#include "testing/string_text.h"
#include "testing/xml_dump.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Analyzer = TwSpectralAnalyzerAdvanced;

// Writing and reading go through the same Store call; the context's first argument, true here, is
// what makes it write the settings into the item.
void StoreInto(Analyzer& analyzer, TwXMLItem& item) {
    TwStoreContext context(true, &item);
    analyzer.Store(context);
}

// The mirror of StoreInto: false turns the same Store call into a read, so the item is the source
// and the analyzer's fields are overwritten.
void LoadFrom(Analyzer& analyzer, TwXMLItem& item) {
    TwStoreContext context(false, &item);
    analyzer.Store(context);
}

// A missing attribute comes back as a marker text, so a check can tell "not written" from "written
// as an empty value".
std::string Attribute(const TwXMLItem& item, const char* name) {
    const TwAttribute* attribute = item.FindAttribute(name);
    return attribute != nullptr ? Utf8(attribute->value) : std::string("<absent>");
}

} // namespace

TEST(TwAnalyzerSettingsTest, NewAnalyzerStoresOnlyWhatDiffersFromTheStoredDefaults) {
    auto analyzer = std::make_unique<Analyzer>();
    TwXMLItem item("Analyzer");
    StoreInto(*analyzer, item);

    // Enabled is written even though nothing was changed, unlike the elided group below. A load
    // leaves it alone when it is missing, so a document has to state it.
    EXPECT_EQ(Attribute(item, "Enabled"), "1");
    EXPECT_EQ(Attribute(item, "UseSideChain"), "0");
    EXPECT_EQ(Attribute(item, "Pre"), "0");
    EXPECT_EQ(Attribute(item, "AnalyzerChannelMode"), "Mix");
    EXPECT_EQ(Attribute(item, "FFTSize"), "4096");
    EXPECT_EQ(Attribute(item, "WindowType"), "Hann");
    // A new analyzer's overlap 4 differs from the stored default 2.
    EXPECT_EQ(Attribute(item, "Overlap"), "4");
    // These settings are left out while they equal their stored default, and a load fills that
    // default in. Changing a stored default therefore changes what an already saved document
    // means.
    for (const char* elided : {"Slope", "Gain", "Deharmonize", "Normalize", "Freeze",
                               "SuperResolution", "Alpha", "AverageLength", "Smoothness",
                               "MaximizedSmoothing", "ResolutiondB", "ComparisonEnable"}) {
        EXPECT_EQ(Attribute(item, elided), "<absent>") << elided;
    }
    EXPECT_EQ(item.FindSubItem("Comparison"), nullptr);

    const TwXMLItem* sonogram = item.FindSubItem("Sonogram");
    ASSERT_NE(sonogram, nullptr);
    EXPECT_EQ(Attribute(*sonogram, "Enabled"), "0");
    // A new analyzer has sonogram alpha 1.0 while the stored default is 0.5, so the value must be
    // written or it would come back as 0.5. Numbers of this kind are written with twelve decimals.
    EXPECT_EQ(Attribute(*sonogram, "Alpha"), "1.000000000000");

    const TwXMLItem* kind0 = item.FindSubItem("Processor0");
    ASSERT_NE(kind0, nullptr);
    // Comparing the whole dump also catches an attribute that is added or dropped. The colour text
    // is red, green, blue, alpha in hex: 0000ACFF is blue 172 with alpha 255.
    EXPECT_EQ(Dump(*kind0), "Processor0 Color=\"0000ACFF\" Enabled=\"1\" Fill=\"1\" "
                            "OverrideColor=\"0\" Peaks=\"1\" ShowColorValues=\"1\"");
    EXPECT_EQ(Attribute(*item.FindSubItem("Processor3"), "Color"), "AC00ACFF");
    // The last two digits are the alpha, so this entry is black at 128 of 255.
    EXPECT_EQ(Attribute(*item.FindSubItem("Colors"), "Color1"), "00000080");

    const TwXMLItem* prefiltering = item.FindSubItem("Prefiltering");
    ASSERT_NE(prefiltering, nullptr);
    EXPECT_EQ(Attribute(*prefiltering, "Depth"), "<absent>");
    TwList<TwXMLItem*> points;
    prefiltering->CollectSubItems("Point", points);
    // The curve's two end points are written even while it is flat, although the depth beside them
    // is elided.
    EXPECT_EQ(points.Count(), 2);
}

// Fields are first moved away from the stored defaults, so the checks fail if the load merely
// leaves them untouched. The result is not a new analyzer: overlap loads as 2 and sonogram alpha
// as 0.5, where a new one has 4 and 1.0.
TEST(TwAnalyzerSettingsTest, EmptyItemLoadsTheStoredDefaults) {
    auto analyzer = std::make_unique<Analyzer>();
    analyzer->slope = 6.0;
    analyzer->normalize = false;
    analyzer->analyzerChannelMode = TwAnalyzerChannelLeft;
    analyzer->windowType = TwSignalWindowKaiser;
    analyzer->enabled = false;
    analyzer->processors[1].enabled = true;
    // Bending one end point makes sure the load replaces the curve; a kept curve would fail the
    // check for a constant 0.
    analyzer->prefilter.GetPoint(0)->y = 6.0;
    TwXMLItem empty("Analyzer");
    LoadFrom(*analyzer, empty);

    EXPECT_EQ(analyzer->overlap, 2);
    EXPECT_DOUBLE_EQ(analyzer->sonogramAlpha, 0.5);
    EXPECT_DOUBLE_EQ(analyzer->slope, 3.0);
    EXPECT_TRUE(analyzer->normalize);
    EXPECT_EQ(analyzer->analyzerChannelMode, TwAnalyzerChannelMix);
    EXPECT_EQ(analyzer->fftSize, TwAnalyzerFFT4096);
    EXPECT_EQ(analyzer->windowType, TwSignalWindowHann);
    EXPECT_EQ(analyzer->resolutiondB, -60);
    // Attributes that are always written stay as they were when missing.
    EXPECT_FALSE(analyzer->enabled);
    // The whole Processor1 item is missing here, and its enabled flag is still kept rather than
    // reset.
    EXPECT_TRUE(analyzer->processors[1].enabled);
    // A missing prefilter item gives the flat curve with its two end points.
    ASSERT_EQ(analyzer->prefilter.GetPointCount(), 2);
    EXPECT_TRUE(analyzer->prefilter.IsConstantAt(0.0));
    EXPECT_DOUBLE_EQ(analyzer->depth, 1.0);
    // Loading reads the document without adding to it.
    EXPECT_EQ(empty.GetSubItemCount(), 0);
}

// Covers three kinds of input for stored names: a known name, a text that matches no name, and no
// attribute at all. The last two need not give the same result.
TEST(TwAnalyzerSettingsTest, EnumerationNamesAndTheirFallbacks) {
    struct Case {
        const char* attribute;
        const char* text; // null: attribute absent
        int expected;
    };
    // For the window type an unknown or empty text gives the rectangular window, but a missing
    // attribute gives Hann. The channel mode falls back to Mix for unknown and empty text alike.
    const Case cases[] = {
        {"AnalyzerChannelMode", "Left and right", TwAnalyzerChannelLeftAndRight},
        {"AnalyzerChannelMode", "Surround", TwAnalyzerChannelMix},
        {"AnalyzerChannelMode", "", TwAnalyzerChannelMix},
        {"FFTSize", "16384", TwAnalyzerFFT16384},
        {"FFTSize", "4097", TwAnalyzerFFT4096},
        {"FFTSize", nullptr, TwAnalyzerFFT4096},
        {"WindowType", "Kaiser", TwSignalWindowKaiser},
        {"WindowType", "Welch", TwSignalWindowRectangular},
        {"WindowType", "", TwSignalWindowRectangular},
        {"WindowType", nullptr, TwSignalWindowHann},
    };
    for (const Case& c : cases) {
        auto analyzer = std::make_unique<Analyzer>();
        // The three starting values appear in no expected result, so a load that skips the
        // attribute cannot pass by accident.
        analyzer->analyzerChannelMode = TwAnalyzerChannelRight;
        analyzer->fftSize = TwAnalyzerFFT1024;
        analyzer->windowType = TwSignalWindowGauss;
        TwXMLItem item("Analyzer");
        // Null leaves the attribute out, while "" sets it with an empty value; the two window type
        // cases depend on that difference.
        if (c.text != nullptr)
            item.SetAttribute(c.attribute, c.text);
        LoadFrom(*analyzer, item);
        const std::string name = c.attribute;
        // Any name other than the first two reads windowType, so a case for another attribute
        // needs its own branch here.
        const int loaded = name == "AnalyzerChannelMode" ? analyzer->analyzerChannelMode
                           : name == "FFTSize"           ? analyzer->fftSize
                                                         : analyzer->windowType;
        EXPECT_EQ(loaded, c.expected) << c.attribute << " = " << (c.text ? c.text : "absent");
    }
}

TEST(TwAnalyzerSettingsTest, WindowTypeValueMapsPositions) {
    int type = TwSignalWindowHann;
    // The value works on the caller's variable through the pointer, so setting a position changes
    // type directly, and type must outlive the value.
    TwValueSignalWindowType value(&type);
    EXPECT_EQ(value.GetItemCount(), 9);
    // Nine items leave eight steps between positions 0 and 1. Hann is item 2, so it sits at 2 / 8
    // = 0.25.
    EXPECT_DOUBLE_EQ(value.GetPosition(), 2.0 / 8.0);
    EXPECT_TRUE(value.SetPosition(0.94)); // trunc(0.94 * 8 + 0.5) = 8
    EXPECT_EQ(type, TwSignalWindowKaiser);
    EXPECT_EQ(Utf8(value.FormatText()), "Kaiser");
}

// The older ShowComparison counts only when ComparisonEnable is absent. With "0" and "1" both
// present the newer name wins and the switch is off.
TEST(TwAnalyzerSettingsTest, ComparisonSwitchAndItsOlderName) {
    struct Case {
        const char* comparisonEnable;
        const char* showComparison;
        bool expected;
    };
    const Case cases[] = {
        {nullptr, "1", true},
        {nullptr, nullptr, false},
        {"0", "1", false},
        {"1", nullptr, true},
    };
    for (const Case& c : cases) {
        auto analyzer = std::make_unique<Analyzer>();
        // Starting from the opposite of the expected value proves that the load sets the switch,
        // also when neither attribute is present.
        analyzer->comparisonEnable = !c.expected;
        TwXMLItem item("Analyzer");
        if (c.comparisonEnable != nullptr)
            item.SetAttribute("ComparisonEnable", c.comparisonEnable);
        if (c.showComparison != nullptr)
            item.SetAttribute("ShowComparison", c.showComparison);
        LoadFrom(*analyzer, item);
        EXPECT_EQ(analyzer->comparisonEnable, c.expected);
    }
}

// Stores changed settings, loads them into a fresh analyzer and stores that again. Equal texts
// show that nothing written is lost or altered on the way.
TEST(TwAnalyzerSettingsTest, ChangedSettingsRoundTrip) {
    auto analyzer = std::make_unique<Analyzer>();
    analyzer->enabled = false;
    analyzer->useSideChain = true;
    analyzer->pre = true;
    analyzer->slope = 4.5;
    analyzer->gain = -6.25;
    analyzer->deharmonize = 0.5;
    analyzer->analyzerChannelMode = TwAnalyzerChannelLeftAndRight;
    analyzer->normalize = false;
    analyzer->freeze = true;
    analyzer->superResolution = true;
    analyzer->alpha = 0.75;
    analyzer->averageLength = 0.5;
    analyzer->smoothness = 0.05;
    analyzer->maximizedSmoothing = true;
    analyzer->resolutiondB = -90;
    analyzer->fftSize = TwAnalyzerFFT16384;
    analyzer->overlap = 8;
    analyzer->windowType = TwSignalWindowBlackman;
    analyzer->depth = 0.5;
    analyzer->prefilter.InsertPoint(TwEnvelopePoint(3.0, 6.0));
    analyzer->processors[2].enabled = true;
    // Four different components make a swapped channel visible; equal ones would hide it.
    analyzer->processors[2].color = {1, 2, 3, 4};
    analyzer->comparisonEnable = true;
    analyzer->comparisonPeaks = true;
    analyzer->comparisonColor = {10, 20, 30, 40};
    // A ramp gives each bin its own value, so a shifted or reordered spectrum shows up. Bin 1000
    // holds 0.001 * 1000 = 1.0, which is checked after loading.
    for (int i = 0; i < Analyzer::DisplayBinCount; ++i)
        analyzer->comparisonSpectrum[i] = 0.001f * static_cast<float>(i);
    analyzer->sonogramEnabled = true;
    analyzer->sonogramAlpha = 0.25;
    analyzer->colorMap[4] = {9, 8, 7, 6};

    TwXMLItem first("Analyzer");
    StoreInto(*analyzer, first);
    auto loaded = std::make_unique<Analyzer>();
    LoadFrom(*loaded, first);
    TwXMLItem second("Analyzer");
    StoreInto(*loaded, second);
    // This alone would miss a setting that is never written, since both texts would lack it. The
    // field checks below cover that for the settings they name.
    EXPECT_EQ(Dump(second), Dump(first));

    EXPECT_TRUE(loaded->freeze.load());
    EXPECT_EQ(loaded->overlap, 8);
    EXPECT_DOUBLE_EQ(loaded->gain, -6.25);
    EXPECT_EQ(loaded->prefilter.GetPointCount(), 3);
    EXPECT_DOUBLE_EQ(loaded->depth, 0.5);
    EXPECT_EQ(loaded->processors[2].color, (TwAnalyzerColor{1, 2, 3, 4}));
    EXPECT_EQ(loaded->comparisonColor, (TwAnalyzerColor{10, 20, 30, 40}));
    EXPECT_EQ(loaded->colorMap[4], (TwAnalyzerColor{9, 8, 7, 6}));
    EXPECT_FLOAT_EQ(loaded->comparisonSpectrum[1000], 1.0f);
    // The spectrum is kept as hex text, two digits a byte, so 4096 bytes make 8192 characters.
    EXPECT_EQ(first.FindSubItem("Comparison")->text.GetLength(), 8192);
}

// Numbers outside a range load as its nearest end: smoothness 5 becomes 0.2, deharmonize -1
// becomes 0, overlap 0 becomes 1 and resolution 20 becomes -30.
TEST(TwAnalyzerSettingsTest, DamagedValuesLoadWithinTheirRanges) {
    auto analyzer = std::make_unique<Analyzer>();
    TwXMLItem item("Analyzer");
    item.SetAttribute("Smoothness", "5");
    item.SetAttribute("Deharmonize", "-1");
    // NaN compares false with both ends of a range, so an ordinary clamp would let it through. It
    // has to load as a usable number, here 1.0.
    item.SetAttribute("Alpha", "nan");
    item.SetAttribute("Overlap", "0");
    item.SetAttribute("ResolutiondB", "20");
    item.SetAttribute("AverageLength", "1e9");
    TwXMLItem* comparison = item.AddSubItem("Comparison");
    comparison->text = "00FF";                  // two bytes, not 4096
    comparison->SetAttribute("Color", "12345"); // neither six nor eight digits
    item.AddSubItem("Colors")->SetAttribute("Color0", "A0B0C0");
    // The bin is set beforehand to show that spectrum text of the wrong length clears the old
    // curve instead of leaving it in place.
    analyzer->comparisonSpectrum[5] = 1.0f;
    LoadFrom(*analyzer, item);

    EXPECT_DOUBLE_EQ(analyzer->smoothness, 0.2);
    EXPECT_DOUBLE_EQ(analyzer->deharmonize, 0.0);
    EXPECT_DOUBLE_EQ(analyzer->alpha, 1.0);
    EXPECT_EQ(analyzer->overlap, 1);
    EXPECT_EQ(analyzer->resolutiondB, -30);
    EXPECT_DOUBLE_EQ(analyzer->averageLength, Analyzer::MaximumAverageLength);
    EXPECT_EQ(analyzer->comparisonSpectrum[5], 0.0f);
    EXPECT_EQ(analyzer->comparisonColor, (TwAnalyzerColor{172, 0, 0, 255}));
    // Six digits carry no alpha, so the colour loads as opaque.
    EXPECT_EQ(analyzer->colorMap[0], (TwAnalyzerColor{0xA0, 0xB0, 0xC0, 255}));
}

// Without super resolution the engine uses the chosen size. With it, the chosen 16384 gives way to
// a length of 2048.
TEST(TwAnalyzerSettingsTest, FFTLengthFollowsSizeAndSuperResolution) {
    struct Case {
        int fftSize;
        bool superResolution;
        int expected;
    };
    const Case cases[] = {{TwAnalyzerFFT1024, false, 1024},
                          {TwAnalyzerFFT8192, false, 8192},
                          {TwAnalyzerFFT16384, true, 2048}};
    for (const Case& c : cases) {
        auto analyzer = std::make_unique<Analyzer>();
        analyzer->fftSize = c.fftSize;
        analyzer->superResolution = c.superResolution;
        // Setting the fields alone does not reach the engine; ApplySettings carries them over, and
        // GetFFTSize reports the length in use afterwards.
        analyzer->ApplySettings(48000.0, true);
        EXPECT_EQ(analyzer->GetFFTSize(), c.expected);
    }
}

TEST(TwAnalyzerSettingsTest, PrefilterWeights) {
    auto analyzer = std::make_unique<Analyzer>();
    analyzer->ApplySettings(48000.0, true);
    EXPECT_FALSE(analyzer->IsPrefilterActive()) << "a flat curve filters nothing";

    // +6 dB over the whole range at depth 1 lowers the spectrum by 6 dB.
    analyzer->prefilter.GetPoint(0)->y = 6.0;
    // Both end points move together to keep the curve level at 6 dB; moving one would tilt it and
    // give each bin a different weight.
    analyzer->prefilter.GetPoint(1)->y = 6.0;
    analyzer->ApplySettings(48000.0, false);
    ASSERT_TRUE(analyzer->IsPrefilterActive());
    // The curve is subtracted from the spectrum, so +6 dB gives a weight of 10^(-6/20), about
    // 0.501.
    EXPECT_NEAR(analyzer->GetPrefilterWeights()[500], std::pow(10.0, -6.0 / 20.0), 1e-4);
    std::vector<float> spectrum(Analyzer::DisplayBinCount, 2.0f);
    analyzer->ApplyPrefilter(spectrum.data());
    // The weights are multiplied into the caller's array in place: 2.0 * 0.501 is about 1.002. The
    // array must hold DisplayBinCount values.
    EXPECT_NEAR(spectrum[10], 2.0 * std::pow(10.0, -0.3), 1e-3);

    // Depth 0 with a curve that is not flat still builds weights, all 1.
    analyzer->depth = 0.0;
    analyzer->ApplySettings(48000.0, false);
    ASSERT_TRUE(analyzer->IsPrefilterActive());
    for (int i = 0; i < Analyzer::DisplayBinCount; i += 100)
        EXPECT_FLOAT_EQ(analyzer->GetPrefilterWeights()[i], 1.0f);
}

// Each enabled processor shows a left and a right curve in this mode, and the right one takes a
// shifted colour so the pair can be told apart.
TEST(TwAnalyzerSettingsTest, LeftAndRightModeShowsEightCurvesWithShiftedColours) {
    auto analyzer = std::make_unique<Analyzer>();
    analyzer->analyzerChannelMode = TwAnalyzerChannelLeftAndRight;
    for (auto& processor : analyzer->processors) {
        processor.enabled = true;
        processor.overrideColor = true;
        processor.showColorValues = true;
    }
    analyzer->processors[0].color = {0, 0, 172};
    analyzer->processors[1].color = {0, 100, 50};
    analyzer->ApplySettings(44100.0, true);

    int shown = 0;
    std::vector<int> strips;
    for (const auto& processor : analyzer->processors) {
        for (const auto* graph : {&processor.left, &processor.right}) {
            if (graph->shown) {
                ++shown;
                strips.push_back(graph->stripIndex);
            }
        }
    }
    EXPECT_EQ(shown, 8);
    // Strips are numbered in pairs, left before right: processor 1 has strips 2 and 3. The loop
    // above gathers them in that same order.
    EXPECT_EQ(strips, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Value 172 (>= 128) drops by 64; value 100 rises by 64, hue and saturation kept.
    EXPECT_EQ(analyzer->processors[0].right.ownColor, (TwAnalyzerColor{0, 0, 108}));
    // The value goes from 100 to 164, and blue scales with it to keep the hue and saturation: 50 *
    // 164 / 100 = 82.
    EXPECT_EQ(analyzer->processors[1].right.ownColor, (TwAnalyzerColor{0, 164, 82}));

    analyzer->analyzerChannelMode = TwAnalyzerChannelMix;
    analyzer->ApplySettings(44100.0, true);
    // Mix needs one curve per processor and uses the left graph for it, so the right one must be
    // hidden again after a change of mode.
    EXPECT_FALSE(analyzer->processors[0].right.shown);
    analyzer->enabled = false;
    analyzer->ApplySettings(44100.0, true);
    EXPECT_FALSE(analyzer->processors[0].left.shown);
}

TEST(TwAnalyzerSettingsTest, ColourTextsAndValueShift) {
    TwAnalyzerColor color;
    // Digits of either case are accepted, while ToHexText writes capitals and always adds the
    // alpha.
    EXPECT_TRUE(color.FromHexText("0a0B0c"));
    EXPECT_EQ(color, (TwAnalyzerColor{10, 11, 12, 255}));
    EXPECT_EQ(Utf8(color.ToHexText()), "0A0B0CFF");
    EXPECT_FALSE(color.FromHexText("0A0B0CG0"));
    EXPECT_EQ(color, (TwAnalyzerColor{10, 11, 12, 255}));
    // Black has value 0, below 128, so it rises to 64 as a grey. The alpha of 7 passes through
    // unchanged.
    EXPECT_EQ((TwAnalyzerColor{0, 0, 0, 7}).WithShiftedValue(), (TwAnalyzerColor{64, 64, 64, 7}));
    // Value 255 is in the upper half, so it drops by 64 to 191; going down there keeps the result
    // within eight bits.
    EXPECT_EQ((TwAnalyzerColor{255, 255, 255}).WithShiftedValue(),
              (TwAnalyzerColor{191, 191, 191}));
    int hue = 0, saturation = 0, value = 0;
    (TwAnalyzerColor{0, 172, 0}).ToHSV(hue, saturation, value);
    // Saturation is full because the smallest component is 0, and the value is the largest
    // component, 172.
    EXPECT_EQ(saturation, 255);
    EXPECT_EQ(value, 172);
    // Eight-bit hue steps round, so the way back may differ by a step.
    const TwAnalyzerColor back = TwAnalyzerColor::FromHSV(hue, saturation, value);
    EXPECT_LE(back.red, 2);
    EXPECT_EQ(back.green, 172);
    EXPECT_EQ(back.blue, 0);
}

// Checks when AddBlock takes samples: not while hidden and not asked for, yes with
// enableWhenHidden, and no longer once frozen.
TEST(TwAnalyzerSettingsTest, FeedRunsOnlyWhenShownOrAskedAndAllocatesNothing) {
    auto analyzer = std::make_unique<Analyzer>();
    analyzer->ApplySettings(48000.0, true);
    std::vector<float> left(512), right(512);
    for (int i = 0; i < 512; ++i) {
        left[i] = static_cast<float>(std::sin(0.1 * i));
        right[i] = left[i];
    }
    const float* channels[] = {left.data(), right.data()};

    analyzer->AddBlock(channels, 512, 2);
    EXPECT_EQ(analyzer->GetLeftPipeline().GetLevelFill(0), 0) << "no editor, not asked";

    analyzer->enableWhenHidden = true;
    {
        // The inner scope limits the count to feeding and advancing, so the spectrum vector made
        // afterwards is not counted. Twenty blocks of 512 are 10240 samples, enough to fill a
        // 4096-point transform more than twice.
        TwHeapAllocationCounter counter;
        for (int block = 0; block < 20; ++block)
            analyzer->AddBlock(channels, 512, 2);
        analyzer->AdvanceFrames(300);
        EXPECT_EQ(counter.Allocations(), 0);
    }
    std::vector<float> spectrum(Analyzer::DisplayBinCount);
    analyzer->ReadSpectrum(analyzer->GetLeftPipeline(), TwAnalyzerKindAverage, spectrum.data(),
                           0.0);
    float peak = 0.0f;
    for (float v : spectrum)
        peak = std::max(peak, v);
    // A clearly nonzero peak shows that the blocks were really analysed; without it, a feed that
    // did nothing would also pass the allocation check.
    EXPECT_GT(peak, 0.01f);

    analyzer->freeze = true;
    const int fill = analyzer->GetLeftPipeline().GetLevelFill(0);
    analyzer->AddBlock(channels, 100, 2);
    // An unchanged fill means a frozen analyzer takes in none of the 100 new samples.
    EXPECT_EQ(analyzer->GetLeftPipeline().GetLevelFill(0), fill);
}

TEST(TwAnalyzerSettingsTest, QuickReapplyAfterNewFFTSizeKeepsAnalysing) {
    auto analyzer = std::make_unique<Analyzer>();
    analyzer->enableWhenHidden = true;
    analyzer->ApplySettings(48000.0, true);
    analyzer->fftSize = TwAnalyzerFFT8192;
    // Without the rebuild the pipelines would still be set up for 4096 points and drop the feed.
    analyzer->ReapplyQuick();
    ASSERT_EQ(analyzer->GetFFTSize(), 8192);
    std::vector<float> samples(256, 0.5f);
    const float* channels[] = {samples.data()};
    analyzer->AddBlock(channels, 256, 1);
    // All 256 samples are still waiting, since they are far fewer than the 8192 one transform
    // needs. A dropped feed would leave 0 here.
    EXPECT_EQ(analyzer->GetLeftPipeline().GetLevelFill(0), 256);
}
