// Tests of the VST 2.4 effect bases: the record after construction, the default answer of every
// dispatcher opcode, the trampolines reaching the virtuals, the editor opcodes, effClose and the
// guards against null host buffers.
#include "platform/vst2/vst2.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The host callback is a plain function pointer with no room for per-test state, so its counter
// lives at file level and the fixture's SetUp resets it before each test.
int hostCallCount = 0;

// Answers 0 to every request. An effect that queries the host therefore still gets a reply, and
// the query shows up in the count.
VstIntPtr CountingHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) {
    ++hostCallCount;
    return 0;
}

// The smallest complete plug-in: nothing but the mandatory processReplacing.
class PlainEffect : public TwVst2AudioEffectX {
public:
    // With zero programs by default, the program opcodes in the default-answer table run against
    // an effect that has no valid program index.
    explicit PlainEffect(audioMasterCallback host, VstInt32 programs = 0, VstInt32 params = 4)
        : TwVst2AudioEffectX(host, programs, params) {}
    void processReplacing(float**, float**, VstInt32) override {}
};

// Logs every virtual the dispatcher and the trampolines reach, with its arguments.
class RecordingEffect : public TwVst2AudioEffectX {
public:
    explicit RecordingEffect(audioMasterCallback host, VstInt32 programs = 3)
        : TwVst2AudioEffectX(host, programs, 4) {}
    // The flag belongs to the test, not to this object, so it can still be read after the effect
    // has been deleted. It stays null in tests that do not watch the lifetime.
    ~RecordingEffect() override {
        if (destroyed != nullptr)
            *destroyed = true;
    }

    std::string log;
    bool* destroyed = nullptr;
    bool throwInOpen = false;
    // getChunk hands out the address of this member and reports its size, 3, so the pointer a host
    // receives is valid only while the effect lives.
    char chunk[3] = {1, 2, 3};

    // Joins entries with one space and puts none before the first. Tests compare the whole string,
    // so a missing, extra or reordered call fails just as a wrong argument does.
    void Log(const std::string& text) { log += (log.empty() ? "" : " ") + text; }
    // The wide integer parameter lets bools, 32-bit values and lround results share one formatter;
    // true is logged as "1".
    static std::string N(long long v) { return std::to_string(v); }

    void open() override {
        Log("open");
        if (throwInOpen)
            throw std::runtime_error("open failed");
    }
    void close() override { Log("close"); }
    void setProgram(VstInt32 p) override { Log("setProgram " + N(p)); }
    // Returns a constant that differs from the base's initial program 0, so the answer alone
    // proves that the override ran and nothing needs logging.
    VstInt32 getProgram() override { return 2; }
    void setProgramName(const char* name) override { Log(std::string("setProgramName ") + name); }
    void getProgramName(char* name) override { TwVst2CopyString(name, "Init", 24); }
    void getParameterLabel(VstInt32 i, char* t) override {
        Log("label " + N(i));
        TwVst2CopyString(t, "dB", 8);
    }
    void getParameterDisplay(VstInt32 i, char* t) override {
        Log("display " + N(i));
        TwVst2CopyString(t, "-6.0", 8);
    }
    void getParameterName(VstInt32 i, char* t) override {
        Log("name " + N(i));
        TwVst2CopyString(t, "Gain", 8);
    }
    VstInt32 getChunk(void** data, bool isPreset) override {
        Log("getChunk " + N(isPreset));
        *data = chunk;
        return 3;
    }
    // Reads the first byte, so data must be non-null and hold at least one byte; the dispatcher
    // has to refuse null data before it gets here. The result 7 differs from the sizes the tests
    // pass, which shows that the answer comes from this method.
    VstInt32 setChunk(void* data, VstInt32 size, bool isPreset) override {
        Log("setChunk " + N(static_cast<char*>(data)[0]) + " " + N(size) + " " + N(isPreset));
        return 7;
    }
    void setSampleRate(float rate) override { Log("setSampleRate " + N(std::lround(rate))); }
    void setBlockSize(VstInt32 size) override { Log("setBlockSize " + N(size)); }
    void suspend() override { Log("suspend"); }
    void resume() override { Log("resume"); }
    // Scales and rounds the value so that the log holds an integer: 0.5 is logged as 50.
    void setParameter(VstInt32 i, float v) override {
        Log("setParameter " + N(i) + " " + N(std::lround(v * 100)));
    }
    // Multiples of 0.25 are exact in binary floating point, so a test can compare with plain
    // equality: index 3 gives exactly 0.75.
    float getParameter(VstInt32 i) override { return 0.25f * static_cast<float>(i); }
    void process(float**, float**, VstInt32 n) override { Log("process " + N(n)); }
    void processReplacing(float**, float**, VstInt32 n) override {
        Log("processReplacing " + N(n));
    }
    void processDoubleReplacing(double**, double**, VstInt32 n) override {
        Log("processDoubleReplacing " + N(n));
    }
    VstInt32 processEvents(VstEvents* e) override {
        Log("processEvents " + N(e->numEvents));
        return 1;
    }
    // Answers the opposite of the base, whose dispatcher answer is 1, so a 0 from the dispatcher
    // shows that the override was used.
    bool canParameterBeAutomated(VstInt32 i) override {
        Log("canBeAutomated " + N(i));
        return false;
    }
    bool string2parameter(VstInt32 i, const char* t) override {
        Log("string2parameter " + N(i) + " " + (t != nullptr ? t : "null"));
        return true;
    }
    bool getProgramNameIndexed(VstInt32 category, VstInt32 i, char* t) override {
        Log("programNameIndexed " + N(category) + " " + N(i));
        TwVst2CopyString(t, "P", 24);
        return true;
    }
    bool getInputProperties(VstInt32 i, VstPinProperties*) override {
        Log("inputProperties " + N(i));
        return true;
    }
    bool getOutputProperties(VstInt32 i, VstPinProperties*) override {
        Log("outputProperties " + N(i));
        return true;
    }
    // Logs -9 in place of the channel count when a pointer is null, so the tests can tell a
    // missing arrangement from an empty one.
    bool setSpeakerArrangement(VstSpeakerArrangement* in, VstSpeakerArrangement* out) override {
        Log("setSpeakerArrangement " + N(in != nullptr ? in->numChannels : -9) + " " +
            N(out != nullptr ? out->numChannels : -9));
        return true;
    }
    bool setBypass(bool on) override {
        Log("setBypass " + N(on));
        return true;
    }
    bool getEffectName(char* t) override {
        Log("effectName");
        TwVst2CopyString(t, "Fx", kTwVst2EffectNameChars);
        return true;
    }
    bool getVendorString(char*) override {
        Log("vendor");
        return true;
    }
    bool getProductString(char*) override {
        Log("product");
        return true;
    }
    VstInt32 getVendorVersion() override { return 1; }
    VstIntPtr vendorSpecific(VstInt32 i, VstIntPtr v, void*, float o) override {
        Log("vendorSpecific " + N(i) + " " + N(v) + " " + N(std::lround(o)));
        return 5;
    }
    // The negative result checks that the sign survives the conversion from the 32-bit return type
    // to the dispatcher's pointer-sized one.
    VstInt32 canDo(const char* t) override {
        Log(std::string("canDo ") + t);
        return -1;
    }
    VstInt32 getGetTailSize() override { return 1; }
    bool getParameterProperties(VstInt32 i, VstParameterProperties*) override {
        Log("parameterProperties " + N(i));
        return true;
    }
    // The opcode's answer is the inverse of this bool: true here comes out of the dispatcher as 0,
    // while the base effect yields 1.
    bool keysRequired() override { return true; }
    VstInt32 getCurrentMidiProgram(VstInt32 channel, MidiProgramName*) override {
        Log("currentMidiProgram " + N(channel));
        return 4;
    }
    bool getSpeakerArrangement(VstSpeakerArrangement** in, VstSpeakerArrangement** out) override {
        Log("getSpeakerArrangement");
        *in = nullptr;
        *out = nullptr;
        return false;
    }
    VstInt32 getNextShellPlugin(char* name) override {
        Log("nextShellPlugin");
        TwVst2CopyString(name, "Sub", kTwVst2ShellPluginNameChars);
        return 42;
    }
    VstInt32 startProcess() override {
        Log("startProcess");
        return 0;
    }
    VstInt32 stopProcess() override {
        Log("stopProcess");
        return 0;
    }
    bool setPanLaw(VstInt32 type, float gain) override {
        Log("setPanLaw " + N(type) + " " + N(std::lround(gain * 10)));
        return true;
    }
    // Dereferences info without a check and so relies on the dispatcher to stop a null pointer
    // first.
    VstInt32 beginLoadBank(VstPatchChunkInfo* info) override {
        Log("beginLoadBank " + N(info->numElements));
        return -1;
    }
    // Accepts 32-bit precision and rejects everything else, which gives the route table both a 1
    // and a 0 for the same opcode.
    bool setProcessPrecision(VstInt32 p) override {
        Log("setProcessPrecision " + N(p));
        return p == kVstProcessPrecision32;
    }
};

// Logs the editor calls the dispatcher makes.
class RecordingEditor : public TwVst2Editor {
public:
    // The destroyed pointer is optional; tests that care about ownership pass the address of a
    // local flag that outlives the editor.
    explicit RecordingEditor(TwVst2AudioEffect* effect, bool* destroyed = nullptr)
        : TwVst2Editor(effect), destroyed(destroyed) {}
    ~RecordingEditor() override {
        if (destroyed != nullptr)
            *destroyed = true;
    }

    std::string log;
    ERect rect{0, 0, 300, 400};
    bool* destroyed;
    // A copy of the last key, because the handlers receive a reference whose target need not
    // outlive the call.
    VstKeyCode lastKey{};

    bool getRect(ERect** r) override {
        log += "getRect;";
        *r = &rect;
        return true;
    }
    bool open(void* parent) override {
        // The base call is what makes isOpen() true. Its own result is false, so it is dropped and
        // this override returns true to give the dispatcher a distinct answer.
        TwVst2Editor::open(parent);
        log += "open;";
        return true;
    }
    void close() override {
        // Needed for isOpen() to go back to false; the log entry alone would not change the base's
        // state.
        TwVst2Editor::close();
        log += "close;";
    }
    void idle() override { log += "idle;"; }
    bool onKeyDown(VstKeyCode& key) override {
        lastKey = key;
        log += "down;";
        return true;
    }
    // Returns false where onKeyDown returns true, so the answers show which of the two handlers a
    // key opcode reached.
    bool onKeyUp(VstKeyCode& key) override {
        lastKey = key;
        log += "up;";
        return false;
    }
    bool setKnobMode(VstInt32 mode) override {
        log += "knob " + std::to_string(mode) + ";";
        return true;
    }
};

// Calls through the function pointer in the record, as a host does, instead of calling the C++
// object directly. The record is also passed as the first argument, because the trampoline finds
// the effect through its object field.
VstIntPtr Dispatch(TwVst2AudioEffect& effect, VstInt32 opcode, VstInt32 index = 0,
                   VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
    AEffect* record = effect.getAeffect();
    return record->dispatcher(record, opcode, index, value, ptr, opt);
}

class TwVst2AudioEffectTest : public ::testing::Test {
protected:
    void SetUp() override { hostCallCount = 0; }
};

} // namespace

TEST_F(TwVst2AudioEffectTest, ConstructionFillsTheRecord) {
    PlainEffect effect(&CountingHost, 5, 12);
    const AEffect& r = *effect.getAeffect();
    EXPECT_EQ(r.magic, kEffectMagic);
    EXPECT_NE(r.dispatcher, nullptr);
    EXPECT_NE(r.process, nullptr);
    EXPECT_NE(r.setParameter, nullptr);
    EXPECT_NE(r.getParameter, nullptr);
    EXPECT_NE(r.processReplacing, nullptr);
    EXPECT_NE(r.processDoubleReplacing, nullptr);
    EXPECT_EQ(r.numPrograms, 5);
    EXPECT_EQ(r.numParams, 12);
    EXPECT_EQ(r.numInputs, 1);
    EXPECT_EQ(r.numOutputs, 2);
    // Compares the whole flag word, not one bit, so any other capability switched on by the
    // constructor, such as an editor or synth flag, would fail here.
    EXPECT_EQ(r.flags, effFlagsCanReplacing);
    EXPECT_EQ(r.resvd1, 0);
    EXPECT_EQ(r.resvd2, 0);
    EXPECT_EQ(r.initialDelay, 0);
    EXPECT_EQ(r.ioRatio, 1.0f);
    // The inner cast matters: object is an untyped pointer, so it has to hold the address of the
    // TwVst2AudioEffect base part, which in general may differ from the address of the derived
    // object.
    EXPECT_EQ(r.object, static_cast<void*>(static_cast<TwVst2AudioEffect*>(&effect)));
    EXPECT_EQ(r.user, nullptr);
    EXPECT_EQ(r.uniqueID, 0x4E6F4566);
    EXPECT_EQ(r.version, 1);
    for (char c : r.future)
        EXPECT_EQ(c, 0);
    EXPECT_EQ(effect.getSampleRate(), 44100.0f);
    EXPECT_EQ(effect.getBlockSize(), 1024);
    EXPECT_EQ(effect.getProgram(), 0);
    EXPECT_EQ(effect.getEditor(), nullptr);
    // Construction has to finish without calling back into the host.
    EXPECT_EQ(hostCallCount, 0);
}

TEST_F(TwVst2AudioEffectTest, SetupHelpersSetAndClearTheirBits) {
    PlainEffect effect(nullptr);
    AEffect& r = *effect.getAeffect();
    effect.programsAreChunks();
    effect.isSynth();
    effect.noTail();
    effect.canDoubleReplacing();
    // Four helper calls but five bits: the replacing flag was already set by the constructor.
    // Literal values are used here so that a change to one of the flag constants is noticed.
    EXPECT_EQ(r.flags, 0x10 | 0x20 | 0x100 | 0x200 | 0x1000);
    effect.canProcessReplacing(false);
    effect.isSynth(false);
    effect.noTail(false);
    effect.canDoubleReplacing(false);
    // Each helper called with false clears its own bit and leaves the others alone, so just the
    // chunk flag, which was not cleared, remains.
    EXPECT_EQ(r.flags, effFlagsProgramChunks);
    effect.setUniqueID(TwVst2FourCC('Q', 'j', '0', '2'));
    effect.setNumInputs(4);
    effect.setNumOutputs(6);
    effect.setInitialDelay(64);
    // The first character lands in the highest byte: 'Q' is 0x51, 'j' 0x6A, '0' 0x30 and '2' 0x32,
    // which together give 0x516A3032.
    EXPECT_EQ(r.uniqueID, 0x516A3032);
    EXPECT_EQ(r.numInputs, 4);
    EXPECT_EQ(r.numOutputs, 6);
    EXPECT_EQ(r.initialDelay, 64);
}

// One row of the default table. The index is 0 for every row, and ptr and opt are supplied by the
// loop, so a row needs just the value and the expected answer.
struct DefaultCase {
    VstInt32 opcode;
    VstIntPtr value;
    VstIntPtr expected;
};

// Every opcode but effClose, through the record's dispatcher, on an effect that overrides
// nothing: the standard answers, no host call, and "" in the text buffers that are written.
TEST_F(TwVst2AudioEffectTest, DispatcherDefaultAnswers) {
    const DefaultCase cases[] = {
        {effOpen, 0, 0},
        {effSetProgram, 0, 0},
        {effGetProgram, 0, 0},
        {effSetProgramName, 0, 0},
        {effGetProgramName, 0, 0},
        {effGetParamLabel, 0, 0},
        {effGetParamDisplay, 0, 0},
        {effGetParamName, 0, 0},
        {effGetVu, 0, 0},
        {effSetSampleRate, 0, 0},
        {effSetBlockSize, 512, 0},
        {effMainsChanged, 1, 0},
        {effMainsChanged, 0, 0},
        {effEditGetRect, 0, 0},
        {effEditOpen, 0, 0},
        {effEditClose, 0, 0},
        {effEditDraw, 0, 0},
        {effEditMouse, 0, 0},
        {effEditKey, 0, 0},
        {effEditIdle, 0, 0},
        {effEditTop, 0, 0},
        {effEditSleep, 0, 0},
        {effIdentify, 0, 0x4E764566},
        {effGetChunk, 0, 0},
        {effSetChunk, 0, 0},
        {effProcessEvents, 0, 0},
        {effCanBeAutomated, 0, 1},
        {effString2Parameter, 0, 0},
        {effGetNumProgramCategories, 0, 1},
        {effGetProgramNameIndexed, 0, 0},
        {effCopyProgram, 0, 0},
        {effConnectInput, 1, 1},
        {effConnectOutput, 0, 1},
        {effGetInputProperties, 0, 0},
        {effGetOutputProperties, 0, 0},
        {effGetPlugCategory, 0, kPlugCategUnknown},
        {effGetCurrentPosition, 0, 0},
        {effGetDestinationBuffer, 0, 0},
        {effOfflineNotify, 0, 0},
        {effOfflinePrepare, 0, 0},
        {effOfflineRun, 0, 0},
        {effProcessVarIo, 0, 0},
        {effSetSpeakerArrangement, 0, 0},
        {effSetBlockSizeAndSampleRate, 256, 1},
        {effSetBypass, 1, 0},
        {effGetEffectName, 0, 0},
        {effGetErrorText, 0, 0},
        {effGetVendorString, 0, 0},
        {effGetProductString, 0, 0},
        {effGetVendorVersion, 0, 0},
        {effVendorSpecific, 0, 0},
        {effCanDo, 0, 0},
        {effGetTailSize, 0, 0},
        {effIdle, 0, 0},
        {effGetIcon, 0, 0},
        {effSetViewPosition, 0, 0},
        {effGetParameterProperties, 0, 0},
        {effKeysRequired, 0, 1},
        {effGetVstVersion, 0, 2400},
        {effEditKeyDown, 0, 0},
        {effEditKeyUp, 0, 0},
        {effSetEditKnobMode, 2, 0},
        {effGetMidiProgramName, 0, 0},
        {effGetCurrentMidiProgram, 0, -1},
        {effGetMidiProgramCategory, 0, 0},
        {effHasMidiProgramsChanged, 0, 0},
        {effGetMidiKeyName, 0, 0},
        {effBeginSetProgram, 0, 0},
        {effEndSetProgram, 0, 0},
        {effGetSpeakerArrangement, 0, 0}, // value replaced by a pointer below
        {effShellGetNextPlugin, 0, 0},
        {effStartProcess, 0, 0},
        {effStopProcess, 0, 0},
        {effSetTotalSampleToProcess, 4096, 4096},
        {effSetPanLaw, kEqualPowerPanLaw, 0},
        {effBeginLoadBank, 0, 0},
        {effBeginLoadProgram, 0, 0},
        {effSetProcessPrecision, kVstProcessPrecision64, 0},
        {effGetNumMidiInputChannels, 0, 0},
        {effGetNumMidiOutputChannels, 0, 0},
        {80, 0, 0},
        {-1, 0, 0},
        {100000, 0, 0},
    };
    // Collects the opcodes that were exercised, for the completeness check after the loop.
    std::set<VstInt32> covered;
    for (const DefaultCase& c : cases) {
        // A fresh effect for each row keeps a rate, block size or program stored by one opcode
        // from influencing the next.
        PlainEffect effect(&CountingHost);
        // A buffer large enough for every record an opcode may point at, marked to see writes.
        alignas(8) char buffer[1024];
        std::memset(buffer, 'x', sizeof buffer);
        std::strcpy(buffer, "bypass"); // read by effCanDo and effSetProgramName
        VstIntPtr value = c.value;
        VstSpeakerArrangement arrangement{};
        VstSpeakerArrangement* inputArrangement = &arrangement;
        // Both arrangement pointers start out non-null, so finding them null after
        // effGetSpeakerArrangement proves that the call wrote to them.
        auto* outputArrangement = reinterpret_cast<VstSpeakerArrangement*>(buffer);
        void* ptr = buffer;
        // This opcode returns pointers, so it needs the addresses of two pointer variables: value
        // carries the one for the input and ptr the one for the output.
        if (c.opcode == effGetSpeakerArrangement) {
            value = reinterpret_cast<VstIntPtr>(&inputArrangement);
            ptr = &outputArrangement;
        }
        // Here value carries the arrangement itself, one level of indirection less than in the
        // getter; ptr keeps pointing at the buffer as the output arrangement.
        if (c.opcode == effSetSpeakerArrangement) {
            value = reinterpret_cast<VstIntPtr>(&arrangement);
        }
        // Every opcode gets the same opt. The sample-rate opcodes take it as the rate, and with no
        // editor registered the key opcodes answer 0 whatever it holds.
        EXPECT_EQ(Dispatch(effect, c.opcode, 0, value, ptr, 48000.0f), c.expected)
            << "opcode " << c.opcode;
        if (c.opcode == effGetProgramName || c.opcode == effGetParamLabel ||
            c.opcode == effGetParamDisplay || c.opcode == effGetParamName) {
            // The buffer held "bypass" before the call, so reading an empty string proves that the
            // dispatcher wrote a terminator into its first byte.
            EXPECT_STREQ(buffer, "") << "opcode " << c.opcode;
        }
        if (c.opcode == effGetSpeakerArrangement) {
            EXPECT_EQ(inputArrangement, nullptr);
            EXPECT_EQ(outputArrangement, nullptr);
        }
        covered.insert(c.opcode);
    }
    // Walks the whole opcode range, so an opcode inside it without a row in the table fails by
    // number. The rows for 80, -1 and 100000 lie outside the range and check that unknown opcodes
    // answer 0.
    for (VstInt32 opcode = effOpen; opcode <= effGetNumMidiOutputChannels; ++opcode) {
        // effClose deletes the effect, which is impossible for the stack objects used here; it has
        // its own test with a heap object.
        if (opcode != effClose) {
            EXPECT_TRUE(covered.count(opcode) == 1) << "opcode " << opcode << " not checked";
        }
    }
    // Checked once after the loop, so it covers every row: no default answer may depend on asking
    // the host.
    EXPECT_EQ(hostCallCount, 0);
}

TEST_F(TwVst2AudioEffectTest, DispatcherDefaultsStoreRatesAndPrograms) {
    PlainEffect effect(nullptr, 3);
    Dispatch(effect, effSetSampleRate, 0, 0, nullptr, 96000.0f);
    Dispatch(effect, effSetBlockSize, 0, 128);
    EXPECT_EQ(effect.getSampleRate(), 96000.0f);
    EXPECT_EQ(effect.getBlockSize(), 128);
    // The combined opcode takes the block size from value and the rate from opt, and has to
    // replace both earlier settings.
    Dispatch(effect, effSetBlockSizeAndSampleRate, 0, 64, nullptr, 22050.0f);
    EXPECT_EQ(effect.getSampleRate(), 22050.0f);
    EXPECT_EQ(effect.getBlockSize(), 64);

    // With three programs the valid indexes are 0 to 2. The selection of 2 is accepted, then 3 and
    // -1 are ignored, so the final query still answers 2.
    Dispatch(effect, effSetProgram, 0, 2);
    EXPECT_EQ(Dispatch(effect, effGetProgram), 2);
    Dispatch(effect, effSetProgram, 0, 3); // beyond numPrograms
    Dispatch(effect, effSetProgram, 0, -1);
    EXPECT_EQ(Dispatch(effect, effGetProgram), 2);

    effect.isSynth();
    // The base derives the category from the synth flag: without isSynth() the same opcode answers
    // kPlugCategUnknown.
    EXPECT_EQ(Dispatch(effect, effGetPlugCategory), kPlugCategSynth);
}

// One row of the routing table: the arguments sent, the exact log they must leave, the answer, and
// optionally the text left in the buffer. An empty log marks a virtual that does not log, where
// the answer or the text is the evidence.
struct RouteCase {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
    const char* log;
    VstIntPtr answer;
    const char* text; // the buffer afterwards, or null when not checked
};

// Each opcode reaches its virtual with the arguments mapped as the interface describes.
TEST_F(TwVst2AudioEffectTest, DispatcherReachesTheVirtuals) {
    // Argument order is not always index first: effGetProgramNameIndexed with index 2 and value 7
    // must log "7 2", because value is the category. effMainsChanged picks between two virtuals,
    // suspend for 0 and resume for 1.
    const RouteCase cases[] = {
        {effOpen, 0, 0, 0, "open", 0, nullptr},
        {effSetProgram, 0, 1, 0, "setProgram 1", 0, nullptr},
        {effGetProgram, 0, 0, 0, "", 2, nullptr},
        {effSetProgramName, 0, 0, 0, "setProgramName text", 0, nullptr},
        {effGetProgramName, 0, 0, 0, "", 0, "Init"},
        {effGetParamLabel, 3, 0, 0, "label 3", 0, "dB"},
        {effGetParamDisplay, 2, 0, 0, "display 2", 0, "-6.0"},
        {effGetParamName, 1, 0, 0, "name 1", 0, "Gain"},
        {effSetSampleRate, 0, 0, 44100.0f, "setSampleRate 44100", 0, nullptr},
        {effSetBlockSize, 0, 256, 0, "setBlockSize 256", 0, nullptr},
        {effMainsChanged, 0, 0, 0, "suspend", 0, nullptr},
        {effMainsChanged, 0, 1, 0, "resume", 0, nullptr},
        {effCanBeAutomated, 2, 0, 0, "canBeAutomated 2", 0, nullptr},
        {effString2Parameter, 1, 0, 0, "string2parameter 1 text", 1, nullptr},
        {effGetProgramNameIndexed, 2, 7, 0, "programNameIndexed 7 2", 1, "P"},
        {effGetInputProperties, 1, 0, 0, "inputProperties 1", 1, nullptr},
        {effGetOutputProperties, 0, 0, 0, "outputProperties 0", 1, nullptr},
        {effSetBypass, 0, 1, 0, "setBypass 1", 1, nullptr},
        {effSetBypass, 0, 0, 0, "setBypass 0", 1, nullptr},
        {effGetEffectName, 0, 0, 0, "effectName", 1, "Fx"},
        {effGetVendorString, 0, 0, 0, "vendor", 1, nullptr},
        {effGetProductString, 0, 0, 0, "product", 1, nullptr},
        {effGetVendorVersion, 0, 0, 0, "", 1, nullptr},
        {effVendorSpecific, 4, 9, 2.0f, "vendorSpecific 4 9 2", 5, nullptr},
        {effCanDo, 0, 0, 0, "canDo text", -1, nullptr},
        {effGetTailSize, 0, 0, 0, "", 1, nullptr},
        {effGetParameterProperties, 3, 0, 0, "parameterProperties 3", 1, nullptr},
        {effKeysRequired, 0, 0, 0, "", 0, nullptr},
        {effGetCurrentMidiProgram, 5, 0, 0, "currentMidiProgram 5", 4, nullptr},
        {effShellGetNextPlugin, 0, 0, 0, "nextShellPlugin", 42, "Sub"},
        {effStartProcess, 0, 0, 0, "startProcess", 0, nullptr},
        {effStopProcess, 0, 0, 0, "stopProcess", 0, nullptr},
        {effSetPanLaw, 0, 1, 0.5f, "setPanLaw 1 5", 1, nullptr},
        {effSetProcessPrecision, 0, 1, 0, "setProcessPrecision 1", 0, nullptr},
        {effSetProcessPrecision, 0, 0, 0, "setProcessPrecision 0", 1, nullptr},
    };
    for (const RouteCase& c : cases) {
        // A new effect per row starts with an empty log, so the comparison below sees the calls of
        // this opcode alone.
        RecordingEffect effect(&CountingHost);
        char buffer[256];
        // One buffer serves both directions: it is the input text for effSetProgramName,
        // effString2Parameter and effCanDo, and it is overwritten by the opcodes that return text.
        std::strcpy(buffer, "text");
        EXPECT_EQ(Dispatch(effect, c.opcode, c.index, c.value, buffer, c.opt), c.answer)
            << "opcode " << c.opcode;
        // Equality with the full log also catches an opcode that reaches a second virtual besides
        // its own.
        EXPECT_EQ(effect.log, c.log) << "opcode " << c.opcode;
        if (c.text != nullptr) {
            EXPECT_STREQ(buffer, c.text) << "opcode " << c.opcode;
        }
    }
}

TEST_F(TwVst2AudioEffectTest, RecordsAndPointersReachTheVirtuals) {
    RecordingEffect effect(&CountingHost);

    // Chunks: index 1 = program; the host gets the plug-in's own pointer.
    void* data = nullptr;
    EXPECT_EQ(Dispatch(effect, effGetChunk, 1, 0, &data), 3);
    // The addresses must match: the dispatcher passes on the plug-in's pointer and makes no copy.
    EXPECT_EQ(data, effect.chunk);
    char hostBytes[5] = {9, 0, 0, 0, 0};
    // Index 0 selects the bank, so the last logged number is 0; value 5 is the byte count and 9
    // the first byte of the host's data.
    EXPECT_EQ(Dispatch(effect, effSetChunk, 0, 5, hostBytes), 7);
    EXPECT_EQ(effect.log, "getChunk 1 setChunk 9 5 0");

    // Speaker arrangements: value carries the input, ptr the output; either may be null.
    effect.log.clear();
    VstSpeakerArrangement in{};
    VstSpeakerArrangement out{};
    in.numChannels = 2;
    out.numChannels = 6;
    EXPECT_EQ(Dispatch(effect, effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out),
              1);
    // A value of 0 is a null input pointer, which the override logs as -9. The virtual is still
    // called, unlike for the opcodes whose null buffers are refused.
    EXPECT_EQ(Dispatch(effect, effSetSpeakerArrangement, 0, 0, &out), 1);
    EXPECT_EQ(Dispatch(effect, effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in)), 1);
    EXPECT_EQ(effect.log,
              "setSpeakerArrangement 2 6 setSpeakerArrangement -9 6 setSpeakerArrangement 2 -9");

    effect.log.clear();
    VstMidiEvent note{};
    VstEvents events{};
    events.numEvents = 1;
    // The event list holds pointers to the generic event type, so the MIDI event is passed through
    // a cast; the override reads just the count.
    events.events[0] = reinterpret_cast<VstEvent*>(&note);
    EXPECT_EQ(Dispatch(effect, effProcessEvents, 0, 0, &events), 1);
    VstPatchChunkInfo info{};
    info.numElements = 16;
    EXPECT_EQ(Dispatch(effect, effBeginLoadBank, 0, 0, &info), -1);
    // effString2Parameter with a null text is a capability query and still reaches the virtual.
    EXPECT_EQ(Dispatch(effect, effString2Parameter, 2, 0, nullptr), 1);
    EXPECT_EQ(effect.log, "processEvents 1 beginLoadBank 16 string2parameter 2 null");
}

TEST_F(TwVst2AudioEffectTest, TrampolinesReachParameterAndProcessVirtuals) {
    RecordingEffect effect(&CountingHost);
    AEffect* r = effect.getAeffect();
    r->setParameter(r, 2, 0.5f);
    EXPECT_EQ(r->getParameter(r, 3), 0.75f);
    // The null audio buffers are passed on to the virtuals, as the log below shows. The overrides
    // here must therefore not touch them.
    r->process(r, nullptr, nullptr, 16);
    r->processReplacing(r, nullptr, nullptr, 32);
    r->processDoubleReplacing(r, nullptr, nullptr, 64);
    EXPECT_EQ(effect.log,
              "setParameter 2 50 process 16 processReplacing 32 processDoubleReplacing 64");

    // A record without its object, or a null record, is ignored.
    AEffect stray = *r;
    // The copied record keeps its function pointers and loses just the object, so the calls below
    // enter the real trampolines with nothing to forward to.
    stray.object = nullptr;
    // A working effect answers 2400 to this opcode, so 0 shows that the trampoline gave up before
    // reaching the default handling.
    EXPECT_EQ(stray.dispatcher(&stray, effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(stray.getParameter(&stray, 3), 0.0f);
    stray.processReplacing(&stray, nullptr, nullptr, 32);
    EXPECT_EQ(r->dispatcher(nullptr, effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
    // The log is unchanged from above, so the stray processReplacing call did not reach the
    // effect.
    EXPECT_EQ(effect.log,
              "setParameter 2 50 process 16 processReplacing 32 processDoubleReplacing 64");
}

TEST_F(TwVst2AudioEffectTest, NullHostBuffersAreAnsweredWithoutTheVirtual) {
    // These are opcodes whose virtual would read or write through ptr. effString2Parameter and
    // effSetSpeakerArrangement are left out because null has a meaning for them and still reaches
    // the virtual.
    const VstInt32 opcodes[] = {
        effSetProgramName,         effGetProgramName,
        effGetParamLabel,          effGetParamDisplay,
        effGetParamName,           effGetChunk,
        effProcessEvents,          effGetProgramNameIndexed,
        effGetInputProperties,     effGetOutputProperties,
        effGetEffectName,          effGetVendorString,
        effGetProductString,       effCanDo,
        effGetParameterProperties, effGetCurrentMidiProgram,
        effGetSpeakerArrangement,  effShellGetNextPlugin,
        effBeginLoadBank,
    };
    for (VstInt32 opcode : opcodes) {
        RecordingEffect effect(&CountingHost);
        // For the current MIDI program the refusal is -1, the same answer the base effect gives,
        // and not the 0 used for the others.
        const VstIntPtr expected = opcode == effGetCurrentMidiProgram ? -1 : 0;
        EXPECT_EQ(Dispatch(effect, opcode, 0, 0, nullptr), expected) << "opcode " << opcode;
        EXPECT_EQ(effect.log, "") << "opcode " << opcode;
    }
    // effSetChunk refuses byte counts that are negative, beyond 32 bits or without data.
    RecordingEffect effect(&CountingHost);
    char bytes[4] = {};
    EXPECT_EQ(Dispatch(effect, effSetChunk, 0, -1, bytes), 0);
    // The low 32 bits of this size are all zero, so a plain narrowing cast would turn it into a
    // size of 0 and let the call through. The range has to be checked before the conversion.
    EXPECT_EQ(Dispatch(effect, effSetChunk, 0, VstIntPtr{1} << 33, bytes), 0);
    EXPECT_EQ(Dispatch(effect, effSetChunk, 0, 4, nullptr), 0);
    EXPECT_EQ(effect.log, "");
}

TEST_F(TwVst2AudioEffectTest, EditorOpcodesReachTheRegisteredEditor) {
    RecordingEffect effect(&CountingHost);
    // Allocated with new and not deleted here, because the effect deletes the editor that is still
    // registered when it is destroyed.
    auto* editor = new RecordingEditor(&effect);
    effect.setEditor(editor);
    EXPECT_EQ(effect.getAeffect()->flags & effFlagsHasEditor, effFlagsHasEditor);
    EXPECT_EQ(editor->getEffect(), &effect);

    ERect* rect = nullptr;
    EXPECT_EQ(Dispatch(effect, effEditGetRect, 0, 0, &rect), 1);
    // The host receives a pointer to the editor's own rectangle, not a copy, so the rectangle must
    // be a member and not a local of getRect.
    EXPECT_EQ(rect, &editor->rect);
    // A made-up handle is enough, since the editor keeps the value and this test creates no real
    // window.
    void* parent = reinterpret_cast<void*>(std::uintptr_t{0x2a00007});
    EXPECT_EQ(Dispatch(effect, effEditOpen, 0, 0, parent), 1);
    EXPECT_TRUE(editor->isOpen());
    // Idle has no result to report, so the answer is 0 even though the editor is reached; the log
    // below proves the call.
    EXPECT_EQ(Dispatch(effect, effEditIdle), 0);
    EXPECT_EQ(Dispatch(effect, effSetEditKnobMode, 0, kTwVst2KnobModeLinear), 1);

    // Keys: index is the character, value the virtual key, opt the modifier bits.
    EXPECT_EQ(Dispatch(effect, effEditKeyDown, 'a', VKEY_LEFT, nullptr,
                       MODIFIER_SHIFT | MODIFIER_CONTROL),
              1);
    EXPECT_EQ(editor->lastKey.character, 'a');
    EXPECT_EQ(editor->lastKey.virt, VKEY_LEFT);
    // The modifier bits travel as a float and have to come back as the same integer; values this
    // small are represented exactly.
    EXPECT_EQ(editor->lastKey.modifier, MODIFIER_SHIFT | MODIFIER_CONTROL);
    // Converting NaN to an integer is undefined in C++, so the dispatcher has to catch it first;
    // the modifier then becomes 0. The answer 0 is onKeyUp's false.
    EXPECT_EQ(Dispatch(effect, effEditKeyUp, 0, VKEY_NUMPAD8, nullptr, std::nanf("")), 0);
    EXPECT_EQ(editor->lastKey.virt, VKEY_NUMPAD8);
    EXPECT_EQ(editor->lastKey.modifier, 0);

    EXPECT_EQ(Dispatch(effect, effEditClose), 0);
    EXPECT_FALSE(editor->isOpen());
    // One string checks the order and number of all editor calls so far, including that key down
    // and key up were not swapped.
    EXPECT_EQ(editor->log, "getRect;open;idle;knob 2;down;up;close;");

    // effEditGetRect with a null pointer does not reach the editor.
    EXPECT_EQ(Dispatch(effect, effEditGetRect, 0, 0, nullptr), 0);
    EXPECT_EQ(editor->log, "getRect;open;idle;knob 2;down;up;close;");
}

TEST_F(TwVst2AudioEffectTest, EditorBaseDefaults) {
    TwVst2Editor editor;
    ERect stale{};
    // Starts at a valid object so that the null check below shows that getRect cleared the
    // pointer, and did not just leave it alone.
    ERect* rect = &stale;
    EXPECT_FALSE(editor.getRect(&rect));
    EXPECT_EQ(rect, nullptr);
    EXPECT_FALSE(editor.isOpen());
    int parent = 0;
    // The result of open and the open state are separate things: the base returns false and yet
    // isOpen() is true afterwards.
    EXPECT_FALSE(editor.open(&parent));
    EXPECT_TRUE(editor.isOpen());
    editor.close();
    EXPECT_FALSE(editor.isOpen());
    VstKeyCode key{};
    EXPECT_FALSE(editor.onKeyDown(key));
    EXPECT_FALSE(editor.onKeyUp(key));
    EXPECT_FALSE(editor.onWheel(1.0f));
    EXPECT_FALSE(editor.setKnobMode(1));
    EXPECT_EQ(editor.getEffect(), nullptr);

    // Through an effect's dispatcher: open answers 0 but keeps the parent window.
    PlainEffect effect(nullptr);
    auto* registered = new TwVst2Editor(&effect);
    effect.setEditor(registered);
    EXPECT_EQ(Dispatch(effect, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(Dispatch(effect, effEditOpen, 0, 0, &parent), 0);
    EXPECT_TRUE(registered->isOpen());
    EXPECT_EQ(Dispatch(effect, effEditKeyDown, 'a'), 0);
    EXPECT_EQ(Dispatch(effect, effSetEditKnobMode, 0, 1), 0);
}

TEST_F(TwVst2AudioEffectTest, TheEffectDeletesOnlyTheEditorStillRegistered) {
    bool kept = false;
    bool owned = false;
    // A stack object, so the effect must never delete it. The flag is declared before it because
    // the editor's destructor writes to that flag at the end of the test.
    RecordingEditor keptEditor(nullptr, &kept);
    {
        PlainEffect effect(nullptr);
        effect.setEditor(&keptEditor);
        // Passing null detaches the editor without deleting it and clears the editor flag. From
        // here on the caller alone is responsible for its lifetime.
        effect.setEditor(nullptr);
        EXPECT_EQ(effect.getAeffect()->flags & effFlagsHasEditor, 0);
        // This editor is still registered when the inner scope ends, so the effect's destructor
        // deletes it and sets owned.
        effect.setEditor(new RecordingEditor(&effect, &owned));
    }
    EXPECT_FALSE(kept);
    EXPECT_TRUE(owned);
}

TEST_F(TwVst2AudioEffectTest, CloseCallsCloseDeletesTheObjectAndAnswersOne) {
    bool effectGone = false;
    bool editorGone = false;
    // Must come from new, because effClose ends with the deletion of the object.
    auto* effect = new RecordingEffect(&CountingHost);
    effect->destroyed = &effectGone;
    effect->setEditor(new RecordingEditor(effect, &editorGone));
    AEffect* r = effect->getAeffect();
    EXPECT_EQ(r->dispatcher(r, effOpen, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(effect->log, "open");
    // After this call the effect is gone, so the checks that follow read local flags and touch
    // neither the effect nor its record.
    EXPECT_EQ(r->dispatcher(r, effClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_TRUE(effectGone);
    EXPECT_TRUE(editorGone);
}

namespace {
// Filled by the report observer, which is a plain function like the host callback and so needs a
// file-level place to store its texts.
std::vector<std::string> reports;
void CollectReport(const TwString& text) {
    auto chars = text.ToChars(false);
    // Builds the string from pointer and size, which copies the text so that it stays valid after
    // chars goes out of scope.
    reports.emplace_back(chars.GetChars(), static_cast<std::size_t>(chars.GetSize()));
}

// Throws from virtuals behind three different trampolines, and from close, to show that no
// exception escapes into the calling host.
class ThrowingEffect : public PlainEffect {
public:
    ThrowingEffect() : PlainEffect(nullptr) {}
    // Chooses the exception type for getVendorVersion: the library's own TwException, or a
    // standard exception when false.
    bool tw = false;
    VstInt32 getVendorVersion() override {
        if (tw)
            throw TwException("", "quiet");
        throw std::runtime_error("loud");
    }
    float getParameter(VstInt32) override { throw std::runtime_error("loud"); }
    // An int is not derived from std::exception, so just a catch-all handler in the trampoline can
    // stop it.
    void processReplacing(float**, float**, VstInt32) override { throw 3; }
    void close() override { throw std::runtime_error("loud"); }
};
} // namespace

TEST_F(TwVst2AudioEffectTest, ExceptionsStopAtTheTrampolines) {
    reports.clear();
    // The observer is global, so the previous one is kept and put back to keep later tests from
    // reporting into this list.
    const TwReportExceptionObserver previous = SetReportExceptionObserver(&CollectReport);
    auto* effect = new ThrowingEffect();
    AEffect* r = effect->getAeffect();
    EXPECT_EQ(r->dispatcher(r, effGetVendorVersion, 0, 0, nullptr, 0.0f), 0);
    effect->tw = true;
    EXPECT_EQ(r->dispatcher(r, effGetVendorVersion, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(r->getParameter(r, 0), 0.0f);
    // There is no result to check: the test passes this line if the exception stays inside, and
    // the report is examined below.
    r->processReplacing(r, nullptr, nullptr, 8);
    // A close that throws still ends the instance.
    EXPECT_EQ(r->dispatcher(r, effClose, 0, 0, nullptr, 0.0f), 1);
    // Restored before the ASSERT, which leaves the function on failure and would otherwise skip
    // this step.
    SetReportExceptionObserver(previous);
    // Five calls throw but four are reported, in order: vendor version, getParameter,
    // processReplacing and close. The size is asserted because the lines below index into the
    // list.
    ASSERT_EQ(reports.size(), 4u); // the TwException is dropped quietly
    EXPECT_NE(reports[0].find("TwVst2AudioEffect::dispatcher"), std::string::npos);
    EXPECT_NE(reports[1].find("TwVst2AudioEffect::getParameter"), std::string::npos);
    EXPECT_NE(reports[2].find("TwVst2AudioEffect::processReplacing"), std::string::npos);
}

// UTF-8 texts are cut before a character that does not fit whole; shorter texts stay whole.
TEST(TwVst2TextTest, Utf8CopyCutsAtCharacterBoundaries) {
    // maxLength counts bytes of text without the terminator, so the destination needs maxLength +
    // 1 bytes.
    struct Case {
        const char* text;
        std::size_t maxLength;
        const char* expected;
    };
    // Lengths are counted in bytes: "12345" plus a four-byte character would need 9, so the copy
    // ends at 5. The "xyz" after it is not pulled forward, although it would fit. Five two-byte
    // signs make 10 bytes, so four of them are kept.
    const Case cases[] = {
        {"90\xC2\xB0", 8, "90\xC2\xB0"},          // fits
        {"-360\xC2\xB0 (-", 8, "-360\xC2\xB0 ("}, // cut after the degree sign
        {"1234567\xC2\xB0", 8, "1234567"},        // the sign would need 9 bytes
        {"123456\xE2\x82\xAC", 8, "123456"},      // a three-byte character
        {"12345\xF0\x9F\x8E\xB5xyz", 8, "12345"}, // a four-byte character
        {"\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0", 8, "\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0"},
        {"", 8, ""},
        {nullptr, 8, ""},
    };
    for (const Case& c : cases) {
        char buffer[16];
        // The filler makes a write beyond the terminator visible, and leaves no zero byte that
        // could hide a missing one.
        std::memset(buffer, '#', sizeof buffer);
        const std::size_t copied = TwVst2CopyUtf8(buffer, c.text, c.maxLength);
        EXPECT_STREQ(buffer, c.expected) << (c.text != nullptr ? c.text : "(null)");
        // The result is the number of bytes copied without the terminator, not the number of
        // characters: "90" with a degree sign gives 4. A null text counts as 0.
        EXPECT_EQ(copied, std::strlen(c.expected));
        // With a limit of 8 the text can use bytes 0 to 7 and the terminator byte 8 at most, so
        // byte 9 must still hold the filler.
        EXPECT_EQ(buffer[c.maxLength + 1], '#') << "nothing past the buffer";
    }
}
