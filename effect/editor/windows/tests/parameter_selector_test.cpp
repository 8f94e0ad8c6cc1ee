// Tests of the parameter selector: the tree of sections, the item selected at opening, and what
// confirming, choosing and cancelling answer.
#include "effect/editor/windows/parameter_selector.h"

#include "controls/basic/button.h"
#include "layout/dialogs/string_list_with_tree.h"
#include "layout/tests/modal_window_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "plugin/audio_plugin.h"
#include "plugin/automation_adapter_kinds.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Chooser = TwStringListBoxWithTreeWindow;
using Driver = ModalWindowDriver<Chooser>;

// Five float parameters: "Mix" without a section, "Freq" and "Gain" of "Band 1", "Q" of
// "Band 1 - Filter" and "Level" of "Output".
class TwParameterSelectorTest : public ::testing::Test {
protected:
    // It sizes the tables and, being one past the last index, also serves as the first invalid
    // parameter index.
    static constexpr int ParameterCount = 5;

    // The adapters are added in table order, so a parameter's index equals its place in the names:
    // Mix is 0, Freq 1, Gain 2, Q 3 and Level 4. The expected answers below rest on this.
    TwParameterSelectorTest() {
        const char* names[ParameterCount] = {"Mix", "Freq", "Gain", "Q", "Level"};
        const char* sections[ParameterCount] = {"", "Band 1", "Band 1", "Band 1 - Filter",
                                                "Output"};
        for (int i = 0; i < ParameterCount; ++i) {
            records[i].SetFloat(names[i], names[i], TwString(), 0.0, 1.0, 0.0);
            auto* adapter = new ParameterFloatT<ParameterBaseCustom>(&records[i]);
            adapter->SetNames(records[i].name, TwString(sections[i]), TwString());
            adapter->SetOwner(&plugin);
            plugin.AddAutomationAdapter(adapter);
        }
        // The update comes once, after all five adapters have been added.
        plugin.UpdateAutomationAdapters();
    }

    // Runs the selector over `current` with one step taken in the open chooser.
    int Run(int current, const std::function<void(Chooser&)>& step) {
        Driver driver(*gui.windows);
        driver.Then(step);
        // SelectParameter() blocks while the chooser is open, so the driver must already be
        // running. The step has to close the window itself, by OK or Cancel.
        driver.Start();
        const int chosen = SelectParameter(plugin, nullptr, current);
        EXPECT_FALSE(driver.TimedOutOnce());
        return chosen;
    }

    OffscreenGui gui{"TwParameterSelectorTest"};
    TwAudioPlugin plugin;
    TwParameterDescription records[ParameterCount];
};

// Takes direct children only, so a nested node such as "Filter" does not show up among the texts
// of the root.
std::vector<std::string> ChildTexts(TwTreeControlItem& item) {
    std::vector<std::string> texts;
    for (int index = 0; index < item.GetChildCount(); ++index) {
        texts.push_back(Utf8(item.GetChild(index)->GetText()));
    }
    return texts;
}

// Five parameters give three nodes below the root: "Band 1" serves two of them, "Filter" hangs
// below it, and "Mix", having no section, stays at the root.
TEST_F(TwParameterSelectorTest, SectionsBecomeNestedTreeNodes) {
    Run(0, [](Chooser& open) {
        TwTreeControlItem& root = *open.GetTree()->GetRootItem();
        EXPECT_EQ(Utf8(root.GetText()), "Global");
        EXPECT_EQ(ChildTexts(root), (std::vector<std::string>{"Band 1", "Output"}))
            << "parameters of one section share its node";
        EXPECT_EQ(ChildTexts(*root.GetChild(0)), (std::vector<std::string>{"Filter"}))
            << "a section with \" - \" nests";
        EXPECT_EQ(open.GetTree()->GetSelectedItem(), &root) << "no section: under the root";
        open.GetCancelButton()->Click(0, 0);
    });
}

TEST_F(TwParameterSelectorTest, AnswersTheChosenIndexOrMinusOne) {
    struct Case {
        const char* name;
        int current;
        std::function<void(Chooser&)> step;
        int chosen;
    };
    const Case cases[] = {
        {"confirming untouched keeps the current parameter", 3,
         [](Chooser& open) {
             EXPECT_EQ(Utf8(open.GetTree()->GetSelectedItem()->GetText()), "Filter");
             // Q has index 3 and is found under the nested node, so opening must select both the
             // node and the parameter in it.
             EXPECT_EQ(open.GetSelectedValue(), 3);
             open.GetOkButton()->Click(0, 0);
         },
         3},
        {"the second item of a section", 1,
         [](Chooser& open) {
             // The list holds only the section's parameters: row 0 is Freq and row 1 is Gain. The
             // answer must be Gain's index 2 and not the row number 1.
             open.GetVisibleList()->SetCurrentItem(1, false);
             open.GetOkButton()->Click(0, 0);
         },
         2},
        {"another section", 2,
         [](Chooser& open) {
             // SelectValue() takes a parameter index and must switch the tree from "Band 1" to
             // "Output" by itself.
             open.SelectValue(4);
             open.GetOkButton()->Click(0, 0);
         },
         4},
        {"cancel", 4, [](Chooser& open) { open.GetCancelButton()->Click(0, 0); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.current, c.step), c.chosen);
    }
}

TEST_F(TwParameterSelectorTest, UnknownCurrentIndexThrowsBeforeTheWindowRuns) {
    // No driver runs here, so an opened window would have nothing to close it; the exception has
    // to come first. Index 5 is just past the last parameter.
    EXPECT_THROW(SelectParameter(plugin, nullptr, ParameterCount), TwException);
    TwAudioPlugin empty;
    // Without parameters even index 0 is invalid.
    EXPECT_THROW(SelectParameter(empty, nullptr, 0), TwException);
}

} // namespace
