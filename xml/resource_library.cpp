// TwResourceLibrary: loading, indexing, looking up and saving resource libraries.
#include "xml/resource_library.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "streams/std_file_stream.h"

#include <algorithm>

namespace {

// Largest piece read at once while a block of unknown truth is copied in.
constexpr std::int32_t ReadChunk = 1 << 20;
// Digits that always fit a signed 64-bit value.
constexpr int MaxNumberDigits = 18;
// Characters of the element-name prefix that marks an item ("resource").
constexpr int ItemPrefixLength = 8;

// Loads, indexes and saves a library whose header gives the lengths of a directory and a data
// block. Both loaders clear the old contents, read header, directory and data in that order, and
// set data and dataLength before calling BuildIndex, which cuts the block into item streams
// without copying. LoadFromStream keeps its own copy of the block, while LoadFromMemory points
// into the caller's. Items hold pointers into the block and the directory, so they have to go
// before either does. Saving writes the same layout back.
std::int32_t ReadWord(TwStream& stream) {
    std::uint8_t bytes[4];
    std::int32_t filled = 0;
    // One Read may deliver fewer bytes than asked for, so the rest is requested until all four are
    // there.
    while (filled < 4) {
        const std::int32_t read = stream.Read(bytes + filled, 4 - filled);
        if (read <= 0) {
            ThrowStreamReadError();
        }
        filled += read;
    }
    // Each byte is widened to unsigned before shifting, since a byte of 0x80 or more moved up by
    // 24 would not fit a signed int. The bytes 2C 01 00 00 give 300.
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
}

void WriteWord(TwStream& stream, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
        static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    stream.Write(bytes, 4);
}

struct Header {
    std::int32_t directoryLength;
    std::int32_t dataLength;
};

Header ReadHeader(TwStream& stream) {
    ReadWord(stream); // written as 0, never used
    Header header{};
    header.directoryLength = ReadWord(stream);
    header.dataLength = ReadWord(stream);
    if (header.directoryLength < 0 || header.dataLength < 0) {
        TwThrowTranslated("Invalid resource library format.");
    }
    return header;
}

// Refuses a borrowed block that holds fewer than count bytes after the position.
void CheckRemaining(TwMemoryStream& stream, std::int32_t count) {
    // With size 100 and position 12, a count of 88 passes and 89 throws.
    if (stream.GetSize() - stream.GetPosition() < count) {
        ThrowStreamReadError();
    }
}

[[noreturn]] void ThrowOutsideData(const TwString& id) {
    TwThrow(TwFormat::Format(
        TranslateText("Resource \"{0}\" lies outside the data block of the resource library."),
        id));
}

} // namespace

bool TwParseResourceNumber(const TwString& text, std::int64_t& value) {
    int count = 0;
    const std::int64_t parsed = ParseInteger(text, 10, &count);
    // The count from ParseInteger covers the sign as well: "-42" gives 3, hence 2 digits. Testing
    // count first keeps text[0] from being read in an empty text.
    const int digits = count - (count > 0 && text[0] == u'-' ? 1 : 0);
    if (digits > MaxNumberDigits) {
        return false;
    }
    value = parsed;
    return true;
}

void TwReadResourceBytes(TwStream& source, TwMemoryStream& target, std::int32_t count) {
    target.Clear();
    std::int32_t filled = 0;
    while (filled < count) {
        const std::int32_t wanted = std::min(count - filled, ReadChunk);
        if (target.GetCapacity() - filled < wanted) {
            // Reserve doubles the capacity, so the copying stays linear and the block stays
            // within a small multiple of what really arrived.
            target.Reserve(std::min(count, std::max(filled + wanted, filled * 2)));
        }
        const std::int32_t read = source.Read(target.GetWritableData() + filled, wanted);
        if (read <= 0) {
            ThrowStreamReadError();
        }
        // Capping at wanted keeps filled from passing count, whatever Read returns. The size
        // follows each piece, so after a failed read the target holds just the bytes that arrived.
        filled += std::min(read, wanted);
        target.SetSize(filled);
    }
}

TwResourceLibrary::Resource::~Resource() = default;

TwStream& TwResourceLibrary::Resource::OpenContent() {
    stream.Seek(0, TwStream::FromStart);
    if (!compressed) {
        return stream;
    }
    // The inflater has to start at the first stored byte, which the Seek above ensures. It reads
    // through the same memory stream, so another OpenContent call also moves the position under a
    // stream returned earlier.
    inflater.Open(&stream, false, TwZLibStream::BestLevel);
    return inflater;
}

TwResourceLibrary::~TwResourceLibrary() {
    // Left to themselves, members are destroyed in reverse order of declaration, ownedData before
    // items. Clear drops the items while their block still exists.
    Clear();
}

void TwResourceLibrary::LoadFromFile(const TwString& path) {
    TwStdFileStream file(path, TwStdFileStream::Mode::Read);
    LoadFromStream(file);
}

void TwResourceLibrary::LoadFromStream(TwStream& stream) {
    Clear();
    const Header header = ReadHeader(stream);
    {
        TwMemoryStream directoryBytes;
        TwReadResourceBytes(stream, directoryBytes, header.directoryLength);
        directory.LoadCompressedOrPlain(directoryBytes);
    }
    TwReadResourceBytes(stream, ownedData, header.dataLength);
    if (ownedData.GetCapacity() != ownedData.GetSize()) {
        ownedData.Compact();
    }
    // Taken after Compact, which may move the block; an earlier pointer could be left dangling.
    data = ownedData.GetData();
    dataLength = header.dataLength;
    dataBorrowed = false;
    BuildIndex();
}

void TwResourceLibrary::LoadFromMemory(TwMemoryStream& memoryStream) {
    Clear();
    const Header header = ReadHeader(memoryStream);
    CheckRemaining(memoryStream, header.directoryLength);
    {
        TwMemoryStream directoryBytes;
        directoryBytes.AttachBuffer(memoryStream.GetCurrentData(), header.directoryLength);
        directory.LoadCompressedOrPlain(directoryBytes);
    }
    memoryStream.Seek(header.directoryLength, TwStream::FromCurrent);
    CheckRemaining(memoryStream, header.dataLength);
    data = memoryStream.GetCurrentData();
    dataLength = header.dataLength;
    dataBorrowed = true;
    BuildIndex();
}

void TwResourceLibrary::BuildIndex() {
    TwXMLItem* resources = directory.GetOrAddSubItem("resources");
    const TwString prefix("resource");
    for (TwXMLItem* element : resources->GetSubItems()) {
        if (TwString::Compare(element->name, 0, prefix, 0, ItemPrefixLength) != 0) {
            continue;
        }
        auto resource = std::make_unique<Resource>();
        resource->id = element->GetRequiredAttribute("id");
        resource->compressed = ParseInteger(element->GetAttribute("compressed", "0")) != 0;
        std::int64_t offset = 0;
        std::int64_t size = 0;
        const bool offsetRead =
            TwParseResourceNumber(element->GetRequiredAttribute("offset"), offset);
        const bool sizeRead = TwParseResourceNumber(element->GetRequiredAttribute("size"), size);
        // Both values have at most 18 digits, so the sum cannot overflow.
        if (!offsetRead || !sizeRead || offset < 0 || size < 0 || offset + size > dataLength) {
            // With dataLength 1000, offset 900 and size 100 pass, but size 101 is refused.
            ThrowOutsideData(resource->id);
        }
        // An empty block may have no address, so nothing is added to a null pointer. The size fits
        // 32 bits because it is at most dataLength.
        resource->stream.AttachBuffer(data == nullptr ? nullptr : data + offset,
                                      static_cast<std::int32_t>(size));
        resource->element = element;
        items.Append(std::move(resource));
    }
}

TwResourceLibrary::Resource& TwResourceLibrary::GetResource(const TwString& id) {
    for (Resource* resource : items) {
        if (TwString::Compare(resource->id, id) == 0) {
            resource->stream.Seek(0, TwStream::FromStart);
            return *resource;
        }
    }
    TwThrow(TwFormat::Format(TranslateText("Cannot find requested resource ({0})."), id));
}

void TwResourceLibrary::SaveToStream(TwStream& stream) const {
    // The directory is compressed into memory first, because the header written before it needs
    // its length. Item offsets count from the start of the data block, so they stay right whatever
    // that length is.
    TwMemoryStream directoryBytes;
    directory.SaveCompressed(directoryBytes, "utf-8");
    const auto directoryLength = static_cast<std::int32_t>(directoryBytes.GetSize());
    WriteWord(stream, 0);
    WriteWord(stream, directoryLength);
    WriteWord(stream, dataLength);
    stream.Write(directoryBytes.GetData(), directoryLength);
    stream.Write(data, dataLength);
}

void TwResourceLibrary::Clear() noexcept {
    items.Clear();
    directory.ClearContent();
    directory.name = TwString();
    ownedData.Clear();
    data = nullptr;
    dataLength = 0;
    dataBorrowed = false;
}
