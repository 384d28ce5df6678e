// IsValidEmail: a mail address that parses and is exactly the text given. Display names,
// angle brackets and surrounding blanks parse but are not the bare address; garbage never throws.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/account/PreferencesManager.h"

namespace {

// Checks PreferencesManager::IsValidEmail against a table of texts with their expected verdicts,
// then feeds it random and very long input, where only the absence of an exception matters. The
// table separates plain addresses, texts that parse but are more than the bare address, and texts
// that do not parse.
struct EmailCase {
    std::string text;
    bool valid;
};

TEST(IsValidEmailTest, OnlyTheBareAddressIsValid) {
    // The text with a NUL inside is built with an explicit length, 8 + 1 + 7 = 16, because a plain
    // literal would end at the NUL.
    const EmailCase cases[] = {
        // Plain addresses.
        {"ada@example.org", true},
        {"first.last+piano@mail.example.co.uk", true},
        {"user@localhost", true},
        {"\"john doe\"@example.com", true},
        {"user@[192.168.0.1]", true},
        {"jos\xC3\xA9@ex\xC3\xA4mple.de", true},
        // Parse as an address, but not as the text given.
        {"Ada <ada@example.org>", false},
        {"\"Lovelace, Ada\" <ada@example.org>", false},
        {"<ada@example.org>", false},
        {"< ada@example.org >", false},
        {" ada@example.org", false},
        {"ada@example.org ", false},
        {"\tada@example.org\n", false},
        // Do not parse.
        {"", false},
        {" ", false},
        {"ada", false},
        {"ada@", false},
        {"@example.org", false},
        {"ada@@example.org", false},
        {"ada@example..org", false},
        {".ada@example.org", false},
        {"ada.@example.org", false},
        {"a b@example.org", false},
        {"ada@example.org, bob@example.org", false},
        {"ada@example.org>", false},
        {"<ada@example.org", false},
        {"\"ada@example.org", false},
        {"ada@exa\x01mple.org", false},
        {std::string("ada@exam\0ple.org", 16), false},
        {"\xff\xfe@example.org", false},
        {"ada@[192.168.0.1", false},
    };
    for (const auto& c : cases) {
        // Starts as the wrong verdict, so a call that throws before assigning fails the comparison
        // too.
        bool result = !c.valid;
        EXPECT_NO_THROW(result = PreferencesManager::IsValidEmail(c.text)) << c.text;
        EXPECT_EQ(result, c.valid) << "\"" << c.text << "\"";
    }
}

TEST(IsValidEmailTest, ArbitraryBytesNeverThrow) {
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    std::mt19937 rng(20240501);
    const std::string seed = "\"Ada L.\" <ada.l+x@[10.0.0.1]>, (c) \\\"\xC3\xA9";
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // Lengths run from 0 to 47. About a third of the bytes are arbitrary; the rest come from
        // the seed text, rich in quotes, brackets and escapes.
        const int length = static_cast<int>(rng() % 48);
        for (int j = 0; j < length; ++j)
            text.push_back(rng() % 3 == 0 ? static_cast<char>(rng() % 256)
                                          : seed[rng() % seed.size()]);
        EXPECT_NO_THROW((void)PreferencesManager::IsValidEmail(text));
    }
    EXPECT_NO_THROW(
        (void)PreferencesManager::IsValidEmail(std::string(100000, 'a') + "@example.org"));
    EXPECT_NO_THROW((void)PreferencesManager::IsValidEmail(std::string(100000, '"')));
    EXPECT_NO_THROW((void)PreferencesManager::IsValidEmail(std::string(100000, '<')));
}

}  // namespace
