// libFuzzer target: arbitrary bytes through the HTTP reply header parser (from a memory stream,
// no network), then the redirect and encoding helpers on what the header held.
#include "foundation/core/exception.h"
#include "streams/http_stream.h"
#include "streams/memory_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Small enough that the fuzzer reaches the limit often.
constexpr std::int64_t FuzzReplyLimit = 4096;

void CheckHelpers(const TwString& location) {
    TwString host;
    TwString path;
    std::uint16_t port = 0;
    SplitURL(location, host, path, port);
    if (port == 0 || path.IsEmpty() || path[0] != u'/') {
        std::abort();
    }
    const TwString resolved = ResolveRedirectPath("/dir/page.php", location);
    if (resolved.IsEmpty() || resolved[0] != u'/') {
        std::abort();
    }
    (void)EncodeURLPath(resolved);
    const TwString encoded = EncodeFormValue(location);
    for (int i = 0; i < encoded.GetLength(); ++i) {
        if (encoded[i] == u'&' || encoded[i] == u'=') {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20) {
        return 0;
    }
    TwMemoryStream input;
    input.AttachBuffer(data, static_cast<std::int32_t>(size));
    TwHTTPStream stream;
    stream.SetReplyLimit(FuzzReplyLimit);
    try {
        stream.ReadReplyHeader(input);
    } catch (const TwException&) {
        return 0;
    }
    if (input.GetPosition() > FuzzReplyLimit || stream.GetStatus() < 0 ||
        stream.GetStatus() > 999 || stream.GetSize() < 0) {
        std::abort();
    }
    // The list is sorted by name: every header can be found again.
    const TwList<TwHTTPField>& headers = stream.GetReplyHeaders();
    for (int i = 0; i < headers.Count(); ++i) {
        try {
            (void)stream.GetHeader(headers[i].name);
        } catch (const TwException&) {
            std::abort();
        }
    }
    try {
        CheckHelpers(stream.GetHeader("Location"));
    } catch (const TwException&) {
        // No Location header.
    }
    return 0;
}
