#pragma once
// Bounds the HTTP front puts on every client, checked before a request reaches the routes.
#include <chrono>
#include <cstddef>

namespace localcloud {

struct HttpLimits {
    // Request line ("GET /path HTTP/1.1"): longer is refused with 414.
    size_t maxRequestLineBytes = 8 * 1024;
    // One header field line, all header lines together, and their number: more is refused with 431.
    size_t maxHeaderLineBytes = 8 * 1024;
    size_t maxHeaderBytes = 32 * 1024;
    size_t maxHeaderCount = 100;
    // Request body (after chunked decoding): larger is refused with 413. The clients send a few
    // dozen bytes.
    size_t maxBodyBytes = 64 * 1024;
    // A request must arrive whole (line, headers and body) within this time from its first byte,
    // however slowly it trickles in; else 408 and the connection closes.
    std::chrono::milliseconds requestTimeout{10'000};
    // A kept-alive connection with no request begun is closed after this long.
    std::chrono::milliseconds idleTimeout{5'000};
    // Writing one answer may take at most this long.
    std::chrono::milliseconds writeTimeout{5'000};
    // Requests answered on one connection before it is closed.
    size_t maxRequestsPerConnection = 1000;
    // Open connections at most; further clients wait in the listen backlog.
    size_t maxConnections = 512;
    // Threads that run the handlers. Connections only take one while a complete request is
    // being answered, so slow clients do not hold them.
    size_t workers = 8;
};

}  // namespace localcloud
