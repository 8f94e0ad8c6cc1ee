// Statics, panels, gradient panels and colour boxes: construction defaults and drawing.
#include "controls/basic/static_controls.h"

#include "controls/basic/content_style.h"
#include "windows/drawer.h"
#include "windows/text_layout.h"

#include <cstddef>
#include <mutex>

namespace {

// Alpha a combined with b as a * (b + 1) / 256.
std::uint8_t CombineAlpha(std::int32_t a, std::int32_t b) {
    // The + 1 makes 255 neutral: 200 with 255 gives 200 * 256 / 256 = 200, while 200 with 0 gives
    // 200 / 256 = 0. Two halves, 128 and 128, give 64.
    return static_cast<std::uint8_t>(a * (b + 1) / 256);
}

// Red, green and blue times the factor; products of 255 or more give 255, others truncate.
TwColor Scaled(TwColor colour, float factor) {
    const auto scale = [factor](std::uint8_t channel) {
        const float product = static_cast<float>(channel) * factor;
        // The range is checked before the cast, because converting a float that does not fit the
        // integer type is undefined. 200 * 1.5 = 300 gives 255, 100 * 1.25 gives 125, and a
        // negative product gives 0.
        return product >= 255.0f ? std::uint8_t{255}
                                 : static_cast<std::uint8_t>(product > 0.0f ? product : 0.0f);
    };
    colour.red = scale(colour.red);
    colour.green = scale(colour.green);
    colour.blue = scale(colour.blue);
    return colour;
}

// The settings every passive control starts with.
void MakePassive(TwControl& control, std::int32_t type) {
    // This runs inside the base constructors, so a derived constructor can still replace a setting
    // afterwards, as TwPanelGradient does with the control type.
    control.GetFlags().SetTabStop(false);
    control.GetFlags().SetHitTestsToParent(true);
    control.SetControlTypeValue(type);
    control.SetDefaultSize();
    control.SetMinimalSize({0, 0});
}

} // namespace

TwStatic::TwStatic(TwControl* parent, const TwString& name, const TwContentRef& content,
                   bool keepLayoutRatio)
    : TwControlContent(parent, name, content) {
    MakePassive(*this, TwControlType::Static);
    if (!keepLayoutRatio) {
        SetLayoutRatio({0, GetLayoutRatio().y});
    }
}

TwStaticMultiLine::TwStaticMultiLine(TwControl* parent, const TwString& name, const TwString& text,
                                     int textLayoutFlags)
    : TwStatic(parent, name) {
    // The single-line bit is masked out, so the text can wrap whatever flags the caller passes.
    // The TwStatic constructor has already set the horizontal ratio to 0, which the ratio set
    // below replaces.
    SetContentUnlocked(TwContentRef::FromText(text, textLayoutFlags & ~TwTextAlignSingleLine));
    SetLayoutRatio({100, 100});
}

TwStaticHeader::TwStaticHeader(TwControl* parent, const TwString& name, const TwString& text)
    : TwStaticMultiLine(parent, name, TwString(), 8) {
    SetHeaderText(text);
    GetFlags().SetPlastic(true);
}

void TwStaticHeader::SetHeaderText(const TwString& text) {
    constexpr int WrappingLeft = 8;
    TwContentRef made = TwContentRef::FromText(TwString(), WrappingLeft);
    // An empty text skips the markup altogether, because the tags alone would make the content
    // non-empty.
    if (!text.IsEmpty()) {
        TwString markup = "<left><l1><cred>";
        markup += text;
        markup += "</left><p>";
        made.MakeUnique().SetSTMLText(markup);
    }
    TwContentData& data = made.MakeUnique();
    data.textLayoutFlags = static_cast<std::uint8_t>(data.textLayoutFlags & ~TwTextAlignSingleLine);
    SetContent(made);
}

TwPanel::TwPanel(TwControl* parent, const TwString& name, bool panelLook)
    : TwControl(parent, name) {
    MakePassive(*this, panelLook ? TwControlType::Panel : TwControlType::Empty);
}

TwContainer::TwContainer(TwControl* parent, const TwString& name, bool panelLook)
    : TwPanel(parent, name, panelLook) {}

TwPanelGradient::TwPanelGradient(TwControl* parent, const TwString& name,
                                 const TwContentRef& content)
    : TwStatic(parent, name, content) {
    // Replaces the Static type set by the base constructor; this class paints its own background
    // in DrawContents.
    SetControlType(TwControlType::NoBackground);
    SetLayoutRatio({100, 100});
}

void TwPanelGradient::DrawContents(TwDrawer& drawer) {
    const TwContentStyle style(drawer);
    TwRect rect = GetClientControlArea();
    // Draws one side and tells whether it did, so that the caller shrinks the rectangle only for
    // lines that exist.
    const auto edge = [&](Edge side, TwPoint from, TwPoint to) {
        const EdgeLine& line = edges[static_cast<std::size_t>(side)];
        if (line.colorId == -1) {
            return false;
        }
        drawer.MoveTo(from);
        drawer.LineTo(to, Scaled(style.GetColor(line.colorId), line.factor), TwColorOp::Copy);
        return true;
    };
    // Each drawn line takes its pixels out of the rectangle before the next one starts. With left
    // and top lines on (0, 0, 100, 50), the left line runs at x = 0, the top line starts at x = 1,
    // and the gradient fills (1, 1, 100, 50). The fill comes after the lines, so without the
    // shrinking it would cover them.
    if (edge(Edge::Left, {rect.left, rect.top}, {rect.left, rect.bottom})) {
        ++rect.left;
    }
    if (edge(Edge::Top, {rect.left, rect.top}, {rect.right, rect.top})) {
        ++rect.top;
    }
    if (edge(Edge::Right, {rect.right, rect.top}, {rect.right, rect.bottom})) {
        --rect.right;
    }
    if (edge(Edge::Bottom, {rect.left, rect.bottom}, {rect.right, rect.bottom})) {
        --rect.bottom;
    }
    const auto pick = [&](std::uint32_t custom, std::int32_t colorId, float factor) {
        // The factor applies to the style colour only; a custom colour is taken unscaled.
        TwColor colour = (custom >> 24) != 0 ? TwColor::FromValue(custom)
                                             : Scaled(style.GetColor(colorId), factor);
        // The alpha byte of a custom colour only selects it: 0x80404040 is painted as opaque
        // 0x404040.
        colour.alpha = 255;
        return colour;
    };
    const TwColor top = pick(topCustomColor, topColorId, topFactor);
    const TwColor bottom = pick(bottomCustomColor, bottomColorId, bottomFactor);
    constexpr std::int32_t TopToBottom = 0;
    drawer.FillRectangleGradient(rect, top, bottom, TopToBottom, TwColorOp::Copy);
    // The content goes last, on top of the finished gradient.
    TwControlContent::DrawContents(drawer);
}

std::int32_t TwPanelGradient::OnEvent(const TwSystemEvent& event) {
    if (event.type == TwSystemEvent::LeftButtonDown) {
        OnClick();
        return 1;
    }
    // Goes straight to TwControl, so events other than a left press skip any handling in the
    // classes between.
    return TwControl::OnEvent(event);
}

std::int32_t TwPanelGradient::HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) {
    // TwStatic sets this flag, so the link cursor appears only after the flag has been cleared on
    // the panel.
    if (GetFlags().HitTestsToParent()) {
        return TwControl::HitTest(x, y, cursorOverride);
    }
    return TwStdCursor::Link;
}

void TwPanelGradient::OnClick() {
    PostNotify();
}

void TwPanelGradient::SetStyleColors(std::int32_t topId, std::int32_t bottomId, float topScale,
                                     float bottomScale) noexcept {
    topColorId = topId;
    bottomColorId = bottomId;
    topFactor = topScale;
    bottomFactor = bottomScale;
}

void TwPanelGradient::SetCustomColors(std::uint32_t top, std::uint32_t bottom) noexcept {
    topCustomColor = top;
    bottomCustomColor = bottom;
}

void TwPanelGradient::SetEdge(Edge edge, std::int32_t colorId, float factor) noexcept {
    // The enum values 0 to 3 are the array indexes; a new side needs a larger array as well.
    edges[static_cast<std::size_t>(edge)] = {colorId, factor};
}

TwPanelGradientBlack::TwPanelGradientBlack(TwControl* parent, const TwString& name,
                                           const TwContentRef& content, bool bordered)
    : TwPanelGradient(parent, name, content) {
    SetCustomColors(0xff404040, 0xff000000);
    // The lock is held until the constructor ends and covers all the edits of the content below.
    const std::lock_guard<TwLock> guard(contentLock);
    // The parameter hides the member of the same name, hence this->.
    TwContentData& data = this->content.MakeUnique();
    // An id of -1 names no style colour, which leaves the white custom colour to apply.
    data.colorId = -1;
    data.customColor = 0xffffffff;
    if (bordered) {
        constexpr std::int16_t Border = 8;
        data.SetBorder(Border, Border);
    }
}

TwColorBox::TwColorBox(TwControl* parent, const TwString& name) : TwControl(parent, name) {
    MakePassive(*this, TwControlType::NoBackground);
}

void TwColorBox::SetStyleColor(std::int32_t id, std::uint8_t alpha) noexcept {
    // The alpha is also the selector in DrawContents: 0 switches to the custom colour.
    colorId = id;
    colorAlpha = alpha;
}

void TwColorBox::SetCustomColor(std::uint32_t argb) noexcept {
    // Without this 0 the style colour would stay in use and the new custom colour would not show.
    colorAlpha = 0;
    customColor = argb;
}

void TwColorBox::GetContentSize(std::int32_t& x, std::int32_t& y) {
    // The box has no natural size; one pixel each way leaves its real size to the layout.
    x = 1;
    y = 1;
}

void TwColorBox::DrawContents(TwDrawer& drawer) {
    GetFlags().SetStyleFlag(false); // the style must not invert this control's colour
    const TwRect rect{GetClientRect().left + inset, GetClientRect().top + inset,
                      GetClientRect().right - inset, GetClientRect().bottom - inset};
    const TwContentStyle style(drawer);
    TwColor colour;
    if (colorAlpha != 0) {
        colour = style.GetColor(colorId);
        colour.alpha = CombineAlpha(colorAlpha, colour.alpha);
    } else {
        colour = TwColor::FromValue(customColor);
    }
    // The state alpha applies to both kinds of colour. A style colour at alpha 128 with a state
    // alpha of 127 is drawn with 127 * 129 / 256 = 63.
    colour.alpha = CombineAlpha(style.GetStateAlpha(), colour.alpha);
    if (cornerSize != 0) {
        drawer.FillRoundRectangle(rect, cornerSize, colour, TwColorOp::Alphablend);
    } else {
        drawer.FillRectangle(rect.left, rect.top, rect.right, rect.bottom, colour,
                             TwColorOp::Alphablend);
    }
}
