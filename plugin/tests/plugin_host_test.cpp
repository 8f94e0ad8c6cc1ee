// Tests of the host object: the effect's messages, the callbacks, the owner table and the
// messages the host sends.
#include "plugin/plugin_host.h"

#include "plugin/plugin.h"
#include "plugin/plugin_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Exercises the host object from both directions with a small probe effect: messages the effect
// sends up to the host's callbacks, and messages the host sends down to the effect. The fixture
// creates the pair through the plug-in system for each test, and this counter of live effects
// shows whether the host deletes what it owns. Because the counter is shared by the tests, SetUp
// resets it before creating anything.
int liveEffects = 0;

class ProbeEffect : public TwAudioEffectPlugin {
public:
    ProbeEffect() { ++liveEffects; }
    ~ProbeEffect() override { --liveEffects; }
    int GetTailSize() override { return 1234; }
    void ProcessUpdate() override { ++updates; }
    int updates = 0;
};

// The entry function handed to the plug-in system; it ties the generic message handling to
// ProbeEffect.
std::intptr_t ProbeInterface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<ProbeEffect>(effect, code, message);
}

struct CallbackLog {
    std::vector<std::intptr_t> calls; // code * 100 + value 1
};

// The callback isn't told which code triggered it, so the code is baked in as a template argument.
// That makes a wrongly routed message visible in the log.
template <int Code>
void RecordCallback(void* context, TwPluginHost& host, std::intptr_t value) {
    (void)host;
    static_cast<CallbackLog*>(context)->calls.push_back(Code * 100 + value);
}

class TwPluginHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        liveEffects = 0;
        TwPluginSystem system;
        ASSERT_EQ(system.CreateAudioEffectPlugin(&ProbeInterface, "Probe", host), 0);
        // A borrowed pointer: the host owns the effect, so it is valid only while the host lives.
        effect = static_cast<ProbeEffect*>(static_cast<TwPlugin*>(host->GetPlugin()));
    }

    std::unique_ptr<TwAudioEffectPluginHost> host;
    ProbeEffect* effect = nullptr;
};

TEST_F(TwPluginHostTest, EffectMessagesReachTheCallbacks) {
    // Empty callbacks answer 0 and do nothing; unknown codes answer -1.
    for (int code = 1; code <= 7; ++code) {
        TwHostMessage message(3);
        EXPECT_EQ(effect->SendHostMessage(code, message), 0) << code;
    }
    for (int code : {-1, 8, 20, 105}) {
        EXPECT_EQ(effect->SendHostMessage(code), -1) << code;
    }
    // Code without an answer here: -1, unlike the 0 that an empty callback gives.
    EXPECT_EQ(effect->SendHostMessage(TwHostGetValue), -1);

    CallbackLog log;
    host->SetCallback(2, {&RecordCallback<2>, &log});
    host->SetCallback(3, {&RecordCallback<3>, &log});
    host->SetCallback(7, {&RecordCallback<7>, &log});
    host->SetCallback(0, {&RecordCallback<0>, &log}); // outside 1..7: ignored
    host->SetCallback(8, {&RecordCallback<8>, &log});
    for (int code = 0; code <= 8; ++code) {
        TwHostMessage message(code);
        effect->SendHostMessage(code, message);
    }
    // Each message carries its own code as value, so code 2 logs 2 * 100 + 2 = 202. Codes 1, 4, 5
    // and 6 have no callback, and 0 and 8 were never accepted.
    EXPECT_EQ(log.calls, (std::vector<std::intptr_t>{202, 303, 707}));
    host->ClearCallback(3);
    TwHostMessage message(1);
    // A cleared callback answers 0 again, like one never set, and the log stays at three entries.
    EXPECT_EQ(effect->SendHostMessage(3, message), 0);
    EXPECT_EQ(log.calls.size(), 3u);
    EXPECT_FALSE(host->GetCallback(3).IsSet());
    EXPECT_TRUE(host->GetCallback(2).IsSet());
}

TEST_F(TwPluginHostTest, HostMessageFunctionWithoutHostAnswersMinusOne) {
    EXPECT_EQ(TwPluginHost::HostMessageFunction(nullptr, 2, nullptr), -1);
    // With a host present, a null message is accepted as long as no callback is set for the code.
    EXPECT_EQ(TwPluginHost::HostMessageFunction(host.get(), 2, nullptr), 0);
}

TEST_F(TwPluginHostTest, OwnersAreFoundByKey) {
    int adapter = 0;
    EXPECT_EQ(host->FindOwner(TwPluginHost::AdapterOwnerKey), nullptr);
    host->GetOwners().Insert(TwPluginHost::AdapterOwnerKey, TwEventArgument::FromPointer(&adapter));
    EXPECT_EQ(host->FindOwner(TwPluginHost::AdapterOwnerKey), &adapter);
    EXPECT_EQ(host->FindOwner(0x45645074), nullptr);
}

TEST_F(TwPluginHostTest, TailSizeAndUpdateAreSentToTheEffect) {
    EXPECT_EQ(host->GetTailSize(), 1234);
    host->ProcessUpdate();
    EXPECT_EQ(effect->updates, 1);
    // The effect answers with its address as TwPlugin. The cast to that base matters, since a
    // base's address can differ from the whole object's.
    EXPECT_EQ(host->SendMessage(TwPluginGetObject),
              reinterpret_cast<std::intptr_t>(static_cast<TwPlugin*>(effect)));
}

TEST_F(TwPluginHostTest, DestroyingTheHostDeletesTheEffect) {
    EXPECT_EQ(liveEffects, 1);
    // From here the fixture's effect pointer dangles; only the counter may be checked.
    host.reset();
    EXPECT_EQ(liveEffects, 0);
}

TEST(TwPluginHostAloneTest, WithoutEffectMessagesAnswerMinusOne) {
    // A host that was never given an effect: messages and the tail size answer -1, and creation
    // reports failure.
    TwAudioEffectPluginHost host;
    EXPECT_EQ(host.SendMessage(TwPluginGetDescription), -1);
    EXPECT_EQ(host.GetTailSize(), -1);
    EXPECT_FALSE(host.CreatePlugin());
}

} // namespace
