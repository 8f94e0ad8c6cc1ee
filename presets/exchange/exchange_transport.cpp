// The form transports: libcurl for HTTPS, the framework's HTTP stream for loopback hosts.
#include "presets/exchange/exchange_transport.h"

#include "foundation/core/exception.h"
#include "presets/exchange/curl_easy.h"
#include "streams/http_stream.h"

#include <cstdint>

namespace {

// Sends form posts in one of two ways, chosen by the address. TwMakeFormTransport reads the scheme
// and, for plain http, the host, then either returns a transport or throws, so nothing is sent to
// an address it refuses. Both transports build the request, gather the reply in memory up to the
// caller's limit and report a longer one with the same exception code. Between calls they keep
// just their time-out, as each Post makes its own connection objects.
TwString SchemeOf(const TwString& address) {
    for (int i = 0; i + 2 < address.GetLength(); ++i) {
        if (address[i] == u':' && address[i + 1] == u'/' && address[i + 2] == u'/') {
            return address.Substring(0, i);
        }
    }
    // Without "://" the scheme is empty, matches neither transport and makes TwMakeFormTransport
    // throw.
    return TwString();
}

std::string Utf8Text(const TwString& text) {
    // GetChars may give null, from which a std::string must not be built, so that case yields an
    // empty string.
    const TwCharBuffer bytes = text.ToUTF8(false);
    return bytes.GetChars() == nullptr
               ? std::string()
               : std::string(bytes.GetChars(), static_cast<std::size_t>(bytes.GetSize()));
}

// Plain HTTP to a loopback server through TwHTTPStream.
class TwLoopbackFormTransport final : public TwFormTransport {
public:
    explicit TwLoopbackFormTransport(int timeoutMilliseconds) noexcept
        : timeoutMilliseconds(timeoutMilliseconds) {}

    std::string Post(const TwString& address, const std::vector<TwFormField>& fields,
                     std::size_t maxBodyBytes) override {
        TwString host;
        TwString path;
        std::uint16_t port = 0;
        SplitURL(address, host, path, port);
        std::vector<TwHTTPField> owned;
        // The list below points into this vector. The reserve keeps push_back from reallocating,
        // which would leave the earlier pointers dangling.
        owned.reserve(fields.size());
        TwList<TwHTTPField*> list;
        for (const TwFormField& field : fields) {
            owned.push_back(TwHTTPField{field.name, field.value});
            list.Append(&owned.back());
        }
        TwHTTPStream stream;
        stream.SetTimeout(timeoutMilliseconds);
        // One byte above the caller's limit, so that a longer body is told from the limit itself.
        stream.SetReplyLimit(static_cast<std::int64_t>(maxBodyBytes) + 1);
        stream.BeginRequest(host, path, &list, port);
        stream.PerformRequest(1);
        std::string body;
        char buffer[4096];
        for (;;) {
            std::int32_t count = 0;
            try {
                count = stream.Read(buffer, sizeof buffer);
            } catch (const TwException& exception) {
                // An HTTP error met while reading is reported as a reply over the limit;
                // exceptions with other codes pass on unchanged.
                if (exception.GetCode() == TwHTTPErrorCode) {
                    TwThrowTranslated("The HTTP reply is larger than allowed.",
                                      TwReplyTooLargeCode);
                }
                throw;
            }
            if (count <= 0) {
                break;
            }
            body.append(buffer, static_cast<std::size_t>(count));
            // With a limit of 100 the stream may deliver 101 bytes, and the 101st is caught here.
            if (body.size() > maxBodyBytes) {
                TwThrowTranslated("The HTTP reply is larger than allowed.", TwReplyTooLargeCode);
            }
        }
        return body;
    }

private:
    int timeoutMilliseconds;
};

// HTTPS through libcurl (loaded on the first request) with the peer certificate and the host
// name verified.
class TwCurlFormTransport final : public TwFormTransport {
public:
    // libcurl takes whole seconds and 0 would switch the stall check off, so anything below 1000
    // ms becomes 1 second; 2500 ms becomes 2.
    explicit TwCurlFormTransport(int timeoutMilliseconds) noexcept
        : stallSeconds(timeoutMilliseconds < 1000 ? 1L : timeoutMilliseconds / 1000) {}

    std::string Post(const TwString& address, const std::vector<TwFormField>& fields,
                     std::size_t maxBodyBytes) override {
        const std::unique_ptr<TwCurlEasy> curl = TwCurlEasy::Create();
        if (curl == nullptr) {
            TwThrowTranslated("Could not access the service.");
        }
        // The write callback gets a single user pointer, so the limit and the overflow mark travel
        // with the body.
        struct Sink {
            std::string body;
            std::size_t limit;
            bool overflow = false;
        } sink{std::string(), maxBodyBytes};
        const std::string url = Utf8Text(address);
        const std::string form = TwEncodeFormBody(fields);
        curl->Set(CURLOPT_URL, url.c_str());
        curl->Set(CURLOPT_PROTOCOLS_STR, "https");
        // A redirection is held to https as well, so the fields cannot be passed on over plain
        // http.
        curl->Set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl->Set(CURLOPT_SSL_VERIFYPEER, 1L);
        curl->Set(CURLOPT_SSL_VERIFYHOST, 2L);
        curl->Set(CURLOPT_FOLLOWLOCATION, 1L);
        curl->Set(CURLOPT_MAXREDIRS, 1L);
        // Without this, libcurl may repeat a redirected POST as a GET and the form would be lost.
        curl->Set(CURLOPT_POSTREDIR, CURL_REDIR_POST_ALL);
        curl->Set(CURLOPT_CONNECTTIMEOUT, long{TwTransportConnectTimeoutSeconds});
        // Less than 1 byte per second over stallSeconds ends the transfer; a slow reply that keeps
        // moving is not cut off by this.
        curl->Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl->Set(CURLOPT_LOW_SPEED_TIME, stallSeconds);
        // Keeps libcurl from using signals, which do not suit a Post that runs on a worker thread.
        curl->Set(CURLOPT_NOSIGNAL, 1L);
        curl->Set(CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
        // libcurl does not copy this buffer, so form has to live until Perform returns.
        curl->Set(CURLOPT_POSTFIELDS, form.c_str());
        curl->Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
        // Turns down a reply whose announced length is over the limit; the callback below covers
        // replies that announce none.
        curl->Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));
        curl->Set(CURLOPT_WRITEDATA, &sink);
        // The unary plus turns the lambda, which captures nothing, into the plain function pointer
        // that libcurl calls.
        curl->Set(
            CURLOPT_WRITEFUNCTION,
            +[](char* data, std::size_t size, std::size_t count, void* user) -> std::size_t {
                auto& target = *static_cast<Sink*>(user);
                const std::size_t bytes = size * count;
                if (target.body.size() + bytes > target.limit) {
                    target.overflow = true;
                    return 0; // ends the transfer
                }
                target.body.append(data, bytes);
                return bytes;
            });
        const CURLcode result = curl->Perform();
        // A callback that returns 0 makes Perform report a write error, so the overflow is tested
        // before the general result.
        if (sink.overflow || result == CURLE_FILESIZE_EXCEEDED) {
            TwThrowTranslated("The HTTP reply is larger than allowed.", TwReplyTooLargeCode);
        }
        if (result != CURLE_OK) {
            TwThrow(TwString::FromChars(curl->DescribeResult(result)));
        }
        // A member of a local is not moved implicitly; the explicit move saves a copy of the whole
        // body.
        return std::move(sink.body);
    }

private:
    long stallSeconds;
};

} // namespace

bool TwIsLoopbackHost(const TwString& host) {
    if (TwString::Compare(host, "localhost") == 0 || host == TwString("::1") ||
        host == TwString("[::1]")) {
        return true;
    }
    // 127.x.y.z: four decimal parts, the first 127.
    const std::string text = Utf8Text(host);
    int parts = 0;
    // -1 means that the part has no digit yet, so an empty part, as in "127..0.1", is refused.
    int value = -1;
    int first = -1;
    for (const char c : text + ".") {
        if (c == '.') {
            if (value < 0 || value > 255) {
                return false;
            }
            if (parts == 0) {
                first = value;
            }
            ++parts;
            value = -1;
        } else if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            // Tested at each digit, so that a long run of digits cannot overflow value.
            if (value > 255) {
                return false;
            }
        } else {
            return false;
        }
    }
    return parts == 4 && first == 127;
}

std::unique_ptr<TwFormTransport> TwMakeFormTransport(const TwString& address,
                                                     int stallTimeoutMilliseconds) {
    const TwString scheme = SchemeOf(address);
    if (TwString::Compare(scheme, "https") == 0) {
        return std::make_unique<TwCurlFormTransport>(stallTimeoutMilliseconds);
    }
    if (TwString::Compare(scheme, "http") == 0) {
        TwString host;
        TwString path;
        std::uint16_t port = 0;
        SplitURL(address, host, path, port);
        // Plain http to another host falls through to the throw below, as other schemes do.
        if (TwIsLoopbackHost(host)) {
            return std::make_unique<TwLoopbackFormTransport>(stallTimeoutMilliseconds);
        }
    }
    TwThrowTranslated("The service address must use https.");
}

std::string TwEncodeFormBody(const std::vector<TwFormField>& fields) {
    std::string body;
    for (const TwFormField& field : fields) {
        // A finished pair has added at least "=", so an empty body means the first field: a = "1"
        // and an empty b give "a=1&b=".
        if (!body.empty()) {
            body += '&';
        }
        body += Utf8Text(EncodeFormValue(field.name));
        body += '=';
        body += Utf8Text(EncodeFormValue(field.value));
    }
    return body;
}
