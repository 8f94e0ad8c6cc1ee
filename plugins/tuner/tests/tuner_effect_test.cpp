// The tuner: pass-through, the display of a detected pitch, the history rules and the smoke
// checks of the built library through both test hosts.
#include "plugins/tuner/tuner_audio_effect_plugin.h"

#include "controls/basic/static_controls.h"
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "testing/allocation_counter.h"
#include "testing/held_lock.h"
#include "testing/hosts/effect_smoke_checks.h"
#include "testing/hosts/test_home.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Plugin = TwTunerAudioEffectPlugin;
constexpr int Rate = 48000;

// The tone starts at phase 0 and i / Rate is its time in seconds, so Rate frames make one second.
std::vector<float> Sine(double hertz, int frames, double amplitude = 0.5) {
    std::vector<float> values(frames);
    for (int i = 0; i < frames; ++i) {
        values[i] =
            static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hertz * i / Rate));
    }
    return values;
}

// Runs stereo blocks of 256 frames (the same tone on both channels, separate output buffers);
// answers whether every output equalled its input.
bool Feed(Plugin& effect, const std::vector<float>& samples) {
    bool same = true;
    constexpr int Block = 256;
    std::vector<float> left(Block), right(Block), outLeft(Block), outRight(Block);
    // Only whole blocks are fed: of 48000 samples 187 blocks run, and the last 128 samples are
    // left out.
    for (std::size_t start = 0; start + Block <= samples.size(); start += Block) {
        std::copy(samples.begin() + start, samples.begin() + start + Block, left.begin());
        for (int i = 0; i < Block; ++i) {
            // The right channel carries the tone with its sign reversed. Swapped channels would
            // therefore fail the comparison, and a plain sum of both would be silence.
            right[i] = -left[i];
        }
        float* inputs[8] = {left.data(), right.data()};
        float* outputs[8] = {outLeft.data(), outRight.data()};
        effect.Process(nullptr, TwAudioBlock(inputs, outputs, Block, {1, 1, 2, 8}));
        // Process has already run by this point, so a mismatch stops further comparisons but not
        // the feeding.
        same = same && outLeft == left && outRight == right;
    }
    return same;
}

// The texts are the expected display parts: the note without octave, the rounded cents with their
// sign, and Hz with one decimal.
struct ToneCase {
    double hertz;
    const char* name;
    const char* cents;
    const char* frequency;
};

class TwTunerToneTest : public testing::TestWithParam<ToneCase> {};

TEST_P(TwTunerToneTest, ShowsNoteCentsAndFrequency) {
    const ToneCase& tone = GetParam();
    Plugin effect;
    effect.SetChannelsAndSampleRate(2, Rate);
    effect.CreateEditorContents(nullptr);
    EXPECT_TRUE(Feed(effect, Sine(tone.hertz, Rate)));
    // The blocks only publish a pitch; this call turns it into the display text.
    effect.ProcessUpdate();
    const std::string text = Utf8(effect.GetDisplayText());
    // Searching with the enclosing tags keeps "A" from matching "A#".
    EXPECT_NE(text.find(std::string("<l4>") + tone.name + "</l4>"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("<l1> ") + tone.cents + " cents</l1>"), std::string::npos)
        << text;
    EXPECT_NE(text.find(std::string("<l1>") + tone.frequency + " Hz</l1>"), std::string::npos)
        << text;
}

// Cents are 1200 log2(f / note): 445 Hz against 440 Hz is about 19.6, shown as +20, and 277.0 Hz
// lies about 1.1 below C# at 277.18 Hz, shown as -1.
INSTANTIATE_TEST_SUITE_P(Tones, TwTunerToneTest,
                         testing::Values(ToneCase{440.0, "A", "+0", "440.0"},
                                         ToneCase{445.0, "A", "+20", "445.0"},
                                         ToneCase{261.6256, "C", "+0", "261.6"},
                                         ToneCase{277.0, "C#", "-1", "277.0"}));

TEST(TwTunerTest, IndicatorSitsInTheMiddleAtThePitch) {
    Plugin effect;
    effect.CreateEditorContents(nullptr);
    // Hands the pitch to the display directly, so neither blocks nor a sample rate are needed. A
    // deviation of 0 cents is the middle of the range from -100 to 100.
    effect.UpdateDisplay(440.0);
    const std::string text = Utf8(effect.GetDisplayText());
    EXPECT_NE(text.find("value=0 min=-100 max=100"), std::string::npos) << text;
}

TEST(TwTunerTest, HistoryTakesNotesNearTheirPitchOnceInARow) {
    Plugin effect;
    const double a = 440.0;
    // 1200 cents make an octave, so 40 cents above 440 Hz is about 450.3 Hz, still nearest to A.
    const auto cents = [a](double c) { return a * std::exp2(c / 1200.0); };
    effect.UpdateDisplay(cents(40)); // an empty list takes any note
    effect.UpdateDisplay(a);         // the same note again: not repeated
    effect.UpdateDisplay(a * std::exp2(2.0 / 12) * std::exp2(0.3 / 12)); // B, 30 cents off
    effect.UpdateDisplay(a * std::exp2(2.0 / 12));                       // B
    effect.UpdateDisplay(0.0);                                           // no pitch
    EXPECT_EQ(Utf8(effect.GetHistoryText()), "A B");
    // 21 new notes in turn: the oldest drop out.
    for (int k = 0; k < 21; ++k) {
        // Even rounds give A# (one semitone above A) and odd ones C (three above), so no note
        // follows itself and each one is taken.
        effect.UpdateDisplay(a * std::exp2((k % 2 == 0 ? 1.0 : 3.0) / 12));
    }
    // With A and B there are 23 notes, of which the list keeps 20. A, B and the first A# have
    // dropped out, so the text starts with C and ends with A#.
    std::string expected = "C";
    for (int k = 0; k < 19; ++k) {
        expected += k % 2 == 0 ? " A#" : " C";
    }
    EXPECT_EQ(Utf8(effect.GetHistoryText()), expected);
}

TEST(TwTunerTest, WithoutAPitchTheTextStays) {
    Plugin effect;
    effect.SetChannelsAndSampleRate(1, Rate);
    effect.CreateEditorContents(nullptr);
    effect.UpdateDisplay(440.0);
    const TwString before = effect.GetDisplayText();
    // A second of silence goes through both steps, Process and ProcessUpdate, so the test covers
    // the missing pitch on its way to the display and not just UpdateDisplay.
    EXPECT_TRUE(Feed(effect, std::vector<float>(Rate, 0.0f)));
    effect.ProcessUpdate();
    EXPECT_EQ(Utf8(effect.GetDisplayText()), Utf8(before));
}

TEST(TwTunerTest, BlocksAllocateNothing) {
    Plugin effect;
    effect.SetChannelsAndSampleRate(2, Rate);
    const std::vector<float> tone = Sine(440.0, 8192);
    std::vector<float> left = tone, right = tone;
    float* channels[8] = {left.data(), right.data()};
    // Sizes from a single frame to 8192 in one call, so work that starts only once enough samples
    // have gathered is counted as well.
    for (int frames : {1, 7, 256, 8192}) {
        // Created after the buffers and anew for each size, so it counts the Process call alone.
        TwHeapAllocationCounter counter;
        effect.Process(nullptr, TwAudioBlock(channels, channels, frames, {1, 1, 2, 8}));
        EXPECT_EQ(counter.Allocations(), 0) << frames;
    }
    // Input and output are the same buffers here, so pass-through means that the samples are still
    // the original tone.
    EXPECT_EQ(left, tone);
}

// Without parameters of its own the state round trip carries the state document only.
TEST(TwTunerHostTest, PassesTheEffectSmokeChecks) {
    const TwEffectSmokeCase tuner{
        "TwTuner", TW_TUNER_VST2_FILE, TW_TUNER_VST3_FILE, 0x516A3139u /* "Qj19" */, 0, 0, 1.0f,
        1.0f};
    TwUseTemporaryTestHome();
    // The checks are called one by one because there is no parameter for a round trip to change;
    // the exchange of states below takes that place.
    tw_effect_smoke::CheckIdentity(tuner);
    tw_effect_smoke::CheckProcessing(tuner);
    tw_effect_smoke::CheckVst3Processing(tuner);

    TwVst2TestHost vst2;
    TwVst3TestHost vst3;
    ASSERT_TRUE(tw_effect_smoke::OpenVst2(vst2, tuner));
    ASSERT_TRUE(tw_effect_smoke::OpenVst3(vst3, tuner, 48000.0, 512));
    vst2.Start(48000.0f, 512);
    // The state crosses the formats: what the VST2 host saves must load in the VST3 host, and the
    // state read back there must load in VST2 again. The checks for empty data keep the exchange
    // from passing with nothing in it.
    const std::vector<char> chunk = vst2.GetChunk();
    ASSERT_FALSE(chunk.empty());
    ASSERT_EQ(vst3.SetComponentState(chunk), Vst::kResultOk);
    const std::vector<char> back = vst3.GetComponentState();
    ASSERT_FALSE(back.empty());
    EXPECT_NE(vst2.SetChunk(back), 0);
}

} // namespace

namespace {

// An interface function for the tuner class, passed by address when the fixture creates its
// instance.
std::intptr_t TunerInterface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<TwTunerAudioEffectPlugin>(effect, code, message);
}

// The deliverable's plug-in with the headless window system its editor opens in.
class TwTunerEditorTest : public testing::Test {
protected:
    // The temporary home is set up before the plug-in is created. A cast to an unexpected type
    // leaves effect null, which SetUp reports, since a fatal assertion cannot be used in a
    // constructor.
    TwTunerEditorTest() {
        TwUseTemporaryTestHome();
        plugin.reset(
            TwCreateDeliverablePluginInstance(TwDeliverableRow("TwTuner"), &TunerInterface));
        adapter = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
        effect = adapter != nullptr ? dynamic_cast<Plugin*>(adapter->GetEffect()) : nullptr;
    }
    void SetUp() override { ASSERT_NE(effect, nullptr); }

    // Members are destroyed in reverse order, so the plug-in goes before the window system its
    // editor opened in. adapter and effect only point into what plugin owns.
    TwHeadlessEditorGui gui;
    std::unique_ptr<TwAudioPlugin> plugin;
    TwAudioEffectPluginToAudioPluginAdapter* adapter = nullptr;
    Plugin* effect = nullptr;
};

} // namespace

TEST_F(TwTunerEditorTest, LogShowsTheDetectedNoteWithItsCents) {
    ASSERT_NE(TwHeadlessEditorGui::Open(*adapter), nullptr);
    TwStatic* log = effect->GetLog();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetName(), TwString("Log"));
    // Remembers the document shown before any pitch, to be compared by address with the one after
    // the update.
    const TwSTML* empty = log->GetContent().GetData()->richText.get();
    effect->SetChannelsAndSampleRate(2, Rate);
    ASSERT_TRUE(Feed(*effect, Sine(440.0, Rate)));
    effect->ProcessUpdate();
    // The static shows a new document made from the display text.
    const TwSTML* shownDocument = log->GetContent().GetData()->richText.get();
    EXPECT_NE(shownDocument, nullptr);
    EXPECT_NE(shownDocument, empty);
    const std::string shown = Utf8(effect->GetDisplayText());
    EXPECT_NE(shown.find('A'), std::string::npos) << shown;
    EXPECT_NE(shown.find("+0 cents"), std::string::npos) << shown;
    EXPECT_NE(shown.find("440.0 Hz"), std::string::npos) << shown;
    adapter->DestroyEditor();
    // The log goes with the editor, and the effect must not keep a pointer to it.
    EXPECT_EQ(effect->GetLog(), nullptr);
}

// The editor's updates and paints run beside the blocks and never wait for the processing lock:
// the display reads only the pitch the blocks published.
TEST_F(TwTunerEditorTest, UpdatesBesideRunningBlocksTakeNoLock) {
    TwEffectEditorRoot* root = TwHeadlessEditorGui::Open(*adapter);
    ASSERT_NE(root, nullptr);
    {
        // Held for the setup because the editor is already open, as the processing lock guards the
        // state that the blocks use.
        TwLocker locker(effect->GetLock());
        effect->SetChannelsAndSampleRate(2, Rate);
    }
    const std::vector<float> tone = Sine(440.0, Rate);
    TwBitmap pixels;
    // One round of editor work: the update that reads the published pitch, then a full paint.
    const auto paint = [&] {
        effect->ProcessUpdate();
        TwHeadlessEditorGui::Capture(*root, pixels);
    };
    TwUpdateBesideBlocks(
        [&] {
            for (int round = 0; round < 4; ++round) {
                // Holds the lock for a whole second of audio at a time, not block by block, so an
                // update that needed it would have long waits.
                TwLocker locker(effect->GetLock());
                Feed(*effect, tone);
            }
        },
        paint);
    // Repeats the check without depending on timing: the lock is held throughout, so paint returns
    // only if it never asks for it.
    EXPECT_TRUE(TwReturnsWhileLockHeld(effect->GetLock(), paint));
    EXPECT_NEAR(effect->GetPitch(), 440.0, 2.0);
    const std::string shown = Utf8(effect->GetDisplayText());
    // Leaves the decimal open, because the detected pitch may be slightly off 440 Hz.
    EXPECT_NE(shown.find("440."), std::string::npos) << shown;
    adapter->DestroyEditor();
}
