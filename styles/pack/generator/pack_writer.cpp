// Writing style packs: TGA encoding, the resource directory and the library file.
#include "styles/pack/generator/pack_writer.h"

#include "foundation/core/exception.h"
#include "streams/memory_stream.h"
#include "streams/std_file_stream.h"
#include "xml/resource_library.h"
#include "xml/xml_item.h"

#include <fstream>
#include <limits>
#include <sstream>

namespace {

// Gathers resources into one continuous block of bytes plus a list of entries holding each one's
// offset and size, then writes both together with the style definition as a library file. Images
// and cursors are encoded as TGA and files are taken byte for byte, but they all pass through
// AddBytes, which refuses an id it already has. Write comes last, since it stores only what has
// been added by then.
constexpr int TgaHeaderSize = 18;
constexpr std::uint8_t TgaTrueColour = 2;
// Eight alpha bits, top row first.
constexpr std::uint8_t TgaDescriptor = 0x28;

// Low byte first, as TGA requires: 300 becomes 0x2C, 0x01. Bits above the sixteenth are dropped,
// so the caller checks the range.
void PutInt16(std::vector<std::uint8_t>& bytes, int at, std::int32_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Shifting the bytes out one by one keeps the file little-endian on any machine.
void PutInt32(TwMemoryStream& stream, std::int32_t value) {
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    stream.Write(bytes, 4);
}

TwString ToTwString(const std::string& text) {
    return TwString::FromChars(text.c_str());
}

// The header holds 32-bit lengths, so a larger size has to throw here rather than wrap in the
// cast.
std::int32_t CheckedSize(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw TwException("TwStylePackWriter", "The style pack is too large.");
    }
    return static_cast<std::int32_t>(size);
}

} // namespace

std::vector<std::uint8_t> TwEncodeTGA(const TwBitmap& image) {
    const std::int32_t width = image.GetWidth();
    const std::int32_t height = image.GetHeight();
    // Indexed images are refused because the loop below reads each row as TwColor values.
    if (width < 1 || height < 1 || width > 0x7FFF || height > 0x7FFF || image.IsIndexed()) {
        throw TwException("TwEncodeTGA", "Only 32-bit images of 1 to 32767 pixels are written.");
    }
    // Header fields not set below stay zero, which in TGA means no image id, no colour map and an
    // origin of 0.
    std::vector<std::uint8_t> bytes(TgaHeaderSize, 0);
    bytes[2] = TgaTrueColour;
    PutInt16(bytes, 12, width);
    PutInt16(bytes, 14, height);
    bytes[16] = 32;
    bytes[17] = TgaDescriptor;
    for (std::int32_t y = 0; y < height; ++y) {
        const TwColor* row = image.GetRow(y);
        for (std::int32_t x = 0; x < width; ++x) {
            // TGA stores blue first. At four bytes a pixel, a 16 by 16 image takes 18 + 1024 =
            // 1042 bytes.
            bytes.insert(bytes.end(), {row[x].blue, row[x].green, row[x].red, row[x].alpha});
        }
    }
    return bytes;
}

void TwStylePackWriter::AddBytes(const std::string& id, const std::vector<std::uint8_t>& bytes) {
    if (HasResource(id)) {
        throw TwException("TwStylePackWriter", ToTwString("Resource added twice: " + id));
    }
    Entry entry;
    entry.id = id;
    // Taken before the bytes are appended, so it marks where they will start: after a first
    // resource of 1042 bytes, the second gets offset 1042.
    entry.offset = static_cast<std::int64_t>(data.size());
    entry.size = static_cast<std::int64_t>(bytes.size());
    data.insert(data.end(), bytes.begin(), bytes.end());
    entries.push_back(entry);
}

void TwStylePackWriter::AddImage(const std::string& id, const TwBitmap& image) {
    AddBytes(id, TwEncodeTGA(image));
}

void TwStylePackWriter::AddCursor(const std::string& id, const TwBitmap& image,
                                  const CursorInfo& info) {
    AddImage(id, image);
    // The entry just added is the last one. If AddImage throws, this line is not reached and no
    // other entry gets marked as a cursor.
    entries.back().cursor = true;
    entries.back().cursorInfo = info;
}

void TwStylePackWriter::AddFile(const std::string& id, const std::string& path) {
    // Binary mode keeps line endings from being translated. An empty file is accepted and becomes
    // a resource of size 0.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw TwException("TwStylePackWriter", ToTwString("Cannot read " + path));
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    const std::string read = contents.str();
    const std::vector<std::uint8_t> bytes(read.begin(), read.end());
    AddBytes(id, bytes);
}

bool TwStylePackWriter::HasResource(const std::string& id) const {
    for (const Entry& entry : entries) {
        // TwString::Compare, not std::string equality, decides which ids count as the same.
        if (TwString::Compare(ToTwString(entry.id), ToTwString(id)) == 0) {
            return true;
        }
    }
    return false;
}

void TwStylePackWriter::Write(TwXMLItem& definition, const TwString& path) const {
    // The caller's definition is changed and keeps the new directory. Dropping the old one first
    // stops a repeated Write from listing resources twice.
    definition.RemoveSubItems("resources");
    TwXMLItem* directory = definition.AddSubItem("resources");
    for (const Entry& entry : entries) {
        TwXMLItem* item = directory->AddSubItem(ToTwString("resource" + entry.id));
        item->SetAttribute("id", ToTwString(entry.id));
        item->SetAttributeInt64("offset", entry.offset);
        item->SetAttributeInt64("size", entry.size);
        item->SetAttributeInt("compressed", 0);
        if (entry.cursor) {
            item->SetAttributeInt("hotx", entry.cursorInfo.hotX);
            item->SetAttributeInt("hoty", entry.cursorInfo.hotY);
            item->SetAttributeInt("minalpha", entry.cursorInfo.minAlpha);
        }
    }

    // The library's layout: int32 0, directory length, data length, directory, data.
    TwMemoryStream directoryText;
    // Saved to memory first because its length has to be written ahead of it.
    definition.Save(directoryText, false, "utf-8");
    TwMemoryStream packed;
    PutInt32(packed, 0);
    PutInt32(packed, CheckedSize(static_cast<std::size_t>(directoryText.GetSize())));
    PutInt32(packed, CheckedSize(data.size()));
    packed.Write(directoryText.GetData(),
                 CheckedSize(static_cast<std::size_t>(directoryText.GetSize())));
    packed.Write(data.data(), CheckedSize(data.size()));

    // The file is written from a library loaded from the packed bytes, not from those bytes
    // directly. Loading comes before the file is opened, so a load that throws leaves an existing
    // file untouched.
    TwResourceLibrary library;
    packed.Seek(0, TwStream::FromStart);
    library.LoadFromMemory(packed);
    TwStdFileStream file(path, TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
    library.SaveToStream(file);
    file.Close();
}
