// The rich-text item interface, the drawing context every item receives, sizes and containers.
#pragma once

#include "controls/basic/content_style.h"
#include "foundation/core/object.h"
#include "windows/color.h"

#include <cstdint>
#include <memory>
#include <vector>

class TwBitmap;
class TwDrawer;
class TwDrawerUsingStyle;
class TwFont;
class TwSTML;

// A width or height of a table part or an object: pixels (scaled by the drawer), a percentage of
// what is available, or a style metric (the value is then unused).
struct TwSTMLSize {
    enum Kind : std::int32_t { Pixels = 0, Percent = 1, Metric = 2 };
    std::int32_t kind = Pixels;
    std::int32_t value = 0;
    std::int32_t metricIndex = 0;

    bool IsSet() const noexcept { return value != 0 || kind == Metric; }
    bool IsPercent() const noexcept { return kind == Percent; }
};

// What every item operation is given: the document (for its images), the drawer that answers
// fonts, colours, metrics and standard pictures from the drawn control's style, the default font
// index and the default colour. A drawer that is not bound to a control gives no fonts or
// pictures, black colours and zero metrics, so everything measures 0 and draws nothing.
// GUI thread; lives for one entry-point call.
class TwSTMLContext {
public:
    TwSTMLContext(const TwSTML& document, TwDrawer& drawer, std::int32_t defaultFont,
                  TwColor defaultColour) noexcept;

    const TwSTML& GetDocument() const noexcept { return document; }
    TwDrawer& GetDrawer() const noexcept { return drawer; }
    std::int32_t GetDefaultFont() const noexcept { return defaultFont; }
    TwColor GetDefaultColour() const noexcept { return defaultColour; }

    // The style font of the index; -1 is the drawn control's own font. Null without a style.
    TwFont* FontAsStored(std::int32_t index) const;
    // The font of a text run: -1 is the context's default font index.
    TwFont* RunFont(std::int32_t index) const {
        return FontAsStored(index == -1 ? defaultFont : index);
    }
    // The style colour of the index (0 "text" ... 7 "blue").
    TwColor StyleColour(std::int32_t index) const { return style.GetColor(index); }
    // The colour of a text run: -1 is the context's default colour.
    TwColor RunColour(std::int32_t index) const {
        return index == -1 ? defaultColour : style.GetColor(index);
    }
    std::int32_t Metric(std::int32_t index) const;
    std::int32_t ScaleX(std::int32_t value) const;
    std::int32_t ScaleY(std::int32_t value) const;
    TwBitmap* GetIcon(std::int32_t index) const { return style.GetIcon(index); }
    TwBitmap* GetStdBitmap(std::int32_t index) const { return style.GetStdBitmap(index); }
    // "alphaenabled" or "alphadisabled" for the drawn control's state; 255 without a style.
    std::int32_t GetBitmapAlpha() const { return style.GetStateAlpha(); }

    // A size in pixels: metrics through the style, pixels scaled horizontally or vertically;
    // percentages give their value.
    std::int32_t ResolveWidth(const TwSTMLSize& size) const;
    std::int32_t ResolveHeight(const TwSTMLSize& size) const;

private:
    const TwSTML& document;
    TwDrawer& drawer;
    TwContentStyle style;
    TwDrawerUsingStyle* bound = nullptr;
    std::int32_t defaultFont = 0;
    TwColor defaultColour{};
};

// The base of every rich-text item. Fields are public records read by the parser, the layout
// and the tests. Every operation runs with the context of one entry-point call; the base answers
// null, 0 or false and draws nothing. Rectangles are inclusive.
class TwSTMLItem : public TwObject {
public:
    TwSTMLItem() = default;
    TwSTMLItem(const TwSTMLItem&) = default;
    TwSTMLItem& operator=(const TwSTMLItem&) = delete;
    ~TwSTMLItem() override;

    // A deep copy, or null.
    virtual std::unique_ptr<TwSTMLItem> Clone() const;
    // The height in the box; stored in layoutHeight.
    virtual std::int32_t Layout(const TwSTMLContext& context, std::int32_t width,
                                std::int32_t height);
    // The height needed at the width; the widest line used goes to usedWidth.
    virtual std::int32_t HeightForWidth(const TwSTMLContext& context, std::int32_t width,
                                        std::int32_t& usedWidth);
    virtual std::int32_t MinimalWidth(const TwSTMLContext& context);
    // The height with every paragraph on one line.
    virtual std::int32_t LineHeight(const TwSTMLContext& context);
    // "inverted" tells that the surroundings were drawn inverted.
    virtual void Draw(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1,
                      std::int32_t x2, std::int32_t y2, bool inverted);
    virtual bool IsMultiLine() const;

    // The background rule shared by containers, paragraphs, rows and cells: the invert flag, the
    // border outlines, the fill alpha or the fill colour (a mirrored vertical gradient). Returns
    // the inverted state for the contents.
    bool DrawBackground(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1,
                        std::int32_t x2, std::int32_t y2, bool inverted, std::int32_t borderWidth,
                        std::int32_t borderAlpha) const;

    std::int32_t layoutHeight = 0;
    bool invert = false;
    std::uint8_t fillAlpha = 0;
    TwColor fill{};
};

using TwSTMLItemList = std::vector<std::unique_ptr<TwSTMLItem>>;

// Children stacked top to bottom at the full width.
class TwSTMLContainer : public TwSTMLItem {
public:
    TwSTMLContainer() = default;
    // Clones every child.
    TwSTMLContainer(const TwSTMLContainer& other);
    ~TwSTMLContainer() override;

    std::unique_ptr<TwSTMLItem> Clone() const override;
    std::int32_t Layout(const TwSTMLContext& context, std::int32_t width,
                        std::int32_t height) override;
    std::int32_t HeightForWidth(const TwSTMLContext& context, std::int32_t width,
                                std::int32_t& usedWidth) override;
    std::int32_t MinimalWidth(const TwSTMLContext& context) override;
    std::int32_t LineHeight(const TwSTMLContext& context) override;
    void Draw(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1, std::int32_t x2,
              std::int32_t y2, bool inverted) override;
    bool IsMultiLine() const override;

    // The children drawn from y1 down, each in its laid-out height, without a background.
    void DrawChildren(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1,
                      std::int32_t x2, bool inverted);

    TwSTMLItemList children;
};

namespace TwSTMLColours {

// alpha scaled by s: (alpha + 1) * s / 256, rounded down.
inline std::uint8_t ScaleAlpha(std::uint8_t alpha, std::int32_t scale) noexcept {
    return static_cast<std::uint8_t>(((alpha + 1) * (scale & 0xFF)) / 256);
}
// Red, green and blue replaced by 255 minus themselves.
TwColor Negate(TwColor colour) noexcept;
// The brightness (HSV value) replaced by 255 minus itself.
TwColor InvertBrightness(TwColor colour) noexcept;
// A vertical gradient from the colour at the top and bottom edges to a lighter or darker twin
// (largest channel m moved by 16 towards the middle) at the centre.
void FillMirroredGradient(TwDrawer& drawer, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                          std::int32_t y2, TwColor colour);

} // namespace TwSTMLColours

// Sums and products of layout sizes stay inside the 32-bit range.
inline std::int32_t TwSTMLClamp(std::int64_t value) noexcept {
    constexpr std::int64_t high = 2147483647;
    constexpr std::int64_t low = -2147483647 - 1;
    return static_cast<std::int32_t>(value > high ? high : value < low ? low : value);
}
