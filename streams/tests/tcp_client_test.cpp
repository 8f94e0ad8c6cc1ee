// Tests of TwTCPClient and TwNetEntity: numeric and named hosts, refused and timed-out connects.
#include "streams/tcp_client.h"

#include "testing/expect_failure.h"
#include "testing/loopback_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int TestTimeoutMilliseconds = 1000;

// The host is given in digits, so the address must be set while the name stays empty.
TEST(TwTCPClientTest, ConnectsToDottedAddressWithoutLookup) {
    TwLoopbackServer server([](TwLoopbackConnection& connection) { connection.Send("ok"); });
    TwTCPClient client;
    client.SetTimeout(TestTimeoutMilliseconds);
    client.Connect(server.GetPort(), "127.0.0.1");
    EXPECT_TRUE(client.GetServer().IsResolved());
    EXPECT_EQ(client.GetServer().GetAddressText(), TwString("127.0.0.1"));
    // GetAddress holds the address in network byte order, hence htonl on the expected side.
    EXPECT_EQ(client.GetServer().GetAddress(), htonl(INADDR_LOOPBACK));
    EXPECT_EQ(client.GetServer().GetPort(), server.GetPort());
    // A numeric host is taken as it stands: no name is looked up for it.
    EXPECT_TRUE(client.GetServer().GetName().IsEmpty());
    char buffer[2];
    // ASSERT rather than EXPECT: after a short read the buffer would not be filled, and the string
    // built from it below would read undefined bytes.
    ASSERT_EQ(client.Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "ok");
}

TEST(TwTCPClientTest, ConnectsToNamedHost) {
    TwLoopbackServer server([](TwLoopbackConnection&) {});
    TwTCPClient client;
    client.SetTimeout(TestTimeoutMilliseconds);
    client.Connect(server.GetPort(), "localhost");
    // This relies on the test machine resolving localhost to the IPv4 loopback address.
    EXPECT_EQ(client.GetServer().GetAddressText(), TwString("127.0.0.1"));
    EXPECT_FALSE(client.GetServer().GetName().IsEmpty());
}

TEST(TwTCPClientTest, ReverseNameOnlyForTheInternetFamily) {
    TwNetEntity entity;
    // With family 0 the address is stored and counts as resolved, but no reverse look-up fills the
    // name.
    entity.SetAddress(htonl(INADDR_LOOPBACK), 0);
    EXPECT_TRUE(entity.IsResolved());
    EXPECT_TRUE(entity.GetName().IsEmpty());
    entity.SetAddress(htonl(INADDR_LOOPBACK), AF_INET);
    EXPECT_FALSE(entity.GetName().IsEmpty()); // the loopback address has a name in every system
}

TEST(TwTCPClientTest, RefusedConnectionNamesHostPortAndCode) {
    TwTCPClient client;
    client.SetTimeout(TestTimeoutMilliseconds);
    // Nothing is expected to listen on port 1 of the test machine, so the system refuses at once
    // and the timeout plays no part.
    ExpectFailure([&] { client.Connect(1, "127.0.0.1"); },
                  "Could not connect to a TCP server (host 127.0.0.1, port 1, code -1).", 512);
    // The socket stays until the next Connect or destruction.
    EXPECT_TRUE(client.HasSocket());
}

TEST(TwTCPClientTest, ConnectAgainReplacesTheConnection) {
    // The handler sends one byte on each connection, so the second one has its own byte to read.
    TwLoopbackServer server([](TwLoopbackConnection& connection) { connection.Send("x"); });
    TwTCPClient client;
    client.SetTimeout(TestTimeoutMilliseconds);
    client.Connect(server.GetPort(), "127.0.0.1");
    client.Connect(0, "127.0.0.1"); // port 0 keeps the server's port
    char byte = 0;
    EXPECT_EQ(client.Read(&byte, 1), 1);
    // Two handled connections show that the second Connect opened a new one instead of keeping the
    // first.
    EXPECT_TRUE(server.WaitForHandled(2, 2000));
}

TEST(TwTCPClientTest, ConnectToAFullServerTimesOut) {
    // A listener that never accepts: once its queue is full, the system drops further
    // connection requests and a connect can only wait.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // getsockname reads this as the size of the buffer, so it must be set before the call.
    socklen_t length = sizeof(address);
    // The port is still 0 here, so the system picks a free one; getsockname reads it back below.
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // Even with a backlog of 0 the system may complete a connection or more, which is why the loop
    // below tries several clients.
    ASSERT_EQ(listen(listener, 0), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const auto port = ntohs(address.sin_port);

    constexpr int ShortTimeout = 150;
    // Eight waits of 150 ms come to 1.2 seconds, well under the 3 seconds allowed at the end.
    constexpr int MaxClients = 8;
    // Holds earlier clients until the end of the test, so their connections stay open while later
    // ones try.
    std::vector<std::unique_ptr<TwTCPClient>> clients;
    bool timedOut = false;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < MaxClients && !timedOut; ++i) {
        clients.push_back(std::make_unique<TwTCPClient>());
        clients.back()->SetTimeout(ShortTimeout);
        try {
            clients.back()->Connect(port, "127.0.0.1");
        } catch (const TwException& exception) {
            timedOut = true;
            EXPECT_EQ(exception.GetCode(), 512);
            // Position 0 means that the message starts with this text; the rest holds the port,
            // which differs from run to run.
            EXPECT_EQ(exception.GetMessage().FindNoCase("Could not connect to a TCP server"), 0);
        }
    }
    EXPECT_TRUE(timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    close(listener);
}

} // namespace
