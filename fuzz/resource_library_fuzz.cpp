// libFuzzer target: arbitrary bytes loaded as a resource library from memory, every item read,
// and what loads saved and loaded again from a stream.
#include "foundation/core/exception.h"
#include "streams/memory_stream.h"
#include "xml/resource_library.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Inputs above this only slow the search down; inflated items are read up to ReadLimit.
constexpr std::size_t MaxInput = 1 << 16;
constexpr std::int64_t ReadLimit = 1 << 20;

void ReadItems(TwResourceLibrary& library) {
    for (TwResourceLibrary::Resource* resource : library.GetResources()) {
        // Every item lies inside the data block, which the address checker watches.
        const std::uint8_t* start = resource->stream.GetData();
        if (resource->stream.GetSize() > 0 &&
            (start < library.GetData() ||
             start + resource->stream.GetSize() > library.GetData() + library.GetDataLength())) {
            std::abort();
        }
        try {
            TwResourceLibrary::Resource& found = library.GetResource(resource->id);
            TwStream& content = found.OpenContent();
            std::uint8_t chunk[4096];
            std::int64_t total = 0;
            std::int32_t read = 0;
            while (total < ReadLimit && (read = content.Read(chunk, sizeof chunk)) > 0) {
                total += read;
            }
        } catch (const TwException&) {
            // Corrupt compressed items fail while they are read; that is their contract.
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInput) {
        return 0;
    }
    TwMemoryStream input;
    input.AttachBuffer(data, static_cast<std::int32_t>(size));
    TwResourceLibrary library;
    try {
        library.LoadFromMemory(input);
    } catch (const TwException&) {
        return 0;
    }
    ReadItems(library);

    TwMemoryStream saved;
    try {
        library.SaveToStream(saved);
    } catch (const TwException&) {
        // A directory the reader built may still hold what the writer refuses; nothing may crash.
        return 0;
    }
    saved.Seek(0, TwStream::FromStart);
    TwResourceLibrary again;
    try {
        again.LoadFromStream(saved);
    } catch (const TwException&) {
        return 0;
    }
    ReadItems(again);
    return 0;
}
