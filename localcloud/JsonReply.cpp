/*
 * Sets a response's status and JSON body in one call, serialised compactly on one line.
 */
#include "localcloud/JsonReply.h"

#include <string>

namespace localcloud {

void JsonReply::Send(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    // With the replace handler, invalid UTF-8 becomes U+FFFD; the library's default would throw
    // here instead.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void JsonReply::Error(httplib::Response& res, int status, std::string_view message) {
    res.status = status;
    res.set_content(ErrorText(status, message), "application/json");
}

std::string JsonReply::ErrorText(int status, std::string_view message) {
    return nlohmann::json{{"error", std::string(message)}, {"status", status}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace localcloud
