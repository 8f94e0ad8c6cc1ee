// TwMenuBarT and TwMenuBar: a horizontal bar of captions, each of which may open a popup menu
// just below it.
#pragma once

#include "controls/core/control.h"
#include "foundation/containers/event_argument.h"
#include "foundation/event/event.h"
#include "xml/values/content.h"

#include <cstdint>
#include <memory>
#include <vector>

class TwMenu;

// Open mode: while on, the current caption's menu is shown, and the mouse or Left and Right
// moving to another caption show that caption's menu instead. A caption without a menu acts
// like a button. Menus are hidden, not destroyed, when the bar switches between them.
// GUI thread (TwAssertGuiThread in place of the window tree's lock); OnMenu and the item
// events are posted.
template <typename Menu>
class TwMenuBarT : public TwControl {
public:
    // One caption. A given menu gets a corrector in its attachment table that clears the
    // item's menu link when the menu is destroyed first.
    class Item : public TwObject {
    public:
        Item(const TwContentRef& caption, Menu* itemMenu, bool ownsItemMenu, bool isEnabled);
        Item(const Item&) = delete;
        Item& operator=(const Item&) = delete;
        // Deletes an owned menu; takes the corrector out of a menu it does not own.
        ~Item() override;

        TwContentRef content;
        Menu* menu = nullptr;
        bool ownsMenu = false;
        bool enabled = true;
        std::int32_t width = 0; // measured by UpdateItemSizes
        std::int32_t height = 0;
        TwEventArgument userData{std::intptr_t{0}};
        // Posted with the item when its caption (without a menu) is clicked.
        TwOnNotify notifyEvent;
    };

    // The tag of the corrector in a menu's attachment table ("TwMB").
    static constexpr std::int32_t ItemCorrectorTag = 0x54774d42;

    TwMenuBarT(TwControl* parent, const TwString& name);
    ~TwMenuBarT() override;

    // Appends a caption (taken over).
    void AddItem(std::unique_ptr<Item> item);
    std::int32_t GetItemCount() const noexcept { return static_cast<std::int32_t>(items.size()); }
    Item* GetItem(std::int32_t index) const { return items[static_cast<std::size_t>(index)].get(); }
    bool IsValidItem(std::int32_t index) const noexcept {
        return index >= 0 && index < GetItemCount();
    }
    std::int32_t GetCurrentItem() const noexcept { return currentItem; }
    bool IsOpenMode() const noexcept { return openMode; }

    // Hides the menu shown for the old caption (when the caption changes or open mode is off),
    // moves the highlight, then opens the new caption's menu in open mode.
    void SetCurrentItem(std::int32_t index);
    // In open mode, shows the menu of an enabled caption just below it.
    void OpenItemMenu(std::int32_t index);
    // The caption at the point (control coordinates, edges included), or -1.
    std::int32_t ItemAt(std::int32_t x, std::int32_t y) const;
    // The caption's rectangle; the client rectangle without items.
    TwRect GetItemRect(std::int32_t index) const;
    // Measures every caption; a caption that can be laid out at another height is stretched to
    // the height.
    void UpdateItemSizes(std::int32_t height);
    // A menu of the bar ended: 1 chosen (OnMenu is posted), 2 cancelled.
    void OnMenuClosed(Menu* menu, std::int32_t modalValue);

    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    void UpdateClipRect() override;
    void DrawContents(TwDrawer& drawer) override;
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;
    virtual void DrawItem(TwDrawer& drawer, std::int32_t index, const TwRect& rect,
                          std::uint8_t drawState);

    // Posted with {word1: the bar, word2: the menu or 0, word3: the chosen menu item, or the
    // clicked caption (an Item) when word2 is 0}.
    TwEvent<TwOnMenuParams> OnMenu;

private:
    void PostMenu(Menu* menu, TwObject* item);
    std::int32_t ItemAtMiddle(std::int32_t windowX);
    std::int32_t StyleSize(TwStyleSize size) const;

    std::vector<std::unique_ptr<Item>> items;
    std::int32_t currentItem = -1;
    bool openMode = false;
};

// The menu bar of XML descriptions (tag "menubar").
class TwMenuBar : public TwMenuBarT<TwMenu> {
public:
    TwMenuBar(TwControl* parent, const TwString& name) : TwMenuBarT(parent, name) {}

    // The control's attributes; then one caption per "item" element: its content attributes
    // and, when it has "item" children, an owned menu read from it.
    void LoadFromXml(TwXMLItem& element) override;
};

extern template class TwMenuBarT<TwMenu>;
