// TwContentRef: the shared, copy-on-write handle to what a control shows (a text, a picture).
#pragma once

#include "foundation/string/string.h"

#include <atomic>

// The data a content handle points at. Several handles may share one block; a handle copies it
// before it changes anything while the block is shared.
class TwContentData {
public:
    // Picture kind of a standard (built-in) picture.
    static constexpr int StandardPicture = 3;

    TwContentData() = default;
    TwContentData(const TwContentData& other)
        : text(other.text), layout(other.layout), pictureKind(other.pictureKind),
          pictureNumber(other.pictureNumber), type(other.type) {}
    TwContentData& operator=(const TwContentData&) = delete;

    // Handles sharing the block; it is freed when the count reaches 0.
    std::atomic<int> referenceCount{1};
    TwString text;
    // How the text is laid out and aligned; value texts use TwValue::ContentLayout.
    int layout = 0;
    // 0 for no picture, StandardPicture for a built-in picture of number pictureNumber.
    int pictureKind = 0;
    int pictureNumber = 0;
    // The type value given by the creator (0 unless set).
    int type = 0;
};

// Handle (one pointer) to shared TwContentData. A default handle is null and shows nothing.
// Copies share the data; the data is freed when its last handle goes.
class TwContentRef {
public:
    TwContentRef() noexcept = default;
    TwContentRef(const TwContentRef& other) noexcept;
    TwContentRef(TwContentRef&& other) noexcept;
    TwContentRef& operator=(const TwContentRef& other) noexcept;
    TwContentRef& operator=(TwContentRef&& other) noexcept;
    ~TwContentRef();

    // New content holding the text with the layout value. Allocation failure throws the
    // out-of-memory exception; nothing else fails.
    static TwContentRef FromText(const TwString& text, int layout);
    // New content holding the text and the standard picture of that number, with the type
    // value stored.
    static TwContentRef FromTextWithPicture(const TwString& text, int pictureNumber, int type);

    bool IsNull() const noexcept { return data == nullptr; }
    // The fields of the data; a null handle gives an empty text and zeros.
    TwString GetText() const;
    int GetLayout() const noexcept { return data != nullptr ? data->layout : 0; }
    int GetPictureKind() const noexcept { return data != nullptr ? data->pictureKind : 0; }
    int GetPictureNumber() const noexcept { return data != nullptr ? data->pictureNumber : 0; }
    int GetType() const noexcept { return data != nullptr ? data->type : 0; }
    // Handles sharing the data (0 for a null handle).
    int GetReferenceCount() const noexcept;
    bool SharesDataWith(const TwContentRef& other) const noexcept { return data == other.data; }
    const TwContentData* GetData() const noexcept { return data; }

    // These change the data, copying it first when it is shared; a null handle gets a new
    // empty block first.
    void SetText(const TwString& text);
    void SetLayout(int layout);
    // The data, private to this handle, for writing.
    TwContentData& GetWritableData();

    // Drops this handle's reference; the handle becomes null.
    void Release() noexcept;

private:
    explicit TwContentRef(TwContentData* adopted) noexcept : data(adopted) {}

    TwContentData* data = nullptr;
};
