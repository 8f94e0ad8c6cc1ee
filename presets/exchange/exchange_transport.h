// How the online services of the presets reach their server: one form POST per call, its reply
// body returned whole. Remote hosts are reached over HTTPS with the certificate and the host name
// checked; plain http is accepted only for loopback addresses.
#pragma once

#include "foundation/string/string.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct TwHTTPField;

// One form field of a request, in the order it is sent.
struct TwFormField {
    TwString name;
    TwString value;
};

// Exception code of a reply body longer than the caller allowed.
inline constexpr int TwReplyTooLargeCode = 515;

// Time-outs of every request: connecting, and a reply that makes no progress.
inline constexpr int TwTransportConnectTimeoutSeconds = 10;
inline constexpr int TwTransportStallTimeoutSeconds = 30;

// Sends form posts. Implementations block the calling thread (never the audio thread) up to their
// time-outs and may run on any one thread at a time.
class TwFormTransport {
public:
    virtual ~TwFormTransport() = default;
    // POSTs the form-encoded fields to the address ("https://host[:port]/path", or
    // "http://127.0.0.1:port/path" and other loopback hosts), following at most one redirection,
    // and returns the reply body. A body longer than maxBodyBytes throws "The HTTP reply is larger
    // than allowed." with TwReplyTooLargeCode; a time-out or any other failure throws
    // TwException with another code.
    virtual std::string Post(const TwString& address, const std::vector<TwFormField>& fields,
                             std::size_t maxBodyBytes) = 0;
};

// Whether the host names this machine: "localhost", an address 127.x.y.z or "::1" ("[::1]").
bool TwIsLoopbackHost(const TwString& host);

// The transport for the address: the checked HTTPS client for "https://" addresses, the plain
// HTTP stream for "http://" addresses of loopback hosts. Any other address throws "The service
// address must use https." (translated) before anything is sent. stallTimeoutMilliseconds bounds
// every wait for the reply.
std::unique_ptr<TwFormTransport>
TwMakeFormTransport(const TwString& address,
                    int stallTimeoutMilliseconds = TwTransportStallTimeoutSeconds * 1000);

// The form body of the fields: name=value pairs joined by "&", each value percent-encoded from
// its UTF-8 bytes (EncodeFormValue).
std::string TwEncodeFormBody(const std::vector<TwFormField>& fields);
