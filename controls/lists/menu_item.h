// TwMenuItem: the row of every menu: a value that names the choice, an optional submenu, a
// caption content and the event posted when the item is chosen.
#pragma once

#include "controls/lists/list_box_item.h"
#include "foundation/core/object.h"
#include "foundation/event/event.h"

#include <cstdint>

class TwMenu;

// Every constructor makes an enabled, unchecked item with a check box (shown only when the
// menu's "itemchecks" is on), without submenu and without user data. GUI thread.
class TwMenuItem : public TwObject, public TwListBoxItemBaseWithFeatures {
public:
    // The icon argument of the caption constructors: no icon.
    static constexpr std::int32_t NoIcon = -1;

    // Shares the content.
    TwMenuItem(const TwContentRef& caption, std::int32_t itemValue);
    // A one-line rich-text caption: an icon column as wide as the widest standard icon (empty
    // for NoIcon), then the text. Markup in the text is interpreted.
    TwMenuItem(const TwString& text, std::int32_t icon, std::int32_t itemValue);
    // A two-line caption: the icon column, then the title in bold over the description.
    TwMenuItem(const TwString& title, const TwString& description, std::int32_t icon,
               std::int32_t itemValue);
    TwMenuItem(const TwMenuItem&) = delete;
    TwMenuItem& operator=(const TwMenuItem&) = delete;
    // Deletes an owned submenu and an owned user-data object.
    ~TwMenuItem() override;

    TwString GetText() const { return content.GetText(); }
    TwContentRef GetContent(bool /*current*/) const { return content; }

    // Makes the menu the item's submenu; owned ones are deleted with the item (an owned
    // submenu it had before is deleted now).
    void SetSubmenu(TwMenu* menu, bool owned);

    std::int32_t value = 0;
    TwMenu* submenu = nullptr;
    bool ownsSubmenu = false;
    TwContentRef content;
    // Posted with the item as sender when the item is chosen.
    TwOnNotify notifyEvent;
    TwEventArgument userData;
};

// The single-line and two-line caption markups of menu items: a translucent icon cell as wide as
// the widest standard icon (empty for NoIcon), then the text.
TwString TwMenuCaptionMarkup(const TwString& text, std::int32_t icon);
TwString TwMenuTwoLineCaptionMarkup(const TwString& title, const TwString& description,
                                    std::int32_t icon);
