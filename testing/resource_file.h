// Test helper: a small resource library file for the loading tests of modules and libraries.
#pragma once

#include "streams/memory_stream.h"
#include "streams/std_file_stream.h"
#include "xml/resource_library.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Writes a resource library file with one item "twfile" holding the bytes "file".
inline void WriteResourceFile(const std::filesystem::path& path) {
    const std::string directory = "<solution><resources><resource id=\"twfile\" offset=\"0\" "
                                  "size=\"4\"/></resources></solution>";
    // Header: a zero word, the directory size and the data size (little-endian words).
    std::vector<std::uint8_t> block(12, 0);
    block[4] = static_cast<std::uint8_t>(directory.size());
    block[8] = 4;
    block.insert(block.end(), directory.begin(), directory.end());
    block.insert(block.end(), {'f', 'i', 'l', 'e'});
    TwMemoryStream source;
    source.AttachBuffer(block.data(), static_cast<std::int32_t>(block.size()));
    TwResourceLibrary library;
    library.LoadFromMemory(source);
    TwStdFileStream file(path.c_str(),
                         TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
    library.SaveToStream(file);
}
