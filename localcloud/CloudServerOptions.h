#pragma once
// How a CloudServer is set up.
#include <filesystem>
#include <functional>
#include <string>

#include "localcloud/HttpLimits.h"

namespace localcloud {

struct CloudServerOptions {
    // Holds NAME.json per configuration and covers/ with the cover images.
    std::filesystem::path contentDir;
    // The key clients must send in "X-Api-Key"; must not be empty.
    std::string apiKey;
    // Only the loopback interface unless told otherwise.
    std::string bindAddress = "127.0.0.1";
    // 0 picks a free port.
    int port = 0;
    // When set, receives one line per answered request (method, path, status).
    std::function<void(const std::string&)> requestLog;
    // Bounds on every client (request size, deadlines, connections, workers).
    HttpLimits limits;
};

}  // namespace localcloud
