// TwLargeResourceLibrary: the installer's packed files, read through a digest-checked directory.
#pragma once

#include "foundation/core/object.h"
#include "streams/size_stream.h"
#include "streams/std_file_stream.h"
#include "xml/xml_item.h"

#include <cstdint>
#include <memory>

// A stream over one packed file: a size window of the file's length over the library's source,
// or over a decompressor on it. It owns the decompressor (through TwSizeStream) and the file
// stream it was given when the file was opened as a duplicate.
class TwLargeResourceLibraryStream : public TwSizeStream {
public:
    // A window over a target it borrows (the library's source, or the duplicate file).
    TwLargeResourceLibraryStream(TwStream& target, std::int64_t size,
                                 std::unique_ptr<TwStdFileStream> duplicate);
    // A window over a decompressor it owns; the decompressor reads the duplicate when there is
    // one, else the library's source.
    TwLargeResourceLibraryStream(std::unique_ptr<TwStream> decompressor, std::int64_t size,
                                 std::unique_ptr<TwStdFileStream> duplicate);
    // Deletes the duplicate file stream, then the decompressor (TwSizeStream's release).
    ~TwLargeResourceLibraryStream() override;

    // Keeps the window that bounds the decompressor's input to the library's data area.
    void AdoptInputWindow(std::unique_ptr<TwStream> window) noexcept;

private:
    std::unique_ptr<TwStdFileStream> duplicate;
    std::unique_ptr<TwStream> inputWindow;
};

// Layout (integers little-endian), at the end of the stream the library is opened on:
//   the packed files' stored data, each file at its "filestart";
//   end - 28 - storedSize: the directory, UTF-8 XML, compressed when flags bit 1 is set;
//   end - 28: the 16-byte MD5 digest of the directory text after decompression;
//   end - 12: int64 storedSize, at most MaxDirectorySize (the high 32 bits 0);
//   end - 4:  int32 flags: bit 0 files compressed, bit 1 directory compressed, bit 2 bzip2
//             (clear: zlib).
// A file element of the directory carries "filestart" (offset from the library's start) and
// "filesize" (length after decompression), both decimal 64-bit.
//
// Streams opened without duplication all read the one source: only one of them may be read at a
// time, and each OpenFile repositions the source. Not synchronised otherwise.
class TwLargeResourceLibrary : public TwObject {
public:
    static constexpr int FooterSize = 28;
    static constexpr int DigestSize = 16;
    // Largest stored directory: 2 MiB.
    static constexpr std::int64_t MaxDirectorySize = 2097152;
    static constexpr std::int32_t FilesCompressedFlag = 1;
    static constexpr std::int32_t DirectoryCompressedFlag = 2;
    static constexpr std::int32_t BZip2Flag = 4;

    TwLargeResourceLibrary() = default;
    TwLargeResourceLibrary(const TwLargeResourceLibrary&) = delete;
    TwLargeResourceLibrary& operator=(const TwLargeResourceLibrary&) = delete;
    ~TwLargeResourceLibrary() override;

    // Reads the footer and the directory of a library that ends at the stream's end and keeps
    // the stream (borrowed; it must outlive the library's use) as the source. Throws "Could not
    // read required data from stream." (code 256) for a stream too short for its footer or
    // directory, "Invalid large resource library format." for a stored size above
    // MaxDirectorySize or one that does not fit before the footer, "Resource library file is
    // corrupt." when the digest differs, "The XML does not contain any elements." for an empty
    // directory; reader and decompressor errors pass through.
    void Open(TwStream& stream);

    // A new stream, owned by the caller, over the file the element describes. With duplicate set
    // the file is read through a file stream of its own on the library's path ("Cannot
    // duplicate nonfile stream." when the source is not GetFile()), so several files can be
    // read independently. Negative "filestart" or "filesize" values, a start beyond the data
    // area, or (stored plainly) a file that does not end inside it throw "Invalid large resource
    // library format."; a compressed file's stream reads no further than the data area's end.
    // The stream must not outlive the library's source.
    [[nodiscard]] std::unique_ptr<TwLargeResourceLibraryStream> OpenFile(const TwXMLItem& element,
                                                                         bool duplicate);

    // The document element of the directory (empty before Open).
    TwXMLItem& GetDirectory() noexcept { return directory; }
    // The library's own file stream: the owner opens it on the library's path and passes it to
    // Open when the library is a file of its own.
    TwStdFileStream& GetFile() noexcept { return file; }
    bool AreFilesCompressed() const noexcept { return filesCompressed; }
    bool IsBZip2() const noexcept { return bzip2; }

private:
    TwXMLItem directory;
    TwStdFileStream file;
    TwStream* source = nullptr;
    // Bytes before the directory: where every packed file must lie (-1 before Open).
    std::int64_t dataSize = -1;
    bool filesCompressed = false;
    bool bzip2 = false;
};
