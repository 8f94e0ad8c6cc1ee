// TwNetEntity and TwSocketStream: an IPv4 host record and a connected socket read and written
// as a TwStream.
#pragma once

#include "foundation/stream/stream.h"
#include "foundation/string/string.h"

#include <cstdint>

// Exception code of every network failure.
inline constexpr int TwNetworkErrorCode = 512;

// A host and port: the host's name (from the name service, or empty) and its IPv4 address.
class TwNetEntity {
public:
    TwNetEntity() = default;

    // Looks the name up (UTF-8) and takes its first IPv4 address and official name. No result
    // throws "Could not resolve network name \"{0}\"." (code 512). The name service has no time
    // limit of its own here.
    void Resolve(const TwString& name);
    // Resolves the local computer's host name; a failure of the host name call throws "Could
    // not resolve host network name." (code 512), a failed lookup as Resolve.
    void ResolveLocalHost();
    // Sets a numeric address (network byte order) without a forward lookup. With family
    // AF_INET the name becomes the system's reverse name of the address (empty when it has
    // none); with family 0 (what TwTCPClient::Connect passes) no reverse lookup is made and the
    // name is empty, so a numeric host never waits for the name service.
    void SetAddress(std::uint32_t networkAddress, int family);

    bool IsResolved() const noexcept { return resolved != 0; }
    const TwString& GetName() const noexcept { return name; }
    // The IPv4 address in network byte order (first octet in the first byte).
    std::uint32_t GetAddress() const noexcept { return address; }
    // The address in dotted decimal, first octet first.
    TwString GetAddressText() const;
    std::uint16_t GetPort() const noexcept { return port; }
    void SetPort(std::uint16_t newPort) noexcept { port = newPort; }

protected:
    void ReleaseName() noexcept { name.Release(); }

private:
    int resolved = 0;
    TwString name;
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

// A connected socket as a stream: Write and Read go to the socket, ReadLine reads one byte at a
// time, Seek skips forward by reading; position, flush, end test, truncate and size throw
// "Service \"{0}\" is not implemented.". The entity base stands for the local host.
//
// Every wait (connect, send, receive) is bounded by the time-out setting, so a server that stops
// answering ends the call with "The network connection timed out." (code 512) instead of
// blocking the calling thread for ever. Sending never raises SIGPIPE.
//
// One thread at a time; every call blocks that thread up to the time-out.
class TwSocketStream : public TwStream, public TwNetEntity {
public:
    // The time-out a new stream starts with, in milliseconds.
    static constexpr int DefaultTimeoutMilliseconds = 15000;

    TwSocketStream() = default;
    // Closes the socket when one is open.
    ~TwSocketStream() override;

    // Reads until count bytes arrived or the connection ended; returns the bytes read, 0 at the
    // end of the connection (and for count 0, without touching the socket). On a non-blocking
    // socket a would-block ends the read early. No socket throws "The network socket stream has
    // not been initialized."; no byte within the time-out throws the time-out failure (both
    // code 512).
    std::int32_t Read(void* buffer, std::int32_t count) override;
    // Sends every byte (count <= 0 sends nothing). No socket: "Could not write to socket
    // stream."; the peer gone before any byte was sent: "All data were not sent before target
    // disconnected."; gone later: "Not all data have been sent."; the time-out failure (all
    // code 512).
    void Write(const void* data, std::int32_t count) override;
    bool IsOpen() override { return true; }

    // Closes the socket when one is open.
    void CloseSocket() noexcept;
    // One datagram to address (network order) and port: the bytes sent, 0 for would-block, -1
    // for any other error or when nothing went out. No socket throws as Read.
    int SendTo(const void* data, std::int32_t count, std::uint32_t networkAddress,
               std::uint16_t toPort, int flags);

    // Blocking mode (the default after connecting); a non-blocking socket ends a Read early at
    // would-block instead of waiting.
    void SetBlocking(bool blocking);
    bool HasSocket() const noexcept { return socketHandle != InvalidSocket; }

    // Time-out of each connect, send and receive wait in milliseconds (at least 1).
    void SetTimeout(int milliseconds) noexcept {
        timeoutMilliseconds = milliseconds < 1 ? 1 : milliseconds;
    }
    int GetTimeout() const noexcept { return timeoutMilliseconds; }

protected:
    static constexpr int InvalidSocket = -1;

    // Takes ownership of a new socket, closing an earlier one.
    void AdoptSocket(int handle) noexcept;
    int GetSocketHandle() const noexcept { return socketHandle; }
    void SetDatagramMode(bool on) noexcept { datagramMode = on ? 1 : 0; }
    // Throws "The network connection timed out." (code 512).
    [[noreturn]] static void ThrowTimeout();

private:
    // Waits until the socket is ready for the poll events, up to the time-out; false on time-out.
    bool WaitFor(short events) const;

    int socketHandle = InvalidSocket;
    std::uint32_t datagramAddress = 0;
    std::uint16_t datagramPort = 0;
    int datagramMode = 0;
    bool blockingMode = true;
    int timeoutMilliseconds = DefaultTimeoutMilliseconds;
};
