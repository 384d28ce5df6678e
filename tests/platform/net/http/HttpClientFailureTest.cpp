// Answers that can't be used and requests that never leave: transfer failures, the size cap,
// schemes other than http/https (asked for or redirected to) and malformed headers.
#include <gtest/gtest.h>

#include <string>

#include "platform/net/http/HttpClientFixture.h"

namespace {

using net::HttpRequest;
using net::HttpResult;

class HttpFailureTest : public http_test::HttpClientFixture {
  protected:
    bool Contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(HttpFailureTest, TransferFailuresAreConnectionErrorsWithCurlsMessage) {
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(http_test::LoopbackServer::ClosedPort());
    const std::string tlsOnPlain = "https://127.0.0.1:" + std::to_string(server.Port()) + "/text";
    struct Case {
        std::string what, url;
        double totalTimeout;
        std::string errorPart;  // "" when the wording is not ours to expect
    };
    const Case cases[] = {
        {"server slower than the total timeout", server.Url("/slow"), 0.3, "timed out"},
        {"nothing listens on the port", closed + "/text", 5, "Failed to connect"},
        {"connection dropped mid-answer", server.Url("/drop"), 5, "900 bytes remaining"},
        {"TLS handshake with a plain HTTP server", tlsOnPlain, 5, "SSL"},
        {"name that does not resolve", "http://no-such-host.invalid/", 5, ""},
    };
    for (const Case& c : cases) {
        HttpRequest req = HttpRequest::Get(c.url);
        req.totalTimeout = c.totalTimeout;
        net::HttpResponse r = Fetch(req);
        EXPECT_EQ(r.result, HttpResult::ConnectionError) << c.what << ": " << r.error;
        EXPECT_FALSE(r.error.empty()) << c.what;
        EXPECT_TRUE(Contains(r.error, c.errorPart)) << c.what << ": " << r.error;
        EXPECT_TRUE(r.body.empty()) << c.what;
    }
}

TEST_F(HttpFailureTest, TimeoutsDefaultToTheClientSettings) {
    net::HttpSettings settings;
    settings.totalTimeout = 0.3;
    MakeClient(settings);
    net::HttpResponse r = Get("/slow");
    EXPECT_EQ(r.result, HttpResult::ConnectionError);
    EXPECT_TRUE(Contains(r.error, "timed out")) << r.error;
}

TEST_F(HttpFailureTest, AnswersOverTheSizeCapAreDataProcessingErrors) {
    struct Case {
        std::string path;
        size_t cap;
        HttpResult expected;
    };
    // With a Content-Length the cap refuses up front; chunked answers are cut off as they grow.
    const Case cases[] = {
        {"/bytes/1000", 1000, HttpResult::Success},
        {"/bytes/1001", 1000, HttpResult::DataProcessingError},
        {"/chunked/1000", 1000, HttpResult::Success},
        {"/chunked/1001", 1000, HttpResult::DataProcessingError},
        {"/chunked/300000", 1000, HttpResult::DataProcessingError},
        {"/bytes/0", 0, HttpResult::Success},
        {"/bytes/1", 0, HttpResult::DataProcessingError},
    };
    for (const Case& c : cases) {
        HttpRequest req = HttpRequest::Get(server.Url(c.path));
        req.maxAnswerBytes = c.cap;
        net::HttpResponse r = Fetch(req);
        EXPECT_EQ(r.result, c.expected) << c.path << " cap " << c.cap << ": " << r.error;
        if (c.expected == HttpResult::Success) {
            EXPECT_EQ(r.body.size(), std::stoul(c.path.substr(c.path.rfind('/') + 1))) << c.path;
        } else {
            EXPECT_TRUE(r.body.empty()) << c.path;
            EXPECT_EQ(r.error, "answer larger than " + std::to_string(c.cap) + " bytes") << c.path;
        }
    }
}

TEST_F(HttpFailureTest, DefaultCapIsSixteenMebibytes) {
    const size_t cap = size_t{16} << 20;
    EXPECT_EQ(client->Settings().maxAnswerBytes, cap);
    EXPECT_TRUE(Get("/chunked/" + std::to_string(cap)).Ok());
    net::HttpResponse over = Get("/chunked/" + std::to_string(cap + 1));
    EXPECT_EQ(over.result, HttpResult::DataProcessingError) << over.error;
}

TEST_F(HttpFailureTest, OnlyHttpAndHttpsAreFetched) {
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.Port());
    const std::string refused[] = {
        "ftp://" + hostPort + "/x",
        "file:///etc/passwd",
        "gopher://" + hostPort + "/",
        "dict://" + hostPort + "/d",
        hostPort + "/text",  // curl would guess http; a URL without a scheme is refused instead
        "",
        "httpx://" + hostPort + "/text",
        "http:/" + hostPort + "/text",
        std::string("http://") + hostPort + std::string("/text\0/x", 8),
    };
    for (const std::string& url : refused) {
        bool answered = false;
        net::HttpResponse got;
        client->Send(HttpRequest::Get(url), [&](net::HttpResponse r) {
            answered = true;
            got = std::move(r);
        });
        EXPECT_FALSE(answered) << "callbacks run only inside Poll()";
        client->Poll();
        ASSERT_TRUE(answered) << url;
        EXPECT_EQ(got.result, HttpResult::ConnectionError) << url;
        EXPECT_EQ(got.error, "only http and https URLs are allowed") << url;
    }
    // Scheme names are case-insensitive.
    EXPECT_TRUE(Fetch(HttpRequest::Get("HTTP://" + hostPort + "/text")).Ok());
}

TEST_F(HttpFailureTest, RedirectsToOtherSchemesAreNotFollowed) {
    for (const std::string path : {"/to-file", "/to-ftp"}) {
        net::HttpResponse r = Get(path);
        EXPECT_EQ(r.result, HttpResult::ConnectionError) << path;
        EXPECT_TRUE(Contains(r.error, "not supported") || Contains(r.error, "disabled"))
            << path << ": " << r.error;
        EXPECT_TRUE(r.body.empty()) << path;
    }
}

TEST_F(HttpFailureTest, MalformedHeadersAreRefusedWithoutRepeatingTheValue) {
    struct Case {
        net::HttpHeader header;
        std::string error;
    };
    const Case cases[] = {
        {{"X-Api-Key", "SECRET\r\nX-Injected: 1"}, "invalid request header 'X-Api-Key'"},
        {{"X-Api-Key", "SECRET\n"}, "invalid request header 'X-Api-Key'"},
        {{"X-Api-Key", std::string("SEC\0RET", 7)}, "invalid request header 'X-Api-Key'"},
        {{"Bad Name", "v"}, "invalid request header '?'"},
        {{"Bad:Name", "v"}, "invalid request header '?'"},
        {{"", "v"}, "invalid request header '?'"},
        {{"X-\r\nInjected", "v"}, "invalid request header '?'"},
    };
    for (const Case& c : cases) {
        HttpRequest req = HttpRequest::Post(server.Url("/echo"), "b", "text/plain");
        req.headers.push_back(c.header);
        net::HttpResponse r = Fetch(req);
        EXPECT_EQ(r.result, HttpResult::ConnectionError) << c.error;
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.status, 0) << "nothing was sent";
    }
    // Tabs and non-ASCII bytes are legal in a value.
    HttpRequest ok = HttpRequest::Post(server.Url("/echo"), "b", "text/plain");
    ok.headers.push_back({"X-Api-Key", "k\t\xc3\xa9"});
    EXPECT_EQ(Fetch(ok).body, "POST|k\t\xc3\xa9|text/plain|b");
}

}  // namespace
