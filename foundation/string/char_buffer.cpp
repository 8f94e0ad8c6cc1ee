// TwCharBuffer: shared, reference-counted raw buffers with copy on write.
#include "foundation/string/char_buffer.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

struct TwCharBuffer::Block {
    std::atomic<int> references{1};
    void* data = nullptr;
    int size = 0;
    std::uint8_t flags = 0;
};

namespace {

constexpr std::uint8_t NotOwnedFlag = 1;

void* AllocateBytes(int size) {
    void* data = std::malloc(static_cast<std::size_t>(size));
    if (data == nullptr) {
        throw std::bad_alloc();
    }
    return data;
}

} // namespace

TwCharBuffer::TwCharBuffer(const TwCharBuffer& other) noexcept : block(other.block) {
    if (block != nullptr) {
        block->references.fetch_add(1, std::memory_order_relaxed);
    }
}

TwCharBuffer::TwCharBuffer(TwCharBuffer&& other) noexcept : block(other.block) {
    other.block = nullptr;
}

TwCharBuffer& TwCharBuffer::operator=(const TwCharBuffer& other) noexcept {
    Assign(other);
    return *this;
}

TwCharBuffer& TwCharBuffer::operator=(TwCharBuffer&& other) noexcept {
    if (this != &other) {
        Unreference();
        block = other.block;
        other.block = nullptr;
    }
    return *this;
}

TwCharBuffer::~TwCharBuffer() {
    Unreference();
}

void TwCharBuffer::Assign(const TwCharBuffer& other) noexcept {
    // Count the new reference first: other may be this handle or share its block.
    Block* shared = other.block;
    if (shared != nullptr) {
        shared->references.fetch_add(1, std::memory_order_relaxed);
    }
    Unreference();
    block = shared;
}

void TwCharBuffer::Unreference() noexcept {
    if (block != nullptr && block->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        if ((block->flags & NotOwnedFlag) == 0) {
            std::free(block->data);
        }
        delete block;
    }
    block = nullptr;
}

TwCharBuffer::Block* TwCharBuffer::GetBlock() {
    if (block == nullptr) {
        block = new Block;
    }
    return block;
}

void TwCharBuffer::FreeData() noexcept {
    if (block == nullptr) {
        return;
    }
    if (block->references.load(std::memory_order_acquire) > 1) {
        Unreference();
        return;
    }
    if ((block->flags & NotOwnedFlag) == 0) {
        std::free(block->data);
    }
    block->data = nullptr;
    block->size = 0;
    block->flags = 0;
}

TwCharBuffer TwCharBuffer::Copy() const {
    TwCharBuffer copy;
    const int size = GetSize();
    if (size > 0) {
        void* data = AllocateBytes(size);
        std::memcpy(data, block->data, static_cast<std::size_t>(size));
        copy.AdoptData(data, size);
    }
    return copy;
}

void TwCharBuffer::Detach() {
    if (block == nullptr) {
        GetBlock();
        return;
    }
    const bool shared = block->references.load(std::memory_order_acquire) > 1;
    const bool borrowed = (block->flags & NotOwnedFlag) != 0;
    if (!shared && !borrowed) {
        return;
    }
    auto* fresh = new Block;
    if (block->size > 0) {
        try {
            fresh->data = AllocateBytes(block->size);
        } catch (...) {
            delete fresh;
            throw;
        }
        std::memcpy(fresh->data, block->data, static_cast<std::size_t>(block->size));
        fresh->size = block->size;
    }
    if (shared) {
        Unreference();
    } else {
        delete block; // borrowed data is not ours to free
    }
    block = fresh;
}

void TwCharBuffer::Resize(int size) {
    if (size < 0) {
        size = 0;
    }
    Detach();
    if (size == 0) {
        std::free(block->data);
        block->data = nullptr;
        block->size = 0;
        return;
    }
    void* data = std::realloc(block->data, static_cast<std::size_t>(size));
    if (data == nullptr) {
        throw std::bad_alloc();
    }
    block->data = data;
    block->size = size;
}

int TwCharBuffer::Compare(const TwCharBuffer& other) const noexcept {
    const int size = GetSize();
    const int otherSize = other.GetSize();
    if (size != otherSize) {
        return size - otherSize;
    }
    const auto* bytes = static_cast<const unsigned char*>(GetData());
    const auto* otherBytes = static_cast<const unsigned char*>(other.GetData());
    for (int i = 0; i < size; ++i) {
        if (bytes[i] != otherBytes[i]) {
            return bytes[i] < otherBytes[i] ? -1 : 1;
        }
    }
    return 0;
}

const void* TwCharBuffer::GetData() const noexcept {
    return block != nullptr ? block->data : nullptr;
}

int TwCharBuffer::GetSize() const noexcept {
    return block != nullptr ? block->size : 0;
}

bool TwCharBuffer::IsDataOwned() const noexcept {
    return block == nullptr || (block->flags & NotOwnedFlag) == 0;
}

int TwCharBuffer::GetReferenceCount() const noexcept {
    return block != nullptr ? block->references.load(std::memory_order_relaxed) : 1;
}

void* TwCharBuffer::GetWritableData() {
    Detach();
    return block->data;
}

void TwCharBuffer::AdoptData(void* data, int size) {
    if (block != nullptr && block->references.load(std::memory_order_acquire) > 1) {
        Unreference();
    }
    Block* own = GetBlock();
    if ((own->flags & NotOwnedFlag) == 0 && own->data != data) {
        std::free(own->data);
    }
    own->data = data;
    own->size = data != nullptr && size > 0 ? size : 0;
    own->flags = 0;
}

void TwCharBuffer::BorrowData(const void* data, int size) {
    if (block != nullptr && block->references.load(std::memory_order_acquire) > 1) {
        Unreference();
    }
    Block* own = GetBlock();
    if ((own->flags & NotOwnedFlag) == 0) {
        std::free(own->data);
    }
    own->data = const_cast<void*>(data);
    own->size = data != nullptr && size > 0 ? size : 0;
    own->flags = NotOwnedFlag;
}
