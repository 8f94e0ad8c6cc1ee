// TwContentData and TwContentRef: what a control or an item shows (a text or a rich text, an
// optional image, font, colour, alignment, borders), held through a shared copy-on-write handle.
#pragma once

#include "foundation/string/string.h"

#include <atomic>
#include <cstdint>
#include <memory>

class TwBitmap;
class TwContentRef;
class TwDrawer;
class TwSTML;
class TwXMLItem;
struct TwRect;

// Kind flags of a content record.
enum TwContentKind : std::uint16_t {
    TwContentHasText = 0x01,
    TwContentHasImage = 0x02,
    TwContentCustom = 0x04,
    TwContentHasRichText = 0x08,
    // The custom object belongs to the record (deleted with it, cloned with a copy).
    TwContentOwnsObject = 0x10,
    // The record's own borders replace the style's content borders.
    TwContentOwnBorders = 0x20,
};

// Image kinds: what the image of a content is taken from.
enum TwContentImageKind : std::int32_t {
    TwContentImageBitmap = 0,
    // The caller's bitmap drawn as a mask in the mask colour.
    TwContentImageMask = 1,
    TwContentImageStdIcon = 2,
    TwContentImageStdBitmap = 3,
    TwContentImageFunction = 4,
};

// Where the image stands when there is a text too.
enum TwContentImagePosition : std::int32_t {
    TwContentImageRight = 0,
    TwContentImageLeft = 1,
    TwContentImageBelow = 2,
    TwContentImageAbove = 3,
};

// Bits of the image fit flags: how the image sits in its band. Without a horizontal (vertical)
// bit it is centred in that direction.
enum TwContentImageFit : std::uint8_t {
    TwContentFitLeft = 0x01,
    TwContentFitRight = 0x02,
    TwContentFitFillWidth = 0x04,
    TwContentFitTop = 0x08,
    TwContentFitBottom = 0x10,
    TwContentFitFillHeight = 0x20,
};

// The text asked for instead of the stored text.
using TwContentTextProvider = TwString (*)(const TwContentRef& content);
// The bitmap of an image of kind TwContentImageFunction; null for none.
using TwContentImageProvider = TwBitmap* (*)(const TwContentRef& content);
// Custom content drawn by a function (it measures as empty).
using TwContentDrawFunction = void (*)(const TwContentRef& content, TwDrawer& drawer,
                                       const TwRect& rect);

// Custom content drawn and measured by an object. Sizes are inner sizes (the content adds its
// borders). GUI thread.
class TwContentObject {
public:
    virtual ~TwContentObject() = default;
    virtual std::unique_ptr<TwContentObject> Clone() const = 0;
    virtual void Draw(const TwContentRef& content, TwDrawer& drawer, const TwRect& rect) = 0;
    virtual void Measure(const TwContentRef& content, TwDrawer& drawer, std::int32_t& width,
                         std::int32_t& height) = 0;
    virtual bool IsWrappable(const TwContentRef& content) = 0;
    virtual std::int32_t WidthForHeight(const TwContentRef& content, TwDrawer& drawer,
                                        std::int32_t height) = 0;
    virtual std::int32_t HeightForWidth(const TwContentRef& content, TwDrawer& drawer,
                                        std::int32_t width, std::int32_t* usedWidth) = 0;
    virtual std::int32_t MinimalWidth(const TwContentRef& content, TwDrawer& drawer) = 0;
    virtual std::int32_t NaturalHeight(const TwContentRef& content, TwDrawer& drawer) = 0;

protected:
    TwContentObject() = default;
    TwContentObject(const TwContentObject&) = default;
    TwContentObject& operator=(const TwContentObject&) = default;
};

// The content record. Never held directly: it lives in a block of a TwContentRef, and a writer
// makes its handle unique (TwContentRef::MakeUnique) before it changes a field. Fields without a
// setter are assigned directly by their users.
//
// The measuring and drawing operations (those that take a drawer) are defined by the controls
// library, which supplies the fonts, style sizes and images they need; the record and its handle
// themselves are defined here so that values can build contents.
class TwContentData {
public:
    // Image kind of a standard (message) picture.
    static constexpr int StandardPicture = TwContentImageStdBitmap;
    // Text layout flags after construction and Reset: left, vertically centred, wrapping.
    static constexpr std::uint8_t DefaultTextLayout = 8;
    // Alignment "left,top": the content fills the rectangle it is drawn in.
    static constexpr std::uint8_t DefaultAlignment = 5;

    // Empty text, alignment "left,top", then Reset.
    TwContentData();
    // Copies every field; an owned custom object is cloned, one not owned is shared; the rich
    // text, a caller's bitmap and the kept bitmap are shared.
    TwContentData(const TwContentData& other);
    TwContentData& operator=(const TwContentData&) = delete;
    virtual ~TwContentData();

    // Back to the empty record: deletes an owned custom object, drops the rich text and the kept
    // bitmap; keeps the alignment, the borders and the custom colour.
    void Reset() noexcept;
    // Stores the text, sets the text flag and clears the text provider.
    void SetText(const TwString& newText);
    // The caller's bitmap (borrowed; kind TwContentImageBitmap) and the image flag.
    void SetBitmap(TwBitmap* newBitmap) noexcept;
    void SetIcon(std::int32_t stdIcon) noexcept;
    void SetStdBitmap(std::int32_t stdBitmap) noexcept;
    // The record's own borders (kind flag TwContentOwnBorders).
    void SetBorder(std::int16_t x, std::int16_t y) noexcept;
    // Reset, then the rich text. The rich text is not changed after it is handed in, so copies
    // of the record share it.
    void SetSTML(std::shared_ptr<TwSTML> newRichText) noexcept;
    // The custom object; owned makes the record delete (and clone) it.
    void SetCustomObject(std::unique_ptr<TwContentObject> object) noexcept;
    void SetCustomObject(TwContentObject* borrowed) noexcept;
    void SetCustomDraw(TwContentDrawFunction function) noexcept;
    // Keeps the single-line bit of the text layout flags, resets the record and holds a rich
    // text made from the markup with that single-line default. Defined by the controls library.
    void SetSTMLText(const TwString& markup);
    // Reads the content attributes of a control or item element: "stml", or else "text" and
    // "icon" or "bitmap" (names of standard icons and bitmaps; unknown names give 0); then
    // "font", "alignment" (throws on an unknown name), "borderx", "bordery" and
    // "spacebetweentextandbitmap". Absent attributes leave their fields. Defined by the controls
    // library.
    void LoadFromXml(TwXMLItem& element);

    bool Has(TwContentKind kind) const noexcept { return (kindFlags & kind) != 0; }

    // Measuring (results include the borders on both sides) and drawing; the drawer supplies
    // fonts, colours, style sizes and icons. They never throw for an empty content.
    void Measure(const TwContentRef& content, TwDrawer& drawer, std::int32_t& width,
                 std::int32_t& height) const;
    std::int32_t MeasureForWidth(const TwContentRef& content, TwDrawer& drawer, std::int32_t width,
                                 std::int32_t* usedWidth) const;
    std::int32_t WidthForHeight(const TwContentRef& content, TwDrawer& drawer,
                                std::int32_t height) const;
    std::int32_t MinimalWidth(const TwContentRef& content, TwDrawer& drawer) const;
    std::int32_t NaturalHeight(const TwContentRef& content, TwDrawer& drawer) const;
    bool IsWrappable(const TwContentRef& content) const;
    std::int32_t GetSpacing(TwDrawer& drawer) const;
    void Draw(const TwContentRef& content, TwDrawer& drawer, const TwRect& rect) const;
    void DrawImage(TwDrawer& drawer, const TwRect& band, const TwBitmap& image,
                   std::uint8_t fitFlags, std::uint8_t alpha) const;

    // TwContentKind bits.
    std::uint16_t kindFlags = 0;
    TwString text;
    // TwTextAlignFlags of the drawer's text output and of text measuring.
    std::uint8_t textLayoutFlags = DefaultTextLayout;
    // Multiplies the text colour's alpha.
    std::uint8_t textAlpha = 255;
    // A TwStdColor of text and rich text; -1 for customColor.
    std::int32_t colorId = 0;
    // 0xAARRGGBB; not reset.
    std::uint32_t customColor = 0;
    TwContentTextProvider textProvider = nullptr;
    // A TwStdFont; -1 for the font of the control being drawn.
    std::int32_t fontId = -1;
    // TwContentImageFit bits.
    std::uint8_t imageFitFlags = 0;
    // Multiplies the state alpha of the image.
    std::uint8_t imageAlpha = 255;
    // A TwStdColor for an image of kind TwContentImageMask.
    std::int32_t maskColorId = 1;
    // TwContentImageKind; the image value is one of the three members below.
    std::int32_t imageKind = TwContentImageBitmap;
    // Kinds TwContentImageBitmap and TwContentImageMask; borrowed.
    TwBitmap* bitmap = nullptr;
    // The TwStdIcon or TwStdBitmap of kinds TwContentImageStdIcon and TwContentImageStdBitmap.
    std::int32_t imageNumber = 0;
    TwContentImageProvider imageProvider = nullptr;
    // TwContentImagePosition.
    std::int32_t imagePosition = TwContentImageLeft;
    // Least distance between text and image.
    std::int32_t minimalSpacing = 0;
    TwContentDrawFunction customDraw = nullptr;
    // Owned when kind flag TwContentOwnsObject is set.
    TwContentObject* customObject = nullptr;
    std::shared_ptr<TwSTML> richText;
    // Used with kind flag TwContentOwnBorders only; not reset.
    std::int16_t borderX = 0;
    std::int16_t borderY = 0;
    // A TwAlignment; not reset.
    std::uint8_t alignment = DefaultAlignment;
    // A bitmap made for this content by its user and kept alive with it; the user points the
    // image (kind TwContentImageBitmap) at it.
    std::shared_ptr<TwBitmap> keptBitmap;
    // The type value given by the creator (0 unless set).
    std::int32_t type = 0;

private:
    void ReleaseCustomObject() noexcept;
};

// Handle (one pointer) to a shared block {reference count, TwContentData}. A default handle holds
// no block and reads as the empty record; its first write makes a block of its own. Copies share
// the block; the count changes atomically, so handles may be copied and released on any thread.
// Data reachable from more than one handle is never changed: every writer calls MakeUnique
// first. One handle object itself is not guarded.
class TwContentRef {
public:
    TwContentRef() noexcept = default;
    TwContentRef(const TwContentRef& other) noexcept;
    TwContentRef(TwContentRef&& other) noexcept;
    TwContentRef& operator=(const TwContentRef& other) noexcept;
    TwContentRef& operator=(TwContentRef&& other) noexcept;
    ~TwContentRef();

    // Contents built in one step, each in a block of its own. Allocation failure throws the
    // out-of-memory exception; nothing else fails.
    static TwContentRef FromText(const TwString& text, int layout);
    static TwContentRef FromIcon(std::int32_t stdIcon, std::uint8_t fitFlags);
    static TwContentRef FromBitmap(TwBitmap* bitmap, std::uint8_t fitFlags);
    static TwContentRef FromTextWithBitmap(const TwString& text, TwBitmap* bitmap,
                                           std::int32_t position);
    static TwContentRef FromTextWithIcon(const TwString& text, std::int32_t stdIcon,
                                         std::int32_t position);
    static TwContentRef FromTextWithStdBitmap(const TwString& text, std::int32_t stdBitmap,
                                              std::int32_t position);
    static TwContentRef FromSTML(std::shared_ptr<TwSTML> richText);
    // The text and the standard picture of that number, with the type value stored.
    static TwContentRef FromTextWithPicture(const TwString& text, int pictureNumber, int type);

    bool IsNull() const noexcept { return block == nullptr; }
    // The record; the empty record for a default handle.
    const TwContentData& Data() const noexcept;
    const TwContentData* operator->() const noexcept { return &Data(); }
    // The text provider's answer when one is set, else a copy of the stored text.
    TwString GetText() const;
    // Kinds TwContentImageBitmap and TwContentImageMask give the stored bitmap, the standard
    // kinds the drawer's icon or standard bitmap, kind TwContentImageFunction the provider's
    // answer; null otherwise. Defined by the controls library.
    TwBitmap* GetImage(TwDrawer& drawer) const;
    int GetLayout() const noexcept { return Data().textLayoutFlags; }
    int GetPictureKind() const noexcept { return Data().imageKind; }
    int GetPictureNumber() const noexcept { return Data().imageNumber; }
    int GetType() const noexcept { return Data().type; }
    // Handles sharing the block (0 for a default handle).
    int GetReferenceCount() const noexcept;
    bool SharesDataWith(const TwContentRef& other) const noexcept { return block == other.block; }
    const TwContentData* GetData() const noexcept;

    // When the block is shared: leaves it and takes a new block holding a copy of the data. A
    // default handle takes a new empty block. Returns the data, now private to this handle.
    TwContentData& MakeUnique();
    TwContentData& GetWritableData() { return MakeUnique(); }
    // Shorthands that make the handle unique first.
    void SetText(const TwString& text);
    void SetLayout(int layout);

    // Drops this handle's reference; the handle becomes a default handle.
    void Release() noexcept;

private:
    struct Block;
    static Block* NewBlock(const TwContentData* source);
    explicit TwContentRef(Block* adopted) noexcept : block(adopted) {}

    Block* block = nullptr;
};
