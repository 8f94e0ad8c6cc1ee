// The auto-pitch editor's contents, headless: the keyboard, the root buttons, the scale type and
// "Reset" editing the Scale the host reads, and the indicator's note and bars.
#include "plugins/auto_pitch/auto_pitch_audio_effect_plugin.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/tests/synthetic_events.h"
#include "controls/value/selector.h"
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "graphs/meters/piano.h"
#include "plugins/auto_pitch/tests/pitch_test_signals.h"
#include "testing/held_lock.h"
#include "testing/hosts/test_home.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Plugin = TwAutoPitchAudioEffectPlugin;
using Scale = std::array<bool, Plugin::NotesPerOctave>;

// Checks that the editor's controls, the effect and the host agree on the scale, and that the
// indicator shows the detected note. The fixture creates the plugin through its adapter, opens a
// headless editor on it and looks up the host's parameter index of every note. Tests then act on a
// control, pump the event queues and compare the parameters the host reads with the expected
// scale. Some actions are repeated while the processing lock is held, to show that the GUI side
// does not wait for it. The last two tests call the indicator's formatting functions directly and
// need no editor.
std::intptr_t Interface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<Plugin>(effect, code, message);
}

// Searches depth first, the given control before its children, and returns the first match; with a
// repeated name the later controls are never reached. Null when nothing matches.
TwControl* FindNamed(TwControl& control, const char* name) {
    if (control.GetName() == TwString(name)) {
        return &control;
    }
    for (TwControl* child : control.GetChildren()) {
        if (TwControl* found = FindNamed(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

class TwAutoPitchEditorTest : public ::testing::Test {
protected:
    // Each step dereferences what the one before it produced, hence the fatal assertions: a
    // failure here skips the test body, but TearDown still runs.
    void SetUp() override {
        TwUseTemporaryTestHome();
        plugin.reset(
            TwCreateDeliverablePluginInstance(TwDeliverableRow("TwAutoPitch"), &Interface));
        ASSERT_NE(plugin, nullptr);
        adapter = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
        ASSERT_NE(adapter, nullptr);
        effect = dynamic_cast<Plugin*>(adapter->GetEffect());
        ASSERT_NE(effect, nullptr);
        root = TwHeadlessEditorGui::Open(*adapter);
        ASSERT_NE(root, nullptr);
        // The host's index of each note's switch.
        for (int index = 0; index < plugin->GetParameterCount(); ++index) {
            int sub = 0;
            // The lookup also yields the position within the scale adapter, which is the note
            // number. Storing the index per note spares the tests from assuming where the notes
            // lie among the host's parameters.
            if (plugin->FindAutomationAdapter(index, sub) == &effect->GetScaleAdapter()) {
                hostIndex[sub] = index;
            }
        }
    }
    void TearDown() override {
        // The adapter is still null when SetUp stopped early. A test may already have destroyed
        // the editor itself, so this can be the second call.
        if (adapter != nullptr) {
            adapter->DestroyEditor();
        }
    }
    void Pump() {
        // Events queued by ProcessEvents are executed in the next round at the earliest, so one
        // round would not carry a chain of events to its end.
        for (int round = 0; round < 5; ++round) {
            gui.GetWindows().ExecutePendingEvents();
            gui.GetWindows().GetWindowSystem().ProcessEvents();
        }
    }
    // The Scale as the host reads it.
    Scale HostScale() {
        Scale scale{};
        for (int note = 0; note < Plugin::NotesPerOctave; ++note) {
            // The host reads a switch as a number; anything above one half counts as on.
            scale[note] = plugin->GetParameter(hostIndex[note]) > 0.5;
        }
        return scale;
    }
    // A left press on the keyboard over a key.
    void PressKey(int key) {
        TwPiano* piano = effect->GetKeyboard();
        const TwRect rect = piano->GetClientRect();
        // Tries a row just above the label strip first, then one near the top edge for keys that
        // do not reach down that far, as the black keys of a piano do not.
        for (int y : {rect.bottom - TwPiano::LabelStrip - 4, rect.top + 8}) {
            for (int x = rect.left; x < rect.right; ++x) {
                if (piano->KeyAt(x, y) == key) {
                    // The key was found in client coordinates, while the event is sent in window
                    // coordinates, hence the added origin.
                    const TwPoint origin = piano->GetWindowOrigin();
                    piano->OnEvent(TwSyntheticEvents::Mouse(TwSystemEvent::LeftButtonDown,
                                                            x + origin.x, y + origin.y));
                    // The release completes the click, so no button is left held when the next key
                    // is pressed.
                    piano->OnEvent(TwSyntheticEvents::Mouse(TwSystemEvent::LeftButtonUp,
                                                            x + origin.x, y + origin.y));
                    Pump();
                    return;
                }
            }
        }
        ADD_FAILURE() << "no point of key " << key;
    }
    void ClickRoot(const char* name) {
        auto* button = dynamic_cast<TwButton*>(FindNamed(*root->GetWindow(), name));
        // A fatal assertion in a helper leaves the helper only; the calling test goes on and its
        // own comparison then fails as well.
        ASSERT_NE(button, nullptr) << name;
        button->clickEvent.Fire(TwOnClickParams{});
        Pump();
    }

    // Declared before the plugin and so destroyed after it: the GUI still exists while the plugin
    // is torn down.
    TwHeadlessEditorGui gui;
    std::unique_ptr<TwAudioPlugin> plugin;
    // The adapter, the effect and the root are borrowed pointers. The root belongs to one opened
    // editor and has to be fetched again after a reopening.
    TwAudioEffectPluginToAudioPluginAdapter* adapter = nullptr;
    Plugin* effect = nullptr;
    TwEffectEditorRoot* root = nullptr;
    std::array<int, Plugin::NotesPerOctave> hostIndex{};
};

// Index 0 is C and index 11 is B, whatever root is chosen.
constexpr Scale All = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

TEST_F(TwAutoPitchEditorTest, ContentsAreBuiltAndForgottenWithTheEditor) {
    TwPiano* piano = effect->GetKeyboard();
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(piano->GetOctaveCount(), 1);
    EXPECT_FALSE(piano->IsScrollable());
    ASSERT_NE(FindNamed(*root->GetWindow(), "Scale"), nullptr);
    auto* selector = dynamic_cast<TwSelector*>(FindNamed(*root->GetWindow(), "ScaleType"));
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetCount(), Plugin::ScaleTypeCount);
    for (const char* name : {"C", "C#", "F#", "B"}) {
        EXPECT_NE(dynamic_cast<TwButton*>(FindNamed(*root->GetWindow(), name)), nullptr) << name;
    }
    ASSERT_NE(effect->GetIndicator(), nullptr);
    EXPECT_EQ(effect->GetIndicator()->GetName(), TwString("Log"));
    EXPECT_NE(effect->GetIndicator()->GetContent().GetData()->richText, nullptr);
    adapter->DestroyEditor();
    // The effect has to drop its pointers to controls that went away with the editor; the calls
    // below would otherwise reach them.
    EXPECT_EQ(effect->GetKeyboard(), nullptr);
    EXPECT_EQ(effect->GetIndicator(), nullptr);
    // Without an editor the refresh and the GUI-side update do nothing.
    effect->RefreshIndicator();
    effect->ProcessUpdate();
}

// The notes are edited in the scale panel only: the automatic panel has no control for them but
// keeps those of the records, and host automation of a note still reaches the Scale and the
// keyboard.
TEST_F(TwAutoPitchEditorTest, NotesAreLeftOutOfTheAutomaticPanel) {
    int recordControls = 0;
    for (int index = 0; index < plugin->GetParameterCount(); ++index) {
        int sub = 0;
        if (plugin->FindAutomationAdapter(index, sub) == &effect->GetScaleAdapter()) {
            EXPECT_EQ(root->FindParameterControl(index), nullptr) << "note " << sub;
        } else if (root->FindParameterControl(index) != nullptr) {
            ++recordControls;
        }
    }
    // Depth, Speed, Detune, Dry/wet, Width, Keep formants, Formant shift.
    EXPECT_EQ(recordControls, 7);

    // The Scale changes at once, but the keyboard is read only after ProcessUpdate, which carries
    // the change to the GUI. Note 5 checks that the neighbouring key stays on.
    plugin->SetParameter(hostIndex[4], 0.0, 0);
    EXPECT_FALSE(effect->GetScaleFlag(4));
    EXPECT_EQ(plugin->GetParameterName(hostIndex[4]), TwString("E"));
    effect->ProcessUpdate();
    EXPECT_EQ(effect->GetKeyboard()->GetSelection()[4], 0);
    EXPECT_EQ(effect->GetKeyboard()->GetSelection()[5], 1);
    // The reopened editor leaves them out as well.
    adapter->DestroyEditor();
    root = TwHeadlessEditorGui::Open(*adapter);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->FindParameterControl(hostIndex[0]), nullptr);
    EXPECT_NE(effect->GetKeyboard(), nullptr);
}

// Keys toggle scale notes; the host reads each change.
TEST_F(TwAutoPitchEditorTest, KeysToggleTheNotesTheHostReads) {
    struct Case {
        int key;
        Scale expected;
    };
    // The cases build on each other: every row keeps the effect of the earlier presses, and the
    // last one presses key 1 again to switch it back on.
    const Case cases[] = {
        {1, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {11, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {0, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {1, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
    };
    ASSERT_EQ(HostScale(), All);
    for (const Case& c : cases) {
        PressKey(c.key);
        EXPECT_EQ(HostScale(), c.expected) << "key " << c.key;
        for (int note = 0; note < Plugin::NotesPerOctave; ++note) {
            EXPECT_EQ(effect->GetScaleFlag(note), c.expected[note]) << note;
        }
    }
}

TEST_F(TwAutoPitchEditorTest, RootButtonsApplyTheChosenScaleTypeAndResetRestoresAll) {
    struct Case {
        int type;
        const char* root;
        Scale expected;
    };
    // The flags stay in C order, so a scale wraps around the end: type 1 on D is D E F# G A B C#,
    // which sets indices 2, 4, 6, 7, 9, 11 and then 1.
    const Case cases[] = {
        // A minor: A B C D E F G.
        {2, "A", {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1}},
        {1, "D", {0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1}},
        {3, "C", {1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0}},
        {0, "F#", All},
    };
    auto* selector = dynamic_cast<TwSelector*>(FindNamed(*root->GetWindow(), "ScaleType"));
    ASSERT_NE(selector, nullptr);
    for (const Case& c : cases) {
        // A new type alone changes nothing; the root button applies it.
        const Scale before = HostScale();
        selector->SetSelectedRef(TwStateRef<std::int32_t>::Value(c.type), true);
        Pump();
        EXPECT_EQ(effect->GetScaleType(), c.type);
        EXPECT_EQ(HostScale(), before);
        // A click handler that waited for the processing lock would not return here, and in use it
        // would wait for the running block.
        EXPECT_TRUE(TwReturnsWhileLockHeld(effect->GetLock(), [&] { ClickRoot(c.root); }));
        EXPECT_EQ(HostScale(), c.expected) << c.root;
    }

    // Type 0 is still selected from the last case, so this click keeps all notes on. The click on
    // E then applies type 2, which gives the reset something to undo.
    ClickRoot("A");
    selector->SetSelectedRef(TwStateRef<std::int32_t>::Value(2), true);
    ClickRoot("E");
    ASSERT_NE(HostScale(), All);
    auto* scale = FindNamed(*root->GetWindow(), "Scale");
    ASSERT_NE(scale, nullptr);
    ASSERT_FALSE(scale->GetCaptionButtons().empty());
    // The button is taken by position: another caption button placed in front of it would be fired
    // instead.
    TwCaptionButton* reset = scale->GetCaptionButtons().front();
    // The reset waits for no running block; the next block renews the detectors.
    EXPECT_TRUE(TwReturnsWhileLockHeld(effect->GetLock(), [&] {
        reset->clickEvent.Fire({nullptr, reset});
        Pump();
    }));
    EXPECT_EQ(HostScale(), All);
}

// The indicator follows what the blocks detect: a 30 cents sharp A shows A, and an update with
// nothing new keeps the document it shows.
TEST_F(TwAutoPitchEditorTest, IndicatorFollowsTheDetectedNote) {
    constexpr int Rate = 48000;
    effect->SetChannelsAndSampleRate(1, Rate);
    // The value is written straight into the parameter, past the host's SetParameter, so the
    // effect is told of the change by hand.
    effect->GetParameter(Plugin::DepthIndex).floating.value = 0.0;
    effect->OnParametersChanged();
    const TwSTML* before = effect->GetIndicator()->GetContent().GetData()->richText.get();
    // About 447.7 Hz. The length is 188 whole blocks of 256, 48128 samples or just over a second,
    // so the last block ends exactly at the end of the vector.
    std::vector<float> samples = TestSine(440.0 * std::exp2(30.0 / 1200), Rate, 256 * 188);
    // The blocks run on their own thread, under the processing lock as the runtime runs them,
    // beside the editor's updates and paints.
    TwBitmap pixels;
    const auto paint = [&] {
        effect->ProcessUpdate();
        TwHeadlessEditorGui::Capture(*root, pixels);
    };
    TwUpdateBesideBlocks(
        [&] {
            // Only slot 0 gets a buffer, matching the single channel set above; the others stay
            // null.
            float* slots[8] = {};
            for (std::size_t start = 0; start < samples.size(); start += 256) {
                slots[0] = samples.data() + start;
                // Taken anew for each block and released at the end of the iteration, so the lock
                // is free between blocks.
                TwLocker locker(effect->GetLock());
                effect->Process(nullptr, TwAudioBlock(slots, slots, 256, {1, 1, 1, 8}));
            }
        },
        paint);
    // In this numbering 48 is C, so 57, nine semitones higher, is A. The cents below are measured
    // from this note.
    ASSERT_EQ(effect->GetChosenNote(), 57);
    // Paints once more after the last block, so the indicator has caught up before it is read, and
    // does so with the lock held.
    EXPECT_TRUE(TwReturnsWhileLockHeld(effect->GetLock(), paint));
    const TwSTML* shown = effect->GetIndicator()->GetContent().GetData()->richText.get();
    EXPECT_NE(shown, before);
    const int cents = Plugin::IndicatorCents(effect->GetInputNote(), 57);
    // The true offset is 30 cents; the margin of 10 on either side leaves room for the detector's
    // error.
    EXPECT_GT(cents, 20);
    EXPECT_LT(cents, 40);
    effect->ProcessUpdate();
    // Comparing the pointers rather than the text shows that the document was kept and not rebuilt
    // with equal contents.
    EXPECT_EQ(effect->GetIndicator()->GetContent().GetData()->richText.get(), shown);
}

TEST(TwAutoPitchIndicatorTest, CentsRoundHalfUpAndStayWithinFifty) {
    struct Case {
        double note;
        int chosen;
        int cents;
    };
    // An offset of 0.125 is exact in binary, so 12.5 and -12.5 are true halves: they round up to
    // 13 and -12. Offsets of 70 and -80 cents are held at 50 and -50, and a chosen note of -1
    // gives 0 whatever the input.
    const Case cases[] = {
        {48.0, 48, 0},   {48.125, 48, 13}, {47.875, 48, -12}, {48.7, 48, 50},
        {47.2, 48, -50}, {60.49, 60, 49},  {60.3, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Plugin::IndicatorCents(c.note, c.chosen), c.cents) << c.note << " " << c.chosen;
    }
}

TEST(TwAutoPitchIndicatorTest, MarkupShowsTheNoteAndBothBars) {
    const std::string fresh = Utf8(Plugin::FormatIndicator(48, 48.0, 48.0));
    EXPECT_NE(fresh.find("<l3>C</l3>"), std::string::npos) << fresh;
    EXPECT_NE(fresh.find("value=0 min=-100 max=100 color=550000EE"), std::string::npos) << fresh;
    EXPECT_NE(fresh.find("value=0 min=-100 max=100 color=005500EE"), std::string::npos) << fresh;

    // The two bars take different arguments: 57.125 is 12.5 cents above the note and shows as 13
    // in the first, 56.9 is 10 below it and shows as -10 in the second.
    const std::string tuned = Utf8(Plugin::FormatIndicator(57, 57.125, 56.9));
    EXPECT_NE(tuned.find("<l3>A</l3>"), std::string::npos) << tuned;
    EXPECT_NE(tuned.find("value=13 min=-100 max=100 color=550000EE"), std::string::npos) << tuned;
    EXPECT_NE(tuned.find("value=-10 min=-100 max=100 color=005500EE"), std::string::npos) << tuned;

    // Without a chosen note the name is empty and the bar rests at 0, although the notes passed in
    // are not whole.
    const std::string none = Utf8(Plugin::FormatIndicator(-1, 50.3, 50.1));
    EXPECT_NE(none.find("<l3></l3>"), std::string::npos) << none;
    EXPECT_NE(none.find("value=0 min=-100 max=100 color=550000EE"), std::string::npos) << none;
}

} // namespace
