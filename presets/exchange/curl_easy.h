// TwCurlEasy: one transfer of the HTTPS client library, which is loaded when the first transfer
// is made rather than with the library that uses it: hosts load every plug-in to scan it, and the
// client library brings dozens of shared libraries (TLS, Kerberos, LDAP, ...) with it.
#pragma once

#include <curl/curl.h>

#include <memory>

class TwCurlEasy {
public:
    // A new transfer handle, loading the library on the first call (any thread; the library then
    // stays loaded for the process). Null when the library is not installed, lacks a function or
    // cannot start a transfer.
    static std::unique_ptr<TwCurlEasy> Create();

    ~TwCurlEasy();
    TwCurlEasy(const TwCurlEasy&) = delete;
    TwCurlEasy& operator=(const TwCurlEasy&) = delete;

    // curl_easy_setopt with one value of the type the option takes (long, curl_off_t, a pointer
    // or a callback); the result is ignored as the callers always did.
    template <typename Value>
    void Set(CURLoption option, Value value) {
        setOption(handle, option, value);
    }
    // Runs the transfer (blocking up to the time-outs that were set).
    CURLcode Perform();
    // The library's text for a result code.
    const char* DescribeResult(CURLcode result) const;

private:
    using SetOptionFunction = CURLcode (*)(CURL*, CURLoption, ...);

    TwCurlEasy(CURL* handle, SetOptionFunction setOption) noexcept;

    CURL* handle;
    SetOptionFunction setOption;
};
