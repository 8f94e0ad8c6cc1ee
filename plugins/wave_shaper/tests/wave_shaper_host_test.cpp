// The built TwWaveShaper library through both test hosts: the shared smoke checks.
#include "plugins/wave_shaper/wave_shaper_audio_effect_plugin.h"
#include "testing/hosts/effect_smoke_checks.h"

#include <gtest/gtest.h>

namespace {

using Plugin = TwWaveShaperAudioEffectPlugin;

TEST(TwWaveShaperHostTest, PassesTheEffectSmokeChecks) {
    // Mode "Cubic" (2 of 3 steps) for the state round trip; the identity shape bounds noise.
    TwRunEffectSmokeChecks({"TwWaveShaper", TW_WAVE_SHAPER_VST2_FILE, TW_WAVE_SHAPER_VST3_FILE,
                            0x516A3138u /* "Qj18" */, Plugin::ParameterCount, Plugin::ModeIndex,
                            2.0f / 3.0f, 1.0f});
}

} // namespace
