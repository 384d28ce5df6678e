/*
 * Checks a request body step by step, from JSON syntax to the two members, and hands back the
 * device identifier or the text of the first failure.
 */
#include "localcloud/ConfigRequestBody.h"

#include "net/JsonNode.h"

namespace localcloud {

ConfigRequestBody::ParseResult ConfigRequestBody::Parse(std::string_view text) {
    ParseResult result;
    const net::JsonNode::ParseResult parsed = net::JsonNode::Parse(text);
    if (!parsed.ok) {
        result.error = "body is not JSON: " + parsed.error;
        return result;
    }
    const net::JsonNode& root = parsed.node;
    if (!root.IsObject()) {
        result.error = "body must be a JSON object";
        return result;
    }
    // Refuses extra members before looking at the expected two: {"u":"a","p":{},"x":1} fails on
    // "x" although "u" and "p" are fine.
    for (const std::string& key : root.Keys()) {
        if (key != "u" && key != "p") {
            result.error = "unexpected member \"" + key + "\"";
            return result;
        }
    }
    const net::JsonNode user = root["u"];
    if (!user.IsString() || user.AsString().empty()) {
        result.error = "\"u\" must be a non-empty string";
        return result;
    }
    if (!root["p"].IsObject()) {
        result.error = "\"p\" must be an object";
        return result;
    }
    result.body = ConfigRequestBody{user.AsString()};
    return result;
}

}  // namespace localcloud
