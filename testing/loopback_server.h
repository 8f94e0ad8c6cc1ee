// Loopback servers for tests: a TCP server on 127.0.0.1 and an HTTP server built on it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

class TwLoopbackServer;

// One accepted connection, handed to the server's handler on the server thread. Every wait is
// bounded by its time-out and ends early when the server stops.
class TwLoopbackConnection {
public:
    TwLoopbackConnection(int handle, const TwLoopbackServer& server) noexcept
        : handle(handle), server(server) {}
    TwLoopbackConnection(const TwLoopbackConnection&) = delete;
    TwLoopbackConnection& operator=(const TwLoopbackConnection&) = delete;

    // The bytes of one HTTP request: up to the empty line (CR LF CR LF or LF LF), then as many
    // body bytes as its Content-Length says. Stops early at the end of the connection or after
    // timeoutMilliseconds without a byte.
    std::string ReadHTTPRequest(int timeoutMilliseconds = 2000);
    // Whatever arrives until the peer closes, maxBytes are read or timeoutMilliseconds pass
    // without a byte.
    std::string ReadAvailable(int timeoutMilliseconds, std::size_t maxBytes = 1 << 20);
    // Sends every byte; false when the peer is gone, the peer stops reading for 2 s, or the
    // server stops.
    bool Send(std::string_view bytes);
    // Waits; false when the server stopped meanwhile.
    bool Pause(int milliseconds);
    // Closes the sending side (the peer then reads the end of the data); receiving goes on.
    void ShutdownSending() noexcept;

private:
    // One byte or more into out; false at the end, on error, time-out or stop.
    bool ReadMore(std::string& out, std::size_t maxBytes, int timeoutMilliseconds);

    int handle;
    const TwLoopbackServer& server;
};

// A TCP server on 127.0.0.1 at a port the system picks, serving one connection at a time on its
// own thread with the handler; the connection is closed when the handler returns. The
// destructor stops the thread within a fraction of a second, breaking off a handler's waits.
class TwLoopbackServer {
public:
    using Handler = std::function<void(TwLoopbackConnection&)>;

    // Listens and starts the thread; failure to listen aborts the test through an exception
    // (std::runtime_error).
    explicit TwLoopbackServer(Handler handler);
    TwLoopbackServer(const TwLoopbackServer&) = delete;
    TwLoopbackServer& operator=(const TwLoopbackServer&) = delete;
    ~TwLoopbackServer();

    std::uint16_t GetPort() const noexcept { return port; }
    // Connections whose handler has returned.
    int GetHandledCount() const noexcept { return handled.load(); }
    // Waits until count connections were handled; false after timeoutMilliseconds.
    bool WaitForHandled(int count, int timeoutMilliseconds);
    bool IsStopping() const noexcept { return stopping.load(); }
    // Waits up to milliseconds; false when the server stops meanwhile.
    bool PauseUnlessStopped(int milliseconds) const;

private:
    void Run();

    Handler handler;
    int listener = -1;
    std::uint16_t port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> handled{0};
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::thread thread;
};

// An HTTP server on the loopback server: it records every request and answers each connection
// with the next queued reply, else with the responder's reply, else with a 404.
class TwLoopbackHTTPServer {
public:
    struct Request {
        std::string raw; // the exact bytes received
        std::string method;
        std::string target; // path and query as sent
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // The first header of that name (ASCII case ignored); empty when none.
        std::string GetHeader(std::string_view name) const;
    };

    struct Reply {
        std::string bytes;              // status line, headers and body exactly as sent
        int delayMilliseconds = 0;      // wait before the first byte
        std::size_t pieceSize = 0;      // send in pieces of this size (0: all at once)
        int pieceDelayMilliseconds = 0; // wait between pieces
    };

    // "HTTP/1.0 {status} {reason}", the extra header lines (each ended by CR LF), a
    // Content-Length line for the body, an empty line and the body.
    static std::string MakeReply(int status, std::string_view reason, std::string_view body,
                                 std::string_view extraHeaderLines = {});

    TwLoopbackHTTPServer();
    TwLoopbackHTTPServer(const TwLoopbackHTTPServer&) = delete;
    TwLoopbackHTTPServer& operator=(const TwLoopbackHTTPServer&) = delete;
    ~TwLoopbackHTTPServer();

    // Queues the answer of one connection; queued replies go first, in order.
    void AddReply(Reply reply);
    void AddReply(std::string bytes) { AddReply(Reply{std::move(bytes)}); }
    // Answers the requests that find the queue empty (instead of the 404). Called on the
    // server thread; set it before the first request.
    using Responder = std::function<Reply(const Request&)>;
    void SetResponder(Responder newResponder);

    std::uint16_t GetPort() const noexcept { return server.GetPort(); }
    // The requests received so far, in order.
    std::vector<Request> GetRequests() const;
    // Waits until count connections were answered; false after timeoutMilliseconds.
    bool WaitForAnswered(int count, int timeoutMilliseconds) {
        return server.WaitForHandled(count, timeoutMilliseconds);
    }

private:
    void Serve(TwLoopbackConnection& connection);

    mutable std::mutex mutex;
    std::deque<Reply> replies;     // guarded by mutex
    std::vector<Request> requests; // guarded by mutex
    Responder responder;           // guarded by mutex
    // Last member: its thread stops before the queues go away.
    TwLoopbackServer server;
};
