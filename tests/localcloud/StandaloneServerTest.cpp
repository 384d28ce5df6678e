// The clavora-cloud executable, started as a child process the way a developer or a test script
// runs it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "CloudRig.h"
#include "support/ChildProcess.h"

extern char** environ;

namespace cloud_testing {
namespace {

#ifdef CLAVORA_CLOUD_BINARY

// A running clavora-cloud with its stdout on a pipe. Killed on destruction if still running.
class CloudProcess : public testing_support::ChildProcess {
public:
    explicit CloudProcess(std::vector<std::string> args) : ChildProcess(WithBinary(std::move(args))) {}

private:
    // Puts the program path in front of the arguments. It is static because it runs before the
    // base class is constructed.
    static std::vector<std::string> WithBinary(std::vector<std::string> args) {
        args.insert(args.begin(), CLAVORA_CLOUD_BINARY);
        return args;
    }
};

class StandaloneServerTest : public CloudRig {};

TEST_F(StandaloneServerTest, ServesWithThePrintedKeyAndStopsCleanlyOnSignal) {
    WriteConfig("default_settings", R"({"support_url": "https://support.example"})");
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        // Port 0 lets the system pick a free port, so the real one has to be read from the first
        // line printed.
        CloudProcess cloud({"--content", ContentDir().string(), "--port", "0"});
        const std::optional<std::string> listening = cloud.ReadLine();
        const std::optional<std::string> key = cloud.ReadLine();
        // Both lines must be there before they are dereferenced below. The order is fixed: address
        // first, then key.
        ASSERT_TRUE(listening && key);
        std::smatch match;
        ASSERT_TRUE(std::regex_match(*listening, match, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))")))
            << *listening;
        EXPECT_TRUE(std::regex_match(*key, std::regex("[0-9a-f]{32}"))) << *key;

        httplib::Client client("127.0.0.1", std::stoi(match[1]));
        const httplib::Result answer =
            client.Post("/api/v1/config/default_settings/dynamic", {{"X-Api-Key", *key}}, kBody, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(BodyJson(answer)["data"]["support_url"], "https://support.example");
        // No key was passed on the command line, so the fixture's key is just another wrong one to
        // this process.
        const httplib::Result refused =
            client.Post("/api/v1/config/default_settings/dynamic", {{"X-Api-Key", kKey}}, kBody, "application/json");
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 401);
        // Closes the client's side first, so that this test holds no connection open while the
        // server shuts down.
        client.stop();

        cloud.Signal(signal);
        // Reads to the end of the output: nothing may follow the two opening lines. Exit code 0
        // then shows that the signal was handled and led to a normal end.
        EXPECT_EQ(cloud.ReadRest(), "");
        EXPECT_EQ(cloud.Wait(), 0);
    }
}

TEST_F(StandaloneServerTest, FreshKeysDifferAndAGivenKeyIsUsed) {
    std::vector<std::string> keys;
    for (int i = 0; i < 2; ++i) {
        CloudProcess cloud({"--content", ContentDir().string()});
        ASSERT_TRUE(cloud.ReadLine());
        keys.push_back(cloud.ReadLine().value_or(""));
        cloud.Signal(SIGTERM);
        EXPECT_EQ(cloud.Wait(), 0);
    }
    EXPECT_NE(keys[0], keys[1]);

    WriteConfig("legal", R"({"a": 1})");
    // Also covers the "--content=folder" spelling; the other tests pass the folder as a separate
    // argument.
    CloudProcess cloud({"--content=" + ContentDir().string(), "--api-key", kKey, "--bind", "127.0.0.1"});
    const std::string listening = cloud.ReadLine().value_or("");
    EXPECT_EQ(cloud.ReadLine(), kKey);
    // The last colon is the one before the port, as "http:" contains one too.
    const int port = std::stoi(listening.substr(listening.rfind(':') + 1));
    httplib::Client client("127.0.0.1", port);
    const httplib::Result answer =
        client.Post("/api/v1/config/legal/dynamic", {{"X-Api-Key", kKey}}, kBody, "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    client.stop();
    cloud.Signal(SIGINT);
    EXPECT_EQ(cloud.Wait(), 0);
}

TEST_F(StandaloneServerTest, HelpAndBadArguments) {
    struct ExitCase {
        std::vector<std::string> args;
        int exitCode;
        bool printsUsage;
    };
    // Exit code 2 stands for a command line that can't be understood, 1 for a valid one that fails
    // to start because the folder is missing or the address can't be bound. The last row's address
    // is from a range reserved for documentation, so no interface should have it.
    const std::vector<ExitCase> cases = {
        {{"--help"}, 0, true},
        {{}, 2, false},
        {{"--content"}, 2, false},
        {{"--content", ContentDir().string(), "--port", "x"}, 2, false},
        {{"--content", (scratch / "absent").string()}, 1, false},
        {{"--content", ContentDir().string(), "--bind", "192.0.2.1"}, 1, false},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        CloudProcess cloud(c.args);
        // The output is drained before waiting, since a child blocked on a full pipe would never
        // exit.
        const std::string out = cloud.ReadRest();
        EXPECT_EQ(cloud.Wait(), c.exitCode);
        // Usage goes to stdout only when asked for; nothing else is printed there on failure.
        EXPECT_EQ(out.find("usage: clavora-cloud") != std::string::npos, c.printsUsage) << out;
        if (!c.printsUsage) {
            EXPECT_EQ(out, "");
        }
    }
}

#endif  // CLAVORA_CLOUD_BINARY

}  // namespace
}  // namespace cloud_testing
