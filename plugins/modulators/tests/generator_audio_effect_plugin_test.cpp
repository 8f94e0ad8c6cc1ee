// The generator build of the adapter around an effect that records its sub-block lengths: with
// a modulator running no sub-block exceeds MaxLFOBlockSize, without one the host block passes
// whole; the modulator's value reaches the target; and the modulators' stored form.
#include "plugins/modulators/generator_audio_effect_plugin.h"

#include "effect/adapter/deliverables.h"
#include "plugin/library_exports.h"
#include "plugin/plugin.h"
#include "testing/hosts/test_home.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One float parameter; records the length of every block it processes.
class RecordingEffect : public TwAudioEffectPlugin {
public:
    RecordingEffect() {
        parameter.SetFloat("Level", "Level", "", 0.0, 1.0, 0.5);
        GetDescription().records = &parameter;
        GetDescription().recordCount = 1;
    }
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override {
        (void)sync;
        if (lengths.size() < lengths.capacity()) {
            lengths.push_back(block.GetFrames());
        }
    }
    TwParameterDescription parameter;
    std::vector<int> lengths;
};

std::intptr_t RecordingEffectInterface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<RecordingEffect>(effect, code, message);
}

constexpr int HostBlock = 512;

struct Fixture {
    std::unique_ptr<TwGeneratorAudioEffectPlugin> plugin;
    std::vector<float> left = std::vector<float>(HostBlock);
    std::vector<float> right = std::vector<float>(HostBlock);

    Fixture() {
        TwUseTemporaryTestHome();
        plugin.reset(TwCreateGeneratorPluginInstance(
            TwGetDeliverableInfo(TwDeliverable::Oscillator), &RecordingEffectInterface));
        if (plugin == nullptr) {
            return;
        }
        plugin->SetSampleRate(48000);
        plugin->SetMaximumBlockSize(HostBlock);
        plugin->InitProcessing();
        Effect().lengths.reserve(1024);
    }
    RecordingEffect& Effect() { return *static_cast<RecordingEffect*>(plugin->GetEffect()); }
    std::vector<int> Run() {
        Effect().lengths.clear();
        float* inputs[TwMaxChannelSlots] = {left.data(), right.data()};
        float* outputs[TwMaxChannelSlots] = {left.data(), right.data()};
        plugin->ProcessAudio(TwAudioBlock(inputs, outputs, HostBlock, plugin->GetBlockLayout()),
                             true);
        return Effect().lengths;
    }
};

TEST(TwGeneratorAudioEffectPluginTest, ARunningModulatorBoundsTheSubBlocks) {
    Fixture f;
    ASSERT_NE(f.plugin, nullptr);
    EXPECT_TRUE(f.plugin->WantsHostSync());
    EXPECT_EQ(f.Run(), std::vector<int>{HostBlock});

    TwLFO& modulator = f.plugin->GetModulator(0);
    modulator.Enabled.switchValues.value = 1;
    const int bound = f.plugin->GetMaxLFOBlockSize();
    const std::vector<int> lengths = f.Run();
    int total = 0;
    for (int length : lengths) {
        EXPECT_LE(length, bound);
        total += length;
    }
    EXPECT_EQ(total, HostBlock);
    EXPECT_GT(lengths.size(), 1u);

    // Learning stops the bound again.
    modulator.StartLearning(false);
    EXPECT_EQ(f.Run(), std::vector<int>{HostBlock});
}

TEST(TwGeneratorAudioEffectPluginTest, TheModulatorsValueReachesItsTarget) {
    Fixture f;
    ASSERT_NE(f.plugin, nullptr);
    const int level = f.plugin->FindParameterByID(TwString("Level"));
    ASSERT_GE(level, 0);
    TwLFO& modulator = f.plugin->GetModulator(1);
    modulator.BindEntry(modulator.FirstEntry(), level);
    modulator.FirstEntry().Value.floating.value = 0.2;
    modulator.FirstEntry().FullRange = TwAudioEffectPluginToAudioPluginAdapter::RangeInterval;
    modulator.FirstEntry().MaxValue.floating.value = 0.2;
    modulator.Switch(true);
    f.Run();
    EXPECT_NEAR(f.plugin->GetParameter(level), 0.2, 1e-6);
    modulator.Switch(false);
    EXPECT_NEAR(f.plugin->GetParameter(level), 0.5, 1e-6);
}

TEST(TwGeneratorAudioEffectPluginTest, SettingsCarryBothModulators) {
    Fixture source;
    ASSERT_NE(source.plugin, nullptr);
    source.plugin->GetModulator(1).Mode = TwLFOModeRandom;
    source.plugin->GetModulator(1).Enabled.switchValues.value = 1;
    TwXMLItem item("Settings");
    TwStoreContext store(true, &item);
    source.plugin->StoreSettings(store);
    TwXMLItem* lfos = item.FindSubItem("LFOs");
    ASSERT_NE(lfos, nullptr);
    ASSERT_NE(lfos->FindSubItem("LFO0"), nullptr);
    ASSERT_NE(lfos->FindSubItem("LFO1"), nullptr);

    Fixture target;
    ASSERT_NE(target.plugin, nullptr);
    TwStoreContext load(false, &item);
    target.plugin->StoreSettings(load);
    EXPECT_EQ(target.plugin->GetModulator(1).Mode, TwLFOModeRandom);
    EXPECT_TRUE(target.plugin->GetModulator(1).IsActive());
    EXPECT_FALSE(target.plugin->GetModulator(0).IsActive());
}

} // namespace
