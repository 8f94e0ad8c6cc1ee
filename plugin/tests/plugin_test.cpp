// Tests of the effect side of the effect interface protocol: the interface function, message
// dispatch, parameter settings storage and random settings.
#include "plugin/plugin.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "plugin/parameter_description.h"
#include "testing/bounded_wait.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const ModeNames[] = {"Off", "Slow", "Fast"};
const char* const ModeNamesReordered[] = {"Fast", "Off", "Slow"};

int liveEffects = 0;
int constructedEffects = 0;

// An effect with one record of every stored type; it logs the operations the runtime calls.
class LoggingEffect : public TwAudioEffectPlugin {
public:
    enum Record { Gain, Steps, Mode, Enabled, Band, Comment, Trigger, RecordCount };

    LoggingEffect() {
        ++liveEffects;
        ++constructedEffects;
        records[Gain].SetFloat("Gain", "Gain", "", -10.0, 10.0, 1.5);
        records[Steps].SetInteger("Steps", "Steps", "", 1, 16, 4);
        records[Mode].SetEnumeration("Mode", "Mode", "", ModeNames, 3, 1);
        records[Enabled].SetSwitch("Enabled", "Enabled", "", true);
        records[Band].SetGroup("Band", "Band", "", &bandOn);
        records[Comment].type = TwParameterTypeText;
        records[Comment].key = "Comment";
        records[Trigger].type = TwParameterTypeButton;
        records[Trigger].key = "Trigger";
        records[Steps].flags &= ~TwParameterNeedsUpdate;
        GetDescription().records = records;
        GetDescription().recordCount = RecordCount;
    }
    ~LoggingEffect() override { --liveEffects; }

    void OnCreated() override { Log("OnCreated"); }
    void OnParameterChanged(int index) override {
        Log("OnParameterChanged " + std::to_string(index));
    }
    void OnParametersChanged() override { Log("OnParametersChanged"); }
    void CopyParameterValues() override {
        Log("CopyParameterValues");
        TwAudioEffectPlugin::CopyParameterValues();
    }
    // The message's pointer arrives unchanged: the test sends the effect's own address.
    void CreateEditorContents(TwControl* parent) override {
        Log(IsSelf(parent) ? "CreateEditorContents self" : "CreateEditorContents");
    }
    void OnEditorClosed(TwControl* parent) override {
        Log(IsSelf(parent) ? "OnEditorClosed self" : "OnEditorClosed");
    }
    bool IsSelf(const TwControl* parent) const {
        return static_cast<const void*>(parent) == static_cast<const void*>(this);
    }
    void StoreOrLoadCustomSettings(TwPluginSettingsAccess& access) override {
        Log(access.store ? "StoreCustom" : "LoadCustom");
        if (access.store) {
            access.item->SetAttribute("custom", "yes");
        }
    }
    void OnSettingsLoaded() override { Log("OnSettingsLoaded"); }
    void OnNotification() override { Log("OnNotification"); }
    int SetChannelsAndSampleRate(int channels, double sampleRate) override {
        Log("SetChannelsAndSampleRate " + std::to_string(channels) + " " +
            std::to_string(static_cast<int>(sampleRate)));
        return 17;
    }
    void RefreshEditor() override { Log("RefreshEditor"); }
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override {
        processSync = sync;
        processInputs = block.GetInputArray();
        processOutputs = block.GetOutputArray();
        Log("Process " + std::to_string(block.GetFrames()));
    }
    void ProcessUpdate() override { Log("ProcessUpdate"); }
    bool IsOutputSilent() override { return true; }
    int GetLatency() override { return 64; }
    int GetTailSize() override { return 4800; }
    void Advance(int frames) override { Log("Advance " + std::to_string(frames)); }

    void Log(const std::string& entry) { log.push_back(entry); }

    TwParameterDescription records[RecordCount];
    std::uint8_t bandOn = 1;
    std::vector<std::string> log;
    TwHostSyncInfo* processSync = nullptr;
    float** processInputs = nullptr;
    float** processOutputs = nullptr;
};

std::intptr_t Interface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<LoggingEffect>(effect, code, message);
}

std::intptr_t RecordingHostFunction(void* host, int code, TwHostMessage* message) {
    static_cast<std::vector<int>*>(host)->push_back(code * 1000 +
                                                    static_cast<int>(message->GetValue(0)));
    return 5;
}

// Owns one connected effect, deleted through code 1 unless a test deleted it already.
class TwPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        liveEffects = 0;
        constructedEffects = 0;
        TwHostMessage connect = TwHostMessage::FromPointers(
            &hostCalls, reinterpret_cast<const void*>(&RecordingHostFunction));
        effectWord = Interface(nullptr, TwPluginConnectHost, &connect);
        effect = reinterpret_cast<LoggingEffect*>(reinterpret_cast<TwPlugin*>(effectWord));
    }
    void TearDown() override {
        if (effect != nullptr) {
            Send(TwPluginDelete);
        }
        EXPECT_EQ(liveEffects, 0);
    }

    std::intptr_t Send(int code, TwHostMessage* message = nullptr) {
        const std::intptr_t answer = Interface(static_cast<TwPlugin*>(effect), code, message);
        if (code == TwPluginDelete) {
            effect = nullptr;
        }
        return answer;
    }
    std::intptr_t Send(int code, TwHostMessage message) { return Send(code, &message); }

    std::vector<int> hostCalls;
    std::intptr_t effectWord = 0;
    LoggingEffect* effect = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(TwPluginTest, NullEffectCreationConnectsAndCodeSevenAnswersTheEffect) {
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(constructedEffects, 1);
    EXPECT_EQ(Send(TwPluginGetObject), effectWord);
    EXPECT_TRUE(effect->IsHostConnected());
    EXPECT_EQ(effect->GetHost(), &hostCalls);
    TwHostMessage message(42);
    EXPECT_EQ(effect->SendHostMessage(3, message), 5);
    EXPECT_EQ(hostCalls, std::vector<int>{3042});
    EXPECT_TRUE(effect->log.empty()); // connecting calls nothing else

    // Code 7 with a null effect makes a new, unconnected effect.
    const std::intptr_t other = Interface(nullptr, TwPluginGetObject, nullptr);
    ASSERT_NE(other, 0);
    EXPECT_NE(other, effectWord);
    auto* second = reinterpret_cast<TwPlugin*>(other);
    EXPECT_FALSE(second->IsHostConnected());
    EXPECT_EQ(second->SendHostMessage(3), -1);
    EXPECT_EQ(Interface(second, TwPluginDelete, nullptr), 0);
    EXPECT_EQ(liveEffects, 1);
}

TEST_F(TwPluginTest, NullEffectWithAnyOtherCodeCreatesNothing) {
    for (int code : {1, 2, 3, 4, 11, 101, 999}) {
        EXPECT_EQ(Interface(nullptr, code, nullptr), -1) << code;
    }
    EXPECT_EQ(constructedEffects, 1);
}

TEST_F(TwPluginTest, UnknownCodesAnswerMinusOne) {
    for (int code : {-1, 8, 9, 10, 16, 17, 18, 19, 21, 50, 99, 108, 200}) {
        EXPECT_EQ(Send(code), -1) << code;
    }
    EXPECT_TRUE(effect->log.empty());
}

struct DispatchCase {
    int code;
    std::intptr_t value1;
    std::intptr_t answer;
    Log log;
};

TEST_F(TwPluginTest, CodesReachTheirOperations) {
    const DispatchCase cases[] = {
        {TwPluginCreated, 0, 0, {"OnCreated"}},
        {TwPluginCreateEditor, 0, 0, {"CreateEditorContents self"}},
        {TwPluginEditorClosed, 0, 0, {"OnEditorClosed self"}},
        {TwPluginNotification, 0, 0, {"OnNotification"}},
        {TwPluginGetValue, 3, -1, {}},
        {TwPluginGetValue2, 3, -1, {}},
        {TwAudioPluginIsOutputSilent, 0, 1, {}},
        {TwAudioPluginGetLatency, 0, 64, {}},
        {TwAudioPluginAdvance, 256, 0, {"Advance 256"}},
        {TwAudioPluginAdvance, -5, 0, {"Advance 0"}},
        {TwAudioPluginGetTailSize, 0, 4800, {}},
        {TwAudioPluginProcessUpdate, 0, 0, {"ProcessUpdate"}},
        {TwAudioPluginRefreshEditor, 0, 0, {"RefreshEditor"}},
        // Unknown index and flag 0x20 run the full recomputation; Steps has the flag cleared.
        {TwPluginParameterChanged,
         LoggingEffect::Gain,
         0,
         {"OnParameterChanged 0", "OnParametersChanged"}},
        {TwPluginParameterChanged, LoggingEffect::Steps, 0, {"OnParameterChanged 1"}},
        {TwPluginParameterChanged, 99, 0, {"OnParameterChanged 99", "OnParametersChanged"}},
        {TwPluginParameterChanged, -1, 0, {"OnParameterChanged -1", "OnParametersChanged"}},
    };
    for (const DispatchCase& testCase : cases) {
        effect->log.clear();
        TwHostMessage message;
        const bool editorCode =
            testCase.code == TwPluginCreateEditor || testCase.code == TwPluginEditorClosed;
        if (editorCode) {
            message.SetPointer(0, effect);
        } else {
            message.SetValue(0, testCase.value1);
        }
        EXPECT_EQ(Send(testCase.code, &message), testCase.answer) << testCase.code;
        EXPECT_EQ(effect->log, testCase.log) << testCase.code;
    }
}

TEST_F(TwPluginTest, DescriptionAndChannelSetup) {
    EXPECT_EQ(Send(TwPluginGetDescription),
              reinterpret_cast<std::intptr_t>(&effect->GetDescription()));

    effect->records[LoggingEffect::Gain].floating.value = 2.5;
    TwHostMessage setup(2);
    setup.SetDouble(1, 48000.0);
    EXPECT_EQ(Send(TwAudioPluginSetChannels, &setup), 17);
    EXPECT_EQ(effect->log, (Log{"SetChannelsAndSampleRate 2 48000", "OnParametersChanged",
                                "CopyParameterValues"}));
    EXPECT_EQ(effect->records[LoggingEffect::Gain].floating.smoothedValue, 2.5);
}

TEST_F(TwPluginTest, ProcessReceivesTheRecordsPointers) {
    TwHostSyncInfo sync;
    float left[4] = {};
    float* channels[1] = {left};
    TwHostMessage message = TwHostMessage::FromPointers(&sync, channels, channels);
    message.SetValue(3, 4);
    EXPECT_EQ(Send(TwAudioPluginProcess, &message), 0);
    EXPECT_EQ(effect->log, Log{"Process 4"});
    EXPECT_EQ(effect->processSync, &sync);
    EXPECT_EQ(effect->processInputs, channels);
    EXPECT_EQ(effect->processOutputs, channels);
}

TEST_F(TwPluginTest, DeleteWaitsForThePluginLock) {
    effect->GetLock().Lock(-1);
    std::atomic<bool> sent{false};
    std::thread deleter([&] {
        Interface(static_cast<TwPlugin*>(effect), TwPluginDelete, nullptr);
        sent = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(sent.load());
    EXPECT_EQ(liveEffects, 1);
    effect->GetLock().Unlock();
    TwJoin(deleter);
    EXPECT_TRUE(sent.load());
    EXPECT_EQ(liveEffects, 0);
    effect = nullptr;
}

TwString lastReport;
void RecordReport(const TwString& text) {
    lastReport = text;
}

// An effect whose notifications fail.
class FailingEffect : public LoggingEffect {
public:
    void OnCreated() override { throw std::runtime_error("broken"); }
    void OnNotification() override { TwThrow("quiet"); }
    void ConnectHost(void* host, TwHostMessageFunction function) override {
        if (host != nullptr) {
            throw std::runtime_error("cannot connect");
        }
        LoggingEffect::ConnectHost(host, function);
    }
};

TEST(TwPluginInterfaceTest, FailuresAnswerZeroAndAreReportedUnlessFrameworkExceptions) {
    const auto previous = SetReportExceptionObserver(&RecordReport);
    liveEffects = 0;
    TwHostMessage empty(0, 0);
    const std::intptr_t word =
        TwPluginInterface<FailingEffect>(nullptr, TwPluginConnectHost, &empty);
    ASSERT_NE(word, 0);
    auto* effect = reinterpret_cast<TwPlugin*>(word);

    lastReport.Clear();
    EXPECT_EQ(TwPluginInterface<FailingEffect>(effect, TwPluginNotification, nullptr), 0);
    EXPECT_TRUE(lastReport.IsEmpty());
    EXPECT_EQ(TwPluginInterface<FailingEffect>(effect, TwPluginCreated, nullptr), 0);
    EXPECT_FALSE(lastReport.IsEmpty());
    EXPECT_EQ(liveEffects, 1); // an existing effect stays
    EXPECT_EQ(TwPluginInterface<FailingEffect>(effect, TwPluginDelete, nullptr), 0);

    // A new effect that fails to connect is deleted, and the answer is no effect.
    int host = 0;
    TwHostMessage connect = TwHostMessage::FromPointers(&host);
    EXPECT_EQ(TwPluginInterface<FailingEffect>(nullptr, TwPluginConnectHost, &connect), 0);
    EXPECT_EQ(liveEffects, 0);
    SetReportExceptionObserver(previous);
}

// Settings storage.

TEST_F(TwPluginTest, StoreSettingsWritesEveryTypeUnderItsAttribute) {
    auto& records = effect->records;
    records[LoggingEffect::Gain].floating.value = -2.25;
    records[LoggingEffect::Steps].integer.value = 9;
    records[LoggingEffect::Mode].enumeration.valueIndex = 2;
    records[LoggingEffect::Enabled].switchValues.value = 0;
    effect->bandOn = 0;
    records[LoggingEffect::Comment].text = "two words";
    TwXMLItem item("settings");
    TwHostMessage message = TwHostMessage::FromPointers(&item);
    EXPECT_EQ(Send(TwPluginStoreSettings, &message), 0);

    EXPECT_EQ(item.GetAttribute("parameterGain"), TwString("-2.250000000000"));
    EXPECT_EQ(item.GetAttribute("parameterSteps"), TwString("9"));
    EXPECT_EQ(item.GetAttribute("parameterModeEnum"), TwString("Fast"));
    EXPECT_EQ(item.FindAttribute("parameterMode"), nullptr); // the index is not stored
    EXPECT_EQ(item.GetAttribute("parameterEnabled"), TwString("0"));
    EXPECT_EQ(item.GetAttribute("parameterBand"), TwString("0"));
    EXPECT_EQ(item.GetAttribute("parameterComment"), TwString("two words"));
    EXPECT_EQ(item.FindAttribute("parameterTrigger"), nullptr);
    EXPECT_EQ(item.GetAttribute("custom"), TwString("yes"));
    EXPECT_EQ(item.GetAttributeCount(), 7);
    EXPECT_EQ(effect->log, Log{"StoreCustom"});
}

TEST_F(TwPluginTest, StoredSettingsLoadBackIntoAFreshEffect) {
    auto& records = effect->records;
    records[LoggingEffect::Gain].floating.value = 0.123456789012;
    records[LoggingEffect::Steps].integer.value = 16;
    records[LoggingEffect::Mode].enumeration.valueIndex = 0;
    records[LoggingEffect::Enabled].switchValues.value = 0;
    effect->bandOn = 0;
    records[LoggingEffect::Comment].text = "kept";
    TwXMLItem item("settings");
    effect->StoreSettings(item);

    LoggingEffect fresh;
    EXPECT_EQ(fresh.LoadSettings(item), 0);
    EXPECT_DOUBLE_EQ(fresh.records[LoggingEffect::Gain].floating.value, 0.123456789012);
    EXPECT_DOUBLE_EQ(fresh.records[LoggingEffect::Gain].floating.smoothedValue, 0.123456789012);
    EXPECT_EQ(fresh.records[LoggingEffect::Steps].integer.value, 16);
    EXPECT_EQ(fresh.records[LoggingEffect::Mode].enumeration.valueIndex, 0);
    EXPECT_EQ(fresh.records[LoggingEffect::Mode].enumeration.loadedByName, 1);
    EXPECT_EQ(fresh.records[LoggingEffect::Enabled].switchValues.value, 0);
    EXPECT_EQ(fresh.bandOn, 0);
    EXPECT_EQ(fresh.records[LoggingEffect::Comment].text, TwString("kept"));
    EXPECT_EQ(fresh.log, (Log{"LoadCustom", "OnSettingsLoaded", "OnParametersChanged",
                              "CopyParameterValues"}));
}

TEST_F(TwPluginTest, MissingAttributesLoadTheDefaults) {
    auto& records = effect->records;
    records[LoggingEffect::Gain].floating.value = 9.0;
    records[LoggingEffect::Steps].integer.value = 9;
    records[LoggingEffect::Mode].enumeration.valueIndex = 2;
    records[LoggingEffect::Enabled].switchValues.value = 0;
    effect->bandOn = 0;
    records[LoggingEffect::Comment].text = "old";
    TwXMLItem empty("settings");
    effect->LoadSettings(empty);
    EXPECT_DOUBLE_EQ(records[LoggingEffect::Gain].floating.value, 1.5);
    EXPECT_EQ(records[LoggingEffect::Steps].integer.value, 4);
    EXPECT_EQ(records[LoggingEffect::Mode].enumeration.valueIndex, 1);
    EXPECT_EQ(records[LoggingEffect::Mode].enumeration.loadedByName, 0);
    EXPECT_EQ(records[LoggingEffect::Enabled].switchValues.value, 1);
    EXPECT_EQ(effect->bandOn, 1); // the group byte's default was 1 when the record was set
    EXPECT_TRUE(records[LoggingEffect::Comment].text.IsEmpty());
}

struct LoadCase {
    const char* gain;
    const char* steps;
    const char* mode; // "parameterMode": the index form
    double expectedGain;
    int expectedSteps;
    int expectedMode;
};

TEST_F(TwPluginTest, LoadedNumbersAreClampedAndNonNumbersKeepTheDefault) {
    const LoadCase cases[] = {
        {"25", "40", "7", 10.0, 16, 2},   {"-1e300", "-3", "-2", -10.0, 1, 0},
        {"nan", "x", "", 1.5, 4, 1},      {"inf", "-", "1", 1.5, 4, 1},
        {"-0.5", "12", "2", -0.5, 12, 2},
    };
    for (const LoadCase& testCase : cases) {
        TwXMLItem item("settings");
        item.SetAttribute("parameterGain", testCase.gain);
        item.SetAttribute("parameterSteps", testCase.steps);
        item.SetAttribute("parameterMode", testCase.mode);
        effect->LoadSettings(item);
        const auto& records = effect->records;
        EXPECT_DOUBLE_EQ(records[LoggingEffect::Gain].floating.value, testCase.expectedGain)
            << testCase.gain;
        EXPECT_EQ(records[LoggingEffect::Steps].integer.value, testCase.expectedSteps)
            << testCase.steps;
        EXPECT_EQ(records[LoggingEffect::Mode].enumeration.valueIndex, testCase.expectedMode)
            << testCase.mode;
        EXPECT_EQ(records[LoggingEffect::Mode].enumeration.loadedByName, 0);
    }
}

TEST_F(TwPluginTest, EnumerationsLoadByNameWhateverTheItemOrder) {
    TwXMLItem item("settings");
    item.SetAttribute("parameterModeEnum", "Slow");
    item.SetAttribute("parameterMode", "2"); // ignored: the name wins
    auto& mode = effect->records[LoggingEffect::Mode];
    mode.enumeration.itemNames = ModeNamesReordered;
    effect->LoadSettings(item);
    EXPECT_EQ(mode.enumeration.valueIndex, 2);
    EXPECT_EQ(mode.enumeration.loadedByName, 1);

    item.SetAttribute("parameterModeEnum", "Turbo");
    mode.enumeration.valueIndex = 0;
    effect->LoadSettings(item);
    EXPECT_EQ(mode.enumeration.valueIndex, 1); // no match: the default index
    EXPECT_EQ(mode.enumeration.loadedByName, 1);
}

TEST_F(TwPluginTest, SwitchAndGroupBytesAreLimitedToZeroAndOne) {
    TwXMLItem item("settings");
    item.SetAttribute("parameterEnabled", "7");
    item.SetAttribute("parameterBand", "-4");
    effect->LoadSettings(item);
    EXPECT_EQ(effect->records[LoggingEffect::Enabled].switchValues.value, 1);
    EXPECT_EQ(effect->bandOn, 0);
}

TEST_F(TwPluginTest, DynamicDescriptionsUseTheirPointerLists) {
    auto* record = new TwParameterDescription();
    record->SetInteger("Count", "Count", "", 0, 3, 2);
    TwPluginDescription& description = effect->GetDescription();
    description.recordList.Add(record); // owned by the description from here on
    description.flags |= TwPluginDescription::FlagDynamicParameters;
    EXPECT_EQ(description.GetRecordCount(), 1);
    EXPECT_EQ(description.GetRecord(0), record);
    EXPECT_EQ(description.GetRecord(1), nullptr);
    TwXMLItem item("settings");
    effect->StoreSettings(item);
    EXPECT_EQ(item.GetAttribute("parameterCount"), TwString("2"));
    EXPECT_EQ(item.FindAttribute("parameterGain"), nullptr);
}

// Random settings.

TEST(TwRandomTest, LinearCongruentialSequence) {
    TwSeedRandom(0);
    EXPECT_EQ(TwRandomDraw(), (2531011u >> 16) & 0x7FFF);
    std::uint32_t state = 12345;
    TwSeedRandom(state);
    for (int i = 0; i < 100; ++i) {
        state = state * 214013u + 2531011u;
        ASSERT_EQ(TwRandomDraw(), static_cast<int>((state >> 16) & 0x7FFF));
    }
    EXPECT_EQ(TwGetRandomState(), state);
}

TEST_F(TwPluginTest, RandomizeWithAmountZeroChangesNothing) {
    effect->records[LoggingEffect::Enabled].switchValues.value = 1;
    effect->bandOn = 1;
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        TwSeedRandom(seed);
        double amount = 0.0;
        TwHostMessage message = TwHostMessage::FromPointers(&amount);
        EXPECT_EQ(Send(TwPluginRandomize, &message), 0);
        const auto& records = effect->records;
        EXPECT_EQ(records[LoggingEffect::Gain].floating.value, 1.5);
        EXPECT_EQ(records[LoggingEffect::Steps].integer.value, 4);
        EXPECT_EQ(records[LoggingEffect::Mode].enumeration.valueIndex, 1);
        EXPECT_EQ(records[LoggingEffect::Enabled].switchValues.value, 1);
        EXPECT_EQ(effect->bandOn, 1);
    }
    EXPECT_EQ(effect->log.back(), "CopyParameterValues");
}

TEST_F(TwPluginTest, RandomizeFollowsTheDrawsAndStaysInRange) {
    auto& records = effect->records;
    // Only records with flag 0x40 move.
    records[LoggingEffect::Steps].flags &= ~TwParameterRandomizable;
    std::uint32_t state = 777;
    TwSeedRandom(state);
    auto draw = [&state] {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    };
    bool switchSeen[2] = {};
    for (int round = 0; round < 50; ++round) {
        const double gainBefore = records[LoggingEffect::Gain].floating.value;
        const int modeBefore = records[LoggingEffect::Mode].enumeration.valueIndex;
        effect->Randomize(0.5);
        const double gainRange = 0.5 * 20.0;
        const double expectedGain =
            std::clamp(gainBefore - gainRange + 2 * gainRange * (draw() / 32767.0), -10.0, 10.0);
        const double modeRange = 0.5 * 3;
        const double modeMove = -modeRange + 2 * modeRange * (draw() / 32767.0);
        const double rounded = std::floor(modeMove) + (modeMove - std::floor(modeMove) >= 0.5);
        const int expectedMode = std::clamp(modeBefore + static_cast<int>(rounded), 0, 2);
        const int expectedSwitch = draw() & 1;
        const int expectedBand = draw() & 1;
        ASSERT_DOUBLE_EQ(records[LoggingEffect::Gain].floating.value, expectedGain);
        ASSERT_EQ(records[LoggingEffect::Mode].enumeration.valueIndex, expectedMode);
        ASSERT_EQ(records[LoggingEffect::Enabled].switchValues.value, expectedSwitch);
        ASSERT_EQ(effect->bandOn, expectedBand);
        switchSeen[expectedSwitch] = true;
    }
    EXPECT_TRUE(switchSeen[0] && switchSeen[1]);
    EXPECT_EQ(records[LoggingEffect::Steps].integer.value, 4);
    EXPECT_EQ(TwGetRandomState(), state);
}

TEST_F(TwPluginTest, RandomizedIntegersRoundHalvesUpAndStayInRange) {
    auto& steps = effect->records[LoggingEffect::Steps];
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        steps.integer.value = 8;
        TwSeedRandom(seed);
        std::uint32_t state = seed;
        state = state * 214013u + 2531011u; // the Gain record draws first
        state = state * 214013u + 2531011u;
        const double range = 1.0 * 15;
        const double move = -range + 2 * range * (((state >> 16) & 0x7FFF) / 32767.0);
        const double rounded = std::floor(move) + (move - std::floor(move) >= 0.5);
        effect->Randomize(1.0);
        ASSERT_EQ(steps.integer.value, std::clamp(8 + static_cast<int>(rounded), 1, 16)) << seed;
    }
}

TEST_F(TwPluginTest, RandomizeWithANonFiniteAmountMovesNothing) {
    effect->Randomize(std::numeric_limits<double>::quiet_NaN());
    effect->Randomize(std::numeric_limits<double>::infinity());
    EXPECT_EQ(effect->records[LoggingEffect::Gain].floating.value, 1.5);
    EXPECT_EQ(effect->records[LoggingEffect::Steps].integer.value, 4);
}

} // namespace
