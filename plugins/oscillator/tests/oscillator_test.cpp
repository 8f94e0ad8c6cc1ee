// The oscillator driven directly: the default pitch measured on the output, MIDI notes and pitch
// bend, the frequency override, the channel spread for any channel count, the dry mix and the
// stored note.
#include "plugins/oscillator/oscillator_audio_effect_plugin.h"

#include "foundation/string/conversion.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Oscillator = TwOscillatorAudioEffectPlugin;

constexpr double Rate = 48000.0;

// Sets the sample rate before the first recompute, because without a rate the increments stay 0.
// It holds one buffer per channel and serves at most 8 channels, the size of the slot array in
// Run.
struct Fixture {
    Oscillator oscillator;
    std::vector<std::vector<float>> channels;

    explicit Fixture(int channelCount = 1) : channels(static_cast<std::size_t>(channelCount)) {
        oscillator.SetChannelsAndSampleRate(channelCount, Rate);
        oscillator.OnParametersChanged();
    }
    // Writes the member of the record that matches its type, truncating for integer records, then
    // recomputes, so the new value is in effect on return.
    void Set(int index, double value) {
        TwParameterDescription& record = oscillator.GetParameter(index);
        if (record.type == TwParameterTypeInteger) {
            record.integer.value = static_cast<int>(value);
        } else {
            record.floating.value = value;
        }
        oscillator.OnParametersChanged();
    }
    // Refills every buffer with the constant input and processes in place, since the same slots
    // serve as input and output. The result replaces the input in channels, while the oscillator's
    // state carries over to the next call.
    void Run(int frames, float input = 0.0f) {
        float* slots[8] = {};
        for (std::size_t c = 0; c < channels.size(); ++c) {
            channels[c].assign(static_cast<std::size_t>(frames), input);
            slots[c] = channels[c].data();
        }
        const int n = static_cast<int>(channels.size());
        oscillator.Process(nullptr,
                           TwAudioBlock(slots, slots, frames, TwAudioBlockLayout{n, n, 1, 8}));
    }
    // The increment is in cycles per sample, so this is the pitch that is set, readable without
    // rendering a block.
    double Frequency(int channel) const { return oscillator.GetIncrement(channel) * Rate; }
};

// The frequency of a periodic signal from its rising zero crossings (interpolated).
double MeasuredFrequency(const std::vector<float>& signal) {
    // Negative means no crossing yet; real positions start at 0.
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < signal.size(); ++i) {
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f) {
            // The divisor is strictly negative here, so it is never zero. Samples -0.25 and 0.75
            // give -0.25 / -1.0, a crossing 0.25 of a sample after the earlier one.
            const double at = (i - 1) + signal[i - 1] / (signal[i - 1] - signal[i]);
            if (first < 0.0) {
                first = at;
            } else {
                // The first crossing only opens the span, so this counts whole periods: crossings
                // at 10, 110 and 210 give 2 periods over 200 samples, or 480 Hz.
                ++crossings;
            }
            last = at;
        }
    }
    // Fewer than two crossings leave no period to measure and give 0.
    return crossings > 0 ? crossings * Rate / (last - first) : 0.0;
}

TEST(TwOscillatorTest, DefaultOutputIsNote72AtTheWetGain) {
    Fixture f(2);
    f.Run(48000);
    for (const std::vector<float>& channel : f.channels) {
        EXPECT_NEAR(MeasuredFrequency(channel), 523.25, 0.1);
        float peak = 0.0f;
        for (float v : channel) {
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_NEAR(peak, 0.5f, 1e-3f); // Wet sqrt(0.5) squared on the unit sine
    }
    // Exact equality: with the default width the channels share both pitch and phase.
    EXPECT_EQ(f.channels[0], f.channels[1]);
}

TEST(TwOscillatorTest, NotesAndBendMovePitchAndNoteOffsDoNot) {
    Fixture f;
    TwMIDIProcessor& midi = f.oscillator.GetMIDIProcessor();
    midi.ProcessNote(0, 0.0, 0, 69, 1.0, true);
    f.Run(48000);
    EXPECT_NEAR(MeasuredFrequency(f.channels[0]), 440.0, 0.1);
    midi.ProcessNote(0, 0.0, 0, 69, 0.0, false);
    // The release leaves the last note's pitch in place.
    EXPECT_NEAR(f.Frequency(0), 440.0, 1e-9);
    midi.ProcessPitchBend(0, 0.0, 0, 1.0);
    // Full bend is two semitones up, about 493.88 Hz.
    EXPECT_NEAR(f.Frequency(0), 440.0 * std::exp2(2.0 / 12.0), 1e-9);
    midi.ProcessPitchBend(0, 0.0, 0, 0.0);
    f.Set(Oscillator::FrequencyIndex, 3.0); // 1000 Hz overrides the note
    EXPECT_NEAR(f.Frequency(0), 1000.0, 1e-9);
    f.Set(Oscillator::OctavesIndex, -1);
    f.Set(Oscillator::SemitonesIndex, 1);
    f.Set(Oscillator::CentsIndex, 50.0);
    // The transposition also applies to the override: -12 + 1 + 0.5 = -10.5 semitones, about
    // 545.25 Hz.
    EXPECT_NEAR(f.Frequency(0), 1000.0 * std::exp2(-10.5 / 12.0), 1e-9);
}

// Uses a bare oscillator because Fixture would set a rate. The note is still stored, but the
// increment stays 0.
TEST(TwOscillatorTest, WithoutSampleRateNothingIsRecomputed) {
    Oscillator oscillator;
    oscillator.GetMIDIProcessor().ProcessNote(0, 0.0, 0, 60, 1.0, true);
    EXPECT_EQ(oscillator.GetNoteIndex(), 60);
    EXPECT_EQ(oscillator.GetIncrement(0), 0.0);
}

// Needs one entry in semitones per channel, as the test indexes it by channel.
struct SpreadCase {
    int channels;
    std::vector<double> semitones; // of each channel from the note, for Width 12
};

// The width is the distance between the outermost channels, split evenly: 12 over 5 channels gives
// steps of 3 from -6 to 6.
TEST(TwOscillatorTest, WidthSpreadsTheChannelsCentredOnTheNote) {
    const SpreadCase cases[] = {
        {1, {0.0}},
        {2, {-6.0, 6.0}},
        {3, {-6.0, 0.0, 6.0}},
        {5, {-6.0, -3.0, 0.0, 3.0, 6.0}},
    };
    const double note = 440.0 * std::exp2(3.0 / 12.0);
    for (const SpreadCase& c : cases) {
        SCOPED_TRACE(c.channels);
        Fixture f(c.channels);
        f.Set(Oscillator::WidthIndex, 12.0);
        for (int i = 0; i < c.channels; ++i) {
            EXPECT_NEAR(f.Frequency(i), note * std::exp2(c.semitones[i] / 12.0), 1e-9) << i;
        }
    }
    // Width back at 0 brings every channel into phase with channel 0.
    Fixture f(2);
    f.Set(Oscillator::WidthIndex, 12.0);
    // Lets the two pitches drift apart in phase, so that the later equality proves the phases were
    // realigned and not just the increments.
    f.Run(1000);
    EXPECT_NE(f.channels[0], f.channels[1]);
    f.Set(Oscillator::WidthIndex, 0.0);
    f.Run(1000);
    EXPECT_EQ(f.channels[0], f.channels[1]);
}

TEST(TwOscillatorTest, DryMixesTheInputOnASharedBuffer) {
    Fixture f;
    f.Set(Oscillator::WetIndex, 0.0);
    f.Set(Oscillator::DryIndex, 1.0);
    f.Run(100, 0.25f); // both ramps end here
    // Only this block is checked, since the gains are still moving during the first.
    f.Run(100, 0.25f);
    for (float v : f.channels[0]) {
        ASSERT_FLOAT_EQ(v, 0.25f);
    }
}

TEST(TwOscillatorTest, SettingsKeepTheNote) {
    TwXMLItem item("Settings");
    {
        // This fixture ends with the scope, so the note checked later can only come from the
        // stored item.
        Fixture f;
        f.oscillator.GetMIDIProcessor().ProcessNote(0, 0.0, 0, 57, 1.0, true);
        f.oscillator.StoreSettings(item);
    }
    ASSERT_NE(item.FindSubItem("Shape"), nullptr);
    EXPECT_EQ(ParseInteger(item.GetAttribute("NoteIndex")), 57);
    Fixture f;
    EXPECT_EQ(f.oscillator.LoadSettings(item), 0);
    EXPECT_EQ(f.oscillator.GetNoteIndex(), 57);
    TwXMLItem empty("Settings");
    f.oscillator.LoadSettings(empty);
    // Settings without a note index reset the note to the default instead of keeping 57.
    EXPECT_EQ(f.oscillator.GetNoteIndex(), Oscillator::DefaultNote);
}

// A load reads the preset and leaves it as it was, with or without a "Shape".
TEST(TwOscillatorTest, LoadingLeavesTheSettingsUnchanged) {
    Fixture f;
    TwXMLItem empty("Settings");
    f.oscillator.LoadSettings(empty);
    EXPECT_EQ(empty.GetSubItemCount(), 0);
    // Looking up the missing sub-item must not have created it.
    EXPECT_EQ(empty.FindSubItem("Shape"), nullptr);

    TwXMLItem stored("Settings");
    f.oscillator.StoreSettings(stored);
    const int subItems = stored.GetSubItemCount();
    f.oscillator.LoadSettings(stored);
    EXPECT_EQ(stored.GetSubItemCount(), subItems);
}

} // namespace
