// The modulator's sources: follower levels by mode, the triggered envelope's note counting and
// retrigger, the random source's repeatable steps and the pitch follower with its auto-tune.
#include "plugins/modulators/lfo.h"

#include "testing/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double Rate = 48000.0;

struct Fixture {
    TwLFO modulator;
    std::vector<float> samples;
    const float* inputs[16] = {};

    Fixture() { modulator.SetSampleRate(Rate); }
    void Feed(float level, int frames, int times = 1) {
        samples.assign(static_cast<std::size_t>(frames), level);
        inputs[0] = samples.data();
        for (int i = 0; i < times; ++i) {
            modulator.ComputeValue({}, inputs, frames, 1);
        }
    }
};

struct FollowerCase {
    int mode;
    double level; // normalised, levelMin -60 dB, levelMax 0 dB, input -40 dB
};

TEST(TwLFOSourcesTest, FollowerNormalisesTheLevelByMode) {
    const FollowerCase cases[] = {{TwLFOFollowerLinear, 0.01 / 0.999 - 0.001 / 0.999},
                                  {TwLFOFollowerSquared, std::sqrt(0.009 / 0.999)},
                                  {TwLFOFollowerLogarithmic, 1.0 / 3.0}};
    for (const FollowerCase& c : cases) {
        SCOPED_TRACE(c.mode);
        Fixture f;
        TwLFO& m = f.modulator;
        m.mode = TwLFOModeFollower;
        m.follower.followerMode = c.mode;
        m.follower.levelMin.floating.value = -60.0;
        m.follower.levelMax.floating.value = 0.0;
        f.Feed(0.01f, 4800, 20); // two seconds settle the detector
        EXPECT_NEAR(m.followerLevel, c.level, 2e-3);
    }
}

TEST(TwLFOSourcesTest, AChangedFollowerTimeIsTakenUpOnTheAudioSide) {
    Fixture f;
    TwLFO& m = f.modulator;
    m.mode = TwLFOModeFollower;
    f.Feed(0.5f, 480, 10);
    const double level = m.followerLevel;
    // Automation writes the value only; the running detector keeps its state.
    m.follower.release.floating.value = 0.5;
    f.Feed(0.5f, 480);
    EXPECT_DOUBLE_EQ(m.follower.releaseCoefficient, std::exp(-1.0 / (Rate * 0.5)));
    EXPECT_NEAR(m.followerLevel, level, 1e-3);
}

TEST(TwLFOSourcesTest, MidiEnvelopeStartsWithTheFirstNoteAndEndsWithTheLast) {
    Fixture f;
    TwLFO& m = f.modulator;
    m.mode = TwLFOModeEnvelope;
    m.envelope.adsr.attack = 0.001;
    m.envelope.adsr.decay = 0.001;
    m.envelope.adsr.release = 0.001;
    m.SetSampleRate(Rate);
    f.Feed(0.0f, 480);
    EXPECT_NEAR(m.envelopeLevel, 0.0, 1e-6); // idle
    m.ProcessNote(1, 60, 1.0, true);
    m.ProcessNote(1, 64, 1.0, true);
    f.Feed(0.0f, 480, 10);
    EXPECT_NEAR(m.envelopeLevel, m.envelope.adsr.sustain, 1e-3);
    m.ProcessNote(1, 60, 0.0, false);
    f.Feed(0.0f, 480, 20);
    EXPECT_NEAR(m.envelopeLevel, m.envelope.adsr.sustain, 1e-3); // one note still held
    m.ProcessNote(1, 64, 0.0, false);
    f.Feed(0.0f, 480, 20);
    EXPECT_NEAR(m.envelopeLevel, 0.0, 1e-3);
}

TEST(TwLFOSourcesTest, RandomRepeatsForTheSamePositions) {
    TwLFO first;
    TwLFO second;
    first.mode = second.mode = TwLFOModeRandom;
    first.SetSampleRate(Rate);
    second.SetSampleRate(Rate);
    std::vector<double> a;
    std::vector<double> b;
    for (int step = 0; step < 16; ++step) {
        const TwLFO::SyncInput sync{120.0, step * 0.25};
        a.push_back(first.ComputeValue(sync, nullptr, 32, 1));
        b.push_back(second.ComputeValue(sync, nullptr, 32, 1));
    }
    EXPECT_EQ(a, b);
    // Linear smoothing: on whole quarter notes the value is the step's own.
    first.randomizer.smoothness.floating.value = 0.0;
    const double v = first.ComputeValue({120.0, 3.0}, nullptr, 32, 1);
    EXPECT_NEAR(v, std::min(2.0 * TwLFO::RandomStep(4) - 1.0, 1.0), 1e-12);
}

// Runs the pitch mode on a sine (silence for 0 Hz) for two seconds in 480-frame sub-blocks.
void FeedSine(TwLFO& modulator, double hertz, double seconds = 2.0) {
    constexpr int Block = 480;
    std::vector<float> samples(Block);
    const float* inputs[16] = {samples.data()};
    const int blocks = static_cast<int>(seconds * Rate / Block);
    for (int b = 0; b < blocks; ++b) {
        for (int i = 0; i < Block; ++i) {
            const double t = (static_cast<double>(b) * Block + i) / Rate;
            samples[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * hertz * t));
        }
        modulator.ComputeValue({}, inputs, Block, 1);
    }
}

// The position of a frequency over the default range 20 Hz .. 20 kHz.
double PitchPositionOf(double hertz) {
    return 2.0 * (std::log10(hertz) - std::log10(20.0)) / 3.0 - 1.0;
}

struct PitchCase {
    const char* name;
    double input;    // Hz
    int octaves;     // shiftOctaves
    bool autoTune;   // at speed and depth 100 %
    double expected; // Hz the position stands for
    double cents;    // tolerance
};

TEST(TwLFOSourcesTest, PitchPlacesTheDetectedFrequencyInTheRange) {
    const double sharp = 440.0 * std::exp2(30.0 / 1200.0);
    const PitchCase cases[] = {
        // The detector's own estimate lies within a few cents.
        {"plain", 440.0, 0, false, 440.0, 10.0},
        {"an octave up", 440.0, 1, false, 880.0, 10.0},
        {"30 cents sharp, untuned", sharp, 0, false, sharp, 10.0},
        // Snapped to the scale note exactly.
        {"30 cents sharp, tuned", sharp, 0, true, 440.0, 0.01},
    };
    for (const PitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        TwLFO m;
        m.SetMode(TwLFOModePitch);
        m.pitch.shiftOctaves.integer.value = c.octaves;
        m.pitch.autoTuneEnable = c.autoTune;
        m.pitch.autoTuneSpeed.floating.value = 1.0;
        m.pitch.autoTuneDepth.floating.value = 1.0;
        m.pitch.accuracy.floating.value = 0.0; // the widest hop keeps the test quick
        m.SetSampleRate(Rate);
        FeedSine(m, c.input);
        // One cent is log10(2) / 1200 of a decade; the range spans three decades.
        const double perCent = 2.0 * std::log10(2.0) / 1200.0 / 3.0;
        EXPECT_NEAR(m.pitchPosition, PitchPositionOf(c.expected), c.cents * perCent);
    }
}

TEST(TwLFOSourcesTest, PitchHoldsItsPositionThroughSilenceAndMixesTheOscillator) {
    TwLFO m;
    m.SetMode(TwLFOModePitch);
    m.pitch.accuracy.floating.value = 0.0;
    m.SetSampleRate(Rate);
    const float* silence[16] = {};
    EXPECT_DOUBLE_EQ(m.ComputeValue({}, silence, 480, 1), 0.0); // nothing heard yet
    FeedSine(m, 1000.0);
    FeedSine(m, 0.0, 0.5); // the frames across the fade end
    const double heard = m.pitchPosition;
    EXPECT_NEAR(heard, PitchPositionOf(1000.0), 2e-3);
    FeedSine(m, 0.0, 1.0);
    EXPECT_DOUBLE_EQ(m.pitchPosition, heard);
    // Half oscillator, half pitch; the oscillator value is taken before the phase moves.
    m.pitch.lfoModulation.floating.value = 0.5;
    const double oscillator = m.signal.GetValue(m.oscillatorPhase);
    EXPECT_NEAR(m.ComputeValue({}, silence, 480, 1), 0.5 * oscillator + 0.5 * heard, 1e-12);
}

TEST(TwLFOSourcesTest, PitchReconfiguresOnTheAudioSideWithoutAllocating) {
    TwLFO m;
    m.SetMode(TwLFOModePitch);
    m.SetSampleRate(Rate);
    std::vector<float> samples(480, 0.25f);
    const float* inputs[16] = {samples.data()};
    TwHeapAllocationCounter counter;
    for (int block = 0; block < 20; ++block) {
        // A new accuracy changes the frames' overlap, a new stabilisation the hold.
        m.pitch.accuracy.floating.value = block / 20.0;
        m.pitch.stabilization.floating.value = block / 40.0;
        m.pitch.autoTuneEnable = block % 2 == 0;
        m.ComputeValue({}, inputs, 480, 1);
    }
    EXPECT_EQ(counter.Allocations(), 0);
}

} // namespace
