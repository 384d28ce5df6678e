#pragma once
// Helpers that fill an answer with a JSON body. Error answers carry {"error": message, "status": code}.
#include <string>
#include <string_view>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace localcloud {

class JsonReply {
public:
    static void Send(httplib::Response& res, int status, const nlohmann::json& body);
    static void Error(httplib::Response& res, int status, std::string_view message);
    // The body of an error answer.
    [[nodiscard]] static std::string ErrorText(int status, std::string_view message);
};

}  // namespace localcloud
