// The built TwUtility library through both test hosts: the shared smoke checks.
#include "plugins/utility/utility_audio_effect_plugin.h"
#include "testing/hosts/effect_smoke_checks.h"

#include <gtest/gtest.h>

namespace {

using Plugin = TwUtilityAudioEffectPlugin;

TEST(TwUtilityHostTest, PassesTheEffectSmokeChecks) {
    // Gain (host index 1: the Basic group has no host parameter) at -12 dB for the state round
    // trip; the defaults pass noise unchanged.
    TwRunEffectSmokeChecks({"TwUtility", TW_UTILITY_VST2_FILE, TW_UTILITY_VST3_FILE,
                            0x516A3136u /* "Qj16" */, 20, 1, 0.25f, 1.0f});
}

} // namespace
