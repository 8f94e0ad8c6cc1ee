// The help window: the page assembled from a small control tree (the help a control takes from
// its parents, the help of its parts, the usage texts of its type), and the viewer that F1 and
// explicit requests open on the off-screen window system.
#include "layout/dialogs/help_window.h"

#include "controls/basic/button.h"
#include "controls/basic/rich_text.h"
#include "controls/basic/static_controls.h"
#include "controls/containers/scroll_bar.h"
#include "controls/core/caption_button.h"
#include "controls/core/top_window.h"
#include "controls/tests/control_test_peer.h"
#include "controls/value/knob.h"
#include "foundation/core/exception.h"
#include "layout/dialogs/viewer_window.h"
#include "layout/tests/modal_window_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "streams/memory_stream.h"
#include "styles/textured/built_in_pack.h"
#include "styles/textured/textured_caption.h"
#include "styles/textured/textured_style.h"
#include "testing/string_text.h"
#include "windows/virtual_keys.h"
#include "xml/values/value_number.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

// Checks help in two stages. The page tests build control trees without a window system and
// compare the markup from BuildPage with strings put together from the constants below; a page
// that isn't empty starts with Prefix. The window tests install the help display on an off-screen
// GUI, ask for help by F1, by a caption button or by a direct call, and let a driver act on the
// viewer while it is modal. What the driver's steps see is copied out, because the viewer is gone
// by the time the expectations run.
const std::string Prefix = "<tagset name=\"name\"><b><cred></tagset>"
                           "<tagset name=\"shortcut\"><p><cgreen></tagset>"
                           "<tagset name=\"shortcutnop\"><cgreen></tagset>"
                           "<tagset name=\"control\"><cgreen></tagset>"
                           "<tagset name=\"value\"><cgreen></tagset>"
                           "<tagset name=\"reference\"><cred><i></tagset>"
                           "<tagset name=\"symbol\"><cgreen></tagset>"
                           "<tagset name=\"example\"><i></tagset>"
                           "<tagset name=\"range\"><cgreen></tagset>";
// Stands before each help text on a page, the control's own as well as those of its parts.
const std::string SectionBreak = "<justify><s/></justify>";
// Ends only the pages that list the help of parts; a page about a single control goes without it.
const std::string F1Hint =
    "<p/><p><i><cgreen>Move mouse cursor on a control and press F1 to get detailed info about "
    "it. If the F1 key is captured by another application, try using Ctrl+F1, Shift+F1 or "
    "another combination.</cgreen></i></p>";
// Appears only when a page has both a help text and usage texts, to keep the two apart.
const std::string MeaningTitle = "<center invert=1 singleline=1><l2>Control meaning</l2></center>";
// Opens a table row and cell that the expected usage text has to close with </td></tr>.
const std::string UsageTitle =
    "<center invert=1 singleline=1><l2>General control usage</l2></center><tr><td><justify>"
    "</justify>";

// A list-like control: its type adds a general text and two usage lines to its help.
class UsageControl : public TwControl {
public:
    using TwControl::TwControl;
    // The attribute becomes the introduction of the usage section, and each controlitem becomes
    // one <li> entry below it, in the order added.
    void WriteHelpInfo(TwXMLItem& element) override {
        TwControl::WriteHelpInfo(element);
        element.SetAttribute("control", "Lists show items.");
        element.AddSubItem("controlitem")->text = "<control>Click</control> selects.";
        element.AddSubItem("controlitem")->text = "<control>Enter</control> activates.";
    }
};

TwControl* Child(TwControl& parent, const char* name, const char* help) {
    auto* child = new TwControl(&parent, name);
    TwControlTestPeer::SetHelpValue(*child, help);
    return child;
}

// Returns an empty string when there is no help to show. If helped is given, it receives the
// control the page is about, which can be a parent of the one asked for.
std::string Page(TwControl& control, TwControl** helped = nullptr) {
    return Utf8(TwHelpWindow::BuildPage(TwHelpWindow::RequestMode, control, helped));
}

TEST(TwHelpPageTest, HelpTextAloneFollowsASmallEmptyParagraph) {
    TwControl root(nullptr, "root");
    TwControl* gain = Child(root, "gain", "<name>Gain</name> of the output.");
    EXPECT_EQ(Page(*gain), Prefix + SectionBreak + "<name>Gain</name> of the output.");
    EXPECT_EQ(Page(root), Prefix + SectionBreak + "<name>Gain</name> of the output." + F1Hint)
        << "the root lists its part";
}

TEST(TwHelpPageTest, ParentHelpChainsStopAtTheFirstControlWithoutTheFlag) {
    struct Case {
        const char* name;
        const char* panelHelp;    // the parent of the button
        bool panelUsesParentHelp; // and the root above it has "Root help"
        // The page text expected after Prefix and SectionBreak.
        const char* expectedInfo; // empty: no page
        const char* expectedHelped;
    };
    const Case cases[] = {
        {"the parent's help wins", "Panel help", false, "Panel help", "panel"},
        {"without parent help the own help stays", "", false, "Button help", "panel"},
        {"the chain climbs on", "Panel help", true, "Root help", "root"},
    };
    for (const Case& c : cases) {
        TwControl root(nullptr, "root");
        TwControlTestPeer::SetHelpValue(root, "Root help");
        // Gathering is switched off here and on the panel, so the page holds one help text and
        // neither parts nor the F1 hint.
        root.GetFlags().SetGathersChildHelp(false);
        root.GetFlags().SetUseParentHelp(true); // the root window ends every chain
        TwControl* panel = Child(root, "panel", c.panelHelp);
        panel->GetFlags().SetUseParentHelp(c.panelUsesParentHelp);
        panel->GetFlags().SetGathersChildHelp(false);
        TwControl* button = Child(*panel, "button", "Button help");
        button->GetFlags().SetUseParentHelp(true);

        TwControl* helped = nullptr;
        // In the second case the two results differ: the panel has no help, so the button's text
        // stays on the page, yet the panel is reported as the helped control. In the third case
        // the panel passes the request on, and the root's text replaces the panel's.
        EXPECT_EQ(Page(*button, &helped), Prefix + SectionBreak + c.expectedInfo) << c.name;
        ASSERT_NE(helped, nullptr);
        EXPECT_EQ(Utf8(helped->GetName()), c.expectedHelped) << c.name;
    }
}

TEST(TwHelpPageTest, UsageTextsFollowTheControlMeaning) {
    TwControl root(nullptr, "root");
    auto* list = new UsageControl(&root, "list");
    const std::string usage = UsageTitle +
                              "Lists show items.<li><control>Click</control> selects.</li>"
                              "<li><control>Enter</control> activates.</li></td></tr>";
    EXPECT_EQ(Page(*list), Prefix + usage) << "no meaning title without a help text";

    TwControlTestPeer::SetHelpValue(*list, "Presets of the bank.");
    // With a help text the meaning title comes first, then the text, and an empty paragraph
    // separates it from the same usage section as before.
    EXPECT_EQ(Page(*list),
              Prefix + MeaningTitle + SectionBreak + "Presets of the bank.<p/>" + usage);
}

TEST(TwHelpPageTest, PartsListVisibleCaptionButtonsAndChildrenThatTakePart) {
    TwControl root(nullptr, "root");
    root.AddCaptionButton(std::make_unique<TwCaptionButton>(TwString("Pins the window.")));
    // Differs from the first button by the 0 argument, and its text must be missing from the page.
    root.AddCaptionButton(std::make_unique<TwCaptionButton>(TwString("Hidden button."), 0));
    Child(root, "a", "First.");
    Child(root, "hidden", "Hidden.")->GetFlags().SetVisible(false);
    Child(root, "left out", "Left out.")->GetFlags().SetInParentHelp(false);
    // A part with empty help must not leave a stray section break behind.
    Child(root, "silent", "");
    // The group's children b and c are listed in its place, so its own text must not turn up.
    TwControl* group = Child(root, "group", "Group text is not listed.");
    group->GetFlags().SetDocumented(true);
    Child(*group, "b", "Second.");
    Child(*group, "c", "Third.");

    // Caption buttons come before child controls, and children keep the order in which they were
    // created.
    EXPECT_EQ(Page(root), Prefix + SectionBreak + "Pins the window." + SectionBreak + "First." +
                              SectionBreak + "Second." + SectionBreak + "Third." + F1Hint);

    TwControlTestPeer::SetHelpValue(root, "The window.");
    // Searching backwards from position 0 can only match at the very start, so this tests how the
    // page begins: the window's own help precedes that of its parts.
    EXPECT_EQ(Page(root).rfind(
                  Prefix + SectionBreak + "The window." + SectionBreak + "Pins the window.", 0),
              0U);

    // Without gathering, the parts and the F1 hint both disappear and only the window's own help
    // is left.
    root.GetFlags().SetGathersChildHelp(false);
    EXPECT_EQ(Page(root), Prefix + SectionBreak + "The window.");
}

TEST(TwHelpPageTest, ControlsWithoutAnyHelpGiveNoPage) {
    TwControl root(nullptr, "root");
    Child(root, "a", "");
    // The page is entirely empty, without even the tag sets of Prefix, which is how a caller can
    // tell that there is nothing to show.
    EXPECT_EQ(Page(root), "");
    EXPECT_EQ(Page(*root.GetChildren()[0]), "");
}

// A window with one static that has a help text (or none) filling it.
class TwHelpWindowTest : public testing::Test {
protected:
    // The gui member is built before this body runs and destroyed after the destructor's body, so
    // the help display is installed and removed while the window system exists.
    TwHelpWindowTest() { TwHelpWindow::Install(); }
    ~TwHelpWindowTest() override { TwHelpWindow::Remove(); }

    // An empty help string gives a window whose static has no help. The window is shown before it
    // is returned, because sending input needs its native window.
    std::unique_ptr<TwWindow> MakeWindow(const char* help) {
        auto window = std::make_unique<TwWindow>(nullptr, "editor", "Editor");
        auto* knob = new TwStatic(window.get(), "knob", TwContentRef::FromText("Knob", 24));
        TwControlTestPeer::SetHelpValue(*knob, help);
        knob->SetMinClientSize({120, 60});
        knob->SetLayoutRatio({100, 100});
        window->SetClientControl(knob);
        window->ShowNonModal();
        return window;
    }

    // The textured style of the built-in pack as the default style.
    void UseTexturedStyle() {
        // The style loads its resources and is initialized before the window system takes it over.
        // Tests call this before they create their window.
        auto style = std::make_unique<TwTexturedStyle>();
        const auto pack = TwGetBuiltInStylePack();
        TwMemoryStream source;
        source.AttachBuffer(pack.data(), static_cast<std::int32_t>(pack.size()));
        style->LoadResources(source);
        style->Initialize(gui.windows.get());
        gui.windows->SetDefaultStyle(std::move(style));
    }

    void PressF1Over(TwControl& control) {
        TwSystemEvent event;
        event.key = TwVirtualKey::F1;
        // The middle of the control in window coordinates, so that the key press is aimed at this
        // control and not at its neighbours.
        event.x = control.GetWindowOrigin().x + control.GetSizeValue().x / 2;
        event.y = control.GetWindowOrigin().y + control.GetSizeValue().y / 2;
        event.type = TwSystemEvent::KeyDown;
        const TwRect place = control.GetRoot()->GetNativeWindow()->GetRect();
        // The cursor state takes screen coordinates while the event carries window coordinates,
        // hence the added corner of the window. It is set before the key goes down, so both name
        // the same point.
        gui.system->SetCursorState({place.left + event.x, place.top + event.y}, 0);
        gui.system->SendInput(control.GetRoot()->GetNativeWindow()->GetNativeHandle(), event);
        event.type = TwSystemEvent::KeyUp;
        gui.system->SendInput(control.GetRoot()->GetNativeWindow()->GetNativeHandle(), event);
    }

    // Handles events until done() holds, and returns false after about five seconds so that a
    // failure doesn't hang the run. The deadline is checked only between calls of ProcessEvents,
    // so it can't interrupt a modal loop running inside one.
    static bool PumpUntil(TwControl& window, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            window.ProcessEvents();
        }
        return true;
    }

    // Copies of what the viewer showed, still readable after it has closed. The owner pointer is
    // only compared with the window the test holds.
    struct Seen {
        std::string name;
        std::string caption;
        std::string markup; // the rich text's source
        std::string text;   // a plain text
        int textLayout = -1;
        TwControl* owner = nullptr;
        std::int32_t minimalWidth = 0;
        // Starts as true, the opposite of what the F1 test expects, so a step that never ran can't
        // pass for a correct result.
        bool autoSaveState = true;
    };
    using Driver = ModalWindowDriver<TwViewerWindow>;
    // The returned step keeps a reference to seen, so seen must outlive the driver; the tests
    // declare it first for that reason.
    static Driver::Step Record(Seen& seen) {
        return [&seen](TwViewerWindow& viewer) {
            seen.name = Utf8(viewer.GetName());
            seen.caption = Utf8(viewer.GetCaption());
            const TwContentRef content = viewer.GetViewer()->GetStatic()->GetContent();
            // Only formatted content has a source. For plain text markup stays empty, which the
            // test of the "no help" message relies on.
            if (content->richText) {
                seen.markup = Utf8(content->richText->GetSource());
            }
            seen.text = Utf8(content.GetText());
            seen.textLayout = content.GetLayout();
            seen.owner = viewer.GetWindowState().GetOwnerWindow();
            seen.minimalWidth = viewer.GetMinClientSize().x;
            seen.autoSaveState = viewer.GetFlags().IsAutoSaveState();
        };
    }

    OffscreenGui gui{"TwHelpWindowTest"};
};

TEST_F(TwHelpWindowTest, F1OverAControlShowsItsHelpPageUntilOkIsPressed) {
    std::unique_ptr<TwWindow> window = MakeWindow("<name>Drive</name> of the saturation.");
    Seen seen;
    Driver driver(*gui.windows);
    // The steps are queued before F1 is sent, because the modal viewer has to be answered while
    // the events are being handled. The first step reads the viewer, the second closes it with
    // Return.
    driver.Then(Record(seen)).Then(Driver::Key(*gui.system, TwVirtualKey::Return)).Start();
    PressF1Over(*window->GetChildren()[0]);
    // Both conditions are needed: two steps taken means that Return was sent, and a single top
    // window means that the viewer has gone and only the editor remains.
    ASSERT_TRUE(PumpUntil(*window, [&] {
        return driver.StepsTaken() == 2 && gui.windows->GetTopWindows().size() == 1;
    })) << "the viewer must open and close";
    EXPECT_FALSE(driver.TimedOutOnce());

    EXPECT_EQ(seen.name, "help");
    EXPECT_EQ(seen.caption, "Information");
    EXPECT_EQ(seen.markup, Prefix + SectionBreak + "<name>Drive</name> of the saturation.");
    EXPECT_EQ(seen.owner, window.get());
    EXPECT_GE(seen.minimalWidth, 400);
    EXPECT_FALSE(seen.autoSaveState);
}

TEST_F(TwHelpWindowTest, HelpCaptionButtonShowsTheWindowsHelp) {
    UseTexturedStyle();

    auto window = std::make_unique<TwControl>(nullptr, "Main");
    window->InitWindow(nullptr, "Delay", 0, TwPoint{0, 0}, TwSize{300, 200}, 0);
    window->GetFlags().SetAutoSaveState(false);
    TwControlTestPeer::SetHelpValue(*window, "The <name>delay</name> window.");
    auto* body = new TwStatic(window.get(), "Body", TwContentRef::FromText("x", 24));
    body->SetMinClientSize({300, 100}); // room for the caption's buttons
    window->SetClientControl(body);
    window->ShowNonModal();
    // The textured style keeps its caption record among the window's properties, and through it
    // the test reaches the help button. This works only if the style was made the default before
    // the window was created.
    const auto* caption = dynamic_cast<TwTexturedStyle::ControlCaptionInstance*>(
        window->GetProperties().GetObject(TwTexturedStyle::CaptionRecordKey));
    ASSERT_NE(caption, nullptr);
    TwButton* help = caption->GetHelpButton();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->GetFlags().IsVisible());

    Seen seen;
    Driver driver(*gui.windows);
    driver.Then(Record(seen)).Then(Driver::Key(*gui.system, TwVirtualKey::Return)).Start();
    TwSystemEvent event;
    event.x = help->GetWindowOrigin().x + help->GetSizeValue().x / 2;
    event.y = help->GetWindowOrigin().y + help->GetSizeValue().y / 2;
    event.type = TwSystemEvent::LeftButtonDown;
    // The button counts as held during the press and no longer at the release, so modifiers is
    // cleared before the second event.
    event.modifiers = TwSystemEvent::LeftButton;
    gui.system->SendInput(window->GetNativeWindow()->GetNativeHandle(), event);
    event.type = TwSystemEvent::LeftButtonUp;
    event.modifiers = 0;
    gui.system->SendInput(window->GetNativeWindow()->GetNativeHandle(), event);
    ASSERT_TRUE(PumpUntil(*window, [&] {
        return driver.StepsTaken() == 2 && gui.windows->GetTopWindows().size() == 1;
    })) << "the viewer must open and close";
    EXPECT_EQ(seen.markup, Prefix + SectionBreak + "The <name>delay</name> window.");
    EXPECT_EQ(seen.owner, window.get());
}

// A knob's page (its help and the usage of knobs) in the textured style: every line wraps to the
// width left beside the viewer's vertical bar; none runs under it.
TEST_F(TwHelpWindowTest, KnobPageWrapsBesideTheScrollBar) {
    UseTexturedStyle();
    auto window = std::make_unique<TwWindow>(nullptr, "editor", "Editor");
    window->GetFlags().SetAutoSaveState(false);
    using Number = TwValueNumber<double, double, 0, 0>;
    auto* knob =
        new TwKnob(window.get(), "Drive", new Number(TwValueStorage<double>(5.0), 0.0, 10.0), true);
    TwControlTestPeer::SetHelpValue(*knob, "<name>Drive</name> of the saturation.");
    knob->SetMinClientSize({160, 80});
    knob->SetLayoutRatio({100, 100});
    window->SetClientControl(knob);
    window->ShowNonModal();

    // Filled by the driver's step while the viewer is open and compared after it has closed.
    bool barShown = false;
    std::int32_t textRight = 0;
    std::int32_t barLeft = 0;
    Driver driver(*gui.windows);
    driver
        .Then([&](TwViewerWindow& shown) {
            TwViewer& viewer = *shown.GetViewer();
            const TwScrollBar* bar = viewer.GetVerticalBar();
            // A missing bar leaves barShown false, and the assertion below then stops the test
            // before the edges, which would mean nothing, are compared.
            barShown = bar != nullptr && bar->GetFlags().IsVisible();
            const TwControl& text = *viewer.GetStatic();
            // Both edges are in the viewer window's coordinates: the client rectangle is relative
            // to the text control, so the control's origin is added.
            textRight = text.GetWindowOrigin().x + text.GetClientRect().right;
            barLeft = bar != nullptr ? bar->GetWindowOrigin().x : 0;
        })
        .Then(Driver::Key(*gui.system, TwVirtualKey::Return))
        .Start();
    PressF1Over(*knob);
    ASSERT_TRUE(PumpUntil(*window, [&] {
        return driver.StepsTaken() == 2 && gui.windows->GetTopWindows().size() == 1;
    }));
    ASSERT_TRUE(barShown) << "the page is a little higher than the viewer";
    // Strictly less, since the text's right edge is its last own pixel and must not be the bar's
    // first one.
    EXPECT_LT(textRight, barLeft);
}

TEST_F(TwHelpWindowTest, F1OverAControlWithoutHelpShowsNothing) {
    std::unique_ptr<TwWindow> window = MakeWindow("");
    bool opened = false;
    Driver driver(*gui.windows);
    // This step should never run. If a viewer does open, it notes that and ends the modal loop, so
    // the test fails instead of getting stuck.
    driver
        .Then([&](TwViewerWindow& viewer) {
            opened = true;
            viewer.EndModal(2);
        })
        .Start();
    PressF1Over(*window->GetChildren()[0]);
    // There is no event to wait for when nothing should happen, so a fixed number of passes gives
    // a viewer the chance to appear.
    for (int pass = 0; pass < 5; ++pass) {
        window->ProcessEvents();
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(gui.windows->GetTopWindows().size(), 1U);
}

TEST_F(TwHelpWindowTest, ExplicitRequestWithoutHelpSaysSo) {
    std::unique_ptr<TwWindow> window = MakeWindow("");
    Seen seen;
    Driver driver(*gui.windows);
    driver.Then(Record(seen)).Then(Driver::Key(*gui.system, TwVirtualKey::Return)).Start();
    // What the window's "Help" caption button asks for.
    window->ShowHelp(TwHelpWindow::RequestMode, window.get());
    EXPECT_FALSE(driver.TimedOutOnce());
    EXPECT_EQ(seen.text, "Sorry, no help is defined for this control.");
    EXPECT_EQ(seen.markup, "");
    EXPECT_EQ(seen.textLayout, 24) << "vertically centred, one line";
    EXPECT_EQ(gui.windows->GetTopWindows().size(), 1U) << "the viewer is destroyed";
}

TEST_F(TwHelpWindowTest, MalformedHelpTextThrowsAndShowsNoWindow) {
    std::unique_ptr<TwWindow> window = MakeWindow("A <b y> tag.");
    // Calls the display directly, so the exception from the malformed tag reaches the test. The
    // count below shows that no half-built viewer is left behind.
    EXPECT_THROW(TwHelpWindow::ShowHelp(TwHelpWindow::RequestMode, window->GetChildren()[0]),
                 TwException);
    EXPECT_EQ(gui.windows->GetTopWindows().size(), 1U);
}

TEST_F(TwHelpWindowTest, NullControlOrRemovedDisplayShowsNothing) {
    std::unique_ptr<TwWindow> window = MakeWindow("Has help.");
    // The window does have help, so an absent viewer can only come from the null control here, and
    // from the removed display in the second request.
    TwHelpWindow::ShowHelp(TwHelpWindow::RequestMode, nullptr);
    // The fixture's destructor calls Remove again, so removing a display that is already gone has
    // to be harmless.
    TwHelpWindow::Remove();
    window->ShowHelp(TwHelpWindow::RequestMode, window.get());
    EXPECT_EQ(gui.windows->GetTopWindows().size(), 1U);
}

} // namespace
