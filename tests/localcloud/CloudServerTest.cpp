/*
 * Exercises the server's life cycle and routing, from the addresses it reports to the ways Start
 * can fail. SetUp has already started a server when a test begins. The start-failure test builds
 * further servers beside it, while the fixed-port test stops it and puts a new one in its place
 * through StartServer. Start hands back a result with ok, error and port, so failures are read
 * from that value.
 */
#include <gtest/gtest.h>

#include <string>

#include "CloudRig.h"

namespace cloud_testing {
namespace {

using localcloud::CloudServer;
using localcloud::CloudServerOptions;

class CloudServerTest : public CloudRig {};

TEST_F(CloudServerTest, AddressesPointAtTheRunningServer) {
    EXPECT_TRUE(server->Running());
    const std::string base = "http://127.0.0.1:" + std::to_string(server->Port());
    EXPECT_EQ(server->BaseUrl(), base);
    EXPECT_EQ(server->ApiBaseUrl(), base + "/api/v1");
    EXPECT_EQ(server->CoversUrl(), base + "/covers/");
}

TEST_F(CloudServerTest, UnknownPathsAnswerAJsonNotFound) {
    // The valid key rules out a refusal over the key as the cause. Several paths are beginnings of
    // real routes: "/api/v1/config/legal" lacks "/dynamic", and "/covers" lacks its closing slash.
    for (const std::string path : {"/", "/api/v1", "/api/v1/config/legal", "/api/v2/env/catalog", "/covers"}) {
        SCOPED_TRACE(path);
        const httplib::Result result = Client()->Get(path, {{"X-Api-Key", kKey}});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404);
        EXPECT_EQ(BodyJson(result)["error"], "not found");
    }
    // The configuration route only takes POST, the catalogue only GET.
    const httplib::Result getConfig = Client()->Get(ConfigPath("legal"), {{"X-Api-Key", kKey}});
    ASSERT_TRUE(getConfig);
    EXPECT_EQ(getConfig->status, 404);
    const httplib::Result postCatalog =
        Client()->Post("/api/v1/env/catalog", {{"X-Api-Key", kKey}}, kBody, "application/json");
    ASSERT_TRUE(postCatalog);
    EXPECT_EQ(postCatalog->status, 404);
}

TEST_F(CloudServerTest, StopIsFinalAndRepeatable) {
    // Read before Stop, because the check below needs the address at which the server used to
    // listen.
    const int port = server->Port();
    server->Stop();
    server->Stop();
    EXPECT_FALSE(server->Running());
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2);
    // The result converts to false when no answer came at all; an error status would still count
    // as an answer.
    EXPECT_FALSE(client.Get("/api/v1/env/catalog"));
    // A stopped object stays stopped. Serving again takes a new CloudServer, which is what
    // StartServer creates.
    const CloudServer::StartResult again = server->Start();
    EXPECT_FALSE(again.ok);
    EXPECT_FALSE(again.error.empty());
}

TEST_F(CloudServerTest, StartReportsWhatStopsIt) {
    struct StartCase {
        std::string label;
        std::function<void(CloudServerOptions&)> adjust;
    };
    // The rig's server keeps running through the loop, and that is what makes this port busy.
    const int busyPort = server->Port();
    const std::vector<StartCase> cases = {
        {"missing content directory", [&](CloudServerOptions& o) { o.contentDir = scratch / "absent"; }},
        {"content path is a file",
         [&](CloudServerOptions& o) {
             WriteFile(scratch / "file", "x");
             o.contentDir = scratch / "file";
         }},
        {"empty key", [](CloudServerOptions& o) { o.apiKey.clear(); }},
        {"port in use", [&](CloudServerOptions& o) { o.port = busyPort; }},
        {"port out of range", [](CloudServerOptions& o) { o.port = 70000; }},
        {"address not of this host", [](CloudServerOptions& o) { o.bindAddress = "192.0.2.1"; }},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.label);
        CloudServerOptions options;
        options.contentDir = ContentDir();
        options.apiKey = kKey;
        // Each case starts from options that are otherwise valid and spoils one of them, so the
        // failed start can be put down to that one.
        c.adjust(options);
        CloudServer other(options);
        const CloudServer::StartResult started = other.Start();
        EXPECT_FALSE(started.ok);
        EXPECT_FALSE(started.error.empty());
        EXPECT_FALSE(other.Running());
    }
}

TEST_F(CloudServerTest, ListensOnTheRequestedPort) {
    const int port = server->Port();
    // The old server has to give up the port first; otherwise the new one would fail like the
    // "port in use" case.
    server->Stop();
    StartServer([port](CloudServerOptions& o) { o.port = port; });
    EXPECT_EQ(server->Port(), port);
    WriteConfig("legal", "{}");
    const httplib::Result result = PostConfig("legal");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
}

}  // namespace
}  // namespace cloud_testing
