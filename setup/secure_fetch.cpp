// The fetching transports: libcurl for HTTPS, the framework's HTTP stream for loopback hosts.
// The loopback rule is the one of the preset exchange's form transports; these GET whole files
// with progress and bounded redirections, which the form transports (POST only) do not.
#include "setup/secure_fetch.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "presets/exchange/curl_easy.h"
#include "presets/exchange/exchange_transport.h"
#include "streams/http_stream.h"

#include <algorithm>
#include <memory>

namespace {

std::string Utf8Text(const TwString& text) {
    const TwCharBuffer bytes = text.ToUTF8(false);
    return bytes.GetChars() == nullptr
               ? std::string()
               : std::string(bytes.GetChars(), static_cast<std::size_t>(bytes.GetSize()));
}

bool HasScheme(const std::string& address, const char* scheme) {
    const std::string prefix = std::string(scheme) + "://";
    if (address.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = address[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

// The host of an "http://" address without its port.
std::string HostOf(const std::string& address) {
    const std::size_t start = address.find("://") + 3;
    std::size_t end = address.find_first_of("/?#", start);
    std::string host = address.substr(start, end == std::string::npos ? end : end - start);
    if (!host.empty() && host[0] == '[') {
        const std::size_t close = host.find(']');
        return close == std::string::npos ? std::string() : host.substr(0, close + 1);
    }
    const std::size_t colon = host.find(':');
    return colon == std::string::npos ? host : host.substr(0, colon);
}

std::string FetchLoopback(const TwString& address, const TwFetchOptions& options) {
    TwHTTPStream stream;
    stream.SetTimeout(options.timeoutMilliseconds);
    stream.SetReplyLimit(options.maxBytes);
    try {
        stream.OpenAddress(address);
    } catch (const TwException& exception) {
        throw TwException(exception.GetContext(), exception.GetMessage(), TwFetchConnectFailed);
    }
    try {
        if (!stream.PerformRequest(0)) {
            TwThrow(TwString("The server did not deliver the file."), TwFetchRequestFailed);
        }
        const std::int64_t total = stream.GetSize();
        std::string body;
        char buffer[16384];
        for (;;) {
            const std::int32_t count = stream.Read(buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            body.append(buffer, static_cast<std::size_t>(count));
            if (options.progress) {
                options.progress(total, static_cast<std::int64_t>(body.size()));
            }
        }
        return body;
    } catch (const TwException& exception) {
        throw TwException(exception.GetContext(), exception.GetMessage(), TwFetchRequestFailed);
    }
}

struct CurlSink {
    std::string body;
    std::int64_t limit = 0;
    bool overflow = false;
    const TwFetchOptions* options = nullptr;
    std::int64_t total = 0;
};

std::size_t WriteToSink(char* data, std::size_t size, std::size_t count, void* user) {
    auto& sink = *static_cast<CurlSink*>(user);
    const std::size_t bytes = size * count;
    if (static_cast<std::int64_t>(sink.body.size() + bytes) > sink.limit) {
        sink.overflow = true;
        return 0; // ends the transfer
    }
    sink.body.append(data, bytes);
    if (sink.options->progress) {
        sink.options->progress(sink.total, static_cast<std::int64_t>(sink.body.size()));
    }
    return bytes;
}

std::string FetchHttps(const TwString& address, const TwFetchOptions& options) {
    const std::unique_ptr<TwCurlEasy> curl = TwCurlEasy::Create();
    if (curl == nullptr) {
        TwThrow(TwString("Could not start the secure transport."), TwFetchConnectFailed);
    }
    CurlSink sink;
    sink.limit = options.maxBytes;
    sink.options = &options;
    const std::string url = Utf8Text(address);
    const long seconds =
        options.timeoutMilliseconds < 1000 ? 1L : options.timeoutMilliseconds / 1000;
    curl->Set(CURLOPT_URL, url.c_str());
    curl->Set(CURLOPT_PROTOCOLS_STR, "https");
    curl->Set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl->Set(CURLOPT_SSL_VERIFYPEER, 1L);
    curl->Set(CURLOPT_SSL_VERIFYHOST, 2L);
    curl->Set(CURLOPT_FOLLOWLOCATION, options.redirects > 0 ? 1L : 0L);
    curl->Set(CURLOPT_MAXREDIRS, static_cast<long>(options.redirects));
    curl->Set(CURLOPT_CONNECTTIMEOUT, std::min(seconds, long{TwTransportConnectTimeoutSeconds}));
    curl->Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl->Set(CURLOPT_LOW_SPEED_TIME, seconds);
    curl->Set(CURLOPT_NOSIGNAL, 1L);
    curl->Set(CURLOPT_FAILONERROR, 1L);
    curl->Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl->Set(CURLOPT_WRITEDATA, &sink);
    curl->Set(CURLOPT_WRITEFUNCTION, &WriteToSink);
    const CURLcode result = curl->Perform();
    if (result == CURLE_OK) {
        return std::move(sink.body);
    }
    const bool connecting = result == CURLE_COULDNT_RESOLVE_HOST ||
                            result == CURLE_COULDNT_CONNECT || result == CURLE_OPERATION_TIMEDOUT ||
                            result == CURLE_SSL_CONNECT_ERROR ||
                            result == CURLE_PEER_FAILED_VERIFICATION;
    if (sink.overflow || result == CURLE_FILESIZE_EXCEEDED) {
        TwThrow(TranslateText("The HTTP reply is larger than allowed."), TwFetchRequestFailed);
    }
    TwThrow(TwString::FromChars(curl->DescribeResult(result)),
            connecting ? TwFetchConnectFailed : TwFetchRequestFailed);
}

} // namespace

bool TwIsFetchableAddress(const TwString& address) {
    const std::string text = Utf8Text(address);
    if (HasScheme(text, "https")) {
        return true;
    }
    return HasScheme(text, "http") && TwIsLoopbackHost(TwString::FromChars(HostOf(text).c_str()));
}

std::string TwFetch(const TwString& address, const TwFetchOptions& options) {
    if (!TwIsFetchableAddress(address)) {
        TwThrow(TranslateText("The server address must use https."), TwFetchConnectFailed);
    }
    if (HasScheme(Utf8Text(address), "https")) {
        return FetchHttps(address, options);
    }
    return FetchLoopback(address, options);
}
