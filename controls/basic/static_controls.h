// The passive controls: statics, multi-line statics, panels, gradient panels and colour boxes.
#pragma once

#include "controls/basic/control_content.h"

#include <array>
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

    // The one-pixel lines along the sides.
    enum class Edge { Left, Top, Right, Bottom };

    // Colour ids are TwStdColor values; factors multiply red, green and blue. A custom colour
    // with an alpha byte other than 0 replaces its id.
    void SetStyleColors(std::int32_t topId, std::int32_t bottomId, float topScale = 1.0f,
                        float bottomScale = 1.0f) noexcept;
    // 0xAARRGGBB; an alpha byte of 0 falls back to the style colour.
    void SetCustomColors(std::uint32_t top, std::uint32_t bottom) noexcept;
    std::uint32_t GetTopCustomColor() const noexcept { return topCustomColor; }
    std::uint32_t GetBottomCustomColor() const noexcept { return bottomCustomColor; }
    // The line of one side in a TwStdColor scaled by factor; an id of -1 draws no line.
    void SetEdge(Edge edge, std::int32_t colorId, float factor = 1.0f) noexcept;

private:
    std::int32_t topColorId = 3;    // light
    std::int32_t bottomColorId = 4; // dark
    std::uint32_t topCustomColor = 0;
    std::uint32_t bottomCustomColor = 0;
    float topFactor = 1.0f;
    float bottomFactor = 1.0f;
    struct EdgeLine {
        std::int32_t colorId = -1;
        float factor = 1.0f;
    };
    // Indexed by Edge.
    std::array<EdgeLine, 4> edges;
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

    // A TwStdColor drawn at alpha (255 opaque).
    void SetStyleColor(std::int32_t id, std::uint8_t alpha = 255) noexcept;
    // 0xAARRGGBB in place of the style colour.
    void SetCustomColor(std::uint32_t argb) noexcept;
    // 0: square corners.
    void SetCornerSize(std::int32_t size) noexcept { cornerSize = size; }
    // Pixels left free on every side of the client rectangle.
    void SetInset(std::int32_t pixels) noexcept { inset = pixels; }

private:
    std::int32_t colorId = 1;      // a TwStdColor (shape)
    std::uint8_t colorAlpha = 255; // 0: customColor instead of the style colour
    std::uint32_t customColor = 0; // 0xAARRGGBB
    std::int32_t cornerSize = 0;   // 0: square corners
    std::int32_t inset = 0;
};
