// What a host sees of the generator build's modulators, checked through both test hosts for a
// built generator deliverable: both modulators' settings follow the effect's own parameters as
// automatable parameters with distinct titles. Header-only, for the generators' host tests.
#pragma once

#include "plugins/modulators/lfo_automation.h"
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst2_test_host.h"
#include "testing/hosts/vst3_test_host.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// effectParameters: the host parameters of the effect itself (its records and the values of its
// special parameters).
inline void TwCheckGeneratorModulatorParameters(const char* vst2File, const char* vst3File,
                                                int effectParameters) {
    TwUseTemporaryTestHome();
    TwVst2TestHost vst2;
    ASSERT_TRUE(vst2.Load(vst2File) && vst2.HasEntry() && vst2.Create() != nullptr)
        << vst2.GetError();
    TwVst3TestHost vst3;
    ASSERT_TRUE(vst3.Load(vst3File) && vst3.HasEntries() && vst3.OpenFactory() &&
                vst3.CreateInstance() && vst3.Start(48000.0, 512))
        << vst3.GetError();
    const int modulatorValues = 2 * ModulatorAutomationValueCount;
    EXPECT_GE(vst2.NumParams(), effectParameters + modulatorValues);
    EXPECT_GE(vst3.ParameterCount(), vst2.NumParams()); // VST 3 adds its MIDI parameters

    std::set<std::u16string> titles;
    for (int index = 0; index < vst3.ParameterCount(); ++index) {
        const std::u16string title(vst3.ParameterInfo(index).title);
        EXPECT_TRUE(titles.insert(title).second) << "duplicate title at " << index;
    }
    // In order behind the effect's own parameters.
    const struct {
        const char16_t* title;
        int index;
    } expected[] = {
        {u"LFO 1 Enabled", effectParameters},
        {u"LFO 1 Frequency", effectParameters + 4},
        {u"LFO 2 Enabled", effectParameters + ModulatorAutomationValueCount},
        {u"LFO 2 Pitch auto-tune depth", effectParameters + modulatorValues - 1},
    };
    for (const auto& entry : expected) {
        EXPECT_EQ(vst3.FindParameter(entry.title), entry.index);
    }
    // A host moves a modulator setting like any other parameter.
    const int frequency = effectParameters + ModulatorAutomationValueCount + 4;
    vst2.SetParameter(frequency, 1.0f);
    EXPECT_FLOAT_EQ(vst2.GetParameter(frequency), 1.0f);
    EXPECT_EQ(vst2.GetParameterDisplay(frequency), "1.00 Hz");
}
