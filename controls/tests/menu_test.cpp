// Tests of popup menus and menu items: keyboard navigation and submenus, choosing and
// cancelling, the input grab on every way out, sizing and placement, XML and separators.
#include "controls/core/top_window.h"
#include "controls/lists/menu.h"

#include "controls/basic/rich_text.h"
#include "controls/tests/popup_test_fixture.h"
#include "foundation/core/exception.h"
#include "layout/xml_control_loader.h"
#include "windows/virtual_keys.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Taller than any caption the test drawer measures (plus the row padding), so rows keep it.
constexpr int RowHeight = 32;

// Casts each character to a char, so the result is right only for text whose characters fit in
// one, as the markup searched for here does.
std::string Narrow(const TwString& text) {
    std::string narrow;
    for (int index = 0; index < text.GetLength(); ++index) {
        narrow += static_cast<char>(text[index]);
    }
    return narrow;
}

// The markup of a rich-text caption.
std::string Markup(const TwMenuItem& item) {
    // A caption without rich text gives an empty string, so a search for expected markup fails the
    // test instead of reading through a null pointer.
    return item.content->richText != nullptr ? Narrow(item.content->richText->GetSource()) : "";
}

// Builds an item and hands it to the menu; the returned pointer is for inspection and the tests
// never delete it. The value is what the menu reports as its result once the item is chosen.
TwMenuItem* AddItem(TwMenu& menu, const char* text, int value, bool enabled = true) {
    auto* item = new TwMenuItem(TwContentRef::FromText(text, 24), value);
    item->SetFeature(TwListBoxItemBaseWithFeatures::Enabled, enabled);
    menu.AddItem(item);
    return item;
}

class Recorder : public TwEventTarget {
public:
    // Disconnecting in the destructor's body comes before the list of senders is destroyed, so no
    // event can reach a recorder that is half gone.
    ~Recorder() override { DisconnectEvents(); }
    void OnNotify(const TwOnNotifyParams& params) { senders.push_back(params.sender); }
    std::vector<TwObject*> senders;
};

class TwMenuTest : public TwPopupTest {
protected:
    TwMenuTest() : host(MakeHost()) {}

    // A menu: 0 "A" (1), 1 separator, 2 "B" with the submenu "B1" (21), "B2" (22), 3 "C"
    // disabled (3), 4 "D" (4).
    std::unique_ptr<TwMenu> MakeMenu() {
        auto menu = std::make_unique<TwMenu>(host.get(), "Menu");
        menu->SetItemSize(RowHeight);
        AddItem(*menu, "A", 1);
        // The separator takes an index of its own. That is why "B" is at index 2, and why keyboard
        // and mouse tests have to step over index 1.
        menu->AddSeparator();
        TwMenuItem* b = AddItem(*menu, "B", 2);
        auto submenu = std::make_unique<TwMenu>(nullptr, "Sub");
        submenu->SetItemSize(RowHeight);
        // The submenu's values differ from those of the root, so a result of 21 or 22 proves that
        // the choice was made in the submenu.
        AddItem(*submenu, "B1", 21);
        AddItem(*submenu, "B2", 22);
        // Passing true makes the item the submenu's owner, which is why the unique pointer gives
        // it up in the same call.
        b->SetSubmenu(submenu.release(), true);
        AddItem(*menu, "C", 3, false);
        AddItem(*menu, "D", 4);
        return menu;
    }

    // Index 2 is "B", the one item with a submenu. The pointer is there whether or not the submenu
    // is open, so tests can also check that it is hidden.
    static TwMenu* Submenu(TwMenu& menu) { return menu.GetItem(2)->submenu; }

    void Send(TwControl& window, const TwSystemEvent& event) {
        window.DispatchEvent(event);
        // Closing and choosing are finished by posted events, so a check made right after a bare
        // dispatch would still see the old state.
        RunPostedEvents();
    }
    void Press(TwControl& window, int key) {
        Send(window, Key(TwSystemEvent::KeyDown, key));
        // The release goes to the same window even when the press has just closed it, as Return
        // does. A closed menu must therefore take a late key without reopening or grabbing again.
        Send(window, Key(TwSystemEvent::KeyUp, key));
    }

    // The grab was taken once and given back once.
    static void ExpectGrabReleased(TwControl& menu) {
        // Comparing the complete list of calls also catches a second release, or a grab taken
        // again while submenus open and close. The final state alone would hide both.
        EXPECT_EQ(Native(menu).grabCalls, (std::vector<bool>{true, false}));
        EXPECT_FALSE(Native(menu).grabbed);
        EXPECT_FALSE(menu.GetFlags().IsVisible());
    }

    std::unique_ptr<TwControl> host;
};

// ---- menu items ----

TEST_F(TwMenuTest, CaptionsAreRichTextWithAnIconColumn) {
    const TwMenuItem withIcon("<b>Bold</b>", TwStdIcon::Delete, 7);
    EXPECT_EQ(withIcon.value, 7);
    EXPECT_EQ(withIcon.features, TwListBoxItemBaseWithFeatures::InitialFeatures);
    EXPECT_TRUE(withIcon.content->Has(TwContentOwnBorders));
    EXPECT_NE(Markup(withIcon).find("<img icon=delete align=center valign=center>"),
              std::string::npos);
    EXPECT_NE(Markup(withIcon).find("<td valign=center><b>Bold</b></td>"), std::string::npos);

    const TwMenuItem noIcon("Text", TwMenuItem::NoIcon, 0);
    // An item without an icon still gets the icon cell, only empty, so its text lines up with that
    // of items that have one.
    EXPECT_NE(Markup(noIcon).find("fillalpha=50 padding=3></td>"), std::string::npos);

    const TwMenuItem twoLines("Title", "More", TwMenuItem::NoIcon, 0);
    EXPECT_NE(Markup(twoLines).find("<p><b>Title</b><p>More</td>"), std::string::npos);
}

TEST_F(TwMenuTest, AnOwnedSubmenuDiesWithItsItem) {
    auto kept = std::make_unique<TwMenu>();
    {
        TwMenuItem item("x", TwMenuItem::NoIcon, 0);
        // With false the item must leave the submenu alone. The unique pointer still owns it, and
        // a deletion by the item would make that a double delete.
        item.SetSubmenu(kept.get(), false);
    }
    EXPECT_EQ(kept->GetItemCount(), 0); // still alive: not owned
    auto* owned = new TwMenuItem("x", TwMenuItem::NoIcon, 0);
    owned->SetSubmenu(new TwMenu(), true);
    delete owned; // LeakSanitizer checks the submenu went too
}

// ---- keyboard ----

TEST_F(TwMenuTest, KeyboardNavigation) {
    enum Target { Root, Sub };
    const struct {
        const char* name;
        std::vector<std::pair<Target, int>> keys;
        // The expected state after the last key. The current row of the root is kept when the menu
        // closes, so it is checked for closed menus too; a result of -1 means nothing was chosen.
        int rootCurrent;
        bool submenuShown;
        bool rootShown;
        int result;
    } cases[] = {
        {"down skips the separator", {{Root, TwVirtualKey::Down}}, 2, true, true, -1},
        {"down skips a disabled item",
         {{Root, TwVirtualKey::Down}, {Root, TwVirtualKey::Down}},
         4,
         false,
         true,
         -1},
        {"up at the top stays", {{Root, TwVirtualKey::Up}}, 0, false, true, -1},
        {"end and home",
         {{Root, TwVirtualKey::End}, {Root, TwVirtualKey::Home}},
         0,
         false,
         true,
         -1},
        {"enter chooses", {{Root, TwVirtualKey::Return}}, 0, false, false, 1},
        {"space chooses",
         {{Root, TwVirtualKey::End}, {Root, TwVirtualKey::Space}},
         4,
         false,
         false,
         4},
        {"enter on a submenu item opens it",
         {{Root, TwVirtualKey::Down}, {Root, TwVirtualKey::Return}},
         2,
         true,
         true,
         -1},
        {"into the submenu and choose",
         {{Root, TwVirtualKey::Down},
          {Root, TwVirtualKey::Right},
          {Sub, TwVirtualKey::Down},
          {Sub, TwVirtualKey::Return}},
         2,
         false,
         false,
         22},
        {"left closes the submenu",
         {{Root, TwVirtualKey::Down}, {Root, TwVirtualKey::Right}, {Sub, TwVirtualKey::Left}},
         2,
         false,
         true,
         -1},
        {"escape in the submenu closes the chain",
         {{Root, TwVirtualKey::Down}, {Root, TwVirtualKey::Right}, {Sub, TwVirtualKey::Escape}},
         2,
         false,
         false,
         -1},
        {"right without a submenu does nothing", {{Root, TwVirtualKey::Right}}, 0, false, true, -1},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Each case gets a new menu, so neither the current row nor the recorded grab calls carry
        // over from the case before.
        std::unique_ptr<TwMenu> menu = MakeMenu();
        menu->Show(host.get());
        // Keys for the submenu go straight to its window, which Down on the root has already
        // opened by making "B" current. In the case that chooses there, "B1" is current when the
        // submenu gets its Down, so Return picks "B2" and the result is 22.
        for (const auto& [target, key] : entry.keys) {
            Press(target == Root ? static_cast<TwControl&>(*menu) : *Submenu(*menu), key);
        }
        EXPECT_EQ(menu->GetCurrentIndex(), entry.rootCurrent);
        EXPECT_EQ(Native(*Submenu(*menu)).IsVisible(), entry.submenuShown);
        // The menu's own record of its open submenu has to agree with what the native window
        // shows.
        EXPECT_EQ(menu->GetOpenSubmenu() != nullptr, entry.submenuShown);
        EXPECT_EQ(menu->GetFlags().IsVisible(), entry.rootShown);
        EXPECT_EQ(menu->GetResultValue(), entry.result);
        // A menu that is still shown keeps its grab, so the check for one grab and one release
        // applies only to the cases that close it.
        if (!entry.rootShown) {
            ExpectGrabReleased(*menu);
        }
    }
}

TEST_F(TwMenuTest, ChoosingPostsTheItemEventAndClosesWithOk) {
    std::unique_ptr<TwMenu> menu = MakeMenu();
    Recorder recorder;
    TwMenuItem* d = menu->GetItem(4);
    d->notifyEvent.AddHandler(&recorder, &Recorder::OnNotify);
    // The closing has its own recorder, so that its sender does not mix with those of the item's
    // event, which must be exactly the chosen item.
    Recorder closed;
    menu->GetClosedCallback().AddHandler(&closed, &Recorder::OnNotify);
    menu->Show(host.get());
    menu->SetCurrentItem(4, false);
    menu->ChooseCurrentItem();
    EXPECT_TRUE(recorder.senders.empty()); // posted, not called inside the choice
    RunPostedEvents();
    EXPECT_EQ(recorder.senders, std::vector<TwObject*>{d});
    EXPECT_EQ(menu->GetChosenItem(), d);
    // A modal result of 1 stands for a choice; the cancelled runs below end with 2.
    EXPECT_EQ(menu->GetWindowState().GetModalResult(), 1);
    EXPECT_EQ(closed.senders.size(), 1u);
}

// ---- modal runs and the grab ----

TEST_F(TwMenuTest, ModalRunsReportTheChoice) {
    const struct {
        const char* name;
        std::vector<int> keys;
        int modal;
        int value;
    } cases[] = {
        {"choice", {TwVirtualKey::End, TwVirtualKey::Return}, 1, 4},
        {"escape", {TwVirtualKey::Escape}, 2, -1},
        {"submenu escape", {TwVirtualKey::Down, TwVirtualKey::Right}, 2, -1},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        std::unique_ptr<TwMenu> menu = MakeMenu();
        TwMenu& root = *menu;
        for (int key : entry.keys) {
            // ShowModal returns only when the menu has closed, so the keys are queued beforehand
            // as steps that run inside its loop. The key is captured by value because the loop
            // variable is gone by then, while the menu outlives the run.
            system->steps.push_back(
                [&root, key] { root.DispatchEvent(Key(TwSystemEvent::KeyDown, key)); });
        }
        if (std::string(entry.name) == "submenu escape") {
            // The last key must reach the submenu and not the root. By the time this step runs,
            // the Down and Right before it have opened the submenu and entered it.
            system->steps.push_back([&root] {
                Submenu(root)->DispatchEvent(Key(TwSystemEvent::KeyDown, TwVirtualKey::Escape));
            });
        }
        // Ends a run that would otherwise go on forever. It is set anew for each case because it
        // refers to that case's menu.
        system->onTimeout = [&root] {
            ADD_FAILURE() << "the menu did not close";
            root.Cancel();
        };
        // The system object is shared by all the cases, so its count starts again for each run.
        system->idleCalls = 0;
        EXPECT_EQ(root.ShowModal(host.get()), entry.modal);
        EXPECT_EQ(root.GetResultValue(), entry.value);
        EXPECT_EQ(Native(root).kind, TwWindowKind::PopupMenu);
        EXPECT_EQ(Native(root).owner, host->GetNativeWindow());
        ExpectGrabReleased(root);
        EXPECT_FALSE(Native(*Submenu(root)).IsVisible());
    }
}

TEST_F(TwMenuTest, AValueOfMinusOneIsNoChoice) {
    auto menu = std::make_unique<TwMenu>(host.get(), "Menu");
    // The value -1 is also what a menu reports when nothing was chosen. Return on this item
    // therefore ends the run as a cancel, with 2 and not 1, and items that must be told apart from
    // a cancel need another value.
    AddItem(*menu, "none", -1);
    TwMenu& root = *menu;
    system->steps.push_back(
        [&root] { root.DispatchEvent(Key(TwSystemEvent::KeyDown, TwVirtualKey::Return)); });
    system->onTimeout = [&root] { root.Cancel(); };
    EXPECT_EQ(root.ShowModal(host.get()), 2);
    EXPECT_EQ(root.GetResultValue(), -1);
}

TEST_F(TwMenuTest, TheGrabIsGivenBackOnEveryWayOut) {
    std::unique_ptr<TwMenu> clicked = MakeMenu();
    clicked->Show(host.get());
    EXPECT_TRUE(Native(*clicked).grabbed);
    // The menu has five rows of 32 pixels, 160 in all, so this point lies outside it both to the
    // left and below. The grab is what brings such a press to the menu, which then closes without
    // a choice.
    Send(*clicked, Mouse(TwSystemEvent::LeftButtonDown, -5, 300));
    ExpectGrabReleased(*clicked);
    EXPECT_EQ(clicked->GetResultValue(), -1);

    std::unique_ptr<TwMenu> unfocused = MakeMenu();
    unfocused->Show(host.get());
    TwSystemEvent lost;
    lost.type = TwSystemEvent::FocusChange;
    lost.gained = false;
    // No window of the chain gains the focus in return, so the menu is closed once the posted
    // events have run.
    Send(*unfocused, lost);
    ExpectGrabReleased(*unfocused);

    // The menu has to outlive its owner. Destroying the host hides it and gives the grab back, and
    // the test then still reads the menu and deletes it itself.
    TwMenu* orphan = MakeMenu().release();
    orphan->Show(host.get());
    host.reset(); // the owner goes first
    ExpectGrabReleased(*orphan);
    delete orphan;
}

TEST_F(TwMenuTest, FocusMovingIntoTheChainKeepsTheMenuOpen) {
    std::unique_ptr<TwMenu> menu = MakeMenu();
    menu->Show(host.get());
    Press(*menu, TwVirtualKey::Down); // the submenu opens
    TwSystemEvent lost;
    lost.type = TwSystemEvent::FocusChange;
    lost.gained = false;
    // Dispatched without running the posted events, unlike in Send. The loss and the submenu's
    // gain must both be in before the menu decides; run one at a time, the loss alone would close
    // the menu, as in the test above.
    menu->DispatchEvent(lost);
    TwSystemEvent gained = lost;
    gained.gained = true;
    Submenu(*menu)->DispatchEvent(gained);
    RunPostedEvents();
    EXPECT_TRUE(menu->GetFlags().IsVisible());
    EXPECT_TRUE(menu->HoldsInputGrab());
    // The host is no part of the menu chain, so losing the focus to it closes the menu at once,
    // with no posted events to run.
    menu->OnFocusLost(host.get()); // a window outside the chain
    ExpectGrabReleased(*menu);
}

TEST_F(TwMenuTest, AModalRunClosesOpenMenusFirst) {
    std::unique_ptr<TwMenu> menu = MakeMenu();
    menu->Show(host.get());
    Press(*menu, TwVirtualKey::Down); // a submenu is open too
    auto dialog = std::make_unique<TwControl>(nullptr, "Dialog");
    dialog->InitWindow(host.get(), "Dialog", 0, {0, 0}, {50, 50}, 0);
    bool closedBeforeRun = false;
    TwControl& running = *dialog;
    TwMenu& open = *menu;
    // The state is recorded from inside the run. Checked only after ShowModal returned, it could
    // not tell whether the menus closed before the dialog ran or when it ended. The captured
    // locals all outlive the run.
    system->steps.push_back([&] {
        closedBeforeRun = !open.HoldsInputGrab() && !Native(open).IsVisible() &&
                          !Native(*Submenu(open)).IsVisible();
        running.EndModal(1);
    });
    // Ending with 2 keeps a timeout apart from the regular end with 1.
    system->onTimeout = [&running] { running.EndModal(2); };
    EXPECT_EQ(dialog->ShowModal(host.get()), 1);
    EXPECT_TRUE(closedBeforeRun);
    ExpectGrabReleased(*menu);
    // Being closed by another window's modal run counts as a cancel.
    EXPECT_EQ(menu->GetResultValue(), -1);
}

TEST_F(TwMenuTest, AnExceptionInTheRunGivesTheGrabBack) {
    std::unique_ptr<TwMenu> menu = MakeMenu();
    TwMenu& root = *menu;
    // The first step opens the submenu, so that two windows are up when the second step throws
    // inside the loop. ShowModal must hide both and release the grab before it lets the exception
    // through.
    system->steps.push_back(
        [&root] { root.DispatchEvent(Key(TwSystemEvent::KeyDown, TwVirtualKey::Down)); });
    system->steps.push_back([] { TwThrow("Broken handler."); });
    system->onTimeout = [&root] { root.Cancel(); };
    EXPECT_THROW(root.ShowModal(host.get()), TwException);
    ExpectGrabReleased(root);
    EXPECT_FALSE(Native(*Submenu(root)).IsVisible());
}

// ---- mouse ----

TEST_F(TwMenuTest, HoverOpensSubmenusAndReleaseChooses) {
    std::unique_ptr<TwMenu> menu = MakeMenu();
    menu->Show(host.get());
    // Rows are 32 pixels high, so y = 2 * 32 + 5 = 69 falls into row 2, which covers 64 to 95.
    Send(*menu, Mouse(TwSystemEvent::MouseMove, 5, 2 * RowHeight + 5));
    EXPECT_EQ(menu->GetCurrentIndex(), 2);
    EXPECT_TRUE(Native(*Submenu(*menu)).IsVisible());
    // The submenu opens beside the row.
    const TwRect rootRect = Native(*menu).GetRect();
    const TwRect subRect = Native(*Submenu(*menu)).GetRect();
    // The edges of a rectangle are inclusive, so right + 1 is the first column beyond the menu:
    // the two windows touch without overlapping.
    EXPECT_EQ(subRect.left, rootRect.right + 1);
    EXPECT_EQ(subRect.top, rootRect.top + 2 * RowHeight);

    Send(*menu, Mouse(TwSystemEvent::MouseMove, 5, 3 * RowHeight + 5)); // disabled: nothing
    EXPECT_EQ(menu->GetCurrentIndex(), 2);
    EXPECT_TRUE(Native(*Submenu(*menu)).IsVisible());
    Send(*menu, Mouse(TwSystemEvent::MouseMove, 5, RowHeight + 5)); // the separator: nothing
    EXPECT_EQ(menu->GetCurrentIndex(), 2);

    // Row 0 is enabled and has no submenu, so moving there makes it current and closes the submenu
    // of row 2. The disabled row and the separator did neither.
    Send(*menu, Mouse(TwSystemEvent::MouseMove, 5, 5));
    EXPECT_FALSE(Native(*Submenu(*menu)).IsVisible());
    Send(*menu, Mouse(TwSystemEvent::LeftButtonDown, 5, 5));
    Send(*menu, Mouse(TwSystemEvent::LeftButtonUp, 5, 5));
    EXPECT_EQ(menu->GetResultValue(), 1);
    ExpectGrabReleased(*menu);
}

TEST_F(TwMenuTest, SeparatorsAreDisabledRules) {
    std::unique_ptr<TwMenu> menu = MakeMenu();
    const TwMenuItem& separator = *menu->GetItem(1);
    EXPECT_FALSE(separator.IsEnabled());
    // The value 0 differs from -1, so a separator chosen by mistake would show up in the result
    // checked below.
    EXPECT_EQ(separator.value, 0);
    EXPECT_EQ(Markup(separator), "<hline>");
    EXPECT_EQ(separator.content->alignment, 1);
    menu->Show(host.get());
    // A press on the separator lies inside the menu, so it neither chooses nor cancels and the
    // menu stays open.
    Send(*menu, Mouse(TwSystemEvent::LeftButtonDown, 5, RowHeight + 5));
    Send(*menu, Mouse(TwSystemEvent::LeftButtonUp, 5, RowHeight + 5));
    EXPECT_TRUE(menu->GetFlags().IsVisible());
    EXPECT_EQ(menu->GetResultValue(), -1);
}

// ---- size and placement ----

TEST_F(TwMenuTest, TallMenusGetColumnsThatFitTheWorkArea) {
    const struct {
        // With 20 rows to a column, 50 items need three columns, and the tallest has (50 + 2) / 3
        // = 17 rows, or 680 pixels. A work area 8 pixels wide has room for one column only, so the
        // content is 50 rows or 2000 pixels high: the content size is not cut to the work area
        // here.
        int workWidth;
        int columns;
    } cases[] = {{1280, 3}, {8, 1}};
    for (const auto& entry : cases) {
        system->workArea = {0, 0, entry.workWidth - 1, 799};
        auto menu = std::make_unique<TwMenu>(host.get(), "Tall");
        menu->SetItemSize(40); // 20 rows fit 800 pixels
        for (int index = 0; index < 50; ++index) {
            AddItem(*menu, "x", index);
        }
        std::int32_t width = 0;
        std::int32_t height = 0;
        menu->GetContentSize(width, height);
        EXPECT_EQ(menu->GetColumnCount(), entry.columns) << entry.workWidth;
        EXPECT_EQ(height, 40 * ((50 + entry.columns - 1) / entry.columns));
    }
}

TEST_F(TwMenuTest, AMenuLargerThanTheWorkAreaIsCutAndScrollsWithTheKeys) {
    system->workArea = {0, 0, 99, 199}; // one column of 10 rows of 20 pixels fits
    auto menu = std::make_unique<TwMenu>(host.get(), "Long");
    menu->SetItemSize(RowHeight);
    for (int index = 0; index < 1000; ++index) {
        AddItem(*menu, "x", index);
    }
    menu->Show(host.get());
    const TwRect rect = Native(*menu).GetRect();
    // A thousand rows are far higher than the work area, so the window gets exactly its 200
    // pixels.
    EXPECT_EQ(rect.bottom - rect.top + 1, 200);
    EXPECT_LE(rect.right - rect.left + 1, 100);
    Press(*menu, TwVirtualKey::End);
    EXPECT_EQ(menu->GetCurrentIndex(), 999);
    // End scrolls just far enough for the last item to be the last fully visible row. The count
    // comes from the menu itself, so the check does not depend on how many rows fit.
    EXPECT_EQ(menu->GetFirstVisible(), 1000 - menu->GetFullyVisibleCount());
    Press(*menu, TwVirtualKey::Return);
    EXPECT_EQ(menu->GetResultValue(), 999);
}

TEST_F(TwMenuTest, ShownNearTheCornerItIsShiftedIntoTheWorkArea) {
    std::unique_ptr<TwMenu> menu = MakeMenu();
    // Opened here without a shift, the 160 pixels of the menu would reach down to y = 954. It has
    // to move up until its top is at 640.
    system->cursor = {1275, 795};
    menu->Show(host.get());
    const TwRect rect = Native(*menu).GetRect();
    EXPECT_EQ(rect.right, 1279);
    EXPECT_EQ(rect.bottom, 799);
    // The full height shows that the menu was moved and not cut.
    EXPECT_EQ(rect.bottom - rect.top + 1, 5 * RowHeight);
}

// ---- XML ----

TEST_F(TwMenuTest, XmlItemsWithIconsAndSubmenus) {
    (void)TwControl::TwXmlLoader::Instance();
    TwXMLItem element("menu");
    element.SetAttribute("selected", "1"); // applied while the list is empty
    TwXMLItem* first = element.AddSubItem("item");
    first->SetAttribute("text", "Remove");
    first->SetAttribute("icon", "Delete");
    first->SetAttribute("id", "5");
    TwXMLItem* unknown = element.AddSubItem("item");
    // An icon name that is not known falls back to the left icon, whereas an item with no icon
    // attribute, like the third one, gets no image at all.
    unknown->SetAttribute("icon", "nonsense");
    TwXMLItem* parent = element.AddSubItem("item");
    parent->SetAttribute("text", "More");
    parent->SetAttribute("itemchecks", "1");
    // A nested item is what turns its parent into a submenu item. The check option set on the
    // parent goes to the submenu, which the parent item owns.
    parent->AddSubItem("item")->SetAttribute("text", "Deeper");

    TwMenu menu(host.get(), "Xml");
    menu.LoadFromXml(element);
    ASSERT_EQ(menu.GetItemCount(), 3);
    EXPECT_EQ(menu.GetCurrentIndex(), 0);
    EXPECT_EQ(menu.GetItem(0)->value, 5);
    EXPECT_NE(Markup(*menu.GetItem(0)).find("icon=delete"), std::string::npos);
    EXPECT_NE(Markup(*menu.GetItem(1)).find("icon=left"), std::string::npos);
    EXPECT_EQ(Markup(*menu.GetItem(2)).find("<img"), std::string::npos);
    TwMenu* submenu = menu.GetItem(2)->submenu;
    ASSERT_NE(submenu, nullptr);
    EXPECT_TRUE(menu.GetItem(2)->ownsSubmenu);
    EXPECT_TRUE(submenu->HasOption(TwListBoxBase::ItemChecks));
    ASSERT_EQ(submenu->GetItemCount(), 1);
    EXPECT_NE(Markup(*submenu->GetItem(0)).find("Deeper"), std::string::npos);
}

TEST_F(TwMenuTest, StateKeepsNoItemStates) {
    std::unique_ptr<TwMenu> menu = MakeMenu();
    menu->SetItemCheck(0, 1, false);
    // Item 4 is current when the state is saved, yet the state must carry no selection. After
    // loading it, item 0 is unchecked.
    menu->SetCurrentItem(4, false);
    TwXMLItem state("state");
    menu->SaveState(state);
    EXPECT_FALSE(state.HasAttribute("selected"));
    menu->LoadState(state);
    EXPECT_EQ(menu->GetItem(0)->GetCheck(), 0);
}

} // namespace
