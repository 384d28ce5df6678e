#pragma once
// The body of a configuration request: a JSON object with exactly the members "u" (the device's
// identifier, a non-empty string) and "p" (the request parameters, an object; its members are not
// used by this server).
#include <optional>
#include <string>
#include <string_view>

namespace localcloud {

struct ConfigRequestBody {
    struct ParseResult;

    std::string deviceId;

    [[nodiscard]] static ParseResult Parse(std::string_view text);
};

struct ConfigRequestBody::ParseResult {
    std::optional<ConfigRequestBody> body;
    std::string error;  // what is wrong when body is empty
};

}  // namespace localcloud
