// Event properties: insertion order, replace-in-place, add-if-absent and the value types.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/analytics/EventProperties.h"

namespace {

using sdk::EventProperties;
using sdk::PropertyValue;

// Each test builds its own property list, fills it through Set and Add, and reads it back, so no
// state passes between tests. The checks cover three things: how an argument's C++ type decides
// the stored kind, what a repeated key does to value and position, and what a lookup answers when
// it has nothing to give.
TEST(EventPropertiesTest, EachArgumentTypeKeepsItsKind) {
    EventProperties p;
    const std::string text = "text";
    // Too large for 32 bits, so a conversion through a 32-bit integer would change the value and
    // fail the comparison below.
    const int64_t big = 5'000'000'000;
    p.Set("bool true", true);
    p.Set("bool false", false);
    p.Set("int", 7);
    p.Set("long", big);
    // 0.5 has an exact binary form, so the float widens to a double that equals the 0.5 expected
    // below.
    p.Set("float", 0.5f);
    p.Set("double", 0.25);
    // A string literal also converts implicitly to bool, so this catches text being stored as
    // true.
    p.Set("literal", "abc");
    p.Set("string", text);
    p.Set("variant", PropertyValue(std::string("v")));
    p.Add("added bool", true);
    p.Add("added literal", "lit");
    p.Add("added int", 3);

    const std::vector<std::pair<std::string, PropertyValue>> expected = {
        {"bool true", true},
        {"bool false", false},
        {"int", int64_t{7}},
        {"long", big},
        {"float", 0.5},
        {"double", 0.25},
        {"literal", std::string("abc")},
        {"string", std::string("text")},
        {"variant", std::string("v")},
        {"added bool", true},
        {"added literal", std::string("lit")},
        {"added int", int64_t{3}},
    };
    // variant equality compares the alternative too, so a boolean stored as 1 fails here.
    EXPECT_EQ(p.Entries(), expected);
}

TEST(EventPropertiesTest, SetReplacesInPlaceAndAddNeverReplaces) {
    EventProperties p;
    p.Set("a", "first");
    p.Set("b", 1);
    p.Set("c", true);
    p.Set("a", "second");  // same key: value replaced, position kept
    p.Add("b", "ignored");
    p.Add("d", 4);
    EXPECT_EQ(p.Keys(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(p.GetString("a"), "second");
    // Find returns a pointer to the value, and the number 1 shows that Add left the existing entry
    // alone.
    EXPECT_EQ(*p.Find("b"), PropertyValue(int64_t{1}));
    EXPECT_EQ(p.Size(), 4u);
}

TEST(EventPropertiesTest, LookupsOfAbsentOrOtherKinds) {
    EventProperties p;
    p.Set("n", 3);
    EXPECT_FALSE(p.Has("missing"));
    EXPECT_EQ(p.Find("missing"), nullptr);
    EXPECT_EQ(p.GetString("missing"), "");
    EXPECT_EQ(p.GetString("n"), "") << "a number is not read as text";
    EXPECT_TRUE(p.Has("n"));
}

}  // namespace
