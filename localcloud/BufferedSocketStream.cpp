/*
 * Serves a request from memory and sends the answer over a socket. Reading moves one offset
 * through the request view, shared by read and ReadExactly, so the bytes behind the view must
 * outlive the stream. Writing loops until everything is sent, an error occurs or the deadline
 * fixed at construction passes.
 */
#include "localcloud/BufferedSocketStream.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace localcloud {
namespace {

// For a family other than IPv4 or IPv6, ip becomes empty and port keeps its value.
void AddressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

}  // namespace

// The write clock starts here, not at the first write, so time spent preparing the answer counts
// too.
BufferedSocketStream::BufferedSocketStream(socket_t sock, std::string_view request,
                                           std::chrono::milliseconds writeTimeout)
    : sock_(sock), request_(request), writeDeadline_(std::chrono::steady_clock::now() + writeTimeout) {}

bool BufferedSocketStream::is_writable() const {
    while (true) {
        // Recomputed on each pass, so interrupting signals cannot stretch the wait. The cast
        // truncates: less than a millisecond left counts as expired.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(writeDeadline_ -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd watch{sock_, POLLOUT, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // poll also wakes for errors and hang-ups, hence the test for POLLOUT itself.
        return ready > 0 && (watch.revents & POLLOUT) != 0;
    }
}

ssize_t BufferedSocketStream::read(char* ptr, size_t size) {
    // With 10 bytes buffered and offset_ at 8, asking for 4 gives 2, and the next call gives 0,
    // the end of input.
    const size_t n = std::min(size, request_.size() - offset_);
    std::memcpy(ptr, request_.data() + offset_, n);
    offset_ += n;
    return static_cast<ssize_t>(n);
}

ssize_t BufferedSocketStream::write(const char* ptr, size_t size) {
    // Some callers in httplib write once and do not look at a short count, so send it all here.
    size_t done = 0;
    while (done < size) {
        const ssize_t sent = ::send(sock_, ptr + done, size - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The deadline is consulted only here, when send reports a full buffer. Giving up
            // returns -1 even if part of the answer has already gone out.
            if (!is_writable()) {
                return -1;
            }
            continue;
        }
        if (sent <= 0) {
            return -1;
        }
        done += static_cast<size_t>(sent);
    }
    return static_cast<ssize_t>(done);
}

bool BufferedSocketStream::ReadExactly(size_t size, std::string& out) {
    // offset_ never passes the request's size, so the subtraction cannot wrap. A short request
    // consumes nothing and leaves out unchanged.
    if (request_.size() - offset_ < size) {
        return false;
    }
    out.assign(request_.data() + offset_, size);
    offset_ += size;
    return true;
}

void BufferedSocketStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // If the lookup fails, for instance because the peer has disconnected, ip and port stay as the
    // caller set them.
    if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        AddressOf(address, ip, port);
    }
}

void BufferedSocketStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        AddressOf(address, ip, port);
    }
}

}  // namespace localcloud
