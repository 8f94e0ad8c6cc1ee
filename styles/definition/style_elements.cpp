// Reading the element records of a textured style.
#include "styles/definition/style_elements.h"

#include "styles/base/base_style.h"
#include "styles/definition/definition_values.h"
#include "xml/xml_item.h"

#include <cmath>
#include <numbers>

namespace {

// Turns the element blocks of a style definition into records of image sets, numbers, colours and
// icons. Required image sets go through one helper, which fetches the child and has the set read
// itself with the style; a missing child ends the read with an exception, and members read before
// it keep their new values. The rotary record looks its children up as optional instead. The const
// lookups work from what the last Read stored.
void ReadSet(TwStateImageSet& set, const TwXMLItem& item, const char* child, TwBaseStyle& style) {
    set.Read(*item.GetRequiredSubItem(TwString(child)), style);
}

} // namespace

void TwCaptionedElement::Read(const TwXMLItem& item, TwBaseStyle& style) {
    ReadSet(background, item, "image", style);
    static constexpr const char* captionNames[] = {"smallcaption", "normalcaption", "largecaption"};
    for (std::size_t index = 0; index < captions.size(); ++index) {
        captions[index].Read(*item.GetRequiredSubItem(TwString(captionNames[index])), style);
    }
}

const TwCaptionRecord* TwCaptionedElement::GetCaption(std::int32_t captionType) const noexcept {
    if (captionType < 1 || captionType > 3) {
        return nullptr;
    }
    // Types count from 1 and the array from 0, so type 3 is captions[2]. The range test has to
    // come first: type 0 would become a huge index in the cast.
    return &captions[static_cast<std::size_t>(captionType - 1)];
}

std::int32_t TwCaptionedElement::GetCaptionHeight(std::int32_t captionType,
                                                  bool thin) const noexcept {
    const TwCaptionRecord* caption = GetCaption(captionType);
    if (caption == nullptr) {
        return 0;
    }
    // captionHeight was scaled when it was read, topBorder was not. With 30 and 4, a thin caption
    // gives 30 and any other 34.
    return thin ? caption->captionHeight : caption->captionHeight + caption->topBorder;
}

void TwButtonElement::Read(const TwXMLItem& item, TwBaseStyle& style) {
    ReadSet(image, item, "image", style);
    contentMoveX = TwReadDefinitionInt(item, "contentmovex", 0);
    contentMoveY = TwReadDefinitionInt(item, "contentmovey", 0);
}

void TwTrackerElement::Read(const TwXMLItem& item, TwBaseStyle& style) {
    ReadSet(image, item, "image", style);
    ReadSet(selector, item, "selector", style);
    selectorOverlay = TwReadDefinitionInt(item, "selectoroverlay", 0);
    borderSize = TwReadDefinitionInt(item, "bordersize", 0);
    enableValueButton = TwReadDefinitionInt(item, "enablevaluebutton", 0);
    // valueButton keeps its earlier content here, so only enableValueButton tells whether the
    // button is in use.
    if (enableValueButton == 0) {
        return;
    }
    ReadSet(valueButton, item, "valuebutton", style);
    // The normal image is required but may hold no textures. Only the first texture changes, and
    // the product is truncated: minWidth 11 at factor 1.25 gives 13.
    auto& textures = valueButton.images[TwStateImageSet::Normal].textures;
    if (!textures.empty()) {
        TwTextureParams& params = textures.front()->params;
        params.minWidth = TwScaleDefinitionValue(params.minWidth, style.GetResizeFactorX());
    }
}

void TwScrollBarElement::Read(const TwXMLItem& item, TwBaseStyle& style) {
    ReadSet(image, item, "image", style);
    ReadSet(locator, item, "locator", style);
    arrowSize = TwParseDefinitionInt(item.GetRequiredAttribute(TwString("arrowsize")));
    // Has to follow the locator's read, which sets params.height to the first bitmap's height, or
    // to the "height" value when there are no textures.
    locatorLength = locator.images[TwStateImageSet::Normal].params.height;
}

void TwTabSetElement::Read(const TwXMLItem& element, TwBaseStyle& style) {
    ReadSet(image, element, "image", style);
    ReadSet(item, element, "item", style);
    ReadSet(selectedItem, element, "selecteditem", style);
}

void TwCheckBoxElement::Read(const TwXMLItem& item, TwBaseStyle& style) {
    ReadSet(image, item, "image", style);
    ReadSet(on, item, "on", style);
    ReadSet(off, item, "off", style);
    ReadSet(grayed, item, "grayed", style);
}

void TwRotaryElement::Read(const TwXMLItem& item, TwBaseStyle& style) {
    static constexpr const char* names[] = {"image", "selector", "valuebutton"};
    TwStateImageSet* sets[] = {&image, &selector, &valueButton};
    // The two arrays run in parallel; a new part needs an entry at the same index in both.
    for (std::size_t index = 0; index < std::size(names); ++index) {
        if (const TwXMLItem* child = item.FindSubItem(TwString(names[index]))) {
            sets[index]->Read(*child, style);
        }
    }
    baseAngle = TwReadDefinitionReal(item, "baseangle", DefaultBaseAngle);
    selectorRatio = TwReadDefinitionReal(item, "selectorratio", DefaultSelectorRatio);
}

void TwRotaryElement::GetDirection(double value, double& dx, double& dy) const noexcept {
    constexpr double pi = std::numbers::pi;
    // The turn leaves a gap of baseAngle on either side of straight down. With base 0.785, value 0
    // gives angle -0.785 and (-0.71, 0.71); value 0.5 gives pi / 2 and (0, -1).
    const double angle = baseAngle + (2.0 * pi - 2.0 * baseAngle) * value - pi / 2.0;
    dx = -std::cos(angle);
    dy = -std::sin(angle);
}

void TwSelectionElement::Read(const TwXMLItem& item, TwBaseStyle& style) {
    ReadSet(selector, item, "selector", style);
    ReadSet(selectedItem, item, "selecteditem", style);
}

void TwSplitterElement::Read(const TwXMLItem& item, TwBaseStyle& style) {
    ReadSet(verticalImage, item, "vimage", style);
    ReadSet(horizontalImage, item, "himage", style);
}

void TwTreeControlElement::Read(const TwXMLItem& item) {
    lineColor = TwReadDefinitionColor(item, "linecolor", TwColor{0, 0, 0, 0xA0});
    fillColor = TwReadDefinitionColor(item, "fillcolor", TwColor{0xC0, 0xC0, 0xC0, 0xC0});
    parentCrossOffset = TwReadDefinitionInt(item, "parentcrossoffset", 3);
}

void TwControlCheckBoxElement::Read(const TwXMLItem& item, TwBaseStyle& style) {
    style.LoadStyleBitmap(iconOn, item.GetRequiredAttribute(TwString("iconon")), false);
    style.LoadStyleBitmap(iconOff, item.GetRequiredAttribute(TwString("iconoff")), false);
    style.LoadStyleBitmap(iconGrayed, item.GetRequiredAttribute(TwString("icongrayed")), false);
    alpha = static_cast<std::uint8_t>(TwReadDefinitionInt(item, "alpha", 255));
}

const TwBitmap& TwControlCheckBoxElement::GetIcon(std::int32_t checkState) const noexcept {
    // The mask folds other integers onto the four states: 6 gives 2, grayed, and 7 gives 3, on.
    switch (checkState & 3) {
    case 0:
        return iconOff;
    case 2:
        return iconGrayed;
    default:
        return iconOn;
    }
}

std::uint8_t TwControlCheckBoxElement::GetScaledAlpha(float factor) const noexcept {
    const float scaled = factor * static_cast<float>(alpha);
    // Both bounds are tested before the cast, as converting a float outside the byte's range is
    // undefined. Alpha 200 gives 100 at factor 0.5 and 255 at 1.5; a negative product or NaN gives
    // 0.
    if (scaled >= 255.0f) {
        return 255;
    }
    return scaled > 0.0f ? static_cast<std::uint8_t>(scaled) : 0;
}
