// The element records of a textured style: one record per kind of control part, read from the
// element blocks of a style definition ("window", "button", "tracker", ...).
#pragma once

#include "styles/definition/style_image.h"

#include <array>
#include <cstdint>

// A window, panel, control, edit or menu: background and one caption record per caption size.
struct TwCaptionedElement {
    TwStateImageSet background;
    // Caption types small, normal and large (1, 2, 3) at indices 0, 1, 2.
    std::array<TwCaptionRecord, 3> captions;

    // Background from "image"; captions from "smallcaption", "normalcaption", "largecaption"
    // (all required).
    void Read(const TwXMLItem& item, TwBaseStyle& style);
    // The caption record of caption type 1 to 3; null for any other.
    [[nodiscard]] const TwCaptionRecord* GetCaption(std::int32_t captionType) const noexcept;
    // Caption height of the caption type (with its top border unless thin); 0 for a type
    // without a record.
    [[nodiscard]] std::int32_t GetCaptionHeight(std::int32_t captionType, bool thin) const noexcept;
};

// A button or caption button: its set and the shift of its content while pressed.
struct TwButtonElement {
    TwStateImageSet image;
    std::int32_t contentMoveX = 0;
    std::int32_t contentMoveY = 0;

    void Read(const TwXMLItem& item, TwBaseStyle& style);
};

// A tracker or progress bar: track, selector and an optional value button.
struct TwTrackerElement {
    TwStateImageSet image;
    TwStateImageSet selector;
    TwStateImageSet valueButton;
    std::int32_t selectorOverlay = 0;
    std::int32_t borderSize = 0;
    std::int32_t enableValueButton = 0;

    // "image" and "selector" required; "valuebutton" required and read only when
    // "enablevaluebutton" is not 0, its first normal texture's minWidth then scaled by the
    // horizontal factor.
    void Read(const TwXMLItem& item, TwBaseStyle& style);
};

// A horizontal or vertical scroll bar.
struct TwScrollBarElement {
    TwStateImageSet image;
    TwStateImageSet locator;
    std::int32_t arrowSize = 0;
    // Height of the locator's normal image.
    std::int32_t locatorLength = 0;

    // "image", "locator" and the attribute "arrowsize" required.
    void Read(const TwXMLItem& item, TwBaseStyle& style);
};

// A tab set or menu bar: background, item and selected item.
struct TwTabSetElement {
    TwStateImageSet image;
    TwStateImageSet item;
    TwStateImageSet selectedItem;

    void Read(const TwXMLItem& element, TwBaseStyle& style);
};

// A check box or radio button: frame and the marks of the three check states.
struct TwCheckBoxElement {
    TwStateImageSet image;
    TwStateImageSet on;
    TwStateImageSet off;
    TwStateImageSet grayed;

    // "image", "on", "off", "grayed" required.
    void Read(const TwXMLItem& item, TwBaseStyle& style);
};

// A rotator or knob: face, selector and value button, each optional, and the geometry of the
// selector's turn.
struct TwRotaryElement {
    // Radians between straight down and the selector at value 0.
    static constexpr double DefaultBaseAngle = 0.785398;
    static constexpr double DefaultSelectorRatio = 0.5;

    TwStateImageSet image;
    TwStateImageSet selector;
    TwStateImageSet valueButton;
    double baseAngle = DefaultBaseAngle;
    double selectorRatio = DefaultSelectorRatio;

    // Reads the sets the item has ("image", "selector", "valuebutton"); a missing one keeps
    // its previous content. "baseangle", "selectorratio" default as above.
    void Read(const TwXMLItem& item, TwBaseStyle& style);
    // The direction in which the selector points for value v in 0 to 1: angle = base + (2 pi -
    // 2 base) v - pi / 2, (dx, dy) = (-cos angle, -sin angle) with y growing downwards; value 0
    // points down left, 0.5 straight up, 1 down right.
    void GetDirection(double value, double& dx, double& dy) const noexcept;
};

// A list control's or menu's selector and selected item.
struct TwSelectionElement {
    TwStateImageSet selector;
    TwStateImageSet selectedItem;

    void Read(const TwXMLItem& item, TwBaseStyle& style);
};

// A splitter: its vertical and horizontal bar.
struct TwSplitterElement {
    TwStateImageSet verticalImage;
    TwStateImageSet horizontalImage;

    // "vimage" and "himage" required.
    void Read(const TwXMLItem& item, TwBaseStyle& style);
};

// The lines and crosses of a tree control.
struct TwTreeControlElement {
    TwColor lineColor{0, 0, 0, 0xA0};
    TwColor fillColor{0xC0, 0xC0, 0xC0, 0xC0};
    std::int32_t parentCrossOffset = 3;

    // "linecolor" (default "000000A0"), "fillcolor" ("C0C0C0C0"), "parentcrossoffset" (3).
    void Read(const TwXMLItem& item);
};

// The check marks drawn inside list and tree items.
struct TwControlCheckBoxElement {
    TwBitmap iconOn;
    TwBitmap iconOff;
    TwBitmap iconGrayed;
    std::uint8_t alpha = 255;

    // The required ids "iconon", "iconoff", "icongrayed" (unscaled; a missing resource gives a
    // transparent 1 x 1 image) and "alpha" (255).
    void Read(const TwXMLItem& item, TwBaseStyle& style);
    // The icon of check state 0 off, 2 grayed, 1 or 3 on (the two low bits).
    [[nodiscard]] const TwBitmap& GetIcon(std::int32_t checkState) const noexcept;
    // The alpha byte scaled by a state factor: 255 when the product reaches 255, else truncated.
    [[nodiscard]] std::uint8_t GetScaledAlpha(float factor) const noexcept;
};
