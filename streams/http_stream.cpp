// The HTTP client stream: request writing, reply header parsing, redirects and body reading.
#include "streams/http_stream.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/encoding/codec_reader.h"
#include "foundation/encoding/codec_writer.h"
#include "foundation/string/conversion.h"
#include "foundation/text/binary_search.h"
#include "streams/path.h"

#include <algorithm>
#include <limits>

namespace {

// Sends a GET or POST over the TCP connection, parses the reply header and then serves the body
// through Read. Open, BeginRequest and OpenAddress connect and store the request without sending
// it; PerformRequest sends it, follows redirects and leaves the connection at the start of the
// body. The readingBody flag separates the phases: while it is false, Read goes straight to the
// TCP client, and once it is true, Read counts bodyBytes against replyLimit.
constexpr char HexDigits[] = "0123456789ABCDEF";
// Size of the pieces in which a body line is read.
constexpr int LinePieceSize = 256;
// Buffer of the request writer: the whole request header normally goes out in one send.
constexpr int RequestBufferSize = 1024;
// The status code is the three characters after the first blank of the status line.
constexpr int StatusDigits = 3;

[[noreturn]] void ThrowReply(const char* message) {
    TwThrowTranslated(message, TwHTTPErrorCode);
}

[[noreturn]] void ThrowTooLarge() {
    ThrowReply("The HTTP reply is larger than allowed.");
}

// Writes one byte as three characters, so 0xE9 becomes "%E9". The masks keep both table indexes
// within 0 to 15.
void AppendPercent(TwString& out, unsigned byte) {
    const char16_t escape[3] = {u'%', static_cast<char16_t>(HexDigits[(byte >> 4) & 0xF]),
                                static_cast<char16_t>(HexDigits[byte & 0xF])};
    out.AppendChars(escape, 3);
}

bool IsFormSafe(unsigned byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9');
}

// "name=value" pairs joined by "&", both sides form-encoded.
TwString EncodeFields(const TwList<TwHTTPField*>* fields) {
    TwString text;
    if (fields == nullptr) {
        return text;
    }
    bool first = true;
    for (const TwHTTPField* field : *fields) {
        // Null entries are skipped before the separator is handled, so they leave no stray "&".
        // The fields a = "1" and b = "x y" give "a=1&b=x%20y".
        if (field == nullptr) {
            continue;
        }
        if (!first) {
            text.AppendLiteral("&");
        }
        first = false;
        text.Append(EncodeFormValue(field->name));
        text.AppendLiteral("=");
        text.Append(EncodeFormValue(field->value));
    }
    return text;
}

// A decimal number of up to 18 digits after optional blanks; anything else gives -1.
std::int64_t ParseDecimal(const TwString& text) {
    int count = 0;
    const std::int64_t value = ParseInteger(text, 10, &count);
    constexpr int MaxDigits = 18; // stays below the 64-bit limit
    // The count must equal the text's length, so trailing characters as in "80x" are rejected.
    // Callers take -1 as "not a number", which is why negative values are refused as well.
    if (count == 0 || count > MaxDigits || count != text.GetLength() || value < 0) {
        return -1;
    }
    return value;
}

// The bytes a header parse takes from its source, counted against the reply limit.
class LimitedSource : public TwStream {
public:
    LimitedSource(TwStream& source, std::int64_t limit) : source(source), limit(limit) {}

    // Exactly limit bytes are allowed; the read that takes the total past it throws. The count
    // belongs to one header parse, so each redirect's header starts again from 0.
    std::int32_t Read(void* buffer, std::int32_t count) override {
        const std::int32_t got = source.Read(buffer, count);
        if (got > 0) {
            total += got;
            if (total > limit) {
                ThrowTooLarge();
            }
        }
        return got;
    }

private:
    TwStream& source;
    std::int64_t limit;
    std::int64_t total = 0;
};

} // namespace

// Free functions -------------------------------------------------------------------------------

void SplitURL(const TwString& address, TwString& host, TwString& path, std::uint16_t& port) {
    TwString rest = address;
    const int scheme = rest.FindNoCase("://");
    if (scheme >= 0) {
        rest = rest.Substring(scheme + 3, TwString::WholeString);
    }
    const int slash = rest.IndexOf(u'/');
    if (slash >= 0) {
        host = rest.Substring(0, slash);
        path = rest.Substring(slash, TwString::WholeString);
    } else {
        host = rest;
        path = "/";
    }
    port = TwHTTPStream::DefaultPort;
    const int colon = host.IndexOf(u':');
    if (colon >= 0) {
        const std::int64_t number = ParseDecimal(host.Substring(colon + 1, TwString::WholeString));
        // A port that is no number, is 0 or exceeds 65535 leaves DefaultPort in place without an
        // error, and the host is still cut at the colon.
        if (number > 0 && number <= std::numeric_limits<std::uint16_t>::max()) {
            port = static_cast<std::uint16_t>(number);
        }
        host = host.Substring(0, colon);
    }
}

TwString EncodeURLPath(const TwString& text) {
    TwString out;
    out.Reserve(text.GetLength());
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t unit = text[i];
        // As a signed value, a low byte from 0x80 to 0xFF is negative, so the single comparison
        // escapes it along with control characters and the blank. U+00E9 becomes "%E9", while "/"
        // and "?" pass unchanged.
        const auto low = static_cast<signed char>(unit & 0xFF);
        if (low <= ' ') {
            AppendPercent(out, static_cast<unsigned>(unit & 0xFF));
        } else {
            out.AppendChars(&unit, 1);
        }
    }
    return out;
}

TwString EncodeFormValue(const TwString& text) {
    // Escapes work on UTF-8 bytes, so one character can give several: U+00E9 becomes "%C3%A9".
    // Everything but ASCII letters and digits is escaped, so "&" and "=" inside a value cannot be
    // taken for separators.
    const TwCharBuffer utf8 = text.ToUTF8(false);
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.GetChars());
    TwString out;
    out.Reserve(utf8.GetSize());
    for (int i = 0; i < utf8.GetSize(); ++i) {
        if (IsFormSafe(bytes[i])) {
            const char16_t unit = bytes[i];
            out.AppendChars(&unit, 1);
        } else {
            AppendPercent(out, bytes[i]);
        }
    }
    return out;
}

// URL paths split and join as the textual path functions do: no file-system rule is involved.
TwString ResolveRedirectPath(const TwString& path, const TwString& location) {
    // A location that starts with a slash replaces the whole path. Any other is joined to the
    // folder of the current path, and the result is given a leading slash if it lacks one, since
    // the request line needs it.
    if (!location.IsEmpty() && location[0] == u'/') {
        return location;
    }
    TwString resolved = CombinePath(GetPathDirectory(path), location);
    if (resolved.IsEmpty() || resolved[0] != u'/') {
        resolved = ConcatLiteral("/", resolved);
    }
    return resolved;
}

// TwHTTPStream -------------------------------------------------------------------------------

TwHTTPStream::TwHTTPStream() = default;

TwHTTPStream::~TwHTTPStream() {
    reason.Release();
    query.Release();
    path.Release();
    host.Release();
    requestHeaders.Clear();
    replyHeaders.Clear();
    body.Clear();
}

void TwHTTPStream::Prepare(int newMethod, const TwString& newHost, const TwString& newPath,
                           std::uint16_t newPort) {
    // The status stays -1 until a reply header has been parsed.
    status = -1;
    method = newMethod;
    host = newHost;
    path = newPath;
    port = newPort;
    // Query and body are emptied here, so callers must fill them after Prepare, not before. The
    // request headers are not touched and go out with the next request too.
    query.Clear();
    body.Clear();
    readingBody = false;
    ConnectToServer();
}

void TwHTTPStream::ConnectToServer() {
    // Must be false before the new connection is used, or reply header bytes would be counted as
    // body.
    readingBody = false;
    Connect(port, host);
    SetBlocking(true);
}

void TwHTTPStream::Open(const TwString& newHost, const TwString& newPath,
                        const TwList<TwHTTPField*>* fields, std::uint16_t newPort) {
    Prepare(MethodGet, newHost, newPath, newPort);
    query = EncodeFields(fields);
}

void TwHTTPStream::BeginRequest(const TwString& newHost, const TwString& newPath,
                                const TwList<TwHTTPField*>* fields, std::uint16_t newPort) {
    Prepare(MethodPost, newHost, newPath, newPort);
    // Only stored here. SendRequest measures the body when it sends, so Content-Length matches
    // whatever the body holds by then.
    body.WriteString(EncodeFields(fields));
}

void TwHTTPStream::OpenAddress(const TwString& address) {
    TwString newHost;
    TwString newPath;
    std::uint16_t newPort = DefaultPort;
    SplitURL(address, newHost, newPath, newPort);
    const int question = newPath.IndexOf(u'?');
    TwString newQuery;
    if (question >= 0) {
        // Kept without the question mark, which SendRequest puts back. The text goes out as given,
        // without the encoding that Open applies to its fields.
        newQuery = newPath.Substring(question + 1, TwString::WholeString);
        newPath = newPath.Substring(0, question);
    }
    Prepare(MethodGet, newHost, newPath, newPort);
    query = newQuery;
}

void TwHTTPStream::SendRequest() {
    TwCodecWriter writer(*this, "utf-8", RequestBufferSize);
    TwString line;
    if (method == MethodPost) {
        line = ConcatLiteral("POST ", EncodeURLPath(path));
        // With HTTP/1.0 and "Connection: Close" the server marks the end of the body by closing
        // the connection, so Read can deliver bytes until the end without decoding chunks.
        line.AppendLiteral(" HTTP/1.0\r\n");
        line.AppendLiteral("Content-Type: application/x-www-form-urlencoded\r\n");
        line.AppendLiteral("Content-Length: ");
        line.Append(Int64ToString(body.GetSize()));
        line.AppendLiteral("\r\n");
    } else {
        line = ConcatLiteral("GET ", EncodeURLPath(path));
        if (!query.IsEmpty()) {
            line.AppendLiteral("?");
            line.Append(query);
        }
        line.AppendLiteral(" HTTP/1.0\r\n");
    }
    line.AppendLiteral("Host: ");
    line.Append(host);
    line.AppendLiteral(":");
    line.Append(Int32ToString(port));
    line.AppendLiteral("\r\nConnection: Close\r\n");
    for (const TwHTTPField& field : requestHeaders) {
        line.Append(field.name);
        line.AppendLiteral(": ");
        line.Append(field.value);
        line.AppendLiteral("\r\n");
    }
    line.AppendLiteral("\r\n");
    writer.Write(line);
    // The body goes to the connection directly and not through the writer, so the buffered header
    // has to be sent before it.
    writer.Flush();
    if (body.GetSize() > 0) {
        // Filling the body leaves its position at the end. The rewind also lets a redirect send
        // the same form again.
        body.Seek(0, FromStart);
        body.CopyStream(*this);
    }
}

void TwHTTPStream::ReadReplyHeader(TwStream& source) {
    LimitedSource limited(source, replyLimit);
    // The reader takes its input in pieces of 1, so it does not read past the blank line; bytes
    // fetched beyond that would be missing from the body.
    TwCodecReader reader(limited, "utf-8", 1);
    TwString line;
    if (!reader.ReadLine(line)) {
        ThrowReply("Invalid HTTP reply header.");
    }
    const int blank = line.IndexOf(u' ');
    if (blank < 0) {
        ThrowReply("Invalid HTTP reply header line.");
    }
    // In "HTTP/1.0 200 OK" the blank is at 8, the code is taken from 9 to 11, and the rest,
    // trimmed to "OK", becomes the reason. The length test is needed because a short code such as
    // "20" would parse as a number.
    const std::int64_t code = ParseDecimal(line.Substring(blank + 1, StatusDigits));
    if (code < 0 || line.GetLength() < blank + 1 + StatusDigits) {
        ThrowReply("Invalid HTTP reply header line.");
    }
    status = static_cast<int>(code);
    reason = line.Substring(blank + 1 + StatusDigits, TwString::WholeString).Trimmed();
    contentLength = 0;
    for (;;) {
        if (!reader.ReadLine(line)) {
            ThrowReply("TwHTTPStream reading HTTP reply header.");
        }
        if (line.IsEmpty()) {
            break;
        }
        const int colon = line.IndexOf(u':');
        if (colon < 0) {
            ThrowReply("TwHTTPStream invalid HTTP reply header line.");
        }
        const TwString name = line.Substring(0, colon).Trimmed();
        const TwString value = line.Substring(colon + 1, TwString::WholeString).Trimmed();
        AddHeader(name, value);
        if (TwString::Compare(name, "Content-length") == 0) {
            // A malformed length gives -1 from ParseDecimal and is stored as 0, the same as a
            // missing header.
            contentLength = std::max<std::int64_t>(ParseDecimal(value), 0);
        }
    }
    // Stable: headers of one name stay in arrival order, so the last one is the newest.
    std::stable_sort(replyHeaders.begin(), replyHeaders.end(),
                     [](const TwHTTPField& a, const TwHTTPField& b) {
                         return TwString::Compare(a.name, b.name) < 0;
                     });
}

bool TwHTTPStream::PerformRequest(int redirects) {
    for (;;) {
        readingBody = false;
        // The header is sent and parsed with readingBody false. The flag is set and the count
        // reset only after the blank line, so the limit for the body starts at its first byte.
        SendRequest();
        ReadReplyHeader(*this);
        readingBody = true;
        bodyBytes = 0;
        // With redirects at 2, up to three requests are sent. When none are left, a 3xx reply is
        // returned as false with its header and body available.
        if (redirects <= 0 || status / 100 != 3) {
            return status / 100 == 2;
        }
        // Throws when no Location header is stored, so such a 3xx reply ends the request with an
        // exception.
        const TwString location = GetHeader("Location");
        if (location.FindNoCase("://") >= 0) {
            TwString newHost;
            TwString newPath;
            std::uint16_t newPort = DefaultPort;
            SplitURL(location, newHost, newPath, newPort);
            // Compared before host and port are overwritten below. A redirect within the same
            // server keeps the method and sends the form again.
            if (method == MethodPost &&
                (TwString::Compare(newHost, host) != 0 || newPort != port)) {
                // The form was meant for the first server only.
                method = MethodGet;
                body.Clear();
            }
            host = newHost;
            path = newPath;
            port = newPort;
        } else {
            path = ResolveRedirectPath(path, location);
        }
        // The new path carries its own query, as in "/a?x=1", and EncodeURLPath lets the "?"
        // through. Keeping the old query would append a second one.
        query.Clear();
        ConnectToServer();
        --redirects;
    }
}

TwString TwHTTPStream::GetHeader(const TwString& name) const {
    // The binary search needs the list sorted by name, which ReadReplyHeader does after its last
    // AddHeader. It may land on any of several equal names, so the loop below moves on to the
    // last, which is the newest.
    int found = BinarySearchByName(0, replyHeaders.Count() - 1, replyHeaders.Items(), name);
    if (found < 0) {
        ThrowReply("Requested HTTP header not found.");
    }
    while (found + 1 < replyHeaders.Count() &&
           TwString::Compare(replyHeaders[found + 1].name, name) == 0) {
        ++found;
    }
    return replyHeaders[found].value;
}

void TwHTTPStream::AddHeader(const TwString& name, const TwString& value) {
    replyHeaders.Append(TwHTTPField{name, value});
}

std::int32_t TwHTTPStream::Read(void* buffer, std::int32_t count) {
    if (!readingBody || count <= 0) {
        return TwTCPClient::Read(buffer, count);
    }
    const std::int64_t room = replyLimit - bodyBytes;
    // Asks for no more than the limit still allows. With a limit of 100 and 90 bytes read, a
    // request for 50 becomes 10; if all 10 arrive, the probe below decides between a body of
    // exactly 100 bytes and one that is too large.
    const auto wanted = static_cast<std::int32_t>(std::min<std::int64_t>(count, room));
    const std::int32_t got = wanted > 0 ? TwTCPClient::Read(buffer, wanted) : 0;
    bodyBytes += got;
    // A short read skips the probe, since the limit has not been reached and the next call can go
    // on.
    if (got == wanted && wanted < count) {
        // At the limit with more asked for: any further byte is one too many.
        std::uint8_t probe = 0;
        if (TwTCPClient::Read(&probe, 1) > 0) {
            ThrowTooLarge();
        }
    }
    return got;
}

TwString TwHTTPStream::ReadLine() {
    TwString line;
    char piece[LinePieceSize];
    bool readAny = false;
    for (;;) {
        const int result = ReadLine(piece, LinePieceSize);
        // The end is an error only when nothing was read before it. After an earlier piece it just
        // finishes the line, and the text gathered so far is returned.
        if (result == LineAtEnd && !readAny) {
            TwThrowTranslated("Could not load a line from stream.", TwExceptionCodeEndOfData);
        }
        readAny = true;
        line.Append(TwString::FromChars(piece));
        // Only LineTruncated means that the line was longer than the buffer; the loop then fetches
        // the next piece and appends it.
        if (result != LineTruncated) {
            return line;
        }
    }
}
