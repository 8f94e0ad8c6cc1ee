// TwSTML: the rich-text document parsed from markup, its image table and its measuring and
// drawing entry points.
#pragma once

#include "controls/stml/item.h"
#include "foundation/string/string.h"
#include "windows/color.h"
#include "windows/geometry.h"

#include <array>
#include <cstdint>
#include <memory>

class TwBitmap;
class TwDrawer;

// A document of paragraphs, table rows and block objects. Made empty, or from markup text; then
// optionally given images, then measured and drawn any number of times. Layout is recomputed at
// every measurement and drawing (only each item's laid-out height and each cell's width are
// kept), so a document that contents share is changed by no query but those scratch values.
// GUI thread.
//
// Untrusted markup is bounded: style nesting, table nesting, the number of rows and of cells in
// a row, and tag-set replay; tags past a bound are passed over. The measuring and drawing
// operations of the content interface never throw: a failure measures 0 and draws nothing.
class TwSTML : public TwSTMLContainer {
public:
    // Image source kinds of RegisterImage.
    enum ImageKind : std::int32_t { RegisteredBitmap = 0, StdIconImage = 1, StdBitmapImage = 2 };
    static constexpr int ImageTableSize = 64;

    TwSTML();
    // Parses the markup with every paragraph one line when singleLine is set. Markup the parser
    // rejects is shown as its plain text (blanks joined, entities decoded) instead.
    explicit TwSTML(const TwString& source, bool singleLine = false);
    // Copies the items, the image table, the single-line default and the source; no parse
    // state.
    TwSTML(const TwSTML& other);
    TwSTML& operator=(const TwSTML&) = delete;
    ~TwSTML() override;

    std::unique_ptr<TwSTMLItem> Clone() const override;

    // Parses the markup, appending its items after those the document has. Malformed markup
    // throws the parser's TwException (code 256); the items built before the error stay.
    void SetText(const TwString& markup);

    // New paragraphs are one line when set (bit 0x10 of a content's text flags).
    void SetSingleLineDefault(bool singleLine) noexcept { singleLineDefault = singleLine; }
    bool GetSingleLineDefault() const noexcept { return singleLineDefault; }

    // A bitmap the caller keeps alive, under the key ("<img number=key>"). False when the table
    // is full.
    bool RegisterImage(std::int32_t key, TwBitmap* bitmap) noexcept;
    // A standard icon or standard bitmap by index, resolved through the drawer when drawn.
    bool RegisterImage(std::int32_t key, std::int32_t kind, std::int32_t index) noexcept;
    // The bitmap of the first registration of the key, or null.
    TwBitmap* FindImage(std::int32_t key, TwDrawer& drawer) const;

    // Entry points. Font index -1 reads as 0; a colour of alpha 0 gives the style's "text".
    void DrawDocument(TwDrawer& drawer, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2, bool inverted, std::int32_t fontIndex, TwColor colour) const;
    std::int32_t MeasureHeight(TwDrawer& drawer, std::int32_t width, std::int32_t* usedWidth,
                               std::int32_t fontIndex) const;
    std::int32_t GetMinimalWidth(TwDrawer& drawer, std::int32_t fontIndex) const;
    std::int32_t GetSingleLineHeight(TwDrawer& drawer, std::int32_t fontIndex) const;
    // The narrowest width at which the document is not taller than the height; the natural
    // width when no width is.
    std::int32_t GetWidthForHeight(TwDrawer& drawer, std::int32_t height,
                                   std::int32_t fontIndex) const;

    // The content interface: the source text, sizes inner sizes, and none of these throws.
    const TwString& GetSource() const noexcept { return source; }
    bool IsSingleLine() const noexcept { return singleLineDefault; }
    // The height with every paragraph on one line.
    std::int32_t NaturalHeight(TwDrawer& drawer, std::int32_t fontId) const noexcept;
    std::int32_t WidthForHeight(TwDrawer& drawer, std::int32_t fontId,
                                std::int32_t height) const noexcept;
    // The height at the width; the width the lines use goes to usedWidth when given.
    std::int32_t HeightForWidth(TwDrawer& drawer, std::int32_t fontId, std::int32_t width,
                                std::int32_t* usedWidth) const noexcept;
    std::int32_t MinimalWidth(TwDrawer& drawer, std::int32_t fontId) const noexcept;
    // Whether the height can depend on the width.
    bool IsWrappable() const noexcept;
    // A colour of value 0 keeps the document's own colours (the style's text colour).
    void Draw(TwDrawer& drawer, const TwRect& rect, std::int32_t fontId,
              TwColor colour) const noexcept;

    using TwSTMLContainer::Draw;
    using TwSTMLContainer::HeightForWidth;
    using TwSTMLContainer::MinimalWidth;

private:
    class Parser;
    friend class Parser;

    struct ImageEntry {
        std::int32_t key = -1;
        std::int32_t kind = 0;
        TwBitmap* bitmap = nullptr;
        std::int32_t index = 0;
    };

    bool StoreImage(const ImageEntry& entry) noexcept;
    // The document as the layout changes it: laid-out heights and cell widths are scratch.
    TwSTML& Scratch() const noexcept { return const_cast<TwSTML&>(*this); }

    std::array<ImageEntry, ImageTableSize> images{};
    bool singleLineDefault = false;
    TwString source;
};

// The text as markup that shows it as it stands: "&", "<" and ">" become entities, so no part of
// a name or a translation is read as a tag or an entity. Blanks join as in any markup text.
TwString TwSTMLEscape(const TwString& text);
