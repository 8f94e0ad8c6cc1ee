// TwTCPClient: a socket stream that creates its TCP socket and connects it to a server.
#pragma once

#include "streams/socket_stream.h"

#include <cstdint>

// Connect makes a new socket each time (closing an earlier one), so one client can follow a
// server from connection to connection. The connect waits at most the stream's time-out.
class TwTCPClient : public TwSocketStream {
public:
    TwTCPClient() = default;
    ~TwTCPClient() override;

    // Makes a new TCP socket, closing an earlier one. Failure throws "Could not create TCP
    // socket." (code 512).
    void CreateSocket();
    // Connects the socket to the server entity; a non-zero port replaces the server's port. A
    // refused, failed or timed-out connect throws "Could not connect to a TCP server (host {0},
    // port {1}, code {2})." with the dotted address, the port and -1 (code 512). The socket
    // stays open after a failure until the next Connect or destruction.
    void ConnectTo(std::uint16_t port);
    // CreateSocket, then the server from host: dotted IPv4 digits are taken as they are (no
    // name service query; 255.255.255.255 counts as a name), anything else is resolved; then
    // ConnectTo (port).
    void Connect(std::uint16_t port, const TwString& host);

    const TwNetEntity& GetServer() const noexcept { return server; }

private:
    // Sets the server's port into the 16-byte IPv4 socket address used to connect.
    void FillSocketAddress();

    TwNetEntity server;
    // family AF_INET (2), port in network order, address, 8 zero bytes.
    std::uint8_t socketAddress[16] = {};
};
