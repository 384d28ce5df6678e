// How requests move through the client: redirects up to the limit, many transfers at once,
// cancelling, callbacks that send or cancel, and what happens to requests the client still
// holds when it goes away.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/net/http/HttpClientFixture.h"

namespace {

using net::HttpRequest;
using net::HttpResult;

class HttpFlowTest : public http_test::HttpClientFixture {};

TEST_F(HttpFlowTest, RedirectsAreFollowedUpToTheLimit) {
    struct Case {
        int hops;
        std::optional<int> limit;  // unset: the client's default of 5
        HttpResult expected;
    };
    const Case cases[] = {
        {0, std::nullopt, HttpResult::Success},
        {5, std::nullopt, HttpResult::Success},
        {6, std::nullopt, HttpResult::ConnectionError},
        {2, 2, HttpResult::Success},
        {3, 2, HttpResult::ConnectionError},
        {1, 0, HttpResult::ConnectionError},
        {0, 0, HttpResult::Success},
        {20, 1000, HttpResult::Success},          // large limits are clamped to 20 ...
        {21, 1000, HttpResult::ConnectionError},  // ... so a redirect loop still ends
        {1, -3, HttpResult::ConnectionError},
    };
    for (const Case& c : cases) {
        HttpRequest req = HttpRequest::Get(server.Url("/redirect/" + std::to_string(c.hops)));
        req.maxRedirects = c.limit;
        net::HttpResponse r = Fetch(req);
        const std::string label =
            std::to_string(c.hops) + " hops, limit " + std::to_string(c.limit.value_or(-99));
        ASSERT_EQ(r.result, c.expected) << label << ": " << r.error;
        if (c.expected == HttpResult::Success) {
            EXPECT_EQ(r.body, "arrived") << label;
            EXPECT_EQ(r.redirects, c.hops) << label;
            EXPECT_EQ(r.url, server.Url("/redirect/0")) << label;
        } else {
            EXPECT_NE(r.error.find("redirects"), std::string::npos) << label << ": " << r.error;
        }
    }
}

TEST_F(HttpFlowTest, FiftyConcurrentRequestsAllGetTheirOwnAnswer) {
    constexpr int kCount = 50;
    std::vector<std::optional<net::HttpResponse>> answers(kCount);
    std::set<net::HttpRequestId> ids;
    for (int i = 0; i < kCount; ++i)
        ids.insert(client->Send(HttpRequest::Get(server.Url("/number?n=" + std::to_string(i))),
                                [&answers, i](net::HttpResponse r) {
                                    answers[static_cast<size_t>(i)] = std::move(r);
                                }));
    EXPECT_EQ(ids.size(), static_cast<size_t>(kCount));
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_EQ(client->Pending(), static_cast<size_t>(kCount));
    ASSERT_TRUE(http_test::PollUntil(*client, [&] { return client->Pending() == 0; }));
    for (int i = 0; i < kCount; ++i) {
        const auto& a = answers[static_cast<size_t>(i)];
        ASSERT_TRUE(a.has_value()) << i;
        EXPECT_EQ(a->result, HttpResult::Success) << i << ": " << a->error;
        EXPECT_EQ(a->body, std::to_string(i));
    }
}

TEST_F(HttpFlowTest, CancelledRequestNeverCallsBack) {
    bool slowAnswered = false;
    const net::HttpRequestId slow = client->Send(HttpRequest::Get(server.Url("/slow")),
                                                 [&](net::HttpResponse) { slowAnswered = true; });
    for (int i = 0; i < 5; ++i) {
        client->Wait(std::chrono::milliseconds(10));
        client->Poll();
    }
    ASSERT_EQ(client->Pending(), 1u);
    EXPECT_TRUE(client->Cancel(slow));
    EXPECT_EQ(client->Pending(), 0u);
    EXPECT_FALSE(client->Cancel(slow));
    EXPECT_FALSE(client->Cancel(slow + 100));
    EXPECT_FALSE(client->Cancel(0));

    // The client keeps working, and the cancelled callback stays silent.
    server.OpenGate();
    EXPECT_EQ(Get("/slow").body, "late");
    EXPECT_FALSE(slowAnswered);
}

TEST_F(HttpFlowTest, AnsweredRequestCanNoLongerBeCancelled) {
    std::optional<net::HttpRequestId> id;
    bool cancelledInside = true;
    id = client->Send(HttpRequest::Get(server.Url("/text")),
                      [&](net::HttpResponse) { cancelledInside = client->Cancel(*id); });
    ASSERT_TRUE(http_test::PollUntil(*client, [&] { return client->Pending() == 0; }));
    EXPECT_FALSE(cancelledInside) << "its own callback is running";
    EXPECT_FALSE(client->Cancel(*id));
}

TEST_F(HttpFlowTest, CallbackMayCancelAnotherAnswerOfTheSamePoll) {
    // Refused requests are all answered by the next Poll(), so both are delivered in one pass.
    std::vector<std::string> calls;
    net::HttpRequestId second = 0;
    client->Send(HttpRequest::Get("ftp://a/"), [&](net::HttpResponse) {
        calls.push_back("first");
        EXPECT_TRUE(client->Cancel(second));
    });
    second = client->Send(HttpRequest::Get("ftp://b/"),
                          [&](net::HttpResponse) { calls.push_back("second"); });
    EXPECT_EQ(client->Pending(), 2u);
    client->Poll();
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    EXPECT_EQ(client->Pending(), 0u);
}

TEST_F(HttpFlowTest, ThrowingCallbackLeavesTheOtherAnswersQueued) {
    std::vector<std::string> calls;
    client->Send(HttpRequest::Get("ftp://a/"), [&](net::HttpResponse) {
        calls.push_back("first");
        throw std::runtime_error("callback broke");
    });
    client->Send(HttpRequest::Get("ftp://b/"),
                 [&](net::HttpResponse) { calls.push_back("second"); });
    EXPECT_THROW(client->Poll(), std::runtime_error);
    EXPECT_EQ(client->Pending(), 1u);
    client->Poll();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(Get("/text").Ok()) << "the client still works";
}

TEST_F(HttpFlowTest, CallbackMaySendTheNextRequest) {
    std::vector<std::string> bodies;
    client->Send(HttpRequest::Get(server.Url("/text")), [&](net::HttpResponse first) {
        bodies.push_back(first.body);
        // Refused at once, yet answered by a later Poll(), not inside this one.
        client->Send(HttpRequest::Get("file:///x"),
                     [&](net::HttpResponse r) { bodies.push_back(r.error); });
        client->Send(HttpRequest::Get(server.Url("/number?n=2")),
                     [&](net::HttpResponse r) { bodies.push_back(r.body); });
        EXPECT_EQ(client->Pending(), 2u);
    });
    ASSERT_TRUE(http_test::PollUntil(*client, [&] { return bodies.size() == 1; }));
    EXPECT_EQ(bodies.size(), 1u);
    ASSERT_TRUE(http_test::PollUntil(*client, [&] { return client->Pending() == 0; }));
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0], "hello, piano");
    EXPECT_EQ(bodies[1], "only http and https URLs are allowed");
    EXPECT_EQ(bodies[2], "2");
}

TEST_F(HttpFlowTest, DestroyingTheClientDropsEverythingPending) {
    int answered = 0;
    auto count = [&answered](net::HttpResponse) { ++answered; };
    client->Send(HttpRequest::Get(server.Url("/slow")), count);
    client->Send(HttpRequest::Get(server.Url("/slow")), count);
    for (int i = 0; i < 5; ++i) {
        client->Wait(std::chrono::milliseconds(10));
        client->Poll();  // both are in flight, held by the server
    }
    client->Send(HttpRequest::Get("ftp://refused/"), count);  // answered, not yet delivered
    EXPECT_EQ(client->Pending(), 3u);
    client.reset();
    EXPECT_EQ(answered, 0);
}

}  // namespace
