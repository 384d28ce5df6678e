#pragma once
// Drives a client until `done` holds. The time limit only keeps a broken test from hanging.
#include <chrono>
#include <functional>
#include <thread>

#include "net/http/HttpClient.h"

namespace http_test {

inline bool PollUntil(net::HttpClient& client, const std::function<bool()>& done,
                      std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (client.Pending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        client.Wait(std::chrono::milliseconds(20));
        client.Poll();
    }
    return true;
}

}  // namespace http_test
