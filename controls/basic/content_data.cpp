// Natural size, height for a width, width for a height and drawing of a content record.
#include "controls/basic/content_data.h"

#include "controls/basic/content_style.h"
#include "controls/basic/rich_text.h"
#include "controls/core/text_measuring.h"
#include "windows/bitmap.h"
#include "windows/drawer.h"
#include "windows/font.h"
#include "windows/text_layout.h"

#include <algorithm>

namespace {

// Wide enough that only line feeds break lines.
constexpr std::int32_t Unbounded = 2147483646;

// Decides how sizes combine: stacked parts add their heights and take the wider width, while parts
// side by side add their widths and take the taller height. GetSpacing picks the vertical or the
// horizontal style gap by the same test.
bool ImageStacked(std::int32_t position) {
    return position == TwContentImageBelow || position == TwContentImageAbove;
}

// Everything one measuring or drawing pass asks of the record and the style.
struct ContentParts {
    // Resolves style, font and image once per pass. GetImage can call the record's image provider,
    // so each ContentParts built asks it again: Draw with a non-default alignment builds three,
    // its own and those of MeasureForWidth and WidthForHeight.
    ContentParts(const TwContentData& data, const TwContentRef& content, TwDrawer& drawer)
        : style(drawer) {
        // Borders of the record replace the style's outright, so an own border of 0 does mean no
        // border.
        if (data.Has(TwContentOwnBorders)) {
            borderX = data.borderX;
            borderY = data.borderY;
        } else {
            borderX = style.GetSize(TwStyleSizeXBorderInTwContent);
            borderY = style.GetSize(TwStyleSizeYBorderInTwContent);
        }
        hasTextFlag = data.Has(TwContentHasText);
        if (hasTextFlag) {
            text = content.GetText();
            font = style.GetFont(data.fontId);
        }
        if (data.Has(TwContentHasImage)) {
            image = content.GetImage(drawer);
        }
        if (image != nullptr) {
            imageWidth = image->GetWidth();
            imageHeight = image->GetHeight();
        }
        flags = data.textLayoutFlags;
    }

    // The text counts when the flag is set, the text is not empty and a font measures it.
    bool HasText() const { return hasTextFlag && !text.IsEmpty() && font != nullptr; }
    bool HasImage() const { return image != nullptr; }
    // Dereferences the font, so call it only after HasText() returned true. The same holds for
    // TextExtent, which goes through here.
    TwTextMeasure Measure() const { return {text, *font}; }

    TwContentStyle style;
    std::int32_t borderX = 0;
    std::int32_t borderY = 0;
    bool hasTextFlag = false;
    TwString text;
    // Stays null without the text flag or when the drawer is not bound to a control's style; the
    // text then counts as absent in measuring and drawing.
    TwFont* font = nullptr;
    // Borrowed; the pass never deletes it.
    TwBitmap* image = nullptr;
    std::int32_t imageWidth = 0;
    std::int32_t imageHeight = 0;
    std::int32_t flags = 0;
};

// Width of the widest line and the sum of the line heights, lines broken at line feeds only.
void TextExtent(const ContentParts& parts, std::int32_t& width, std::int32_t& height) {
    // The single-line bit is cleared for this call, so the natural extent comes out the same
    // whether or not the record has it.
    height =
        MeasureTextHeight(parts.Measure(), Unbounded, &width, parts.flags & ~TwTextAlignSingleLine);
}

// The rich text's font: -1 reads as the normal font.
std::int32_t RichTextFont(const TwContentData& data) {
    return data.fontId == -1 ? 0 : data.fontId;
}

// Restores the drawer's clip rectangle when the drawing ends.
class ScopedClip {
public:
    ScopedClip(TwDrawer& drawer, const TwRect& limit) : drawer(drawer) {
        drawer.GetClipRect(saved);
        // The intersection with the current clip keeps nested drawing inside what the caller
        // already allowed: a saved 0..99 and a limit of 50..149 give 50..99.
        TwRect clip{std::max(saved.left, limit.left), std::max(saved.top, limit.top),
                    std::min(saved.right, limit.right), std::min(saved.bottom, limit.bottom)};
        drawer.SetClipRect(clip);
    }
    ~ScopedClip() { drawer.SetClipRect(saved); }
    ScopedClip(const ScopedClip&) = delete;
    ScopedClip& operator=(const ScopedClip&) = delete;

private:
    TwDrawer& drawer;
    TwRect saved;
};

// A bitmap of the image's size in the colour, each pixel's alpha the image's coverage (its alpha
// scaled by the colour's alpha).
void RenderMask(const TwBitmap& image, TwColor colour, TwBitmap& mask) {
    mask.Create(TwSize{image.GetWidth(), image.GetHeight()}, false);
    const auto* palette = image.GetPalette();
    for (std::int32_t y = 0; y < image.GetHeight(); ++y) {
        TwColor* row = mask.GetRow(y);
        for (std::int32_t x = 0; x < image.GetWidth(); ++x) {
            const std::uint8_t coverage = palette != nullptr
                                              ? (*palette)[image.GetIndexRow(y)[x]].alpha
                                              : image.At(x, y).alpha;
            // The whole colour goes in first because this assignment also sets the alpha, which
            // the next line replaces. A coverage of 128 with a colour alpha of 200 gives 128 * 200
            // / 255 = 100; full coverage keeps the colour's alpha.
            row[x] = colour;
            row[x].alpha = static_cast<std::uint8_t>(coverage * colour.alpha / 255);
        }
    }
}

} // namespace

// Each axis is settled on its own. A left or top bit wins over its opposite, and the size passed
// for that axis is then ignored.
TwRect AlignRect(std::uint8_t alignment, std::int32_t left, std::int32_t top, std::int32_t right,
                 std::int32_t bottom, std::int32_t width, std::int32_t height) noexcept {
    TwRect rect{left, top, right, bottom};
    if ((alignment & TwAlignmentLeft) == 0) {
        if ((alignment & TwAlignmentRight) != 0) {
            rect.left = right - width + 1;
        } else {
            // Edges are inclusive, hence the + 1 and - 1. In 0..99 a width of 30 gives (99 - 30 -
            // 0 + 1) / 2 = 35, so 35..64; a width of 31 gives 34..64, with 34 free pixels at the
            // left and 35 at the right.
            rect.left = left + (right - width - left + 1) / 2;
            rect.right = rect.left + width - 1;
        }
    }
    if ((alignment & TwAlignmentTop) == 0) {
        if ((alignment & TwAlignmentBottom) != 0) {
            rect.top = bottom - height + 1;
        } else {
            rect.top = top + (bottom - height - top + 1) / 2;
            rect.bottom = rect.top + height - 1;
        }
    }
    return rect;
}

std::int32_t TwContentData::GetSpacing(TwDrawer& drawer) const {
    const TwContentStyle style(drawer);
    const std::int32_t styleSpacing = style.GetSize(
        ImageStacked(imagePosition) ? TwStyleSizeYSpaceInTwContent : TwStyleSizeXSpaceInTwContent);
    // The record can only widen the style's gap, not narrow it: 4 against a style gap of 6 gives
    // 6. Without a bound style the style gap is 0 and the record's value decides.
    return std::max(minimalSpacing, styleSpacing);
}

TwBitmap* TwContentRef::GetImage(TwDrawer& drawer) const {
    const TwContentData& data = Data();
    switch (data.imageKind) {
    case TwContentImageBitmap:
    // A mask returns its plain bitmap here, which is enough for measuring; DrawImage applies the
    // colour.
    case TwContentImageMask:
        return data.bitmap;
    case TwContentImageStdIcon:
        return TwContentStyle(drawer).GetIcon(data.imageNumber);
    case TwContentImageStdBitmap:
        return TwContentStyle(drawer).GetStdBitmap(data.imageNumber);
    case TwContentImageFunction:
        return data.imageProvider != nullptr ? data.imageProvider(*this) : nullptr;
    default:
        return nullptr;
    }
}

// Takes the natural size with no limit from outside. As in the other measuring methods, custom
// content goes before rich text, and rich text before plain text and image; the borders are added
// at the end.
void TwContentData::Measure(const TwContentRef& content, TwDrawer& drawer, std::int32_t& width,
                            std::int32_t& height) const {
    const ContentParts parts(*this, content, drawer);
    width = height = 0;
    if (Has(TwContentCustom)) {
        if (customObject != nullptr) {
            customObject->Measure(content, drawer, width, height);
        }
    } else if (Has(TwContentHasRichText)) {
        if (richText != nullptr) {
            // The height has to come first, as the width is then asked for exactly that height.
            height = richText->NaturalHeight(drawer, RichTextFont(*this));
            width = richText->WidthForHeight(drawer, RichTextFont(*this), height);
        }
    } else {
        std::int32_t textWidth = 0;
        std::int32_t textHeight = 0;
        if (parts.HasText()) {
            TextExtent(parts, textWidth, textHeight);
        } else if (parts.font != nullptr) {
            // Empty text still takes the height of one line, so a content does not collapse
            // vertically when its text is cleared.
            textHeight = parts.font->GetLineHeight();
        }
        const std::int32_t spacing = GetSpacing(drawer);
        // The flag counts here, not HasText(), so the gap stays even for empty text, matching the
        // layout in Draw. An image of 16 x 16, a gap of 4 and a text of 50 x 13 make 70 x 16 side
        // by side and 50 x 33 stacked.
        if (parts.hasTextFlag && parts.HasImage()) {
            if (ImageStacked(imagePosition)) {
                width = std::max(parts.imageWidth, textWidth);
                height = parts.imageHeight + spacing + textHeight;
            } else {
                width = parts.imageWidth + spacing + textWidth;
                height = std::max(parts.imageHeight, textHeight);
            }
        } else if (parts.hasTextFlag) {
            width = textWidth;
            height = textHeight;
        } else if (parts.HasImage()) {
            width = parts.imageWidth;
            height = parts.imageHeight;
        }
    }
    width += 2 * parts.borderX;
    height += 2 * parts.borderY;
}

// Finds the height needed when the outer width is given, and optionally the outer width really
// taken, which can be smaller. Both results include the borders, except for a custom record
// without an object, which reports plain 0 for both.
std::int32_t TwContentData::MeasureForWidth(const TwContentRef& content, TwDrawer& drawer,
                                            std::int32_t width, std::int32_t* usedWidth) const {
    const ContentParts parts(*this, content, drawer);
    // The borders come off before any text is wrapped: a width of 100 with borders of 3 leaves 94,
    // and an image of 16 beside the text with a gap of 4 leaves 74 for the text.
    const std::int32_t inner = width - 2 * parts.borderX;
    std::int32_t height = 0;
    std::int32_t used = 0;
    if (Has(TwContentCustom)) {
        if (customObject == nullptr) {
            if (usedWidth != nullptr) {
                *usedWidth = 0;
            }
            return 0;
        }
        height = customObject->HeightForWidth(content, drawer, inner, &used);
    } else if (Has(TwContentHasRichText)) {
        if (richText != nullptr) {
            height = richText->HeightForWidth(drawer, RichTextFont(*this), inner, &used);
        }
    } else {
        if (parts.HasImage()) {
            height = parts.imageHeight;
            used = parts.imageWidth;
        }
        // Unlike Measure, this asks HasText(), so an image with empty text gets neither a gap nor
        // a line height here.
        if (parts.HasText()) {
            const std::int32_t spacing = GetSpacing(drawer);
            std::int32_t textUsed = 0;
            if (parts.HasImage() && !ImageStacked(imagePosition)) {
                const std::int32_t textHeight = MeasureTextHeight(
                    parts.Measure(), inner - parts.imageWidth - spacing, &textUsed, parts.flags);
                height = std::max(parts.imageHeight, textHeight);
                used = parts.imageWidth + spacing + textUsed;
            } else if (parts.HasImage()) {
                // A stacked image takes no width from the text, so the text wraps at the full
                // inner width and the gap goes into the height.
                const std::int32_t textHeight =
                    MeasureTextHeight(parts.Measure(), inner, &textUsed, parts.flags);
                height = parts.imageHeight + spacing + textHeight;
                used = std::max(parts.imageWidth, textUsed);
            } else {
                height = MeasureTextHeight(parts.Measure(), inner, &textUsed, parts.flags);
                used = textUsed;
            }
        }
    }
    if (usedWidth != nullptr) {
        *usedWidth = used + 2 * parts.borderX;
    }
    return height + 2 * parts.borderY;
}

// The counterpart of MeasureForWidth: finds the outer width needed when the outer height is given.
// Draw feeds it the height from MeasureForWidth, so both must treat borders, gap and image
// position alike.
std::int32_t TwContentData::WidthForHeight(const TwContentRef& content, TwDrawer& drawer,
                                           std::int32_t height) const {
    const ContentParts parts(*this, content, drawer);
    const std::int32_t inner = height - 2 * parts.borderY;
    std::int32_t extent = 0;
    if (Has(TwContentCustom)) {
        if (customObject == nullptr) {
            return 0;
        }
        extent = customObject->WidthForHeight(content, drawer, inner);
    } else if (Has(TwContentHasRichText)) {
        if (richText != nullptr) {
            extent = richText->WidthForHeight(drawer, RichTextFont(*this), inner);
        }
    } else {
        extent = parts.HasImage() ? parts.imageWidth : 0;
        if (parts.HasText()) {
            const std::int32_t spacing = GetSpacing(drawer);
            if (parts.HasImage() && ImageStacked(imagePosition)) {
                // Image and gap use up height before the text does: a height of 60 with borders of
                // 2 leaves 56, and an image of 16 with a gap of 4 leaves 36 for the text. The
                // image may still be the wider part.
                extent = std::max(parts.imageWidth,
                                  FitTextWidthToHeight(parts.Measure(),
                                                       inner - parts.imageHeight - spacing,
                                                       parts.flags));
            } else if (parts.HasImage()) {
                extent = parts.imageWidth + spacing +
                         FitTextWidthToHeight(parts.Measure(), inner, parts.flags);
            } else {
                extent = FitTextWidthToHeight(parts.Measure(), inner, parts.flags);
            }
        }
    }
    return extent + 2 * parts.borderX;
}

std::int32_t TwContentData::MinimalWidth(const TwContentRef& content, TwDrawer& drawer) const {
    const ContentParts parts(*this, content, drawer);
    std::int32_t extent = 0;
    if (Has(TwContentCustom)) {
        if (customObject == nullptr) {
            return 0;
        }
        extent = customObject->MinimalWidth(content, drawer);
    } else if (Has(TwContentHasRichText)) {
        if (richText != nullptr) {
            extent = richText->MinimalWidth(drawer, RichTextFont(*this));
        }
    } else {
        extent = parts.HasImage() ? parts.imageWidth : 0;
        if (parts.HasText()) {
            const std::int32_t textWidth = MeasureTextWidth(parts.Measure(), parts.flags);
            if (parts.HasImage() && ImageStacked(imagePosition)) {
                extent = std::max(extent, textWidth);
            } else {
                // The gap counts only between two parts, so text alone adds nothing for it.
                extent += textWidth + (parts.HasImage() ? GetSpacing(drawer) : 0);
            }
        }
    }
    return extent + 2 * parts.borderX;
}

// Gives the height of Measure without its width, but through HasText(): empty text adds neither a
// line height nor a gap.
std::int32_t TwContentData::NaturalHeight(const TwContentRef& content, TwDrawer& drawer) const {
    const ContentParts parts(*this, content, drawer);
    std::int32_t extent = 0;
    if (Has(TwContentCustom)) {
        if (customObject == nullptr) {
            return 0;
        }
        extent = customObject->NaturalHeight(content, drawer);
    } else if (Has(TwContentHasRichText)) {
        if (richText != nullptr) {
            extent = richText->NaturalHeight(drawer, RichTextFont(*this));
        }
    } else {
        extent = parts.HasImage() ? parts.imageHeight : 0;
        if (parts.HasText()) {
            std::int32_t textWidth = 0;
            std::int32_t textHeight = 0;
            TextExtent(parts, textWidth, textHeight);
            if (parts.HasImage() && ImageStacked(imagePosition)) {
                extent += textHeight + GetSpacing(drawer);
            } else {
                extent = std::max(extent, textHeight);
            }
        }
    }
    return extent + 2 * parts.borderY;
}

// Follows the same order of kinds as measuring. Custom and rich content decide for themselves;
// plain text wraps unless its single-line bit is set, even when it is empty, and an image alone
// does not wrap.
bool TwContentData::IsWrappable(const TwContentRef& content) const {
    if (Has(TwContentCustom)) {
        return customObject != nullptr && customObject->IsWrappable(content);
    }
    if (Has(TwContentHasRichText)) {
        return richText != nullptr && richText->IsWrappable();
    }
    if (Has(TwContentHasText)) {
        return (textLayoutFlags & TwTextAlignSingleLine) == 0;
    }
    return false;
}

void TwContentData::DrawImage(TwDrawer& drawer, const TwRect& band, const TwBitmap& image,
                              std::uint8_t fitFlags, std::uint8_t alpha) const {
    // The source rectangle is inclusive, so the last column and row are the size less one.
    const TwRect whole{0, 0, image.GetWidth() - 1, image.GetHeight() - 1};
    if (imageKind == TwContentImageMask) {
        TwColor colour = TwContentStyle(drawer).GetColor(maskColorId);
        // The alpha goes into the mask's colour, and the mask is then drawn with 255; passing the
        // alpha on again would fade the image twice.
        colour.alpha = CombineAlpha(alpha, colour.alpha);
        TwBitmap mask;
        RenderMask(image, colour, mask);
        drawer.DrawBitmapFrame(band, mask, whole, fitFlags, 255, TwColorOp::Alphablend);
        return;
    }
    drawer.DrawBitmapFrame(band, image, whole, fitFlags, alpha, TwColorOp::Alphablend);
}

// Works out colours and alphas, shrinks the rectangle to the content when an alignment asks for
// it, takes off the borders, clips, and then draws by kind.
void TwContentData::Draw(const TwContentRef& content, TwDrawer& drawer, const TwRect& rect) const {
    const ContentParts parts(*this, content, drawer);
    TwColor colour =
        colorId == -1 ? TwColor::FromValue(customColor) : parts.style.GetColor(colorId);
    colour.alpha = CombineAlpha(textAlpha, colour.alpha);
    // The state alpha of the style fades only the image here: an image alpha of 255 and a state
    // alpha of 128 give 255 * 129 / 256 = 128. Text uses its own textAlpha with the colour's
    // alpha.
    const std::uint8_t drawnImageAlpha = CombineAlpha(imageAlpha, parts.style.GetStateAlpha());

    TwRect area = rect;
    if (alignment != DefaultAlignment) {
        const std::int32_t rectWidth = rect.right - rect.left + 1;
        const std::int32_t rectHeight = rect.bottom - rect.top + 1;
        // The height at the full width comes first, then the width for that height, so wrapped
        // text is aligned as a block of its own size. Both are limited to the rectangle, so
        // alignment cannot push the area outside it.
        const std::int32_t height = MeasureForWidth(content, drawer, rectWidth, nullptr);
        const std::int32_t width = WidthForHeight(content, drawer, height);
        area = AlignRect(alignment, rect.left, rect.top, rect.right, rect.bottom,
                         std::min(width, rectWidth), std::min(height, rectHeight));
    }
    // Borders come off only after alignment, because the measured sizes include them.
    area.left += parts.borderX;
    area.right -= parts.borderX;
    area.top += parts.borderY;
    area.bottom -= parts.borderY;
    // Clips to the caller's whole rectangle, not to the area within the borders. As a named local
    // it lasts through every return below and then restores the old clip.
    const ScopedClip clip(drawer, rect);

    if (Has(TwContentCustom)) {
        // A draw function goes before the object's own drawing, yet all sizes still come from
        // customObject.
        if (customDraw != nullptr) {
            customDraw(content, drawer, area);
        } else if (customObject != nullptr) {
            customObject->Draw(content, drawer, area);
        }
        return;
    }
    if (Has(TwContentHasRichText)) {
        if (richText != nullptr) {
            // The colour computed above, with textAlpha in it, reaches the rich text only for a
            // custom colour; any other colorId passes a default TwColor.
            richText->Draw(drawer, area, RichTextFont(*this), colorId == -1 ? colour : TwColor{});
        }
        return;
    }
    const bool drawsText = parts.HasText();
    // The flag chooses the layout and drawsText only whether text is put out, so the image keeps
    // its place when the text is empty.
    if (parts.hasTextFlag && parts.HasImage()) {
        const std::int32_t spacing = GetSpacing(drawer);
        const std::int32_t iw = parts.imageWidth;
        const std::int32_t ih = parts.imageHeight;
        const TwRect& r = area;
        TwRect textRect;
        TwRect band;
        switch (imagePosition) {
        case TwContentImageRight:
            // With an area of 0..99, an image width of 16 and a gap of 4, the text gets 0..79 and
            // the image 84..99, leaving 80..83 free. The image band spans the full height, and the
            // fit flags go with it to the drawer.
            textRect = {r.left, r.top, r.right - spacing - iw, r.bottom};
            band = {r.right - iw + 1, r.top, r.right, r.bottom};
            break;
        case TwContentImageLeft:
            textRect = {r.left + spacing + iw, r.top, r.right, r.bottom};
            band = {r.left, r.top, r.left + iw - 1, r.bottom};
            break;
        case TwContentImageBelow:
            textRect = {r.left, r.top, r.right, r.bottom - spacing - ih};
            band = {r.left, r.bottom - ih + 1, r.right, r.bottom};
            break;
        case TwContentImageAbove:
            textRect = {r.left, r.top + spacing + ih, r.right, r.bottom};
            band = {r.left, r.top, r.right, r.top + ih - 1};
            break;
        default:
            // With any other position neither the text nor the image is drawn.
            return;
        }
        if (drawsText) {
            drawer.AlignedTextOut(parts.font, textRect.left, textRect.top, textRect.right,
                                  textRect.bottom, parts.text, textLayoutFlags, colour,
                                  TwColorOp::Alphablend);
        }
        // The image comes after the text, so it lies on top where a tight area makes them overlap.
        DrawImage(drawer, band, *parts.image, imageFitFlags, drawnImageAlpha);
    } else if (parts.hasTextFlag) {
        if (drawsText) {
            drawer.AlignedTextOut(parts.font, area.left, area.top, area.right, area.bottom,
                                  parts.text, textLayoutFlags, colour, TwColorOp::Alphablend);
        }
    } else if (parts.HasImage()) {
        DrawImage(drawer, area, *parts.image, imageFitFlags, drawnImageAlpha);
    }
}
