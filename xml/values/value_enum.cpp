// The enumeration values that layout elements declare by type name.
#include "xml/values/value_enum.h"

#include "xml/values/name_table_gui.h"
#include "xml/values/name_table_locale.h"
#include "xml/values/name_table_runtime.h"

namespace {

// Builds enumeration values from layout type names. A constant table pairs each name with an
// instance of one factory template; the lookup walks it in order and calls the first match, which
// returns a new value over its own int storage holding 0.
template <typename E>
std::unique_ptr<TwValue> CreateEnum() {
    return std::make_unique<TwValueEnum<E>>(TwValueStorage<int>(0));
}

struct LayoutEnum {
    const char* typeName;
    // A plain function pointer keeps the entry a literal type, so the table can be constexpr.
    std::unique_ptr<TwValue> (*create)();
};

constexpr LayoutEnum LayoutEnums[] = {
    {"stdicon", CreateEnum<TwStdIcon>},
    {"stdbitmap", CreateEnum<TwStdBitmap>},
    {"stdcursor", CreateEnum<TwStdCursor>},
    {"stdfont", CreateEnum<TwStdFont>},
    {"stdcolor", CreateEnum<TwStdColor>},
    {"horizontalobjectlayout", CreateEnum<TwHorizontalObjectLayout>},
    {"verticalobjectlayout", CreateEnum<TwVerticalObjectLayout>},
    {"language", CreateEnum<TwLocale::Language>},
    {"country", CreateEnum<TwLocale::Country>},
    {"threadpriority", CreateEnum<TwThread::Priority>},
    {"controltype", CreateEnum<TwControlType>},
    {"captiontype", CreateEnum<TwCaptionType>},
    {"modalvalue", CreateEnum<TwModalValue>},
    {"checkboxstate", CreateEnum<TwCheckBoxState>},
};

} // namespace

std::unique_ptr<TwValue> TwCreateLayoutValueEnum(const TwString& typeName) {
    for (const LayoutEnum& entry : LayoutEnums) {
        // Compare ignores ASCII case, so "StdIcon" also finds "stdicon".
        if (TwString::Compare(typeName, TwString(entry.typeName)) == 0) {
            return entry.create();
        }
    }
    return nullptr;
}
