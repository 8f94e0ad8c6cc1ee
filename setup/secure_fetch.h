// Fetching one address into memory for the update installer and the downloader. Remote hosts
// are reached over HTTPS with the certificate and the host name checked; plain http is accepted
// only for loopback hosts. Nothing is sent to any other address.
#pragma once

#include "foundation/string/string.h"

#include <cstdint>
#include <functional>
#include <string>

// Exception codes of TwFetch: the server could not be reached, or it answered without success.
inline constexpr int TwFetchConnectFailed = 1;
inline constexpr int TwFetchRequestFailed = 2;

struct TwFetchOptions {
    // A reply body longer than this fails (TwFetchRequestFailed).
    std::int64_t maxBytes = std::int64_t{16} * 1024 * 1024;
    // Redirections followed on HTTPS (to HTTPS addresses only); plain loopback requests follow
    // none.
    int redirects = 0;
    // Bounds every wait for more of the reply, and connecting (at most the exchange transports'
    // connect time-out).
    int timeoutMilliseconds = 30000;
    // Called after each received block with the announced length (0 when unknown) and the bytes
    // received so far.
    std::function<void(std::int64_t total, std::int64_t received)> progress;
};

// Whether the address may be fetched: "https://host..." or "http://" with a loopback host
// (TwIsLoopbackHost: "localhost", 127.x.y.z, "::1").
bool TwIsFetchableAddress(const TwString& address);

// GETs the address and returns the reply body. An address TwIsFetchableAddress refuses throws
// "The server address must use https." (translated, TwFetchConnectFailed) before anything is sent;
// connection failures throw with TwFetchConnectFailed, a status outside 2xx, an oversized or
// broken reply with TwFetchRequestFailed.
std::string TwFetch(const TwString& address, const TwFetchOptions& options);
