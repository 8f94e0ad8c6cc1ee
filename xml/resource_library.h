// TwResourceLibrary: many named items in one file or memory block, found through an XML directory.
#pragma once

#include "foundation/containers/list.h"
#include "foundation/core/object.h"
#include "foundation/string/string.h"
#include "streams/memory_stream.h"
#include "streams/zlib_stream.h"
#include "xml/xml_item.h"

#include <cstdint>

// Layout (integers little-endian): int32 0 (ignored when read), int32 directoryLength, int32
// dataLength, the directory (UTF-8 XML, plain or one zlib stream), then the data block.
// The directory's root holds "resources"; each child of it whose name begins with "resource"
// describes one item with the attributes "id", "offset" and "size" (required, decimal) and
// "compressed" (decimal, 0 when absent). Other children ("xresource") stay for other readers.
//
// Damaged input is refused: a header with a negative length, a stream or memory block that
// ends inside the directory or the data, and an item that does not lie wholly inside the data
// block all throw, so no item ever refers to bytes outside the block. After a failed load the
// library may be partly filled; callers discard it.
//
// Not synchronised: one thread uses a library at a time.
class TwResourceLibrary : public TwObject {
public:
    // One item. Its memory stream borrows the item's bytes inside the library's data block, so
    // it is valid only until the next load, Clear or the library's destruction.
    class Resource : public TwObject {
    public:
        Resource() = default;
        Resource(const Resource&) = delete;
        Resource& operator=(const Resource&) = delete;
        ~Resource() override;

        // Rewinds the memory stream and returns the stream that yields the item's content: the
        // memory stream itself, or the inflater opened over it when the item is compressed.
        TwStream& OpenContent();

        TwString id;
        // The item's stored bytes (the zlib data when compressed).
        TwMemoryStream stream;
        // Kept ready to inflate `stream`; callers open it for reading with TwZLibStream::BestLevel.
        TwZLibStream inflater;
        bool compressed = false;
        // The item's element in the library's directory.
        TwXMLItem* element = nullptr;
    };

    // Bytes of the header: three int32 words.
    static constexpr int HeaderSize = 12;

    // An empty library: an empty directory item, no items, no data block.
    TwResourceLibrary() = default;
    TwResourceLibrary(const TwResourceLibrary&) = delete;
    TwResourceLibrary& operator=(const TwResourceLibrary&) = delete;
    ~TwResourceLibrary() override;

    // Opens the file for reading and loads it with LoadFromStream; file errors pass through.
    void LoadFromFile(const TwString& path);

    // Replaces the contents with a library read from the stream's current position; the data
    // block is copied into the library. A short header, directory or data block throws "Could
    // not read required data from stream." (code 256).
    void LoadFromStream(TwStream& stream);

    // The same for a library held in memory (a built-in block), read from the stream's current
    // position: directory and data are used in place and stay the caller's, who keeps them alive
    // and unchanged while the library lives. The source is left just behind the directory.
    void LoadFromMemory(TwMemoryStream& memoryStream);

    // The first item whose id equals the given one (TwString::Compare: ASCII case and
    // diacritics ignored), its memory stream rewound to 0. Throws "Cannot find requested
    // resource ({0}).".
    Resource& GetResource(const TwString& id);

    // Writes the header (first word 0), the directory as zlib-compressed "utf-8" XML and the
    // data block as it lies. Whoever edits a library keeps offsets, sizes and data together.
    void SaveToStream(TwStream& stream) const;

    // Deletes the items, empties the directory and drops the data block (freed unless borrowed).
    void Clear() noexcept;

    // The root element of the directory document.
    TwXMLItem& GetDirectory() noexcept { return directory; }
    const TwXMLItem& GetDirectory() const noexcept { return directory; }
    // The items in directory order.
    const TwOwningList<Resource>& GetResources() const noexcept { return items; }
    const std::uint8_t* GetData() const noexcept { return data; }
    std::int32_t GetDataLength() const noexcept { return dataLength; }
    bool IsDataBorrowed() const noexcept { return dataBorrowed; }

private:
    // Makes the item list from the directory; refuses items outside the data block.
    void BuildIndex();

    TwXMLItem directory;
    TwOwningList<Resource> items;
    // The block the items point into: ownedData's bytes, or borrowed memory.
    const std::uint8_t* data = nullptr;
    std::int32_t dataLength = 0;
    bool dataBorrowed = false;
    // Holds the data block when it was copied in (LoadFromStream).
    TwMemoryStream ownedData;
};

// The decimal value of a directory attribute: an optional '-' and the digits that start the
// text (what follows them is ignored; no digits give 0). False, with value unchanged, when the
// number has more than 18 digits and so might not fit 64 bits.
[[nodiscard]] bool TwParseResourceNumber(const TwString& text, std::int64_t& value);

// Reads exactly count bytes into the target's block (replacing its content), growing it as the
// bytes arrive, so that a damaged length costs no more memory than the data that really exists.
// A stream that ends first throws "Could not read required data from stream." (code 256).
void TwReadResourceBytes(TwStream& source, TwMemoryStream& target, std::int32_t count);
