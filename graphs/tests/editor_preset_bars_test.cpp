// The preset bars of the graph editors: the three buttons in the editor's own caption, the
// manager bound before them, and previous/next loading the stored presets into that editor.
#include "controls/core/caption_button.h"
#include "controls/lists/menu.h"
#include "controls/tests/control_test_fixture.h"
#include "graphs/area_editor.h"
#include "graphs/envelope/envelope_editor.h"
#include "layout/tests/modal_window_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "presets/preset_files.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One editor under test: the control whose caption holds the bar, its manager's operations, and
// a state of the edited object that a number stands for.
struct Subject {
    // Owns the editor. manager and access are plain pointers obtained through it, and the area
    // editor's set captures it raw, so the control has to stay alive for as long as any of them is
    // used.
    std::shared_ptr<TwControl> control;
    TwPresetManagerBase* manager = nullptr;
    TwPresetAccess* access = nullptr;
    // Brings the edited object into the state with this number; the tests use 0, 1 and 2.
    std::function<void(int)> set;
    // Measures the current state as a number for comparison. It need not equal the number given to
    // set: an envelope in state 2 has three points and reports 3.
    std::function<int()> get;
};

class TwEditorPresetBarsTest : public TwControlTest {
protected:
    // home is a member and so already exists when this body runs. The folder is made here because
    // the presets files are written into it later.
    TwEditorPresetBarsTest() { std::filesystem::create_directories(home.GetDataHome()); }

    // Two presets stored by the editor itself from states 1 and 2; then state 0.
    std::array<int, 3> WritePresets(Subject& subject) {
        // Indexed by state number, so states[1] and states[2] are what loading the first and the
        // second preset must bring back.
        std::array<int, 3> states{};
        TwXMLItem document("presets");
        for (int state = 1; state <= 2; ++state) {
            subject.set(state);
            states[static_cast<std::size_t>(state)] = subject.get();
            TwXMLItem* preset = document.AddSubItem("preset");
            preset->SetAttribute(
                "name", TwString("p").Concat(TwString::FromChars(std::to_string(state).c_str())));
            // The second argument is the preset's zero-based position: state 1 is stored as 0,
            // state 2 as 1. EXPECT is used because a fatal ASSERT cannot stand in a function that
            // returns a value.
            EXPECT_TRUE(subject.access->StorePreset(*preset, state - 1, nullptr, true));
        }
        SavePresetsFile(document, subject.manager->GetPresetsFilePath());
        // Leaves the edited object in a state that is in neither preset, so a later load has
        // something to change.
        subject.set(0);
        states[0] = subject.get();
        return states;
    }

    // Fires the button's click event directly, without mouse input or layout. The callers read the
    // edited object straight afterwards, so the handlers have to load the preset inside Fire and
    // not through a posted event.
    static void Click(TwCaptionButton& button) {
        TwOnItemParams<TwCaptionButton*> params;
        params.item = &button;
        button.clickEvent.Fire(params);
    }

    TemporaryHome home{"tw_editor_bars"};
    // The editors get these objects by reference or pointer. They live in the fixture, so they
    // outlast the editors, which are locals of the test bodies.
    TwAreasGraph areas;
    TwEnvelope envelope;
    std::array<float, 32> steps{};
    int stepCount = 4;
};

// Replaces the points by count new ones on a rising line; a count of 3 gives (0, 0), (0.1, 0.2)
// and (0.2, 0.4).
void SetPoints(TwEnvelope& target, int count) {
    target.Clear();
    for (int i = 0; i < count; ++i) {
        target.AddPoint(TwEnvelopePoint(0.1 * i, 0.2 * i));
    }
}

// Runs the same check on four editors. The makers are functions so that an editor is built only
// when its turn comes and is gone before the next one starts, which matters because two of them
// edit the same envelope.
TEST_F(TwEditorPresetBarsTest, BarInTheEditorsCaptionLoadsItsPresets) {
    std::vector<std::pair<const char*, std::function<Subject()>>> makers;
    makers.emplace_back("area editor", [this] {
        auto editor =
            std::make_shared<TwAreasGraphEditor>(nullptr, "TwEqualizerAreasEditor", areas);
        TwAreasGraphEditor* raw = editor.get();
        return Subject{editor, &raw->GetPresetManager(), &raw->GetPresetManager().GetAccess(),
                       [raw, this](int state) {
                           // Empties the graph through the editor before adding, so the result
                           // does not depend on the state before. The loop ends because each
                           // DeleteArea is expected to shrink areas.items.
                           while (!areas.items.empty()) {
                               raw->DeleteArea();
                           }
                           for (int i = 0; i < state; ++i) {
                               raw->AddArea();
                           }
                       },
                       [this] { return static_cast<int>(areas.items.size()); }};
    });
    makers.emplace_back("envelope editor control", [this] {
        auto editor = std::make_shared<TwEnvelopeEditorControl>(nullptr, "Envelope", &envelope);
        TwEnvelopeEditorControl* raw = editor.get();
        // One point more than the state number, so state 0 still has a point: the three states
        // measure 1, 2 and 3.
        return Subject{editor, &raw->GetPresetManager(), &raw->GetPresetManager().GetAccess(),
                       [this](int state) { SetPoints(envelope, state + 1); },
                       [this] { return envelope.GetPointCount(); }};
    });
    makers.emplace_back("envelope editor window", [this] {
        auto editor = std::make_shared<TwEnvelopeEditor>("EnvelopeEditor", "Envelope", envelope);
        TwEnvelopeEditor* raw = editor.get();
        return Subject{editor, &raw->GetPresetManager(), &raw->GetPresetManager().GetAccess(),
                       [this](int state) { SetPoints(envelope, state + 1); },
                       [this] { return envelope.GetPointCount(); }};
    });
    makers.emplace_back("step sequencer", [this] {
        auto editor = std::make_shared<TwStepSequencerEditor>("StepSequencerEditor", "Steps",
                                                              &stepCount, steps.data());
        TwStepSequencerEditor* raw = editor.get();
        return Subject{editor, &raw->GetPresetManager(), &raw->GetPresetManager().GetAccess(),
                       [this](int state) {
                           // Count and first value both change with the state, and get folds them
                           // into one number: 200, 301 and 402 for states 0, 1 and 2. A load that
                           // restored only one of the two would give another number.
                           stepCount = 2 + state;
                           steps[0] = static_cast<float>(state);
                       },
                       [this] { return stepCount * 100 + static_cast<int>(steps[0]); }};
    });
    // Parallel to makers by index; a new maker needs its name at the same position.
    const char* const expectedNames[] = {"TwEqualizerAreasEditor", "twenvelope", "twenvelope",
                                         "StepSequence"};

    for (std::size_t index = 0; index < makers.size(); ++index) {
        const char* what = makers[index].first;
        Subject subject = makers[index].second();
        EXPECT_EQ(Utf8(subject.manager->name), expectedNames[index]) << what;
        std::vector<std::string> names;
        for (const TwCaptionButton* button : subject.control->GetCaptionButtons()) {
            names.push_back(Utf8(button->name));
        }
        // Fatal, because the code below takes the previous and next buttons by their positions 1
        // and 2.
        ASSERT_EQ(names, (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext"}))
            << what;
        EXPECT_EQ(subject.manager->presetBarControl, subject.control.get()) << what;

        const std::array<int, 3> states = WritePresets(subject);
        // Equal states would let the checks after the clicks pass without any preset having been
        // loaded.
        ASSERT_NE(states[1], states[2]) << what;
        ASSERT_NE(states[0], states[1]) << what;
        TwCaptionButton& previous = *subject.control->GetCaptionButtons()[1];
        TwCaptionButton& next = *subject.control->GetCaptionButtons()[2];
        // Starts from the first preset, so next moves to index 1, which holds state 2, and
        // previous returns to index 0, which holds state 1.
        subject.manager->currentPresetIndex = 0;
        Click(next);
        EXPECT_EQ(subject.get(), states[2]) << what;
        Click(previous);
        EXPECT_EQ(subject.get(), states[1]) << what;
        // Whatever the clicks posted is handled while the editor still exists.
        RunPostedEvents();
        // Both envelope editors use the manager name twenvelope and therefore the same file;
        // without the removal the second would start with the presets of the first.
        std::filesystem::remove(home.GetDataHome() / (Utf8(subject.manager->name) + "presets.xml"));
    }
}

// The equalizer's Areas button: the preset menu first; a chosen preset applies without the
// editor, "Edit" (or no presets file) shows the editor, "Close" neither.
TEST(TwAreasPresetMenuTest, AppliesAChoiceOrShowsTheEditor) {
    OffscreenGui gui("TwAreasPresetMenuTest");
    TemporaryHome home{"tw_areas_menu"};
    std::filesystem::create_directories(home.GetDataHome());
    TwAreasGraph areas;
    TwAreasGraphEditor editor(nullptr, "TwEqualizerAreasEditor", areas);
    // Each run: the rows chosen in the menus that open (-1: the editor, which is ended).
    const auto run = [&](std::vector<int> rows) {
        std::vector<std::string> opened;
        ModalWindowDriver<TwControl> driver(*gui.windows);
        for (const int row : rows) {
            // The step runs later, inside RunPresetMenu, so row is captured by value. opened may
            // be a reference because it lives until run returns.
            driver.Then([row, &opened](TwControl& window) {
                if (auto* menu = dynamic_cast<TwMenu*>(&window)) {
                    opened.push_back("menu " + std::to_string(menu->GetItemCount()));
                    menu->SetCurrentItem(row, false);
                    menu->ChooseCurrentItem();
                } else {
                    opened.push_back(
                        dynamic_cast<TwAreasGraphEditor*>(&window) != nullptr ? "editor" : "other");
                    window.EndModal(2);
                }
            });
        }
        // Has to come before RunPresetMenu: the windows open and are answered inside that call,
        // and the log is returned right after it.
        driver.Start();
        editor.RunPresetMenu();
        EXPECT_FALSE(driver.TimedOutOnce());
        return opened;
    };
    EXPECT_EQ(run({-1}), std::vector<std::string>{"editor"}) << "no presets file yet";

    TwXMLItem document("presets");
    // The graph grows by one area per pass, so preset "one" holds one area and "two" holds two;
    // the area count later tells which was applied.
    for (int count = 1; count <= 2; ++count) {
        editor.AddArea();
        TwXMLItem* preset = document.AddSubItem("preset");
        preset->SetAttribute("name", count == 1 ? "one" : "two");
        ASSERT_TRUE(editor.StorePreset(*preset, 0, nullptr, true));
    }
    // A preset inside a directory gets no row of its own: the menu is still expected to have four.
    document.AddSubItem("Directory")->AddSubItem("preset")->SetAttribute("name", "inside");
    SavePresetsFile(document, editor.GetPresetManager().GetPresetsFilePath());
    // Back to an empty graph, so that the two areas after the first choice can only come from the
    // preset.
    editor.DeleteArea();
    editor.DeleteArea();

    // Rows 0 and 1 are the presets in file order, 2 is Edit and 3 is Close. Row 1 is chosen first,
    // then row 0, so the area count goes from 0 to 2 and then to 1.
    EXPECT_EQ(run({1}), std::vector<std::string>{"menu 4"}) << "two presets, Edit, Close";
    EXPECT_EQ(areas.items.size(), 2u);
    EXPECT_EQ(run({0}), std::vector<std::string>{"menu 4"});
    EXPECT_EQ(areas.items.size(), 1u);
    EXPECT_EQ(run({3}), std::vector<std::string>{"menu 4"}) << "Close";
    EXPECT_EQ(areas.items.size(), 1u);
    // Two windows open in one run, the menu and then the editor, so two steps are needed. The area
    // count stays at 1 because Edit applies no preset.
    EXPECT_EQ(run({2, -1}), (std::vector<std::string>{"menu 4", "editor"})) << "Edit";
    EXPECT_EQ(areas.items.size(), 1u);
    // Handles what is still queued before the editor and the graph are destroyed at the end of the
    // scope.
    gui.windows->ExecutePendingEvents();
}

// Envelope presets have no names: a row (a picture) only for presets of the graph's ranges.
TEST_F(TwEditorPresetBarsTest, EnvelopePresetsListOnlyForEqualRanges) {
    TwEnvelopeGraph graph;
    graph.SetEnvelope(&envelope, false);
    SetPoints(envelope, 3);
    TwXMLItem preset("preset");
    // The operations are called on the graph directly, so neither an editor nor a presets file
    // takes part.
    ASSERT_TRUE(TwPresetOperations<TwEnvelopeGraph>::StorePreset(graph, preset, 0, nullptr, false));
    EXPECT_EQ(preset.FindAttribute("name"), nullptr);
    TwContentRef content;
    ASSERT_TRUE(
        TwPresetOperations<TwEnvelopeGraph>::GetPresetContent(graph, preset, content, nullptr));
    EXPECT_FALSE(content.IsNull());
    // The preset was stored with the former maximum. A differing range only hides it from the
    // list; the load below still succeeds.
    envelope.maximumY = 2.0;
    EXPECT_FALSE(
        TwPresetOperations<TwEnvelopeGraph>::GetPresetContent(graph, preset, content, nullptr));
    // A single point, so that the three points after loading must come from the preset.
    SetPoints(envelope, 1);
    ASSERT_TRUE(TwPresetOperations<TwEnvelopeGraph>::LoadPreset(graph, preset, nullptr));
    EXPECT_EQ(envelope.GetPointCount(), 3);
    EXPECT_EQ(envelope.maximumY, 2.0) << "loading keeps the graph's ranges";
    RunPostedEvents();
}

} // namespace
