// The plain-text measuring and drawing of a rich text.
#include "controls/basic/rich_text.h"

#include "controls/basic/content_style.h"
#include "controls/core/text_measuring.h"
#include "windows/drawer.h"
#include "windows/text_layout.h"

namespace {

// Measures and draws a rich text as plain text: the source string goes out as it stands, in one
// font, with no markup interpreted. Measuring and drawing look the font up through TwContentStyle,
// reading a font id of -1 as 0, and share the flags from LayoutFlags, so both lay the text out
// under the same rules. Without a font the measurements give 0 and Draw does nothing.
constexpr std::int32_t Unbounded = 2147483646;

} // namespace

TwSTML::TwSTML(const TwString& source, bool singleLine) : source(source), singleLine(singleLine) {}

TwSTML::~TwSTML() = default;

std::int32_t TwSTML::LayoutFlags() const noexcept {
    return singleLine ? TwTextAlignSingleLine : TwTextAlignLeft;
}

std::int32_t TwSTML::NaturalHeight(TwDrawer& drawer, std::int32_t fontId) const {
    TwFont* font = TwContentStyle(drawer).GetFont(fontId == -1 ? 0 : fontId);
    if (font == nullptr) {
        return 0;
    }
    // With a practically unlimited width no line wraps for lack of room, so this is the height
    // before any narrowing.
    return MeasureTextHeight({source, *font}, Unbounded, nullptr, LayoutFlags());
}

std::int32_t TwSTML::WidthForHeight(TwDrawer& drawer, std::int32_t fontId,
                                    std::int32_t height) const {
    TwFont* font = TwContentStyle(drawer).GetFont(fontId == -1 ? 0 : fontId);
    if (font == nullptr) {
        return 0;
    }
    return FitTextWidthToHeight({source, *font}, height, LayoutFlags());
}

std::int32_t TwSTML::HeightForWidth(TwDrawer& drawer, std::int32_t fontId, std::int32_t width,
                                    std::int32_t* usedWidth) const {
    TwFont* font = TwContentStyle(drawer).GetFont(fontId == -1 ? 0 : fontId);
    if (font == nullptr) {
        // The caller may pass null when it does not need the width; otherwise it must get a
        // defined value even without a font.
        if (usedWidth != nullptr) {
            *usedWidth = 0;
        }
        return 0;
    }
    return MeasureTextHeight({source, *font}, width, usedWidth, LayoutFlags());
}

std::int32_t TwSTML::MinimalWidth(TwDrawer& drawer, std::int32_t fontId) const {
    TwFont* font = TwContentStyle(drawer).GetFont(fontId == -1 ? 0 : fontId);
    if (font == nullptr) {
        return 0;
    }
    return MeasureTextWidth({source, *font}, LayoutFlags());
}

bool TwSTML::IsWrappable() const {
    return !singleLine;
}

void TwSTML::Draw(TwDrawer& drawer, const TwRect& rect, std::int32_t fontId, TwColor colour) const {
    const TwContentStyle style(drawer);
    TwFont* font = style.GetFont(fontId == -1 ? 0 : fontId);
    if (font == nullptr || source.IsEmpty()) {
        return;
    }
    // A colour whose whole value is 0 means "not given" and selects the style's text colour; any
    // other value is used as passed.
    const TwColor drawn = colour.ToValue() != 0 ? colour : style.GetColor(TwStdColor::Text);
    drawer.AlignedTextOut(font, rect.left, rect.top, rect.right, rect.bottom, source, LayoutFlags(),
                          drawn, TwColorOp::Alphablend);
}
