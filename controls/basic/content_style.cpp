// Style answers through a drawer bound to a control, neutral ones through any other drawer.
#include "controls/basic/content_style.h"

#include "controls/core/drawer_using_style.h"

namespace {

// Answers the style questions of measuring and drawing, either from the control style behind the
// drawer or with fixed neutral values. The constructor settles which by a dynamic cast, and each
// getter tests the resulting pointer, so callers need not know the kind of drawer.
constexpr TwColor NeutralText{0, 0, 0, 255};
constexpr std::int32_t FullAlpha = 255;

} // namespace

TwContentStyle::TwContentStyle(TwDrawer& drawer) noexcept
    : bound(dynamic_cast<TwDrawerUsingStyle*>(&drawer)) {}

TwFont* TwContentStyle::GetFont(std::int32_t fontId) const {
    return bound != nullptr ? bound->GetFont(fontId) : nullptr;
}

TwColor TwContentStyle::GetColor(std::int32_t colorId) const {
    // Ids are checked before the cast to the enumeration; one outside 0..Count - 1 reads as opaque
    // black.
    if (bound == nullptr || colorId < 0 || colorId >= TwStdColor::Count) {
        return NeutralText;
    }
    return bound->GetColor(static_cast<TwStdColor::Value>(colorId));
}

std::int32_t TwContentStyle::GetSize(TwStyleSize id) const {
    return bound != nullptr ? bound->GetStyleSize(id) : 0;
}

std::int32_t TwContentStyle::GetStateAlpha() const {
    return bound != nullptr ? bound->GetStateAlpha() : FullAlpha;
}

TwBitmap* TwContentStyle::GetIcon(std::int32_t icon) const {
    // An unknown icon number gives null, which the content code treats as no image.
    if (bound == nullptr || icon < 0 || icon >= TwStdIcon::Count) {
        return nullptr;
    }
    return bound->GetIcon(static_cast<TwStdIcon::Value>(icon));
}

TwBitmap* TwContentStyle::GetStdBitmap(std::int32_t bitmap) const {
    if (bound == nullptr || bitmap < 0 || bitmap >= TwStdBitmap::Count) {
        return nullptr;
    }
    return bound->GetStdBitmap(static_cast<TwStdBitmap::Value>(bitmap));
}
