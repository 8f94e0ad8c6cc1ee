// Tests of TwSocketStream over loopback connections: reads, writes, end of data and time-outs.
#include "streams/socket_stream.h"

#include "streams/tcp_client.h"
#include "testing/expect_failure.h"
#include "testing/loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Connection time-out of these tests: short, so that a failure cannot hang the run.
constexpr int TestTimeoutMilliseconds = 1000;

struct ConnectedClient {
    explicit ConnectedClient(const TwLoopbackServer& server) {
        client.SetTimeout(TestTimeoutMilliseconds);
        client.Connect(server.GetPort(), "127.0.0.1");
    }
    TwTCPClient client;
};

TEST(TwSocketStreamTest, UnconnectedStreamFails) {
    TwSocketStream stream;
    char buffer[4];
    ExpectFailure([&] { stream.Read(buffer, 4); },
                  "The network socket stream has not been initialized.", 512);
    ExpectFailure([&] { stream.Write("abc", 3); }, "Could not write to socket stream.", 512);
    EXPECT_TRUE(stream.IsOpen());
}

TEST(TwSocketStreamTest, ServicesNotOffered) {
    TwSocketStream stream;
    const struct {
        const char* service;
        std::function<void()> call;
    } cases[] = {
        {"get stream position", [&] { (void)stream.GetPosition(); }},
        {"flush stream", [&] { stream.Flush(); }},
        {"end of stream test", [&] { (void)stream.IsEOF(); }},
        {"truncate stream", [&] { stream.Truncate(); }},
        {"stream size detection", [&] { (void)stream.GetSize(); }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.service);
        ExpectFailure(entry.call,
                      std::string("Service \"") + entry.service + "\" is not implemented.", 1);
    }
}

TEST(TwSocketStreamTest, ShortReadAtCloseThenEndOfData) {
    const std::string forty(40, 'x');
    TwLoopbackServer server([&](TwLoopbackConnection& connection) { connection.Send(forty); });
    ConnectedClient connected(server);
    char buffer[100] = {};
    EXPECT_EQ(connected.client.Read(buffer, 0), 0);
    EXPECT_EQ(connected.client.Read(buffer, 100), 40);
    EXPECT_EQ(std::string(buffer, 40), forty);
    // The end of the connection reads as 0 bytes, as every stream reports its end.
    EXPECT_EQ(connected.client.Read(buffer, 100), 0);
    EXPECT_EQ(connected.client.Read(buffer, 1), 0);
}

TEST(TwSocketStreamTest, ReadWaitsForTheWholeCount) {
    TwLoopbackServer server([](TwLoopbackConnection& connection) {
        connection.Send("abc");
        connection.Pause(50);
        connection.Send("defgh");
    });
    ConnectedClient connected(server);
    char buffer[8];
    ASSERT_EQ(connected.client.Read(buffer, 8), 8);
    EXPECT_EQ(std::string(buffer, 8), "abcdefgh");
}

TEST(TwSocketStreamTest, LinesAndForwardSeek) {
    TwLoopbackServer server(
        [](TwLoopbackConnection& connection) { connection.Send("skip:ab\r\ncd\nlast"); });
    ConnectedClient connected(server);
    connected.client.Seek(5, TwStream::FromCurrent);
    char line[16];
    EXPECT_EQ(connected.client.ReadLine(line, sizeof(line)), TwStream::LineRead);
    EXPECT_STREQ(line, "ab");
    EXPECT_EQ(connected.client.ReadLine(line, sizeof(line)), TwStream::LineRead);
    EXPECT_STREQ(line, "cd");
    EXPECT_EQ(connected.client.ReadLine(line, sizeof(line)), TwStream::LineRead);
    EXPECT_STREQ(line, "last");
    EXPECT_EQ(connected.client.ReadLine(line, sizeof(line)), TwStream::LineAtEnd);
}

TEST(TwSocketStreamTest, WriteReachesThePeer) {
    std::string received;
    TwLoopbackServer server(
        [&](TwLoopbackConnection& connection) { received = connection.ReadAvailable(500); });
    {
        ConnectedClient connected(server);
        connected.client.Write("", 0);
        connected.client.WriteString("hello ");
        connected.client.WriteLine("world");
    }
    ASSERT_TRUE(server.WaitForHandled(1, 2000));
    EXPECT_EQ(received, "hello world\n");
}

TEST(TwSocketStreamTest, SilentPeerTimesOut) {
    TwLoopbackServer server([](TwLoopbackConnection& connection) { connection.Pause(5000); });
    TwTCPClient client;
    constexpr int ShortTimeout = 100;
    client.SetTimeout(ShortTimeout);
    client.Connect(server.GetPort(), "127.0.0.1");
    char buffer[4];
    const auto start = std::chrono::steady_clock::now();
    ExpectFailure([&] { client.Read(buffer, 4); }, "The network connection timed out.", 512);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(TwSocketStreamTest, WritingToAClosedPeerFailsWithoutSignal) {
    TwLoopbackServer server([](TwLoopbackConnection&) {});
    ConnectedClient connected(server);
    ASSERT_TRUE(server.WaitForHandled(1, 2000));
    // The first sends may still be buffered; once the peer's reset arrives, send fails. A
    // SIGPIPE would end the test program here.
    const std::string block(64 * 1024, 'z');
    bool failed = false;
    for (int attempt = 0; attempt < 50 && !failed; ++attempt) {
        try {
            connected.client.Write(block.data(), static_cast<std::int32_t>(block.size()));
        } catch (const TwException& exception) {
            failed = true;
            EXPECT_EQ(exception.GetCode(), 512);
            const TwString message = exception.GetMessage();
            EXPECT_TRUE(message == "All data were not sent before target disconnected." ||
                        message == "Not all data have been sent.")
                << message;
        }
    }
    EXPECT_TRUE(failed);
}

} // namespace
