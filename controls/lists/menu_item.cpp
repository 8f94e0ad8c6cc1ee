// TwMenuItem: constructors with their rich-text captions, submenu ownership and destruction.
#include "controls/lists/menu_item.h"

#include "controls/basic/rich_text.h"
#include "controls/lists/menu.h"
#include "foundation/format/format.h"
#include "xml/values/name_table_gui.h"

#include <memory>

namespace {

TwString IconCell(std::int32_t icon) {
    // An empty string leaves the icon cell in place but blank, so texts of items with and without
    // an icon start in the same column.
    if (icon == TwMenuItem::NoIcon) {
        return TwString();
    }
    return TwFormat::Format("<img icon={0} align=center valign=center>", TwStdIcon::GetName(icon));
}

} // namespace

// The arguments follow the placeholders: {0} takes the icon cell, {1} the text. The cell width is
// a name that the markup resolves, not a number from this code.
TwString TwMenuCaptionMarkup(const TwString& text, std::int32_t icon) {
    return TwFormat::Format("<tr padding=0 cellspaces=0 height=100%><td valign=center "
                            "width=MaxStdIconSizeX fillalpha=50 padding=3>{0}</td><td "
                            "valign=center>{1}</td></tr>",
                            IconCell(icon), text);
}

TwString TwMenuTwoLineCaptionMarkup(const TwString& title, const TwString& description,
                                    std::int32_t icon) {
    // Here {1} is the title and {2} the description, each in its own paragraph of the second cell.
    return TwFormat::Format("<tr padding=0 cellspaces=0 height=100%><td valign=center "
                            "width=MaxStdIconSizeX fillalpha=50 padding=3>{0}</td><td "
                            "valign=center autosize=1><p><b>{1}</b><p>{2}</td></tr>",
                            IconCell(icon), title, description);
}

TwMenuItem::TwMenuItem(const TwContentRef& caption, std::int32_t itemValue)
    : value(itemValue), content(caption) {}

TwMenuItem::TwMenuItem(const TwString& text, std::int32_t icon, std::int32_t itemValue)
    : value(itemValue) {
    TwContentData& data = content.MakeUnique();
    data.SetSTMLText(TwMenuCaptionMarkup(text, icon));
    data.SetBorder(0, 0);
}

TwMenuItem::TwMenuItem(const TwString& title, const TwString& description, std::int32_t icon,
                       std::int32_t itemValue)
    : value(itemValue) {
    TwContentData& data = content.MakeUnique();
    data.SetSTML(std::make_shared<TwSTML>(TwMenuTwoLineCaptionMarkup(title, description, icon)));
    data.SetBorder(0, 0);
}

TwMenuItem::~TwMenuItem() {
    // An unowned submenu is left alone, since its owner deletes it.
    if (ownsSubmenu) {
        delete submenu;
    }
    userData.Clear();
    content.Release();
}

// Setting the same menu again must not delete it, as the item would keep a dangling pointer; such
// a call just updates the ownership. SetSubmenu(menu, false) on an owned submenu thus hands its
// deletion back to the caller. A null menu always ends with ownership off.
void TwMenuItem::SetSubmenu(TwMenu* menu, bool owned) {
    if (ownsSubmenu && submenu != menu) {
        delete submenu;
    }
    submenu = menu;
    ownsSubmenu = owned && menu != nullptr;
}
