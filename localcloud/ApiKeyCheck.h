#pragma once
// The shared key check of every service that needs one: the request's "X-Api-Key" header must
// equal the server's key. The comparison takes the same time wherever the texts first differ.
#include <string>

#include <httplib.h>

namespace localcloud {

class ApiKeyCheck {
public:
    static constexpr const char* kHeader = "X-Api-Key";

    explicit ApiKeyCheck(std::string key) : key_(std::move(key)) {}

    [[nodiscard]] bool Accepts(const httplib::Request& req) const;
    [[nodiscard]] bool Matches(const std::string& candidate) const;

private:
    std::string key_;
};

}  // namespace localcloud
