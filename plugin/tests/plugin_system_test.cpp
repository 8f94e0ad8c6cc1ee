// Tests of the creation of an effect and its host through the plug-in system.
#include "plugin/plugin_system.h"

#include "plugin/plugin.h"
#include "plugin/plugin_host.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

int liveEffects = 0;
int createdNotices = 0;

class CreatedEffect : public TwAudioEffectPlugin {
public:
    CreatedEffect() { ++liveEffects; }
    ~CreatedEffect() override { --liveEffects; }
    void OnCreated() override { ++createdNotices; }
};

// Answers no description for code 2.
class NoDescriptionEffect : public CreatedEffect {
public:
    std::intptr_t Dispatch(int code, TwHostMessage& message) override {
        return code == TwPluginGetDescription ? 0 : CreatedEffect::Dispatch(code, message);
    }
};

std::intptr_t GoodInterface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<CreatedEffect>(effect, code, message);
}
std::intptr_t NoDescriptionInterface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<NoDescriptionEffect>(effect, code, message);
}
std::intptr_t NoEffectInterface(void*, int, TwHostMessage*) {
    return 0;
}
std::intptr_t UnknownCodeInterface(void*, int, TwHostMessage*) {
    return -1;
}

struct CreationCase {
    TwPluginInterfaceFunction function;
    int result;
};

TEST(TwPluginSystemTest, CreationResults) {
    const CreationCase cases[] = {
        {nullptr, TwPluginSystem::NoInterfaceFunction},
        {&NoEffectInterface, TwPluginSystem::NoEffect},
        {&UnknownCodeInterface, TwPluginSystem::NoEffect},
        {&NoDescriptionInterface, TwPluginSystem::NoDescription},
        {&GoodInterface, TwPluginSystem::Created},
    };
    for (const CreationCase& testCase : cases) {
        liveEffects = 0;
        createdNotices = 0;
        TwPluginSystem system;
        std::unique_ptr<TwAudioEffectPluginHost> host;
        EXPECT_EQ(system.CreateAudioEffectPlugin(testCase.function, "Name", host), testCase.result);
        const bool created = testCase.result == TwPluginSystem::Created;
        EXPECT_EQ(host != nullptr, created);
        EXPECT_EQ(liveEffects, created ? 1 : 0); // a failed creation leaves no effect behind
        EXPECT_EQ(createdNotices, created ? 1 : 0);
    }
}

TEST(TwPluginSystemTest, CreatedHostKnowsEffectDescriptionNameAndSystem) {
    liveEffects = 0;
    TwPluginSystem system;
    std::unique_ptr<TwAudioEffectPluginHost> host;
    ASSERT_EQ(system.CreateAudioEffectPlugin(&GoodInterface, "TwTremolo", host), 0);
    auto* effect = static_cast<CreatedEffect*>(static_cast<TwPlugin*>(host->GetPlugin()));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(host->GetDescription(), &effect->GetDescription());
    EXPECT_EQ(host->GetName(), TwString("TwTremolo"));
    EXPECT_EQ(host->GetSystem(), &system);
    EXPECT_EQ(host->GetInterfaceFunction(), &GoodInterface);
    EXPECT_EQ(effect->GetHost(), host.get());
    EXPECT_EQ(host->SendMessage(TwPluginGetObject),
              reinterpret_cast<std::intptr_t>(host->GetPlugin()));
    host.reset();
    EXPECT_EQ(liveEffects, 0);
}

} // namespace
