// Tests of the VST 2.4 host-callback helpers and the entry sequence against a fake host that
// records every call.
#include "platform/vst2/vst2.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One logged callback invocation. The fields follow the callback's parameter order, which lets
// FakeHostCallback fill them by brace initialization. Pointers are kept as received and are for
// comparison; what they point to may be gone by the time a test looks.
struct HostCall {
    AEffect* effect;
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    void* ptr;
    float opt;
};

// The fake host: logs each call and answers from a table by opcode (0 when absent).
struct FakeHost {
    std::vector<HostCall> calls;
    std::map<VstInt32, VstIntPtr> answers;
    // Null leaves the trace off. When set, the string must outlive every call made through the
    // callback.
    std::string* order = nullptr; // shared with an effect to see the order of calls
    // When null, the vendor opcode writes nothing into the caller's buffer and is answered from
    // the table like any other.
    const char* vendorText = nullptr;
};

// The callback is a plain function with no user-data argument, so the current test's host is
// reached through this global. The fixture sets and clears it; a call outside a running test would
// dereference null.
FakeHost* host = nullptr;

VstIntPtr FakeHostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                           void* ptr, float opt) {
    // Logged before the lookup, so an opcode without an answer still counts as a call.
    host->calls.push_back({effect, opcode, index, value, ptr, opt});
    if (host->order != nullptr)
        *host->order += "host " + std::to_string(opcode) + ";";
    // Writing the text does not decide the result: the value returned still comes from the table.
    // The limit leaves one byte of the buffer for the terminator.
    if (opcode == audioMasterGetVendorString && host->vendorText != nullptr)
        TwVst2CopyString(static_cast<char*>(ptr), host->vendorText, kVstMaxVendorStrLen - 1);
    // find leaves the table as the test set it, where operator[] would add a zero entry for each
    // opcode asked.
    const auto answer = host->answers.find(opcode);
    return answer == host->answers.end() ? 0 : answer->second;
}

// Smallest concrete effect: it processes no audio and records parameter changes, so tests can see
// what the base class passes on to its overrides.
class HostedEffect : public TwVst2AudioEffectX {
public:
    explicit HostedEffect(audioMasterCallback callback) : TwVst2AudioEffectX(callback, 0, 8) {}
    void processReplacing(float**, float**, VstInt32) override {}
    // std::to_string prints six decimals, so index 1 with 0.5 appends "setParameter 1 0.500000;".
    // The expected strings in the tests depend on that format.
    void setParameter(VstInt32 index, float value) override {
        order += "setParameter " + std::to_string(index) + " " + std::to_string(value) + ";";
    }
    // The && binds before the ?:, so the answer is 1 when midiInput is set and the text matches,
    // and -1 otherwise. With midiInput false even "receiveVstMidiEvent" gets -1.
    VstInt32 canDo(const char* text) override {
        return midiInput && std::strcmp(text, "receiveVstMidiEvent") == 0 ? 1 : -1;
    }
    // Also receives the host's entries when FakeHost::order points here, which puts both sides in
    // one sequence.
    std::string order;
    bool midiInput = false;
};

// GoogleTest builds a new fixture for each test, so the call log and the answers start empty every
// time.
class TwVst2HostCallbackTest : public ::testing::Test {
protected:
    void SetUp() override { host = &fake; }
    void TearDown() override { host = nullptr; }
    FakeHost fake;
};

// The tests compare the addresses of these objects and leave their contents zero.
VstTimeInfo hostTime{};
VstEvents hostEvents{};
char hostDirectory[] = "/home/user/.vst";

// One row of the table: the helper to run, the five arguments the host must see besides the
// effect, the answer it gives and the result wanted. All results are widened to VstIntPtr so that
// bool, integer and pointer helpers share one loop.
struct HelperCase {
    const char* name;
    std::function<VstIntPtr(HostedEffect&)> call;
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    void* ptr;
    float opt;
    VstIntPtr hostAnswer;
    VstIntPtr expected;
};

} // namespace

// Each helper sends its opcode with its arguments and this effect's record, and turns the
// host's answer into its result.
TEST_F(TwVst2HostCallbackTest, HelpersSendTheirOpcodes) {
    // A writable array, because it travels as void*. The lambdas capture it by reference, so the
    // pointer the host logs can be compared with this very address.
    char text[] = "sizeWindow";
    // The callback returns an integer, so a host hands back a pointer by casting it; the helper
    // has to cast it back unchanged.
    const auto timeAddress = reinterpret_cast<VstIntPtr>(&hostTime);
    const auto directoryAddress = reinterpret_cast<VstIntPtr>(hostDirectory);
    const HelperCase cases[] = {
        {"wantEvents",
         [](HostedEffect& e) {
             // Called without an argument, yet the row expects value 1, so the default argument is
             // tested too. The helper's result is not used and the lambda supplies the 0.
             e.wantEvents();
             return VstIntPtr{0};
         },
         audioMasterWantMidi, 0, 1, nullptr, 0, 0, 0},
        {"getTimeInfo",
         [](HostedEffect& e) { return reinterpret_cast<VstIntPtr>(e.getTimeInfo(0x3EC7)); },
         audioMasterGetTime, 0, 0x3EC7, nullptr, 0, timeAddress, timeAddress},
        {"getTimeInfo none",
         [](HostedEffect& e) { return reinterpret_cast<VstIntPtr>(e.getTimeInfo(0x2E00)); },
         audioMasterGetTime, 0, 0x2E00, nullptr, 0, 0, 0},
        {"sendVstEventsToHost taken",
         [](HostedEffect& e) { return VstIntPtr{e.sendVstEventsToHost(&hostEvents)}; },
         audioMasterProcessEvents, 0, 0, &hostEvents, 0, 1, 1},
        {"sendVstEventsToHost not 1",
         [](HostedEffect& e) { return VstIntPtr{e.sendVstEventsToHost(&hostEvents)}; },
         audioMasterProcessEvents, 0, 0, &hostEvents, 0, 2, 0},
        {"sizeWindow", [](HostedEffect& e) { return VstIntPtr{e.sizeWindow(640, 480)}; },
         audioMasterSizeWindow, 640, 480, nullptr, 0, 1, 1},
        {"sizeWindow refused", [](HostedEffect& e) { return VstIntPtr{e.sizeWindow(640, 480)}; },
         audioMasterSizeWindow, 640, 480, nullptr, 0, 0, 0},
        {"ioChanged", [](HostedEffect& e) { return VstIntPtr{e.ioChanged()}; },
         audioMasterIOChanged, 0, 0, nullptr, 0, 1, 1},
        {"updateDisplay", [](HostedEffect& e) { return VstIntPtr{e.updateDisplay()}; },
         audioMasterUpdateDisplay, 0, 0, nullptr, 0, 1, 1},
        {"beginEdit", [](HostedEffect& e) { return VstIntPtr{e.beginEdit(5)}; },
         audioMasterBeginEdit, 5, 0, nullptr, 0, 1, 1},
        {"endEdit", [](HostedEffect& e) { return VstIntPtr{e.endEdit(5)}; }, audioMasterEndEdit, 5,
         0, nullptr, 0, 0, 0},
        {"canHostDo", [&](HostedEffect& e) { return VstIntPtr{e.canHostDo(text)}; },
         audioMasterCanDo, 0, 0, text, 0, -1, -1},
        {"getHostVendorVersion",
         [](HostedEffect& e) { return VstIntPtr{e.getHostVendorVersion()}; },
         audioMasterGetVendorVersion, 0, 0, nullptr, 0, 1203, 1203},
        {"hostVendorSpecific",
         [&](HostedEffect& e) { return e.hostVendorSpecific(3, 4, text, 0.5f); },
         audioMasterVendorSpecific, 3, 4, text, 0.5f, 77, 77},
        {"getInputLatency", [](HostedEffect& e) { return VstIntPtr{e.getInputLatency()}; },
         audioMasterGetInputLatency, 0, 0, nullptr, 0, 64, 64},
        {"getOutputLatency", [](HostedEffect& e) { return VstIntPtr{e.getOutputLatency()}; },
         audioMasterGetOutputLatency, 0, 0, nullptr, 0, 128, 128},
        {"getCurrentProcessLevel",
         [](HostedEffect& e) { return VstIntPtr{e.getCurrentProcessLevel()}; },
         audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0, kVstProcessLevelRealtime,
         kVstProcessLevelRealtime},
        {"getAutomationState", [](HostedEffect& e) { return VstIntPtr{e.getAutomationState()}; },
         audioMasterGetAutomationState, 0, 0, nullptr, 0, kVstAutomationReadWrite,
         kVstAutomationReadWrite},
        {"getHostLanguage", [](HostedEffect& e) { return VstIntPtr{e.getHostLanguage()}; },
         audioMasterGetLanguage, 0, 0, nullptr, 0, kVstLangGerman, kVstLangGerman},
        {"getDirectory",
         [](HostedEffect& e) { return reinterpret_cast<VstIntPtr>(e.getDirectory()); },
         audioMasterGetDirectory, 0, 0, nullptr, 0, directoryAddress, directoryAddress},
        {"getMasterVersion", [](HostedEffect& e) { return VstIntPtr{e.getMasterVersion()}; },
         audioMasterVersion, 0, 0, nullptr, 0, 2400, 2400},
        {"getMasterVersion old", [](HostedEffect& e) { return VstIntPtr{e.getMasterVersion()}; },
         audioMasterVersion, 0, 0, nullptr, 0, 0, 1},
        {"getCurrentUniqueId", [](HostedEffect& e) { return VstIntPtr{e.getCurrentUniqueId()}; },
         audioMasterCurrentId, 0, 0, nullptr, 0, 0x516A3032, 0x516A3032},
        {"masterIdle",
         [](HostedEffect& e) {
             // The host answers 1 here, but the expected 0 is the lambda's own.
             e.masterIdle();
             return VstIntPtr{0};
         },
         audioMasterIdle, 0, 0, nullptr, 0, 1, 0},
    };
    // The log is emptied before the effect is built, so the count of one below also shows that
    // construction makes no host call.
    for (const HelperCase& c : cases) {
        fake.calls.clear();
        // Replaces the whole table. A helper that sent a different opcode would be answered 0.
        fake.answers = {{c.opcode, c.hostAnswer}};
        HostedEffect effect(&FakeHostCallback);
        EXPECT_EQ(c.call(effect), c.expected) << c.name;
        // Fatal on purpose: the next line indexes the log, which is undefined when it is empty.
        ASSERT_EQ(fake.calls.size(), 1u) << c.name;
        const HostCall& call = fake.calls[0];
        // The host tells effects apart by this pointer, so it must be the record inside the object
        // and not the object's own address.
        EXPECT_EQ(call.effect, effect.getAeffect()) << c.name;
        EXPECT_EQ(call.opcode, c.opcode) << c.name;
        EXPECT_EQ(call.index, c.index) << c.name;
        EXPECT_EQ(call.value, c.value) << c.name;
        EXPECT_EQ(call.ptr, c.ptr) << c.name;
        // Exact comparison works because 0 and 0.5 are represented exactly and pass through
        // without arithmetic.
        EXPECT_EQ(call.opt, c.opt) << c.name;
    }
}

TEST_F(TwVst2HostCallbackTest, HelpersWithoutAHostAnswerNeutralValues) {
    // With a null callback, a helper that called it without checking would crash the test.
    HostedEffect effect(nullptr);
    // Prefilled so that the empty string expected below must have been written by
    // getHostVendorString.
    char text[kVstMaxVendorStrLen] = "stale";
    effect.wantEvents();
    effect.masterIdle();
    effect.setParameterAutomated(1, 0.5f); // still reaches the effect itself
    EXPECT_EQ(effect.getTimeInfo(0x3EC7), nullptr);
    EXPECT_FALSE(effect.sendVstEventsToHost(&hostEvents));
    EXPECT_FALSE(effect.sizeWindow(10, 10));
    EXPECT_FALSE(effect.ioChanged());
    EXPECT_FALSE(effect.updateDisplay());
    EXPECT_FALSE(effect.beginEdit(0));
    EXPECT_EQ(effect.canHostDo("sizeWindow"), 0);
    EXPECT_FALSE(effect.getHostVendorString(text));
    EXPECT_STREQ(text, "");
    // The same result as for a host that answers 0, so 1 is the lowest version reported in both
    // cases.
    EXPECT_EQ(effect.getMasterVersion(), 1);
    EXPECT_EQ(effect.getDirectory(), nullptr);
    // With no host to ask, the update calls return the values the effect already holds, here its
    // initial ones.
    EXPECT_EQ(effect.updateSampleRate(), 44100.0f);
    EXPECT_EQ(effect.updateBlockSize(), 1024);
    // One entry in total: the automated change reached setParameter once, and none of the other
    // helpers touched a parameter.
    EXPECT_EQ(effect.order, "setParameter 1 0.500000;");
}

TEST_F(TwVst2HostCallbackTest, NullArgumentsAreNotSent) {
    HostedEffect effect(&FakeHostCallback);
    // The host would say yes to both questions, so a false or 0 below has to come from the null
    // check and not from the host.
    fake.answers = {{audioMasterProcessEvents, 1}, {audioMasterCanDo, 1}};
    EXPECT_FALSE(effect.sendVstEventsToHost(nullptr));
    EXPECT_EQ(effect.canHostDo(nullptr), 0);
    EXPECT_FALSE(effect.getHostVendorString(nullptr));
    EXPECT_FALSE(effect.getHostProductString(nullptr));
    // For the two text helpers this is the real proof, since the host has no answer for them and
    // would give 0 anyway.
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(TwVst2HostCallbackTest, SetParameterAutomatedSetsTheEffectFirstThenTellsTheHost) {
    HostedEffect effect(&FakeHostCallback);
    // From here the effect and the host append to the same string. Assigned after the effect
    // exists, because the string is its member.
    fake.order = &effect.order;
    effect.setParameterAutomated(3, 0.25f);
    // The 0 after "host" is the numeric opcode the callback received. Telling the host first would
    // swap the two entries.
    EXPECT_EQ(effect.order, "setParameter 3 0.250000;host 0;");
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].index, 3);
    EXPECT_EQ(fake.calls[0].value, 0);
    // The new value travels in opt as a float; the integer value argument stays 0.
    EXPECT_EQ(fake.calls[0].opt, 0.25f);
}

TEST_F(TwVst2HostCallbackTest, HostTextsStartEmptyAndRatesKeepPositiveAnswers) {
    HostedEffect effect(&FakeHostCallback);
    char vendor[kVstMaxVendorStrLen] = "stale";
    fake.answers = {{audioMasterGetVendorString, 1}};
    fake.vendorText = "Host Maker";
    EXPECT_TRUE(effect.getHostVendorString(vendor));
    EXPECT_STREQ(vendor, "Host Maker");
    // Holds old text to show that the helper empties the buffer before asking. A host that writes
    // nothing then leaves "" and not "stale".
    char product[kVstMaxProductStrLen] = "stale";
    EXPECT_FALSE(effect.getHostProductString(product)); // the host answers 0, writes nothing
    EXPECT_STREQ(product, "");
    EXPECT_EQ(fake.calls.back().opcode, audioMasterGetProductString);
    // The host writes straight into the caller's buffer, so that buffer needs room for the full
    // length limit.
    EXPECT_EQ(fake.calls.back().ptr, product);

    fake.answers = {{audioMasterGetSampleRate, 48000}, {audioMasterGetBlockSize, 256}};
    EXPECT_EQ(effect.updateSampleRate(), 48000.0f);
    EXPECT_EQ(effect.updateBlockSize(), 256);
    // Zero and a negative number both count as no answer. The effect keeps 48000 and 256 from the
    // previous step and returns those.
    fake.answers = {{audioMasterGetSampleRate, 0}, {audioMasterGetBlockSize, -5}};
    EXPECT_EQ(effect.updateSampleRate(), 48000.0f);
    EXPECT_EQ(effect.updateBlockSize(), 256);
    // The accepted rate was stored in the effect and not merely returned.
    EXPECT_EQ(effect.getSampleRate(), 48000.0f);
}

TEST_F(TwVst2HostCallbackTest, ResumeAsksForEventsOnlyForSynthsAndMidiInput) {
    // The rows cover neither property, synth alone and MIDI input alone; either one is enough to
    // make the effect ask.
    struct Case {
        bool synth;
        bool midiInput;
        bool asks;
    };
    for (const Case c :
         {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        fake.calls.clear();
        HostedEffect effect(&FakeHostCallback);
        effect.isSynth(c.synth);
        // Must be set before the dispatcher call, because canDo reads it while the effect resumes.
        effect.midiInput = c.midiInput;
        AEffect* r = effect.getAeffect();
        // Goes through the record's function pointer, as a host does. Value 1 switches the effect
        // on and 0 switches it off.
        r->dispatcher(r, effMainsChanged, 0, 1, nullptr, 0.0f);
        ASSERT_EQ(fake.calls.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(fake.calls[0].opcode, audioMasterWantMidi);
            EXPECT_EQ(fake.calls[0].value, 1);
        }
        r->dispatcher(r, effMainsChanged, 0, 0, nullptr, 0.0f); // suspend asks nothing
        // The count is cumulative, so an asking row stays at 1 after the suspend.
        EXPECT_EQ(fake.calls.size(), c.asks ? 1u : 0u);
    }
}

namespace {

// The factory is a plain function pointer and cannot carry state, so its counter and mode are
// globals. They outlive a test, and each test using them has to set them first.
int createCount = 0;
enum class CreateMode { Make, Null, ThrowTw, ThrowOther };
CreateMode createMode = CreateMode::Make;

// Counts before choosing the outcome, so attempts that return null or throw are included. In Make
// mode the caller takes over the new object.
TwVst2AudioEffect* CreateEffect(audioMasterCallback callback) {
    ++createCount;
    switch (createMode) {
    case CreateMode::Make:
        return new HostedEffect(callback);
    case CreateMode::Null:
        return nullptr;
    case CreateMode::ThrowTw:
        throw TwException("", "cannot");
    case CreateMode::ThrowOther:
        throw std::runtime_error("cannot");
    }
    // Each of the four modes returns or throws above; this keeps a defined result for any other
    // value.
    return nullptr;
}

int reportCount = 0;
void CountReport(const TwString&) {
    ++reportCount;
}

} // namespace

TEST_F(TwVst2HostCallbackTest, EntryAsksTheVersionWithANullEffectFirst) {
    createCount = 0;
    createMode = CreateMode::Make;
    // A nonzero version is needed to get as far as the factory.
    fake.answers = {{audioMasterVersion, 2400}};
    AEffect* record = TwVst2PluginEntry(&FakeHostCallback, &CreateEffect);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->magic, kEffectMagic);
    EXPECT_EQ(createCount, 1);
    ASSERT_FALSE(fake.calls.empty());
    const HostCall& first = fake.calls[0];
    // The question comes before the effect is made, so there is no record to pass yet.
    EXPECT_EQ(first.effect, nullptr);
    EXPECT_EQ(first.opcode, audioMasterVersion);
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.value, 0);
    EXPECT_EQ(first.ptr, nullptr);
    EXPECT_EQ(first.opt, 0.0f);
    // Ends the effect's life through the record, as a host would; the record must not be used
    // afterwards.
    EXPECT_EQ(record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f), 1);
}

TEST_F(TwVst2HostCallbackTest, EntryGivesNullWithoutAnObject) {
    // The call returns the observer it replaces, which is put back at the end so that other tests
    // are unaffected. The checks between are EXPECT and not ASSERT, since a fatal one would return
    // early and skip that step.
    const TwReportExceptionObserver previous = SetReportExceptionObserver(&CountReport);
    reportCount = 0;
    createCount = 0;

    // A host answering 0 to the version gets nothing and no object is made.
    createMode = CreateMode::Make;
    EXPECT_EQ(TwVst2PluginEntry(&FakeHostCallback, &CreateEffect), nullptr);
    EXPECT_EQ(TwVst2PluginEntry(nullptr, &CreateEffect), nullptr);
    EXPECT_EQ(createCount, 0);

    // Now the version check passes and each round reaches CreateEffect, giving three calls. The
    // entry must turn a null result and both kinds of exception into a null record.
    fake.answers = {{audioMasterVersion, 2300}};
    for (CreateMode mode : {CreateMode::Null, CreateMode::ThrowTw, CreateMode::ThrowOther}) {
        createMode = mode;
        EXPECT_EQ(TwVst2PluginEntry(&FakeHostCallback, &CreateEffect), nullptr);
    }
    EXPECT_EQ(createCount, 3);
    EXPECT_EQ(reportCount, 1); // only the exception that is not a TwException
    SetReportExceptionObserver(previous);
}
