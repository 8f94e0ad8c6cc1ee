// libFuzzer target: arbitrary bytes through the XML reader, and what loads written back and read
// again in both layouts.
#include "foundation/core/exception.h"
#include "streams/memory_stream.h"
#include "xml/xml_item.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20) {
        return 0;
    }
    TwMemoryStream input;
    input.AttachBuffer(data, static_cast<std::int32_t>(size));
    TwXMLItem item;
    try {
        if (!item.Load(input)) {
            return 0;
        }
    } catch (const TwException&) {
        return 0;
    }
    for (bool compact : {false, true}) {
        TwMemoryStream output;
        try {
            item.Save(output, compact, "utf-8");
        } catch (const TwException&) {
            // A tree the reader built always has names and a bounded depth.
            std::abort();
        }
        output.Seek(0, TwStream::FromStart);
        TwXMLItem again;
        try {
            again.Load(output);
        } catch (const TwException&) {
            // Some read trees do not survive a round trip (an element named like a processing
            // instruction, say); what matters here is that nothing crashes or leaks.
        }
    }
    return 0;
}
