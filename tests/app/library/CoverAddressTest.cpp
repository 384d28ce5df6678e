// Cover file names from the remote song list become one path segment of the cover's address.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/library/CoverAddress.h"

namespace {

// Checks how CoverAddress turns a cover's file name into an address under a base that already ends
// in a slash. Names that work as a single path segment are percent-encoded and appended, and the
// others give no address at all.
constexpr const char* kBase = "http://127.0.0.1:8080/covers/";

// Letters, digits, dots, hyphens, underscores and tildes stay as they are. Other bytes become %
// and two hex digits, so a literal % turns into %25. The name with a zero byte passes its length,
// 9, because a plain C string would end at the zero.
TEST(CoverAddressTest, NamesArePercentEncodedAsOnePathSegment) {
    struct Case {
        std::string name;
        std::string address;
    } cases[] = {
        {"fur_elise.png", std::string(kBase) + "fur_elise.png"},
        {"Ode-To.Joy~1.jpg", std::string(kBase) + "Ode-To.Joy~1.jpg"},
        {"my cover.png", std::string(kBase) + "my%20cover.png"},
        {"a?b#c.png", std::string(kBase) + "a%3Fb%23c.png"},
        {"100%.png", std::string(kBase) + "100%25.png"},
        {"f\xC3\xBCr.png", std::string(kBase) + "f%C3%BCr.png"},  // UTF-8 bytes one by one
        {"back\\slash.png", std::string(kBase) + "back%5Cslash.png"},
        {std::string("nul\0x.png", 9), std::string(kBase) + "nul%00x.png"},
        {"a..b.png", std::string(kBase) + "a..b.png"},  // dots inside a name stay in the folder
        {"...", std::string(kBase) + "..."},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> address = CoverAddress::For(kBase, c.name);
        ASSERT_TRUE(address.has_value()) << c.name;
        EXPECT_EQ(*address, c.address);
    }
}

TEST(CoverAddressTest, NamesThatWouldLeaveTheCoversFolderAreRefused) {
    // EncodeSegment must refuse these as well, so a caller using it directly gets the same rule.
    for (const char* name :
         {"", ".", "..", "../secret.png", "covers/x.png", "/etc/passwd", "a/", "/"}) {
        EXPECT_FALSE(CoverAddress::For(kBase, name).has_value()) << name;
        EXPECT_FALSE(CoverAddress::EncodeSegment(name).has_value()) << name;
    }
}

}  // namespace
