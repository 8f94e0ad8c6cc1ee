// Layout facts of every deliverable's editor at its default size, opened headless as the golden
// renders open it: children lie inside their parents, no strip across a bare container is left
// without a control, and the shell's value boxes hold their widest texts.
#include "controls/basic/button.h"
#include "controls/basic/control_value.h"
#include "controls/core/control.h"
#include "controls/core/style.h"
#include "controls/value/switcher.h"
#include "controls/value/tracker.h"
#include "effect/editor/editor_frame.h"
#include "effect/editor/parameter_value.h"
#include "effect/editor/plugin_parameters.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "plugin/audio_plugin.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin_description.h"
#include "plugins/editor_golden/editor_deliverables.h"
#include "testing/hosts/test_home.h"
#include "testing/string_text.h"
#include "windows/drawer.h"
#include "xml/values/name_table_gui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tw_editor_deliverables {

// Failures name the deliverable.
void PrintTo(const Deliverable& deliverable, std::ostream* out) {
    *out << deliverable.row->name;
}

} // namespace tw_editor_deliverables

namespace {

using tw_editor_deliverables::Deliverable;
using tw_editor_deliverables::Deliverables;

// Wider than the layouts' spacing between two controls, narrower than any control.
constexpr int WidestGap = 12;

// A shown control and its rectangle in top-window coordinates.
struct Placed {
    TwControl* control;
    TwRect rect;
};

// The shown controls from `control` down; a collapsed control's children lie under the caption
// it shows and are left out.
void Collect(TwControl& control, int x, int y, std::vector<Placed>& placed) {
    if (!control.IsShown()) {
        return;
    }
    TwRect rect = control.GetWindowRect();
    rect = {x + rect.left, y + rect.top, x + rect.right, y + rect.bottom};
    placed.push_back({&control, rect});
    if (control.GetFlags().IsCollapsed()) {
        return;
    }
    for (TwControl* child : control.GetChildren()) {
        Collect(*child, rect.left, rect.top, placed);
    }
}

std::string Path(const TwControl& control) {
    std::string path = Utf8(control.GetName());
    for (const TwControl* up = control.GetParent(); up != nullptr; up = up->GetParent()) {
        path = Utf8(up->GetName()) + "/" + path;
    }
    return path;
}

bool Within(const TwControl& control, const char* name) {
    for (const TwControl* up = &control; up != nullptr; up = up->GetParent()) {
        if (up->GetName() == TwString(name)) {
            return true;
        }
    }
    return false;
}

// The longest run of rows from first to last that none of the row ranges covers.
int LongestUncoveredRun(int first, int last, std::vector<std::pair<int, int>> ranges) {
    std::sort(ranges.begin(), ranges.end());
    int longest = 0;
    int next = first; // the first row not covered so far
    for (const auto& [from, to] : ranges) {
        if (from > next) {
            longest = std::max(longest, std::min(from, last + 1) - next);
        }
        next = std::max(next, to + 1);
    }
    return std::max(longest, last + 1 - next);
}

class EditorLayoutTest : public ::testing::TestWithParam<Deliverable> {
protected:
    static void SetUpTestSuite() { TwUseTemporaryTestHome(); }

    void SetUp() override {
        const Deliverable& deliverable = GetParam();
        plugin.reset(deliverable.create(*deliverable.row, deliverable.interfaceFunction));
        adapter = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
        ASSERT_NE(adapter, nullptr);
        TwEffectEditorRoot* root = TwHeadlessEditorGui::Open(*adapter);
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->GetWindow(), nullptr);
        Collect(*root->GetWindow(), 0, 0, placed);
    }
    void TearDown() override {
        if (adapter != nullptr) {
            adapter->DestroyEditor();
        }
    }

    TwHeadlessEditorGui gui;
    std::unique_ptr<TwAudioPlugin> plugin;
    TwAudioEffectPluginToAudioPluginAdapter* adapter = nullptr;
    std::vector<Placed> placed;
};

TEST_P(EditorLayoutTest, ChildrenLieInsideTheirParents) {
    for (const Placed& child : placed) {
        const TwControl* parent = child.control->GetParent();
        if (parent == nullptr) {
            continue;
        }
        const TwPoint size = parent->GetEffectiveSize();
        const TwRect rect = child.control->GetWindowRect();
        EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right < size.x && rect.bottom < size.y)
            << Path(*child.control) << " at " << rect.left << "," << rect.top << " " << rect.right
            << "," << rect.bottom << " in " << size.x << "x" << size.y;
    }
}

// A bare container (the window, a container without pixels of its own) shows background only
// between its children: a strip of rows across it that no child reaches is an empty band.
TEST_P(EditorLayoutTest, NoBandAcrossABareContainerIsLeftEmpty) {
    for (const Placed& box : placed) {
        const int type = box.control->GetControlType();
        if (type != TwControlType::Empty && type != TwControlType::Window) {
            continue;
        }
        std::vector<std::pair<int, int>> rows;
        for (const TwControl* child : box.control->GetChildren()) {
            if (child->IsShown()) {
                const TwRect rect = child->GetWindowRect();
                rows.emplace_back(box.rect.top + rect.top, box.rect.top + rect.bottom);
            }
        }
        if (!rows.empty()) {
            EXPECT_LE(LongestUncoveredRun(box.rect.top, box.rect.bottom, rows), WidestGap)
                << Path(*box.control);
        }
    }
}

TEST_P(EditorLayoutTest, ShellValueBoxesHoldTheirWidestText) {
    for (const Placed& shown : placed) {
        auto* tracker = dynamic_cast<TwTracker*>(shown.control);
        if (tracker == nullptr || tracker->GetValue() == nullptr ||
            !(Within(*tracker, "MultiParameters") || Within(*tracker, "MainPluginParameters"))) {
            continue;
        }
        TwRect box = TwEmptyRect;
        tracker->GetStyle()->GetValueButtonRect(box, *tracker);
        if (box.right >= box.left) {
            EXPECT_GT(box.right - box.left + 1, tracker->MeasureWidestValueText())
                << Path(*tracker);
        }
    }
}

// Every value box of the automatic parameter panel (knobs, trackers, switchers) holds the text
// of its parameter at the lowest, the highest and the default value, in both layouts.
TEST_P(EditorLayoutTest, ParameterValueBoxesHoldTheTextsAtTheEndsAndTheDefault) {
    for (const int mode : {TwEditorModeKnobs, TwEditorModeSliders}) {
        SCOPED_TRACE(mode == TwEditorModeKnobs ? "Knobs" : "Sliders");
        if (mode != adapter->GetEditorModeSetting()) {
            adapter->DestroyEditor();
            adapter->SetEditorModeSetting(mode);
            TwEffectEditorRoot* root = TwHeadlessEditorGui::Open(*adapter);
            ASSERT_NE(root, nullptr);
            placed.clear();
            Collect(*root->GetWindow(), 0, 0, placed);
        }
        for (const Placed& shown : placed) {
            auto* control = dynamic_cast<TwControlValue*>(shown.control);
            auto* value = control != nullptr
                              ? dynamic_cast<TwPluginParameterValue*>(control->GetValue())
                              : nullptr;
            if (value == nullptr || !Within(*control, "MainPluginParameters")) {
                continue;
            }
            TwRect box = TwEmptyRect;
            if (auto* tracker = dynamic_cast<TwTracker*>(control)) {
                tracker->GetStyle()->GetValueButtonRect(box, *tracker);
            } else {
                control->GetContentRect(box);
            }
            // A switcher's text reaches up to its arrow buttons.
            if (auto* switcher = dynamic_cast<TwSwitcher*>(control);
                switcher != nullptr && switcher->GetDownButton() != nullptr) {
                box.right = switcher->GetDownButton()->GetWindowRect().left - 1;
            }
            const TwDrawScope scope(*control);
            TwDrawer* drawer = scope.GetDrawer();
            ASSERT_NE(drawer, nullptr);
            const int index = value->GetIndex();
            for (const double position : {0.0, 1.0, adapter->GetParameterDefaultValue(index)}) {
                const TwContentRef content = value->GetContentAt(position);
                std::int32_t width = 0;
                std::int32_t height = 0;
                content->Measure(content, *drawer, width, height);
                EXPECT_LE(width, box.right - box.left + 1)
                    << Path(*control) << " at " << position << ": "
                    << Utf8(adapter->GetParameterValueNameFrom01(index, position));
            }
        }
    }
}

// The controls of the automatic parameter panel show the enabled flags the effect sets: at
// opening, and after each group's "enable" button switched the group on. Synchronising an LFO
// effect disables the value the host's tempo then sets (its rate).
TEST_P(EditorLayoutTest, RecordControlsShowTheEffectsEnabledFlags) {
    adapter->DestroyEditor();
    adapter->InitProcessing(); // as a host has it while its user clicks
    TwEffectEditorRoot* root = TwHeadlessEditorGui::Open(*adapter);
    ASSERT_NE(root, nullptr);
    TwPluginParameters* panel = root->GetParameterPanel();
    ASSERT_NE(panel, nullptr);
    const TwPluginDescription* description = adapter->GetEffectDescription();
    ASSERT_NE(description, nullptr);
    const auto disabledCount = [&] {
        int disabled = 0;
        for (int index = 0; index < description->GetRecordCount(); ++index) {
            const TwParameterDescription* record = description->GetRecord(index);
            TwControl* control = panel->FindRecordControl(index);
            if (record == nullptr || control == nullptr) {
                continue;
            }
            EXPECT_EQ(control->GetFlags().IsEnabled(), record->HasFlag(TwParameterEnabled))
                << Path(*control);
            disabled += control->GetFlags().IsEnabled() ? 0 : 1;
        }
        return disabled;
    };
    disabledCount();
    std::vector<TwString> switched;
    for (TwControl* section : panel->GetSectionPanels()) {
        if (TwFindCaptionButton(*section, "enable") != nullptr) {
            switched.push_back(section->GetCaption());
        }
    }
    for (const TwString& caption : switched) {
        SCOPED_TRACE(Utf8(caption));
        const int before = disabledCount();
        ASSERT_TRUE(gui.ClickSectionEnable(*root, caption));
        const int after = disabledCount();
        if (caption == TwString("Synchronization")) {
            EXPECT_GT(after, before);
        }
    }
}

// The editor's size is the same whatever values its parameters have when it opens: every
// parameter at its lowest and at its highest value gives the size of the defaults.
TEST_P(EditorLayoutTest, EditorSizeDoesNotDependOnTheValues) {
    const auto measure = [&] {
        TwEffectEditorRoot* root = TwHeadlessEditorGui::Open(*adapter);
        EXPECT_NE(root, nullptr);
        if (root == nullptr) {
            return std::pair<TwPoint, TwSize>{};
        }
        TwControl& window = *root->GetWindow();
        const std::pair<TwPoint, TwSize> sizes{window.GetMinimalSize(), window.GetSize()};
        adapter->DestroyEditor();
        return sizes;
    };
    adapter->DestroyEditor();
    const std::pair<TwPoint, TwSize> atDefault = measure();
    for (const double end : {0.0, 1.0}) {
        for (int index = 0; index < adapter->GetParameterCount(); ++index) {
            adapter->SetParameter(index, end, 0);
        }
        const std::pair<TwPoint, TwSize> atEnd = measure();
        EXPECT_EQ(atEnd.first.x, atDefault.first.x) << "minimal width at " << end;
        EXPECT_EQ(atEnd.first.y, atDefault.first.y) << "minimal height at " << end;
        EXPECT_EQ(atEnd.second.width, atDefault.second.width) << "width at " << end;
        EXPECT_EQ(atEnd.second.height, atDefault.second.height) << "height at " << end;
    }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, EditorLayoutTest, ::testing::ValuesIn(Deliverables),
                         [](const ::testing::TestParamInfo<Deliverable>& info) {
                             return std::string(info.param.row->name);
                         });

} // namespace
