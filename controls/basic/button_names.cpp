// Names the buttons read from and write into XML, through the xml name tables.
#include "controls/basic/button_names.h"

#include "xml/values/name_table_gui.h"

int TwParseModalValueName(const TwString& text) {
    return TwModalValue::ParseName(text);
}

TwString TwGetStdIconName(int icon) {
    return TwStdIcon::GetName(icon);
}
