// Collects a style definition and the resources it names, and writes them as one style pack.
#pragma once

#include "foundation/string/string.h"
#include "windows/bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

class TwXMLItem;

// Resources are stored uncompressed in the order they are added; the definition's "resources"
// element is replaced by their directory. GUI-free, single-threaded, used by the generator only.
class TwStylePackWriter {
public:
    // A cursor's hot spot and minimal alpha, written on its directory entry.
    struct CursorInfo {
        std::int32_t hotX = 0;
        std::int32_t hotY = 0;
        std::int32_t minAlpha = 50;
    };

    // The image as an uncompressed 32-bit TGA, rows top to bottom. A second resource of an id
    // already added throws TwException.
    void AddImage(const std::string& id, const TwBitmap& image);
    void AddCursor(const std::string& id, const TwBitmap& image, const CursorInfo& info);
    // The file's bytes as they are (fonts).
    void AddFile(const std::string& id, const std::string& path);
    bool HasResource(const std::string& id) const;

    // Writes the pack: the definition with its "resources" directory rebuilt, then the data. The
    // result is read back through TwResourceLibrary before it is written, so a pack that the
    // library refuses is never produced. File errors throw TwException.
    void Write(TwXMLItem& definition, const TwString& path) const;

private:
    struct Entry {
        std::string id;
        std::int64_t offset = 0;
        std::int64_t size = 0;
        bool cursor = false;
        CursorInfo cursorInfo;
    };
    void AddBytes(const std::string& id, const std::vector<std::uint8_t>& bytes);

    std::vector<Entry> entries;
    std::vector<std::uint8_t> data;
};

// The image as an uncompressed 32-bit TGA (blue, green, red, alpha; top row first).
std::vector<std::uint8_t> TwEncodeTGA(const TwBitmap& image);
