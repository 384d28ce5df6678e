// Requests that reach the server and the answers that come back: text and binary bodies,
// methods with headers and bodies, error statuses, body checks, and what the log may show.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "net/http/JsonBodyCheck.h"
#include "platform/net/http/HttpClientFixture.h"

namespace {

using net::HttpMethod;
using net::HttpRequest;
using net::HttpResult;

class HttpExchangeTest : public http_test::HttpClientFixture {};

TEST_F(HttpExchangeTest, GetTextCarriesStatusHeadersAndContentType) {
    net::HttpResponse r = Get("/text");
    EXPECT_EQ(r.result, HttpResult::Success) << r.error;
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello, piano");
    EXPECT_EQ(r.contentType, "text/plain");
    EXPECT_EQ(r.Header("x-REPLY").value_or("absent"), "yes");
    EXPECT_FALSE(r.Header("X-Missing").has_value());
    EXPECT_EQ(r.url, server.Url("/text"));
    EXPECT_EQ(r.redirects, 0);
    EXPECT_TRUE(r.error.empty());
}

TEST_F(HttpExchangeTest, BinaryBodyArrivesByteForByte) {
    net::HttpResponse r = Get("/image");
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.contentType, "image/png");
    EXPECT_EQ(r.body, http_test::kImage);
    EXPECT_EQ(r.body.size(), http_test::kImage.size());  // the NULs are in there
}

TEST_F(HttpExchangeTest, MethodsSendTheirHeadersAndBody) {
    struct Case {
        HttpMethod method;
        std::string key, contentType, body, echoed;
    };
    const std::string big(200000, 'n');  // well past curl's threshold for "Expect: 100-continue"
    const Case cases[] = {
        {HttpMethod::Post, "k-123", "application/json", R"({"note":60})",
         R"(POST|k-123|application/json|{"note":60})"},
        {HttpMethod::Put, "k-123", "text/plain", "lesson 4", "PUT|k-123|text/plain|lesson 4"},
        {HttpMethod::Patch, "k-123", "text/plain", "", "PATCH|k-123|text/plain|"},
        {HttpMethod::Delete, "k-123", "text/plain", "why", "DELETE|k-123|text/plain|why"},
        {HttpMethod::Delete, "k-123", "", "", "DELETE|k-123||"},
        {HttpMethod::Post, "k-big", "application/octet-stream", big,
         "POST|k-big|application/octet-stream|" + big},
    };
    for (const Case& c : cases) {
        HttpRequest req;
        req.method = c.method;
        req.url = server.Url("/echo");
        req.headers.push_back({"X-Api-Key", c.key});
        if (!c.contentType.empty()) req.headers.push_back({"Content-Type", c.contentType});
        req.body = c.body;
        net::HttpResponse r = Fetch(req);
        EXPECT_EQ(r.result, HttpResult::Success)
            << net::HttpMethodName(c.method) << ": " << r.error;
        EXPECT_EQ(r.body, c.echoed) << net::HttpMethodName(c.method);
    }
}

TEST_F(HttpExchangeTest, HeadGetsStatusAndHeadersWithoutBody) {
    HttpRequest req = HttpRequest::Get(server.Url("/text"));
    req.method = HttpMethod::Head;
    net::HttpResponse r = Fetch(req);
    EXPECT_EQ(r.result, HttpResult::Success) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.Header("X-Reply").value_or(""), "yes");
    EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpExchangeTest, ErrorStatusesAreProtocolErrorsThatKeepTheBody) {
    net::HttpResponse missing = Get("/missing");
    EXPECT_EQ(missing.result, HttpResult::ProtocolError);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.error, "HTTP 404");
    EXPECT_EQ(missing.body, "no such lesson");

    // The echo route refuses a request without the key header.
    net::HttpResponse refused = Fetch(HttpRequest::Post(server.Url("/echo"), "x", "text/plain"));
    EXPECT_EQ(refused.result, HttpResult::ProtocolError);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.error, "HTTP 400");
}

TEST_F(HttpExchangeTest, BodyCheckDecidesWhetherASuccessfulAnswerIsUsable) {
    struct Case {
        std::string path;
        HttpRequest::BodyCheck check;
        HttpResult expected;
        std::string errorPart;
    };
    const Case cases[] = {
        {"/json-good", net::JsonBodyCheck(), HttpResult::Success, ""},
        {"/json-bad", net::JsonBodyCheck(), HttpResult::DataProcessingError, "malformed JSON"},
        {"/text", net::JsonBodyCheck(), HttpResult::DataProcessingError, "malformed JSON"},
        // An error status stays a ProtocolError: the check only judges answers that succeeded.
        {"/missing", net::JsonBodyCheck(), HttpResult::ProtocolError, "HTTP 404"},
        {"/text",
         [](const net::HttpResponse& r) { return r.contentType == "text/plain" ? "" : "not text"; },
         HttpResult::Success, ""},
        {"/image",
         [](const net::HttpResponse& r) { return r.contentType == "text/plain" ? "" : "not text"; },
         HttpResult::DataProcessingError, "not text"},
        {"/text",
         [](const net::HttpResponse&) -> std::string { throw std::runtime_error("parser broke"); },
         HttpResult::DataProcessingError, "body check failed: parser broke"},
    };
    for (const Case& c : cases) {
        HttpRequest req = HttpRequest::Get(server.Url(c.path));
        req.bodyCheck = c.check;
        net::HttpResponse r = Fetch(req);
        EXPECT_EQ(r.result, c.expected) << c.path << ": " << r.error;
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.path << ": " << r.error;
    }
}

TEST_F(HttpExchangeTest, LogNamesMethodAndPathButNoSecrets) {
    const std::string authority = "127.0.0.1:" + std::to_string(server.Port());
    const std::string closed =
        "127.0.0.1:" + std::to_string(http_test::LoopbackServer::ClosedPort());
    struct Case {
        HttpRequest request;
        std::string expectedStart;
    };
    auto withSecrets = [](HttpRequest r) {
        r.headers.push_back({"X-Api-Key", "SECRET-key"});
        r.headers.push_back({"Authorization", "Bearer SECRET-token"});
        return r;
    };
    const Case cases[] = {
        {withSecrets(
             HttpRequest::Get("http://user:SECRET-pw@" + authority + "/text?token=SECRET-q")),
         "GET http://" + authority + "/text -> 200 ("},
        {withSecrets(HttpRequest::Get("http://" + authority + "/missing?k=SECRET-q#SECRET-f")),
         "GET http://" + authority + "/missing -> 404 ("},
        {withSecrets(HttpRequest::Post("http://" + authority + "/echo?sig=SECRET-q", "SECRET-body",
                                       "text/plain")),
         "POST http://" + authority + "/echo -> 200 ("},
        {withSecrets(HttpRequest::Get("http://" + closed + "/x?key=SECRET-q")),
         "GET http://" + closed + "/x -> failed: "},
        {[&] {
             HttpRequest r =
                 withSecrets(HttpRequest::Get("http://" + authority + "/json-bad?k=SECRET-q"));
             r.bodyCheck = net::JsonBodyCheck();
             return r;
         }(),
         "GET http://" + authority + "/json-bad -> unusable answer ("},
    };
    for (const Case& c : cases) {
        logLines.clear();
        (void)Fetch(c.request);
        ASSERT_EQ(logLines.size(), 1u) << c.expectedStart;
        EXPECT_TRUE(logLines[0].starts_with(c.expectedStart)) << logLines[0];
        EXPECT_EQ(logLines[0].find("SECRET"), std::string::npos) << logLines[0];
    }
}

}  // namespace
