// The shared content handle: reference counting and copy-on-write of TwContentData.
#include "xml/values/content.h"

#include "foundation/core/exception.h"

#include <new>
#include <utility>

namespace {

TwContentData* NewContentData(const TwContentData* source) {
    TwContentData* data = source != nullptr ? new (std::nothrow) TwContentData(*source)
                                            : new (std::nothrow) TwContentData();
    if (data == nullptr) {
        TwThrowOutOfMemory();
    }
    return data;
}

} // namespace

TwContentRef::TwContentRef(const TwContentRef& other) noexcept : data(other.data) {
    if (data != nullptr) {
        data->referenceCount.fetch_add(1, std::memory_order_relaxed);
    }
}

TwContentRef::TwContentRef(TwContentRef&& other) noexcept
    : data(std::exchange(other.data, nullptr)) {}

TwContentRef& TwContentRef::operator=(const TwContentRef& other) noexcept {
    if (data != other.data) {
        TwContentRef copy(other);
        std::swap(data, copy.data);
    }
    return *this;
}

TwContentRef& TwContentRef::operator=(TwContentRef&& other) noexcept {
    if (this != &other) {
        Release();
        data = std::exchange(other.data, nullptr);
    }
    return *this;
}

TwContentRef::~TwContentRef() {
    Release();
}

void TwContentRef::Release() noexcept {
    TwContentData* old = std::exchange(data, nullptr);
    if (old != nullptr && old->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete old;
    }
}

TwContentRef TwContentRef::FromText(const TwString& text, int layout) {
    TwContentRef content(NewContentData(nullptr));
    content.data->text = text;
    content.data->layout = layout;
    return content;
}

TwContentRef TwContentRef::FromTextWithPicture(const TwString& text, int pictureNumber, int type) {
    TwContentRef content(NewContentData(nullptr));
    content.data->text = text;
    content.data->pictureKind = TwContentData::StandardPicture;
    content.data->pictureNumber = pictureNumber;
    content.data->type = type;
    return content;
}

TwString TwContentRef::GetText() const {
    return data != nullptr ? data->text : TwString();
}

int TwContentRef::GetReferenceCount() const noexcept {
    return data != nullptr ? data->referenceCount.load(std::memory_order_relaxed) : 0;
}

TwContentData& TwContentRef::GetWritableData() {
    if (data == nullptr) {
        data = NewContentData(nullptr);
    } else if (data->referenceCount.load(std::memory_order_acquire) > 1) {
        TwContentRef copy(NewContentData(data));
        std::swap(data, copy.data);
    }
    return *data;
}

void TwContentRef::SetText(const TwString& text) {
    GetWritableData().text = text;
}

void TwContentRef::SetLayout(int layout) {
    GetWritableData().layout = layout;
}
