// The loopback TCP and HTTP servers of the tests, on POSIX sockets and one thread each.
#include "testing/loopback_server.h"

#include "testing/bounded_wait.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Slice of every wait, so that a stop request is seen quickly.
constexpr int PollSliceMilliseconds = 20;
// A peer that takes no byte for this long is given up.
constexpr int SendStallMilliseconds = 2000;

using Clock = std::chrono::steady_clock;

// Whole milliseconds, cut off rather than rounded (1.9 ms gives 1). The steady clock keeps a
// change of the system time from stretching or cutting short a time-out.
int MillisecondsSince(Clock::time_point start) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Changes only A to Z, whatever the locale; bytes above 127 pass through as they are.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Carriage returns go from the back only, which lets ParseRequest split at LF and still take lines
// ended by CR LF.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Where the header of a request ends (after its empty line); npos while it has not ended.
std::size_t HeaderEnd(const std::string& bytes) {
    const std::size_t crlf = bytes.find("\r\n\r\n");
    const std::size_t lf = bytes.find("\n\n");
    if (crlf == std::string::npos && lf == std::string::npos) {
        return std::string::npos;
    }
    // The earlier terminator wins, so a blank line inside the body cannot move the end. With
    // "A\n\nB\r\n\r\n" lf is 1 and crlf is 4, and the answer is 3, the index of B.
    if (lf == std::string::npos || (crlf != std::string::npos && crlf < lf)) {
        return crlf + 4;
    }
    return lf + 2;
}

// Also takes a request that broke off: without an empty line all of raw is read as header and body
// stays empty. ReadHTTPRequest uses it on a partly received request to find the length, Serve on
// the whole one.
TwLoopbackHTTPServer::Request ParseRequest(const std::string& raw) {
    TwLoopbackHTTPServer::Request request;
    request.raw = raw;
    const std::size_t end = HeaderEnd(raw);
    const std::string_view header(raw.data(), end == std::string::npos ? raw.size() : end);
    if (end != std::string::npos) {
        request.body = raw.substr(end);
    }
    std::size_t start = 0;
    bool first = true;
    while (start < header.size()) {
        std::size_t stop = header.find('\n', start);
        if (stop == std::string_view::npos) {
            stop = header.size();
        }
        const std::string_view line = TrimBlanks(header.substr(start, stop - start));
        start = stop + 1;
        if (line.empty()) {
            break;
        }
        if (first) {
            first = false;
            // "GET /a?b=1 HTTP/1.0" gives method GET and target /a?b=1. Without a first blank the
            // whole line is the method; without a second one the count wraps to a huge value,
            // which substr cuts to the rest of the line.
            const std::size_t blank = line.find(' ');
            request.method = std::string(line.substr(0, blank));
            if (blank != std::string_view::npos) {
                const std::size_t second = line.find(' ', blank + 1);
                request.target = std::string(line.substr(blank + 1, second - blank - 1));
            }
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            request.headers.emplace_back(std::string(TrimBlanks(line.substr(0, colon))),
                                         std::string(TrimBlanks(line.substr(colon + 1))));
        }
    }
    return request;
}

} // namespace

// TwLoopbackConnection ---------------------------------------------------------------------

bool TwLoopbackConnection::ReadMore(std::string& out, std::size_t maxBytes,
                                    int timeoutMilliseconds) {
    // The clock starts anew with each call, so for callers that loop the time-out limits the gap
    // between arrivals, not the whole transfer. A time-out of 0 fails without looking at the
    // socket.
    const Clock::time_point start = Clock::now();
    while (!server.IsStopping() && MillisecondsSince(start) < timeoutMilliseconds) {
        pollfd entry{handle, POLLIN, 0};
        const int ready = poll(&entry, 1, PollSliceMilliseconds);
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        // Zero is a slice that ran out, a negative value here an interrupted poll; both go back to
        // the stop and time-out tests.
        if (ready <= 0) {
            continue;
        }
        char buffer[4096];
        // Callers must come with out shorter than maxBytes: the subtraction is unsigned, and with
        // no room left recv would answer 0, which reads as the end of the connection.
        const std::size_t room = std::min(sizeof(buffer), maxBytes - out.size());
        const ssize_t got = recv(handle, buffer, room, 0);
        if (got > 0) {
            out.append(buffer, static_cast<std::size_t>(got));
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return false;
    }
    return false;
}

std::string TwLoopbackConnection::ReadHTTPRequest(int timeoutMilliseconds) {
    constexpr std::size_t MaxRequest = 1 << 20;
    std::string bytes;
    std::size_t end = std::string::npos;
    while ((end = HeaderEnd(bytes)) == std::string::npos) {
        // Gives back what has arrived so far, perhaps nothing, when the header does not end in
        // time or within the limit.
        if (bytes.size() >= MaxRequest || !ReadMore(bytes, MaxRequest, timeoutMilliseconds)) {
            return bytes;
        }
    }
    const TwLoopbackHTTPServer::Request header = ParseRequest(bytes);
    const std::string length = header.GetHeader("Content-Length");
    std::size_t wanted = 0;
    for (const char digit : length) {
        // Stops at the first character that is no digit ("12x" gives 12, a missing header 0). The
        // size test comes before each multiplication, so a very long number ends the loop before
        // wanted can overflow; the cut to MaxRequest follows.
        if (digit < '0' || digit > '9' || wanted > MaxRequest) {
            break;
        }
        wanted = wanted * 10 + static_cast<std::size_t>(digit - '0');
    }
    wanted = std::min(wanted, MaxRequest);
    // Body bytes that came along with the header count. With end 40, a length of 10 and 44 bytes
    // received, reading goes on up to 50. The limit holds for header and body separately, so the
    // result can be longer than MaxRequest.
    while (bytes.size() - end < wanted) {
        if (!ReadMore(bytes, end + wanted, timeoutMilliseconds)) {
            break;
        }
    }
    return bytes;
}

std::string TwLoopbackConnection::ReadAvailable(int timeoutMilliseconds, std::size_t maxBytes) {
    std::string bytes;
    while (bytes.size() < maxBytes && ReadMore(bytes, maxBytes, timeoutMilliseconds)) {
    }
    return bytes;
}

bool TwLoopbackConnection::Send(std::string_view bytes) {
    Clock::time_point lastProgress = Clock::now();
    while (!bytes.empty()) {
        // The stall time runs from the last accepted bytes, so a slow peer that keeps reading may
        // take longer than the limit in total.
        if (server.IsStopping() || MillisecondsSince(lastProgress) > SendStallMilliseconds) {
            return false;
        }
        pollfd entry{handle, POLLOUT, 0};
        const int ready = poll(&entry, 1, PollSliceMilliseconds);
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (ready <= 0) {
            continue;
        }
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
        // test process. MSG_DONTWAIT makes send take what fits and return; a blocking send of a
        // large reply could sit past the stop test.
        const ssize_t sent = send(handle, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            lastProgress = Clock::now();
        } else if (sent < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            return false;
        }
    }
    return true;
}

bool TwLoopbackConnection::Pause(int milliseconds) {
    return server.PauseUnlessStopped(milliseconds);
}

void TwLoopbackConnection::ShutdownSending() noexcept {
    shutdown(handle, SHUT_WR);
}

// TwLoopbackServer -------------------------------------------------------------------------

TwLoopbackServer::TwLoopbackServer(Handler handler) : handler(std::move(handler)) {
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        throw std::runtime_error("loopback server: no socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname then writes the chosen one back into
    // address.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    constexpr int Backlog = 16;
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, Backlog) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run when the constructor throws, so the socket is closed here.
        close(listener);
        throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    // Started last, because Run uses the listener and the handler at once.
    thread = std::thread([this] { Run(); });
}

TwLoopbackServer::~TwLoopbackServer() {
    {
        // The flag is atomic, yet it is set under the mutex: otherwise a waiter that has just
        // tested it but is not yet asleep would miss the notification and sleep out its full time.
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    if (thread.joinable()) {
        // The connection's waits end at the stop; a handler waiting on anything else is bounded.
        TwWaitBound stopping("the loopback server's handler");
        thread.join();
    }
    // Closed only after the join, since Run polls this descriptor until it ends.
    close(listener);
}

bool TwLoopbackServer::PauseUnlessStopped(int milliseconds) const {
    std::unique_lock<std::mutex> lock(mutex);
    // wait_for answers the predicate's last value, true for a stop, hence the negation. A server
    // already stopping gives false without any wait.
    return !changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [this] { return stopping.load(); });
}

bool TwLoopbackServer::WaitForHandled(int count, int timeoutMilliseconds) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds),
                            [this, count] { return handled.load() >= count; });
}

void TwLoopbackServer::Run() {
    while (!stopping) {
        pollfd entry{listener, POLLIN, 0};
        // Returns at least once per slice, so the loop sees a stop even when nobody connects.
        if (poll(&entry, 1, PollSliceMilliseconds) <= 0) {
            continue;
        }
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        {
            TwLoopbackConnection served(connection, *this);
            try {
                handler(served);
            } catch (...) {
                // A failing handler ends its connection only; the test sees what was sent.
            }
        }
        // The connection object does not own the descriptor; it is closed here whether the handler
        // returned or threw. Counting comes afterwards, so whoever WaitForHandled wakes finds the
        // connection already closed.
        close(connection);
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++handled;
        }
        // Pauses and WaitForHandled share this condition variable, so all waiters are woken and
        // each tests its own predicate.
        changed.notify_all();
    }
}

// TwLoopbackHTTPServer ---------------------------------------------------------------------

std::string TwLoopbackHTTPServer::Request::GetHeader(std::string_view name) const {
    for (const auto& [headerName, value] : headers) {
        if (EqualNoCase(headerName, name)) {
            return value;
        }
    }
    return {};
}

std::string TwLoopbackHTTPServer::MakeReply(int status, std::string_view reason,
                                            std::string_view body,
                                            std::string_view extraHeaderLines) {
    // MakeReply(200, "OK", "hi") gives "HTTP/1.0 200 OK", "Content-Length: 2", an empty line and
    // "hi". The extra lines go in unchanged, so one without its CR LF would run into
    // Content-Length.
    std::string reply = "HTTP/1.0 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    reply += extraHeaderLines;
    reply += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    reply += body;
    return reply;
}

TwLoopbackHTTPServer::TwLoopbackHTTPServer()
    : server([this](TwLoopbackConnection& connection) { Serve(connection); }) {}

TwLoopbackHTTPServer::~TwLoopbackHTTPServer() = default;

void TwLoopbackHTTPServer::AddReply(Reply reply) {
    std::lock_guard<std::mutex> lock(mutex);
    replies.push_back(std::move(reply));
}

void TwLoopbackHTTPServer::SetResponder(Responder newResponder) {
    std::lock_guard<std::mutex> lock(mutex);
    responder = std::move(newResponder);
}

std::vector<TwLoopbackHTTPServer::Request> TwLoopbackHTTPServer::GetRequests() const {
    std::lock_guard<std::mutex> lock(mutex);
    // Returns a copy, which the test can walk while the server thread records further requests.
    return requests;
}

void TwLoopbackHTTPServer::Serve(TwLoopbackConnection& connection) {
    const Request request = ParseRequest(connection.ReadHTTPRequest());
    Reply reply;
    Responder answer;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Recorded before the answer goes out, so a client that has its reply finds the request in
        // GetRequests. A connection that sent nothing is recorded too, and uses up a queued reply.
        requests.push_back(request);
        if (!replies.empty()) {
            reply = std::move(replies.front());
            replies.pop_front();
        } else if (responder) {
            // Copied here and called after the lock is released, so a responder may call AddReply
            // or GetRequests without a deadlock.
            answer = responder;
        } else {
            reply.bytes = MakeReply(404, "Not Found", "");
        }
    }
    if (answer) {
        reply = answer(request);
    }
    if (reply.delayMilliseconds > 0 && !connection.Pause(reply.delayMilliseconds)) {
        return;
    }
    const std::string_view bytes = reply.bytes;
    // Ten bytes with pieceSize 4 go out as 4, 4 and 2, with a pause before the second and the
    // third. For an empty reply piece can be 0, but then the loop does not run and the connection
    // closes without a byte.
    const std::size_t piece = reply.pieceSize == 0 ? bytes.size() : reply.pieceSize;
    for (std::size_t offset = 0; offset < bytes.size(); offset += piece) {
        if (offset > 0 && reply.pieceDelayMilliseconds > 0 &&
            !connection.Pause(reply.pieceDelayMilliseconds)) {
            return;
        }
        if (!connection.Send(bytes.substr(offset, piece))) {
            return;
        }
    }
}
