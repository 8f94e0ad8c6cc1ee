// The built TwOscillator library through both test hosts: the shared smoke checks.
#include "plugins/oscillator/oscillator_audio_effect_plugin.h"
#include "testing/hosts/effect_smoke_checks.h"

#include <gtest/gtest.h>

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

} // namespace
