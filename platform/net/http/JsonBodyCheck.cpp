/*
 * Adapts the JSON parser to a stateless body check; the parsed tree is discarded, so callers parse
 * again.
 */
#include "net/http/JsonBodyCheck.h"

#include "net/JsonNode.h"
#include "net/http/HttpResponse.h"

namespace net {

HttpRequest::BodyCheck JsonBodyCheck() {
    return [](const HttpResponse& response) -> std::string {
        JsonNode::ParseResult parsed = JsonNode::Parse(response.body);
        return parsed.ok ? std::string() : "malformed JSON: " + parsed.error;
    };
}

}  // namespace net
