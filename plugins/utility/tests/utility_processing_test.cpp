// The utility's stages driven directly: the pan matrix, per-stage results, the delay, the
// expression stage, the tail and the guards against non-finite values.
#include "plugins/utility/utility_audio_effect_plugin.h"

#include "testing/allocation_counter.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Utility = TwUtilityAudioEffectPlugin;
// Keeps the expected counts whole: 1 ms is 48 samples and 10 ms are 480.
constexpr int Rate = 48000;

// One utility instance and stereo (or mono) buffers processed in place.
struct Fixture {
    Utility utility;
    std::vector<float> channels[2];
    int count;

    explicit Fixture(int count = 2) : count(count) {
        // The channel set-up comes first because it reserves the delay lines and gives the
        // recompute a usable rate; without a rate OnParametersChanged returns before deriving
        // anything.
        utility.SetChannelsAndSampleRate(count, Rate);
    }

    // Writes the value into the member that belongs to the record's type, then recomputes.
    // Switches and groups take any non-zero value as on; a group's state is written through its
    // pointer.
    void Set(int index, double value) {
        TwParameterDescription& record = utility.GetParameter(index);
        switch (record.type) {
        case TwParameterTypeSwitch:
            record.switchValues.value = value != 0.0 ? 1 : 0;
            break;
        case TwParameterTypeGroup:
            *record.group.onOff = value != 0.0 ? 1 : 0;
            break;
        case TwParameterTypeEnumeration:
            record.enumeration.valueIndex = static_cast<int>(value);
            break;
        case TwParameterTypeInteger:
            record.integer.value = static_cast<int>(value);
            break;
        default:
            record.floating.value = value;
        }
        // The stages read lengths, factors and active flags derived by the recompute, so a changed
        // record alone would leave several of them as they were.
        utility.OnParametersChanged();
    }
    void SetExpression(const char* text) {
        // As the editor does: the text, then its change notification.
        utility.GetParameter(Utility::ExpressionTextIndex).text = TwString(text);
        // Only this notification parses the text. The recompute that Set runs merely combines the
        // switch with the trees that already exist.
        utility.OnParameterChanged(Utility::ExpressionTextIndex);
        Set(Utility::ExpressionIndex, 1.0);
    }

    // Processes the samples (one vector per channel) and answers the output.
    void Run(std::vector<float> left, std::vector<float> right = {}) {
        // An empty right vector means the same signal on both channels.
        channels[0] = std::move(left);
        channels[1] = right.empty() ? channels[0] : std::move(right);
        // Input and output share these slots, so the results replace the samples in the vectors
        // and the next call to Run discards them.
        float* slots[8] = {channels[0].data(), channels[1].data()};
        const TwAudioBlockLayout layout{1, 1, count, 8};
        utility.Process(nullptr,
                        TwAudioBlock(slots, slots, static_cast<int>(channels[0].size()), layout));
    }
};

TEST(TwUtilityProcessingTest, PanoramaMatrixAtTheEnds) {
    struct Case {
        double pan;
        float left;
        float right;
    };
    // L = 0.5, R = 0.25: pan -1 gives g (L + R) and 0; pan +1 gives 0 and g (R + L).
    for (const Case& test : {Case{-1.0, 0.75f, 0.0f}, Case{1.0, 0.0f, 0.75f},
                             Case{0.0, 0.5f, 0.25f}, Case{-0.5, 0.625f, 0.125f}}) {
        SCOPED_TRACE(test.pan);
        Fixture f;
        f.Set(Utility::PanoramaIndex, test.pan);
        f.Run({0.0f}, {0.0f}); // the ramp from centre ends in this block
        // With the ramp at rest the matrix is constant: pan -0.5 gives 0.5 + 0.5 * 0.25 = 0.625 on
        // the left and 0.5 * 0.25 = 0.125 on the right.
        f.Run({0.5f, 0.5f}, {0.25f, 0.25f});
        EXPECT_FLOAT_EQ(f.channels[0][1], test.left);
        EXPECT_FLOAT_EQ(f.channels[1][1], test.right);
    }
}

TEST(TwUtilityProcessingTest, MonoIgnoresPanoramaInversionOfRightSwapAndCoder) {
    Fixture f(1);
    f.Set(Utility::PanoramaIndex, 1.0);
    f.Set(Utility::InvertRightIndex, 1.0);
    f.Set(Utility::SwapIndex, 1.0);
    f.Set(Utility::CoderIndex, 1.0);
    f.Set(Utility::CoderModeIndex, 3.0);
    // All settings are on together, so the sample comes through unchanged only if each of these
    // stages needs a second channel before it acts.
    f.Run({0.5f, 0.5f, 0.5f});
    EXPECT_FLOAT_EQ(f.channels[0][2], 0.5f);
}

TEST(TwUtilityProcessingTest, StagesOnAStereoFrame) {
    struct Case {
        const char* name;
        int index;
        double value;
        int modeIndex;
        double mode;
        float left;
        float right;
    };
    // Input L = 0.5, R = 0.25 (constant); the value after four frames.
    const Case cases[] = {
        {"invert left", Utility::InvertLeftIndex, 1, -1, 0, -0.5f, 0.25f},
        {"invert right", Utility::InvertRightIndex, 1, -1, 0, 0.5f, -0.25f},
        {"swap", Utility::SwapIndex, 1, -1, 0, 0.25f, 0.5f},
        {"gain +6.0206 dB", Utility::GainIndex, 6.0205999, -1, 0, 1.0f, 0.5f},
        {"volume squared", Utility::VolumeIndex, std::sqrt(0.5), -1, 0, 0.25f, 0.125f},
        {"coder to mid/side", Utility::CoderIndex, 1, Utility::CoderModeIndex, 0, 0.375f, 0.125f},
        {"coder from mid/side", Utility::CoderIndex, 1, Utility::CoderModeIndex, 1, 0.75f, 0.25f},
        {"coder mono", Utility::CoderIndex, 1, Utility::CoderModeIndex, 2, 0.375f, 0.375f},
        {"coder stereo", Utility::CoderIndex, 1, Utility::CoderModeIndex, 3, 0.125f, 0.125f},
        {"add", Utility::AddIndex, 0.25, Utility::MathIndex, 1, 0.75f, 0.5f},
        {"exp base 2", Utility::ExpIndex, 1.0, Utility::MathIndex, 1, std::sqrt(2.0f),
         std::pow(2.0f, 0.25f)},
        {"log base 2", Utility::LogIndex, 1.0, Utility::MathIndex, 1, -1.0f, -2.0f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Fixture f;
        // A mode index of -1 means that the stage needs no second setting. For add, exp and log
        // the second setting is the switch of the math group, without which their amounts have no
        // effect.
        if (test.modeIndex >= 0) {
            f.Set(test.modeIndex, test.mode);
        }
        f.Set(test.index, test.value);
        f.Run({0.5f, 0.5f, 0.5f, 0.5f}, {0.25f, 0.25f, 0.25f, 0.25f}); // ramps end here
        // The second block starts with settled ramps, so its last frame shows the final amount: a
        // volume of sqrt(0.5) is squared to 0.5, and log base 2 of 0.25 is -2.
        f.Run({0.5f, 0.5f, 0.5f, 0.5f}, {0.25f, 0.25f, 0.25f, 0.25f});
        EXPECT_NEAR(f.channels[0][3], test.left, 1e-5);
        EXPECT_NEAR(f.channels[1][3], test.right, 1e-5);
    }
}

TEST(TwUtilityProcessingTest, LogOfNonPositiveSamplesUsesTheFloor) {
    Fixture f;
    f.Set(Utility::MathIndex, 1.0);
    f.Set(Utility::BaseIndex, 1.0); // e
    f.Set(Utility::LogIndex, 1.0);
    f.Run({0.0f, 0.0f}, {-1.0f, -1.0f});
    f.Run({0.0f, 0.0f}, {-1.0f, -1.0f});
    // Zero and -1 end at the same value, ln(1e-20), about -46.05. The amount is 1, so nothing of
    // the dry sample is mixed in.
    EXPECT_NEAR(f.channels[0][1], std::log(1e-20), 1e-4);
    EXPECT_NEAR(f.channels[1][1], std::log(1e-20), 1e-4);
}

TEST(TwUtilityProcessingTest, MathAndExpressionSendNoNonFiniteValues) {
    Fixture f;
    f.Set(Utility::MathIndex, 1.0);
    f.Set(Utility::BaseIndex, 2.0); // 10
    f.Set(Utility::ExpIndex, 1.0);
    f.Set(Utility::GainIndex, 24.0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    f.Run({0.9f, nan}, {0.9f, std::numeric_limits<float>::infinity()});
    // The right channel is finite again here, so an infinity kept from the block before would show
    // in it.
    f.Run({0.9f, nan}, {0.9f, 0.9f});
    // Only the second block is judged, because Run replaces the vectors.
    for (const auto& channel : f.channels) {
        for (float v : channel) {
            EXPECT_TRUE(std::isfinite(v)) << v;
        }
    }
    Fixture g;
    g.SetExpression("y1 * 10^300 + 1/x");
    // Without a tree the stage would be skipped and the checks below would say nothing about it.
    ASSERT_TRUE(g.utility.IsExpressionActive());
    // Frame 0 divides by zero: the infinity leaves as 1 and enters y1 as 0. Frame 1 gives 2, which
    // leaves as 1 but enters y1 as 2, so frame 2 has a huge term beside another infinity.
    g.Run({0.0f, 0.5f, nan, 0.5f});
    for (float v : g.channels[0]) {
        EXPECT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.0f) << v;
    }
}

TEST(TwUtilityProcessingTest, DCBlockerRemovesAnOffsetThroughSixStages) {
    Fixture f;
    f.Set(Utility::DCBlockerIndex, 1.0);
    // The index counts from 0, so 5 selects six stages in series. The tail stays at 1024 however
    // many stages run.
    f.Set(Utility::DCBlockerAttenuationIndex, 5.0); // -36 dB / octave
    EXPECT_EQ(f.utility.GetTailSize(), 1024);
    std::vector<float> offset(Rate, 0.5f);
    f.Run(offset, offset);
    // One second is long enough even for a pole of 0.999, whose response has shrunk to about e^-48
    // by then.
    EXPECT_LT(std::fabs(f.channels[0].back()), 1e-3);
    // The first sample is the input six times through x - x_prev (plus the anti-denormal).
    EXPECT_NEAR(f.channels[0][0], 0.5f, 1e-6);
}

TEST(TwUtilityProcessingTest, RMSAndEnvelopeFollowTheLevelAndSetTheTail) {
    // A full-scale 1 kHz sine: RMS 1/sqrt(2) after its 10 ms length.
    std::vector<float> sine(Rate / 10);
    // The tenth of a second holds 100 periods and ten RMS lengths, so the start from a zero state
    // no longer matters at the end.
    for (std::size_t i = 0; i < sine.size(); ++i) {
        sine[i] = static_cast<float>(std::sin(2.0 * 3.141592653589793 * 1000.0 * i / Rate));
    }
    Fixture rms;
    rms.Set(Utility::RMSIndex, 1.0);
    rms.Run(sine, sine);
    // The wide tolerance leaves room for the ripple that the squared sine, at 2 kHz, still causes
    // in the running mean.
    EXPECT_NEAR(rms.channels[0].back(), std::sqrt(0.5), 0.02);
    // 4 x 48000 x (0.01 + 0) samples.
    EXPECT_EQ(rms.utility.GetTailSize(), 1920);

    Fixture envelope;
    envelope.Set(Utility::EnvelopeIndex, 1.0);
    envelope.Run(std::vector<float>(Rate / 10, 0.5f));
    // The level rises from 0 towards the constant square 0.25 with the attack time, and its root
    // is the 0.5 of the input.
    EXPECT_NEAR(envelope.channels[0].back(), 0.5f, 1e-3);
    EXPECT_EQ(envelope.utility.GetTailSize(), 21120); // 4 x 48000 x (0.01 + 0.1)
}

TEST(TwUtilityProcessingTest, DelayOfOneSampleAndStretchingOnChange) {
    Fixture f;
    f.Set(Utility::DelayIndex, 1.0);
    EXPECT_EQ(f.utility.GetDelayLength(), 0); // 0 samples and 0 ms: inactive
    f.Set(Utility::DelaySamplesIndex, 1.0);
    f.Run({1.0f, 2.0f, 3.0f});
    // The line starts with silence, so the first output is 0 and the 3 is still queued when the
    // block ends.
    EXPECT_EQ(f.channels[0], (std::vector<float>{0.0f, 1.0f, 2.0f}));
    // Growing from 1 to 4 stretches the queued 3 over the new length instead of adding silence;
    // shrinking from 4 to 2 keeps the oldest and the newest queued samples.
    f.Set(Utility::DelaySamplesIndex, 4.0);
    f.Run({5.0f, 5.0f, 5.0f});
    EXPECT_EQ(f.channels[0], (std::vector<float>{3.0f, 3.0f, 3.0f}));
    // Oldest first, the line now holds 3, 5, 5, 5, and the shorter length must keep 3 and 5.
    f.Set(Utility::DelaySamplesIndex, 2.0);
    f.Run({0.0f, 0.0f});
    EXPECT_EQ(f.channels[0], (std::vector<float>{3.0f, 5.0f}));
    // 10 ms at 48 kHz plus the samples.
    f.Set(Utility::DelayMillisecondsIndex, 0.01);
    // The record holds seconds: 0.01 * 48000 = 480, plus the 2 samples set before.
    EXPECT_EQ(f.utility.GetDelayLength(), 482);
    EXPECT_EQ(f.utility.GetTailSize(), 482);
}

TEST(TwUtilityProcessingTest, RecomputeOnTheAudioThreadAllocatesNothing) {
    Fixture f;
    f.SetExpression("0.5*x + 0.5*x1");
    f.Set(Utility::DelayIndex, 1.0);
    std::vector<float> block(512, 0.25f);
    // Counting starts after the parse and the set-up, which may allocate. What follows runs the
    // recompute and Process as the audio thread does.
    TwHeapAllocationCounter counter;
    // The times go up and down so that the lines both grow and shrink within the room reserved for
    // them.
    for (double seconds : {0.0, 10.0, 2.5, 0.001}) {
        f.utility.GetParameter(Utility::DelayMillisecondsIndex).floating.value = seconds;
        f.utility.GetParameter(Utility::DelaySamplesIndex).integer.value = 10000;
        f.utility.OnParametersChanged();
        // Both channels use one buffer; the samples do not matter, as only allocations and the
        // final length are checked.
        float* slots[8] = {block.data(), block.data()};
        f.utility.Process(nullptr, TwAudioBlock(slots, slots, 512, TwAudioBlockLayout{1, 1, 2, 8}));
    }
    EXPECT_EQ(counter.Allocations(), 0);
    // The last round sets 0.001 s, which is 48 samples, plus 10000.
    EXPECT_EQ(f.utility.GetDelayLength(), 10048);
}

TEST(TwUtilityProcessingTest, ExpressionStageAndItsFailures) {
    Fixture f;
    f.SetExpression("sin(1000 * 2 * pi * n / sr) * 0 + x * p1 * 4 + y1 * 0");
    EXPECT_TRUE(f.utility.IsExpressionActive());
    // An expression can feed its own output back or run on the sample index without end, so the
    // tail is reported as -1.
    EXPECT_EQ(f.utility.GetTailSize(), -1);
    f.Set(Utility::Param1Index, 0.5);
    // With p1 at 0.5 the formula is 2x: 0.25 gives 0.5, while 1.5 and -1.5 are held to 1 and -1.
    f.Run({0.25f, 0.75f, -0.75f});
    EXPECT_EQ(f.channels[0], (std::vector<float>{0.5f, 1.0f, -1.0f})); // held to -1 .. 1

    // An invalid text leaves the stage off while the others still work.
    f.SetExpression("x+");
    // The switch is still on and a valid tree existed before, so this also shows that a failed
    // parse drops the old tree.
    EXPECT_FALSE(f.utility.IsExpressionActive());
    f.Set(Utility::InvertLeftIndex, 1.0);
    f.Run({0.25f});
    EXPECT_EQ(f.channels[0][0], -0.25f);
    EXPECT_EQ(f.utility.GetTailSize(), 0);
}

TEST(TwUtilityProcessingTest, LoadedStatesParseTheirExpression) {
    Fixture f;
    TwXMLItem item("settings");
    item.SetAttribute("parameterExpressionEnabled", "1");
    item.SetAttribute("parameterExpression", "x * 0.5");
    f.utility.LoadSettings(item);
    // Neither Set nor a notification was used, so loading must parse the text on its own.
    EXPECT_TRUE(f.utility.IsExpressionActive());
    f.Run({0.5f});
    EXPECT_EQ(f.channels[0][0], 0.25f);

    // A state without the text keeps the default "x".
    TwXMLItem older("settings");
    older.SetAttribute("parameterExpressionEnabled", "1");
    f.utility.LoadSettings(older);
    EXPECT_TRUE(f.utility.IsExpressionActive());
    f.Run({0.5f});
    // An output of 0.25 would mean that the text of the first state had survived the second load.
    EXPECT_EQ(f.channels[0][0], 0.5f);
}

} // namespace
