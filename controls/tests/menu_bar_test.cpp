// Tests of the menu bar: caption geometry, open mode with mouse and keys, switching between
// menus, reporting choices, menus that go first, XML.
#include "controls/lists/menu_bar.h"

#include "controls/lists/menu.h"
#include "controls/tests/popup_test_fixture.h"
#include "layout/xml_control_loader.h"
#include "windows/virtual_keys.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Keeps a copy of the parameters of every report in arrival order, so a test can check afterwards
// how many came and what each carried.
class MenuRecorder : public TwEventTarget {
public:
    // Disconnects while calls still exists; members are destroyed only after this body has run.
    ~MenuRecorder() override { DisconnectEvents(); }
    void OnMenu(const TwOnMenuParams& params) { calls.push_back(params); }
    std::vector<TwOnMenuParams> calls;
};

class TwMenuBarTest : public TwPopupTest {
protected:
    // A bar with the captions "File" (a menu of "Open" 1, "Save" 2), "Edit" (a menu of "Cut"
    // 3) and "Help" (no menu).
    TwMenuBarTest() : host(MakeHost({400, 100})) {
        bar = new TwMenuBar(host.get(), "Bar");
        bar->SetSizeValue({300, 20});
        for (const char* caption : {"File", "Edit", "Help"}) {
            TwMenu* menu = nullptr;
            // Only "File" and "Edit" get a menu, so menus has two entries and menus[i] belongs to
            // caption i for 0 and 1. There is no menus[2].
            if (TwString(caption) != TwString("Help")) {
                menu = new TwMenu(host.get(), caption);
                menus.push_back(menu);
            }
            // The first flag makes the item own its menu, which is why the tests never delete an
            // entry of menus.
            bar->AddItem(std::make_unique<TwMenuBar::Item>(TwContentRef::FromText(caption, 24),
                                                           menu, true, true));
        }
        AddMenuItem(*menus[0], "Open", 1);
        AddMenuItem(*menus[0], "Save", 2);
        AddMenuItem(*menus[1], "Cut", 3);
        host->UpdateClipRects();
        bar->OnMenu.AddHandler(&recorder, &MenuRecorder::OnMenu);
    }

    static void AddMenuItem(TwMenu& menu, const char* text, int value) {
        menu.AddItem(new TwMenuItem(TwContentRef::FromText(text, 24), value));
    }

    // A press on the middle of a caption (window coordinates).
    void PressCaption(int index) {
        // The item rectangle is relative to the bar, so the window origin is added. Aiming at the
        // middle keeps the point away from the edges, where neighbouring captions overlap.
        const TwRect rect = bar->GetItemRect(index);
        Send(Mouse(TwSystemEvent::LeftButtonDown,
                   bar->GetWindowOrigin().x + (rect.left + rect.right) / 2,
                   bar->GetWindowOrigin().y + 5));
    }
    void MoveOverCaption(int index) {
        const TwRect rect = bar->GetItemRect(index);
        Send(Mouse(TwSystemEvent::MouseMove,
                   bar->GetWindowOrigin().x + (rect.left + rect.right) / 2,
                   bar->GetWindowOrigin().y + 5));
    }
    // Hands the event straight to the bar and then runs whatever was posted, so the checks that
    // follow see the final state. Events dispatched to a menu bypass this helper and need their
    // own RunPostedEvents.
    void Send(const TwSystemEvent& event) {
        bar->OnEvent(event);
        RunPostedEvents();
    }
    // Asks the native window rather than the control, so it tells whether the menu is really on
    // screen.
    static bool Shown(TwControl& menu) { return Native(menu).IsVisible(); }

    std::unique_ptr<TwControl> host;
    TwMenuBar* bar = nullptr;   // owned by the host
    std::vector<TwMenu*> menus; // owned by the bar's items
    // Declared last and so destroyed first: the bar, which goes with the host, still exists when
    // the recorder disconnects from it.
    MenuRecorder recorder;
};

TEST_F(TwMenuBarTest, CaptionsOverlapTheirNeighbours) {
    const int left = style->GetSize(TwStyleSizeMenuBarLeftSize);
    const int right = style->GetSize(TwStyleSizeMenuBarRightSize);
    const int overlap = style->GetSize(TwStyleSizeMenuBarOverlapSize);
    const TwRect first = bar->GetItemRect(0);
    const TwRect second = bar->GetItemRect(1);
    EXPECT_EQ(first.left, bar->GetClientRect().left);
    // Right edges are inclusive, hence the + 1: a rectangle from 0 to 49 is 50 wide.
    EXPECT_EQ(first.right - first.left + 1, bar->GetItem(0)->width + left + right);
    // If the first caption ended at 49 and the overlap were 3, the second would start at 47 and
    // share columns 47 to 49 with it.
    EXPECT_EQ(second.left, first.right + 1 - overlap);
    EXPECT_EQ(bar->ItemAt(first.left, 0), 0);
    EXPECT_EQ(bar->ItemAt(second.left, 0), 0); // the overlap belongs to the first
    // The first column past the shared strip is where the second caption starts to get hits.
    EXPECT_EQ(bar->ItemAt(first.right + 1, 0), 1);
    // 299 is the last column of the 300 wide bar, to the right of the last caption; -1 means no
    // caption was hit.
    EXPECT_EQ(bar->ItemAt(299, 0), -1);

    TwMenuBar empty(host.get(), "Empty");
    // Starts from non-zero values so that the zeros below prove that GetContentSize wrote both.
    std::int32_t width = 1;
    std::int32_t height = 1;
    empty.GetContentSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

TEST_F(TwMenuBarTest, TheCurrentCaptionIsDrawnLastOverItsNeighbours) {
    struct RecordingBar : TwMenuBar {
        using TwMenuBar::TwMenuBar;
        // Notes the index and rectangle before passing the call on, so the real drawing still
        // takes place.
        void DrawItem(TwDrawer& drawer, std::int32_t index, const TwRect& rect,
                      std::uint8_t drawState) override {
            order.push_back(index);
            contentRects.push_back(rect);
            TwMenuBar::DrawItem(drawer, index, rect, drawState);
        }
        std::vector<std::int32_t> order;
        std::vector<TwRect> contentRects;
    };
    auto* recording = new RecordingBar(host.get(), "Recording");
    recording->SetSizeValue({300, 20});
    for (const char* caption : {"One", "Two", "Three"}) {
        recording->AddItem(std::make_unique<TwMenuBar::Item>(TwContentRef::FromText(caption, 24),
                                                             nullptr, false, true));
    }
    host->UpdateClipRects();
    // With caption 1 current, drawing in plain index order would give 0, 1, 2; the expected 0, 2,
    // 1 shows that it is held back to the end.
    recording->SetCurrentItem(1);
    TwDrawer& drawer = Native(*host).GetWindowDrawer();
    // DrawContents is called directly here, so the test sets the clip itself: inclusive edges 0 to
    // 299 and 0 to 19 cover the 300 by 20 bar.
    drawer.SetClipRect({0, 0, 299, 19});
    recording->DrawContents(drawer);
    EXPECT_EQ(recording->order, (std::vector<std::int32_t>{0, 2, 1}));
    const TwRect first = recording->GetItemRect(0);
    // Entry 0 of contentRects belongs to caption 0, as that one is drawn first. DrawItem receives
    // the caption's rectangle less the left and right style margins.
    EXPECT_EQ(recording->contentRects[0].left,
              first.left + style->GetSize(TwStyleSizeMenuBarLeftSize));
    EXPECT_EQ(recording->contentRects[0].right,
              first.right - style->GetSize(TwStyleSizeMenuBarRightSize));
}

TEST_F(TwMenuBarTest, ClicksToggleOpenModeAndMovesSwitchMenus) {
    PressCaption(0);
    EXPECT_TRUE(bar->IsOpenMode());
    EXPECT_TRUE(Shown(*menus[0]));
    EXPECT_TRUE(menus[0]->HoldsInputGrab());
    EXPECT_EQ(Native(*menus[0]).kind, TwWindowKind::PopupMenu);
    // Just below the caption, left edges aligned.
    const TwRect menuRect = Native(*menus[0]).GetRect();
    EXPECT_EQ(menuRect.left,
              Native(*host).GetRect().left + bar->GetWindowOrigin().x + bar->GetItemRect(0).left);
    // The 20 is the bar's height, so the menu starts on the first row below it.
    EXPECT_EQ(menuRect.top, Native(*host).GetRect().top + bar->GetWindowOrigin().y + 20);

    MoveOverCaption(1);
    EXPECT_EQ(bar->GetCurrentItem(), 1);
    EXPECT_FALSE(Shown(*menus[0]));
    EXPECT_FALSE(menus[0]->HoldsInputGrab());
    EXPECT_TRUE(Shown(*menus[1]));

    Send(Mouse(TwSystemEvent::MouseMove, bar->GetWindowOrigin().x + 299, 5)); // beside all
    EXPECT_FALSE(Shown(*menus[1]));
    // Open mode does not depend on a visible menu: leaving the captions hides the menu only, so
    // the next press counts as the second click.
    EXPECT_TRUE(bar->IsOpenMode());

    PressCaption(1); // a second click ends open mode
    EXPECT_FALSE(bar->IsOpenMode());
    EXPECT_FALSE(Shown(*menus[1]));
    EXPECT_EQ(Native(*menus[1]).grabCalls.back(), false);
}

TEST_F(TwMenuBarTest, KeysMoveBetweenCaptionsWithoutWrapping) {
    // Nothing has been selected yet; Left then goes to caption 0 and does not wrap to the last
    // one.
    Send(Key(TwSystemEvent::KeyDown, TwVirtualKey::Left));
    EXPECT_EQ(bar->GetCurrentItem(), 0);
    Send(Key(TwSystemEvent::KeyDown, TwVirtualKey::Return));
    EXPECT_TRUE(Shown(*menus[0]));
    // Right inside the open menu (no submenu there) goes to the next caption.
    menus[0]->DispatchEvent(Key(TwSystemEvent::KeyDown, TwVirtualKey::Right));
    RunPostedEvents();
    EXPECT_EQ(bar->GetCurrentItem(), 1);
    EXPECT_FALSE(Shown(*menus[0]));
    EXPECT_TRUE(Shown(*menus[1]));
    // The first step goes from 1 to 2, and the other two must stay at 2.
    for (int step = 0; step < 3; ++step) {
        Send(Key(TwSystemEvent::KeyDown, TwVirtualKey::Right));
    }
    EXPECT_EQ(bar->GetCurrentItem(), 2);
    Send(Key(TwSystemEvent::KeyDown, TwVirtualKey::Left));
    EXPECT_EQ(bar->GetCurrentItem(), 1);
    // Caption 2 has no menu to show, yet passing over it must not end open mode, or "Edit" would
    // not open its menu again.
    EXPECT_TRUE(Shown(*menus[1]));
}

TEST_F(TwMenuBarTest, EscapeKeepsTheHighlightAndAChoiceIsReported) {
    PressCaption(0);
    menus[0]->DispatchEvent(Key(TwSystemEvent::KeyDown, TwVirtualKey::Escape));
    RunPostedEvents();
    // Escape leaves the caption current, whereas a choice, further down, resets the current item
    // to -1.
    EXPECT_EQ(bar->GetCurrentItem(), 0);
    EXPECT_FALSE(bar->IsOpenMode());
    EXPECT_FALSE(Shown(*menus[0]));
    // Comparing the whole list demands exactly one grab and one release; a repeated release would
    // fail too.
    EXPECT_EQ(Native(*menus[0]).grabCalls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(recorder.calls.empty());

    // Escape has ended open mode, so this press opens the menu again instead of closing it.
    PressCaption(0);
    // One Down followed by Return chooses the entry at index 1, "Save".
    menus[0]->DispatchEvent(Key(TwSystemEvent::KeyDown, TwVirtualKey::Down));
    menus[0]->DispatchEvent(Key(TwSystemEvent::KeyDown, TwVirtualKey::Return));
    RunPostedEvents();
    ASSERT_EQ(recorder.calls.size(), 1u);
    // The words carry pointers as integers: the bar, the menu and the chosen menu item.
    EXPECT_EQ(recorder.calls[0].word1, reinterpret_cast<std::intptr_t>(bar));
    EXPECT_EQ(recorder.calls[0].word2, reinterpret_cast<std::intptr_t>(menus[0]));
    EXPECT_EQ(recorder.calls[0].word3, reinterpret_cast<std::intptr_t>(menus[0]->GetItem(1)));
    EXPECT_EQ(bar->GetCurrentItem(), -1);
    EXPECT_FALSE(Shown(*menus[0]));
}

TEST_F(TwMenuBarTest, ACaptionWithoutMenuIsReportedAtOnce) {
    PressCaption(2);
    ASSERT_EQ(recorder.calls.size(), 1u);
    // With no menu, word2 is 0 and word3 points to the bar's own item instead of a menu item, so a
    // handler must look at word2 before casting word3.
    EXPECT_EQ(recorder.calls[0].word2, 0);
    EXPECT_EQ(recorder.calls[0].word3, reinterpret_cast<std::intptr_t>(bar->GetItem(2)));
    EXPECT_FALSE(bar->IsOpenMode());
    EXPECT_EQ(bar->GetCurrentItem(), -1);
}

TEST_F(TwMenuBarTest, AMenuDestroyedFirstLeavesItsCaptionWithoutMenu) {
    auto borrowed = std::make_unique<TwMenu>(host.get(), "Borrowed");
    bar->AddItem(std::make_unique<TwMenuBar::Item>(TwContentRef::FromText("More", 24),
                                                   borrowed.get(), false, true));
    host->UpdateClipRects();
    // Destroys the menu while the bar's item still refers to it. The item's pointer has to become
    // null, or the press below would use a dead menu.
    borrowed.reset();
    EXPECT_EQ(bar->GetItem(3)->menu, nullptr);
    PressCaption(3);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].word3, reinterpret_cast<std::intptr_t>(bar->GetItem(3)));

    // An item that goes first takes its corrector out of the menu it does not own.
    auto outliving = std::make_unique<TwMenu>(host.get(), "Outliving");
    {
        // A free-standing item, in no bar, whose end of scope comes before the menu's.
        TwMenuBar::Item item(TwContentRef::FromText("x", 24), outliving.get(), false, true);
        EXPECT_NE(outliving->GetAttachment(TwMenuBar::ItemCorrectorTag), nullptr);
    }
    EXPECT_EQ(outliving->GetAttachment(TwMenuBar::ItemCorrectorTag), nullptr);
}

TEST_F(TwMenuBarTest, XmlCaptionsWithMenus) {
    (void)TwControl::TwXmlLoader::Instance();
    TwXMLItem element("menubar");
    TwXMLItem* file = element.AddSubItem("item");
    file->SetAttribute("text", "File");
    // A nested item becomes an entry of the caption's menu, and its id attribute becomes the
    // entry's value, here 9.
    TwXMLItem* open = file->AddSubItem("item");
    open->SetAttribute("text", "Open");
    open->SetAttribute("id", "9");
    // This caption has no nested items, so it gets no menu; its content comes from markup instead
    // of plain text.
    element.AddSubItem("item")->SetAttribute("stml", "<b>About</b>");
    TwMenuBar loaded(host.get(), "Loaded");
    loaded.LoadFromXml(element);
    ASSERT_EQ(loaded.GetItemCount(), 2);
    EXPECT_EQ(loaded.GetItem(0)->content.GetText(), TwString("File"));
    ASSERT_NE(loaded.GetItem(0)->menu, nullptr);
    // The menu was created during loading and nobody else holds it, so the item must own it.
    EXPECT_TRUE(loaded.GetItem(0)->ownsMenu);
    EXPECT_EQ(loaded.GetItem(0)->menu->GetItem(0)->value, 9);
    EXPECT_EQ(loaded.GetItem(1)->menu, nullptr);
    EXPECT_TRUE(loaded.GetItem(1)->content->Has(TwContentHasRichText));
}

} // namespace
