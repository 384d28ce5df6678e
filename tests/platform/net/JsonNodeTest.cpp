/*
 * Checks reading JSON through net::JsonNode, a view that can be indexed along paths that may not
 * exist and converts values on request. Most tests parse text and follow chains of [] from the
 * root, while a few wrap an nlohmann value directly for content that JSON text cannot carry, such
 * as NaN or broken UTF-8. A table runs the same inputs through all the conversions. The last tests
 * look at ownership: copies and children refer to one document and keep it alive.
 */
#include "net/JsonNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using net::JsonNode;

// Returns a value, so it can only use EXPECT: a failed parse is recorded with its text and the
// caller continues with the returned node.
JsonNode ParseOrFail(const std::string& text) {
    auto result = JsonNode::Parse(text);
    EXPECT_TRUE(result.ok) << text << ": " << result.error;
    return result.node;
}

// The full contract of an absent node: it has no type, not even null, and each reader gives its
// zero or empty value. The trace adds the label to any failure, which would otherwise point only
// at these shared lines.
void ExpectReadsEmpty(const JsonNode& node, const std::string& label) {
    SCOPED_TRACE(label);
    EXPECT_FALSE(node.Exists());
    EXPECT_FALSE(node.IsNull());
    EXPECT_FALSE(node.IsObject() || node.IsArray() || node.IsString() || node.IsNumber() || node.IsBool());
    EXPECT_EQ(node.AsString(), "");
    EXPECT_EQ(node.AsInt(), 0);
    EXPECT_EQ(node.AsLong(), 0);
    EXPECT_EQ(node.AsFloat(), 0.0f);
    EXPECT_EQ(node.AsDouble(), 0.0);
    EXPECT_FALSE(node.AsBool());
    EXPECT_EQ(node.Count(), 0);
    EXPECT_TRUE(node.Keys().empty());
    EXPECT_EQ(node.ToJson(), "");
    // Raw still yields a JSON null, so Exists and IsNull, not Raw, tell an absent node from a null
    // that is present.
    EXPECT_TRUE(node.Raw().is_null());
}

TEST(JsonNodeAbsent, MissingPathsReadAsEmpty) {
    const JsonNode doc = ParseOrFail(R"({"song":{"title":"Minuet","bars":[1,2,3]},"n":5,"s":"text","z":null})");
    struct Case {
        const char* label;
        JsonNode node;
    };
    // Indexing an absent node gives another absent node, so a chain needs no check between its
    // steps. The array holds indexes 0 to 2, so 3 is the first one past its end; the text key "0"
    // is not taken as an index.
    const Case cases[] = {
        {"default-constructed", JsonNode()},
        {"absent key", doc["missing"]},
        {"absent nested key", doc["song"]["composer"]},
        {"index past end", doc["song"]["bars"][3]},
        {"negative index", doc["song"]["bars"][-1]},
        {"key into array", doc["song"]["bars"]["0"]},
        {"key into number", doc["n"]["x"]},
        {"index into number", doc["n"][0]},
        {"key into string", doc["s"]["x"]},
        {"index into string", doc["s"][0]},
        {"key into null", doc["z"]["x"]},
        {"deep absent path", doc["a"]["b"][3]["c"]},
        {"below absent node", JsonNode()["a"][0]},
    };
    for (const Case& c : cases) {
        ExpectReadsEmpty(c.node, c.label);
    }
}

// Null differs from absent in three ways only: it exists, it is null, and it serialises as "null"
// instead of an empty text. The conversions agree.
TEST(JsonNodeAbsent, NullIsPresentButReadsEmpty) {
    const JsonNode doc = ParseOrFail(R"({"z":null})");
    const JsonNode z = doc["z"];
    EXPECT_TRUE(z.Exists());
    EXPECT_TRUE(z.IsNull());
    EXPECT_EQ(z.AsString(), "");
    EXPECT_EQ(z.AsInt(), 0);
    EXPECT_FALSE(z.AsBool());
    EXPECT_EQ(z.ToJson(), "null");
}

TEST(JsonNodeStructure, TypesCountsKeysAndIndexing) {
    const JsonNode doc = ParseOrFail(R"({"b":[10,"x",true,null,{"k":1}],"a":{"y":1,"x":2},"c":"str"})");
    EXPECT_TRUE(doc.IsObject());
    EXPECT_EQ(doc.Count(), 3);
    // The keys come back sorted, not in the order b, a, c of the text, because nlohmann's default
    // object is a sorted map.
    EXPECT_EQ(doc.Keys(), (std::vector<std::string>{"a", "b", "c"}));

    const JsonNode b = doc["b"];
    ASSERT_TRUE(b.IsArray());
    EXPECT_EQ(b.Count(), 5);
    EXPECT_TRUE(b[0].IsNumber());
    EXPECT_TRUE(b[1].IsString());
    EXPECT_TRUE(b[2].IsBool());
    EXPECT_TRUE(b[3].IsNull());
    EXPECT_EQ(b[4]["k"].AsInt(), 1);
    EXPECT_TRUE(b.Keys().empty());

    // Objects can also be walked by position, in key order.
    EXPECT_EQ(doc["a"][0].AsInt(), 2);
    EXPECT_EQ(doc["a"][1].AsInt(), 1);
    EXPECT_FALSE(doc["a"][2].Exists());

    // Count is for containers: the three-letter string counts 0.
    EXPECT_EQ(doc["c"].Count(), 0);
    EXPECT_EQ(doc["a"].ToJson(), R"({"x":2,"y":1})");
}

// One row holds a JSON text and what each conversion must make of it, in the order of the columns
// in the table below.
struct ConversionCase {
    const char* json;
    const char* asString;
    double asDouble;
    float asFloat;
    int32_t asInt;
    int64_t asLong;
    bool asBool;
};

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kLongMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kLongMin = std::numeric_limits<int64_t>::min();
// The expected result where a numeric string exceeds the range of double.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kInfF = std::numeric_limits<float>::infinity();

// Integers are cut toward zero and then held in range: -2.7 gives -2, and 3000000000 gives the
// largest 32-bit value but stays exact in 64 bits. A number is true unless it is zero, so -0.9 is
// true although it reads as 0. A string is true only if it spells "true" in any case, so "42" is
// false while 12 is true. Numeric strings may have spaces around them, a leading plus or no digit
// before the point, but trailing letters, hex, "nan" and "inf" read 0.
const ConversionCase kConversions[] = {
    // json                      asString                asDouble      asFloat   asInt    asLong  asBool
    {"12", "12", 12, 12, 12, 12, true},
    {"0", "0", 0, 0, 0, 0, false},
    {"0.5", "0.5", 0.5, 0.5f, 0, 0, true},
    {"-2.7", "-2.7", -2.7, -2.7f, -2, -2, true},
    {"-0.9", "-0.9", -0.9, -0.9f, 0, 0, true},
    {"1e3", "1000.0", 1000, 1000, 1000, 1000, true},
    {"true", "true", 1, 1, 1, 1, true},
    {"false", "false", 0, 0, 0, 0, false},
    {"null", "", 0, 0, 0, 0, false},
    {"{}", "", 0, 0, 0, 0, false},
    {"[1]", "", 0, 0, 0, 0, false},
    // Beyond 32 bits: AsInt clamps, AsLong is exact.
    {"3000000000", "3000000000", 3e9, 3e9f, kIntMax, 3000000000, true},
    {"-3000000000", "-3000000000", -3e9, -3e9f, kIntMin, -3000000000, true},
    {"2147483647.9", "2147483647.9", 2147483647.9, 2147483647.9f, kIntMax, 2147483647, true},
    {"-2147483648.9", "-2147483648.9", -2147483648.9, -2147483648.9f, kIntMin, -2147483648, true},
    {"9223372036854775807", "9223372036854775807", 9223372036854775807.0, 9223372036854775807.0f, kIntMax,
     kLongMax, true},
    {"18446744073709551615", "18446744073709551615", 18446744073709551615.0, 18446744073709551615.0f, kIntMax,
     kLongMax, true},
    {"-9223372036854775808", "-9223372036854775808", -9223372036854775808.0, -9223372036854775808.0f, kIntMin,
     kLongMin, true},
    {"1e19", "1e+19", 1e19, 1e19f, kIntMax, kLongMax, true},
    {"-1e300", "-1e+300", -1e300, -kInfF, kIntMin, kLongMin, true},
    {"1e300", "1e+300", 1e300, kInfF, kIntMax, kLongMax, true},
    // Numeric strings are parsed; other strings read 0.
    {R"("42")", "42", 42, 42, 42, 42, false},
    {R"("1e3")", "1e3", 1000, 1000, 1000, 1000, false},
    {R"("-7.9")", "-7.9", -7.9, -7.9f, -7, -7, false},
    {R"(" 8 ")", " 8 ", 8, 8, 8, 8, false},
    {R"("+5")", "+5", 5, 5, 5, 5, false},
    {R"(".25")", ".25", 0.25, 0.25f, 0, 0, false},
    {R"("9223372036854775807")", "9223372036854775807", 9223372036854775807.0, 9223372036854775807.0f,
     kIntMax, kLongMax, false},
    {R"("99999999999999999999")", "99999999999999999999", 1e20, 1e20f, kIntMax, kLongMax, false},
    {R"("1e999")", "1e999", kInf, kInfF, kIntMax, kLongMax, false},
    {R"("-1e999")", "-1e999", -kInf, -kInfF, kIntMin, kLongMin, false},
    {R"("1e-999")", "1e-999", 0, 0, 0, 0, false},
    {R"("12abc")", "12abc", 0, 0, 0, 0, false},
    {R"("+-5")", "+-5", 0, 0, 0, 0, false},
    {R"("-")", "-", 0, 0, 0, 0, false},
    {R"("nan")", "nan", 0, 0, 0, 0, false},
    {R"("inf")", "inf", 0, 0, 0, 0, false},
    {R"("0x10")", "0x10", 0, 0, 0, 0, false},
    {R"("")", "", 0, 0, 0, 0, false},
    // Boolean strings, any case.
    {R"("true")", "true", 0, 0, 0, 0, true},
    {R"("TrUe")", "TrUe", 0, 0, 0, 0, true},
    {R"("false")", "false", 0, 0, 0, 0, false},
    {R"("yes")", "yes", 0, 0, 0, 0, false},
    {R"("1")", "1", 1, 1, 1, 1, false},
};

TEST(JsonNodeConversion, TableOfValues) {
    for (const ConversionCase& c : kConversions) {
        SCOPED_TRACE(c.json);
        // The value is read as element 0 of an array. The root is a temporary that is gone after
        // this statement, so the element has to keep the document alive for the checks that
        // follow.
        const JsonNode node = ParseOrFail(std::string("[") + c.json + "]")[0];
        ASSERT_TRUE(node.Exists());
        EXPECT_EQ(node.AsString(), c.asString);
        // Allows a difference of a few units in the last place, and treats equal infinities as
        // equal, which the overflow rows need.
        EXPECT_DOUBLE_EQ(node.AsDouble(), c.asDouble);
        EXPECT_FLOAT_EQ(node.AsFloat(), c.asFloat);
        EXPECT_EQ(node.AsInt(), c.asInt);
        EXPECT_EQ(node.AsLong(), c.asLong);
        EXPECT_EQ(node.AsBool(), c.asBool);
    }
}

// JSON text has no spelling for NaN or infinity, so these nodes are built from C++ values.
TEST(JsonNodeConversion, NonFiniteValuesBuiltInCode) {
    const JsonNode nan(nlohmann::json(std::numeric_limits<double>::quiet_NaN()));
    // Casting NaN to an integer is undefined in C++, so the conversion has to catch it before the
    // cast. NaN also counts as false here, although C++ itself converts it to true.
    EXPECT_EQ(nan.AsInt(), 0);
    EXPECT_EQ(nan.AsLong(), 0);
    EXPECT_FALSE(nan.AsBool());
    // NaN never equals itself, so a plain comparison would fail.
    EXPECT_TRUE(std::isnan(nan.AsFloat()));

    const JsonNode inf(nlohmann::json(-kInf));
    EXPECT_EQ(inf.AsInt(), kIntMin);
    EXPECT_EQ(inf.AsLong(), kLongMin);
    EXPECT_EQ(inf.AsFloat(), -kInfF);
    EXPECT_TRUE(inf.AsBool());
}

TEST(JsonNodeParse, MalformedTextFailsWithMessage) {
    // The brackets are balanced, so the nesting depth is the only reason to refuse this text.
    const std::string tooDeep = std::string(5000, '[') + std::string(5000, ']');
    const std::string cases[] = {
        "", "   ", "{", "{,", "[1,]", R"({"a":})", "tru", R"("unterminated)", "1 2", "\"\xff\"", "1e999",
        "{'a':1}", tooDeep,
    };
    for (const std::string& text : cases) {
        // Cuts the trace to 40 characters, since the deep case alone is 10000 long.
        SCOPED_TRACE(text.substr(0, 40));
        const auto result = JsonNode::Parse(text);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        EXPECT_FALSE(result.node.Exists());
    }
    const auto result = JsonNode::Parse("{,");
    // rfind with position 0 tests for a prefix: only the position is pinned, here the comma in
    // column 2, and the parser's own wording may vary.
    EXPECT_EQ(result.error.rfind("parse error at line 1, column 2: ", 0), 0u) << result.error;
}

TEST(JsonNodeParse, NestingUpToTheLimitParsesAndSerialises) {
    // The limit is inclusive: exactly this many levels parse and serialise back to the same text,
    // and one more pair of brackets is refused.
    const int depth = JsonNode::kMaxDepth;
    const std::string text = std::string(depth, '[') + std::string(depth, ']');
    const auto result = JsonNode::Parse(text);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.node.ToJson(), text);
    EXPECT_FALSE(JsonNode::Parse("[" + text + "]").ok);

    // Brackets inside strings do not count toward the depth.
    const std::string bracketsInString = "[\"" + std::string(5000, '[') + "\\\"{\"]";
    // Only the outer array nests; the 5000 brackets, the escaped quote and the brace are all
    // characters of a single string.
    EXPECT_TRUE(JsonNode::Parse(bracketsInString).ok);
}

TEST(JsonNodeSharing, CopiesShareTheDocument) {
    std::string text = R"({"items":[)";
    for (int i = 0; i < 50000; ++i) {
        // Puts a comma before every item but the first.
        text.append(i ? "," : "").append(R"({"id":)").append(std::to_string(i)).append("}");
    }
    text += "]}";
    const JsonNode items = ParseOrFail(text)["items"];
    ASSERT_EQ(items.Count(), 50000);

    std::vector<JsonNode> copies;
    copies.reserve(1000);
    for (int i = 0; i < 1000; ++i) {
        // Each copy is made from the one before it, so the last node is a thousand copies away
        // from the original.
        copies.push_back(i == 0 ? items : copies.back());
    }
    for (const JsonNode& copy : copies) {
        // Compares addresses, not contents: an equal but separate copy of the document would fail.
        ASSERT_EQ(&copy.Raw(), &items.Raw());
    }
    EXPECT_EQ(&copies[500][49999].Raw(), &items[49999].Raw());
    EXPECT_EQ(copies.back()[49999]["id"].AsInt(), 49999);
}

TEST(JsonNodeSharing, ChildOutlivesTheRootNode) {
    JsonNode title;
    {
        const JsonNode doc = ParseOrFail(R"({"song":{"title":"Gymnopedie"}})");
        // Only the title outlives this scope, so it must share ownership of the document rather
        // than point into the root node.
        title = doc["song"]["title"];
    }
    EXPECT_EQ(title.AsString(), "Gymnopedie");
}

TEST(JsonNodeSharing, WrapsAValueBuiltInCode) {
    nlohmann::json value = {{"tempo", 96}, {"name", "Etude"}};
    const JsonNode node(value);
    EXPECT_EQ(node["tempo"].AsInt(), 96);
    EXPECT_EQ(node.ToJson(), R"({"name":"Etude","tempo":96})");
    // The node holds its own copy.
    value["tempo"] = 1;
    EXPECT_EQ(node["tempo"].AsInt(), 96);
}

TEST(JsonNodeSharing, ToJsonReplacesInvalidUtf8InsteadOfThrowing) {
    const JsonNode node(nlohmann::json("bad \xff byte"));
    // The bytes EF BF BD are U+FFFD, the replacement character. By default nlohmann's dump throws
    // on invalid UTF-8; AsString still returns the original byte.
    EXPECT_EQ(node.ToJson(), "\"bad \xEF\xBF\xBD byte\"");
    EXPECT_EQ(node.AsString(), "bad \xff byte");
}

}  // namespace
