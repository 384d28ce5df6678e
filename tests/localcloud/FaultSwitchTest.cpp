/*
 * Checks the faults a test can switch on in the server: error statuses, dropped connections,
 * garbage bodies and delays, along with the tally of requests. Tests arm them in process through
 * server->Faults() and watch the effect over loopback HTTP. A target is a configuration name, a
 * name built by CatalogTarget or CoverTarget, or kAnyTarget. FailNext sets a budget that matching
 * requests use up, whereas a delay is not used up by an answer; Clear ends both. A test that
 * replaces the server has to arm its faults afterwards.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "CloudRig.h"

namespace cloud_testing {
namespace {

using localcloud::Fault;
using localcloud::FaultInjector;
using std::chrono::milliseconds;

class FaultSwitchTest : public CloudRig {
protected:
    // The base SetUp must be called explicitly: GoogleTest runs only the override, and without the
    // call `server` would stay null.
    void SetUp() override {
        CloudRig::SetUp();
        WriteConfig("legal", R"({"a": 1})");
        WriteConfig("default_settings", R"({"support_url": "s"})");
        WriteCover("song.png", "png bytes");
    }

    // Gives -1 when no answer came, so a comparison with a status fails plainly instead of
    // dereferencing an empty result.
    [[nodiscard]] int StatusOf(const httplib::Result& result) const { return result ? result->status : -1; }
};

TEST_F(FaultSwitchTest, FailsTheNextRequestsOfOneConfigurationThenAnswers) {
    server->Faults().FailNext("legal", 3, Fault::WithStatus(503));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const httplib::Result failed = PostConfig("legal");
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->status, 503);
        EXPECT_TRUE(BodyJson(failed)["error"].is_string());
        // Other configurations and the catalogue are not touched.
        EXPECT_EQ(StatusOf(PostConfig("default_settings")), 200);
        EXPECT_EQ(StatusOf(GetCatalog()), 200);
    }
    const httplib::Result recovered = PostConfig("legal");
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->status, 200);
    EXPECT_EQ(BodyJson(recovered)["data"]["a"], 1);
    // Failed requests are counted too: 3 with status 503 and 1 answered make 4. The catalogue was
    // asked once per round, hence 3.
    EXPECT_EQ(server->Tally().Count("legal"), 4);
    EXPECT_EQ(server->Tally().Count(FaultInjector::CatalogTarget()), 3);
}

TEST_F(FaultSwitchTest, AnyTargetFailsEveryKindOfRequestInArrivalOrder) {
    // The two budgets are separate. The first three requests, of three different kinds, use up the
    // any-target budget; the fourth is for "legal" and takes its single 429, and the fifth gets
    // through.
    server->Faults().FailNext(std::string(FaultInjector::kAnyTarget), 3, Fault::WithStatus(500));
    server->Faults().FailNext("legal", 1, Fault::WithStatus(429));
    EXPECT_EQ(StatusOf(GetCatalog()), 500);
    EXPECT_EQ(StatusOf(Client()->Get("/covers/song.png")), 500);
    // A fault fires before the key check: an outage looks the same to every client.
    EXPECT_EQ(StatusOf(PostConfig("default_settings", kBody, "wrong")), 500);
    EXPECT_EQ(StatusOf(PostConfig("legal")), 429);
    EXPECT_EQ(StatusOf(PostConfig("legal")), 200);
    EXPECT_EQ(StatusOf(Client()->Get("/covers/song.png")), 200);
    EXPECT_EQ(server->Tally().Count(FaultInjector::CoverTarget("song.png")), 2);
    // All six requests count: one for the catalogue, two for the cover, one for default_settings
    // despite its wrong key, and two for "legal".
    EXPECT_EQ(server->Tally().Total(), 6);
}

TEST_F(FaultSwitchTest, DroppedConnectionGivesNoAnswerThenServiceResumes) {
    server->Faults().FailNext("legal", 2, Fault::Drop());
    for (int i = 0; i < 2; ++i) {
        const httplib::Result dropped = PostConfig("legal");
        EXPECT_FALSE(dropped);
        // Read means that the connection was made and only the answer failed to arrive. A server
        // that was not listening would give a connection error instead.
        EXPECT_EQ(dropped.error(), httplib::Error::Read);
    }
    EXPECT_EQ(StatusOf(PostConfig("legal")), 200);
}

TEST_F(FaultSwitchTest, ADroppedAnswerClosesTheConnectionAtOnce) {
    // Kept-alive connections would otherwise stay open far longer than the client waits here.
    StartServer([](localcloud::CloudServerOptions& o) { o.limits.idleTimeout = std::chrono::minutes(1); });
    WriteConfig("legal", R"({"a": 1})");
    server->Faults().FailNext("legal", 1, Fault::Drop());
    const std::string request = "POST " + ConfigPath("legal") + " HTTP/1.1\r\nX-Api-Key: " + kKey +
                                "\r\nContent-Type: application/json\r\nContent-Length: " +
                                std::to_string(kBody.size()) + "\r\n\r\n" + kBody;
    // A bare socket shows what the HTTP client hides: the exact bytes received and the moment the
    // server closes.
    const int fd = ConnectLoopback(server->Port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    const auto start = std::chrono::steady_clock::now();
    const std::string answer = ReadUntilClosed(fd, std::chrono::seconds(10));
    ::close(fd);
    // ReadUntilClosed returns when the peer closes or after ten seconds without data, so a shorter
    // time proves that the server closed the connection.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "the connection stayed open";
    // A drop is not plain silence. The status line and headers arrive and announce 64 bytes of
    // body, then the connection closes before the first of them, which leaves the client with an
    // incomplete answer.
    EXPECT_EQ(StatusCodes(answer), std::vector<std::string>{"200"});
    EXPECT_NE(answer.find("Content-Length: 64\r\n"), std::string::npos);
    EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "");
}

TEST_F(FaultSwitchTest, GarbageIsASuccessStatusWithABodyThatIsNotJson) {
    server->Faults().FailNext(FaultInjector::CatalogTarget(), 1, Fault::Garbage());
    const httplib::Result garbage = GetCatalog();
    ASSERT_TRUE(garbage);
    EXPECT_EQ(garbage->status, 200);
    EXPECT_FALSE(garbage->body.empty());
    // With exceptions turned off, parse returns a discarded value for text that is not JSON, so
    // the fault has to be noticed from the body and not from the status.
    EXPECT_TRUE(nlohmann::json::parse(garbage->body, nullptr, false).is_discarded());
    EXPECT_TRUE(BodyJson(GetCatalog())["catalog"].is_array());
}

TEST_F(FaultSwitchTest, DelayHoldsTheAnswerBackForAtLeastTheDelay) {
    server->Faults().DelayAnswers(milliseconds(300), "legal");
    const auto begin = std::chrono::steady_clock::now();
    const httplib::Result late = PostConfig("legal");
    const auto waited = std::chrono::steady_clock::now() - begin;
    ASSERT_TRUE(late);
    EXPECT_EQ(late->status, 200);
    // Only a lower bound is checked, because a busy machine can make the answer later but never
    // earlier. The clock starts before the request is sent, so the whole delay falls inside the
    // measured time.
    EXPECT_GE(waited, milliseconds(300));
    EXPECT_EQ(server->Faults().DelayFor("legal"), milliseconds(300));
    EXPECT_EQ(server->Faults().DelayFor("default_settings"), milliseconds(0));
}

TEST_F(FaultSwitchTest, DelayedAnswerMissesAShortClientTimeout) {
    // Given without a target, the delay holds back "legal" as well.
    server->Faults().DelayAnswers(std::chrono::minutes(10));
    auto client = Client();
    // The arguments are seconds and microseconds, so this client gives up after 200 ms, where the
    // rig's usual clients wait 20 s.
    client->set_read_timeout(0, 200'000);
    const httplib::Result timedOut = client->Post(ConfigPath("legal"), {{"X-Api-Key", kKey}}, kBody, "application/json");
    EXPECT_FALSE(timedOut);
    // Stopping cuts the held answer short instead of waiting out the ten minutes.
    server->Stop();
    EXPECT_FALSE(server->Running());
}

TEST_F(FaultSwitchTest, TargetDelayLeavesOthersAloneAndClearReleasesWaitingAnswers) {
    server->Faults().DelayAnswers(std::chrono::minutes(10), "legal");
    // The held request needs its own thread, since PostConfig blocks until the answer comes. Its
    // client waits 20 s at most, so Clear has to come before that or the status would be -1.
    std::future<int> held = std::async(std::launch::async, [this] { return StatusOf(PostConfig("legal")); });
    // While "legal" is held, other requests are answered.
    EXPECT_EQ(StatusOf(PostConfig("default_settings")), 200);
    // A request is counted before its answer is released, so a count above 0 shows that it has
    // reached the server. Calling Clear sooner could remove the delay before the request met it,
    // and nothing would have been released.
    while (server->Tally().Count("legal") == 0) {
        std::this_thread::sleep_for(milliseconds(5));
    }
    server->Faults().Clear();
    EXPECT_EQ(held.get(), 200);
    EXPECT_EQ(server->Faults().DelayFor("legal"), milliseconds(0));
}

TEST_F(FaultSwitchTest, ConcurrentRequestsShareTheFailureBudgetExactly) {
    constexpr int kFailures = 10;
    constexpr int kRequests = 40;
    // One budget of 10 is shared by four threads that send 10 requests each. Whichever requests
    // arrive first, exactly 10 of the 40 must fail; a budget counted down without synchronisation
    // could give more or fewer.
    server->Faults().FailNext(std::string(FaultInjector::kAnyTarget), kFailures, Fault::WithStatus(503));
    std::atomic<int> failed{0};
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t) {
        clients.emplace_back([&] {
            for (int i = 0; i < kRequests / 4; ++i) {
                // Alternating names spread the failures over two configurations, so the any-target
                // budget has to hold across targets.
                const int status = StatusOf(PostConfig(i % 2 ? "legal" : "default_settings"));
                (status == 503 ? failed : answered)++;
                // The line above counts everything other than 503 as answered, so this check keeps
                // a lost connection (-1) or another status from passing as a success.
                EXPECT_TRUE(status == 503 || status == 200) << status;
            }
        });
    }
    for (std::thread& client : clients) {
        client.join();
    }
    EXPECT_EQ(failed, kFailures);
    EXPECT_EQ(answered, kRequests - kFailures);
    EXPECT_EQ(server->Tally().Total(), kRequests);
}

TEST_F(FaultSwitchTest, ClearRemovesPendingFailures) {
    // Five failures are armed and one is used, so Clear has four left to remove.
    server->Faults().FailNext("legal", 5, Fault::WithStatus(503));
    EXPECT_EQ(StatusOf(PostConfig("legal")), 503);
    server->Faults().Clear();
    EXPECT_EQ(StatusOf(PostConfig("legal")), 200);
}

}  // namespace
}  // namespace cloud_testing
