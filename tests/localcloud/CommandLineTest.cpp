/*
 * Checks CommandLine::Parse on its own, with no server involved. Parse turns a list of arguments
 * into either a filled commandLine or an error text, and one table of cases covers each outcome.
 */
#include "localcloud/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using localcloud::CommandLine;

// One accepted argument list with every value expected from it. Options not given are spelled out
// too, so the table also fixes the defaults: port 0, an empty key, the loopback address, no help
// and no log.
struct AcceptCase {
    std::vector<std::string> args;
    std::string content;
    int port;
    std::string key;
    std::string bind;
    bool help;
    bool log;
};

TEST(CommandLine, ReadsTheOptions) {
    // A value may follow its option or be joined to it by "=". Only the first "=" separates, so
    // "--api-key=a=b" yields the key "a=b". "--help" is accepted without "--content".
    const std::vector<AcceptCase> cases = {
        {{"--content", "dir"}, "dir", 0, "", "127.0.0.1", false, false},
        {{"--content", "d", "--port", "8080", "--api-key", "K", "--bind", "0.0.0.0", "--log"},
         "d", 8080, "K", "0.0.0.0", false, true},
        {{"--port=0", "--content=some/dir", "--api-key=a=b"}, "some/dir", 0, "a=b", "127.0.0.1", false, false},
        {{"--content", "d", "--port", "65535"}, "d", 65535, "", "127.0.0.1", false, false},
        {{"--help"}, "", 0, "", "127.0.0.1", true, false},
    };
    for (const AcceptCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CommandLine::ParseResult parsed = CommandLine::Parse(c.args);
        // This has to be an ASSERT, since the lines below dereference commandLine.
        ASSERT_TRUE(parsed.commandLine) << parsed.error;
        EXPECT_EQ(parsed.commandLine->options.contentDir, c.content);
        EXPECT_EQ(parsed.commandLine->options.port, c.port);
        EXPECT_EQ(parsed.commandLine->options.apiKey, c.key);
        EXPECT_EQ(parsed.commandLine->options.bindAddress, c.bind);
        EXPECT_EQ(parsed.commandLine->help, c.help);
        EXPECT_EQ(parsed.commandLine->logRequests, c.log);
    }
}

TEST(CommandLine, RefusesBadArguments) {
    // Port 65535 passes above and 65536 fails here; "80x" and " 80" show that a number with
    // anything around it is refused. "--content=" does not take the following "x" as its value,
    // and "-h" does not excuse an unknown option after it.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--port", "80"},
        {"--content"},
        {"--content", ""},
        {"--content=", "x"},
        {"--content", "d", "--port", "-1"},
        {"--content", "d", "--port", "65536"},
        {"--content", "d", "--port", "80x"},
        {"--content", "d", "--port", " 80"},
        {"--content", "d", "--port", ""},
        {"--content", "d", "--api-key"},
        {"--content", "d", "--verbose"},
        {"--content", "d", "extra"},
        {"-h", "--bogus"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const CommandLine::ParseResult parsed = CommandLine::Parse(args);
        EXPECT_FALSE(parsed.commandLine);
        EXPECT_FALSE(parsed.error.empty());
    }
}

}  // namespace
