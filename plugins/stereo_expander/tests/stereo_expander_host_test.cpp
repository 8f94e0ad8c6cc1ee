// The built TwStereoExpander library through both test hosts: the shared smoke checks.
#include "plugins/stereo_expander/stereo_expander_audio_effect_plugin.h"
#include "testing/hosts/effect_smoke_checks.h"

#include <gtest/gtest.h>

namespace {

using Plugin = TwStereoExpanderAudioEffectPlugin;

TEST(TwStereoExpanderHostTest, PassesTheEffectSmokeChecks) {
    // Depth at 75 % for the state round trip; the default 30 % bounds noise within +-1 at 1.6.
    TwRunEffectSmokeChecks({"TwStereoExpander", TW_STEREO_EXPANDER_VST2_FILE,
                            TW_STEREO_EXPANDER_VST3_FILE, 0x516A3134u /* "Qj14" */,
                            Plugin::ParameterCount, Plugin::DepthIndex, 0.875f, 1.6f});
}

} // namespace
