// The passive controls: statics, multi-line statics, panels, gradient panels and colour boxes.
#pragma once

#include "controls/basic/control_content.h"

#include <cstdint>

// Shows a content; takes no focus, hit tests go to the parent. Without keepLayoutRatio the
// static keeps its own width in layouts (horizontal layout ratio 0).
class TwStatic : public TwControlContent {
public:
    TwStatic(TwControl* parent, const TwString& name, const TwContentRef& content = TwContentRef(),
             bool keepLayoutRatio = false);
};

// A static whose text wraps and which grows with its layout in both directions.
class TwStaticMultiLine : public TwStatic {
public:
    TwStaticMultiLine(TwControl* parent, const TwString& name, const TwString& text,
                      int textLayoutFlags);
};

// The header text of an installer page: wrapping rich text, plastic (trades width for height).
class TwStaticHeader : public TwStaticMultiLine {
public:
    TwStaticHeader(TwControl* parent, const TwString& name, const TwString& text);
    // A non-empty text becomes a large red header line; an empty one an empty content.
    void SetHeaderText(const TwString& text);
};

// An empty area, with the panel look or (panelLook false) without pixels of its own.
class TwPanel : public TwControl {
public:
    TwPanel(TwControl* parent, const TwString& name, bool panelLook = true);
};

// A panel of its own class that groups other controls, by default without pixels of its own.
class TwContainer : public TwPanel {
public:
    TwContainer(TwControl* parent, const TwString& name, bool panelLook = false);
};

// A static on a vertical colour gradient, with optional one-pixel edge lines; a left press
// posts the notify event.
class TwPanelGradient : public TwStatic {
public:
    TwPanelGradient(TwControl* parent, const TwString& name,
                    const TwContentRef& content = TwContentRef());

    void DrawContents(TwDrawer& drawer) override;
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;
    virtual void OnClick();

    // Colour ids are TwStdColor values; an edge id of -1 draws no line. A custom colour with an
    // alpha byte other than 0 replaces its id. Factors multiply red, green and blue.
    std::int32_t topColorId = 3;    // light
    std::int32_t bottomColorId = 4; // dark
    std::uint32_t topCustomColor = 0;
    std::uint32_t bottomCustomColor = 0;
    std::int32_t leftEdgeColorId = -1;
    std::int32_t rightEdgeColorId = -1;
    std::int32_t topEdgeColorId = -1;
    std::int32_t bottomEdgeColorId = -1;
    float topFactor = 1.0f;
    float bottomFactor = 1.0f;
    float leftEdgeFactor = 1.0f;
    float rightEdgeFactor = 1.0f;
    float topEdgeFactor = 1.0f;
    float bottomEdgeFactor = 1.0f;
};

// A gradient panel from dark grey to black with white text; bordered gives the content 8-pixel
// borders.
class TwPanelGradientBlack : public TwPanelGradient {
public:
    TwPanelGradientBlack(TwControl* parent, const TwString& name,
                         const TwContentRef& content = TwContentRef(), bool bordered = false);
};

// A rectangle of one colour (square or rounded), inset from the client rectangle.
class TwColorBox : public TwControl {
public:
    TwColorBox(TwControl* parent, const TwString& name);

    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    void DrawContents(TwDrawer& drawer) override;

    std::int32_t colorId = 1;      // a TwStdColor (shape)
    std::uint8_t colorAlpha = 255; // 0: customColor instead of the style colour
    std::uint32_t customColor = 0; // 0xAARRGGBB
    std::int32_t cornerSize = 0;   // 0: square corners
    std::int32_t inset = 0;
};
