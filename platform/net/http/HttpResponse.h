#pragma once
// What came back. `result` says whether the answer can be used:
//   Success             the server answered with a status below 400 and the body passed its check
//   ConnectionError     no complete answer: refused, name lookup, timeout, dropped connection, TLS,
//                       too many redirects, a scheme other than http/https, a malformed request
//   ProtocolError       the server answered with status >= 400 (`status` says which)
//   DataProcessingError the body exceeded the size cap or the request's body check refused it
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/http/HttpHeader.h"

namespace net {

enum class HttpResult { Success, ConnectionError, ProtocolError, DataProcessingError };

[[nodiscard]] std::string_view HttpResultName(HttpResult result);

struct HttpResponse {
    HttpResult result = HttpResult::ConnectionError;
    int status = 0;                   // of the final answer; 0 when none arrived
    std::vector<HttpHeader> headers;  // of the final answer, in arrival order
    std::string body;                 // raw bytes (text, JSON, image data)
    std::string contentType;          // the Content-Type header, "" when absent
    std::string error;                // curl's message, "HTTP 404", or the body check's reason
    std::string url;                  // where the answer came from, after redirects
    int redirects = 0;                // redirects followed

    [[nodiscard]] bool Ok() const { return result == HttpResult::Success; }
    // First header of that name, compared without regard to case.
    [[nodiscard]] std::optional<std::string_view> Header(std::string_view name) const;
};

using HttpCallback = std::function<void(HttpResponse)>;

}  // namespace net
