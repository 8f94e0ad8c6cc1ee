// Every text a shape shows, typed back, gives the shape that shows it: through the plug-in's
// typed-value reading a host uses, for every shape parameter of every deliverable, and in the
// "Main shape" value box of every signal-generator editor an editor opens.
#include "controls/core/control.h"
#include "controls/value/tracker.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "envelopes/signal_generator.h"
#include "graphs/envelope/signal_generator_editor.h"
#include "plugin/audio_plugin.h"
#include "plugins/editor_golden/editor_deliverables.h"
#include "testing/hosts/test_home.h"
#include "testing/string_text.h"
#include "xml/values/value.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using tw_editor_deliverables::Deliverable;
using tw_editor_deliverables::Deliverables;

constexpr int LastShape = TwSignalGenerator::ShapeCount - 1;
constexpr int Percents = 100;

// Every text a shape position shows: each shape's name and each whole-percent blend of two
// neighbours, with the position that shows it.
struct ShapeText {
    double position;
    TwString text;
};

std::vector<ShapeText> EveryShapeText() {
    std::vector<ShapeText> texts;
    for (int index = 0; index <= LastShape; ++index) {
        for (int percent = 0; percent < (index < LastShape ? Percents : 1); ++percent) {
            const double position = index + static_cast<double>(percent) / Percents;
            texts.push_back({position, TwSignalGenerator::GetShapeText(position)});
        }
    }
    return texts;
}

// Failures listed in one message, at most a few of them.
class Failures {
public:
    void Add(const std::string& failure) {
        ++count;
        constexpr int Listed = 12;
        if (count <= Listed) {
            listed += "\n  " + failure;
        }
    }
    int Count() const noexcept { return count; }
    const std::string& Listed() const noexcept { return listed; }

private:
    int count = 0;
    std::string listed;
};

class ShapeTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TwUseTemporaryTestHome(); }
    TwHeadlessEditorGui gui;
};

TEST_F(ShapeTextTest, EveryShapeParameterReadsEveryTextItShowsBack) {
    const std::vector<ShapeText> texts = EveryShapeText();
    ASSERT_EQ(texts.size(), 16u + 15u * 99u);
    int parameters = 0;
    Failures failures;
    for (const Deliverable& deliverable : Deliverables) {
        std::unique_ptr<TwAudioPlugin> plugin(
            deliverable.create(*deliverable.row, deliverable.interfaceFunction));
        ASSERT_NE(plugin, nullptr);
        for (int index = 0; index < plugin->GetParameterCount(); ++index) {
            // A shape parameter shows the first shape at 0 and the last at 1.
            if (!(plugin->GetParameterValueNameFrom01(index, 0.0) == texts.front().text) ||
                !(plugin->GetParameterValueNameFrom01(index, 1.0) == texts.back().text)) {
                continue;
            }
            ++parameters;
            const std::string name =
                std::string(deliverable.row->name) + " " + Utf8(plugin->GetParameterName(index));
            for (const ShapeText& shown : texts) {
                const double x = shown.position / LastShape;
                ASSERT_TRUE(plugin->GetParameterValueNameFrom01(index, x) == shown.text);
                const double parsed = plugin->ParseParameterValueName(index, shown.text);
                const TwString again = plugin->GetParameterValueNameFrom01(index, parsed);
                if (!(again == shown.text)) {
                    failures.Add(name + ": \"" + Utf8(shown.text) + "\" reads back as \"" +
                                 Utf8(again) + "\"");
                }
            }
        }
    }
    EXPECT_EQ(parameters, 13);
    EXPECT_EQ(failures.Count(), 0) << failures.Listed();
}

// The signal-generator editors among the control and its descendants.
void CollectShapeEditors(TwControl& control, std::vector<TwSignalGeneratorEditor*>& editors) {
    if (auto* editor = dynamic_cast<TwSignalGeneratorEditor*>(&control)) {
        editors.push_back(editor);
    }
    for (TwControl* child : control.GetChildren()) {
        CollectShapeEditors(*child, editors);
    }
}

TEST_F(ShapeTextTest, EveryMainShapeBoxReadsEveryShapeTextBack) {
    const std::vector<ShapeText> texts = EveryShapeText();
    int boxes = 0;
    Failures failures;
    for (const Deliverable& deliverable : Deliverables) {
        std::unique_ptr<TwAudioPlugin> plugin(
            deliverable.create(*deliverable.row, deliverable.interfaceFunction));
        auto* adapter = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
        ASSERT_NE(adapter, nullptr);
        TwEffectEditorRoot* root = TwHeadlessEditorGui::Open(*adapter);
        ASSERT_NE(root, nullptr);
        std::vector<TwSignalGeneratorEditor*> editors;
        CollectShapeEditors(*root->GetWindow(), editors);
        for (TwSignalGeneratorEditor* editor : editors) {
            TwTracker* box = editor->GetShapeTracker();
            ASSERT_NE(box, nullptr);
            TwValue* value = box->GetValue();
            ASSERT_NE(value, nullptr);
            ++boxes;
            for (const ShapeText& shown : texts) {
                // From another shape, so that a text read as no shape at all shows.
                const ShapeText& other = shown.position < 1.0 ? texts.back() : texts.front();
                value->SetDisplayText(other.text);
                value->SetDisplayText(shown.text);
                if (!(value->GetDisplayText() == shown.text)) {
                    failures.Add(std::string(deliverable.row->name) + " " +
                                 Utf8(editor->GetName()) + ": \"" + Utf8(shown.text) +
                                 "\" reads back as \"" + Utf8(value->GetDisplayText()) + "\"");
                }
            }
        }
        adapter->DestroyEditor();
    }
    EXPECT_GT(boxes, 0);
    EXPECT_EQ(failures.Count(), 0) << failures.Listed();
}

} // namespace
