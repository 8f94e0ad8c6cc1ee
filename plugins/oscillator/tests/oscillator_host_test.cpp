// The built TwOscillator library through both test hosts: the shared smoke checks and the
// modulators' parameters.
#include "plugins/modulators/tests/generator_host_checks.h"
#include "plugins/oscillator/oscillator_audio_effect_plugin.h"
#include "testing/hosts/effect_smoke_checks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Plugin = TwOscillatorAudioEffectPlugin;

TEST(TwOscillatorHostTest, PassesTheEffectSmokeChecks) {
    // A generator: silence in gives the tone out. Width at its top for the round trip.
    TwEffectSmokeCase effect{"TwOscillator",
                             TW_OSCILLATOR_VST2_FILE,
                             TW_OSCILLATOR_VST3_FILE,
                             0x516A3034u /* "Qj04" */,
                             Plugin::ParameterCount,
                             Plugin::WidthIndex,
                             1.0f,
                             4.0f};
    effect.generator = true;
    TwRunEffectSmokeChecks(effect);
}

// Rising zero crossings per second of a block at 48 kHz.
double CrossingRate(const float* samples, int frames) {
    int crossings = 0;
    for (int i = 1; i < frames; ++i) {
        crossings += samples[i - 1] < 0.0f && samples[i] >= 0.0f ? 1 : 0;
    }
    return crossings * 48000.0 / frames;
}

TEST(TwOscillatorHostTest, AHostNoteReachesTheOscillator) {
    TwUseTemporaryTestHome();
    TwVst2TestHost host;
    ASSERT_TRUE(host.Load(TW_OSCILLATOR_VST2_FILE) && host.HasEntry() && host.Create() != nullptr)
        << host.GetError();
    constexpr int Frames = 48000;
    host.Start(48000.0f, Frames);
    host.ReserveFrames(Frames);
    host.FillInputs(0.0f);
    host.ProcessReplacing(Frames);
    EXPECT_NEAR(CrossingRate(host.Output(0), Frames), 523.0, 2.0);
    host.SendMidi({TwVst2TestHost::NoteOn(0, 0, 69, 100)});
    host.ProcessReplacing(Frames);
    EXPECT_NEAR(CrossingRate(host.Output(0), Frames), 440.0, 2.0);
}

TEST(TwOscillatorHostTest, ShowsTheModulatorsAsParameters) {
    // The eight records and the four values of the "Shape" special parameter.
    constexpr int ShapeValues = 4;
    TwCheckGeneratorModulatorParameters(TW_OSCILLATOR_VST2_FILE, TW_OSCILLATOR_VST3_FILE,
                                        Plugin::ParameterCount + ShapeValues);
}

} // namespace
