// Test helper: a clipboard in memory, to install with SetClipboardService.
#pragma once

#include "foundation/core/exception.h"
#include "streams/clipboard.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

// Keeps one byte copy per format, as the system clipboard does. An empty block writes nothing.
// failing: every write fails as an unopenable clipboard does. filler: bytes added to what a
// reader gets, as a system clipboard may hand out a larger block than was written.
class MemoryClipboard : public TwClipboard {
public:
    void SetClipboardData(std::uint32_t format, const TwCharBuffer& block) override {
        if (failing) {
            TwThrowTranslated("Error opening system clipboard. ");
        }
        ++writes;
        if (block.GetSize() == 0) {
            return;
        }
        contents[format] = std::string(block.GetChars(), static_cast<std::size_t>(block.GetSize()));
        lastReferenceCount = block.GetReferenceCount();
    }
    void ReadClipboardData(std::uint32_t format, TwCharBuffer& block) override {
        const auto found = contents.find(format);
        if (found == contents.end()) {
            TwThrowTranslated("No data present in clipboard. ");
        }
        const std::string bytes = found->second + filler;
        block.Resize(static_cast<int>(bytes.size()));
        std::memcpy(block.GetWritableData(), bytes.data(), bytes.size());
    }

    std::map<std::uint32_t, std::string> contents;
    std::string filler;
    bool failing = false;
    int writes = 0;             // writes that did not fail, empty ones included
    int lastReferenceCount = 0; // of the last block kept: shows whether it was shared or copied
};
