// Tests of TwHTTPStream against the loopback HTTP server: exact request bytes, reply headers,
// body lines, redirects, time-outs and size limits; and the address and encoding helpers.
#include "streams/http_stream.h"

#include "streams/memory_stream.h"
#include "testing/expect_failure.h"
#include "testing/loopback_server.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Bounds the waits on both sides, in the stream and for the server, so that a missing answer fails
// a test instead of hanging it.
constexpr int TestTimeoutMilliseconds = 2000;

// Reads the rest of the body with Read.
std::string ReadBody(TwStream& stream) {
    std::string body;
    char buffer[1000];
    std::int32_t got;
    // Over a network a read may deliver any part of the body; 0 marks its end, so the pieces are
    // collected until then.
    while ((got = stream.Read(buffer, sizeof(buffer))) > 0) {
        body.append(buffer, static_cast<std::size_t>(got));
    }
    return body;
}

// Pairs a stream with a server on the loopback address. A test queues the replies, performs a
// request and then compares the bytes that the server received.
class TwHTTPStreamTest : public ::testing::Test {
protected:
    // The values hold a space and an '&', which would break a query or form if they were sent
    // unencoded. The list stores pointers to member fields, which stay valid as long as the list.
    TwHTTPStreamTest() {
        stream.SetTimeout(TestTimeoutMilliseconds);
        fieldA.name = "a";
        fieldA.value = "x y";
        fieldB.name = "b";
        fieldB.value = "1&2";
        fields.Append(&fieldA);
        fields.Append(&fieldB);
    }

    // The port is known only at run time, so the expected Host line has to be put together from
    // it.
    std::string HostLine() const {
        return "Host: 127.0.0.1:" + std::to_string(server.GetPort()) + "\r\n";
    }
    TwString ServerAddress(const std::string& path) const {
        const std::string address = "http://127.0.0.1:" + std::to_string(server.GetPort()) + path;
        return TwString::FromChars(address.c_str());
    }
    // Waits until the server has answered that many requests before copying them. A failed wait
    // does not end the test, so callers check the size before they index.
    std::vector<TwLoopbackHTTPServer::Request> Requests(int count) {
        EXPECT_TRUE(server.WaitForAnswered(count, TestTimeoutMilliseconds));
        return server.GetRequests();
    }

    // Declared before the stream and therefore destroyed after it, so the client side goes first.
    TwLoopbackHTTPServer server;
    TwHTTPStream stream;
    TwHTTPField fieldA;
    TwHTTPField fieldB;
    TwList<TwHTTPField*> fields;
};

TEST_F(TwHTTPStreamTest, GetSendsEncodedQueryAndCrLfLines) {
    server.AddReply(TwLoopbackHTTPServer::MakeReply(200, "OK", "hello"));
    // Prepares a GET; the fields go into the query. PerformRequest then sends it, and its argument
    // is the number of redirects it may follow.
    stream.Open("127.0.0.1", "/p", &fields, server.GetPort());
    EXPECT_TRUE(stream.PerformRequest(1));
    const auto requests = Requests(1);
    ASSERT_EQ(requests.size(), 1u);
    // Compared as raw bytes: the space becomes %20 and the '&' inside a value %26, while the '&'
    // between the fields stays.
    EXPECT_EQ(requests[0].raw,
              "GET /p?a=x%20y&b=1%262 HTTP/1.0\r\n" + HostLine() + "Connection: Close\r\n\r\n");
    EXPECT_EQ(stream.GetStatus(), 200);
    EXPECT_EQ(stream.GetReason(), TwString("OK"));
    EXPECT_EQ(ReadBody(stream), "hello");
}

TEST_F(TwHTTPStreamTest, PostSendsEncodedBody) {
    server.AddReply(TwLoopbackHTTPServer::MakeReply(200, "OK", ""));
    // The same fields now travel in the body of a POST. "a=x%20y&b=1%262" has 7 + 1 + 7 = 15
    // characters, the Content-Length expected below.
    stream.BeginRequest("127.0.0.1", "/p", &fields, server.GetPort());
    EXPECT_TRUE(stream.PerformRequest(1));
    const auto requests = Requests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].raw, "POST /p HTTP/1.0\r\n"
                               "Content-Type: application/x-www-form-urlencoded\r\n"
                               "Content-Length: 15\r\n" +
                                   HostLine() + "Connection: Close\r\n\r\na=x%20y&b=1%262");
}

TEST_F(TwHTTPStreamTest, UserTextCannotAddFields) {
    // The reply echoes the request body, so the test can read what was sent from the stream
    // itself.
    server.SetResponder([](const TwLoopbackHTTPServer::Request& request) {
        return TwLoopbackHTTPServer::Reply{
            TwLoopbackHTTPServer::MakeReply(200, "OK", request.body)};
    });
    // The value tries to smuggle in a second field. With '&' sent as %26 and '=' as %3D it stays
    // one value; the accented letter becomes its two UTF-8 bytes, C3 and A9.
    TwHTTPField note{"note", u"caf\u00e9&admin=1"};
    TwList<TwHTTPField*> one;
    one.Append(&note);
    stream.BeginRequest("127.0.0.1", "/submit", &one, server.GetPort());
    ASSERT_TRUE(stream.PerformRequest(0));
    EXPECT_EQ(ReadBody(stream), "note=caf%C3%A9%26admin%3D1");
}

TEST_F(TwHTTPStreamTest, PathAndExtraHeaderLines) {
    server.AddReply(TwLoopbackHTTPServer::MakeReply(200, "OK", ""));
    // Added header lines come after the built-in ones, in front of the blank line that ends the
    // header.
    stream.GetRequestHeaders().Append(TwHTTPField{"User-Agent", "Quillbox"});
    // In a path the accented letter is sent as the single byte %E9, unlike in a form value, where
    // it is encoded as UTF-8.
    stream.Open("127.0.0.1", u"/a b/\u00e9", nullptr, server.GetPort());
    stream.PerformRequest(0);
    const auto requests = Requests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].raw, "GET /a%20b/%E9 HTTP/1.0\r\n" + HostLine() +
                                   "Connection: Close\r\nUser-Agent: Quillbox\r\n\r\n");
}

TEST_F(TwHTTPStreamTest, ReplyHeadersSizeAndBodyLines) {
    // Deliberately untidy: extra spaces around the reason, mixed case in a header name and a
    // header without a value.
    server.AddReply("HTTP/1.1 200  Fine  \r\nServer: test\r\ncontent-LENGTH: 12\r\n"
                    "X-Empty:\r\n\r\nline 1\r\n\r\nend");
    stream.OpenAddress(ServerAddress("/data.txt?v=2"));
    // The query is split from the path when the address is opened, and joined again in the request
    // target checked at the end.
    EXPECT_EQ(stream.GetPath(), TwString("/data.txt"));
    EXPECT_EQ(stream.GetQuery(), TwString("v=2"));
    ASSERT_TRUE(stream.PerformRequest(0));
    EXPECT_EQ(stream.GetReason(), TwString("Fine"));
    EXPECT_EQ(stream.GetSize(), 12);
    // Header names are found regardless of case. A header with an empty value counts as present,
    // whereas a missing one throws.
    EXPECT_EQ(stream.GetHeader("SERVER"), TwString("test"));
    EXPECT_EQ(stream.GetHeader("x-empty"), TwString(""));
    ExpectFailure([&] { (void)stream.GetHeader("Location"); }, "Requested HTTP header not found.",
                  513);
    // ReadLine removes the line ending and returns an empty line as an empty string. The last line
    // needs no ending; only a read after it fails, so "empty" and "finished" stay distinct.
    EXPECT_EQ(stream.ReadLine(), TwString("line 1"));
    EXPECT_EQ(stream.ReadLine(), TwString(""));
    EXPECT_EQ(stream.ReadLine(), TwString("end"));
    ExpectFailure([&] { (void)stream.ReadLine(); }, "Could not load a line from stream.", 256);
    EXPECT_EQ(Requests(1).at(0).target, "/data.txt?v=2");
}

TEST_F(TwHTTPStreamTest, LongBodyLineAndNoContentLength) {
    // The long line must come back whole, and it ends in a bare line feed without a carriage
    // return.
    const std::string longLine(700, 'q');
    server.AddReply("HTTP/1.0 404 Not Found\r\n\r\n" + longLine + "\n");
    stream.Open("127.0.0.1", "/missing", nullptr, server.GetPort());
    // A 404 is reported by the return value and not by an exception; status and body can still be
    // read. Without a Content-Length the size is 0, although there is a body.
    EXPECT_FALSE(stream.PerformRequest(1));
    EXPECT_EQ(stream.GetStatus(), 404);
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(Utf8(stream.ReadLine()), longLine);
}

TEST_F(TwHTTPStreamTest, RelativeRedirectFollowedOnce) {
    // A location without a leading slash is resolved against the folder of the request:
    // "/dir/page.php" and "next.php" give "/dir/next.php".
    server.AddReply(TwLoopbackHTTPServer::MakeReply(302, "Found", "", "Location: next.php\r\n"));
    server.AddReply(TwLoopbackHTTPServer::MakeReply(301, "Moved", "", "Location: /again\r\n"));
    stream.Open("127.0.0.1", "/dir/page.php", &fields, server.GetPort());
    // The second 3xx reply finds no redirect left.
    EXPECT_FALSE(stream.PerformRequest(1));
    EXPECT_EQ(stream.GetStatus(), 301);
    const auto requests = Requests(2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/dir/page.php?a=x%20y&b=1%262");
    // The query is dropped on the way.
    EXPECT_EQ(requests[1].raw,
              "GET /dir/next.php HTTP/1.0\r\n" + HostLine() + "Connection: Close\r\n\r\n");
}

TEST_F(TwHTTPStreamTest, LaterRedirectUsesTheNewestLocation) {
    server.AddReply(TwLoopbackHTTPServer::MakeReply(302, "Found", "", "Location: /first\r\n"));
    server.AddReply(TwLoopbackHTTPServer::MakeReply(302, "Found", "", "Location: /second\r\n"));
    server.AddReply(TwLoopbackHTTPServer::MakeReply(200, "OK", "done"));
    stream.Open("127.0.0.1", "/start", nullptr, server.GetPort());
    EXPECT_TRUE(stream.PerformRequest(5));
    const auto requests = Requests(3);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].target, "/first");
    EXPECT_EQ(requests[2].target, "/second");
    EXPECT_EQ(ReadBody(stream), "done");
    // The headers of the earlier replies stay in the list.
    EXPECT_EQ(stream.GetHeader("Location"), TwString("/second"));
}

TEST_F(TwHTTPStreamTest, PostBodyResentOnlyToTheSameServer) {
    const std::string port = std::to_string(server.GetPort());
    // Same host and port, so the redirected request is again a POST with its body.
    server.AddReply(TwLoopbackHTTPServer::MakeReply(
        307, "Temporary", "", "Location: http://127.0.0.1:" + port + "/same\r\n"));
    server.AddReply(TwLoopbackHTTPServer::MakeReply(
        302, "Found", "", "Location: http://localhost:" + port + "/other\r\n"));
    server.AddReply(TwLoopbackHTTPServer::MakeReply(200, "OK", ""));
    stream.BeginRequest("127.0.0.1", "/form", &fields, server.GetPort());
    EXPECT_TRUE(stream.PerformRequest(2));
    const auto requests = Requests(3);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, "a=x%20y&b=1%262");
    // Another host: the form is not handed on.
    EXPECT_EQ(requests[2].raw,
              "GET /other HTTP/1.0\r\nHost: localhost:" + port + "\r\nConnection: Close\r\n\r\n");
}

TEST_F(TwHTTPStreamTest, RedirectWithoutLocationFails) {
    // A redirect is allowed here but the reply does not say where to, so the missing header
    // surfaces as an exception.
    server.AddReply(TwLoopbackHTTPServer::MakeReply(302, "Found", ""));
    stream.Open("127.0.0.1", "/", nullptr, server.GetPort());
    ExpectFailure([&] { stream.PerformRequest(1); }, "Requested HTTP header not found.", 513);
}

TEST_F(TwHTTPStreamTest, SlowServerTimesOut) {
    TwLoopbackHTTPServer::Reply slow;
    slow.bytes = TwLoopbackHTTPServer::MakeReply(200, "OK", "late");
    // Far longer than the 150 ms time-out. The bound of 2 seconds below lies between the two, so
    // passing it shows that the client gave up and did not wait for the reply.
    slow.delayMilliseconds = 5000;
    server.AddReply(slow);
    constexpr int ShortTimeout = 150;
    stream.SetTimeout(ShortTimeout);
    stream.Open("127.0.0.1", "/slow", nullptr, server.GetPort());
    const auto start = std::chrono::steady_clock::now();
    ExpectFailure([&] { stream.PerformRequest(0); }, "The network connection timed out.", 512);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(TwHTTPStreamTest, TrickleWithinTheTimeOutIsRead) {
    TwLoopbackHTTPServer::Reply trickle;
    trickle.bytes = TwLoopbackHTTPServer::MakeReply(200, "OK", "abcdef");
    // The reply arrives 8 bytes at a time with pauses of 10 ms. Such pauses are well below the
    // time-out of 500 ms, and the pieces must be put together again.
    trickle.pieceSize = 8;
    trickle.pieceDelayMilliseconds = 10;
    server.AddReply(trickle);
    stream.SetTimeout(500);
    stream.Open("127.0.0.1", "/", nullptr, server.GetPort());
    ASSERT_TRUE(stream.PerformRequest(0));
    EXPECT_EQ(ReadBody(stream), "abcdef");
}

TEST_F(TwHTTPStreamTest, BodyAboveTheLimitFails) {
    constexpr int Limit = 1000;
    // A body of exactly the limit is accepted. The header bytes do not count towards it, or the
    // sum would already be too large.
    server.AddReply(TwLoopbackHTTPServer::MakeReply(200, "OK", std::string(Limit, 'b')));
    server.AddReply(TwLoopbackHTTPServer::MakeReply(200, "OK", std::string(50 * Limit, 'b')));
    stream.SetReplyLimit(Limit);
    stream.Open("127.0.0.1", "/exact", nullptr, server.GetPort());
    ASSERT_TRUE(stream.PerformRequest(0));
    EXPECT_EQ(ReadBody(stream).size(), static_cast<std::size_t>(Limit));

    stream.Open("127.0.0.1", "/huge", nullptr, server.GetPort());
    // The request itself succeeds because the body is not read yet; the limit takes effect while
    // ReadBody is running.
    ASSERT_TRUE(stream.PerformRequest(0));
    ExpectFailure([&] { (void)ReadBody(stream); }, "The HTTP reply is larger than allowed.", 513);
}

TEST_F(TwHTTPStreamTest, HeaderAboveTheLimitFails) {
    constexpr int Limit = 1000;
    // Here the header is too large, so the failure already comes from PerformRequest, which has to
    // read it.
    server.AddReply("HTTP/1.0 200 OK\r\nX-Big: " + std::string(50 * Limit, 'h') + "\r\n\r\n");
    stream.SetReplyLimit(Limit);
    stream.Open("127.0.0.1", "/", nullptr, server.GetPort());
    ExpectFailure([&] { stream.PerformRequest(0); }, "The HTTP reply is larger than allowed.", 513);
}

TEST_F(TwHTTPStreamTest, BadHeaderOverTheNetwork) {
    server.AddReply("HTTP/1.0 200 OK\r\nno colon here\r\n\r\n");
    stream.Open("127.0.0.1", "/", nullptr, server.GetPort());
    ExpectFailure([&] { stream.PerformRequest(0); }, "TwHTTPStream invalid HTTP reply header line.",
                  513);
}

TEST(TwHTTPReplyHeaderTest, MalformedReplies) {
    // Needs no server, as ReadReplyHeader accepts any stream. The rows go from an empty reply
    // through bad status lines to bad header lines. The last two break off before the blank line
    // that has to end a header, which is an error even when the lines so far are valid.
    const struct {
        const char* reply;
        const char* message;
    } cases[] = {
        {"", "Invalid HTTP reply header."},
        {"HTTP/1.0-200-OK\r\n\r\n", "Invalid HTTP reply header line."},
        {"HTTP/1.0 2x0 OK\r\n\r\n", "Invalid HTTP reply header line."},
        {"HTTP/1.0 20", "Invalid HTTP reply header line."},
        {"HTTP/1.0 200 OK\r\nServer test\r\n\r\n", "TwHTTPStream invalid HTTP reply header line."},
        {"HTTP/1.0 200 OK\r\nServer: test\r\n", "TwHTTPStream reading HTTP reply header."},
        {"HTTP/1.0 200 OK", "TwHTTPStream reading HTTP reply header."},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.reply);
        TwMemoryStream source;
        source.WriteString(entry.reply);
        source.Seek(0, TwStream::FromStart);
        TwHTTPStream stream;
        ExpectFailure([&] { stream.ReadReplyHeader(source); }, entry.message, 513);
    }
}

TEST(TwHTTPReplyHeaderTest, HeaderLeavesTheBodyUnread) {
    TwMemoryStream source;
    // Bare line feeds are accepted as line endings in place of the usual pairs.
    source.WriteString("HTTP/1.0 301 Moved\nLocation: a\nContent-Length: x12\n\nBODY");
    source.Seek(0, TwStream::FromStart);
    TwHTTPStream stream;
    stream.ReadReplyHeader(source);
    EXPECT_EQ(stream.GetStatus(), 301);
    EXPECT_EQ(stream.GetSize(), 0); // an unreadable length counts as none
    EXPECT_EQ(stream.GetHeader("location"), TwString("a"));
    // The position must be right behind the blank line, 4 bytes before the end, so that "BODY" is
    // left for the caller.
    EXPECT_EQ(source.GetPosition(), source.GetSize() - 4);
}

TEST(TwHTTPHelpersTest, SplitURL) {
    // The scheme is cut off without affecting the port, so "ftp" also gets 80. A missing path
    // becomes "/". Ports that are 0, not a number or above 65535, such as 99999, fall back to 80.
    const struct {
        const char* address;
        const char* host;
        const char* path;
        int port;
    } cases[] = {
        {"HTTP://example.org:8080/a/b?c", "example.org", "/a/b?c", 8080},
        {"example.org", "example.org", "/", 80},
        {"example.org:0/x", "example.org", "/x", 80},
        {"example.org:junk/x", "example.org", "/x", 80},
        {"example.org:99999/x", "example.org", "/x", 80},
        {"ftp://h/", "h", "/", 80},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.address);
        TwString host;
        TwString path;
        // Starts with a value that no row expects, so a port that SplitURL left unset would be
        // noticed.
        std::uint16_t port = 1;
        SplitURL(entry.address, host, path, port);
        EXPECT_EQ(host, TwString(entry.host));
        EXPECT_EQ(path, TwString(entry.path));
        EXPECT_EQ(port, entry.port);
    }
}

TEST(TwHTTPHelpersTest, Encoding) {
    // Takes a path with its query, so '/', '?' and '=' are kept and only the space and the
    // accented letter are escaped.
    EXPECT_EQ(EncodeURLPath(u"/a b/\u00e9?q=1"), TwString("/a%20b/%E9?q=1"));
    EXPECT_EQ(EncodeURLPath(u"\u4e2d"), TwString(u"\u4e2d")); // low byte 0x2D stays as it is
    // The code of the tab is 9 and is padded to two digits, as an escape needs.
    EXPECT_EQ(EncodeURLPath(u"a\tb"), TwString("a%09b"));
    // Form values are encoded more strictly than paths: letters and digits pass, while '-', '_',
    // '.' and '~' are escaped too.
    EXPECT_EQ(EncodeFormValue("Az09 -_.~"), TwString("Az09%20%2D%5F%2E%7E"));
    EXPECT_EQ(EncodeFormValue(u"\u00e9\u4e2d"), TwString("%C3%A9%E4%B8%AD"));
    EXPECT_EQ(EncodeFormValue("a=1&b"), TwString("a%3D1%26b"));
    EXPECT_EQ(EncodeFormValue(""), TwString(""));
}

TEST(TwHTTPHelpersTest, ResolveRedirectPath) {
    // The last component of the path is dropped before the location is added, and each ".."
    // removes one more folder: "/a/b/page" becomes "/a/b/", and "../../x" leads to "/x". A
    // location with a leading slash replaces the path, and a query in it is kept.
    const struct {
        const char* path;
        const char* location;
        const char* resolved;
    } cases[] = {
        {"/dir/page.php", "next.php", "/dir/next.php"},
        {"/dir/sub/page.php", "../up.php", "/dir/up.php"},
        {"/page.php", "next.php", "/next.php"},
        {"/dir/page.php", "/root.php", "/root.php"},
        {"/a/b/page", "../../x", "/x"},
        {"/dir/page.php", "next.php?x=1", "/dir/next.php?x=1"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.location);
        EXPECT_EQ(ResolveRedirectPath(entry.path, entry.location), TwString(entry.resolved));
    }
}

} // namespace
