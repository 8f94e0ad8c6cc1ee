// The built TwNoiseGenerator library through both test hosts: the shared smoke checks and the
// modulators' parameters.
#include "plugins/modulators/tests/generator_host_checks.h"
#include "plugins/noise_generator/noise_generator_audio_effect_plugin.h"
#include "testing/hosts/effect_smoke_checks.h"

#include <gtest/gtest.h>

namespace {

using Plugin = TwNoiseGeneratorAudioEffectPlugin;

TEST(TwNoiseGeneratorHostTest, PassesTheEffectSmokeChecks) {
    // A generator: silence in gives noise out. Mode "Stairs" (3 of 3 steps) for the round trip.
    TwEffectSmokeCase effect{"TwNoiseGenerator",
                             TW_NOISE_GENERATOR_VST2_FILE,
                             TW_NOISE_GENERATOR_VST3_FILE,
                             0x516A3035u /* "Qj05" */,
                             Plugin::ParameterCount,
                             Plugin::ModeIndex,
                             1.0f,
                             4.0f};
    effect.generator = true;
    TwRunEffectSmokeChecks(effect);
}

TEST(TwNoiseGeneratorHostTest, ShowsTheModulatorsAsParameters) {
    TwCheckGeneratorModulatorParameters(TW_NOISE_GENERATOR_VST2_FILE, TW_NOISE_GENERATOR_VST3_FILE,
                                        Plugin::ParameterCount);
}

} // namespace
