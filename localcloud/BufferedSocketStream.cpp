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

constexpr size_t kBufferSize = 4096;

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

BufferedSocketStream::BufferedSocketStream(socket_t sock, Timeouts timeouts)
    : sock_(sock), timeouts_(timeouts) {
    buffer_.reserve(kBufferSize);
}

bool BufferedSocketStream::WaitFor(short events, time_t sec, time_t usec) const {
    pollfd watch{sock_, events, 0};
    const auto timeoutMs = static_cast<int>(sec * 1000 + usec / 1000);
    while (true) {
        const int ready = ::poll(&watch, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return ready > 0;
    }
}

bool BufferedSocketStream::is_readable() const {
    return HasBuffered() || WaitFor(POLLIN, timeouts_.readSec, timeouts_.readUsec);
}

bool BufferedSocketStream::is_writable() const {
    return WaitFor(POLLOUT, timeouts_.writeSec, timeouts_.writeUsec);
}

ssize_t BufferedSocketStream::read(char* ptr, size_t size) {
    if (!HasBuffered()) {
        if (!WaitFor(POLLIN, timeouts_.readSec, timeouts_.readUsec)) {
            return -1;
        }
        buffer_.resize(kBufferSize);
        ssize_t received = 0;
        do {
            received = ::recv(sock_, buffer_.data(), buffer_.size(), 0);
        } while (received < 0 && errno == EINTR);
        buffer_.resize(received > 0 ? static_cast<size_t>(received) : 0);
        offset_ = 0;
        if (received <= 0) {
            return received;
        }
    }
    const size_t n = std::min(size, buffer_.size() - offset_);
    std::memcpy(ptr, buffer_.data() + offset_, n);
    offset_ += n;
    return static_cast<ssize_t>(n);
}

ssize_t BufferedSocketStream::write(const char* ptr, size_t size) {
    // Some callers in httplib write once and do not look at a short count, so send it all here.
    size_t done = 0;
    while (done < size) {
        if (!is_writable()) {
            return -1;
        }
        const ssize_t sent = ::send(sock_, ptr + done, size - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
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
    out.resize(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = read(out.data() + done, size - done);
        if (n <= 0) {
            out.resize(done);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void BufferedSocketStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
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
