// Tests of the analysis pipeline: configuration by rate and length, bands, display values of
// known tones, decimation, channel modes, block splitting and real-time use.
#include "dsp/analyzer_enums.h"
#include "dsp/spectral_analyzer.h"
#include "dsp/tests/allocation_counter.h"
#include "foundation/core/exception.h"
#include "testing/bounded_wait.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Engine = TwSpectralAnalyzer;
using Pipeline = Engine::ChannelPipeline;
constexpr int Bins = Engine::DisplayBinCount;

std::vector<float> Sine(double frequency, double rate, int count, double amplitude = 1.0,
                        int start = 0) {
    // The phase is computed in double and rounded to float only per finished sample, so long tones
    // of tens of thousands of samples do not drift.
    std::vector<float> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        samples[static_cast<std::size_t>(i)] = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * frequency * (start + i) / rate));
    return samples;
}

// Factor 20 because the values are amplitudes: 0.5 gives -6.02 dB. Zero gives minus infinity,
// which still passes the "less than" checks below.
double Decibels(float value) {
    return 20.0 * std::log10(value);
}

Engine::PipelineSettings Settings(int overlap, bool superResolution = false,
                                  double averagingTime = 0.1) {
    Engine::PipelineSettings settings;
    // The overlap is given as a divisor: 4 becomes 0.75, 2 becomes 0.5 and 1 becomes no overlap.
    // Fields not set here keep their defaults, under which the average is on and the maximum is
    // off.
    settings.overlapFraction = 1.0 - 1.0 / overlap;
    settings.superResolution = superResolution;
    settings.averagingTime = averagingTime;
    return settings;
}

// The engine is declared first because both pipelines are built with a reference to it; members
// are destroyed in reverse order, so the pipelines go before it.
struct Analyzer {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::unique_ptr<Pipeline> left = std::make_unique<Pipeline>(*engine);
    std::unique_ptr<Pipeline> right = std::make_unique<Pipeline>(*engine);

    Analyzer(double rate, int fftSize, const Engine::PipelineSettings& settings) {
        // The engine comes before the pipelines: a pipeline configured for an earlier FFT length
        // analyses nothing until it is configured again.
        engine->Configure(rate, fftSize, 20000.0);
        left->Configure(settings);
        right->Configure(settings);
    }

    std::vector<float> Read(Pipeline& pipeline, int kind = TwAnalyzerKindAverage) {
        std::vector<float> out(Bins);
        engine->ReadSpectrum(pipeline, kind, out.data(), 0.0);
        return out;
    }
};

// Searches from .. to - 1 but returns an index into the whole vector, so it can be used directly
// on the frequency table. On a tie the lowest index wins.
int Strongest(const std::vector<float>& values, int from = 0, int to = Bins) {
    return static_cast<int>(std::max_element(values.begin() + from, values.begin() + to) -
                            values.begin());
}

TEST(TwAnalyzerPipelineTest, HighRatesAreDecimatedToFiftyToHundredKilohertz) {
    struct Case {
        double rate;
        int factor;
        double analysisRate;
    };
    // The edges matter here: 100000 stays undivided, while 200000 is divided by 4 to 50000 and not
    // by 2 to 100000. Elsewhere the rate is halved until it is below 100 kHz, such as 384000 / 4 =
    // 96000.
    const Case cases[] = {{44100, 1, 44100},  {96000, 1, 96000},  {100000, 1, 100000},
                          {150000, 2, 75000}, {176400, 2, 88200}, {192000, 2, 96000},
                          {200000, 4, 50000}, {384000, 4, 96000}, {768000, 8, 96000}};
    for (const Case& c : cases) {
        auto engine = std::make_unique<Engine>();
        engine->Configure(c.rate, 4096, 20000.0);
        EXPECT_EQ(engine->GetDecimationFactor(), c.factor) << c.rate;
        EXPECT_DOUBLE_EQ(engine->GetAnalysisRate(), c.analysisRate) << c.rate;
    }
    auto engine = std::make_unique<Engine>();
    // A length that is not a power of two and a rate of zero are both refused with an exception.
    EXPECT_THROW(engine->Configure(44100.0, 3000, 20000.0), TwException);
    EXPECT_THROW(engine->Configure(0.0, 4096, 20000.0), TwException);
}

TEST(TwAnalyzerPipelineTest, EngineConfiguration) {
    auto engine = std::make_unique<Engine>();
    EXPECT_EQ(engine->GetFloor(), -120.0);
    engine->Configure(44100.0, 4096, 20000.0);
    EXPECT_EQ(engine->GetFFTSize(), 4096);
    EXPECT_EQ(engine->GetWindow().GetType(), TwSignalWindowHann);
    EXPECT_EQ(engine->GetWindow().GetSize(), 4096);
    // Dividing by the window sum makes a bin-centred sine of amplitude 1 read 0.5, or -6.02 dB,
    // since half of it lies at the negative frequency. The level tests below build on this.
    EXPECT_FLOAT_EQ(engine->GetMagnitudeScale(), 1.0f / engine->GetWindow().GetSum());
    // At 44.1 kHz the display ends at 20 kHz; at 32 kHz at 16 kHz.
    EXPECT_EQ(engine->GetDisplayMap().GetHighFrequency(), 20000.0);
    EXPECT_EQ(engine->GetDisplayMap().GetCount(), Bins);
    engine->Configure(32000.0, 4096, 20000.0);
    EXPECT_EQ(engine->GetDisplayMap().GetHighFrequency(), 16000.0);
    // Band b spans its display bins at rate / 2^b.
    const float* frequencies = engine->GetDisplayMap().GetFrequencies();
    for (int band = 0; band < Engine::BandCount; ++band) {
        const auto& map = engine->GetBandMap(band);
        // A band reaches down two borders, or to display bin 0 for the last band, and both ends
        // are included, hence the + 1 in the count. Band b therefore shares the bins from
        // BandBorders[b + 2] to BandBorders[b + 1] with band b + 1.
        const int first = band + 2 <= Engine::BandCount ? Engine::BandBorders[band + 2] : 0;
        EXPECT_EQ(map.GetCount(), Engine::BandBorders[band] - first + 1);
        EXPECT_DOUBLE_EQ(map.GetSampleRate(), 32000.0 / (1 << band));
        EXPECT_NEAR(map.GetLowFrequency(), frequencies[first], 1e-3);
    }
    // The window type reaches the window with the next configuration.
    engine->SetWindowType(TwSignalWindowBlackman);
    engine->Configure(32000.0, 4096, 20000.0);
    EXPECT_EQ(engine->GetWindow().GetType(), TwSignalWindowBlackman);
}

TEST(TwAnalyzerPipelineTest, KeptOverlapAndAveragingFrames) {
    struct Case {
        int overlap;
        int kept;
    };
    // The kept part is 4096 * (1 - 1 / overlap). For 3 that is 2730.67, and the expected value is
    // the next lower multiple of 8, 2728 = 341 * 8.
    for (const Case& c : {Case{4, 3072}, Case{3, 2728}, Case{2, 2048}, Case{1, 0}}) {
        Analyzer analyzer(44100.0, 4096, Settings(c.overlap));
        EXPECT_EQ(analyzer.left->GetKeptOverlap(), c.kept) << c.overlap;
    }
    // 0.1 s at 44100 / 1024 frames per second: 4 frames; averaging time 0 still one frame.
    Analyzer analyzer(44100.0, 4096, Settings(4));
    // The cast gives null if the slot holds another kind of processor, so the assertion has to
    // come before the first use.
    auto* average = dynamic_cast<Engine::BlockProcessorAverage*>(
        analyzer.left->GetProcessor(0, TwAnalyzerKindAverage));
    ASSERT_NE(average, nullptr);
    EXPECT_EQ(average->GetAveragingFrames(), 4);
    // The result is read through the pointer taken above, so this relies on Configure keeping the
    // same processor object when only the averaging time changes.
    analyzer.left->Configure(Settings(4, false, 0.0));
    EXPECT_EQ(average->GetAveragingFrames(), 1);
}

TEST(TwAnalyzerPipelineTest, BandsHoldProcessorsOnlyWithSuperResolution) {
    auto settings = Settings(2);
    settings.kindMask[TwAnalyzerKindMaximum] = true;
    Analyzer analyzer(44100.0, 2048, settings);
    Pipeline& pipeline = *analyzer.left;
    EXPECT_NE(pipeline.GetProcessor(0, TwAnalyzerKindAverage), nullptr);
    EXPECT_NE(pipeline.GetProcessor(0, TwAnalyzerKindMaximum), nullptr);
    EXPECT_EQ(pipeline.GetProcessor(0, TwAnalyzerKindAverageInfinite), nullptr);
    // Without super-resolution only band 0 works; the others must hold neither sample storage nor
    // processors.
    for (int band = 1; band < Engine::BandCount; ++band) {
        EXPECT_EQ(pipeline.GetLevelCapacity(band), 0);
        for (int kind = 0; kind < Engine::KindCount; ++kind)
            EXPECT_EQ(pipeline.GetProcessor(band, kind), nullptr);
    }

    settings.superResolution = true;
    pipeline.Configure(settings);
    for (int band = 0; band < Engine::BandCount; ++band) {
        EXPECT_EQ(pipeline.GetLevelCapacity(band), 2048);
        EXPECT_NE(pipeline.GetProcessor(band, TwAnalyzerKindMaximum), nullptr);
        EXPECT_EQ(pipeline.GetProcessor(band, TwAnalyzerKindMaximumInfinite), nullptr);
        // Overlap 2 on 2048 samples advances 1024 per frame, and each band runs at half the rate
        // of the one before: band 3 gives 44100 / 8 / 1024 = 5.38 frames per second.
        EXPECT_DOUBLE_EQ(pipeline.GetFramesPerSecond(band), 44100.0 / (1 << band) / 1024.0);
    }
    // Switching back must release what the other bands held; band 3 stands for them.
    settings.superResolution = false;
    pipeline.Configure(settings);
    EXPECT_EQ(pipeline.GetLevelCapacity(3), 0);
    EXPECT_EQ(pipeline.GetProcessor(3, TwAnalyzerKindAverage), nullptr);
}

TEST(TwAnalyzerPipelineTest, KindsThatAreOffReadAsZeros) {
    Analyzer analyzer(44100.0, 1024, Settings(2));
    const auto tone = Sine(1000.0, 44100.0, 4096);
    analyzer.engine->Feed(*analyzer.left, tone.data(), 4096);
    EXPECT_EQ(analyzer.Read(*analyzer.left, TwAnalyzerKindMaximum), std::vector<float>(Bins));
    EXPECT_EQ(analyzer.Read(*analyzer.left, 7), std::vector<float>(Bins));
    const auto average = analyzer.Read(*analyzer.left);
    EXPECT_GT(*std::max_element(average.begin(), average.end()), 0.1f);
    // A pipeline that was never configured reads zeros and takes no input.
    Pipeline idle(*analyzer.engine);
    analyzer.engine->Feed(idle, tone.data(), 4096);
    EXPECT_EQ(analyzer.Read(idle), std::vector<float>(Bins));
    // After a new FFT length the pipelines analyse nothing until they are configured again.
    const int fill = analyzer.left->GetLevelFill(0);
    analyzer.engine->Configure(44100.0, 4096, 20000.0);
    analyzer.engine->Feed(*analyzer.left, tone.data(), 4096);
    EXPECT_EQ(analyzer.left->GetLevelFill(0), fill);
    EXPECT_EQ(analyzer.Read(*analyzer.left), std::vector<float>(Bins));
}

// Magnitude of bin k of a Hann-windowed frame (double precision), scaled by 1 / window sum.
double ReferenceMagnitude(const std::vector<float>& frame, double k) {
    const int n = static_cast<int>(frame.size());
    // Sums the transform directly at one frequency, independent of the FFT under test. The window
    // divides by n - 1 and the transform by n, so a frame needs at least two samples.
    double re = 0.0, im = 0.0, sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (n - 1));
        const double angle = -2.0 * std::numbers::pi * k * i / n;
        re += w * frame[i] * std::cos(angle);
        im += w * frame[i] * std::sin(angle);
        sum += w;
    }
    return std::hypot(re, im) / sum;
}

TEST(TwAnalyzerPipelineTest, KnownToneShowsAtItsDisplayBinAndLevel) {
    constexpr double Rate = 44100.0;
    constexpr int N = 4096;
    // Tone on FFT bin 93 (1001.3 Hz), where display bins are denser than FFT bins.
    const double frequency = 93.0 * Rate / N;
    Analyzer analyzer(Rate, N, Settings(4));
    // Four frame lengths at a hop of N / 4 give 13 frames, more than the average spans.
    const auto tone = Sine(frequency, Rate, 4 * N);
    analyzer.engine->Feed(*analyzer.left, tone.data(), static_cast<int>(tone.size()));
    const auto display = analyzer.Read(*analyzer.left);

    // Fractional FFT bin position of each display bin; the nearest one to 93 is where the peak has
    // to show.
    const float* r = analyzer.engine->GetDisplayMap().GetBinPositions();
    int nearest = 0;
    for (int i = 1; i < Bins; ++i)
        if (std::fabs(r[i] - 93.0f) < std::fabs(r[nearest] - 93.0f))
            nearest = i;
    EXPECT_EQ(Strongest(display), nearest);
    EXPECT_NEAR(analyzer.engine->GetDisplayMap().GetFrequencies()[nearest], frequency, 5.0);

    // Level: the geometric interpolation of the slow reference at the display bin.
    const std::vector<float> frame(tone.begin(), tone.begin() + N);
    for (int i : {nearest - 2, nearest, nearest + 3}) {
        const int j = static_cast<int>(r[i]);
        const double f = r[i] - j;
        // Weighting by powers is linear interpolation in decibels. At position 92.25 the weights
        // are 0.75 for bin 92 and 0.25 for bin 93; with about -12.04 and -6.02 dB there, the
        // display reads about -10.54 dB.
        const double expected = std::pow(ReferenceMagnitude(frame, j), 1.0 - f) *
                                std::pow(ReferenceMagnitude(frame, j + 1), f);
        EXPECT_NEAR(Decibels(display[i]), 20.0 * std::log10(expected), 0.01) << i;
    }

    // Where display bins are sparser than FFT bins, the bin's maximum: exactly -6.02 dB.
    const double high = 929.0 * Rate / N; // 10002 Hz
    // A fresh analyzer, so that the first tone's frames do not enter this average.
    Analyzer second(Rate, N, Settings(4));
    const auto highTone = Sine(high, Rate, 4 * N);
    second.engine->Feed(*second.left, highTone.data(), static_cast<int>(highTone.size()));
    const auto highDisplay = second.Read(*second.left);
    const int peak = Strongest(highDisplay);
    const float* rs = second.engine->GetDisplayMap().GetBinPositions();
    // A sparse display bin covers the FFT bins from the midpoint with its left neighbour,
    // included, to the midpoint with its right one, excluded. Bin 929 must fall in the range of
    // the peak.
    EXPECT_LE(0.5f * (rs[peak - 1] + rs[peak]), 929.0f);
    EXPECT_GT(0.5f * (rs[peak] + rs[peak + 1]), 929.0f);
    EXPECT_NEAR(Decibels(highDisplay[peak]), -6.02, 0.01);
}

TEST(TwAnalyzerPipelineTest, SuperResolutionShowsLowTonesAndKeepsAliasesOut) {
    constexpr double Rate = 44100.0;
    // Tones in every band and on the band overlaps keep their frequency and level as without
    // super-resolution: half the amplitude, less at most the Hann window's scalloping loss and the
    // interpolation between FFT bins (2.5 dB together). The bands read the same frequencies where
    // they are blended: laid out half a display bin apart, 3128 Hz read 7.5 dB low.
    const float* frequencies = nullptr;
    for (double frequency : {45.0, 100.0, 330.0, 700.0, 1250.0, 3000.0, 3128.0, 12000.0}) {
        Analyzer low(Rate, 2048, Settings(2, true));
        // The length serves the slow bands: band b gets only 81920 / 2^b samples, so band 3 sees
        // 10240, or five frame lengths.
        const auto tone = Sine(frequency, Rate, 40 * 2048);
        low.engine->Feed(*low.left, tone.data(), static_cast<int>(tone.size()));
        const auto display = low.Read(*low.left);
        const int peak = Strongest(display);
        frequencies = low.engine->GetDisplayMap().GetFrequencies();
        // The allowance grows with frequency: 0.95 Hz at 45 Hz, 120.5 Hz at 12 kHz.
        EXPECT_NEAR(frequencies[peak], frequency, frequency * 0.01 + 0.5) << frequency;
        // Centre and tolerance together allow -8.52 to -6.02 dB, which is the loss of up to 2.5 dB
        // described above.
        EXPECT_NEAR(Decibels(display[peak]), -6.02 - 1.25, 1.25) << frequency;
    }

    // A 21 kHz tone must not fold into the decimated bands (at 22050 - 21000 = 1050 Hz in band 1,
    // and on down): nothing below 15 kHz comes near it.
    Analyzer high(Rate, 2048, Settings(2, true));
    // Fetched again because the analyzers of the loop, to whose maps the pointer referred, are
    // gone.
    frequencies = high.engine->GetDisplayMap().GetFrequencies();
    const auto highTone = Sine(21000.0, Rate, 40 * 2048);
    high.engine->Feed(*high.left, highTone.data(), static_cast<int>(highTone.size()));
    const auto highDisplay = high.Read(*high.left);
    int below = 0;
    // Ends without a bounds check because the display reaches 20 kHz at this rate. Afterwards
    // below is the first bin at or above 15 kHz, the exclusive end of the search.
    while (frequencies[below] < 15000.0f)
        ++below;
    EXPECT_LT(Decibels(*std::max_element(highDisplay.begin(), highDisplay.begin() + below)),
              -100.0);
}

TEST(TwAnalyzerPipelineTest, DecimatedInputKeepsTonesAndRejectsWhatWouldFold) {
    constexpr double Rate = 192000.0;
    Analyzer analyzer(Rate, 4096, Settings(2));
    ASSERT_EQ(analyzer.engine->GetDecimationFactor(), 2);
    // Decimation by 2 leaves 32768 of these samples, eight frame lengths at 96 kHz.
    const auto tone = Sine(1000.0, Rate, 8 * 8192);
    analyzer.engine->Feed(*analyzer.left, tone.data(), static_cast<int>(tone.size()));
    const auto display = analyzer.Read(*analyzer.left);
    const float* frequencies = analyzer.engine->GetDisplayMap().GetFrequencies();
    EXPECT_NEAR(frequencies[Strongest(display)], 1000.0, 10.0);
    // FFT bins are 96000 / 4096 = 23.4 Hz apart, which puts 1000 Hz at position 42.67, between two
    // bins. The wide tolerance covers the loss this causes.
    EXPECT_NEAR(Decibels(display[Strongest(display)]), -6.02, 1.5);

    // 80 kHz would fold to 96 - 80 = 16 kHz.
    Analyzer folded(Rate, 4096, Settings(2));
    const auto ultrasonic = Sine(80000.0, Rate, 8 * 8192);
    folded.engine->Feed(*folded.left, ultrasonic.data(), static_cast<int>(ultrasonic.size()));
    const auto foldedDisplay = folded.Read(*folded.left);
    // The whole display is searched, since the folded 16 kHz would lie inside its range.
    EXPECT_LT(Decibels(*std::max_element(foldedDisplay.begin(), foldedDisplay.end())), -90.0);
}

TEST(TwAnalyzerPipelineTest, SplitBlocksEqualOneBlock) {
    struct Case {
        double rate;
        bool superResolution;
    };
    // The third case adds the decimator, which at factor 2 has to carry a half-finished pair
    // across blocks of odd length.
    for (const Case& c : {Case{44100.0, false}, Case{44100.0, true}, Case{192000.0, false}}) {
        auto settings = Settings(4, c.superResolution);
        settings.kindMask[TwAnalyzerKindMaximum] = true;
        const auto signal = Sine(440.0, c.rate, 30000, 0.7);
        Analyzer whole(c.rate, 2048, settings);
        whole.engine->Feed(*whole.left, signal.data(), static_cast<int>(signal.size()));
        // Blocks of 1 and 33 samples end inside frames, and 4096 is longer than a frame. The
        // comparison below is exact, so not even rounding may depend on the block length.
        for (int block : {1, 33, 512, 4096}) {
            Analyzer split(c.rate, 2048, settings);
            // The last block takes what is left: 30000 samples in blocks of 512 end with one of
            // 304.
            for (std::size_t done = 0; done < signal.size(); done += block)
                split.engine->Feed(
                    *split.left, signal.data() + done,
                    static_cast<int>(std::min<std::size_t>(block, signal.size() - done)));
            for (int kind : {TwAnalyzerKindAverage, TwAnalyzerKindMaximum})
                EXPECT_EQ(split.Read(*split.left, kind), whole.Read(*whole.left, kind))
                    << c.rate << " " << c.superResolution << " " << block << " " << kind;
        }
    }
}

TEST(TwAnalyzerPipelineTest, ChannelModesFeedTheirPipelines) {
    constexpr double Rate = 48000.0;
    // A different tone per channel, so the peak frequency tells which channel reached a pipeline.
    const auto a = Sine(500.0, Rate, 16384);
    const auto b = Sine(3000.0, Rate, 16384);
    const float* channels[2] = {a.data(), b.data()};
    const auto peakFrequency = [](Analyzer& analyzer, Pipeline& pipeline) {
        const auto display = analyzer.Read(pipeline);
        return analyzer.engine->GetDisplayMap().GetFrequencies()[Strongest(display)];
    };

    Analyzer both(Rate, 2048, Settings(2));
    both.engine->FeedChannels(*both.left, both.right.get(), channels, 16384, 2,
                              TwAnalyzerChannelLeftAndRight);
    EXPECT_NEAR(peakFrequency(both, *both.left), 500.0f, 10.0f);
    EXPECT_NEAR(peakFrequency(both, *both.right), 3000.0f, 40.0f);

    Analyzer right(Rate, 2048, Settings(2));
    // Modes that analyse one signal use the first pipeline and accept null for the second, so the
    // right channel shows up in left here.
    right.engine->FeedChannels(*right.left, nullptr, channels, 16384, 2, TwAnalyzerChannelRight);
    EXPECT_NEAR(peakFrequency(right, *right.left), 3000.0f, 40.0f);
    EXPECT_EQ(right.right->GetLevelFill(0), 0);

    // With one channel every mode analyses channel 0.
    Analyzer mono(Rate, 2048, Settings(2));
    // The array still holds both channels but the count says 1. Reading 500 Hz shows that the
    // count decides and channel 1 is not touched.
    mono.engine->FeedChannels(*mono.left, nullptr, channels, 16384, 1, TwAnalyzerChannelRight);
    EXPECT_NEAR(peakFrequency(mono, *mono.left), 500.0f, 10.0f);

    // Mix: the mean of two equal channels is the channel itself.
    const float* same[2] = {a.data(), a.data()};
    Analyzer mixed(Rate, 2048, Settings(2));
    mixed.engine->FeedChannels(*mixed.left, nullptr, same, 16384, 2, TwAnalyzerChannelMix);
    Analyzer plain(Rate, 2048, Settings(2));
    plain.engine->Feed(*plain.left, a.data(), 16384);
    EXPECT_EQ(mixed.Read(*mixed.left), plain.Read(*plain.left));
}

// Counts the frames a pipeline reports.
struct FrameCounter final : Engine::Listener {
    int frames = 0;
    // The tests read the count straight after a feed, so this has to be called before the feed
    // returns.
    void OnFrame() override { ++frames; }
};

TEST(TwAnalyzerPipelineTest, ListenersSilenceAndReset) {
    Analyzer analyzer(192000.0, 1024, Settings(2));
    FrameCounter counter;
    analyzer.left->AddListener(&counter);
    // 4096 input samples are 2048 analysis samples: frames at 1024, 1536 and 2048.
    analyzer.engine->FeedSilence(*analyzer.left, 4096);
    EXPECT_EQ(counter.frames, 3);
    const auto silent = analyzer.Read(*analyzer.left);
    EXPECT_LT(Decibels(*std::max_element(silent.begin(), silent.end())), -150.0);

    const auto tone = Sine(2000.0, 192000.0, 8192);
    analyzer.engine->Feed(*analyzer.left, tone.data(), 8192);
    // 8192 input samples are 4096 analysis samples. The overlap kept from the silence completes a
    // frame with each 512 of them, which makes 8.
    EXPECT_EQ(counter.frames, 3 + 8);
    analyzer.left->ResetProcessors();
    // An emptied average reads the smallest magnitude everywhere below Nyquist.
    const auto reset = analyzer.Read(*analyzer.left);
    EXPECT_NEAR(reset[0], Engine::MinimumMagnitude, 1e-15);
    EXPECT_NEAR(reset[900], Engine::MinimumMagnitude, 1e-15);
    // The counter is declared after the analyzer and so destroyed before it; removing it leaves
    // the pipeline no pointer to a dead object.
    analyzer.left->RemoveListener(&counter);
    analyzer.engine->Feed(*analyzer.left, tone.data(), 8192);
    // Still 3 + 8: the last feed makes frames, but they are no longer reported.
    EXPECT_EQ(counter.frames, 11);
}

TEST(TwAnalyzerPipelineTest, FeedAndReadOutAllocateNothing) {
    for (bool superResolution : {false, true}) {
        auto settings = Settings(4, superResolution);
        // With every kind on, each processor takes part in the feeds and read-outs that are
        // counted.
        for (bool& kind : settings.kindMask)
            kind = true;
        Analyzer analyzer(192000.0, 2048, settings);
        const auto a = Sine(700.0, 192000.0, 20000);
        const float* channels[2] = {a.data(), a.data()};
        std::vector<float> out(Bins);
        // Starts only after the signal, the settings and the output buffer exist, so the test's
        // own allocations stay out. ReadSpectrum is called directly below because the Read helper
        // allocates a vector.
        TwAllocationScope scope;
        analyzer.engine->FeedChannels(*analyzer.left, analyzer.right.get(), channels, 20000, 2,
                                      TwAnalyzerChannelMix);
        analyzer.engine->FeedChannels(*analyzer.left, analyzer.right.get(), channels, 20000, 2,
                                      TwAnalyzerChannelLeftAndRight);
        analyzer.engine->FeedSilence(*analyzer.left, 5000);
        for (int kind = 0; kind < Engine::KindCount; ++kind)
            analyzer.engine->ReadSpectrum(*analyzer.left, kind, out.data(), 0.5);
        EXPECT_EQ(scope.Allocations(), 0) << superResolution;
    }
}

// A feed that finds the engine or the pipeline busy drops its block and leaves neither lock held:
// a feed from another thread afterwards goes in.
TEST(TwAnalyzerPipelineTest, BusyLocksDropTheBlockAndStayFree) {
    // Far shorter than a frame of 4096, so an accepted block simply shows as a fill of 256.
    const auto tone = Sine(1000.0, 44100.0, 256);
    for (bool engineBusy : {true, false}) {
        SCOPED_TRACE(engineBusy);
        Analyzer analyzer(44100.0, 4096, Settings(4));
        TwLock& busy = engineBusy ? analyzer.engine->GetEngineLock() : analyzer.left->GetLock();
        // Handshake with the holder: 0 while it starts, 1 once it has the lock, 2 when it may let
        // go.
        std::atomic<int> stage{0};
        std::thread holder([&] {
            TwLocker locker(busy);
            stage.store(1);
            while (stage.load() != 2)
                std::this_thread::yield();
        });
        // Feeding before the holder has the lock would let the block in and fail the check.
        TwSpinUntil([&] { return stage.load() == 1; });
        analyzer.engine->Feed(*analyzer.left, tone.data(), 256);
        analyzer.engine->FeedSilence(*analyzer.left, 256);
        // Read while the holder still has the lock, so GetLevelFill must not wait for it: the
        // release comes only afterwards. A non-fatal check is needed, as returning here would
        // destroy a joinable thread.
        EXPECT_EQ(analyzer.left->GetLevelFill(0), 0);
        stage.store(2);
        TwJoin(holder);

        // Had one of the dropped feeds kept a lock, this block would be dropped too and the fill
        // would stay 0.
        std::thread other([&] { analyzer.engine->Feed(*analyzer.left, tone.data(), 256); });
        TwJoin(other);
        EXPECT_EQ(analyzer.left->GetLevelFill(0), 256);
    }
}

// The audio thread feeds while the GUI thread reads out and reconfigures: the feed never waits
// long, and every read-out sees whole frames.
TEST(TwAnalyzerPipelineTest, FeedRunsBesideReadOutAndReconfiguration) {
    Analyzer analyzer(48000.0, 2048, Settings(4));
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        const auto tone = Sine(1000.0, 48000.0, 256);
        const float* channels[2] = {tone.data(), tone.data()};
        // The block limit ends the thread even if stop is set late.
        for (int i = 0; i < 4000 && !stop.load(); ++i) {
            analyzer.engine->FeedChannels(*analyzer.left, analyzer.right.get(), channels, 256, 2,
                                          TwAnalyzerChannelLeftAndRight);
            // Counts calls, including those whose block was dropped because a lock was busy.
            blocks.fetch_add(1);
        }
    });
    std::vector<float> out(Bins);
    for (int round = 0; round < 60; ++round) {
        for (int kind = 0; kind < Engine::KindCount; ++kind)
            analyzer.engine->ReadSpectrum(*analyzer.left, kind, out.data(), 0.0);
        for (float value : out)
            ASSERT_TRUE(std::isfinite(value));
        // True in rounds 10, 30 and 50. Rounds 10 and 50 switch to length 1024 with
        // super-resolution on the left, round 30 back to 2048 without it.
        if (round % 20 == 10) {
            // Held across all three calls, so that no feed runs between the engine's new length
            // and the matching pipeline settings; a feed that comes now drops its block.
            TwLocker locker(analyzer.engine->GetEngineLock());
            analyzer.engine->Configure(48000.0, round % 40 == 10 ? 1024 : 2048, 20000.0);
            analyzer.left->Configure(Settings(2, round % 40 == 10));
            analyzer.right->Configure(Settings(2));
        }
        // Spreads the rounds out so that feeds fall between and into them.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    stop.store(true);
    // The thread uses this function's locals by reference, so it must end before they do.
    TwJoin(audio);
    EXPECT_GT(blocks.load(), 0);
}

} // namespace
