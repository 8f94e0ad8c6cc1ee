// Tests of the textured style's caption panel and caption buttons, on off-screen windows with the
// project's pack.
#include "controls/core/top_window.h"
#include "controls/tests/control_test_peer.h"
#include "styles/textured/textured_caption.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/core/control.h"
#include "controls/core/drawer_using_style.h"
#include "controls/layouts/side_layout.h"
#include "layout/occupy_border_layout.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "styles/tests/edited_pack.h"
#include "styles/textured/built_in_pack.h"
#include "styles/textured/default_style.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"
#include "windows/bitmap.h"
#include "windows/drawer.h"
#include "windows/module.h"
#include "windows/windows.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Instance = TwTexturedStyle::ControlCaptionInstance;

// The body of a test window: it stretches both ways, so the window stays resizable.
class StretchingBody : public TwControl {
public:
    explicit StretchingBody(TwControl* parent) : TwControl(parent, "Body") {}
    // Both low bits are set, one for each direction.
    std::uint8_t GetStretchFlags() override { return 3; }
};

// A headless GUI with the project's pack as the default style, and top windows on it.
class TwTexturedCaptionTest : public testing::Test {
protected:
    // The name is set before the windows are made; the screenshot test later finds it in the file
    // name.
    TwTexturedCaptionTest() {
        module.SetName("TwTexturedCaptionTest");
        auto system = std::make_unique<TwWindowSystemOffscreen>();
        // The raw pointer is taken before the move. TwWindows owns the system from then on, so
        // `offscreen` is valid only while `windows` lives.
        offscreen = system.get();
        windows = std::make_unique<TwWindows>(&module, std::move(system));
        TwSetWindows(windows.get());
    }
    // The global pointer is cleared first, so that nothing reaches a half-destroyed TwWindows
    // through it. Top windows are locals of the test bodies and are therefore gone before this
    // runs.
    ~TwTexturedCaptionTest() override {
        TwSetWindows(nullptr);
        windows.reset();
    }

    // The default style made with the resize factors of the definition (and the pack edited
    // when asked).
    TwTexturedStyle& InstallStyle(double resize = 1.0,
                                  const std::function<void(TwXMLItem&)>& edit = {}) {
        // The order matters: the pack is loaded with its edits, then the style is initialized,
        // then it is handed over as the default. An edit made after loading would not be part of
        // what was read.
        auto style = std::make_unique<TwTexturedStyle>();
        LoadEditedPack(*style, [&](TwXMLItem& root) {
            root.SetAttributeDouble(TwString("ResizeX"), resize);
            root.SetAttributeDouble(TwString("ResizeY"), resize);
            // An empty std::function must not be called, since that throws; the default argument
            // is such an empty one.
            if (edit) {
                edit(root);
            }
        });
        style->Initialize(windows.get());
        // Moving the unique_ptr does not move the style, so this reference stays good until the
        // default style is replaced. A test that rebuilds the style must not keep using it.
        TwTexturedStyle& installed = *style;
        windows->SetDefaultStyle(std::move(style));
        return installed;
    }

    // A resizable top window of 300 x 200 pixels with a large caption and help text (so that
    // the help button stays), not saving its state and not moved to the screen's centre.
    std::unique_ptr<TwControl> MakeWindow(const char* caption = "Caption") {
        auto window = std::make_unique<TwControl>(nullptr, "Main");
        window->InitWindow(nullptr, caption, 0, TwPoint{0, 0}, TwSize{300, 200}, 0);
        window->GetFlags().SetAutoSaveState(false);
        window->GetFlags().SetMoveToScreenCenter(false);
        TwControlTestPeer::SetHelpValue(*window, "Help of the window");
        // The body is handed over as a raw pointer with the window as its parent; nothing here
        // deletes it.
        window->SetClientControl(new StretchingBody(window.get()));
        return window;
    }

    // Gives null when the control has no caption record, or when the object under the key has
    // another type. The caller does not own the result, and it dangles once the style releases the
    // control.
    static Instance* RecordOf(const TwControl& control) {
        return dynamic_cast<Instance*>(
            control.GetProperties().GetObject(TwTexturedStyle::CaptionRecordKey));
    }

    // Names of the shown buttons of the control's caption panel, from the right.
    static std::vector<std::string> ButtonsFromTheRight(const TwControl& control) {
        const Instance* record = RecordOf(control);
        // Without a record the list is empty, so a comparison with expected names fails readably
        // and does not crash.
        if (record == nullptr) {
            return {};
        }
        std::vector<const TwControl*> shown;
        for (const TwControl* child : record->GetPanel().GetChildren()) {
            if (child->GetFlags().IsVisible()) {
                shown.push_back(child);
            }
        }
        // Sorting by the left edge makes the result depend on where the buttons really are, not on
        // the order in which they were created. Edges at 280, 240 and 260 are listed as 280, 260,
        // 240.
        std::sort(shown.begin(), shown.end(), [](const TwControl* a, const TwControl* b) {
            return a->GetWindowOrigin().x > b->GetWindowOrigin().x;
        });
        std::vector<std::string> names;
        for (const TwControl* child : shown) {
            names.push_back(Utf8(child->GetName()));
        }
        return names;
    }

    // A left click (press and release) in the middle of the control, then the posted events.
    static void Click(TwControl& window, const TwControl& target) {
        // The position is read at the time of the click, so the target must have been laid out
        // before. A target 20 wide at x = 270 is hit at x = 280.
        const TwPoint size = target.GetEffectiveSize();
        TwSystemEvent event;
        event.x = target.GetWindowOrigin().x + size.x / 2;
        event.y = target.GetWindowOrigin().y + size.y / 2;
        event.type = TwSystemEvent::LeftButtonDown;
        window.DispatchEvent(event);
        event.type = TwSystemEvent::LeftButtonUp;
        window.DispatchEvent(event);
        // Dispatching alone is not enough for actions that are posted; they run here, before the
        // caller checks their effect.
        window.ProcessEvents();
    }

    // Sends the double click and its release without a single click before them, so an effect seen
    // afterwards comes from the double click. The point is in window coordinates.
    static void DoubleClick(TwControl& window, TwPoint point) {
        TwSystemEvent event;
        event.x = point.x;
        event.y = point.y;
        event.type = TwSystemEvent::LeftDoubleClick;
        window.DispatchEvent(event);
        event.type = TwSystemEvent::LeftButtonUp;
        window.DispatchEvent(event);
        window.ProcessEvents();
    }

    // Members are destroyed in reverse order, so the temporary home and the module, whose address
    // TwWindows was given, both outlive the windows.
    TemporaryHome home;
    TwModule module;
    TwWindowSystemOffscreen* offscreen = nullptr;
    std::unique_ptr<TwWindows> windows;
};

// ---- the standard buttons ----

struct StandardButtonsCase {
    // Also used as the suffix of the test name, so it may hold only letters, digits and
    // underscores and must differ between cases.
    const char* name;
    bool embedded;
    bool collapsable;
    bool resizable;
    std::vector<std::string> fromTheRight;
};

class TwStandardCaptionButtonsTest : public TwTexturedCaptionTest,
                                     public testing::WithParamInterface<StandardButtonsCase> {};

TEST_P(TwStandardCaptionButtonsTest, LineUpFromTheRight) {
    InstallStyle();
    auto window = MakeWindow();
    TwControlTestPeer::WindowPart(*window).SetEmbedded(GetParam().embedded);
    window->GetFlags().SetCollapsable(GetParam().collapsable);
    window->ShowWindow();
    // The first layout pass takes the window's resizability from its contents.
    window->GetFlags().SetResizableX(GetParam().resizable);
    window->GetFlags().SetResizableY(GetParam().resizable);
    // The flags were changed after the window was shown, so another layout pass is needed before
    // the buttons match them.
    window->UpdateLayout();
    EXPECT_EQ(ButtonsFromTheRight(*window), GetParam().fromTheRight);
}

// Each case differs from the first in one flag: embedding drops Minimize, a fixed size drops
// Maximize, and collapsable adds Collapse between Minimize and Help. Help is present throughout
// because MakeWindow sets a help text.
INSTANTIATE_TEST_SUITE_P(
    Windows, TwStandardCaptionButtonsTest,
    testing::Values(
        StandardButtonsCase{
            "FreeResizable", false, false, true, {"Close", "Maximize", "Minimize", "Help"}},
        StandardButtonsCase{"Embedded", true, false, true, {"Close", "Maximize", "Help"}},
        StandardButtonsCase{"Collapsable",
                            false,
                            true,
                            true,
                            {"Close", "Maximize", "Minimize", "Collapse", "Help"}},
        StandardButtonsCase{"FixedSize", false, false, false, {"Close", "Minimize", "Help"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwTexturedCaptionTest, PanelSitsInTheBandInsideTheContentBorders) {
    TwTexturedStyle& style = InstallStyle();
    auto window = MakeWindow();
    window->ShowWindow();
    const Instance* record = RecordOf(*window);
    ASSERT_NE(record, nullptr);
    const TwPanel& panel = record->GetPanel();
    const TwCaptionRecord& caption = *style.GetCaptionRecord(*window);
    EXPECT_EQ(panel.GetName(), TwString("CaptionPanel"));
    EXPECT_TRUE(panel.GetFlags().IsVisible());
    EXPECT_FALSE(panel.GetFlags().IsEnableSaveState());
    // The panel starts at the content borders, not at the window's corner, and its size loses the
    // borders on both sides. With borders of 4 and 6, for example, it would be 300 - 4 - 6 = 290
    // wide.
    EXPECT_EQ(panel.GetPositionValue(),
              (TwPoint{caption.contentLeftBorder, caption.contentTopBorder}));
    EXPECT_EQ(panel.GetSizeValue().x, 300 - caption.contentLeftBorder - caption.contentRightBorder);
    EXPECT_EQ(panel.GetSizeValue().y,
              caption.captionImageHeight - caption.contentTopBorder - caption.contentBottomBorder);
    // Every button lies inside the panel, the close button against its right edge.
    for (const TwControl* button : panel.GetChildren()) {
        EXPECT_EQ(button->GetControlType(), TwControlType::CaptionButton);
        EXPECT_FALSE(button->GetFlags().IsTabStop());
        EXPECT_GE(button->GetWindowOrigin().x, panel.GetWindowOrigin().x);
        // Origin plus size is the first pixel past the edge on both sides of the comparison, so
        // equal values mean flush edges.
        EXPECT_LE(button->GetWindowOrigin().x + button->GetSizeValue().x,
                  panel.GetWindowOrigin().x + panel.GetSizeValue().x);
    }
    const TwButton* close = record->GetCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetWindowOrigin().x + close->GetSizeValue().x,
              panel.GetWindowOrigin().x + panel.GetSizeValue().x);
}

TEST_F(TwTexturedCaptionTest, CollapsablePanelShowsOnlyCollapseAndItsCaptionTogglesIt) {
    InstallStyle();
    auto window = MakeWindow();
    // The group is a child of the window's body, so the style has to give a caption panel to a
    // nested control, not just to a top window.
    auto* group = new TwPanel(window->GetClientControl(), "Group");
    group->SetCaptionTypeValue(TwCaptionType::Normal);
    group->GetFlags().SetCollapsable(true);
    group->SetPositionValue({10, 10});
    group->SetSizeValue({200, 100});
    window->ShowWindow();
    EXPECT_EQ(ButtonsFromTheRight(*group), std::vector<std::string>{"Collapse"})
        << "a panel is no top window and has no help text";

    const Instance* record = RecordOf(*group);
    ASSERT_NE(record, nullptr);
    const TwPanel& panel = record->GetPanel();
    // Ten pixels from the left edge at half height: inside the caption, but away from the Collapse
    // button, which is docked at the right.
    const TwPoint inCaption{panel.GetWindowOrigin().x + 10,
                            panel.GetWindowOrigin().y + panel.GetSizeValue().y / 2};
    DoubleClick(*window, inCaption);
    EXPECT_TRUE(group->GetFlags().IsCollapsed());
    // The same point is used again, so the caption must stay in place while the group is
    // collapsed.
    DoubleClick(*window, inCaption);
    EXPECT_FALSE(group->GetFlags().IsCollapsed());
    // The group is expanded again at this point, so the button's click has to collapse it.
    Click(*window, *record->GetCollapseButton());
    EXPECT_TRUE(group->GetFlags().IsCollapsed());
}

// ---- the control's own caption buttons ----

class Clicks : public TwEventTarget {
public:
    // Keeps the records in the order of their clicks. The pointers serve for comparison and are
    // not owned.
    void OnClick(const TwOnItemParams<TwCaptionButton*>& params) { clicked.push_back(params.item); }
    std::vector<TwCaptionButton*> clicked;
};

TEST_F(TwTexturedCaptionTest, OwnButtonsComeLastToFirstWithTheGapOnlyAfterPlacedButtons) {
    InstallStyle();
    // Mask 0 leaves out the standard buttons, while mask 1 places Close first. This decides
    // whether anything stands before the window's own buttons.
    for (const std::uint8_t mask : {0, 1}) {
        auto window = MakeWindow();
        window->SetCaptionButtonMask(mask);
        window->AddCaptionButton(std::make_unique<TwCaptionButton>(
            "pin", TwContentRef::FromIcon(TwStdIcon::Ok, 0), false));
        auto second = std::make_unique<TwCaptionButton>(
            "lock", TwContentRef::FromIcon(TwStdIcon::Cancel, 0), false);
        // The flag is on the record added last, which is placed first of the two. With mask 0
        // nothing is placed before it, so its gap is dropped.
        second->flags |= TwCaptionButton::GapBefore;
        window->AddCaptionButton(std::move(second));
        window->ShowWindow();

        const Instance* record = RecordOf(*window);
        ASSERT_NE(record, nullptr);
        const std::vector<TwLayout*>& layouts = record->GetPanel().GetLayouts();
        if (mask == 0) {
            // The buttons are named after the index of their record, not after the record's own
            // name: "pin" becomes Button0 and "lock" Button1.
            EXPECT_EQ(ButtonsFromTheRight(*window),
                      (std::vector<std::string>{"Button1", "Button0"}));
            ASSERT_EQ(layouts.size(), 2u) << "no gap before the first placed button";
        } else {
            EXPECT_EQ(ButtonsFromTheRight(*window),
                      (std::vector<std::string>{"Close", "Button1", "Button0"}));
            // The four layouts in order are Close, the gap, Button1 and Button0; the indices used
            // below rely on this order.
            ASSERT_EQ(layouts.size(), 4u);
            const auto* gap = dynamic_cast<const TwLayoutOccupyBorder*>(layouts[1]);
            ASSERT_NE(gap, nullptr) << "the gap comes between Close and Button1";
            EXPECT_EQ(gap->GetRight(), 8);
            // The three other sides are summed, which is enough to show that the gap takes space
            // at the right alone as long as none is negative.
            EXPECT_EQ(gap->GetLeft() + gap->GetTop() + gap->GetBottom(), 0);
            const TwControl* close = layouts[0]->GetControls()[0];
            const TwControl* lock = layouts[2]->GetControls()[0];
            // The distance runs from the right edge of Button1 to the left edge of Close. It may
            // exceed 8, since the check is a lower bound.
            EXPECT_GE(close->GetWindowOrigin().x -
                          (lock->GetWindowOrigin().x + lock->GetSizeValue().x),
                      8);
        }
        // Apart from the gap, each layout must dock its control to the right; this is what lines
        // the buttons up from that edge.
        for (const TwLayout* layout : layouts) {
            if (dynamic_cast<const TwLayoutOccupyBorder*>(layout) == nullptr) {
                EXPECT_NE(dynamic_cast<const TwLayoutRight*>(layout), nullptr);
            }
        }
    }
}

TEST_F(TwTexturedCaptionTest, OwnButtonMirrorsItsRecordAndAClickFiresTheRecord) {
    InstallStyle();
    auto window = MakeWindow();
    window->SetCaptionButtonMask(0);
    // The record gets the address of this variable, so a click on the button writes here directly.
    std::uint8_t pinned = 0;
    auto made = std::make_unique<TwCaptionButton>("pin", TwContentRef::FromIcon(TwStdIcon::Ok, 0),
                                                  true, &pinned);
    made->help = "Keeps the window on top";
    made->width = 30;
    // The window takes over the record, so a raw pointer is kept to look at it afterwards.
    TwCaptionButton* pin = made.get();
    window->AddCaptionButton(std::move(made));
    auto hidden = std::make_unique<TwCaptionButton>("gone", TwContentRef(), false);
    // Clearing the flag before the window is shown tests a record that is invisible from the
    // start.
    hidden->flags &= ~TwCaptionButton::Visible;
    TwCaptionButton* gone = hidden.get();
    window->AddCaptionButton(std::move(hidden));
    Clicks clicks;
    pin->clickEvent.AddHandler(&clicks, &Clicks::OnClick);
    window->ShowWindow();

    // The tag in the record's properties leads from the record to the button made for it; it
    // exists only after the window has been shown.
    auto* tag = dynamic_cast<TwTexturedStyle::SpecialCaptionButtonTag*>(
        pin->properties.GetObject(TwTexturedStyle::CaptionButtonTagKey));
    ASSERT_NE(tag, nullptr);
    ASSERT_NE(tag->button, nullptr);
    TwButton& button = *tag->button;
    EXPECT_EQ(button.GetName(), TwString("Button0"));
    EXPECT_EQ(button.GetHelp(), TwString("Keeps the window on top"));
    // The link in the other direction: the button stores the address of its record as an integer,
    // through which a handler can find the record again.
    EXPECT_EQ(button.GetProperties().GetValue(TwTexturedStyle::CaptionButtonKey),
              reinterpret_cast<std::intptr_t>(pin));
    // The record's width sets the minimum of the client area. The whole button may be wider
    // because of its borders, hence the looser check on its size.
    EXPECT_EQ(button.GetMinClientSize().x, 30);
    EXPECT_GE(button.GetSizeValue().x, 30);
    EXPECT_NE(button.GetClassFlags() & TwButton::SwitchableFlag, 0);
    EXPECT_EQ(ButtonsFromTheRight(*window), std::vector<std::string>{"Button0"})
        << "an invisible record's button is hidden";
    // The invisible record has a tag as well: its button state is made along with the others, and
    // only its visibility differs.
    ASSERT_NE(dynamic_cast<TwTexturedStyle::SpecialCaptionButtonTag*>(
                  gone->properties.GetObject(TwTexturedStyle::CaptionButtonTagKey)),
              nullptr);

    Click(*window, button);
    EXPECT_EQ(pinned, 1) << "the button is bound to the record's toggle";
    EXPECT_EQ(pin->stateGiven, 1);
    EXPECT_EQ(clicks.clicked, std::vector<TwCaptionButton*>{pin});
    // The toggle goes from 1 back to 0, yet the event fires again: switching off counts as a click
    // too.
    Click(*window, button);
    EXPECT_EQ(pinned, 0);
    EXPECT_EQ(clicks.clicked.size(), 2u);
}

// ---- what the standard buttons do ----

TEST_F(TwTexturedCaptionTest, MaximizedWindowShowsMaximizeSwitchedAndAClickRestoresIt) {
    InstallStyle();
    auto window = MakeWindow();
    window->ShowWindow();
    window->Maximize();
    ASSERT_TRUE(window->IsWindowMaximized());
    const TwRect work = TwControl::GetWorkArea(window.get());
    // The work area is an inclusive rectangle, so a size needs the added 1: from 0 to 1023 is 1024
    // pixels.
    EXPECT_EQ(window->GetSizeValue(),
              (TwPoint{work.right - work.left + 1, work.bottom - work.top + 1}));
    const Instance* record = RecordOf(*window);
    ASSERT_NE(record, nullptr);
    TwButton* maximize = record->GetMaximizeButton();
    ASSERT_NE(maximize, nullptr);
    // Maximize was called directly, not through the button, so the button has to follow the
    // window's state by itself.
    EXPECT_TRUE(maximize->IsSwitched());
    EXPECT_NE(maximize->GetDrawState() & TwDrawStatePressed, 0);

    Click(*window, *maximize);
    EXPECT_FALSE(window->IsWindowMaximized());
    EXPECT_EQ(window->GetSizeValue(), (TwPoint{300, 200}));
    // The native rectangle is inclusive as well: 0 to 299 and 0 to 199 make 300 x 200.
    EXPECT_EQ(window->GetNativeWindow()->GetRect(), (TwRect{0, 0, 299, 199}));
    EXPECT_FALSE(maximize->IsSwitched());

    // The pointer from before the restore is used again, which relies on the button being kept
    // through both size changes.
    Click(*window, *maximize);
    EXPECT_TRUE(window->IsWindowMaximized()) << "a second click maximizes again";
}

TEST_F(TwTexturedCaptionTest, MinimizeAndCloseActOnTheWindow) {
    InstallStyle();
    auto window = MakeWindow();
    window->ShowWindow();
    ASSERT_TRUE(window->IsWindowVisible());
    Click(*window, *RecordOf(*window)->GetMinimizeButton());
    EXPECT_FALSE(window->IsWindowVisible()) << "minimized";

    // Brings the minimized window back, because a click on Close needs a visible window again.
    window->ShowWindow();
    Click(*window, *RecordOf(*window)->GetCloseButton());
    EXPECT_FALSE(window->IsWindowVisible());
    // Closing is also checked on the window's own flag, not just on its visibility on the screen.
    EXPECT_FALSE(window->GetFlags().IsShown());
}

// ---- lifetime ----

TEST_F(TwTexturedCaptionTest, ReleaseControlDeletesTheButtonsThePanelAndTheRecord) {
    TwTexturedStyle& style = InstallStyle();
    auto window = MakeWindow();
    TwCaptionButton* pin = nullptr;
    {
        auto made = std::make_unique<TwCaptionButton>(
            "pin", TwContentRef::FromIcon(TwStdIcon::Ok, 0), false);
        // The window owns the record and the style owns only what it attached to it, so the
        // pointer can still be used after ReleaseControl to look for the tag.
        pin = made.get();
        window->AddCaptionButton(std::move(made));
    }
    window->ShowWindow();
    ASSERT_NE(RecordOf(*window), nullptr);
    const std::size_t childrenWithPanel = window->GetChildren().size();

    style.ReleaseControl(*window);
    EXPECT_EQ(RecordOf(*window), nullptr);
    EXPECT_FALSE(window->GetProperties().Contains(TwTexturedStyle::CaptionRecordKey));
    EXPECT_FALSE(pin->properties.Contains(TwTexturedStyle::CaptionButtonTagKey));
    // Exactly one child goes: the buttons are children of the panel, not of the window, so they do
    // not appear in this count.
    EXPECT_EQ(window->GetChildren().size(), childrenWithPanel - 1);

    // The next layout pass makes them again; destroying the window then frees them once.
    window->UpdateLayout();
    ASSERT_NE(RecordOf(*window), nullptr);
    EXPECT_TRUE(pin->properties.Contains(TwTexturedStyle::CaptionButtonTagKey));
    style.ReleaseControl(*window);
    // The repeated call meets a control whose record is already gone and must leave it alone. The
    // window is then destroyed without a record.
    style.ReleaseControl(*window);
}

TEST_F(TwTexturedCaptionTest, CaptionTypeNoneHidesThePanelAndKeepsItsButtons) {
    InstallStyle();
    auto window = MakeWindow();
    window->ShowWindow();
    const Instance* record = RecordOf(*window);
    ASSERT_NE(record, nullptr);
    const TwButton* close = record->GetCloseButton();

    // Changing the caption type at run time must hide the panel without deleting it. The pointers
    // to the record and to the Close button are compared before and after to show this.
    window->SetCaptionType(TwCaptionType::NoCaption);
    ASSERT_EQ(RecordOf(*window), record);
    EXPECT_FALSE(record->GetPanel().GetFlags().IsVisible());
    window->SetCaptionType(TwCaptionType::Large);
    EXPECT_TRUE(record->GetPanel().GetFlags().IsVisible());
    EXPECT_EQ(record->GetCloseButton(), close) << "buttons are made once";
}

TEST_F(TwTexturedCaptionTest, RebuiltStyleKeepsTheCaptionWorking) {
    InstallStyle();
    // The rebuild needs a style folder to load from, so the built-in pack is written out there as
    // a file.
    TemporaryFolder folder("tw_caption_styles");
    {
        const auto pack = TwGetBuiltInStylePack();
        // Binary mode keeps the bytes unchanged on Windows. The enclosing block closes the stream,
        // so the file is complete before the style reads it.
        std::ofstream file((folder.GetPath() / "Default.twrf").string(), std::ios::binary);
        file.write(reinterpret_cast<const char*>(pack.data()),
                   static_cast<std::streamsize>(pack.size()));
    }
    windows->GetDefaultStyle()->SetFolder(folder.GetPath().c_str());
    auto window = MakeWindow();
    window->ShowWindow();
    const Instance* record = RecordOf(*window);
    ASSERT_NE(record, nullptr);

    // The settings are left empty, so no choice of style is passed to the rebuild.
    TwXMLItem settings;
    TwRebuildDefaultStyle(*windows, settings);
    window->InvalidateMinimalSize();
    // The window keeps its record although the style that made it has been replaced, so pointers
    // into the record remain usable.
    EXPECT_EQ(RecordOf(*window), record);
    EXPECT_EQ(ButtonsFromTheRight(*window),
              (std::vector<std::string>{"Close", "Maximize", "Minimize", "Help"}));
    // The click goes through a button made under the old style; a handler bound to that style
    // object would be called on a deleted one.
    Click(*window, *record->GetMaximizeButton());
    EXPECT_TRUE(window->IsWindowMaximized()) << "the handlers outlive the old style";
}

// ---- the caption text ----

// Records where the caption text goes.
class TextRecorder : public TwDrawerUsingStyle {
public:
    TextRecorder(TwControl& control, TwStyle& style) : TwDrawerUsingStyle(control, style) {}
    // Draws nothing. The rectangles of successive calls are collected, while `flags` and `colour`
    // hold the last call only; font, text and colour operation are ignored.
    void AlignedTextOut(TwFont*, std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom, const TwString&, std::int32_t flags, TwColor colour,
                        TwColorOp) override {
        rects.push_back({left, top, right, bottom});
        this->flags = flags;
        this->colour = colour;
    }
    std::vector<TwRect> rects;
    std::int32_t flags = 0;
    TwColor colour;
};

struct CentredTextCase {
    const char* name;
    const char* caption;
    // Passed to SetCaptionButtonMask: 0 clears the standard buttons, 15 sets the four low bits.
    std::uint8_t mask;
    bool wide; // wider than the panel
};

class TwCentredCaptionTextTest : public TwTexturedCaptionTest,
                                 public testing::WithParamInterface<CentredTextCase> {};

TEST_P(TwCentredCaptionTextTest, IsCentredWhereItFitsElseStartsAtTheTextArea) {
    // Centring is switched on in the window's large caption block before the style is read;
    // MakeWindow gives its windows a large caption, so this is the block that applies.
    TwTexturedStyle& style = InstallStyle(1.0, [](TwXMLItem& root) {
        root.GetRequiredSubItem("window")
            ->GetRequiredSubItem("largecaption")
            ->SetAttribute("centertext", "1");
    });
    auto window = MakeWindow(GetParam().caption);
    window->SetCaptionButtonMask(GetParam().mask);
    window->ShowWindow();
    const TwPanel& panel = RecordOf(*window)->GetPanel();
    const TwCaptionRecord& caption = *style.GetCaptionRecord(*window);
    // The text offset moves the area vertically within the band, so it is added to the top and
    // bottom but not to the left and right.
    const std::int32_t dy = panel.GetPositionValue().y + caption.captionTextOffset;
    // The text area beside the buttons and the whole free width, in window coordinates.
    const TwRect area{panel.GetClientRect().left + panel.GetPositionValue().x,
                      panel.GetClientRect().top + dy,
                      panel.GetClientRect().right + panel.GetPositionValue().x,
                      panel.GetClientRect().bottom + dy};
    // The panel's rectangles are relative to the panel; adding its position turns them into the
    // window coordinates that the drawer receives.
    const std::int32_t freeLeft = panel.GetClientControlArea().left + panel.GetPositionValue().x;
    const std::int32_t freeRight = panel.GetClientControlArea().right + panel.GetPositionValue().x;

    TextRecorder recorder(*window, style);
    style.DrawCaptionText(*window, recorder);
    // A fatal check, since the next line takes the first rectangle.
    ASSERT_EQ(recorder.rects.size(), 1u);
    const TwRect drawn = recorder.rects[0];
    EXPECT_EQ(recorder.flags, 24);
    EXPECT_EQ(drawn.top, area.top);
    EXPECT_EQ(drawn.bottom, area.bottom);
    if (GetParam().wide) {
        // Text wider than its area cannot be centred without losing its beginning, so it starts at
        // the left edge; the right edge is left unchecked.
        EXPECT_EQ(drawn.left, area.left) << "from the left edge of the text area";
    } else if (GetParam().mask == 0) {
        // The margins may differ by one pixel when the free space is odd: text 50 wide in 101
        // leaves 25 and 26.
        EXPECT_NEAR(drawn.left - freeLeft, freeRight - drawn.right, 1) << "centred in the panel";
    } else {
        // With buttons the text must stay within the area beside them, and the margins are
        // measured against that area instead of the whole panel.
        EXPECT_GE(drawn.left, area.left);
        EXPECT_LE(drawn.right, area.right);
        EXPECT_NEAR(drawn.left - area.left, area.right - drawn.right, 1)
            << "centred beside the buttons";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Captions, TwCentredCaptionTextTest,
    testing::Values(CentredTextCase{"ShortWithoutButtons", "Short", 0, false},
                    CentredTextCase{"CloseToTheButtons", "A medium caption", 15, false},
                    CentredTextCase{"WiderThanThePanel",
                                    "A caption far too long for a window of three hundred pixels",
                                    15, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwTexturedCaptionTest, CaptionContentIsDrawnInTheCaptionColour) {
    TwTexturedStyle& style = InstallStyle();
    auto window = MakeWindow();
    window->SetCaptionContent(TwContentRef::FromText("Content caption", 24));
    window->ShowWindow();
    EXPECT_EQ(window->GetCaptionContent().GetText(), TwString("Content caption"));

    TextRecorder recorder(*window, style);
    style.DrawCaptionText(*window, recorder);
    // The number of calls is left open, because the content decides how it draws itself; the
    // colour checked below is that of the last call.
    ASSERT_FALSE(recorder.rects.empty()) << "the content draws its text through the drawer";
    const TwColor expected = style.GetCaptionRecord(*window)->textColor;
    // The channels are compared one by one, which leaves alpha out of the check.
    EXPECT_EQ(recorder.colour.red, expected.red);
    EXPECT_EQ(recorder.colour.green, expected.green);
    EXPECT_EQ(recorder.colour.blue, expected.blue);
    EXPECT_EQ(window->GetCaptionContentValue().Data().fontId, -1)
        << "the window's content is unchanged";

    // Setting a plain caption drops the content object: the stored value becomes null, and
    // GetCaptionContent then supplies the caption text.
    window->SetCaption("Plain", TwCaptionType::Large);
    EXPECT_TRUE(window->GetCaptionContentValue().IsNull());
    EXPECT_EQ(window->GetCaptionContent().GetText(), TwString("Plain"));
}

// ---- drawing at 200 % ----

TEST_F(TwTexturedCaptionTest, CaptionBandHasTheScaledHeightAt200Percent) {
    TwTexturedStyle& style = InstallStyle(2.0);
    // The empty caption keeps text pixels out of the column that is sampled below.
    auto window = MakeWindow("");
    window->ShowWindow();
    const TwCaptionRecord& caption = *style.GetCaptionRecord(*window);
    ASSERT_EQ(caption.captionImageHeight, 56) << "the large caption of the pack is 28 high";
    // The bar's image has its own (design) height inside the band: scaled like the band.
    const std::int32_t bar =
        style.ScaleY(caption.bar.images[TwStateImageSet::Normal].params.height);
    // The checks on single rows below take the bar and the band to be equally high, so this is
    // settled first.
    ASSERT_EQ(bar, caption.captionImageHeight) << "the pack's caption texture fills its band";
    TwBitmap shown;
    ASSERT_TRUE(window->GetNativeWindow()->CopyWindowBitmap(shown));

    // A column between the (empty) text and the buttons: the bar covers the band's scaled
    // height; the window's own background shows below it.
    const std::int32_t x = shown.GetWidth() / 3;
    // Sampled two rows below the band, at row 58, as the colour that means "no bar here".
    const TwColor background = shown.At(x, caption.captionImageHeight + 2);
    const auto isBar = [&](std::int32_t y) { return shown.At(x, y) != background; };
    // With a bar of 56 this is row 30. An unscaled bar of 28 would end at row 27, so the
    // background would show here; row 55, checked next, is the last row of the scaled bar.
    EXPECT_TRUE(isBar(bar / 2 + 2)) << "below the unscaled height of the bar";
    EXPECT_TRUE(isBar(bar - 1));
}

// ---- the help button's tools ----

TEST_F(TwTexturedCaptionTest, HelpRightClickSavesAScreenshotOnlyWithCtrlAltShift) {
    InstallStyle();
    const std::filesystem::path documents = home.GetRoot() / "Documents";
    // The folder must exist before the first check, because is_empty throws for a missing path.
    std::filesystem::create_directories(documents);
    auto window = MakeWindow();
    window->ShowWindow();
    const Instance* record = RecordOf(*window);
    ASSERT_NE(record, nullptr);
    TwButton* help = record->GetHelpButton();
    ASSERT_NE(help, nullptr);
    const auto rightClick = [&](std::uint8_t keys) {
        // The modifier keys are set on the off-screen system, not in the event, so they must be in
        // place before the press is dispatched.
        offscreen->SetCursorState({0, 0}, keys);
        TwSystemEvent event;
        event.x = help->GetWindowOrigin().x + help->GetEffectiveSize().x / 2;
        event.y = help->GetWindowOrigin().y + help->GetEffectiveSize().y / 2;
        event.type = TwSystemEvent::RightButtonDown;
        window->DispatchEvent(event);
        event.type = TwSystemEvent::RightButtonUp;
        window->DispatchEvent(event);
        window->ProcessEvents();
    };
    // Alt is missing here, so the right click must leave the folder empty.
    rightClick(TwSystemEvent::Control | TwSystemEvent::Shift);
    EXPECT_TRUE(std::filesystem::is_empty(documents));
    rightClick(TwSystemEvent::Control | TwSystemEvent::Alt | TwSystemEvent::Shift);
    // The name is built from the module name set in the fixture's constructor, followed by 00 for
    // the first shot.
    const std::filesystem::path shot = documents / "TwTexturedCaptionTest00.png";
    ASSERT_TRUE(std::filesystem::exists(shot));
    TwBitmap picture;
    picture.LoadPNGFile(TwString::FromChars(shot.string().c_str()));
    // The picture is as wide as the whole window, so the shot is not limited to the help button or
    // the caption.
    EXPECT_EQ(picture.GetWidth(), window->GetEffectiveSize().x);
}

} // namespace
