// The TCP client: socket creation, server address and a connect bounded by the time-out.
#include "streams/tcp_client.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Creates an IPv4 TCP socket and connects it to a server within the stream's time-out. Connect is
// the whole path: it makes the socket, sets the server from a dotted address or by resolving a
// name, and hands over to ConnectTo, which fills the raw address bytes and connects. ConnectTo
// also works alone after CreateSocket, with the server already kept in the object. The size
// checked here lets a sockaddr_in be copied byte for byte into the 16-byte member.
static_assert(sizeof(sockaddr_in) == 16, "the IPv4 socket address is 16 bytes");

TwTCPClient::~TwTCPClient() = default;

void TwTCPClient::CreateSocket() {
    // SOCK_CLOEXEC: a program the host starts must not inherit the connection.
    const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (handle < 0) {
        TwThrowTranslated("Could not create TCP socket.", TwNetworkErrorCode);
    }
    AdoptSocket(handle);
    SetDatagramMode(false);
}

void TwTCPClient::Connect(std::uint16_t port, const TwString& host) {
    CreateSocket();
    const TwCharBuffer narrow = host.ToChars(true);
    const in_addr_t parsed = inet_addr(narrow.GetChars());
    if (parsed != INADDR_NONE) {
        // The port is 0 for now; ConnectTo puts in the real one.
        server.SetAddress(parsed, 0);
    } else {
        server.Resolve(host);
    }
    ConnectTo(port);
}

void TwTCPClient::FillSocketAddress() {
    sockaddr_in internet{};
    internet.sin_family = AF_INET;
    internet.sin_port = htons(server.GetPort());
    internet.sin_addr.s_addr = server.GetAddress();
    std::memcpy(socketAddress, &internet, sizeof(socketAddress));
}

void TwTCPClient::ConnectTo(std::uint16_t port) {
    if (port != 0) {
        server.SetPort(port);
    }
    FillSocketAddress();
    const int handle = GetSocketHandle();
    if (handle == InvalidSocket) {
        TwThrowTranslated("The network socket stream has not been initialized.",
                          TwNetworkErrorCode);
    }
    // Non-blocking connect so that the wait is bounded, then back to blocking mode.
    const int flags = fcntl(handle, F_GETFL, 0);
    fcntl(handle, F_SETFL, flags | O_NONBLOCK);
    int result =
        connect(handle, reinterpret_cast<const sockaddr*>(socketAddress), sizeof(socketAddress));
    // An interrupted connect goes on in the background, so EINTR is waited for like EINPROGRESS
    // instead of calling connect again.
    if (result != 0 && (errno == EINPROGRESS || errno == EINTR)) {
        pollfd entry{handle, POLLOUT, 0};
        int ready;
        do {
            ready = poll(&entry, 1, GetTimeout());
        } while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t length = sizeof(error);
        // Writable means only that the attempt has ended; SO_ERROR tells whether it succeeded. A
        // time-out gives ready 0 and leaves result at -1.
        if (ready > 0 && getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
            error == 0) {
            result = 0;
        }
    }
    // Done before the failure test, so the socket is blocking again on both paths.
    fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
    if (result != 0) {
        constexpr int ConnectFailed = -1; // what the connect call answers on failure
        TwThrow(TwFormat::Format(
                    TranslateText("Could not connect to a TCP server (host {0}, port {1}, code "
                                  "{2})."),
                    server.GetAddressText(), int{server.GetPort()}, ConnectFailed),
                TwNetworkErrorCode);
    }
}
