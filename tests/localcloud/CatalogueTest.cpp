/*
 * Checks the configuration catalogue over loopback HTTP: which files of the content directory it
 * lists, that its hashes agree with the configuration route, and that edits show up. Tests write
 * files through the CloudRig helpers while the server from SetUp is already running, so new
 * content has to be noticed without a restart. The last two tests send hand-built request text
 * through RawExchange instead of using the httplib client, because they need control over the body
 * of a GET and over how its bytes are split into writes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "CloudRig.h"

namespace cloud_testing {
namespace {

using nlohmann::json;

class CatalogueTest : public CloudRig {};

TEST_F(CatalogueTest, ListsEveryConfigurationWithItsHash) {
    WriteConfig("default_settings", R"({"support_url": "s"})");
    WriteConfig("legal", R"({"privacy_policy": "p"})");
    WriteConfig("109_retention_rewards", R"({"retention_rewards": [1, 2, 3]})");
    // This text stops in the middle of an object, so it cannot be parsed. Together with a file of
    // another extension and one inside a subfolder, it has to stay out of the list without
    // spoiling the entries of the valid files.
    WriteConfig("broken", R"({"unterminated": )");
    WriteFile(ContentDir() / "notes.txt", "not a configuration");
    WriteFile(ContentDir() / "covers" / "x.json", "{}");

    const httplib::Result result = GetCatalog();
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200);
    const json catalog = BodyJson(result)["catalog"];
    ASSERT_TRUE(catalog.is_array());
    std::vector<std::string> names;
    for (const json& entry : catalog) {
        const std::string name = entry["n"];
        names.push_back(name);
        SCOPED_TRACE(name);
        // Both routes must report the same hash for a name, so each listed entry is asked for
        // again through the configuration route.
        EXPECT_EQ(entry["h"], BodyJson(PostConfig(name))["hash"]);
    }
    // Comparing whole vectors pins the order as well. The files were written with default_settings
    // first, yet the list comes back sorted by name, with the digits of "109_" before the letters.
    EXPECT_EQ(names, (std::vector<std::string>{"109_retention_rewards", "default_settings", "legal"}));

    // An edit shows in the catalogue as well.
    const json before = catalog;
    WriteConfig("legal", R"({"privacy_policy": "changed"})");
    const json after = BodyJson(GetCatalog())["catalog"];
    // By the order checked above, index 2 is "legal". The two other entries must stay the same as
    // a whole, so an edit of one file cannot disturb its neighbours.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_NE(after[2]["h"], before[2]["h"]);
    EXPECT_EQ(after[2]["h"], BodyJson(PostConfig("legal"))["hash"]);
}

TEST_F(CatalogueTest, FollowsEveryEditOfAKeptConfiguration) {
    // Configurations are kept parsed while their file is unchanged; an edit must show however
    // little it changes the file: same size, even the same modification time.
    const auto aWhileAgo = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    // Looks a name up in a freshly fetched catalogue and compares its hash with the configuration
    // route on the way, so each call that finds the name tests both routes. A name that is not
    // listed gives "absent", which a test can compare like a hash.
    const auto hashOf = [&](const std::string& name) {
        const json catalog = BodyJson(GetCatalog())["catalog"];
        for (const json& entry : catalog) {
            if (entry["n"] == name) {
                EXPECT_EQ(entry["h"], BodyJson(PostConfig(name))["hash"]);
                return entry["h"].get<std::string>();
            }
        }
        return std::string("absent");
    };
    WriteConfig("legal", R"({"a": 1})");
    // Both this write and the next one get the same time stamp, and {"a": 1} and {"a": 2} are both
    // 8 bytes long. Neither size nor modification time can then tell the two apart, and the edit
    // must still show.
    std::filesystem::last_write_time(ContentDir() / "legal.json", aWhileAgo);
    const std::string first = hashOf("legal");
    EXPECT_EQ(hashOf("legal"), first);

    WriteConfig("legal", R"({"a": 2})");
    std::filesystem::last_write_time(ContentDir() / "legal.json", aWhileAgo);
    const std::string second = hashOf("legal");
    EXPECT_NE(second, first);

    // Two writes of the same size right after each other.
    WriteConfig("legal", R"({"a": 3})");
    // Asking between the two writes makes the server answer with {"a": 3} before the file changes
    // again. Without this request the next one could not run into a kept copy that is out of date.
    const std::string third = hashOf("legal");
    WriteConfig("legal", R"({"a": 4})");
    const std::string fourth = hashOf("legal");
    EXPECT_NE(third, second);
    EXPECT_NE(fourth, third);
    EXPECT_EQ(BodyJson(PostConfig("legal"))["data"]["a"], 4);

    // Replaced by another file under the same name, then gone.
    WriteConfig("other", R"({"a": 5})");
    // The rename puts a different file in place of legal.json, rather than rewriting the existing
    // one.
    std::filesystem::rename(ContentDir() / "other.json", ContentDir() / "legal.json");
    EXPECT_EQ(BodyJson(PostConfig("legal"))["data"]["a"], 5);
    std::filesystem::remove(ContentDir() / "legal.json");
    EXPECT_EQ(hashOf("legal"), "absent");
    EXPECT_EQ(PostConfig("legal")->status, 404);
}

TEST_F(CatalogueTest, OfAnEmptyDirectoryIsAnEmptyList) {
    EXPECT_EQ(BodyJson(GetCatalog()), json::parse(R"({"catalog": []})"));
}

// Builds one complete HTTP/1.1 request as text; Content-Length is sent even for an empty body, as
// 0. `last` asks the server to close afterwards. RawExchange reads until that close, so a final
// request without it would leave the exchange waiting for a timeout.
std::string RawRequest(const std::string& method, const std::string& path, const std::string& body, bool last) {
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Api-Key: " + kKey +
           "\r\nContent-Type: application/json\r\n" + (last ? "Connection: close\r\n" : "") +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_F(CatalogueTest, RequestWithABodyKeepsTheConnectionUsable) {
    // The app attaches its request body to the catalogue GET; the requests after it on the same
    // connection must still get their own answers, however the bytes arrive.
    WriteConfig("legal", R"({"a": 1})");
    const std::string catalog = RawRequest("GET", "/api/v1/env/catalog", kBody, false);
    const std::string config = RawRequest("POST", ConfigPath("legal"), kBody, false);
    const std::string last = RawRequest("GET", "/api/v1/env/catalog", "", true);
    // The body is the tail of the request, so its start is the total length less the body length.
    // Cutting there sends the headers alone; cutting 5 bytes later sends {"u": along with them and
    // leaves the rest for the next write.
    const size_t bodyStart = catalog.size() - kBody.size();
    const std::vector<std::vector<std::string>> arrivals = {
        {catalog + config + last},                                             // all in one go
        {catalog, config, last},                                               // one request at a time
        {catalog.substr(0, bodyStart), catalog.substr(bodyStart), config + last},  // body on its own
        {catalog.substr(0, bodyStart + 5), catalog.substr(bodyStart + 5) + config, last},  // body split
    };
    for (size_t i = 0; i < arrivals.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string answers = RawExchange(server->Port(), arrivals[i]);
        // Body bytes taken for the start of the next request would change this list of codes.
        EXPECT_EQ(StatusCodes(answers), (std::vector<std::string>{"200", "200", "200"})) << answers;
        EXPECT_NE(answers.find("\"data\":{\"a\":1}"), std::string::npos);
    }
}

TEST_F(CatalogueTest, ChecksABodyWhenOneIsSent) {
    WriteConfig("legal", R"({"a": 1})");
    // A GET without a body passes, but a body that is sent has to be valid: JSON, with a non-empty
    // "u" and with "p" present. The last two cases break just one of these each.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {kBody, "200"},
        {"", "200"},
        {"not json", "400"},
        {R"({"u":"","p":{}})", "400"},
        {R"({"u":"d"})", "400"},
    };
    for (const auto& [body, status] : cases) {
        SCOPED_TRACE(body);
        const std::string answers = RawExchange(server->Port(), {RawRequest("GET", "/api/v1/env/catalog", body, true)});
        EXPECT_EQ(StatusCodes(answers), std::vector<std::string>{status}) << answers;
    }
}

}  // namespace
}  // namespace cloud_testing
