// TwLargeResourceLibrary: footer, digest-checked directory and the streams over packed files.
#include "xml/large_resource_library.h"

#include "foundation/core/exception.h"
#include "streams/bzip_stream.h"
#include "streams/md5_stream.h"
#include "streams/memory_stream.h"
#include "streams/zlib_stream.h"
#include "xml/resource_library.h"

#include <cstring>

namespace {

// Footer fields, counted from the footer's start.
constexpr int StoredSizeOffset = 16;
// The footer is 28 bytes: digest at 0 to 15, stored size at 16 to 23, flags at 24 to 27.
constexpr int FlagsOffset = 24;
// Every decompressor of the library is opened with the best level argument.
constexpr int DecompressLevel = 100;

[[noreturn]] void ThrowInvalidFormat() {
    TwThrow("Invalid large resource library format.");
}

// Starts at the last byte, the most significant one, and shifts it up as lower bytes follow, so
// the host's own byte order does not matter. The bytes 2C 01 00 00 give 0x012C, which is 300. A
// count above 8 would push the top bytes out of the value.
std::uint64_t ReadLittleEndian(const std::uint8_t* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// A required attribute's decimal 64-bit value, refused when negative or too long.
std::int64_t ReadOffsetAttribute(const TwXMLItem& element, const char* name) {
    std::int64_t value = 0;
    // Refusing negative values here lets OpenFile subtract offsets without checking their sign
    // again.
    if (!TwParseResourceNumber(element.GetRequiredAttribute(name), value) || value < 0) {
        ThrowInvalidFormat();
    }
    return value;
}

// The decompressor works on a raw pointer, so the target must stay alive for as long as it is read
// through.
std::unique_ptr<TwStream> MakeDecompressor(TwStream* target, bool bzip2) {
    if (bzip2) {
        return std::make_unique<TwBZIPStream>(target, false, DecompressLevel);
    }
    return std::make_unique<TwZLibStream>(target, false, DecompressLevel);
}

} // namespace

TwLargeResourceLibraryStream::TwLargeResourceLibraryStream(
    TwStream& target, std::int64_t size, std::unique_ptr<TwStdFileStream> duplicate)
    : TwSizeStream(target, size, true), duplicate(std::move(duplicate)) {}

TwLargeResourceLibraryStream::TwLargeResourceLibraryStream(
    std::unique_ptr<TwStream> decompressor, std::int64_t size,
    std::unique_ptr<TwStdFileStream> duplicate)
    : TwSizeStream(std::move(decompressor), size, true), duplicate(std::move(duplicate)) {}

TwLargeResourceLibraryStream::~TwLargeResourceLibraryStream() {
    // The decompressor only frees its library state when it goes, without touching its target.
    duplicate.reset();
    inputWindow.reset();
}

void TwLargeResourceLibraryStream::AdoptInputWindow(std::unique_ptr<TwStream> window) noexcept {
    // Only ownership moves; the window keeps its address, so the pointer the decompressor already
    // holds stays valid.
    inputWindow = std::move(window);
}

TwLargeResourceLibrary::~TwLargeResourceLibrary() = default;

void TwLargeResourceLibrary::Open(TwStream& stream) {
    source = &stream;
    const std::int64_t end = stream.GetSize();
    if (end < FooterSize) {
        ThrowStreamReadError();
    }
    stream.Seek(end - FooterSize, TwStream::FromStart);
    std::uint8_t footer[FooterSize];
    std::int32_t filled = 0;
    // One Read may deliver fewer bytes than asked for, so the loop continues until all 28 have
    // arrived.
    while (filled < FooterSize) {
        const std::int32_t read = stream.Read(footer + filled, FooterSize - filled);
        if (read <= 0) {
            ThrowStreamReadError();
        }
        filled += read;
    }
    const std::uint64_t storedSize = ReadLittleEndian(footer + StoredSizeOffset, 8);
    const auto flags = static_cast<std::int32_t>(ReadLittleEndian(footer + FlagsOffset, 4));
    if ((storedSize >> 32) != 0 || storedSize > static_cast<std::uint64_t>(MaxDirectorySize) ||
        static_cast<std::int64_t>(storedSize) > end - FooterSize) {
        // The limits also make the later narrowing to 32 bits lossless. In a stream of 1000 bytes,
        // a stored size of 972 is the largest that fits.
        ThrowInvalidFormat();
    }
    filesCompressed = (flags & FilesCompressedFlag) != 0;
    bzip2 = (flags & BZip2Flag) != 0;

    const auto stored = static_cast<std::int32_t>(storedSize);
    // With 1000 bytes and a stored directory of 200, the data area is 772 bytes and the directory
    // starts at offset 772.
    dataSize = end - FooterSize - stored;
    stream.Seek(end - FooterSize - stored, TwStream::FromStart);
    TwMemoryStream storedBytes;
    TwReadResourceBytes(stream, storedBytes, stored);

    TwMemoryStream inflated;
    TwMemoryStream* text = &storedBytes;
    if ((flags & DirectoryCompressedFlag) != 0) {
        std::unique_ptr<TwStream> decompressor = MakeDecompressor(&storedBytes, bzip2);
        decompressor->CopyStream(inflated);
        inflated.Seek(0, TwStream::FromStart);
        text = &inflated;
    }

    TwMD5Stream md5;
    // The digest covers the plain text, so a wrong decompression result is caught too, and before
    // the XML is parsed.
    md5.Write(text->GetData(), static_cast<std::int32_t>(text->GetSize()));
    md5.Final();
    TwMemoryStream digest;
    md5.WriteDigest(digest);
    if (std::memcmp(digest.GetData(), footer, DigestSize) != 0) {
        TwThrowTranslated("Resource library file is corrupt.");
    }

    // Content and name are both reset so that a repeated Open keeps nothing of the earlier
    // directory.
    directory.ClearContent();
    directory.name = TwString();
    if (!directory.Load(*text)) {
        TwThrowTranslated("The XML does not contain any elements.");
    }
}

std::unique_ptr<TwLargeResourceLibraryStream>
TwLargeResourceLibrary::OpenFile(const TwXMLItem& element, bool duplicate) {
    const std::int64_t start = ReadOffsetAttribute(element, "filestart");
    const std::int64_t size = ReadOffsetAttribute(element, "filesize");

    // Before Open the own file stands as the source, whose closed state then reports itself.
    TwStream* reader = source != nullptr ? source : &file;
    std::unique_ptr<TwStdFileStream> duplicateFile;
    if (duplicate) {
        if (reader != &file) {
            TwThrow("Cannot duplicate nonfile stream.");
        }
        duplicateFile =
            std::make_unique<TwStdFileStream>(file.GetPath(), TwStdFileStream::Mode::Read);
        // The seek below now moves the duplicate and leaves the shared source's position alone.
        reader = duplicateFile.get();
    }
    // Before Open nothing is known of the data area; the closed source then fails on seeking.
    if (dataSize >= 0 && (start > dataSize || (!filesCompressed && size > dataSize - start))) {
        // Subtracting avoids the overflow that start + size could cause. With a data area of 772
        // and a start of 700, a plain file may hold at most 72 bytes. A compressed file's size is
        // its unpacked length, so it cannot be compared with the stored area.
        ThrowInvalidFormat();
    }
    reader->Seek(start, TwStream::FromStart);
    if (filesCompressed) {
        std::unique_ptr<TwStream> window;
        if (dataSize >= 0) {
            // The directory does not record a compressed file's stored length, so the input is
            // bounded by the rest of the data area.
            window = std::make_unique<TwSizeStream>(*reader, dataSize - start, false);
            reader = window.get();
        }
        auto stream = std::make_unique<TwLargeResourceLibraryStream>(
            MakeDecompressor(reader, bzip2), size, std::move(duplicateFile));
        // Without this handover the window would be destroyed on return while the decompressor
        // still points to it.
        stream->AdoptInputWindow(std::move(window));
        return stream;
    }
    // Moving the pointer does not move the file stream, so the reference to the duplicate remains
    // valid inside the new stream.
    return std::make_unique<TwLargeResourceLibraryStream>(*reader, size, std::move(duplicateFile));
}
