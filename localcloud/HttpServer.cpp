#include "localcloud/HttpServer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <string>

namespace localcloud {
namespace {

// How often a connection waiting for its next request looks whether the server is stopping.
constexpr int kIdlePollMs = 50;

// Methods for which httplib reads the body itself.
bool HttplibReadsBody(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}

}  // namespace

HttpServer::HttpServer() {
    set_socket_options([](socket_t sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

bool HttpServer::process_and_close_socket(socket_t sock) {
    // Small answers go out at once instead of waiting for the client's delayed acknowledgement.
    const int noDelay = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    BufferedSocketStream stream(
        sock, {read_timeout_sec_, read_timeout_usec_, write_timeout_sec_, write_timeout_usec_});
    bool ok = false;
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        if (!WaitForRequest(stream)) {
            break;
        }
        bool closeAfter = false;
        ok = process_request(stream, left == 1, closeAfter,
                             [&](httplib::Request& req) { ReadBodyOfBodilessMethod(stream, req, closeAfter); });
        if (!ok || closeAfter) {
            break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

bool HttpServer::WaitForRequest(const BufferedSocketStream& stream) const {
    if (stream.HasBuffered()) {
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
    while (svr_sock_ != INVALID_SOCKET && std::chrono::steady_clock::now() < deadline) {
        pollfd watch{stream.socket(), POLLIN, 0};
        const int ready = ::poll(&watch, 1, kIdlePollMs);
        if (ready != 0) {
            return ready > 0;  // data, or the peer closed (the read then ends the loop)
        }
    }
    return false;
}

void HttpServer::ReadBodyOfBodilessMethod(BufferedSocketStream& stream, httplib::Request& req,
                                          bool& closeAfter) const {
    if (HttplibReadsBody(req.method)) {
        return;
    }
    if (req.has_header("Transfer-Encoding")) {
        closeAfter = true;
        return;
    }
    if (!req.has_header("Content-Length")) {
        return;
    }
    const std::string text = req.get_header_value("Content-Length");
    size_t length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (error != std::errc() || end != text.data() + text.size() || length > payload_max_length_) {
        closeAfter = true;
        return;
    }
    if (length > 0 && !stream.ReadExactly(length, req.body)) {
        closeAfter = true;
    }
}

}  // namespace localcloud
