// TwPayloadWriter: writes a large resource library (bzip2 file streams and directory, flags 7)
// and appends it with its trailer to a setup program: what the installer reads.
#pragma once

#include "foundation/string/string.h"
#include "streams/memory_stream.h"

#include <cstdint>
#include <map>
#include <string>

class TwStream;
class TwXMLItem;

class TwPayloadWriter {
public:
    // The file entry of one packed content: "filestart" and "filesize".
    struct Entry {
        std::int64_t start = 0;
        std::int64_t size = 0;
    };

    // Packs the bytes as one bzip2 stream; equal contents are packed once and share the entry.
    Entry AddBytes(const void* data, std::int32_t size);
    // Packs a file's whole content (the file stream's errors pass).
    Entry AddFile(const TwString& path);

    // Writes the data area, the bzip2-compressed directory (UTF-8 XML), its digest, its stored
    // size and the flags 7. A stored directory above 2 MiB throws "Invalid large resource library
    // format.".
    void WriteLibrary(const TwXMLItem& directory, TwStream& output);

    // Writes output as the program's bytes, the library and the trailer "TWSXTWSX" + the
    // library's size (64-bit little-endian). The output is made executable.
    void WriteSetupProgram(const TwString& program, const TwXMLItem& directory,
                           const TwString& output);

private:
    TwMemoryStream data;
    std::map<std::string, Entry> entriesByDigest;
};

// Writes the entry into the element's "filestart" and "filesize".
void SetEntryAttributes(TwXMLItem& element, const TwPayloadWriter::Entry& entry);
