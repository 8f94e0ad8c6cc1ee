// Tests of the 42 band parameters: value maps, names, texts, parsing, smoothing, the changes sent
// to the host and the Q value type.
#include "plugins/equalizer/band_automation.h"

#include "foundation/sync/lock.h"
#include "plugin/plugin.h"
#include "plugins/equalizer/equalizer_graphs.h"
#include "plugins/equalizer/equalizer_processor_plugin.h"
#include "testing/bounded_wait.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Three plain parameters in front of the bands, so host indices are offset.
class LeadingParameters : public TwAudioPlugin::AutomationAdapter {
public:
    LeadingParameters() : AutomationAdapter(3) {}
};

// Records what the plug-in sends to the host.
class RecordingHostPlugin : public TwAudioPlugin {
public:
    void SendAutomation(int index, double value) override { sent.emplace_back(index, value); }
    std::vector<std::pair<int, double>> sent;
};

// An equalizer whose band adapter is bound to a plug-in behind three other parameters. The
// plug-in is destroyed before the equalizer, which owns the adapter.
struct BoundEqualizer {
    TwEqualizerProcessorPlugin eq;
    RecordingHostPlugin plugin;
    TwEqualizerBandAutomation& bands = eq.GetAutomationAdapter();

    BoundEqualizer() {
        plugin.AddAutomationAdapter(new LeadingParameters());
        bands.SetOwned(false);
        bands.SetOwner(&plugin);
        plugin.AddAutomationAdapter(&bands);
        plugin.UpdateAutomationAdapters();
        eq.SetChannels(2, 48000);
    }
};

TEST(TwBandAutomationTest, NamesSectionsAndSmoothing) {
    TwEqualizerProcessorPlugin eq;
    TwEqualizerBandAutomation& bands = eq.GetAutomationAdapter();
    EXPECT_EQ(bands.GetValueCount(), 42);
    const char* names[] = {"Enable 1",    "Frequency 1",          "Gain 1", "Q 1", "Type 1",
                           "Harmonics 1", "Harmonics semitones 1"};
    for (int kind = 0; kind < 7; ++kind) {
        EXPECT_EQ(Utf8(bands.GetName(kind)), names[kind]);
        EXPECT_EQ(bands.IsSmoothed(kind + 35), kind != 0 && kind != 4) << kind;
    }
    EXPECT_EQ(Utf8(bands.GetName(41)), "Harmonics semitones 6");
    EXPECT_EQ(Utf8(bands.GetName(21)), "Enable 4");
    EXPECT_EQ(Utf8(bands.GetSection(22)), "Equalizer band 4");
    EXPECT_EQ(Utf8(bands.GetID(23)), "Gain 4");
    bands.SetBaseSection("Bands");
    EXPECT_EQ(Utf8(bands.GetSection(0)), "Bands - Equalizer band 1");
    EXPECT_EQ(Utf8(bands.GetID(23)), "Bands Gain 4");
}

// One kind: a normalised value, the field it sets and the text of that value.
struct MapCase {
    int kind;
    double v;
    double field;
    const char* text;
};

double ReadField(const BandPoint& band, int kind) {
    switch (kind) {
    case 0:
        return band.enabled ? 1 : 0;
    case 1:
        return band.x;
    case 2:
        return band.y;
    case 3:
        return band.q;
    case 4:
        return band.type;
    case 5:
        return band.harmonicsDepth;
    default:
        return band.harmonicsSemitones;
    }
}

TEST(TwBandAutomationTest, ValuesMapOntoTheBandFieldsAndBack) {
    const double low = std::log10(20.0);
    const double high = std::log10(20000.0);
    const MapCase cases[] = {
        {0, 0.49, 0, "Off"},
        {0, 0.5, 1, "On"},
        {1, 0.0, low, "20.0 Hz"},
        {1, 1.0, high, "20.0 kHz"},
        {1, (3 - low) / (high - low), 3, "1000 Hz"},
        {2, 0.0, -24, "-24.00 dB"},
        {2, 0.75, 12, "+12.00 dB"},
        {3, 0.0, 0, "20.000000"},
        {3, 1.0, 1, "0.050000"},
        {4, 0.5, 4, "High-pass (12 dB/oct)"},
        {4, 0.5625, 5, "Low-pass (6 dB/oct)"}, // 8 v = 4.5: halves go up
        {4, 0.1, 1, "Low-shelf"},
        {4, 1.0, 8, "Notch"},
        {5, 0.0, -1, "-100.0%"},
        {5, 0.75, 0.5, "50.0%"},
        {5, 0.5, 0, "0.00%"},
        {6, 0.0, 1, "1.00"},
        {6, 1.0, 48, "48.00"},
    };
    for (const MapCase& c : cases) {
        TwEqualizerProcessorPlugin eq;
        TwEqualizerBandAutomation& bands = eq.GetAutomationAdapter();
        const int sub = 2 * 7 + c.kind;
        bands.SetValue(sub, c.v, true);
        EXPECT_NEAR(ReadField(eq.GetBand(2), c.kind), c.field, 1e-12) << c.kind << " " << c.v;
        EXPECT_EQ(Utf8(bands.GetValueName(sub)), c.text) << c.kind << " " << c.v;
        if (c.kind != 4) { // the stored type maps to type / 8, not to the value that chose it
            EXPECT_NEAR(bands.GetValue(sub), c.kind == 0 ? c.field : c.v, 1e-12) << c.kind;
        }
        EXPECT_EQ(Utf8(bands.GetValueNameFrom01(sub, c.v)), c.text) << c.kind << " " << c.v;
    }
}

TEST(TwBandAutomationTest, RangeReadsEqualSingleReads) {
    TwEqualizerProcessorPlugin eq;
    TwEqualizerBandAutomation& bands = eq.GetAutomationAdapter();
    for (int sub = 0; sub < bands.GetValueCount(); ++sub) {
        bands.SetValue(sub, std::fmod(0.37 * (sub + 1), 1.0), true);
    }
    struct Range {
        int first;
        int count;
    };
    // Whole, starting inside a band, one value, running past the last parameter.
    for (const Range& r : {Range{0, 42}, Range{1, 34}, Range{20, 1}, Range{38, 8}}) {
        std::vector<double> values(static_cast<std::size_t>(r.count), -1.0);
        bands.GetValues(r.first, r.count, values.data());
        for (int i = 0; i < r.count; ++i) {
            EXPECT_EQ(values[static_cast<std::size_t>(i)], bands.GetValue(r.first + i))
                << r.first << " + " << i;
        }
    }
}

TEST(TwBandAutomationTest, TypeTextsShowTheCascadeSlope) {
    TwEqualizerProcessorPlugin eq;
    TwEqualizerBandAutomation& bands = eq.GetAutomationAdapter();
    eq.GetBand(0).type = 3;
    eq.GetBand(0).order = 1;
    EXPECT_EQ(Utf8(bands.GetValueName(4)), "Low-pass (24 dB/oct)");
    // Without a band the factor is 1.
    EXPECT_EQ(Utf8(bands.GetValueNameFrom01(4, 3.0 / 8)), "Low-pass (12 dB/oct)");
}

TEST(TwBandAutomationTest, ParsesTypedTexts) {
    struct ParseCase {
        int kind;
        const char* text;
        double expected;
    };
    const double low = std::log10(20.0);
    const ParseCase cases[] = {
        {0, "1", 1},
        {0, "0", 0},
        {0, "On", 0}, // not a number
        {1, "1000", (3 - low) / 3},
        {1, "10", 0},
        {1, "99999", 1},
        {1, "abc", 0},
        {2, "-24", 0},
        {2, "12", 0.75},
        {2, "100", 1},
        {3, "0.707107", std::pow((0.707107 - 20) / 19.95, 4)},
        {3, "40", 0},   // above the range: the narrowest width, not a mirrored one
        {3, "0.01", 1}, // below the range
        {4, "5", 0},
        {5, "-100", 0},
        {5, "50", 0.75},
        {6, "13", 12.0 / 47},
    };
    TwEqualizerProcessorPlugin eq;
    TwEqualizerBandAutomation& bands = eq.GetAutomationAdapter();
    for (const ParseCase& c : cases) {
        EXPECT_NEAR(bands.ParseValueName(c.kind, TwString(c.text)), c.expected, 1e-9)
            << c.kind << " '" << c.text << "'";
    }
    EXPECT_NEAR(bands.ParseValueName(3, TwString("0.707107")), 0.8746, 1e-4);
}

TEST(TwBandAutomationTest, HostValuesRebuildTheFiltersUnlessQuiet) {
    BoundEqualizer f;
    f.eq.SetProcessingParameters(48000, 1.0);
    ASSERT_EQ(f.eq.GetActiveSectionCount(), 1);
    f.bands.SetValue(0, 1.0, true); // Enable 1, quiet: the pool is left alone
    EXPECT_TRUE(f.eq.GetBand(0).enabled);
    EXPECT_EQ(f.eq.GetActiveSectionCount(), 1);
    f.bands.SetValue(7, 1.0, false); // Enable 2
    EXPECT_EQ(f.eq.GetActiveSectionCount(), 3);
    // Through the plug-in's flat numbering, behind the three leading parameters.
    f.plugin.SetParameter(3 + 14, 1.0, 0);
    EXPECT_EQ(f.eq.GetActiveSectionCount(), 4);
    // NaN is ignored.
    f.bands.SetValue(2, std::nan(""), false);
    EXPECT_EQ(f.eq.GetBand(0).y, 0.0);
}

TEST(TwBandAutomationTest, SendsOnlyTheValuesThatMoved) {
    BoundEqualizer f;
    // Right after construction the cache holds -1: all seven values of the band go out.
    f.bands.SendChangedBandParameters(1, 0, 6);
    ASSERT_EQ(f.plugin.sent.size(), 7u);
    for (int kind = 0; kind < 7; ++kind) {
        EXPECT_EQ(f.plugin.sent[static_cast<std::size_t>(kind)].first, 3 + 7 + kind);
        EXPECT_DOUBLE_EQ(f.plugin.sent[static_cast<std::size_t>(kind)].second,
                         f.bands.GetValue(7 + kind));
    }
    f.plugin.sent.clear();
    f.bands.SendChangedBandParameters(1, 0, 6);
    EXPECT_TRUE(f.plugin.sent.empty());

    // The recompute refreshes the cache without sending; the next edit sends just its change.
    f.eq.SetProcessingParameters(48000, 1.0);
    EXPECT_TRUE(f.plugin.sent.empty());
    f.eq.GetBand(4).y = 6.0;
    f.eq.OnBandPointChanged(4);
    ASSERT_EQ(f.plugin.sent.size(), 1u);
    EXPECT_EQ(f.plugin.sent[0].first, 3 + 4 * 7 + 2);
    EXPECT_DOUBLE_EQ(f.plugin.sent[0].second, 30.0 / 48);

    // An inverted range, a band outside 0..5 or no plug-in: nothing.
    f.plugin.sent.clear();
    f.eq.GetBand(4).y = 0.0;
    f.bands.SendChangedBandParameters(4, 3, 2);
    f.bands.SendChangedBandParameters(6, 0, 6);
    EXPECT_TRUE(f.plugin.sent.empty());
}

TEST(TwBandAutomationTest, RandomizedBandsReachTheHost) {
    BoundEqualizer f;
    f.eq.SetProcessingParameters(48000, 1.0);
    f.eq.RandomizeBands(0.3);
    // Every moved frequency, gain and Q was sent, and the host's view matches the bands.
    EXPECT_GE(f.plugin.sent.size(), 12u);
    for (const auto& [index, value] : f.plugin.sent) {
        EXPECT_DOUBLE_EQ(value, f.bands.GetValue(index - 3));
    }
}

TEST(TwBandAutomationTest, InheritedRandomizeRebuildsOnceAndReachesTheHost) {
    BoundEqualizer f;
    f.eq.SetProcessingParameters(48000, 1.0);
    f.bands.Randomize(1.0);
    EXPECT_GE(f.plugin.sent.size(), 30u);
    for (const auto& [index, value] : f.plugin.sent) {
        EXPECT_DOUBLE_EQ(value, f.bands.GetValue(index - 3));
    }
    int enabled = 0;
    for (int i = 0; i < 6; ++i) {
        enabled += f.eq.GetBand(i).enabled ? 1 : 0;
    }
    EXPECT_EQ(f.eq.GetActiveSectionCount() > 0, enabled > 0); // the pool follows the bands
}

// An equalizer of one channel bound to an effect, whose processing lock is its update lock; its
// blocks run as the audio thread runs them: under that lock, after a host value for band 4's
// gain.
struct LockedEqualizer {
    static constexpr int GainFour = 3 * 7 + 2;
    static constexpr int FrequencyFour = 3 * 7 + 1;

    LockedEqualizer() {
        eq.SetEffect(&effect, nullptr, 0);
        eq.SetChannels(1, 48000);
        eq.UpdateFromParameters();
    }
    // Blocks of 64 frames, each after a new gain; false when an output sample was no number.
    bool RunBlocks(int count) {
        std::vector<float> in(64, 0.25f), out(64);
        bool finite = true;
        for (int block = 0; block < count; ++block) {
            TwLocker locker(&effect.GetLock());
            eq.GetAutomationAdapter().SetValue(GainFour, (block % 10) / 10.0, false);
            float* input = in.data();
            float* output = out.data();
            eq.ProcessBlock(TwAudioBlock(&input, &output, 64, {1, 1, 1, 1}), 1);
            for (const float v : out) {
                finite = finite && std::isfinite(v);
            }
        }
        return finite;
    }

    TwAudioEffectPlugin effect;
    TwEqualizerProcessorPlugin eq;
};

TEST(TwBandAutomationTest, HostValuesFromTwoThreadsBesideRunningBlocks) {
    // The audio thread applies the processor's queued values under the processing lock; the
    // controller side sets and reads values on its own thread at the same time.
    LockedEqualizer bound;
    TwEqualizerBandAutomation& bands = bound.eq.GetAutomationAdapter();
    constexpr int gainFour = LockedEqualizer::GainFour;
    constexpr int frequencyFour = LockedEqualizer::FrequencyFour;
    std::atomic<bool> finite{true};
    std::thread audio([&] { finite = bound.RunBlocks(200); });
    double seen = 0;
    for (int edit = 0; edit < 200; ++edit) {
        bands.SetValue(frequencyFour, (edit % 7) / 7.0, false);
        seen += bands.GetValue(gainFour);
        EXPECT_FALSE(bands.GetValueName(gainFour).IsEmpty());
    }
    TwJoin(audio);
    EXPECT_TRUE(finite);
    EXPECT_GE(seen, 0.0);
}

// The editor's graphs read the bands and sections the rebuilds publish, without the processing
// lock, while the audio thread and a host thread change bands and rebuild them (the thread
// tests run this under ThreadSanitizer): every shape read is whole, and the last one is the
// bands as they end.
TEST(TwBandAutomationTest, EditorShapeReadsBesideHostChangesAndBlocks) {
    LockedEqualizer bound;
    TwEqualizerProcessorPlugin& eq = bound.eq;
    constexpr int Rounds = 200;
    std::atomic<int> running{2};
    std::thread audio([&] {
        bound.RunBlocks(Rounds);
        running.fetch_sub(1);
    });
    std::thread host([&] {
        for (int edit = 0; edit < Rounds; ++edit) {
            eq.GetAutomationAdapter().SetValue(LockedEqualizer::FrequencyFour, (edit % 7) / 7.0,
                                               false);
        }
        running.fetch_sub(1);
    });
    TwEqualizerResponseGraph curve(eq, 0);
    int reads = 0;
    do {
        const TwEqualizerShape& shape = eq.ReadShape();
        ASSERT_EQ(shape.bandCount, TwEqualizerBase::BandCount);
        const BandPoint& four = shape.bands[3];
        EXPECT_GE(four.x, BandPoint::MinimumX);
        EXPECT_LE(four.x, BandPoint::MaximumX);
        EXPECT_GE(four.y, BandPoint::MinimumGain);
        EXPECT_LE(four.y, BandPoint::MaximumGain);
        ASSERT_GE(shape.sectionCount, 0);
        ASSERT_LE(shape.sectionCount, TwEqualizerShape::MaximumSections);
        curve.TakeSnapshot();
        EXPECT_TRUE(std::isfinite(curve.GetValue(3.0)));
        ++reads;
    } while (running.load() > 0);
    TwJoin(audio);
    TwJoin(host);
    EXPECT_GT(reads, 0);
    const TwEqualizerShape& last = eq.ReadShape();
    EXPECT_EQ(last.bands[3].y, eq.GetBand(3).y);
    EXPECT_EQ(last.bands[3].x, eq.GetBand(3).x);
    EXPECT_EQ(last.sectionCount, eq.GetActiveSectionCount());
}

TEST(TwBandAutomationTest, QValueShowsAndTakesTheRealQ) {
    BandPoint band;
    TwEqualizerBase::TwValueQ value(band);
    EXPECT_EQ(Utf8(value.FormatText()), "0.71");
    EXPECT_NEAR(value.defaultValue, band.q, 1e-15);
    EXPECT_TRUE(value.ParseText(TwString("2")));
    EXPECT_NEAR(band.GetRealQ(), 2.0, 1e-12);
    EXPECT_EQ(Utf8(value.FormatText()), "2.00");
    EXPECT_FALSE(value.ParseText(TwString("2"))); // unchanged
    EXPECT_TRUE(value.ParseText(TwString("35")));
    EXPECT_EQ(band.q, 0.0); // held at Q 20
    EXPECT_FALSE(value.ParseText(TwString("none")));
    EXPECT_EQ(band.q, 0.0);

    TwEqualizerBase::TwValueQ own;
    EXPECT_EQ(Utf8(own.FormatText()), "0.71");
}

} // namespace
