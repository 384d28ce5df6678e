#pragma once
// A loopback server with the test routes and a client that keeps every log line it writes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/http/HttpClient.h"
#include "platform/net/http/PollUntil.h"
#include "platform/net/http/TestRoutes.h"

namespace http_test {

class HttpClientFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        AddTestRoutes(server);
        ASSERT_TRUE(server.Start());
        MakeClient({});
    }

    void MakeClient(net::HttpSettings settings) {
        client.reset();
        settings.log = [this](net::HttpResult, std::string_view line) {
            logLines.emplace_back(line);
        };
        client = std::make_unique<net::HttpClient>(std::move(settings));
    }

    // Sends one request and polls until its callback ran.
    net::HttpResponse Fetch(net::HttpRequest request) {
        std::optional<net::HttpResponse> got;
        client->Send(std::move(request), [&got](net::HttpResponse r) { got = std::move(r); });
        EXPECT_TRUE(PollUntil(*client, [&] { return got.has_value(); }));
        return got.value_or(net::HttpResponse{});
    }

    net::HttpResponse Get(const std::string& path) {
        return Fetch(net::HttpRequest::Get(server.Url(path)));
    }

    // Declared first so it outlives the client: the client's connections close before the server
    // stops.
    LoopbackServer server;
    std::vector<std::string> logLines;
    std::unique_ptr<net::HttpClient> client;
};

}  // namespace http_test
