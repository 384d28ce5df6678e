#pragma once
// Client-wide defaults and the log sink. TLS peer and host verification are always on for https.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "net/http/HttpResponse.h"

namespace net {

struct HttpSettings {
    // Gets one line per finished request: method, scheme://host/path, outcome and duration.
    // Header values, query strings, credentials and bodies never appear in it.
    using LogSink = std::function<void(HttpResult result, std::string_view line)>;

    static constexpr int kMaxRedirectsCeiling = 20;

    double connectTimeout = 10;  // seconds
    double totalTimeout = 30;    // seconds
    int maxRedirects = 5;
    size_t maxAnswerBytes = size_t{16} << 20;
    // Further requests to a busy host wait for a connection to come free (0: no limit).
    long maxConnectionsPerHost = 6;
    std::string userAgent = "Clavora";
    LogSink log;
};

}  // namespace net
