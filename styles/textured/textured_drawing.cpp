// The textured style's drawing of control decorations: state image sets, captioned elements,
// tracker bars and the resize grip.
#include "styles/textured/textured_style.h"

#include "controls/basic/check_box.h"
#include "controls/basic/nine_part_frame.h"
#include "controls/core/control.h"
#include "windows/drawer.h"

#include <algorithm>

namespace {

// a * (b + 1) / 256, the house rule for combining two alpha bytes.
std::uint8_t CombineAlpha(std::int32_t a, std::int32_t b) noexcept {
    return static_cast<std::uint8_t>((a * (b + 1)) >> 8);
}

TwColor WithAlpha(TwColor colour, std::uint8_t alpha) noexcept {
    colour.alpha = alpha;
    return colour;
}

// The control's size, with each non-zero dimension of the collapsed size while collapsed.
TwSize DrawnSize(const TwControl& control) noexcept {
    TwSize size = control.GetSize();
    if (control.IsCollapsed()) {
        const TwSize collapsed = control.GetCollapsedSize();
        if (collapsed.width != 0) {
            size.width = collapsed.width;
        }
        if (collapsed.height != 0) {
            size.height = collapsed.height;
        }
    }
    return size;
}

bool IsEmptyRect(const TwRect& rect) noexcept {
    return rect.right < rect.left || rect.bottom < rect.top;
}

TwRect Intersect(const TwRect& a, const TwRect& b) noexcept {
    return TwRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
}

} // namespace

TwColor TwTexturedStyle::GetGradientEnd(TwColor top, std::int32_t gradient) noexcept {
    const std::int32_t m = std::max({top.red, top.green, top.blue});
    const std::int32_t m2 = (m >= 128 ? m - gradient : m + gradient) & 0xFF;
    TwColor end = top;
    if (m > 0) {
        end.red = static_cast<std::uint8_t>(top.red * m2 / m);
        end.green = static_cast<std::uint8_t>(top.green * m2 / m);
        end.blue = static_cast<std::uint8_t>(top.blue * m2 / m);
    } else {
        end.red = end.green = end.blue = static_cast<std::uint8_t>(m2);
    }
    return end;
}

void TwTexturedStyle::DrawStateImageSet(const TwStateImageSet& set, TwDrawer& drawer,
                                        const TwRect& rect, std::uint8_t drawState) {
    const TwStateImage& image = set.ChooseImage(drawState);
    const std::uint8_t alpha = set.ChooseAlpha(drawState);
    const TwImageParams& params = image.params;
    const std::int32_t width = rect.right - rect.left + 1;
    const std::int32_t height = rect.bottom - rect.top + 1;
    // The first texture that fits the rectangle, as a nine-part frame.
    for (const auto& texture : image.textures) {
        if (texture->params.minWidth > width || texture->params.minHeight > height) {
            continue;
        }
        const TwBitmap& bitmap = texture->bitmap;
        TwNinePartFrame frame;
        frame.borderX = texture->params.horizontalCorner;
        frame.borderY = texture->params.verticalCorner;
        frame.centreMode = static_cast<std::uint8_t>(texture->params.fill);
        frame.topBottomMode = static_cast<std::uint8_t>(texture->params.horizontalFill);
        frame.leftRightMode = static_cast<std::uint8_t>(texture->params.verticalFill);
        TwDrawNinePartFrame(drawer, rect, bitmap,
                            TwRect{0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1}, frame,
                            CombineAlpha(alpha, params.alpha), params.op);
        break;
    }
    const TwRect inner{rect.left + params.rectangleBorderX, rect.top + params.rectangleBorderY,
                       rect.right - params.rectangleBorderX, rect.bottom - params.rectangleBorderY};
    const TwColor fill = WithAlpha(params.color, CombineAlpha(alpha, params.color.alpha));
    const TwColor outline =
        WithAlpha(params.rectangleColor, CombineAlpha(alpha, params.rectangleColor.alpha));
    if (params.cornerSize < 1) {
        if (params.color.alpha != 0) {
            if (params.gradient != 0) {
                // Direction 2: from the top row to the bottom row.
                drawer.FillRectangleGradient(inner, fill, GetGradientEnd(fill, params.gradient), 2,
                                             params.op);
            } else {
                drawer.FillRectangle(inner.left, inner.top, inner.right, inner.bottom, fill,
                                     params.op);
            }
        }
        if (params.rectangleColor.alpha != 0) {
            drawer.Rectangle(inner.left, inner.top, inner.right, inner.bottom, outline, params.op);
        }
        return;
    }
    if (params.color.alpha != 0) {
        drawer.FillRoundRectangle(inner, params.cornerSize, fill, params.op);
    }
    if (params.rectangleColor.alpha != 0) {
        drawer.RoundRectangle(inner, params.cornerSize, outline, params.op);
    }
}

void TwTexturedStyle::DrawCaptionedElement(const TwCaptionedElement& element, TwControl& control,
                                           TwDrawer& drawer, std::int32_t width,
                                           std::int32_t height, std::uint8_t drawState) {
    const TwRect whole{0, 0, width - 1, height - 1};
    const TwCaptionRecord* caption = element.GetCaption(control.captionType);
    if (caption == nullptr) {
        DrawStateImageSet(element.background, drawer, whole, drawState);
        return;
    }
    const std::int32_t bandHeight = caption->captionImageHeight;
    // The caption image at its own height inside the band; that height is a design value
    // (the texture's own), scaled like the band's height.
    const auto drawBand = [&] {
        TwRect clip;
        drawer.GetClipRect(clip);
        const TwRect band = Intersect(clip, TwRect{0, 0, width - 1, bandHeight - 1});
        if (!IsEmptyRect(band)) {
            drawer.SetClipRect(band);
            const TwStateImage& image = caption->bar.ChooseImage(drawState);
            DrawStateImageSet(caption->bar, drawer,
                              TwRect{0, 0, width - 1, ScaleY(image.params.height) - 1}, drawState);
            drawer.SetClipRect(clip);
        }
    };
    if (caption->backgroundUnderCaption != 0) {
        drawBand();
        DrawStateImageSet(element.background, drawer, TwRect{0, bandHeight, width - 1, height - 1},
                          drawState);
    } else {
        DrawStateImageSet(element.background, drawer, whole, drawState);
        drawBand();
    }
    DrawCaptionText(control, drawer);
}

void TwTexturedStyle::DrawCheckBox(TwControl& control, TwDrawer& drawer, const TwRect& whole,
                                   std::uint8_t drawState) {
    auto* box = dynamic_cast<TwCheckBox*>(&control);
    const TwCheckBoxElement& element =
        box != nullptr && box->GetGroup() != nullptr ? elements->radioButton : elements->checkBox;
    DrawStateImageSet(element.image, drawer, whole, drawState);
    if (box == nullptr) {
        return;
    }
    // The mark in the square at the left: the box's own image for its state, else the element's.
    const TwRect mark{0, 0, GetSize(TwStyleSizeCheckBoxIconSize), whole.bottom};
    const std::int32_t checkState = box->GetDrawnCheckState();
    std::uint8_t alpha = 255;
    if (const TwBitmap* own = box->GetStateImage(checkState, alpha); own != nullptr) {
        drawer.DrawBitmapFrame(mark, *own, TwRect{0, 0, own->GetWidth() - 1, own->GetHeight() - 1},
                               0, alpha, TwColorOp::Alphablend);
        return;
    }
    const TwStateImageSet& set = checkState == TwCheckBoxState::On       ? element.on
                                 : checkState == TwCheckBoxState::Grayed ? element.grayed
                                                                         : element.off;
    DrawStateImageSet(set, drawer, mark, drawState);
}

void TwTexturedStyle::DrawTrackerBar(const TwTrackerElement& element, TwControl&, TwDrawer& drawer,
                                     std::int32_t width, std::int32_t height,
                                     std::uint8_t drawState) {
    // The value span [p0, p1] of the bar: empty until the value controls give theirs.
    const double p0 = 0.0;
    const double p1 = 0.0;
    TwRect clip;
    drawer.GetClipRect(clip);
    const TwRect bar{0, 0, width - 1, height - 1};
    const std::int32_t b = element.borderSize;
    const std::int32_t length = bar.right - 2 * b - bar.left;
    const std::int32_t start = static_cast<std::int32_t>(length * p0) + b;
    const std::int32_t end = static_cast<std::int32_t>(length * p1) + b;
    const auto drawClipped = [&](const TwStateImageSet& set, const TwRect& part) {
        if (IsEmptyRect(part)) {
            return;
        }
        drawer.SetClipRect(part);
        DrawStateImageSet(set, drawer, bar, drawState);
    };
    if (element.selectorOverlay != 0) {
        DrawStateImageSet(element.image, drawer, bar, drawState);
    } else {
        if (start > clip.left) {
            drawClipped(element.image,
                        Intersect(clip, TwRect{bar.left, bar.top, start - 1, bar.bottom}));
        }
        if (end < clip.right) {
            drawClipped(element.image,
                        Intersect(clip, TwRect{end + 1, bar.top, bar.right, bar.bottom}));
        }
    }
    drawClipped(element.selector, Intersect(clip, TwRect{start, bar.top, end, bar.bottom}));
    drawer.SetClipRect(clip);
}

void TwTexturedStyle::DrawDecoration(TwControl& control, TwDrawer& drawer) {
    const Elements& e = *elements;
    const TwSize size = DrawnSize(control);
    const std::int32_t w = size.width;
    const std::int32_t h = size.height;
    const std::uint8_t state = control.GetDrawState();
    const TwRect whole{0, 0, w - 1, h - 1};
    switch (control.controlType) {
    case TwControlType::Window:
        DrawCaptionedElement(e.window, control, drawer, w, h, state);
        if (control.resizableX || control.resizableY) {
            TwColor shape;
            GetColor(shape, TwStdColor::Shape, &control, state);
            shape.alpha = static_cast<std::uint8_t>(((shape.alpha + 1) * 180) >> 8);
            const TwPoint grip[] = {{w - 7, h - 3}, {w - 3, h - 3}, {w - 3, h - 7}};
            drawer.FillPolygon(grip, shape, TwColorOp::Alphablend);
        }
        break;
    case TwControlType::Panel:
        DrawCaptionedElement(e.panel, control, drawer, w, h, state);
        break;
    case TwControlType::Control:
    case TwControlType::ListBox:
    case TwControlType::TreeControl:
        DrawCaptionedElement(e.control, control, drawer, w, h, state);
        break;
    case TwControlType::Edit:
    case TwControlType::Switcher:
        DrawCaptionedElement(e.edit, control, drawer, w, h, state);
        break;
    case TwControlType::Menu:
        DrawCaptionedElement(e.menu, control, drawer, w, h, state);
        break;
    case TwControlType::Button:
        DrawStateImageSet(e.button.image, drawer, whole, state);
        break;
    case TwControlType::CaptionButton:
        DrawStateImageSet(e.captionButton.image, drawer, whole, state);
        break;
    case TwControlType::CheckBox:
        DrawCheckBox(control, drawer, whole, state);
        break;
    case TwControlType::Tracker:
        DrawTrackerBar(e.tracker, control, drawer, w, h, state);
        break;
    case TwControlType::ProgressBar:
        DrawTrackerBar(e.progressBar, control, drawer, w, h, state);
        break;
    case TwControlType::Rotator:
        DrawStateImageSet(e.rotator.image, drawer, whole, state);
        break;
    case TwControlType::Knob:
        DrawStateImageSet(e.knob.image, drawer, whole, state);
        break;
    case TwControlType::HScrollBar:
        DrawStateImageSet(e.horizontalScrollBar.image, drawer, whole, state);
        break;
    case TwControlType::VScrollBar:
        DrawStateImageSet(e.verticalScrollBar.image, drawer, whole, state);
        break;
    case TwControlType::TabSet:
        DrawStateImageSet(e.tabSet.image, drawer, whole, state);
        break;
    case TwControlType::MenuBar:
        DrawStateImageSet(e.menuBar.image, drawer, whole, state);
        break;
    default: // empty, nobackground, static: nothing
        break;
    }
}

void TwTexturedStyle::AdjustContentRect(TwControl& control, TwRect& rect) {
    const TwButtonElement* element = nullptr;
    if (control.controlType == TwControlType::Button) {
        element = &elements->button;
    } else if (control.controlType == TwControlType::CaptionButton) {
        element = &elements->captionButton;
    }
    // Draw-state bit 8: pressed.
    if (element == nullptr || (control.GetDrawState() & 8) == 0) {
        return;
    }
    rect.left += element->contentMoveX;
    rect.right += element->contentMoveX;
    rect.top += element->contentMoveY;
    rect.bottom += element->contentMoveY;
}
