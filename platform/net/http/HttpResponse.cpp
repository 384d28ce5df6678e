/*
 * Gives results a printable name and finds headers in a collected answer.
 */
#include "net/http/HttpResponse.h"

#include "net/http/AsciiCase.h"

namespace net {

std::string_view HttpResultName(HttpResult result) {
    switch (result) {
        case HttpResult::Success:
            return "Success";
        case HttpResult::ConnectionError:
            return "ConnectionError";
        case HttpResult::ProtocolError:
            return "ProtocolError";
        case HttpResult::DataProcessingError:
            return "DataProcessingError";
    }
    return "ConnectionError";
}

// The view points into `headers`: it is valid while this response lives and that vector stays
// unchanged. No match gives nullopt, while an empty header gives "".
std::optional<std::string_view> HttpResponse::Header(std::string_view name) const {
    for (const HttpHeader& h : headers)
        if (EqualsIgnoringCase(h.name, name)) return std::string_view(h.value);
    return std::nullopt;
}

}  // namespace net
