// TwHTTPStream: the HTTP/1.0 client stream, with the address and form-encoding helpers.
#pragma once

#include "foundation/containers/list.h"
#include "foundation/string/string.h"
#include "streams/memory_stream.h"
#include "streams/tcp_client.h"

#include <cstdint>

// Exception code of the reply header failures.
inline constexpr int TwHTTPErrorCode = 513;

// A form field or a header line.
struct TwHTTPField {
    TwString name;
    TwString value;
};

// One HTTP/1.0 request over a new TCP connection ("Connection: Close", no keep-alive, no
// chunked transfer, no secure transport), its reply header, then the reply body read from the
// same stream with ReadLine or Read until the server closes the connection.
//
// Calling order: construct, then Open (GET), BeginRequest (POST) or OpenAddress (GET of a whole
// address), then PerformRequest, then ReadLine or Read until the body ends. A stream can be
// prepared again for another request; each preparation makes a new connection.
//
// Request lines end in CR LF. Form fields are percent-encoded from their UTF-8 bytes, in the
// query of a GET and in the body of a POST alike, so that no "&" or "=" in a text adds a field.
// The reply header and the reply body are each limited to GetReplyLimit() bytes; more throws
// "The HTTP reply is larger than allowed." (code 513). Every wait on the server is bounded by
// the time-out of TwSocketStream.
//
// Failures: connection and socket failures of TwTCPClient (code 512); "Invalid HTTP reply
// header.", "Invalid HTTP reply header line.", "TwHTTPStream invalid HTTP reply header line.",
// "TwHTTPStream reading HTTP reply header.", "Requested HTTP header not found." (code 513);
// "Could not load a line from stream." (code 256) at the end of the body. A status outside 2xx
// is no failure: PerformRequest returns false.
//
// One thread at a time; every call blocks that thread up to the time-out.
class TwHTTPStream : public TwTCPClient {
public:
    static constexpr int MethodGet = 0;
    static constexpr int MethodPost = 1;
    // Port of a request whose address names none.
    static constexpr std::uint16_t DefaultPort = 80;
    // Limit of the reply header and of the reply body a new stream starts with: 16 MiB.
    static constexpr std::int64_t DefaultReplyLimit = std::int64_t{16} * 1024 * 1024;

    // An unconnected stream: status -1, method GET, everything else empty.
    TwHTTPStream();
    ~TwHTTPStream() override;

    // Prepares a GET of path (beginning with "/") whose query is the form-encoded fields (null:
    // no query), and connects to host:port.
    void Open(const TwString& host, const TwString& path, const TwList<TwHTTPField*>* fields,
              std::uint16_t port = DefaultPort);
    // Prepares a POST of path whose body is the form-encoded fields, and connects.
    void BeginRequest(const TwString& host, const TwString& path,
                      const TwList<TwHTTPField*>* fields, std::uint16_t port = DefaultPort);
    // Prepares a GET of a whole address ("http://host:port/path?query"; the query is sent as
    // it stands) and connects.
    void OpenAddress(const TwString& address);

    // Sends the prepared request and reads the reply header; true when the final status is 2xx.
    // A 3xx reply is followed while redirects is above 0 (each one a new connection, the query
    // dropped); a POST is sent again with its body to the same server, but becomes a GET without
    // body when the redirect leads to another host or port. The reply header list keeps the
    // headers of the replies before.
    bool PerformRequest(int redirects);

    // Reads a status line and header lines up to the empty line from source, as PerformRequest
    // does from the connection: sets the status, reason and content length, appends the headers
    // (AddHeader) and sorts the list by name. At most GetReplyLimit() bytes are read. Throws the
    // reply header failures.
    void ReadReplyHeader(TwStream& source);

    // The value of a reply header, the name compared without ASCII case; of several headers of
    // that name the one that came last. None throws "Requested HTTP header not found.".
    TwString GetHeader(const TwString& name) const;

    // One line of the body as 8-bit text, each byte one character; carriage returns dropped, a
    // line feed or a zero byte ends the line. At the end of the body throws "Could not load a
    // line from stream." (code 256).
    TwString ReadLine();
    using TwTCPClient::ReadLine;

    // After the header: body bytes, counted against the reply limit; 0 at the end of the body.
    std::int32_t Read(void* buffer, std::int32_t count) override;
    // The reply's Content-Length (0 when the reply had none).
    std::int64_t GetSize() override { return contentLength; }
    // Appends a reply header record.
    virtual void AddHeader(const TwString& name, const TwString& value);

    int GetStatus() const noexcept { return status; }
    const TwString& GetReason() const noexcept { return reason; }
    int GetMethod() const noexcept { return method; }
    const TwString& GetHost() const noexcept { return host; }
    const TwString& GetPath() const noexcept { return path; }
    const TwString& GetQuery() const noexcept { return query; }
    std::uint16_t GetRequestPort() const noexcept { return port; }
    // Extra request header lines, written in order after "Connection: Close".
    TwList<TwHTTPField>& GetRequestHeaders() noexcept { return requestHeaders; }
    const TwList<TwHTTPField>& GetReplyHeaders() const noexcept { return replyHeaders; }

    // Largest reply header and largest reply body in bytes (at least 1).
    void SetReplyLimit(std::int64_t bytes) noexcept { replyLimit = bytes < 1 ? 1 : bytes; }
    std::int64_t GetReplyLimit() const noexcept { return replyLimit; }

private:
    void Prepare(int newMethod, const TwString& newHost, const TwString& newPath,
                 std::uint16_t newPort);
    void ConnectToServer();
    void SendRequest();

    TwList<TwHTTPField> requestHeaders;
    TwList<TwHTTPField> replyHeaders;
    TwString host;
    TwString path;
    TwString query;
    std::uint16_t port = DefaultPort;
    TwMemoryStream body;
    std::int64_t contentLength = 0;
    int status = -1;
    TwString reason;
    int method = MethodGet;
    std::int64_t replyLimit = DefaultReplyLimit;
    // Body bytes handed out since the header ended; counting starts with the body.
    bool readingBody = false;
    std::int64_t bodyBytes = 0;
};

// Splits an address into host, path (from the first "/" on, "/" when there is none) and port
// (the number after ":" in the host; none, 0 or unreadable gives 80). A scheme up to "://" is
// dropped without being examined.
void SplitURL(const TwString& address, TwString& host, TwString& path, std::uint16_t& port);

// Replaces every character whose low byte is 0x00-0x20 or 0x80-0xFF by "%" and the two
// upper-case hexadecimal digits of that byte; other characters stay.
TwString EncodeURLPath(const TwString& text);

// The text's UTF-8 bytes with every byte other than "a"-"z", "A"-"Z" and "0"-"9" written as "%"
// and two upper-case hexadecimal digits (a blank is %20, U+00E9 is %C3%A9).
TwString EncodeFormValue(const TwString& text);

// The path a relative redirect location leads to from path: the location joined to the
// directory of path ("/dir/page.php" and "next.php" give "/dir/next.php", ".." steps up); a
// location beginning with "/" is the new path itself. The result always begins with "/".
TwString ResolveRedirectPath(const TwString& path, const TwString& location);
