// The style answers a content needs from the drawer it is measured or drawn with.
#pragma once

#include "controls/core/style.h"
#include "windows/color.h"

#include <cstdint>

class TwBitmap;
class TwDrawer;
class TwDrawerUsingStyle;
class TwFont;

// A drawer bound to a control and its style answers from the style; any other drawer gives the
// neutral answers: no font, no images, black text, zero sizes and full state alpha.
class TwContentStyle {
public:
    explicit TwContentStyle(TwDrawer& drawer) noexcept;

    TwFont* GetFont(std::int32_t fontId) const;
    TwColor GetColor(std::int32_t colorId) const;
    std::int32_t GetSize(TwStyleSize id) const;
    std::int32_t GetStateAlpha() const;
    TwBitmap* GetIcon(std::int32_t icon) const;
    TwBitmap* GetStdBitmap(std::int32_t bitmap) const;

private:
    TwDrawerUsingStyle* bound = nullptr;
};
