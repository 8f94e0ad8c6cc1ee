// Rich-text objects: images, horizontal lines, filled rectangles and bar indicators, inline in
// a paragraph or as block items of a container.
#pragma once

#include "controls/stml/item.h"

#include <cstdint>
#include <memory>

// An object sizes itself naturally and is placed in the box it is drawn in by its width, height
// and alignments (horizontal 0 left, 1 centre, 2 right; vertical 0 top, 1 centre, 2 bottom).
class TwSTMLObject : public TwSTMLItem {
public:
    TwSTMLObject() = default;
    TwSTMLObject(const TwSTMLObject&) = default;
    ~TwSTMLObject() override;

    // A deep copy as an object, for the runs that hold one.
    std::unique_ptr<TwSTMLObject> CloneObject() const;

    // The natural height, or the resolved height when it is larger (not for percentages).
    std::int32_t Layout(const TwSTMLContext& context, std::int32_t width,
                        std::int32_t height) override;
    // The natural height; the natural width is the used width.
    std::int32_t HeightForWidth(const TwSTMLContext& context, std::int32_t width,
                                std::int32_t& usedWidth) override;
    std::int32_t MinimalWidth(const TwSTMLContext& context) override;
    std::int32_t LineHeight(const TwSTMLContext& context) override;
    // Places the object in the rectangle and draws it there through DrawObject.
    void Draw(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1, std::int32_t x2,
              std::int32_t y2, bool inverted) override;

    virtual void NaturalSize(const TwSTMLContext& context, std::int32_t& width,
                             std::int32_t& height) = 0;
    virtual void DrawObject(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1,
                            std::int32_t x2, std::int32_t y2, bool inverted) = 0;

    TwSTMLSize width;
    TwSTMLSize height;
    std::int32_t alignment = 0;
    std::int32_t verticalAlignment = 1;
};

// A registered bitmap (source kind 0, the value its key), a standard icon (1) or a standard
// bitmap (2), drawn stretched into its rectangle with the control state's alpha.
class TwSTMLImage : public TwSTMLObject {
public:
    enum SourceKind : std::int32_t { Registered = 0, StdIcon = 1, StdBitmap = 2 };

    std::unique_ptr<TwSTMLItem> Clone() const override;
    void NaturalSize(const TwSTMLContext& context, std::int32_t& width,
                     std::int32_t& height) override;
    void DrawObject(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2, bool inverted) override;

    // The bitmap the source names, or null.
    TwBitmap* GetBitmap(const TwSTMLContext& context) const;

    std::int32_t sourceKind = Registered;
    std::int32_t sourceValue = 0;
};

// A horizontal line of a style colour, centred in a block with margins.
class TwSTMLLine : public TwSTMLObject {
public:
    TwSTMLLine();

    std::unique_ptr<TwSTMLItem> Clone() const override;
    void NaturalSize(const TwSTMLContext& context, std::int32_t& width,
                     std::int32_t& height) override;
    void DrawObject(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2, bool inverted) override;

    std::int32_t size = 1;
    // A style colour index; -1 the context's default colour.
    std::int32_t colourIndex = 1;
    std::uint8_t alpha = 200;
    std::int32_t horizontalSpace = 6;
    std::int32_t verticalSpace = 6;
};

// A rectangle filled with one colour inside an optional one-pixel outline.
class TwSTMLRectangle : public TwSTMLObject {
public:
    std::unique_ptr<TwSTMLItem> Clone() const override;
    void NaturalSize(const TwSTMLContext& context, std::int32_t& width,
                     std::int32_t& height) override;
    void DrawObject(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2, bool inverted) override;

    TwColor fillColour{0, 0, 255, 255};
    TwColor borderColour{};
};

// A horizontal bar from the middle value to the value, with an outline and a middle marker.
class TwSTMLIndicator : public TwSTMLObject {
public:
    std::unique_ptr<TwSTMLItem> Clone() const override;
    void NaturalSize(const TwSTMLContext& context, std::int32_t& width,
                     std::int32_t& height) override;
    // A range of zero width (min equal to max) draws the outline only.
    void DrawObject(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2, bool inverted) override;

    TwColor fillColour{0, 0, 255, 255};
    TwColor borderColour{0, 0, 0, 255};
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 1.0;
    double middle = 0.0;
};
