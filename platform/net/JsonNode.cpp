/*
 * Parses JSON text into read-only nodes and answers lookups and conversions on them. Parse checks
 * nesting depth first, then lets nlohmann build the tree and wraps it as a document root. Both
 * operator[] overloads reach inner values through Child, whose nodes keep that root alive. Numeric
 * reads pass the value to NumberOf, which picks a JsonNumber form for it, and JsonNumber does the
 * final conversion. The type checks test Exists() before touching the pointer, so an empty node
 * falls through to the default result.
 */
#include "net/JsonNode.h"

#include <iterator>

#include "net/JsonNumber.h"

namespace net {
namespace {

using Json = nlohmann::json;

// True when no array/object in the text nests deeper than the limit; brackets inside strings
// do not count. Malformed text is left for the parser to report.
bool NestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so the inner quote in "a\"[" does not end the
                // string and the bracket stays uncounted.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Counts before comparing: with a limit of 1000 the 1000th open bracket passes and the
            // 1001st is refused.
            if (++depth > limit) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; keep the readable part.
std::string ReadableError(const char* what) {
    std::string_view message(what);
    if (!message.empty() && message.front() == '[') {
        const size_t close = message.find("] ");
        if (close != std::string_view::npos) {
            message.remove_prefix(close + 2);
        }
    }
    // Copied because the view points into the exception's own buffer, which goes away with the
    // exception.
    return std::string(message);
}

// Folds only text, so lowerWord must already be lower case. Nothing is trimmed: "TRUE" matches
// "true", " true" does not.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = (text[i] >= 'A' && text[i] <= 'Z') ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowerWord[i]) {
            return false;
        }
    }
    return true;
}

// The number a value reads as; strings go through numeric-text parsing, anything else is 0.
JsonNumber NumberOf(const Json* value) {
    if (value == nullptr) {
        return {};
    }
    // Unsigned first: nlohmann also hands out the signed pointer for unsigned values.
    if (const auto* u = value->get_ptr<const Json::number_unsigned_t*>()) {
        return JsonNumber::Unsigned(*u);
    }
    // Reached by negative integers after parsing. Asked before the unsigned check, it would turn
    // 18446744073709551615 into -1.
    if (const auto* i = value->get_ptr<const Json::number_integer_t*>()) {
        return JsonNumber::Signed(*i);
    }
    if (const auto* d = value->get_ptr<const Json::number_float_t*>()) {
        return JsonNumber::Real(*d);
    }
    if (const auto* b = value->get_ptr<const Json::boolean_t*>()) {
        return JsonNumber::Signed(*b ? 1 : 0);
    }
    if (const auto* s = value->get_ptr<const Json::string_t*>()) {
        return JsonNumber::FromText(*s);
    }
    return {};
}

}  // namespace

JsonNode::JsonNode(nlohmann::json value) : value_(std::make_shared<const nlohmann::json>(std::move(value))) {}

// The result starts with ok false and an empty node, so both failure paths need to fill in only
// the error.
JsonNode::ParseResult JsonNode::Parse(std::string_view text) {
    ParseResult result;
    if (!NestingWithin(text, kMaxDepth)) {
        result.error = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
        return result;
    }
    try {
        result.node = JsonNode(Json::parse(text.begin(), text.end()));
        // Set last, so an exception from parsing or from allocating the root leaves ok false.
        result.ok = true;
    } catch (const std::exception& e) {
        result.error = ReadableError(e.what());
    }
    return result;
}

// The value must lie inside the tree value_ owns. The new pointer shares that ownership but not
// the address, so Parse(text).node["a"] stays usable after the root node is gone.
JsonNode JsonNode::Child(const nlohmann::json& value) const {
    return JsonNode(std::shared_ptr<const nlohmann::json>(value_, &value));
}

JsonNode JsonNode::operator[](std::string_view key) const {
    if (!IsObject()) {
        return {};
    }
    const auto& members = value_->get_ref<const Json::object_t&>();
    const auto it = members.find(key);
    // A member holding JSON null gives a node that exists and IsNull(); only a missing key gives
    // the empty node.
    return it == members.end() ? JsonNode() : Child(it->second);
}

JsonNode JsonNode::operator[](int index) const {
    // Count() is 0 for scalars and the empty node, so this check turns them away too, and past it
    // the value is an array or an object.
    if (index < 0 || index >= Count()) {
        return {};
    }
    if (IsArray()) {
        return Child(value_->get_ref<const Json::array_t&>()[static_cast<size_t>(index)]);
    }
    const auto& members = value_->get_ref<const Json::object_t&>();
    // Steps through the map from its start, so the cost grows with index. For {"b":1,"a":2}, index
    // 0 gives 2.
    return Child(std::next(members.begin(), index)->second);
}

int JsonNode::Count() const {
    // Needed because nlohmann's size() reports 1 for a string, number or boolean.
    if (!IsArray() && !IsObject()) {
        return 0;
    }
    const size_t size = value_->size();
    return size > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(size);
}

// Walks the same map as the positional operator[], so keys[i] names the member that index i
// returns.
std::vector<std::string> JsonNode::Keys() const {
    std::vector<std::string> keys;
    if (IsObject()) {
        keys.reserve(value_->size());
        for (const auto& [key, value] : value_->get_ref<const Json::object_t&>()) {
            keys.push_back(key);
        }
    }
    return keys;
}

// False for the empty node, which keeps a missing value distinct from a JSON null.
bool JsonNode::IsNull() const { return Exists() && value_->is_null(); }
bool JsonNode::IsObject() const { return Exists() && value_->is_object(); }
bool JsonNode::IsArray() const { return Exists() && value_->is_array(); }
bool JsonNode::IsString() const { return Exists() && value_->is_string(); }
bool JsonNode::IsNumber() const { return Exists() && value_->is_number(); }
bool JsonNode::IsBool() const { return Exists() && value_->is_boolean(); }

std::string JsonNode::AsString() const {
    if (IsString()) {
        // Returned directly, since dump() would add quotes and escapes.
        return value_->get_ref<const Json::string_t&>();
    }
    if (IsNumber() || IsBool()) {
        return value_->dump();
    }
    return {};
}

double JsonNode::AsDouble() const { return NumberOf(value_.get()).ToDouble(); }
float JsonNode::AsFloat() const { return NumberOf(value_.get()).ToFloat(); }
// The string "3.9" becomes the real 3.9 in NumberOf and then 3 here.
int32_t JsonNode::AsInt() const { return NumberOf(value_.get()).ToInt32(); }
int64_t JsonNode::AsLong() const { return NumberOf(value_.get()).ToInt64(); }

// Strings are matched as words, not numbers: the string "1" is false while the number 1 is true.
bool JsonNode::AsBool() const {
    if (IsString()) {
        return EqualsIgnoringCase(value_->get_ref<const Json::string_t&>(), "true");
    }
    return NumberOf(value_.get()).ToBool();
}

std::string JsonNode::ToJson() const {
    if (!Exists()) {
        return {};
    }
    // Values built in code may hold invalid UTF-8; replace it instead of throwing.
    return value_->dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The reference lasts only as long as some node holds the document; for an empty node it refers to
// a static null that outlives the call.
const nlohmann::json& JsonNode::Raw() const {
    static const nlohmann::json kNull;
    return Exists() ? *value_ : kNull;
}

}  // namespace net
