#pragma once
// Read-only view of a parsed JSON value. Copies share the parsed document, so passing nodes around
// is as cheap as copying a shared_ptr. Reads never throw: a missing key, an index out of range or a
// lookup into a scalar gives the empty node, and the empty node reads as "", 0 and false.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace net {

class JsonNode {
public:
    struct ParseResult;

    // Documents nested deeper than this are refused at parse time (serialising them would recurse).
    static constexpr int kMaxDepth = 1000;

    // The empty (absent) node.
    JsonNode() = default;
    // Takes the value over as the root of a new document.
    explicit JsonNode(nlohmann::json value);

    // Parses JSON text; malformed text gives ok == false and the parser's message.
    [[nodiscard]] static ParseResult Parse(std::string_view text);

    // Member of an object; the empty node when absent or when this is not an object.
    [[nodiscard]] JsonNode operator[](std::string_view key) const;
    // Element of an array, or member of an object by position (key order); else the empty node.
    [[nodiscard]] JsonNode operator[](int index) const;

    // Elements of an array or members of an object; 0 for anything else.
    [[nodiscard]] int Count() const;
    // Member names of an object in iteration order (sorted by key); empty for anything else.
    [[nodiscard]] std::vector<std::string> Keys() const;

    [[nodiscard]] bool Exists() const { return value_ != nullptr; }
    [[nodiscard]] bool IsNull() const;
    [[nodiscard]] bool IsObject() const;
    [[nodiscard]] bool IsArray() const;
    [[nodiscard]] bool IsString() const;
    [[nodiscard]] bool IsNumber() const;
    [[nodiscard]] bool IsBool() const;

    // Strings as they are, numbers as their JSON text, booleans as "true"/"false"; else "".
    [[nodiscard]] std::string AsString() const;
    // Numbers, numeric strings ("42", " 1e3 ") and booleans (true = 1); anything else 0.
    [[nodiscard]] double AsDouble() const;
    // As AsDouble, rounded to float; magnitudes beyond float range become +-infinity.
    [[nodiscard]] float AsFloat() const;
    // Integer reads truncate fractions toward zero, read NaN as 0 and clamp to the type's range.
    [[nodiscard]] int32_t AsInt() const;
    [[nodiscard]] int64_t AsLong() const;
    // Booleans; numbers != 0; strings "true" (any case). Everything else false.
    [[nodiscard]] bool AsBool() const;

    // Compact JSON text of the value; "" for the empty node.
    [[nodiscard]] std::string ToJson() const;
    // The underlying value; a null value for the empty node.
    [[nodiscard]] const nlohmann::json& Raw() const;

private:
    explicit JsonNode(std::shared_ptr<const nlohmann::json> value) : value_(std::move(value)) {}
    // A node for a value inside this node's document (shares ownership of the root).
    [[nodiscard]] JsonNode Child(const nlohmann::json& value) const;

    // Aliasing pointer: owns the document root, points at this node's value (null when absent).
    std::shared_ptr<const nlohmann::json> value_;
};

struct JsonNode::ParseResult {
    JsonNode node;
    bool ok = false;
    std::string error;
};

}  // namespace net
