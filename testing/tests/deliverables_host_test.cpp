// Every built deliverable through both test hosts, as a host that saves and reloads a project
// sees it: the values a fresh instance shows come back from its state, a reloaded state saves as
// the same document, every VST 2.4 text is UTF-8, a program change made without an editor
// reaches the host, a mono bus gives what the left channel of a stereo bus gives, and a loaded
// state acts from its first sample.
#include "testing/allocation_counter.h"
#include "testing/hosts/deliverable_files.h"
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst2_test_host.h"
#include "testing/hosts/vst3_test_host.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The FFT library the plug-ins load keeps tables for the whole process and frees them only when
// told to, which no plug-in may do for the others. The program holds it loaded, as a host process
// that keeps it does, so unloading a plug-in does not unload it and leave its tables unreachable.
class KeepFftLibraryLoaded : public ::testing::Environment {
public:
    void SetUp() override { dlopen("libfftw3f.so.3", RTLD_NOW | RTLD_NODELETE); }
};
[[maybe_unused]] ::testing::Environment* const fftLibrary =
    ::testing::AddGlobalTestEnvironment(new KeepFftLibraryLoaded);

std::string Vst3Bundle(const std::string& name) {
    return std::string(TW_BUNDLE_FOLDER) + "/vst3/" + name + ".vst3";
}

std::string Vst2File(const std::string& name) {
    return std::string(TW_BUNDLE_FOLDER) + "/vst/" + name + ".so";
}

// The largest difference between a saved and a restored normalised value. Parameter values
// are stored exactly; a few stored forms keep their numbers with 12 decimals (the modulators'
// settings), and the equalizer keeps the real Q of a band with 6 decimals.
double Tolerance(const std::string& deliverable, const std::string& title) {
    if (deliverable == "TwEqualizer" && title.rfind("Q ", 0) == 0) {
        return 1e-6;
    }
    return 1e-11;
}

// Deliverables that keep no program slots: a program change changes nothing there.
const std::set<std::string> WithoutProgramSlots = {"TwTuner"};

// The document a zlib-compressed state holds; the bytes themselves when they are no zlib stream.
std::string StateDocument(const std::vector<char>& bytes) {
    for (uLongf capacity = 1 << 16; capacity <= (1u << 26); capacity *= 4) {
        std::string text(capacity, '\0');
        uLongf size = capacity;
        const int result = uncompress(reinterpret_cast<Bytef*>(text.data()), &size,
                                      reinterpret_cast<const Bytef*>(bytes.data()),
                                      static_cast<uLong>(bytes.size()));
        if (result == Z_OK) {
            text.resize(size);
            return text;
        }
        if (result != Z_BUF_ERROR) {
            break;
        }
    }
    return std::string(bytes.begin(), bytes.end());
}

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(length) > text.size()) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// A spread of normalised values, a different one for each parameter.
double SpreadValue(int index) {
    const double value = 0.137 + 0.618034 * index;
    return value - static_cast<double>(static_cast<long>(value));
}

// Waits up to five seconds for done(), polling.
template <class Condition>
bool WaitFor(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class TwDeliverableHostTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { TwUseTemporaryTestHome(); }
};

// ---- VST 3 ----

class TwDeliverableVst3Test : public TwDeliverableHostTest {
protected:
    static void Open(TwVst3TestHost& host) {
        ASSERT_TRUE(host.Load(Vst3Bundle(GetParam()))) << host.GetError();
        ASSERT_TRUE(host.CreateInstance()) << host.GetError();
    }

    struct Value {
        Vst::ParamID id;
        std::u16string title;
        Vst::ParamValue value;
    };

    // The current value of every parameter the host lists.
    static std::vector<Value> Values(TwVst3TestHost& host) {
        std::vector<Value> values;
        for (Vst::int32 i = 0; i < host.ParameterCount(); ++i) {
            const Vst::ParameterInfo info = host.ParameterInfo(i);
            values.push_back({info.id, std::u16string(info.title),
                              host.Controller()->getParamNormalized(info.id)});
        }
        return values;
    }

    // A MIDI program change to the second slot in one block.
    static void SendProgramChange(TwVst3TestHost& host) {
        static std::uint8_t programChange[] = {0xC0, 1, 0, 0};
        Vst::Event event{};
        event.type = Vst::Event::kDataEvent;
        event.data.type = Vst::DataEvent::kMidiSysEx;
        event.data.size = 2;
        event.data.bytes = programChange;
        host.InputEvents().addEvent(event);
        ASSERT_EQ(host.Process(64), Vst::kResultOk);
    }

    // What a host shows at insert: the defaults of the parameter list, drawn as texts, until
    // the plug-in asks it to read the values (restartComponent with kParamValuesChanged).
    static std::vector<Value> ShownAtInsert(TwVst3TestHost& host) {
        std::vector<Value> shown;
        for (Vst::int32 i = 0; i < host.ParameterCount(); ++i) {
            const Vst::ParameterInfo info = host.ParameterInfo(i);
            shown.push_back({info.id, std::u16string(info.title), info.defaultNormalizedValue});
            host.ParameterText(info.id, info.defaultNormalizedValue);
        }
        for (Vst::int32 flags : host.Handler().restarts) {
            if ((flags & Vst::kParamValuesChanged) != 0) {
                return Values(host);
            }
        }
        return shown;
    }

    // Loads the state of first into a second instance: it shows the saved values and saves the
    // same document.
    static void ExpectStateRoundTrip(TwVst3TestHost& first, const std::vector<Value>& saved) {
        const std::vector<char> state = first.GetComponentState();
        ASSERT_EQ(first.LastResult(), Vst::kResultOk);
        TwVst3TestHost second;
        ASSERT_NO_FATAL_FAILURE(Open(second));
        ASSERT_EQ(second.SetComponentState(state), Vst::kResultOk);
        second.SetControllerComponentState(state);
        const std::vector<Value> restored = Values(second);
        ASSERT_EQ(restored.size(), saved.size());
        for (std::size_t i = 0; i < saved.size(); ++i) {
            const std::string title(saved[i].title.begin(), saved[i].title.end());
            EXPECT_NEAR(restored[i].value, saved[i].value, Tolerance(GetParam(), title))
                << "parameter " << saved[i].id << " \"" << title << "\"";
        }
        EXPECT_EQ(StateDocument(second.GetComponentState()), StateDocument(state));
    }
};

TEST_P(TwDeliverableVst3Test, FreshValuesComeBackFromTheState) {
    TwVst3TestHost host;
    ASSERT_NO_FATAL_FAILURE(Open(host));
    ExpectStateRoundTrip(host, ShownAtInsert(host));
}

TEST_P(TwDeliverableVst3Test, ChangedValuesComeBackFromTheState) {
    TwVst3TestHost host;
    ASSERT_NO_FATAL_FAILURE(Open(host));
    for (Vst::int32 i = 0; i < host.ParameterCount(); ++i) {
        const Vst::ParameterInfo info = host.ParameterInfo(i);
        if ((info.flags & Vst::ParameterInfo::kCanAutomate) != 0 &&
            (info.flags & Vst::ParameterInfo::kIsBypass) == 0) {
            host.Controller()->setParamNormalized(info.id, SpreadValue(i));
        }
    }
    ASSERT_TRUE(host.Start());
    host.FillInputsSine(440.0, 44100.0, 0.5f);
    for (int block = 0; block < 20; ++block) {
        ASSERT_EQ(host.Process(512), Vst::kResultOk);
    }
    host.Stop();
    ExpectStateRoundTrip(host, Values(host));
}

TEST_P(TwDeliverableVst3Test, ProgramChangeWithoutEditorRestartsTheValues) {
    if (WithoutProgramSlots.count(GetParam()) != 0) {
        GTEST_SKIP() << "no program slots";
    }
    TwVst3TestHost host;
    ASSERT_NO_FATAL_FAILURE(Open(host));
    ASSERT_TRUE(host.Start());
    // Whatever the insert asked for goes out first.
    host.Controller()->getParamNormalized(0);
    host.Handler().Clear();
    ASSERT_NO_FATAL_FAILURE(SendProgramChange(host));
    // The deferred-work thread takes the change; the host hears of it on its GUI thread.
    const bool told = WaitFor([&] {
        host.Controller()->getParamNormalized(0);
        return !host.Handler().restarts.empty();
    });
    ASSERT_TRUE(told);
    EXPECT_EQ(host.Handler().restarts.front(), Vst::kParamValuesChanged);
    host.Stop();
}

// A host that offers its GUI loop through the context hears of the change from that loop.
TEST_P(TwDeliverableVst3Test, ProgramChangeReachesAHostThroughItsRunLoop) {
    if (WithoutProgramSlots.count(GetParam()) != 0) {
        GTEST_SKIP() << "no program slots";
    }
    auto* loop = new TwVst3TestPlugFrame;
    {
        TwVst3TestHost host;
        host.HostApplication().SetRunLoop(loop);
        ASSERT_NO_FATAL_FAILURE(Open(host));
        ASSERT_EQ(loop->timers.size(), 1u);
        ASSERT_TRUE(host.Start());
        loop->FireTimers(); // whatever the insert asked for
        host.Handler().Clear();
        ASSERT_NO_FATAL_FAILURE(SendProgramChange(host));
        const bool told = WaitFor([&] {
            loop->FireTimers();
            return !host.Handler().restarts.empty();
        });
        ASSERT_TRUE(told);
        EXPECT_EQ(host.Handler().restarts.front(), Vst::kParamValuesChanged);
        host.Stop();
        EXPECT_TRUE(host.ReleaseInstance());
        EXPECT_TRUE(loop->timers.empty()) << "terminate unregisters the timer";
    }
    loop->release();
}

// The plug-in's own parameters as a host lists them (not Bypass, not the hidden stand-ins).
std::vector<Vst::ParameterInfo> PluginParameters(TwVst3TestHost& host) {
    std::vector<Vst::ParameterInfo> infos;
    for (Vst::int32 i = 0; i < host.ParameterCount(); ++i) {
        const Vst::ParameterInfo info = host.ParameterInfo(i);
        if ((info.flags & (Vst::ParameterInfo::kIsBypass | Vst::ParameterInfo::kIsHidden)) == 0) {
            infos.push_back(info);
        }
    }
    return infos;
}

std::string Narrow(const std::u16string& text) {
    std::string narrow;
    for (char16_t unit : text) {
        narrow.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return narrow;
}

// What a host that lets the user type a value gets for a text.
Vst::ParamValue ParseText(TwVst3TestHost& host, Vst::ParamID id, std::u16string text) {
    Vst::ParamValue parsed = -1.0;
    EXPECT_EQ(host.Controller()->getParamValueByString(id, text.data(), parsed), Vst::kResultOk);
    return parsed;
}

// Steps beyond this many are not walked one by one.
constexpr Vst::int32 MostStepsWalked = 1000;

// A text a parameter shows, typed back, gives a value that shows the same text: at both ends,
// at the default and at every declared step.
TEST_P(TwDeliverableVst3Test, ShownTextsParseBackToTheirValues) {
    TwVst3TestHost host;
    ASSERT_NO_FATAL_FAILURE(Open(host));
    std::vector<std::string> failures;
    for (const Vst::ParameterInfo& info : PluginParameters(host)) {
        std::vector<double> values = {0.0, 1.0, info.defaultNormalizedValue};
        if (info.stepCount > 0 && info.stepCount <= MostStepsWalked) {
            for (Vst::int32 k = 1; k < info.stepCount; ++k) {
                values.push_back(static_cast<double>(k) / info.stepCount);
            }
        }
        for (double value : values) {
            const std::u16string shown = host.ParameterText(info.id, value);
            const std::u16string again =
                host.ParameterText(info.id, ParseText(host, info.id, shown));
            if (again != shown) {
                failures.push_back(Narrow(info.title) + " at " + std::to_string(value) + ": \"" +
                                   Narrow(shown) + "\" reads back as \"" + Narrow(again) + "\"");
            }
        }
    }
    std::string listed;
    for (const std::string& failure : failures) {
        listed += "\n  " + failure;
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " texts:" << listed;
}

// Each step k / stepCount a host snaps to shows a value of its own, and its text parses back
// to the same step.
TEST_P(TwDeliverableVst3Test, EachStepShowsItsOwnValue) {
    TwVst3TestHost host;
    ASSERT_NO_FATAL_FAILURE(Open(host));
    for (const Vst::ParameterInfo& info : PluginParameters(host)) {
        if (info.stepCount <= 0 || info.stepCount > MostStepsWalked) {
            continue;
        }
        std::set<std::u16string> texts;
        for (Vst::int32 k = 0; k <= info.stepCount; ++k) {
            const double step = static_cast<double>(k) / info.stepCount;
            const std::u16string text = host.ParameterText(info.id, step);
            texts.insert(text);
            EXPECT_NEAR(ParseText(host, info.id, text), step, 1e-9)
                << Narrow(info.title) << " step " << k << " \"" << Narrow(text) << "\"";
        }
        EXPECT_EQ(static_cast<Vst::int32>(texts.size()), info.stepCount + 1)
            << Narrow(info.title) << ": distinct texts over its steps";
    }
}

// ---- mono buses ----

constexpr double RenderRate = 44100.0;
constexpr int RenderBlock = 512;

// One second of a 440 Hz tone with noise (fixed seed), the input every render gets.
std::vector<float> ToneWithNoise() {
    std::vector<float> signal(static_cast<std::size_t>(RenderRate));
    unsigned state = 12345;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        signal[i] = static_cast<float>(
            0.5 * std::sin(2.0 * 3.14159265358979 * 440.0 * static_cast<double>(i) / RenderRate) +
            0.1 * noise);
    }
    return signal;
}

// Feeds the signal to every input channel of the main bus, block by block (a note A4 starts in
// the first block, which the oscillator needs and the other effects ignore), and answers the
// first output channel. The audio thread must not allocate.
std::vector<float> RenderMainOutput(TwVst3TestHost& host, const std::vector<float>& signal) {
    std::vector<float> rendered;
    for (std::size_t start = 0; start + RenderBlock <= signal.size(); start += RenderBlock) {
        for (Vst::int32 c = 0; c < host.InputChannels(0); ++c) {
            std::copy_n(signal.begin() + static_cast<std::ptrdiff_t>(start), RenderBlock,
                        host.Input(0, c));
        }
        if (start == 0) {
            host.InputEvents().AddNoteOn(0, 0, 69, 0.8f);
        }
        TwHeapAllocationCounter counter;
        EXPECT_EQ(host.Process(RenderBlock), Vst::kResultOk);
        EXPECT_EQ(counter.Allocations(), 0) << "block at " << start;
        rendered.insert(rendered.end(), host.Output(0, 0), host.Output(0, 0) + RenderBlock);
    }
    return rendered;
}

double RmsDecibels(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    return 10.0 * std::log10(sum / static_cast<double>(samples.size()) + 1e-30);
}

// Deliverables whose output differs between two fresh instances: the noise generator seeds
// from the clock. Their mono and stereo renders are compared by level.
const std::set<std::string> SeededFromTheClock = {"TwNoiseGenerator"};

// The largest difference between two renders of the same length, and where it is first.
struct RenderDifference {
    double largest = 0.0;
    std::size_t frame = 0;
};

RenderDifference CompareRenders(const std::vector<float>& a, const std::vector<float>& b) {
    RenderDifference difference;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const double d = std::fabs(static_cast<double>(a[i]) - b[i]);
        if (d > difference.largest) {
            difference = {d, i};
        }
    }
    return difference;
}

// A render equals the expected one within the tolerance, sample for sample; a deliverable
// seeded from the clock only in level (within 0.2 dB).
void ExpectTheSameRender(const std::string& deliverable, const std::vector<float>& rendered,
                         const std::vector<float>& expected, double tolerance = 0.0) {
    ASSERT_EQ(rendered.size(), expected.size());
    if (SeededFromTheClock.count(deliverable) != 0) {
        EXPECT_NEAR(RmsDecibels(rendered), RmsDecibels(expected), 0.2);
        return;
    }
    const RenderDifference difference = CompareRenders(rendered, expected);
    EXPECT_LE(difference.largest, tolerance)
        << "first at frame " << difference.frame << ": " << rendered[difference.frame]
        << ", expected " << expected[difference.frame] << "; RMS " << RmsDecibels(rendered)
        << " dB, expected " << RmsDecibels(expected) << " dB";
}

// A host that asks for one input and one output channel, feeding it what it would put on both
// channels of a stereo bus, gets the stereo bus's left channel, with separate buffers and in
// place.
TEST_P(TwDeliverableVst3Test, MonoBusGivesTheStereoLeftChannel) {
    const std::vector<float> signal = ToneWithNoise();
    TwVst3TestHost stereo;
    ASSERT_NO_FATAL_FAILURE(Open(stereo));
    ASSERT_TRUE(stereo.Start(RenderRate, RenderBlock)) << stereo.GetError();
    ASSERT_EQ(stereo.OutputChannels(0), 2);
    const std::vector<float> left = RenderMainOutput(stereo, signal);
    EXPECT_GT(RmsDecibels(left), -60.0) << "the render sounds";

    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "separate buffers");
        TwVst3TestHost mono;
        ASSERT_NO_FATAL_FAILURE(Open(mono));
        Vst::SpeakerArrangement one = Vst::SpeakerArr::kMono;
        const bool hasInput = mono.Component()->getBusCount(Vst::kAudio, Vst::kInput) > 0;
        ASSERT_EQ(mono.Processor()->setBusArrangements(&one, hasInput ? 1 : 0, &one, 1),
                  Vst::kResultTrue);
        mono.SetProcessInPlace(inPlace);
        ASSERT_TRUE(mono.Start(RenderRate, RenderBlock)) << mono.GetError();
        ASSERT_EQ(mono.OutputChannels(0), 1);
        ASSERT_EQ(mono.InputChannels(0), hasInput ? 1 : 0);
        ExpectTheSameRender(GetParam(), RenderMainOutput(mono, signal), left);
    }
}

// ---- loaded states ----

// A quarter of a second: where a glide from the values before the load would show.
std::vector<float> ShortToneWithNoise() {
    std::vector<float> signal = ToneWithNoise();
    signal.resize(signal.size() / 4);
    return signal;
}

// The state of an instance whose automatable parameters were set to a spread of values (a
// different spread for each offset).
std::vector<char> SpreadState(const std::string& deliverable, int offset) {
    TwVst3TestHost host;
    EXPECT_TRUE(host.Load(Vst3Bundle(deliverable))) << host.GetError();
    EXPECT_TRUE(host.CreateInstance()) << host.GetError();
    for (Vst::int32 i = 0; i < host.ParameterCount(); ++i) {
        const Vst::ParameterInfo info = host.ParameterInfo(i);
        if ((info.flags & Vst::ParameterInfo::kCanAutomate) != 0 &&
            (info.flags & Vst::ParameterInfo::kIsBypass) == 0) {
            host.Controller()->setParamNormalized(info.id, SpreadValue(i + offset));
        }
    }
    return host.GetComponentState();
}

// Renders that must agree after a load differ by no more than rounding (-120 dB).
constexpr double LoadTolerance = 1e-6;
// Blocks of silence the running instance processes at the values before the load. The
// oscillator's modulators keep running through a load (their phases are not part of the
// state), so it is loaded before its first block.
int BlocksBeforeTheLoad(const std::string& deliverable) {
    return deliverable == "TwOscillator" ? 0 : 8;
}

// The two states of a load and the signal rendered after it.
struct LoadCase {
    std::vector<char> before;
    std::vector<char> loaded;
    std::vector<float> signal;
};

LoadCase MakeLoadCase(const std::string& deliverable) {
    return {SpreadState(deliverable, 7), SpreadState(deliverable, 0), ShortToneWithNoise()};
}

// A state loaded into a running instance takes effect from the first sample after it: the
// render equals that of a new instance given the state before it starts. Before the load the
// running instance processed other values (on silence, so that no signal lingers).
TEST_P(TwDeliverableVst3Test, LoadedStateActsFromTheFirstSample) {
    if (SeededFromTheClock.count(GetParam()) != 0) {
        GTEST_SKIP() << "its noise differs from instance to instance";
    }
    const auto [before, loaded, signal] = MakeLoadCase(GetParam());

    TwVst3TestHost running;
    ASSERT_NO_FATAL_FAILURE(Open(running));
    ASSERT_EQ(running.SetComponentState(before), Vst::kResultOk);
    ASSERT_TRUE(running.Start(RenderRate, RenderBlock)) << running.GetError();
    for (int block = 0; block < BlocksBeforeTheLoad(GetParam()); ++block) {
        running.FillInputs(0.0f);
        ASSERT_EQ(running.Process(RenderBlock), Vst::kResultOk);
    }
    ASSERT_EQ(running.SetComponentState(loaded), Vst::kResultOk);
    const std::vector<float> afterLoad = RenderMainOutput(running, signal);

    TwVst3TestHost created;
    ASSERT_NO_FATAL_FAILURE(Open(created));
    ASSERT_EQ(created.SetComponentState(loaded), Vst::kResultOk);
    ASSERT_TRUE(created.Start(RenderRate, RenderBlock)) << created.GetError();
    ExpectTheSameRender(GetParam(), afterLoad, RenderMainOutput(created, signal), LoadTolerance);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, TwDeliverableVst3Test,
                         ::testing::ValuesIn(TwBuiltDeliverables()),
                         [](const auto& info) { return info.param; });

// ---- VST 2.4 ----

class TwDeliverableVst2Test : public TwDeliverableHostTest {
protected:
    static void Open(TwVst2TestHost& host) {
        ASSERT_TRUE(host.Load(Vst2File(GetParam()))) << host.GetError();
        ASSERT_NE(host.Create(), nullptr);
        host.Start();
    }

    static std::vector<float> Values(TwVst2TestHost& host) {
        std::vector<float> values;
        for (VstInt32 i = 0; i < host.NumParams(); ++i) {
            values.push_back(host.GetParameter(i));
        }
        return values;
    }

    static void ExpectStateRoundTrip(TwVst2TestHost& first) {
        const std::vector<float> saved = Values(first);
        const std::vector<char> chunk = first.GetChunk();
        ASSERT_FALSE(chunk.empty());
        TwVst2TestHost second;
        ASSERT_NO_FATAL_FAILURE(Open(second));
        second.SetChunk(chunk);
        const std::vector<float> restored = Values(second);
        ASSERT_EQ(restored.size(), saved.size());
        for (std::size_t i = 0; i < saved.size(); ++i) {
            const std::string name = first.GetParameterName(static_cast<VstInt32>(i));
            EXPECT_NEAR(restored[i], saved[i], Tolerance(GetParam(), name))
                << "parameter " << i << " " << name;
        }
        EXPECT_EQ(StateDocument(second.GetChunk()), StateDocument(chunk));
    }
};

TEST_P(TwDeliverableVst2Test, FreshValuesComeBackFromTheChunk) {
    TwVst2TestHost host;
    ASSERT_NO_FATAL_FAILURE(Open(host));
    ExpectStateRoundTrip(host);
}

TEST_P(TwDeliverableVst2Test, ChangedValuesComeBackFromTheChunk) {
    TwVst2TestHost host;
    ASSERT_NO_FATAL_FAILURE(Open(host));
    for (VstInt32 i = 0; i < host.NumParams(); ++i) {
        host.SetParameter(i, static_cast<float>(SpreadValue(i)));
    }
    // Once more, last to first: settings that depend on others (a modulator and its target)
    // change after them.
    for (VstInt32 i = host.NumParams() - 1; i >= 0; --i) {
        host.SetParameter(i, static_cast<float>(SpreadValue(i + 1)));
    }
    host.FillInputsSine(440.0, 44100.0, 0.5f);
    for (int block = 0; block < 20; ++block) {
        host.ProcessReplacing(512);
    }
    ExpectStateRoundTrip(host);
}

TEST_P(TwDeliverableVst2Test, EveryTextIsUtf8) {
    TwVst2TestHost host;
    ASSERT_NO_FATAL_FAILURE(Open(host));
    std::vector<std::pair<std::string, std::string>> texts = {
        {"effect name", host.GetEffectName()},
        {"vendor", host.GetVendorString()},
        {"product", host.GetProductString()},
        {"program name", host.GetProgramName()},
    };
    for (VstInt32 program = 0; program < std::max<VstInt32>(host.NumPrograms(), 1); ++program) {
        texts.emplace_back("program " + std::to_string(program),
                           host.GetProgramNameIndexed(program));
    }
    for (VstInt32 i = 0; i < host.NumParams(); ++i) {
        const std::string which = "parameter " + std::to_string(i);
        texts.emplace_back(which + " name", host.GetParameterName(i));
        texts.emplace_back(which + " label", host.GetParameterLabel(i));
        VstParameterProperties properties{};
        if (host.GetParameterProperties(i, properties)) {
            texts.emplace_back(
                which + " property label",
                std::string(properties.label, strnlen(properties.label, sizeof properties.label)));
            texts.emplace_back(
                which + " short label",
                std::string(properties.shortLabel,
                            strnlen(properties.shortLabel, sizeof properties.shortLabel)));
        }
        // The display at both ends, in between and at the value the instance started with.
        const float start = host.GetParameter(i);
        for (float value : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, start}) {
            host.SetParameter(i, value);
            texts.emplace_back(which + " display at " + std::to_string(value),
                               host.GetParameterDisplay(i));
        }
    }
    for (VstInt32 i = 0; i < host.InputCount(); ++i) {
        VstPinProperties pin{};
        if (host.GetInputProperties(i, pin)) {
            texts.emplace_back("input " + std::to_string(i), pin.label);
        }
    }
    for (VstInt32 i = 0; i < host.OutputCount(); ++i) {
        VstPinProperties pin{};
        if (host.GetOutputProperties(i, pin)) {
            texts.emplace_back("output " + std::to_string(i), pin.label);
        }
    }
    for (const auto& [which, text] : texts) {
        EXPECT_TRUE(IsUtf8(text)) << which << ": \"" << text << "\"";
    }
    EXPECT_EQ(host.TextOverruns(), 0);
}

TEST_P(TwDeliverableVst2Test, ProgramChangeWithoutEditorUpdatesTheDisplay) {
    if (WithoutProgramSlots.count(GetParam()) != 0) {
        GTEST_SKIP() << "no program slots";
    }
    TwVst2TestHost host;
    ASSERT_NO_FATAL_FAILURE(Open(host));
    host.ClearRecords();
    TwVst2TestMidiEvent programChange;
    programChange.data[0] = 0xC0;
    programChange.data[1] = 1;
    host.SendMidi({programChange});
    host.ProcessReplacing(64);
    // The deferred-work thread takes the change; the host hears of it on its GUI thread.
    const bool told = WaitFor([&] {
        host.GetParameterDisplay(0);
        return host.UpdateDisplayCalls() > 0;
    });
    EXPECT_TRUE(told);
}

// A host that snaps a stepped parameter to its declared steps sends k / steps as a float: the
// plug-in takes each step as its own value (the value read back is compared).
TEST_P(TwDeliverableVst2Test, EachStepShowsItsOwnValue) {
    TwVst2TestHost host;
    ASSERT_NO_FATAL_FAILURE(Open(host));
    for (VstInt32 i = 0; i < host.NumParams(); ++i) {
        VstParameterProperties properties{};
        if (!host.GetParameterProperties(i, properties) ||
            (properties.flags & kVstParameterUsesIntegerMinMax) == 0) {
            continue;
        }
        const VstInt32 steps = properties.maxInteger - properties.minInteger;
        for (VstInt32 k = 0; k <= steps; ++k) {
            const float step = static_cast<float>(static_cast<double>(k) / steps);
            host.SetParameter(i, step);
            EXPECT_NEAR(host.GetParameter(i), step, 1e-6)
                << host.GetParameterName(i) << " step " << k << " shows \""
                << host.GetParameterDisplay(i) << "\"";
        }
    }
}

// Renders the signal into channel 0 (and into channel 1 when both carry it; silence there
// otherwise), a note A4 in the first block, and answers output channel 0.
std::vector<float> RenderFirstOutput(TwVst2TestHost& host, const std::vector<float>& signal,
                                     bool bothInputs) {
    host.ReserveFrames(RenderBlock);
    std::vector<float> rendered;
    for (std::size_t start = 0; start + RenderBlock <= signal.size(); start += RenderBlock) {
        for (VstInt32 c = 0; c < host.InputCount(); ++c) {
            if (c == 0 || bothInputs) {
                std::copy_n(signal.begin() + static_cast<std::ptrdiff_t>(start), RenderBlock,
                            host.Input(c));
            } else {
                std::fill_n(host.Input(c), RenderBlock, 0.0f);
            }
        }
        if (start == 0) {
            host.SendMidi({TwVst2TestHost::NoteOn(0, 0, 69, 100)});
        }
        TwHeapAllocationCounter counter;
        host.ProcessReplacing(RenderBlock);
        EXPECT_EQ(counter.Allocations(), 0) << "block at " << start;
        rendered.insert(rendered.end(), host.Output(0), host.Output(0) + RenderBlock);
    }
    return rendered;
}

// A host that sets a mono arrangement gets the stereo left channel on its first output; the
// second input, which the arrangement leaves out, is not read.
TEST_P(TwDeliverableVst2Test, MonoArrangementGivesTheStereoLeftChannel) {
    const std::vector<float> signal = ToneWithNoise();
    TwVst2TestHost stereo;
    ASSERT_NO_FATAL_FAILURE(Open(stereo));
    const std::vector<float> left = RenderFirstOutput(stereo, signal, true);
    EXPECT_GT(RmsDecibels(left), -60.0) << "the render sounds";

    TwVst2TestHost mono;
    ASSERT_NO_FATAL_FAILURE(Open(mono));
    ASSERT_TRUE(mono.SetSpeakerArrangement(mono.GetEffect()->numInputs > 0 ? 1 : 0, 1));
    ExpectTheSameRender(GetParam(), RenderFirstOutput(mono, signal, false), left);
}

// The same through the chunk: a chunk set into a running instance acts from the first sample,
// as in a new instance given the chunk before its first block.
TEST_P(TwDeliverableVst2Test, LoadedChunkActsFromTheFirstSample) {
    if (SeededFromTheClock.count(GetParam()) != 0) {
        GTEST_SKIP() << "its noise differs from instance to instance";
    }
    const auto [before, loaded, signal] = MakeLoadCase(GetParam());

    TwVst2TestHost running;
    ASSERT_NO_FATAL_FAILURE(Open(running));
    running.SetChunk(before);
    running.ReserveFrames(RenderBlock);
    for (int block = 0; block < BlocksBeforeTheLoad(GetParam()); ++block) {
        running.FillInputs(0.0f);
        running.ProcessReplacing(RenderBlock);
    }
    running.SetChunk(loaded);
    const std::vector<float> afterLoad = RenderFirstOutput(running, signal, true);

    TwVst2TestHost created;
    ASSERT_NO_FATAL_FAILURE(Open(created));
    created.SetChunk(loaded);
    ExpectTheSameRender(GetParam(), afterLoad, RenderFirstOutput(created, signal, true),
                        LoadTolerance);
}

// UTF-8 of a VST 3 text, as the VST 2.4 side writes its texts.
std::string Utf8(const std::u16string& text) {
    std::string utf8;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size()) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (code < 0x80) {
            utf8.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            utf8.push_back(static_cast<char>(0xE0 | (code >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xF0 | (code >> 18)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return utf8;
}

// A VST 2.4 host lists the names VST 3 shows (in their first 24 characters; the VST 2.4 name
// may go on with the section VST 3 shows as a unit), and the value texts and units whole: at
// both ends, in between and at every declared step.
TEST_P(TwDeliverableVst2Test, TextsEqualTheVst3Ones) {
    TwVst2TestHost host;
    ASSERT_NO_FATAL_FAILURE(Open(host));
    TwVst3TestHost vst3;
    ASSERT_TRUE(vst3.Load(Vst3Bundle(GetParam()))) << vst3.GetError();
    ASSERT_TRUE(vst3.CreateInstance()) << vst3.GetError();
    constexpr std::size_t NameCharacters = 24;
    std::vector<std::string> failures;
    for (VstInt32 i = 0; i < host.NumParams(); ++i) {
        const Vst::ParameterInfo info = vst3.ParameterInfo(i);
        ASSERT_EQ(info.id, static_cast<Vst::ParamID>(i));
        const std::string name = Utf8(std::u16string(info.title).substr(0, NameCharacters));
        const std::string vst2Name = host.GetParameterName(i);
        if (vst2Name.compare(0, name.size(), name) != 0 || vst2Name.size() > NameCharacters) {
            failures.push_back("name " + std::to_string(i) + ": \"" + vst2Name + "\", VST 3 \"" +
                               name + "\"");
        }
        const std::string label = host.GetParameterLabel(i);
        if (!label.empty() && label != Utf8(std::u16string(info.units))) {
            failures.push_back(name + " units: \"" + label + "\", VST 3 \"" +
                               Utf8(std::u16string(info.units)) + "\"");
        }
        std::vector<float> values = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
        if (info.stepCount > 0 && info.stepCount <= MostStepsWalked) {
            for (Vst::int32 k = 1; k < info.stepCount; ++k) {
                values.push_back(static_cast<float>(static_cast<double>(k) / info.stepCount));
            }
        }
        for (float value : values) {
            host.SetParameter(i, value);
            const std::string shown = host.GetParameterDisplay(i);
            const std::string expected = Utf8(vst3.ParameterText(info.id, value));
            if (shown != expected) {
                failures.push_back(name + " at " + std::to_string(value) + ": \"" + shown +
                                   "\", VST 3 \"" + expected + "\"");
            }
        }
    }
    std::string listed;
    for (const std::string& failure : failures) {
        listed += "\n  " + failure;
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " texts:" << listed;
    EXPECT_EQ(host.TextOverruns(), 0);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, TwDeliverableVst2Test,
                         ::testing::ValuesIn(TwBuiltDeliverables()),
                         [](const auto& info) { return info.param; });

} // namespace
