/*
 * Plain-socket helpers for tests that must choose the exact bytes and pauses of an HTTP exchange.
 * RawExchange connects to loopback, sends the chunks in order, then collects what comes back;
 * StatusCodes picks the status codes out of that text. A failed connect or send gives an empty
 * answer, so callers see no separate error.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

#include "CloudRig.h"

namespace cloud_testing {

int ConnectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string ReadUntilClosed(int fd, std::chrono::milliseconds quiet) {
    std::string answer;
    pollfd watch{fd, POLLIN, 0};
    char buffer[4096];
    // The timeout starts afresh on each pass, so it bounds the silence between reads and not the
    // whole exchange.
    while (::poll(&watch, 1, static_cast<int>(quiet.count())) > 0) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        answer.append(buffer, static_cast<size_t>(n));
    }
    return answer;
}

std::string RawExchange(int port, const std::vector<std::string>& chunks) {
    const int fd = ConnectLoopback(port);
    if (fd < 0) {
        return {};
    }
    std::string answer;
    bool sent = true;
    for (size_t i = 0; sent && i < chunks.size(); ++i) {
        if (i > 0) {
            // Let the server take the previous chunk on its own.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // With MSG_NOSIGNAL, writing to a connection the server has closed fails the send instead
        // of killing the test process with SIGPIPE.
        sent = ::send(fd, chunks[i].data(), chunks[i].size(), MSG_NOSIGNAL) == static_cast<ssize_t>(chunks[i].size());
    }
    if (sent) {
        answer = ReadUntilClosed(fd, std::chrono::seconds(10));
    }
    ::close(fd);
    return answer;
}

std::vector<std::string> StatusCodes(const std::string& answers) {
    static const std::regex kStatusLine("HTTP/1\\.1 (\\d{3}) ");
    std::vector<std::string> codes;
    for (auto it = std::sregex_iterator(answers.begin(), answers.end(), kStatusLine); it != std::sregex_iterator();
         ++it) {
        codes.push_back((*it)[1]);
    }
    return codes;
}

}  // namespace cloud_testing
