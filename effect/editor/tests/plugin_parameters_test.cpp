// The automatic parameter editor over an effect with groups, a text and a button record: the
// record order after the move hints, the group panels' enable buttons, the text edit and the
// button, headless on the off-screen window system.
#include "effect/editor/plugin_parameters.h"

#include "controls/basic/button.h"
#include "controls/basic/control_value.h"
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/layouts/client_layout.h"
#include "controls/tests/find_control.h"
#include "controls/text/edit.h"
#include "effect/editor/editor_frame.h"
#include "effect/editor/effect_editor.h"
#include "effect/editor/parameter_sections.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "effect/tests/test_effect.h"
#include "layout/occupy_border_layout.h"
#include "plugin/automation_adapter_kinds.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin_description.h"
#include "testing/string_text.h"
#include "xml/values/value.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The input holds one move count for each record and the result lists record indexes in their new
// order, so both have the same length. A positive count moves a record towards the end, a negative
// one towards the start, and 0 leaves it where the other moves put it.
TEST(TwMoveParameterRecordsTest, MovesEachRecordOnceByItsCount) {
    struct Case {
        std::vector<int> moves;
        std::vector<int> order;
    };
    // The last row shows that moves work on the current order, not the original one. Record 1 goes
    // two places on, giving 0, 2, 3, 1, 4. Record 3 now stands at place 2, and its count of 1
    // takes it past record 1, giving 0, 2, 1, 3, 4. In the row with 5, the target place is held to
    // the last one, 1.
    const Case cases[] = {
        {{0, 0, 0}, {0, 1, 2}},
        {{2, 0, 0, 0}, {1, 2, 0, 3}},       // moved two places on
        {{0, 0, -1}, {0, 2, 1}},            // one place earlier
        {{5, 0}, {1, 0}},                   // kept inside the table
        {{0, 2, 0, 1, 0}, {0, 2, 1, 3, 4}}, // from where the first move left it
    };
    for (const Case& item : cases) {
        EXPECT_EQ(TwMoveParameterRecords(item.moves), item.order);
    }
}

// "Main" (a group without on/off byte), Level; "Filter" (a group switched by its byte), Cutoff,
// the text "Formula", the button "Reset", a reversed range "Depth" and a squared "Time".
class PanelEffect : public TwAudioEffectPlugin {
public:
    // These are positions in the record table, and the same numbers reach OnParameterChanged and
    // FindRecordControl. A group record heads the records after it, so everything from Cutoff to
    // Time lands in the Filter panel. Moving a record means moving its constant too.
    static constexpr int MainIndex = 0;
    static constexpr int LevelIndex = 1;
    static constexpr int FilterIndex = 2;
    static constexpr int CutoffIndex = 3;
    static constexpr int FormulaIndex = 4;
    static constexpr int ResetIndex = 5;
    static constexpr int DepthIndex = 6;
    static constexpr int TimeIndex = 7;
    static constexpr int RecordCount = 8;

    // The table is filled first and then attached to the description. The description refers to
    // the member array itself, which is why the tests can read edits back from records and change
    // a record under an open editor.
    PanelEffect() {
        records[MainIndex].SetGroup("Main", TwString(), "Main settings", nullptr);
        records[LevelIndex].SetFloat("Level", "level", "Output level", 0.0, 1.0, 0.5);
        // The group's switch is the byte filterOn, passed by address. It starts at 0, so the panel
        // opens switched off and its controls are disabled until the enable button or the effect
        // sets the byte.
        records[FilterIndex].SetGroup("Filter", "filter", "<name>Filter</name> on or off",
                                      &filterOn);
        records[CutoffIndex].SetFloat("Cutoff", "cutoff", "Corner", 20.0, 20000.0, 1000.0);
        TwParameterDescription& formula = records[FormulaIndex];
        formula.type = TwParameterTypeText;
        // Clearing the automatable bit keeps the text out of the host's automation. The other flag
        // bits stay as the record's constructor left them.
        formula.flags &= ~TwParameterAutomatable;
        formula.name = TwString("Formula");
        formula.help = TwString("The formula");
        formula.text = TwString("x");
        TwParameterDescription& reset = records[ResetIndex];
        reset.type = TwParameterTypeButton;
        reset.flags &= ~TwParameterAutomatable;
        reset.name = TwString("Reset");
        // The minimum, 10, is above the maximum, 0, which makes the range reversed: stepping up
        // moves the value down towards 0.
        records[DepthIndex].SetFloat("Depth", "depth", TwString(), 10.0, 0.0, 5.0);
        records[TimeIndex].SetFloat("Time", "time", TwString(), 0.0, 1.0, 0.25);
        // With the squared curve the value is the square of the control's position, so the default
        // 0.25 sits at position 0.5.
        records[TimeIndex].curve = TwParameterCurveSquare;
        // One knob a row in the Filter panel, two from Depth on.
        records[FilterIndex].columns2 = 1;
        records[DepthIndex].columns2 = 2;
        GetDescription().records = records;
        GetDescription().recordCount = RecordCount;
    }
    int SetChannelsAndSampleRate(int, double) override { return 0; }
    void Process(TwHostSyncInfo*, const TwAudioBlock&) override {}
    // Each notification is kept, repeats included. Comparing the whole list with a single index
    // therefore fails both when the effect is not told and when it is told twice.
    void OnParameterChanged(int index) override { changed.push_back(index); }

    TwParameterDescription records[RecordCount];
    std::uint8_t filterOn = 0;
    std::vector<int> changed;
};

// The adapter takes a plain function, so the effect's class is fixed here as the template
// argument. The adapter creates and drives the effect through this one entry.
std::intptr_t PanelEffectInterface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<PanelEffect>(effect, code, message);
}

class PanelAdapter : public TwTestAdapter {
public:
    bool CreatePanelEffect() {
        return Initialize("PanelEffect", "Tarvelwork", &PanelEffectInterface, TwEditorSize());
    }
    // The cast is unchecked. It holds because this adapter is initialized with
    // PanelEffectInterface alone, and it needs CreatePanelEffect to have succeeded first.
    PanelEffect& Effect() const { return *static_cast<PanelEffect*>(GetEffect()); }
};

class PluginParametersTest : public ::testing::Test {
protected:
    // The effect must exist before its editor, and the knob mode is set before Open so that the
    // editor is built in it. The fatal ASSERT macros return from the function and cannot be used
    // in a constructor, so failures are only recorded here and each test starts by asserting that
    // panel is not null.
    PluginParametersTest() {
        EXPECT_TRUE(adapter.CreatePanelEffect());
        adapter.SetEditorModeSetting(TwEditorModeKnobs);
        root = TwHeadlessEditorGui::Open(adapter);
        EXPECT_NE(root, nullptr);
        panel = root != nullptr ? root->GetParameterPanel() : nullptr;
        EXPECT_NE(panel, nullptr);
    }
    // The body runs before the members are destroyed, so the editor goes while the adapter and the
    // window system still exist.
    ~PluginParametersTest() override { adapter.DestroyEditor(); }

    // The section panel holding the record's control.
    TwControl* PanelOf(int recordIndex) const {
        // Null means that no control was found for the record. The parent of a found control is
        // the section panel because the record controls sit directly in it.
        TwControl* control = panel->FindRecordControl(recordIndex);
        return control != nullptr ? control->GetParent() : nullptr;
    }

    // Members are destroyed in reverse order, so gui, declared first, outlives the adapter.
    // Swapping the two would take the window system away before the adapter is gone.
    TwHeadlessEditorGui gui;
    PanelAdapter adapter;
    TwEffectEditorRoot* root = nullptr;
    TwPluginParameters* panel = nullptr;
};

TEST_F(PluginParametersTest, GroupEnableButtonSwitchesItsPanelAndTheGroupParameter) {
    ASSERT_NE(panel, nullptr);
    TwControl* filter = PanelOf(PanelEffect::CutoffIndex);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetCaption(), TwString("Filter"));
    // A group's panel carries the group's help.
    EXPECT_EQ(Utf8(filter->GetHelp()), "<name>Filter</name> on or off");
    EXPECT_EQ(Utf8(PanelOf(PanelEffect::LevelIndex)->GetHelp()), "Main settings");
    EXPECT_EQ(TwFindCaptionButton(*PanelOf(PanelEffect::LevelIndex), "enable"), nullptr)
        << "a group without an on/off byte has no enable button";
    TwCaptionButton* enable = TwFindCaptionButton(*filter, "enable");
    ASSERT_NE(enable, nullptr);
    TwControl* cutoff = panel->FindRecordControl(PanelEffect::CutoffIndex);
    // The button itself was just found on the panel, so switching a group off disables its
    // controls but leaves the way to switch it on again.
    EXPECT_FALSE(cutoff->IsEnabledInTree());

    int groupParameter = -1;
    // The adapter's parameter numbers are not assumed to equal record indexes, so the group's
    // number is searched for by the record its description names. Adapters of another kind give
    // null in the cast and are passed over; without a match the number stays -1 and the assertion
    // below stops the test.
    for (int index = 0; index < adapter.GetParameterCount(); ++index) {
        int sub = 0;
        const auto* described =
            dynamic_cast<const ParameterBase*>(adapter.FindAutomationAdapter(index, sub));
        if (described != nullptr && described->GetRecordIndex() == PanelEffect::FilterIndex) {
            groupParameter = index;
        }
    }
    ASSERT_GE(groupParameter, 0);
    // Two clicks on the same button: the first switches the group on, the second off. The log is
    // cleared before each, so each click must produce exactly one notification of its own.
    for (const bool on : {true, false}) {
        adapter.Effect().changed.clear();
        TwClickCaptionButton(*enable);
        EXPECT_EQ(adapter.Effect().filterOn != 0, on);
        EXPECT_EQ(cutoff->IsEnabledInTree(), on);
        EXPECT_NEAR(adapter.GetParameter(groupParameter), on ? 1.0 : 0.0, 1e-9);
        EXPECT_EQ(adapter.Effect().changed, std::vector<int>{PanelEffect::FilterIndex});
    }

    // The effect switches the group itself and reports all values changed.
    adapter.Effect().filterOn = 1;
    adapter.Effect().SendHostMessage(TwHostNotifyAllParametersChanged);
    gui.GetWindows().ExecutePendingEvents();
    EXPECT_TRUE(cutoff->IsEnabledInTree());
}

TEST_F(PluginParametersTest, TextEditCopiesItsTextIntoTheRecordAndTellsTheEffect) {
    ASSERT_NE(panel, nullptr);
    auto* edit = dynamic_cast<TwEdit*>(panel->FindRecordControl(PanelEffect::FormulaIndex));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(Utf8(edit->GetText()), "x");
    EXPECT_EQ(Utf8(edit->GetHelp()), "The formula");
    // A text edit gets no panel of its own: it stands in the panel of the group it follows, next
    // to the knobs.
    EXPECT_EQ(PanelOf(PanelEffect::FormulaIndex), PanelOf(PanelEffect::CutoffIndex));

    // SetText changes the control, and Notify reports the change as a finished edit. The record
    // and the effect's log are checked after both, and one edit must give one notification.
    edit->SetText(TwString("x * 0.5"));
    edit->Notify();
    EXPECT_EQ(Utf8(adapter.Effect().records[PanelEffect::FormulaIndex].text), "x * 0.5");
    EXPECT_EQ(adapter.Effect().changed, std::vector<int>{PanelEffect::FormulaIndex});

    // A text the effect sets shows once it reports the change.
    adapter.Effect().records[PanelEffect::FormulaIndex].text = TwString("y1");
    // The message carries the index of the changed record, so a single control can be brought up
    // to date, unlike the report that all values changed.
    TwHostMessage message(PanelEffect::FormulaIndex);
    adapter.Effect().SendHostMessage(TwHostNotifyParameterChanged, message);
    gui.GetWindows().ExecutePendingEvents();
    EXPECT_EQ(Utf8(edit->GetText()), "y1");
}

// Plain steps of 0.0005 of the range, accelerated ones doubled per level up to 0.005 of it; a
// reversed range by 0.01 and at least 0.1; a squared curve steps its position by thousandths.
TEST_F(PluginParametersTest, NumberControlsStepByTheirRange) {
    ASSERT_NE(panel, nullptr);
    struct Case {
        int record;
        int level; // -1: a plain step
        double expected;
    };
    // Level at 3 doubles 0.0005 three times to 0.004, giving 0.504; at 5 it would reach 0.016 and
    // is held at 0.005, giving 0.505. Depth counts down over a width of 10: a plain step of 0.01
    // gives 4.9, level 0 is raised to 0.1 and gives 4.0, level 4 makes 0.16 and gives 3.4. Time
    // moves its position from 0.5 to 0.501 in a plain step, giving 0.251001, while its accelerated
    // step adds 0.0005 to the value itself.
    const Case cases[] = {
        {PanelEffect::LevelIndex, -1, 0.5005},
        {PanelEffect::LevelIndex, 0, 0.5005},
        {PanelEffect::LevelIndex, 3, 0.504},
        {PanelEffect::LevelIndex, 5, 0.505},
        {PanelEffect::CutoffIndex, -1, 1000.0 + 19980.0 * 0.0005},
        {PanelEffect::CutoffIndex, 4, 1000.0 + 19980.0 * 0.005},
        {PanelEffect::DepthIndex, -1, 4.9},
        {PanelEffect::DepthIndex, 0, 4.0},
        {PanelEffect::DepthIndex, 4, 5.0 - 10.0 * 0.16},
        {PanelEffect::TimeIndex, -1, 0.501 * 0.501},
        {PanelEffect::TimeIndex, 0, 0.2505},
    };
    for (const Case& item : cases) {
        auto* control = dynamic_cast<TwControlValue*>(panel->FindRecordControl(item.record));
        ASSERT_NE(control, nullptr) << item.record;
        TwParameterDescription& record = adapter.Effect().records[item.record];
        const double start = record.floating.value;
        // Several cases share a record, so each must start from the default again. This check
        // catches a Reset at the end of the previous case that did not bring the value back.
        EXPECT_DOUBLE_EQ(start, record.floating.defaultValue) << item.record;
        // Two different paths are tested: a plain step goes through the control, an accelerated
        // one straight to the value behind it with its level.
        if (item.level < 0) {
            control->StepValue(1, false);
        } else {
            EXPECT_TRUE(control->GetValue()->Increment(1, item.level));
        }
        EXPECT_NEAR(record.floating.value, item.expected, 1e-9)
            << "record " << item.record << " level " << item.level;
        control->GetValue()->Reset();
    }
}

// A record asking for other columns part-way through its section starts a grid of its own: Depth
// and Time side by side under the Filter panel's one-column grid.
TEST_F(PluginParametersTest, ColumnsChangePartWayThroughASection) {
    ASSERT_NE(panel, nullptr);
    TwControl* cutoff = panel->FindRecordControl(PanelEffect::CutoffIndex);
    TwControl* depth = panel->FindRecordControl(PanelEffect::DepthIndex);
    TwControl* time = panel->FindRecordControl(PanelEffect::TimeIndex);
    ASSERT_TRUE(cutoff != nullptr && depth != nullptr && time != nullptr);
    // Offsets are relative to the parent, so the comparisons below mean something only while all
    // three controls share one panel. The two grids are told apart by the controls' owner layouts.
    ASSERT_EQ(depth->GetParent(), cutoff->GetParent());
    EXPECT_EQ(time->GetOffsetY(), depth->GetOffsetY()) << "side by side";
    EXPECT_GT(time->GetOffsetX(), depth->GetOffsetX());
    EXPECT_GT(depth->GetOffsetY(), cutoff->GetOffsetY()) << "under the grid before";
    EXPECT_EQ(depth->GetOwnerLayout(), time->GetOwnerLayout());
    EXPECT_NE(depth->GetOwnerLayout(), cutoff->GetOwnerLayout());
}

TEST_F(PluginParametersTest, ButtonTellsTheEffectItWasClicked) {
    ASSERT_NE(panel, nullptr);
    auto* button = dynamic_cast<TwButton*>(panel->FindRecordControl(PanelEffect::ResetIndex));
    ASSERT_NE(button, nullptr);
    // The event is fired directly, without mouse input, and word1 carries the button's address as
    // an integer. No value of the record is compared, so the log alone shows that the click
    // arrived.
    TwOnClickParams click;
    click.word1 = reinterpret_cast<std::intptr_t>(button);
    button->clickEvent.Fire(click);
    EXPECT_EQ(adapter.Effect().changed, std::vector<int>{PanelEffect::ResetIndex});
}

// "Basic" (a group), Level; "First" and "Second", groups of the main container (collapsible,
// "Second" without a panel's look), with Alpha and Beta; "Marked", a group with an icon, with
// Gamma. The table flags come from TableFlags when the effect is made; its own controls go
// into the containers it is given.
class ContainersEffect : public TwAudioEffectPlugin {
public:
    static constexpr int BasicIndex = 0;
    static constexpr int LevelIndex = 1;
    static constexpr int FirstIndex = 2;
    static constexpr int AlphaIndex = 3;
    static constexpr int SecondIndex = 4;
    static constexpr int BetaIndex = 5;
    static constexpr int MarkedIndex = 6;
    static constexpr int GammaIndex = 7;
    static constexpr int RecordCount = 8;
    // The adapter creates the effect through the interface function, which leaves no place for a
    // constructor argument. A test therefore sets this static before creating the effect, and it
    // keeps its value for later effects until it is set again.
    static inline std::uint32_t TableFlags = 0;

    ContainersEffect() {
        records[BasicIndex].SetGroup("Basic", TwString(), TwString(), nullptr);
        records[LevelIndex].SetFloat("Level", "level", TwString(), 0.0, 1.0, 0.5);
        records[FirstIndex].SetGroup("First", TwString(), TwString(), nullptr);
        records[AlphaIndex].SetFloat("Alpha", "alpha", TwString(), 0.0, 1.0, 0.5);
        records[SecondIndex].SetGroup("Second", TwString(), TwString(), nullptr);
        records[SecondIndex].flags &= ~TwParameterGroupPanel;
        // First and Second stand next to each other in the table and both carry the two flags,
        // which puts them into one main container and ties their collapsed states together.
        for (const int group : {FirstIndex, SecondIndex}) {
            records[group].flags |= TwParameterGroupInMain | TwParameterCollapsible;
        }
        records[BetaIndex].SetFloat("Beta", "beta", TwString(), 0.0, 1.0, 0.5);
        records[MarkedIndex].SetGroup("Marked", TwString(), TwString(), nullptr);
        // The record keeps the address of the icon member, so the icon must live as long as the
        // table does. Both belong to the effect.
        records[MarkedIndex].group.icon = &icon;
        records[GammaIndex].SetFloat("Gamma", "gamma", TwString(), 0.0, 1.0, 0.5);
        GetDescription().records = records;
        GetDescription().recordCount = RecordCount;
        // The store replaces the whole flag word, so the table has exactly the flags of the test,
        // and none with 0.
        GetDescription().flags.store(TableFlags);
    }
    int SetChannelsAndSampleRate(int, double) override { return 0; }
    void Process(TwHostSyncInfo*, const TwAudioBlock&) override {}
    // The container is remembered even when it is null, so a test can see what the editor passed.
    // Controls are added only to a real container, where "own" can later be found by name.
    void CreateEditorContents(TwControl* parent) override {
        TwAudioEffectPlugin::CreateEditorContents(parent);
        given = parent;
        if (parent != nullptr) {
            auto* shown = new TwStatic(parent, TwString("own"), TwContentRef::FromText("own", 0));
            (new TwLayoutVertical(parent))->AddControl(shown);
        }
    }
    void CreateEditorRightContents(TwControl* right) override {
        givenRight = right;
        auto* shown = new TwStatic(right, TwString("beside"), TwContentRef::FromText("beside", 0));
        (new TwLayoutVertical(right))->AddControl(shown);
    }

    TwParameterDescription records[RecordCount];
    TwContentRef icon = TwContentRef::FromText("icon", 0);
    TwControl* given = nullptr;
    // This stays null unless the editor offers a right container, which is how the last part of
    // the table flag test tells that no such call came.
    TwControl* givenRight = nullptr;
};

std::intptr_t ContainersEffectInterface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<ContainersEffect>(effect, code, message);
}

class ContainersAdapter : public TwTestAdapter {
public:
    bool CreateContainersEffect() {
        return Initialize("ContainersEffect", "Tarvelwork", &ContainersEffectInterface,
                          TwEditorSize());
    }
    ContainersEffect& Effect() const { return *static_cast<ContainersEffect*>(GetEffect()); }
};

class ContainersTest : public ::testing::Test {
protected:
    // Opens the editor of a new effect with the table flags.
    TwPluginParameters* Open(std::uint32_t flags) {
        Close();
        ContainersEffect::TableFlags = flags;
        adapter = std::make_unique<ContainersAdapter>();
        EXPECT_TRUE(adapter->CreateContainersEffect());
        adapter->SetEditorModeSetting(TwEditorModeKnobs);
        root = TwHeadlessEditorGui::Open(*adapter);
        return root != nullptr ? root->GetParameterPanel() : nullptr;
    }
    void Close() {
        // The editor is destroyed before the adapter it works on. With no adapter nothing happens,
        // so Open and the destructor can both call this without knowing the state.
        if (adapter != nullptr) {
            adapter->DestroyEditor();
            adapter.reset();
        }
    }
    ~ContainersTest() override { Close(); }
    ContainersEffect& Effect() const { return adapter->Effect(); }

    // The control's rectangle in the panel's coordinates.
    static TwRect InPanel(TwControl& control, TwControl& panel) {
        // A window rectangle is relative to its parent, so the left and top of each container on
        // the way up are added: left 10 in a container at left 100 gives 110. The panel must be an
        // ancestor of the control, otherwise the sum runs up to the outermost window.
        TwRect rect = control.GetWindowRect();
        for (TwControl* up = control.GetParent(); up != nullptr && up != &panel;
             up = up->GetParent()) {
            const TwRect outer = up->GetWindowRect();
            rect = {rect.left + outer.left, rect.top + outer.top, rect.right + outer.left,
                    rect.bottom + outer.top};
        }
        return rect;
    }

    TwHeadlessEditorGui gui;
    std::unique_ptr<ContainersAdapter> adapter;
    TwEffectEditorRoot* root = nullptr;
};

TEST_F(ContainersTest, GroupsOfTheMainContainerStandSideBySideAndCollapseTogether) {
    TwPluginParameters* panel = Open(0);
    ASSERT_NE(panel, nullptr);
    TwControl* main = panel->GetMainContainer();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetName(), TwString("MainContainer"));
    TwControl* basic = panel->FindRecordControl(ContainersEffect::LevelIndex)->GetParent();
    TwControl* first = panel->FindRecordControl(ContainersEffect::AlphaIndex)->GetParent();
    TwControl* second = panel->FindRecordControl(ContainersEffect::BetaIndex)->GetParent();
    TwControl* marked = panel->FindRecordControl(ContainersEffect::GammaIndex)->GetParent();
    EXPECT_EQ(first->GetParent(), main);
    EXPECT_EQ(second->GetParent(), main);
    EXPECT_EQ(basic->GetParent(), panel);
    EXPECT_EQ(marked->GetParent(), panel);
    // The list follows the record order and counts the groups inside the main container like the
    // others, though their parent is a different one.
    EXPECT_EQ(panel->GetSectionPanels(), (std::vector<TwControl*>{basic, first, second, marked}));
    // A row of its own in the sections grid, its groups side by side in it.
    EXPECT_GT(main->GetOffsetY(), basic->GetOffsetY());
    EXPECT_GT(marked->GetOffsetY(), main->GetOffsetY());
    EXPECT_EQ(second->GetOffsetY(), first->GetOffsetY());
    // Offset plus width less 1 is the first group's last pixel. With the first at 0 and 100 wide,
    // the second must start at 100 or later, so the two cannot overlap.
    EXPECT_GT(second->GetOffsetX(), first->GetOffsetX() + first->GetSizeValue().x - 1);
    // The group without a panel's look keeps a margin of 8 around its controls.
    ASSERT_FALSE(second->GetLayouts().empty());
    const auto* margin = dynamic_cast<const TwLayoutOccupyBorder*>(second->GetLayouts().front());
    ASSERT_NE(margin, nullptr);
    EXPECT_EQ(margin->GetLeft(), 8);
    EXPECT_EQ(margin->GetTop(), 8);
    EXPECT_EQ(dynamic_cast<const TwLayoutOccupyBorder*>(first->GetLayouts().front()), nullptr);

    // Both directions are tried from First, with Basic showing that groups outside the container
    // are left alone. The step after the loop starts from Second, so the link is shown to work
    // from either side.
    for (const bool collapsed : {true, false}) {
        first->SetCollapsed(collapsed);
        EXPECT_EQ(second->GetFlags().IsCollapsed(), collapsed);
        EXPECT_FALSE(basic->GetFlags().IsCollapsed());
    }
    second->SetCollapsed(true);
    EXPECT_TRUE(first->GetFlags().IsCollapsed());

    // The group's icon stands at the right of its panel, beside its control.
    auto* icon = dynamic_cast<TwStatic*>(TwFindControlByName(*marked, "icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetContent()->text, TwString("icon"));
    TwControl* gamma = panel->FindRecordControl(ContainersEffect::GammaIndex);
    EXPECT_GE(icon->GetOffsetX(), gamma->GetOffsetX() + gamma->GetSizeValue().x);
}

// Table flag 3 gives the panel the containers "standard" (the parameters), "user" and "right"
// (the effect's own controls); flag 5 puts "standard" above "user" in "left" beside "right",
// flag 4 sets "right" against the right edge (or, with flag 5, keeps it at its own width).
TEST_F(ContainersTest, TableFlagsGiveTheEffectItsContainers) {
    struct Case {
        std::uint32_t flags;
        bool leftColumn; // "standard" and "user" in "left"
        bool rightFixed; // "right" keeps its width against the right edge
    };
    const Case cases[] = {
        {TwParameterTableOwnContainers, false, false},
        {TwParameterTableOwnContainers | TwParameterTableRightAligned, false, true},
        {TwParameterTableOwnContainers | TwParameterTableTwoColumns, true, false},
        {TwParameterTableOwnContainers | TwParameterTableTwoColumns | TwParameterTableRightAligned,
         true, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.flags);
        TwPluginParameters* panel = Open(item.flags);
        ASSERT_NE(panel, nullptr);
        TwControl* user = panel->GetUserContainer();
        TwControl* right = panel->GetRightContainer();
        ASSERT_TRUE(user != nullptr && right != nullptr);
        EXPECT_EQ(user->GetName(), TwString("user"));
        EXPECT_EQ(right->GetName(), TwString("right"));
        EXPECT_EQ(Effect().given, user);
        EXPECT_EQ(Effect().givenRight, right);
        EXPECT_NE(TwFindControlByName(*user, "own"), nullptr);
        TwControl* standard = panel->FindRecordControl(ContainersEffect::BasicIndex + 1);
        ASSERT_NE(standard, nullptr);
        // The walk climbs from Level's control to the container named "standard". Stopping at a
        // direct child of the panel keeps it from climbing past the panel, and the name check
        // after it then reports a missing container.
        while (standard->GetParent() != panel && standard->GetName() != TwString("standard")) {
            standard = standard->GetParent();
        }
        ASSERT_EQ(standard->GetName(), TwString("standard"));
        EXPECT_EQ(standard->GetParent() == user->GetParent(), true);
        EXPECT_EQ(standard->GetParent()->GetName() == TwString("left"), item.leftColumn);
        // "user" under "standard", "right" beside both.
        const TwRect standardRect = InPanel(*standard, *panel);
        const TwRect userRect = InPanel(*user, *panel);
        const TwRect rightRect = InPanel(*right, *panel);
        EXPECT_GT(userRect.top, standardRect.top);
        EXPECT_GT(rightRect.left, standardRect.right);
        if (item.leftColumn) {
            // A horizontal ratio of 0 means a fixed width. With two columns exactly one side is
            // fixed: "right" when it is right-aligned, otherwise "left", and the other side takes
            // the remaining room.
            EXPECT_EQ(right->GetLayoutRatio().x == 0, item.rightFixed);
            EXPECT_EQ(standard->GetParent()->GetLayoutRatio().x == 0, !item.rightFixed);
        } else if (item.rightFixed) {
            // The right side of a rectangle is its last pixel, so in a panel 400 wide a container
            // against the edge ends at 399.
            EXPECT_EQ(rightRect.right, panel->GetSizeValue().x - 1);
        }
    }
    // Without flag 3 the effect fills the shell's container and gets no "right".
    TwPluginParameters* panel = Open(TwPluginDescription::FlagDefault);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetUserContainer(), nullptr);
    EXPECT_EQ(panel->GetRightContainer(), nullptr);
    ASSERT_NE(Effect().given, nullptr);
    EXPECT_EQ(Effect().given->GetName(), TwString(TwUserControlsName));
    EXPECT_EQ(Effect().givenRight, nullptr);
}

} // namespace
