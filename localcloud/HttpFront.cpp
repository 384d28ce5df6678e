/*
 * Accepts connections, collects complete HTTP requests and lets a thread pool answer them. One
 * loop thread owns epoll and the watched connections: OnReadable() gathers bytes, Progress() has
 * them framed, and Dispatch() hands a connection with a complete request to a worker. The worker
 * returns it through returned_ and wakes the loop by the eventfd, where TakeBack() watches it
 * again for the next request. While a worker has a connection the loop does not touch it, so its
 * fields need no lock. Call Bind(), then Start(); after Stop() the front cannot be started again.
 */
#include "localcloud/HttpFront.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <httplib.h>

#include "localcloud/JsonReply.h"
#include "localcloud/RequestFraming.h"

namespace localcloud {
namespace {

using Clock = HttpConnection::Clock;

// How often deadlines are looked at; a deadline is met to within this.
constexpr int kSweepMs = 50;
constexpr size_t kReadChunk = 16 * 1024;
constexpr int kMaxEvents = 64;
// After a refusal, what the client still sends is read and dropped for a moment, so that the
// error answer is not lost to a reset.
constexpr auto kLingerTime = std::chrono::milliseconds(1000);
constexpr size_t kMaxLingerBytes = 1 << 20;

const char* ReasonPhrase(int status) {
    switch (status) {
        case 400: return "Bad Request";
        case 408: return "Request Timeout";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 431: return "Request Header Fields Too Large";
        case 501: return "Not Implemented";
        case 505: return "HTTP Version Not Supported";
        default: return "Error";
    }
}

void SendAll(int fd, std::string_view bytes) {
    // Best effort on a non-blocking socket: an error answer is small and fits the send buffer.
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE
        // would end the process by default.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
}

}  // namespace

HttpFront::HttpFront(Answer answer, RefusalLog log) : answer_(std::move(answer)), log_(std::move(log)) {}

HttpFront::~HttpFront() {
    Stop();
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

// Opens the listening socket and returns the real port, or -1 on failure or when already bound.
// Clients can connect from here on; they wait in the backlog until Start() runs the loop.
int HttpFront::Bind(const std::string& host, int port) {
    if (listener_ >= 0 || port < 0 || port > 65535) {
        return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found) != 0) {
        return -1;
    }
    for (addrinfo* at = found; at != nullptr && listener_ < 0; at = at->ai_next) {
        const int fd = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0) {
            continue;
        }
        // Addresses are reused (a restart right after a stop binds again), ports are not shared,
        // so a port another server holds is refused.
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, at->ai_addr, at->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
            listener_ = fd;
        } else {
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    if (listener_ < 0) {
        return -1;
    }
    // Port 0 lets the kernel choose, so the number is asked back from the socket.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    return address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(address).sin6_port)
                                         : ntohs(reinterpret_cast<sockaddr_in&>(address).sin_port);
}

bool HttpFront::Start() {
    if (listener_ < 0 || started_) {
        return false;
    }
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epoll_ < 0 || wake_ < 0) {
        return false;
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = wake_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    WatchListener(true);
    started_ = true;
    running_ = true;
    workers_ = std::make_unique<httplib::ThreadPool>(std::max<size_t>(1, limits_.workers));
    loop_ = std::thread([this] { Loop(); });
    return true;
}

// The order matters: the loop is joined first so that no other thread touches watched_ or open_,
// then the pool drains while wake_ is still open, because each finishing job writes to it.
// TakeBack() then closes the returned connections, and the descriptors go last.
void HttpFront::Stop() {
    if (!started_ || !running_) {
        return;
    }
    stopping_ = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    loop_.join();
    // Queued requests are let through without an answer; those being answered finish.
    workers_->shutdown();
    TakeBack();
    ::close(listener_);
    listener_ = -1;
    ::close(epoll_);
    ::close(wake_);
    epoll_ = wake_ = -1;
    running_ = false;
}

void HttpFront::Loop() {
    epoll_event events[kMaxEvents];
    auto lastSweep = Clock::now();
    while (!stopping_) {
        const int ready = ::epoll_wait(epoll_, events, kMaxEvents, kSweepMs);
        for (int i = 0; i < ready && !stopping_; ++i) {
            const int fd = events[i].data.fd;
            if (fd == listener_) {
                AcceptAll();
            } else if (fd == wake_) {
                // Reading sets the counter back to zero, and it has to come before TakeBack(): a
                // connection returned after the list was swapped then raises a new event instead
                // of being left behind.
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = ::read(wake_, &count, sizeof count);
                TakeBack();
            } else if (const auto it = watched_.find(fd); it != watched_.end()) {
                // Copied, because Dispatch() and Close() erase the map entry that holds it.
                const ConnectionPtr connection = it->second;
                if (connection->requestLength > 0) {
                    Dispatch(connection);  // complete, and the client reads again
                } else {
                    OnReadable(connection);
                }
            }
        }
        if (Clock::now() - lastSweep >= std::chrono::milliseconds(kSweepMs)) {
            Sweep();
            lastSweep = Clock::now();
        }
    }
    // Close() erases from watched_, so the connections are gathered before any is closed.
    std::vector<ConnectionPtr> left;
    for (const auto& [fd, connection] : watched_) {
        left.push_back(connection);
    }
    for (const ConnectionPtr& connection : left) {
        Close(connection);
    }
}

void HttpFront::WatchListener(bool on) {
    if (on == listenerWatched_) {
        return;
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener_;
    ::epoll_ctl(epoll_, on ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, listener_, &event);
    listenerWatched_ = on;
}

void HttpFront::AcceptAll() {
    // open_ also counts connections that workers hold, so the limit covers them too.
    while (open_ < limits_.maxConnections) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: leave the rest in the backlog until a connection closes.
                WatchListener(false);
            }
            return;
        }
        // Small answers go out at once instead of waiting for the client's delayed acknowledgement.
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto connection = std::make_shared<HttpConnection>(fd);
        connection->deadline = Clock::now() + limits_.idleTimeout;
        ++open_;
        Watch(connection);
    }
    // Full: further clients wait in the backlog until a slot frees.
    WatchListener(false);
}

void HttpFront::Watch(const ConnectionPtr& connection) {
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = connection->fd;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, connection->fd, &event);
    watched_[connection->fd] = connection;
}

// Takes one chunk per event. epoll is level-triggered here, so bytes left in the socket raise
// another event, and a busy client cannot keep the loop from the others.
void HttpFront::OnReadable(const ConnectionPtr& connection) {
    char chunk[kReadChunk];
    const ssize_t received = ::recv(connection->fd, chunk, sizeof chunk, 0);
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return;
    }
    if (received <= 0) {
        Close(connection);
        return;
    }
    if (connection->state == HttpConnection::State::Lingering) {
        connection->lingerBytes += static_cast<size_t>(received);
        if (connection->lingerBytes > kMaxLingerBytes) {
            Close(connection);
        }
        return;
    }
    // The deadline is set by the first byte of a request and not moved by later ones, so sending
    // slowly does not buy more time.
    if (!connection->requestBegun) {
        connection->requestBegun = true;
        connection->deadline = Clock::now() + limits_.requestTimeout;
    }
    connection->received.append(chunk, static_cast<size_t>(received));
    // Framing is skipped while its result cannot have changed. With the head complete and needed
    // at 50000, full chunks bring 16384, 32768 and 49152 bytes unexamined; the fourth reaches
    // 65536 and calls Progress().
    const bool lineEnded = !connection->headComplete && std::memchr(chunk, '\n', static_cast<size_t>(received));
    if (lineEnded || connection->received.size() >= connection->needed) {
        Progress(connection);
    }
}

void HttpFront::Progress(const ConnectionPtr& connection) {
    std::string& received = connection->received;
    if (const size_t skip = RequestFraming::LeadingEmptyLines(received); skip > 0) {
        received.erase(0, skip);
    }
    if (received.empty()) {
        return;
    }
    const RequestFraming::Result framing = RequestFraming::Inspect(received, limits_);
    switch (framing.outcome) {
        case RequestFraming::Outcome::Incomplete:
            connection->needed = framing.needed;
            connection->headComplete = framing.headComplete;
            if (framing.waitsForContinue && !connection->continueSent) {
                SendAll(connection->fd, "HTTP/1.1 100 Continue\r\n\r\n");
                connection->continueSent = true;
            }
            return;
        case RequestFraming::Outcome::Complete: {
            connection->requestLength = framing.length;
            // A client that does not read its answers would hold a worker while the answer waits
            // for room; it gets one only once its socket takes data again.
            pollfd room{connection->fd, POLLOUT, 0};
            if (::poll(&room, 1, 0) == 1 && (room.revents & POLLOUT) != 0) {
                Dispatch(connection);
            } else {
                // Input is no longer watched, so received stays as framed. The next event reaches
                // Loop(), which sees requestLength set and dispatches.
                epoll_event event{};
                event.events = EPOLLOUT | EPOLLRDHUP;
                event.data.fd = connection->fd;
                ::epoll_ctl(epoll_, EPOLL_CTL_MOD, connection->fd, &event);
            }
            return;
        }
        case RequestFraming::Outcome::Refused:
            Refuse(connection, framing.status, framing.reason);
            return;
    }
}

// Passes the connection to a worker. It leaves epoll and watched_ first, so neither an event nor
// Sweep() can reach it while the worker uses it; the lambda's shared pointer keeps it alive.
void HttpFront::Dispatch(const ConnectionPtr& connection) {
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, connection->fd, nullptr);
    watched_.erase(connection->fd);
    connection->state = HttpConnection::State::Answering;
    workers_->enqueue([this, connection] {
        if (!stopping_) {
            answer_(*connection);
        } else {
            connection->close = true;
        }
        {
            std::lock_guard<std::mutex> lock(returnedMutex_);
            returned_.push_back(connection);
        }
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    });
}

// Puts connections back under watch once their workers are done, or closes them. Swapping the list
// out keeps the lock short, so workers are not held up by the work below.
void HttpFront::TakeBack() {
    std::vector<ConnectionPtr> back;
    {
        std::lock_guard<std::mutex> lock(returnedMutex_);
        back.swap(returned_);
    }
    const auto now = Clock::now();
    for (const ConnectionPtr& connection : back) {
        if (stopping_ || connection->close) {
            Close(connection);
            continue;
        }
        connection->state = HttpConnection::State::Reading;
        connection->requestLength = 0;
        connection->needed = 0;
        connection->headComplete = false;
        connection->continueSent = false;
        // Bytes still in received are the start of a next request the client sent early, which
        // gets requestTimeout; an empty buffer means idleTimeout.
        connection->requestBegun = !connection->received.empty();
        connection->deadline = now + (connection->requestBegun ? limits_.requestTimeout : limits_.idleTimeout);
        Watch(connection);
        // Such bytes raise no event, as they have left the socket, so they are framed at once.
        // Watch() comes first because Progress() may change or remove the epoll entry.
        Progress(connection);
    }
}

// Answers with an error and moves the connection to Lingering instead of closing it: only the
// sending side is shut, so the client sees the end of the answer while OnReadable() discards its
// input until Sweep() or the byte limit closes it.
void HttpFront::Refuse(const ConnectionPtr& connection, int status, const std::string& reason) {
    const std::string body = JsonReply::ErrorText(status, reason);
    SendAll(connection->fd, "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) +
                                "\r\nContent-Type: application/json\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    ::shutdown(connection->fd, SHUT_WR);
    connection->state = HttpConnection::State::Lingering;
    std::string().swap(connection->received);
    connection->deadline = Clock::now() + kLingerTime;
    if (log_) {
        log_(status, reason);
    }
}

// Ends connections past their deadline. One in Reading that still holds request bytes gets a 408
// and lingers; idle and lingering ones, whose buffer is empty, are closed. They are gathered first
// because Close() changes watched_.
void HttpFront::Sweep() {
    const auto now = Clock::now();
    std::vector<ConnectionPtr> expired;
    for (const auto& [fd, connection] : watched_) {
        if (now >= connection->deadline) {
            expired.push_back(connection);
        }
    }
    for (const ConnectionPtr& connection : expired) {
        if (connection->state == HttpConnection::State::Reading && !connection->received.empty()) {
            Refuse(connection, 408, "request not received in time");
        } else {
            Close(connection);
        }
    }
    // Accepting also resumes here, since descriptors can come free without a connection of this
    // front closing.
    if (open_ < limits_.maxConnections) {
        WatchListener(true);
    }
}

// The map entry must go before the descriptor is closed, as the kernel may give the same number to
// the next accepted client. A connection coming from TakeBack() is not watched, and the erase then
// finds nothing.
void HttpFront::Close(const ConnectionPtr& connection) {
    if (watched_.erase(connection->fd) > 0) {
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, connection->fd, nullptr);
    }
    ::close(connection->fd);
    connection->fd = -1;
    --open_;
    if (!stopping_ && open_ < limits_.maxConnections) {
        WatchListener(true);
    }
}

}  // namespace localcloud
