// TwCharBuffer: a shared, reference-counted handle to a raw byte or UTF-16 unit buffer.
#pragma once

#include <cstdint>

// Copies of a handle share one block {reference count; data; size in bytes; flags}. The last
// handle frees the data (unless it is borrowed) and the block. A handle about to change a block
// that is shared, or whose data is borrowed, first detaches: it gets a private block with an owned
// copy of the data. Owned data lives on the process heap (malloc/realloc/free).
//
// Reference counts are atomic: handles sharing a block may be copied and released on different
// threads. One handle object is not guarded against concurrent change.
class TwCharBuffer {
public:
    // A fresh empty block: no data, size 0, owned. Allocates nothing until the block is needed.
    TwCharBuffer() noexcept = default;
    TwCharBuffer(const TwCharBuffer& other) noexcept;
    TwCharBuffer(TwCharBuffer&& other) noexcept;
    TwCharBuffer& operator=(const TwCharBuffer& other) noexcept;
    TwCharBuffer& operator=(TwCharBuffer&& other) noexcept;
    ~TwCharBuffer();

    // Shares the other's block; the old block loses one reference. Self-assignment is safe.
    void Assign(const TwCharBuffer& other) noexcept;

    // Frees the data unless it is borrowed; afterwards no data and size 0. A shared block is left
    // to the other handles and this handle gets a fresh empty one.
    void FreeData() noexcept;

    // A new handle with an owned private copy of the size bytes.
    [[nodiscard]] TwCharBuffer Copy() const;

    // Reallocates the data to size bytes (detaching first); the first min(old, new) bytes are
    // kept, new bytes are uninitialised; size 0 frees the data. A negative size counts as 0.
    void Resize(int size);

    // Sizes first: a different size gives (this size - other size); equal sizes compare the bytes
    // as unsigned values and give -1 or 1 at the first difference, 0 when all agree.
    [[nodiscard]] int Compare(const TwCharBuffer& other) const noexcept;

    // Read access; null when there is no data.
    const void* GetData() const noexcept;
    const char* GetChars() const noexcept { return static_cast<const char*>(GetData()); }
    const char16_t* GetWideChars() const noexcept {
        return static_cast<const char16_t*>(GetData());
    }
    int GetSize() const noexcept;
    bool IsDataOwned() const noexcept;
    // 1 for a handle with a private block (also before the block exists).
    int GetReferenceCount() const noexcept;

    // Write access: detaches first, so the result is private, owned and writable (null when the
    // size is 0).
    void* GetWritableData();

    // Makes the block private and its data owned (copy on write).
    void Detach();

    // Replaces the data by a block allocated with malloc, whose ownership passes to the buffer.
    void AdoptData(void* data, int size);
    // Replaces the data by a borrowed one the caller keeps alive and unchanged.
    void BorrowData(const void* data, int size);

private:
    struct Block;
    Block* GetBlock();
    void Unreference() noexcept;

    Block* block = nullptr;
};
