// The textured style's drawing of control decorations: state image sets, captioned elements,
// tracker bars and the resize grip.
#include "styles/textured/textured_style.h"

#include "controls/basic/check_box.h"
#include "controls/basic/control_value.h"
#include "controls/basic/nine_part_frame.h"
#include "controls/basic/progress_bar.h"
#include "controls/containers/scroll_bar.h"
#include "controls/core/control.h"
#include "windows/drawer.h"
#include "windows/text_layout.h"
#include "xml/values/value.h"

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

bool IsEmptyRect(const TwRect& rect) noexcept {
    return rect.right < rect.left || rect.bottom < rect.top;
}

TwRect Intersect(const TwRect& a, const TwRect& b) noexcept {
    return TwRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
}

// x limited to [0, 1]; NaN counts as 0.
double Clamp01(double x) noexcept {
    return x > 0.0 ? std::min(x, 1.0) : 0.0;
}

// The normalised main value of a value control; 0 without one.
double NormalisedValue(TwControl& control) noexcept {
    auto* valued = dynamic_cast<TwControlValue*>(&control);
    const TwValue* value = valued != nullptr ? valued->GetValue() : nullptr;
    return value != nullptr ? Clamp01(value->GetPosition()) : 0.0;
}

// The span [p0, p1] a tracker or progress bar shows: a progress bar from 0 to its fraction; an
// interval tracker from its main to its second value; a tracker with one value from 0 to it;
// [0, 0] without a value. Limited to [0, 1].
void GetBarSpan(TwControl& control, double& p0, double& p1) {
    p0 = 0.0;
    p1 = 0.0;
    if (auto* progress = dynamic_cast<TwProgressBar*>(&control)) {
        p1 = Clamp01(progress->GetFraction());
        return;
    }
    auto* valued = dynamic_cast<TwControlValue*>(&control);
    if (valued == nullptr || valued->GetValue() == nullptr) {
        return;
    }
    const double main = Clamp01(valued->GetValue()->GetPosition());
    if (const TwValue* second = valued->GetSecondValue()) {
        p0 = main;
        p1 = Clamp01(second->GetPosition());
    } else {
        p1 = main;
    }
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
        // Corners follow the resize factors like every other length of the look, but never
        // beyond half the rectangle (nor below their own size).
        frame.targetBorderX = std::min(ScaleX(frame.borderX), std::max(frame.borderX, width / 2));
        frame.targetBorderY = std::min(ScaleY(frame.borderY), std::max(frame.borderY, height / 2));
        frame.centreMode = static_cast<std::uint8_t>(texture->params.fill);
        frame.topBottomMode = static_cast<std::uint8_t>(texture->params.horizontalFill);
        frame.leftRightMode = static_cast<std::uint8_t>(texture->params.verticalFill);
        const std::uint8_t frameAlpha = CombineAlpha(alpha, params.alpha);
        // A Copy with partial alpha stores that alpha in each pixel, which a blit of the kept
        // frame would not: such frames are drawn part by part.
        const TwBitmap* kept =
            params.op == TwColorOp::Copy && frameAlpha != 255
                ? nullptr
                : frameCache.Get(texture->GetSerial(), bitmap, frame, width, height);
        if (kept != nullptr) {
            drawer.BitBlt(rect, *kept, 0, 0, frameAlpha, params.op);
        } else {
            TwDrawNinePartFrame(drawer, rect, bitmap,
                                TwRect{0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1}, frame,
                                frameAlpha, params.op);
        }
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
    const TwCaptionRecord* caption = element.GetCaption(control.GetCaptionType());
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

TwRect TwTexturedStyle::GetCheckMarkRect(TwCheckBox& box, TwDrawer& drawer, const TwRect& whole) {
    TwRect mark{0, 0, GetSize(TwStyleSizeCheckBoxIconSize), whole.bottom};
    const TwRect client = box.GetClientRect();
    const std::int32_t clientHeight = client.bottom - client.top + 1;
    // The height of a box whose caption is one line of its font.
    const TwContentRef oneLine = TwContentRef::FromText(TwString("X"), TwTextAlignMiddleLine);
    std::int32_t lineWidth = 0;
    std::int32_t lineHeight = 0;
    oneLine->Measure(oneLine, drawer, lineWidth, lineHeight);
    const std::int32_t lineBox = whole.bottom + 1 - clientHeight + lineHeight;
    if (lineHeight <= 0 || whole.bottom + 1 <= lineBox) {
        return mark;
    }
    // A taller box keeps that mark beside the caption's first line, where the caption's block
    // starts.
    const TwContentRef content = box.GetContent();
    const std::int32_t block =
        content->MeasureForWidth(content, drawer, client.right - client.left + 1, nullptr);
    std::int32_t top = 0;
    if ((content.GetLayout() & TwTextAlignBottom) != 0) {
        top = std::max(clientHeight - block, 0);
    } else if ((content.GetLayout() & TwTextAlignMiddle) != 0) {
        top = std::max((clientHeight - block) / 2, 0);
    }
    mark.top = top;
    mark.bottom = std::min(top + lineBox - 1, whole.bottom);
    return mark;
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
    const TwRect mark = GetCheckMarkRect(*box, drawer, whole);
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

void TwTexturedStyle::DrawTrackerBar(const TwTrackerElement& element, TwControl& control,
                                     TwDrawer& drawer, std::int32_t width, std::int32_t height,
                                     std::uint8_t drawState) {
    double p0 = 0.0;
    double p1 = 0.0;
    GetBarSpan(control, p0, p1);
    TwRect clip;
    drawer.GetClipRect(clip);
    TwRect bar{0, 0, width - 1, height - 1};
    if (control.GetControlType() == TwControlType::Tracker) {
        if (const std::int32_t button = GetReservedValueButtonWidth(control, width); button >= 0) {
            DrawStateImageSet(element.valueButton, drawer,
                              TwRect{bar.right - button, bar.top, bar.right, bar.bottom},
                              drawState);
            bar.right -= button + 1;
        }
    }
    const std::int32_t b = ScaleX(element.borderSize);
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

TwSize TwTexturedStyle::GetScaledNaturalSize(const TwStateImageSet& set) {
    const TwSize natural = set.GetFirstTextureSize();
    return {ScaleX(natural.width), ScaleY(natural.height)};
}

void TwTexturedStyle::DrawRotarySelector(const TwRotaryElement& element, TwControl& control,
                                         TwDrawer& drawer, TwPoint centre, std::int32_t halfWidth,
                                         std::int32_t halfHeight, std::uint8_t drawState) {
    double dx = 0.0;
    double dy = 0.0;
    element.GetDirection(NormalisedValue(control), dx, dy);
    const auto offset = [&](std::int32_t half, double direction) {
        return static_cast<std::int32_t>(
            static_cast<double>(static_cast<std::int32_t>(half * direction)) *
            element.selectorRatio);
    };
    const TwSize selector = GetScaledNaturalSize(element.selector);
    const std::int32_t left = centre.x + offset(halfWidth, dx) - selector.width / 2;
    const std::int32_t top = centre.y + offset(halfHeight, dy) - selector.height / 2;
    DrawStateImageSet(element.selector, drawer,
                      TwRect{left, top, left + selector.width - 1, top + selector.height - 1},
                      drawState);
}

void TwTexturedStyle::DrawRotator(TwControl& control, TwDrawer& drawer, std::int32_t width,
                                  std::int32_t height, std::uint8_t drawState) {
    const TwRotaryElement& element = elements->rotator;
    // Room for the value button's height stays free below the face.
    const std::int32_t buttonHeight =
        ScaleY(element.valueButton.images[TwStateImageSet::Normal].params.height);
    const TwPoint centre{width / 2, (height - buttonHeight) / 2};
    const TwSize natural = element.image.GetFirstTextureSize();
    TwSize face = natural;
    if (natural.width > 0 && natural.height > 0 && width > 0 && height > 0) {
        const double scale = 1.0 / std::max(static_cast<double>(natural.height) / height,
                                            static_cast<double>(natural.width) / width);
        face = {static_cast<std::int32_t>(natural.width * scale),
                static_cast<std::int32_t>(natural.height * scale)};
    }
    // Exactly the fitted size, so that a face of its own size is copied pixel for pixel.
    const TwRect drawn{centre.x - face.width / 2, centre.y - face.height / 2,
                       centre.x - face.width / 2 + face.width - 1,
                       centre.y - face.height / 2 + face.height - 1};
    DrawStateImageSet(element.image, drawer, drawn, drawState);
    DrawRotarySelector(element, control, drawer, centre, (drawn.right - drawn.left + 1) / 2,
                       (drawn.bottom - drawn.top + 1) / 2, drawState);
}

void TwTexturedStyle::DrawKnob(TwControl& control, TwDrawer& drawer, std::int32_t width,
                               std::int32_t height, std::uint8_t drawState) {
    const TwRotaryElement& element = elements->knob;
    // The face's width scales as the knob's height does, so the face keeps its shape.
    const std::int32_t faceWidth = GetScaledNaturalSize(element.image).width;
    DrawStateImageSet(element.image, drawer, TwRect{0, 0, faceWidth - 1, height - 1}, drawState);
    DrawStateImageSet(element.valueButton, drawer, TwRect{0, 0, width - 1, height - 1}, drawState);
    DrawRotarySelector(element, control, drawer, TwPoint{faceWidth / 2, height / 2}, faceWidth / 2,
                       height / 2, drawState);
}

void TwTexturedStyle::DrawScrollBar(TwControl& control, TwDrawer& drawer, const TwRect& whole,
                                    std::uint8_t drawState) {
    const TwScrollBarElement& element = ScrollBarElementOf(control);
    DrawStateImageSet(element.image, drawer, whole, drawState);
    auto* bar = dynamic_cast<TwScrollBar*>(&control);
    if (bar == nullptr) {
        return;
    }
    std::int32_t arrowLength = 0;
    std::int32_t minimalThumb = 0;
    GetScrollBarLengths(control, arrowLength, minimalThumb);
    bar->ComputeThumb(arrowLength, minimalThumb);
    const TwRect locator =
        bar->IsHorizontal()
            ? TwRect{bar->GetThumbStart(), whole.top, bar->GetThumbEnd(), whole.bottom}
            : TwRect{whole.left, bar->GetThumbStart(), whole.right, bar->GetThumbEnd()};
    DrawStateImageSet(element.locator, drawer, locator, drawState);
}

void TwTexturedStyle::DrawDecoration(TwControl& control, TwDrawer& drawer) {
    const Elements& e = *elements;
    const TwPoint size = control.GetEffectiveSize();
    const std::int32_t w = size.x;
    const std::int32_t h = size.y;
    const std::uint8_t state = control.GetDrawState();
    const TwRect whole{0, 0, w - 1, h - 1};
    switch (control.GetControlType()) {
    case TwControlType::Window:
        // A window without a parent keeps its buffer between paints (nothing is copied under
        // it): it starts from opaque black, as on its first paint, so that its translucent
        // pixels (the stretched frame's, the grip's) blend over the same pixels every time.
        if (control.GetParent() == nullptr) {
            drawer.FillRectangle(whole.left, whole.top, whole.right, whole.bottom,
                                 TwColor{0, 0, 0, 255}, TwColorOp::Copy);
        }
        DrawCaptionedElement(e.window, control, drawer, w, h, state);
        if (control.GetFlags().IsResizableX() || control.GetFlags().IsResizableY()) {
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
        DrawRotator(control, drawer, w, h, state);
        break;
    case TwControlType::Knob:
        DrawKnob(control, drawer, w, h, state);
        break;
    case TwControlType::HScrollBar:
    case TwControlType::VScrollBar:
        DrawScrollBar(control, drawer, whole, state);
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
    if (control.GetControlType() == TwControlType::Button) {
        element = &elements->button;
    } else if (control.GetControlType() == TwControlType::CaptionButton) {
        element = &elements->captionButton;
    }
    if (element == nullptr || (control.GetDrawState() & TwDrawStatePressed) == 0) {
        return;
    }
    rect.left += element->contentMoveX;
    rect.right += element->contentMoveX;
    rect.top += element->contentMoveY;
    rect.bottom += element->contentMoveY;
}
