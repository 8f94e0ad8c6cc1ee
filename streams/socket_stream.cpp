// Host records and the socket stream over BSD sockets.
#include "streams/socket_stream.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Host names are at most 255 bytes; one more for the terminator.
constexpr int HostNameBufferSize = 256;

[[noreturn]] void ThrowNetwork(const char* message) {
    TwThrowTranslated(message, TwNetworkErrorCode);
}

} // namespace

// TwNetEntity -------------------------------------------------------------------------------

void TwNetEntity::Resolve(const TwString& hostName) {
    const TwCharBuffer utf8 = hostName.ToUTF8(true);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* result = nullptr;
    if (getaddrinfo(utf8.GetChars(), nullptr, &hints, &result) != 0 || result == nullptr) {
        TwThrow(
            TwFormat::Format(TranslateText("Could not resolve network name \"{0}\"."), hostName),
            TwNetworkErrorCode);
    }
    const auto* internet = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
    address = internet->sin_addr.s_addr;
    name = result->ai_canonname != nullptr ? TwString::FromChars(result->ai_canonname) : TwString();
    resolved = 1;
    freeaddrinfo(result);
}

void TwNetEntity::ResolveLocalHost() {
    char hostName[HostNameBufferSize] = {};
    if (gethostname(hostName, sizeof(hostName) - 1) != 0) {
        ThrowNetwork("Could not resolve host network name.");
    }
    name = TwString::FromChars(hostName);
    Resolve(name);
}

void TwNetEntity::SetAddress(std::uint32_t networkAddress, int family) {
    address = networkAddress;
    resolved = 1;
    name.Release();
    if (family != AF_INET) {
        return;
    }
    sockaddr_in internet{};
    internet.sin_family = AF_INET;
    internet.sin_addr.s_addr = networkAddress;
    char hostName[NI_MAXHOST] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&internet), sizeof(internet), hostName,
                    sizeof(hostName), nullptr, 0, NI_NAMEREQD) == 0) {
        name = TwString::FromChars(hostName);
    }
}

TwString TwNetEntity::GetAddressText() const {
    const auto* octets = reinterpret_cast<const std::uint8_t*>(&address);
    return TwFormat::Format("{0}.{1}.{2}.{3}", int{octets[0]}, int{octets[1]}, int{octets[2]},
                            int{octets[3]});
}

// TwSocketStream ----------------------------------------------------------------------------

TwSocketStream::~TwSocketStream() {
    CloseSocket();
    ReleaseName();
}

void TwSocketStream::CloseSocket() noexcept {
    if (socketHandle != InvalidSocket) {
        close(socketHandle);
        socketHandle = InvalidSocket;
    }
}

void TwSocketStream::AdoptSocket(int handle) noexcept {
    CloseSocket();
    socketHandle = handle;
    blockingMode = true;
}

void TwSocketStream::ThrowTimeout() {
    ThrowNetwork("The network connection timed out.");
}

void TwSocketStream::SetBlocking(bool blocking) {
    if (socketHandle == InvalidSocket) {
        ThrowNetwork("The network socket stream has not been initialized.");
    }
    const int flags = fcntl(socketHandle, F_GETFL, 0);
    if (flags >= 0) {
        fcntl(socketHandle, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
    }
    blockingMode = blocking;
}

bool TwSocketStream::WaitFor(short events) const {
    pollfd entry{socketHandle, events, 0};
    for (;;) {
        const int ready = poll(&entry, 1, timeoutMilliseconds);
        if (ready >= 0) {
            // Errors and hang-ups count as ready: the following call reports them.
            return ready > 0;
        }
        if (errno != EINTR) {
            return true;
        }
    }
}

std::int32_t TwSocketStream::Read(void* buffer, std::int32_t count) {
    if (socketHandle == InvalidSocket) {
        ThrowNetwork("The network socket stream has not been initialized.");
    }
    if (count <= 0) {
        return 0;
    }
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::int32_t received = 0;
    while (received < count) {
        if (blockingMode && !WaitFor(POLLIN)) {
            ThrowTimeout();
        }
        const ssize_t got =
            recv(socketHandle, bytes + received, static_cast<std::size_t>(count - received), 0);
        if (got > 0) {
            received += static_cast<std::int32_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // The end of the connection, an error or would-block: what arrived so far.
        break;
    }
    return received;
}

void TwSocketStream::Write(const void* data, std::int32_t count) {
    if (datagramMode != 0) {
        if (SendTo(data, count, datagramAddress, datagramPort, 0) < count) {
            ThrowNetwork("Not all data have been sent.");
        }
        return;
    }
    if (socketHandle == InvalidSocket) {
        ThrowNetwork("Could not write to socket stream.");
    }
    if (count <= 0) {
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::int32_t sent = 0;
    while (sent < count) {
        if (blockingMode && !WaitFor(POLLOUT)) {
            ThrowTimeout();
        }
        const ssize_t done =
            send(socketHandle, bytes + sent, static_cast<std::size_t>(count - sent), MSG_NOSIGNAL);
        if (done > 0) {
            sent += static_cast<std::int32_t>(done);
            continue;
        }
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (sent == 0 && !(done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) {
            ThrowNetwork("All data were not sent before target disconnected.");
        }
        break;
    }
    if (sent < count) {
        ThrowNetwork("Not all data have been sent.");
    }
}

int TwSocketStream::SendTo(const void* data, std::int32_t count, std::uint32_t networkAddress,
                           std::uint16_t toPort, int flags) {
    if (socketHandle == InvalidSocket) {
        ThrowNetwork("The network socket stream has not been initialized.");
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(toPort);
    target.sin_addr.s_addr = networkAddress;
    const ssize_t sent =
        sendto(socketHandle, data, count > 0 ? static_cast<std::size_t>(count) : 0,
               flags | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
    if (sent < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
    return sent == 0 ? -1 : static_cast<int>(sent);
}
