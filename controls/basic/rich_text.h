// TwSTML: the rich text a content can hold, here as its plain text; the rich-text layer derives
// its laid-out documents from it and answers the same operations.
#pragma once

#include "foundation/string/string.h"
#include "windows/color.h"
#include "windows/geometry.h"

#include <cstdint>

class TwDrawer;

// Made from a rich-text text. This class lays the text out as plain text in the drawer's font
// for the font id (-1 reads as the normal font), left-aligned and wrapped, or on one line with the
// single-line flag. Sizes are inner sizes. A held rich text is not changed afterwards, so
// contents share it. GUI thread.
class TwSTML {
public:
    explicit TwSTML(const TwString& source, bool singleLine = false);
    TwSTML(const TwSTML&) = default;
    TwSTML& operator=(const TwSTML&) = delete;
    virtual ~TwSTML();

    const TwString& GetSource() const noexcept { return source; }
    bool IsSingleLine() const noexcept { return singleLine; }

    virtual std::int32_t NaturalHeight(TwDrawer& drawer, std::int32_t fontId) const;
    virtual std::int32_t WidthForHeight(TwDrawer& drawer, std::int32_t fontId,
                                        std::int32_t height) const;
    // The height at the width; the width the lines use goes to usedWidth when given.
    virtual std::int32_t HeightForWidth(TwDrawer& drawer, std::int32_t fontId, std::int32_t width,
                                        std::int32_t* usedWidth) const;
    virtual std::int32_t MinimalWidth(TwDrawer& drawer, std::int32_t fontId) const;
    virtual bool IsWrappable() const;
    // A colour of value 0 keeps the rich text's own colours (here the style's text colour).
    virtual void Draw(TwDrawer& drawer, const TwRect& rect, std::int32_t fontId,
                      TwColor colour) const;

private:
    std::int32_t LayoutFlags() const noexcept;

    TwString source;
    bool singleLine = false;
};
