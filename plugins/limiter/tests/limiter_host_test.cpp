// The built TwLimiter library through both test hosts: the shared smoke checks.
#include "plugins/limiter/limiter_audio_effect_plugin.h"
#include "testing/hosts/effect_smoke_checks.h"

#include <gtest/gtest.h>

namespace {

using Plugin = TwLimiterAudioEffectPlugin;

TEST(TwLimiterHostTest, PassesTheEffectSmokeChecks) {
    // Mode "Clip 1" (4 of 7 steps on the host's 0..1 scale) for the state round trip.
    TwRunEffectSmokeChecks({"TwLimiter", TW_LIMITER_VST2_FILE, TW_LIMITER_VST3_FILE,
                            0x516A3137u /* "Qj17" */, Plugin::ParameterCount, Plugin::ModeIndex,
                            4.0f / 7.0f, 1.0f});
}

} // namespace
