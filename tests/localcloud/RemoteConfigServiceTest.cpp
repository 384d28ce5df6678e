/*
 * Drives the configuration service over real HTTP: each test writes files into the content folder,
 * asks for them with PostConfig or GetCatalog, and checks the status and the JSON that comes back.
 * The fixture supplies the folder, the server, the client and the right key. Files may be written
 * while the server runs, and the next request must already see them. Refusals are held to a common
 * shape, a JSON object with a string under "error".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "CloudRig.h"

namespace cloud_testing {
namespace {

using nlohmann::json;

class RemoteConfigServiceTest : public CloudRig {};

TEST_F(RemoteConfigServiceTest, AnswersTheEnvelopeOfAConfiguration) {
    WriteConfig("legal", R"({"terms_of_services": "Terms", "links": [1, 2.5, null, true], "nested": {"a": {}}})");
    const httplib::Result result = PostConfig("legal");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    const json envelope = BodyJson(result);
    // Parsed values are compared, so blanks and member order in the answer don't matter, while
    // nesting, null and number values do.
    EXPECT_EQ(envelope["data"], json::parse(R"({"terms_of_services": "Terms", "links": [1, 2.5, null, true],
                                                "nested": {"a": {}}})"));
    // regex_match must cover the whole string: exactly 16 lowercase hex digits.
    EXPECT_TRUE(std::regex_match(envelope["hash"].get<std::string>(), std::regex("[0-9a-f]{16}")));
    const json& meta = envelope["meta"];
    EXPECT_TRUE(meta["uid"].is_number_integer());
    EXPECT_GT(meta["mod"].get<int64_t>(), 0);
    // The value has to fit a signed 32-bit integer. It is read as 64 bits so that a larger one
    // fails here instead of being cut down to something that passes.
    EXPECT_LE(meta["mod"].get<int64_t>(), INT32_MAX);
    EXPECT_EQ(meta["variants"], json::array());
    EXPECT_EQ(meta["seg"], json::array());

    // The same content gives the same answer, whichever device asks.
    const httplib::Result again = PostConfig("legal", R"({"u":"another-device","p":{}})");
    ASSERT_TRUE(again);
    // The whole envelope is compared, so hash, uid and mod must also stay the same between two
    // requests for an unchanged file.
    EXPECT_EQ(BodyJson(again), envelope);
}

TEST_F(RemoteConfigServiceTest, DistinctConfigurationsHaveDistinctIdsAndHashes) {
    WriteConfig("default_settings", R"({"support_url": "https://support.example"})");
    WriteConfig("song_library", R"({"songs": []})");
    const json settings = BodyJson(PostConfig("default_settings"));
    const json songs = BodyJson(PostConfig("song_library"));
    EXPECT_EQ(settings["data"]["support_url"], "https://support.example");
    EXPECT_EQ(songs["data"]["songs"], json::array());
    EXPECT_NE(settings["hash"], songs["hash"]);
    EXPECT_NE(settings["meta"]["uid"], songs["meta"]["uid"]);
}

TEST_F(RemoteConfigServiceTest, HashFollowsTheContentNotTheLayoutOfTheFile) {
    WriteConfig("legal", R"({"a": 1, "b": "two"})");
    // The conversion copies the text out of the temporary JSON, so it can be compared after later
    // requests.
    const std::string first = BodyJson(PostConfig("legal"))["hash"];

    // Other blanks and key order: same content, same hash.
    WriteConfig("legal", "{\n  \"b\" : \"two\",\n  \"a\" : 1\n}\n");
    EXPECT_EQ(BodyJson(PostConfig("legal"))["hash"], first);

    // A changed value is served at once, with a new hash.
    WriteConfig("legal", R"({"a": 2, "b": "two"})");
    const json edited = BodyJson(PostConfig("legal"));
    EXPECT_EQ(edited["data"]["a"], 2);
    EXPECT_NE(edited["hash"], first);

    // Back to the first content, back to the first hash.
    WriteConfig("legal", R"({"b": "two", "a": 1})");
    // The file has now been written four times, yet the first hash returns: it depends on the
    // content alone, not on write time or earlier versions.
    EXPECT_EQ(BodyJson(PostConfig("legal"))["hash"], first);
}

TEST_F(RemoteConfigServiceTest, WrongOrMissingKeyIsRefused) {
    WriteConfig("legal", R"({"a": 1})");
    const std::vector<std::string> keys = {
        "",                                        // no header at all
        "wrong",                                   // another key
        kKey.substr(0, kKey.size() - 1),           // a prefix
        kKey + "x",                                // one character more
        "K3YFORTESTS0123456789ABCDEFABCDE",        // other case
        kKey + "," + kKey,                         // listed twice in one header
    };
    for (const std::string& key : keys) {
        SCOPED_TRACE("key '" + key + "'");
        // Both endpoints must refuse the same keys. A Result can't be copied, hence the loop by
        // const reference over the two temporaries.
        for (const httplib::Result& result : {PostConfig("legal", kBody, key), GetCatalog(key)}) {
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, 401);
            EXPECT_TRUE(BodyJson(result)["error"].is_string());
            // A refusal must not carry any of the configuration; the quoted member name would
            // appear in the body if it did.
            EXPECT_EQ(result->body.find("\"a\""), std::string::npos);
        }
    }
    // The key sent twice is refused even when one copy is right.
    httplib::Headers twice{{"X-Api-Key", "wrong"}, {"X-Api-Key", kKey}};
    // httplib::Headers is a multimap, so both fields are sent. The request bypasses PostConfig,
    // which takes a single key.
    const httplib::Result doubled = Client()->Post(ConfigPath("legal"), twice, kBody, "application/json");
    ASSERT_TRUE(doubled);
    EXPECT_EQ(doubled->status, 401);
    // The header name is not case-sensitive.
    const httplib::Result lower =
        Client()->Post(ConfigPath("legal"), {{"x-api-key", kKey}}, kBody, "application/json");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->status, 200);
}

TEST_F(RemoteConfigServiceTest, UnknownConfigurationIsNotFound) {
    WriteConfig("legal", R"({"a": 1})");
    // These are well-formed names, so the answer is 404 and not 400. Three are near misses of
    // "legal" (a letter more, another case, an added extension), and the last was never written.
    for (const std::string name : {"legals", "Legal", "legal.json", "song_library"}) {
        SCOPED_TRACE(name);
        const httplib::Result result = PostConfig(name);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404);
        EXPECT_TRUE(BodyJson(result)["error"].is_string());
    }
}

TEST_F(RemoteConfigServiceTest, ConfigurationFileThatIsNotJsonIsAServerError) {
    // The array and the object are never closed. The request itself is in order, so the fault is
    // reported as 500 and not as a 4xx.
    WriteConfig("broken", R"({"songs": [)");
    const httplib::Result result = PostConfig("broken");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 500);
    EXPECT_TRUE(BodyJson(result)["error"].is_string());
}

// One request body with its content type and the status it must get; the label names the row when
// a check fails.
struct BodyCase {
    std::string label;
    std::string body;
    std::string contentType;
    int status;
};

TEST_F(RemoteConfigServiceTest, ChecksTheRequestBodyAndItsType) {
    WriteConfig("legal", R"({"a": 1})");
    // This string hides the json type alias inside the test, which is why the loop below spells
    // out nlohmann::json.
    const std::string json = "application/json";
    // An accepted body is an object with exactly two members, a non-empty string u and an object
    // p, in either order. The deep nesting row would get 400 anyway because its p is an array;
    // what it adds is 5000 levels of brackets to get through.
    const std::vector<BodyCase> cases = {
        {"the app's body", kBody, json, 200},
        {"members in the other order, blanks", R"( { "p" : { } , "u" : "d" } )", json, 200},
        {"parameters are carried", R"({"u":"d","p":{"country":"fr"}})", json, 200},
        {"charset parameter", kBody, "application/json; charset=utf-8", 200},
        {"type in capitals", kBody, "Application/JSON", 200},
        {"empty body", "", json, 400},
        {"not JSON", "u=d&p=", json, 400},
        {"truncated", R"({"u":"d","p":{)", json, 400},
        {"trailing text", kBody + "x", json, 400},
        {"array", R"([{"u":"d","p":{}}])", json, 400},
        {"string", R"("{\"u\":\"d\",\"p\":{}}")", json, 400},
        {"null", "null", json, 400},
        {"empty object", "{}", json, 400},
        {"no p", R"({"u":"d"})", json, 400},
        {"no u", R"({"p":{}})", json, 400},
        {"empty u", R"({"u":"","p":{}})", json, 400},
        {"numeric u", R"({"u":42,"p":{}})", json, 400},
        {"null u", R"({"u":null,"p":{}})", json, 400},
        {"p an array", R"({"u":"d","p":[]})", json, 400},
        {"p null", R"({"u":"d","p":null})", json, 400},
        {"p a string", R"({"u":"d","p":"{}"})", json, 400},
        {"extra member", R"({"u":"d","p":{},"x":1})", json, 400},
        {"invalid UTF-8 in u", "{\"u\":\"d\xff\",\"p\":{}}", json, 400},
        {"deep nesting", R"({"u":"d","p":)" + std::string(5000, '[') + std::string(5000, ']') + "}", json, 400},
        {"no content type", kBody, "", 400},
        {"text content type", kBody, "text/plain", 400},
        {"form content type", kBody, "application/x-www-form-urlencoded", 400},
        {"json-like content type", kBody, "application/jsonp", 400},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.label);
        const httplib::Result result = PostConfig("legal", c.body, kKey, c.contentType);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << result->body;
        const nlohmann::json answer = BodyJson(result);
        if (c.status == 200) {
            // A 200 must bring the configuration itself, so a success with an empty or wrong body
            // fails too.
            EXPECT_EQ(answer["data"]["a"], 1);
        } else {
            EXPECT_TRUE(answer["error"].is_string()) << result->body;
        }
    }
}

TEST_F(RemoteConfigServiceTest, NamesCannotLeaveTheContentDirectory) {
    WriteConfig("legal", R"({"inside": true})");
    // The four planted files all contain the word "secret", so one search of the body shows a leak
    // whichever file was reached. Several request paths contain it too, which means the error text
    // may not repeat the requested name.
    WriteFile(scratch / "secret.json", R"({"secret": "outside"})");
    WriteFile(ContentDir() / "sub" / "inner.json", R"({"secret": "subfolder"})");
    WriteFile(ContentDir() / ".hidden.json", R"({"secret": "hidden"})");
    WriteFile(ContentDir() / "a..b.json", R"({"secret": "dots"})");
    struct NameCase {
        std::string path;  // sent as is
        int status;
    };
    // The status tells where a path is stopped. With more than one segment between config and
    // dynamic, as in sub/inner, no route fits and the answer is 404. With a single segment, as in
    // %2E%2E, the route fits but the name is refused with 400; an empty segment counts as such a
    // name.
    const std::vector<NameCase> cases = {
        {"/api/v1/config/../secret/dynamic", 404},
        {"/api/v1/config/..%2Fsecret/dynamic", 404},  // decodes to a path with one more segment
        {"/api/v1/config/%2E%2E%2Fsecret/dynamic", 404},
        {"/api/v1/config/sub%2Finner/dynamic", 404},
        {"/api/v1/config/sub/inner/dynamic", 404},
        {"/api/v1/config/../../secret/dynamic", 404},
        {"/api/v1/config/..%5Csecret/dynamic", 400},  // backslash
        {"/api/v1/config/%2E%2E/dynamic", 400},
        {"/api/v1/config/../dynamic", 400},
        {"/api/v1/config/.hidden/dynamic", 400},
        {"/api/v1/config/a..b/dynamic", 400},
        {"/api/v1/config/legal%00/dynamic", 400},
        {"/api/v1/config/le%20gal/dynamic", 400},
        {"/api/v1/config//dynamic", 400},
        {"/api/v1/config/" + std::string(300, 'a') + "/dynamic", 400},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.path);
        const httplib::Result result =
            Client()->Post(c.path, {{"X-Api-Key", kKey}}, kBody, "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->body.find("secret"), std::string::npos) << result->body;
        EXPECT_TRUE(BodyJson(result)["error"].is_string()) << result->body;
    }
    // Names the catalogue would never list stay out of it too.
    const json catalog = BodyJson(GetCatalog())["catalog"];
    // The size is asserted first because indexing a const JSON array past its end is undefined.
    ASSERT_EQ(catalog.size(), 1u);
    EXPECT_EQ(catalog[0]["n"], "legal");
}

TEST_F(RemoteConfigServiceTest, RequestLogShowsMethodAndPathButNeverTheKeyOrBody) {
    // The log callback copies both pointers, so the list and its mutex live as long as the
    // server's options hold the callback. The mutex is needed because lines are added from server
    // threads.
    auto lines = std::make_shared<std::vector<std::string>>();
    auto linesMutex = std::make_shared<std::mutex>();
    StartServer([&](localcloud::CloudServerOptions& options) {
        options.requestLog = [lines, linesMutex](const std::string& line) {
            std::lock_guard lock(*linesMutex);
            lines->push_back(line);
        };
    });
    WriteConfig("legal", R"({"a": 1})");
    ASSERT_TRUE(PostConfig("legal"));
    ASSERT_TRUE(PostConfig("legal", kBody, "wrong-key"));
    ASSERT_TRUE(GetCatalog());
    // The name decodes to one with a line feed and a carriage return. Each must be logged as "?",
    // so that one request stays one line.
    ASSERT_TRUE(PostConfig("le%0Agal%0D"));
    // A client can have its answer before the log line is written, so the list is read only after
    // the server has stopped.
    server->Stop();
    std::lock_guard lock(*linesMutex);
    // A line is written after its answer has gone out, so lines of back-to-back requests may swap.
    std::sort(lines->begin(), lines->end());
    EXPECT_EQ(*lines, (std::vector<std::string>{"GET /api/v1/env/catalog 200",
                                                "POST /api/v1/config/le?gal?/dynamic 400",
                                                "POST /api/v1/config/legal/dynamic 200",
                                                "POST /api/v1/config/legal/dynamic 401"}));
}

}  // namespace
}  // namespace cloud_testing
