// The content record's fields and setters, and the shared handle's reference counting and
// copy-on-write.
#include "xml/values/content.h"

#include "foundation/core/exception.h"

#include <new>
#include <utility>

struct TwContentRef::Block {
    Block() = default;
    explicit Block(const TwContentData& source) : data(source) {}

    std::atomic<int> referenceCount{1};
    TwContentData data;
};

TwContentData::TwContentData() {
    Reset();
}

TwContentData::TwContentData(const TwContentData& other)
    : kindFlags(other.kindFlags), text(other.text), textLayoutFlags(other.textLayoutFlags),
      textAlpha(other.textAlpha), colorId(other.colorId), customColor(other.customColor),
      textProvider(other.textProvider), fontId(other.fontId), imageFitFlags(other.imageFitFlags),
      imageAlpha(other.imageAlpha), maskColorId(other.maskColorId), imageKind(other.imageKind),
      bitmap(other.bitmap), imageNumber(other.imageNumber), imageProvider(other.imageProvider),
      imagePosition(other.imagePosition), minimalSpacing(other.minimalSpacing),
      customDraw(other.customDraw), customObject(other.customObject), richText(other.richText),
      borderX(other.borderX), borderY(other.borderY), alignment(other.alignment),
      keptBitmap(other.keptBitmap), type(other.type) {
    if (other.customObject != nullptr && other.Has(TwContentOwnsObject)) {
        customObject = other.customObject->Clone().release();
    }
}

TwContentData::~TwContentData() {
    ReleaseCustomObject();
}

void TwContentData::ReleaseCustomObject() noexcept {
    if (customObject != nullptr && Has(TwContentOwnsObject)) {
        delete customObject;
    }
    customObject = nullptr;
}

void TwContentData::Reset() noexcept {
    ReleaseCustomObject();
    richText.reset();
    keptBitmap.reset();
    kindFlags = 0;
    text = TwString();
    textLayoutFlags = DefaultTextLayout;
    textAlpha = 255;
    colorId = 0;
    textProvider = nullptr;
    fontId = -1;
    imageFitFlags = 0;
    imageAlpha = 255;
    maskColorId = 1;
    imageKind = TwContentImageBitmap;
    bitmap = nullptr;
    imageNumber = 0;
    imageProvider = nullptr;
    imagePosition = TwContentImageLeft;
    minimalSpacing = 0;
    customDraw = nullptr;
    type = 0;
}

void TwContentData::SetText(const TwString& newText) {
    text = newText;
    kindFlags |= TwContentHasText;
    textProvider = nullptr;
}

void TwContentData::SetBitmap(TwBitmap* newBitmap) noexcept {
    imageKind = TwContentImageBitmap;
    bitmap = newBitmap;
    kindFlags |= TwContentHasImage;
}

void TwContentData::SetIcon(std::int32_t stdIcon) noexcept {
    imageKind = TwContentImageStdIcon;
    imageNumber = stdIcon;
    kindFlags |= TwContentHasImage;
}

void TwContentData::SetStdBitmap(std::int32_t stdBitmap) noexcept {
    imageKind = TwContentImageStdBitmap;
    imageNumber = stdBitmap;
    kindFlags |= TwContentHasImage;
}

void TwContentData::SetBorder(std::int16_t x, std::int16_t y) noexcept {
    kindFlags |= TwContentOwnBorders;
    borderX = x;
    borderY = y;
}

void TwContentData::SetSTML(std::shared_ptr<TwSTML> newRichText) noexcept {
    Reset();
    kindFlags |= TwContentHasRichText;
    richText = std::move(newRichText);
}

void TwContentData::SetCustomObject(std::unique_ptr<TwContentObject> object) noexcept {
    ReleaseCustomObject();
    customObject = object.release();
    kindFlags |= TwContentCustom | TwContentOwnsObject;
}

void TwContentData::SetCustomObject(TwContentObject* borrowed) noexcept {
    ReleaseCustomObject();
    customObject = borrowed;
    kindFlags = static_cast<std::uint16_t>((kindFlags | TwContentCustom) & ~TwContentOwnsObject);
}

void TwContentData::SetCustomDraw(TwContentDrawFunction function) noexcept {
    customDraw = function;
    kindFlags |= TwContentCustom;
}

TwContentRef::Block* TwContentRef::NewBlock(const TwContentData* source) {
    auto* block = source != nullptr ? new (std::nothrow) TwContentRef::Block(*source)
                                    : new (std::nothrow) TwContentRef::Block();
    if (block == nullptr) {
        TwThrowOutOfMemory();
    }
    return block;
}

TwContentRef::TwContentRef(const TwContentRef& other) noexcept : block(other.block) {
    if (block != nullptr) {
        block->referenceCount.fetch_add(1, std::memory_order_relaxed);
    }
}

TwContentRef::TwContentRef(TwContentRef&& other) noexcept
    : block(std::exchange(other.block, nullptr)) {}

TwContentRef& TwContentRef::operator=(const TwContentRef& other) noexcept {
    if (block != other.block) {
        TwContentRef copy(other);
        std::swap(block, copy.block);
    }
    return *this;
}

TwContentRef& TwContentRef::operator=(TwContentRef&& other) noexcept {
    if (this != &other) {
        Release();
        block = std::exchange(other.block, nullptr);
    }
    return *this;
}

TwContentRef::~TwContentRef() {
    Release();
}

void TwContentRef::Release() noexcept {
    Block* old = std::exchange(block, nullptr);
    if (old != nullptr && old->referenceCount.fetch_sub(1, std::memory_order_acq_rel) <= 1) {
        delete old;
    }
}

const TwContentData& TwContentRef::Data() const noexcept {
    if (block != nullptr) {
        return block->data;
    }
    static const TwContentData empty;
    return empty;
}

const TwContentData* TwContentRef::GetData() const noexcept {
    return block != nullptr ? &block->data : nullptr;
}

int TwContentRef::GetReferenceCount() const noexcept {
    return block != nullptr ? block->referenceCount.load(std::memory_order_relaxed) : 0;
}

TwContentData& TwContentRef::MakeUnique() {
    if (block == nullptr) {
        block = NewBlock(nullptr);
    } else if (block->referenceCount.load(std::memory_order_acquire) > 1) {
        TwContentRef copy(NewBlock(&block->data));
        std::swap(block, copy.block);
    }
    return block->data;
}

TwString TwContentRef::GetText() const {
    const TwContentData& data = Data();
    if (data.textProvider != nullptr) {
        return data.textProvider(*this);
    }
    return data.text;
}

void TwContentRef::SetText(const TwString& text) {
    MakeUnique().SetText(text);
}

void TwContentRef::SetLayout(int layout) {
    MakeUnique().textLayoutFlags = static_cast<std::uint8_t>(layout);
}

TwContentRef TwContentRef::FromText(const TwString& text, int layout) {
    TwContentRef content(NewBlock(nullptr));
    content.block->data.SetText(text);
    content.block->data.textLayoutFlags = static_cast<std::uint8_t>(layout);
    return content;
}

TwContentRef TwContentRef::FromIcon(std::int32_t stdIcon, std::uint8_t fitFlags) {
    TwContentRef content(NewBlock(nullptr));
    content.block->data.SetIcon(stdIcon);
    content.block->data.imageFitFlags = fitFlags;
    return content;
}

TwContentRef TwContentRef::FromBitmap(TwBitmap* bitmap, std::uint8_t fitFlags) {
    TwContentRef content(NewBlock(nullptr));
    content.block->data.SetBitmap(bitmap);
    content.block->data.imageFitFlags = fitFlags;
    return content;
}

TwContentRef TwContentRef::FromTextWithBitmap(const TwString& text, TwBitmap* bitmap,
                                              std::int32_t position) {
    TwContentRef content(NewBlock(nullptr));
    content.block->data.SetText(text);
    content.block->data.SetBitmap(bitmap);
    content.block->data.imagePosition = position;
    return content;
}

TwContentRef TwContentRef::FromTextWithIcon(const TwString& text, std::int32_t stdIcon,
                                            std::int32_t position) {
    TwContentRef content(NewBlock(nullptr));
    content.block->data.SetText(text);
    content.block->data.SetIcon(stdIcon);
    content.block->data.imagePosition = position;
    return content;
}

TwContentRef TwContentRef::FromTextWithStdBitmap(const TwString& text, std::int32_t stdBitmap,
                                                 std::int32_t position) {
    TwContentRef content(NewBlock(nullptr));
    content.block->data.SetText(text);
    content.block->data.SetStdBitmap(stdBitmap);
    content.block->data.imagePosition = position;
    return content;
}

TwContentRef TwContentRef::FromSTML(std::shared_ptr<TwSTML> richText) {
    TwContentRef content(NewBlock(nullptr));
    content.block->data.SetSTML(std::move(richText));
    return content;
}

TwContentRef TwContentRef::FromTextWithPicture(const TwString& text, int pictureNumber, int type) {
    TwContentRef content(NewBlock(nullptr));
    content.block->data.SetText(text);
    content.block->data.SetStdBitmap(pictureNumber);
    content.block->data.type = type;
    return content;
}
