/*
 * Checks the parsing of a mail address, either bare or in angle brackets after an optional display
 * name, into its parts or into nothing. Two tables fix the outcome for chosen inputs, one for
 * accepted and one for refused text. The accepted inputs then serve as seeds: they are cut at each
 * length and changed at random, and what still parses has to satisfy the rules in
 * ExpectConsistent.
 */
#include "net/MailAddress.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using net::MailAddress;

// The local part keeps its quotes and escapes and the domain keeps its square brackets, so the two
// joined by "@" give the address. Only the display name is unquoted and unescaped.
struct AcceptCase {
    std::string input;
    std::string address;
    std::string displayName;
    std::string localPart;
    std::string domain;
};

const std::vector<AcceptCase> kAccepted = {
    // A bare address: the address is the whole input.
    {"user@example.com", "user@example.com", "", "user", "example.com"},
    {"first.last+piano@example.com", "first.last+piano@example.com", "", "first.last+piano", "example.com"},
    {"a@mail.eu.example.co.uk", "a@mail.eu.example.co.uk", "", "a", "mail.eu.example.co.uk"},
    {"user@localhost", "user@localhost", "", "user", "localhost"},
    {"o'brien_x-y@ex-ample.org", "o'brien_x-y@ex-ample.org", "", "o'brien_x-y", "ex-ample.org"},
    {"!#$%&'*+-/=?^_`{|}~@example.com", "!#$%&'*+-/=?^_`{|}~@example.com", "", "!#$%&'*+-/=?^_`{|}~",
     "example.com"},
    {"\"john doe\"@example.com", "\"john doe\"@example.com", "", "\"john doe\"", "example.com"},
    {"\"a@b..c\"@example.com", "\"a@b..c\"@example.com", "", "\"a@b..c\"", "example.com"},
    {R"("quote\"d"@example.com)", R"("quote\"d"@example.com)", "", R"("quote\"d")", "example.com"},
    {"user@[192.168.0.1]", "user@[192.168.0.1]", "", "user", "[192.168.0.1]"},
    {"user@[IPv6:2001:db8::1]", "user@[IPv6:2001:db8::1]", "", "user", "[IPv6:2001:db8::1]"},
    {"jos\xC3\xA9@ex\xC3\xA4mple.de", "jos\xC3\xA9@ex\xC3\xA4mple.de", "", "jos\xC3\xA9", "ex\xC3\xA4mple.de"},
    {"\xE7\x94\xA8\xE6\x88\xB7@\xE4\xBE\x8B\xE5\xAD\x90.\xE5\xB9\xBF\xE5\x91\x8A",
     "\xE7\x94\xA8\xE6\x88\xB7@\xE4\xBE\x8B\xE5\xAD\x90.\xE5\xB9\xBF\xE5\x91\x8A", "", "\xE7\x94\xA8\xE6\x88\xB7",
     "\xE4\xBE\x8B\xE5\xAD\x90.\xE5\xB9\xBF\xE5\x91\x8A"},
    {"pianist\xF0\x9F\x8E\xB9@example.com", "pianist\xF0\x9F\x8E\xB9@example.com", "", "pianist\xF0\x9F\x8E\xB9",
     "example.com"},
    // Display-name and bracket forms parse, but the address differs from the input.
    {"Jane Doe <jane@example.com>", "jane@example.com", "Jane Doe", "jane", "example.com"},
    {"\"Doe, Jane\" <jane@example.com>", "jane@example.com", "Doe, Jane", "jane", "example.com"},
    {R"("Say \"hi\"" <a@b.c>)", "a@b.c", R"(Say "hi")", "a", "b.c"},
    {"Jane<jane@example.com>", "jane@example.com", "Jane", "jane", "example.com"},
    {"<jane@example.com>", "jane@example.com", "", "jane", "example.com"},
    {"< jane@example.com >", "jane@example.com", "", "jane", "example.com"},
    {"Zo\xC3\xAB M\xC3\xBCller <zoe@example.com>", "zoe@example.com", "Zo\xC3\xAB M\xC3\xBCller", "zoe",
     "example.com"},
    {"J. R. (Bob) <bob@example.com>", "bob@example.com", "J. R. (Bob)", "bob", "example.com"},
    {"\"\" <a@b.c>", "a@b.c", "", "a", "b.c"},
    {"Name <\"x y\"@[10.0.0.1]>", "\"x y\"@[10.0.0.1]", "Name", "\"x y\"", "[10.0.0.1]"},
    // Surrounding blanks are tolerated.
    {"  jane@example.com  ", "jane@example.com", "", "jane", "example.com"},
    {"\tJane <jane@example.com>\t", "jane@example.com", "Jane", "jane", "example.com"},
};

TEST(MailAddressParse, Accepts) {
    for (const AcceptCase& c : kAccepted) {
        SCOPED_TRACE(c.input);
        const auto parsed = MailAddress::Parse(c.input);
        // ASSERT, because the lines below dereference the optional.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->address, c.address);
        EXPECT_EQ(parsed->displayName, c.displayName);
        EXPECT_EQ(parsed->localPart, c.localPart);
        EXPECT_EQ(parsed->domain, c.domain);
    }
}

// Line ends are refused even after a complete address, although spaces and tabs around it are
// tolerated. An unquoted display name may not contain "@". The entry with an embedded NUL passes
// its length, 18, since the text would otherwise end after "user". The entry with \x7F is split
// into two literals because the following "e" would be read as another hex digit.
const std::vector<std::string> kRefused = {
    "",
    "   ",
    "plainaddress",
    "@example.com",
    "user@",
    "@",
    "user@@example.com",
    "a@b@example.com",
    ".user@example.com",
    "user.@example.com",
    "us..er@example.com",
    "user@.example.com",
    "user@example.com.",
    "user@exa..mple.com",
    "user name@example.com",
    "user@exa mple.com",
    "user @example.com",
    "\"unterminated@example.com",
    "user\"@example.com",
    "\"\"@example.com",
    "\"a\"b@example.com",
    "user@[192.168.0.1",
    "user@192.168.0.1]",
    "user@[]",
    "user@[a[b]",
    "user@[1.2.3.4].com",
    "Jane <jane@example.com",
    "Jane jane@example.com>",
    "<jane@example.com>>",
    "<<jane@example.com>",
    "Jane <jane@example.com> extra",
    "Jane <>",
    "\"Jane\" Doe <a@b.c>",
    "\"Jane <a@b.c>",
    "jane@x <a@b.c>",
    "user\n@example.com",
    "user@example.com\r\n",
    "user@exam\x01ple.com",
    "us\x7F" "er@example.com",
    "\"tab\x01\"@example.com",
    std::string("user\0x@example.com", 18),
    "\xC3(@example.com",              // truncated UTF-8 sequence
    "\xC0\xAF@example.com",           // overlong encoding
    "\xED\xA0\x80@example.com",       // UTF-16 surrogate
    "\xF4\x90\x80\x80@example.com",   // beyond U+10FFFF
    "\xC2\x85@example.com",           // C1 control character
    "user@example.com\xE2\x82",       // sequence cut off at the end
    "\"a\\",                          // escape at the end of the text
};

TEST(MailAddressParse, Refuses) {
    for (const std::string& input : kRefused) {
        SCOPED_TRACE(input);
        // EXPECT lets the loop go on, so one run reports each input that was wrongly accepted.
        EXPECT_FALSE(MailAddress::Parse(input).has_value());
    }
}

// Properties that must hold for any accepted input: the address is part of the input, and it
// parses again to itself.
void ExpectConsistent(const std::string& input) {
    // Returns nothing so that it can use ASSERT, which leaves only this helper; a caller's loop
    // goes on with its next input. Refused input passes without further checks.
    const auto parsed = MailAddress::Parse(input);
    if (!parsed) {
        return;
    }
    // The address must appear unchanged in the input, so parsing may cut text away around it but
    // not rewrite it.
    ASSERT_NE(input.find(parsed->address), std::string::npos) << input;
    ASSERT_EQ(parsed->address, parsed->localPart + "@" + parsed->domain) << input;
    const auto again = MailAddress::Parse(parsed->address);
    ASSERT_TRUE(again.has_value()) << input;
    ASSERT_EQ(again->address, parsed->address) << input;
    // The address alone is the bare form, so a second parse must not find a display name in it.
    ASSERT_EQ(again->displayName, "") << input;
}

TEST(MailAddressParse, EveryPrefixOfAcceptedInputsIsSafe) {
    for (const AcceptCase& c : kAccepted) {
        // Runs from the empty text up to and including the whole input. Lengths are in bytes, so
        // some cuts fall inside a UTF-8 sequence, a quoted part or a bracket.
        for (size_t length = 0; length <= c.input.size(); ++length) {
            ExpectConsistent(c.input.substr(0, length));
        }
    }
}

TEST(MailAddressParse, RandomMutationsAreSafe) {
    // Made of the characters that steer the parser, together with control bytes and the single
    // bytes of multi-byte sequences, which can form or break UTF-8 when they land side by side.
    const std::string alphabet = "aZ09.@<>\"\\[]() \t,:;!#~-_+\x01\x7F\x80\xC3\xA9\xE2\x82\xAC\xFF";
    // The standard fixes the output of this generator for a given seed, and the draws use plain
    // remainders rather than library distributions, so a failing text comes up again in the next
    // run.
    std::mt19937 random(20240611);
    for (int round = 0; round < 20000; ++round) {
        std::string text = kAccepted[random() % kAccepted.size()].input;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // May equal the size, which means the end of the text: an insertion appends there,
            // while erasing and replacing do nothing. In an empty text only insertion has an
            // effect.
            const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
                case 0:
                    text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
                    break;
                case 1:
                    if (at < text.size()) {
                        text.erase(at, 1);
                    }
                    break;
                default:
                    if (at < text.size()) {
                        text[at] = c;
                    }
                    break;
            }
        }
        // Checked once all one to four edits are in, since each edit works on the result of the
        // one before.
        ExpectConsistent(text);
    }
}

}  // namespace
