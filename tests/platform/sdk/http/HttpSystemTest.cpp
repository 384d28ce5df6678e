// Frame tasks awaiting HTTP answers over a real runtime and a real loopback server: resuming in
// a later frame with the answer, requests in parallel, and cancelling when the task ends first.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "platform/net/http/TestRoutes.h"
#include "sdk/http/HttpSystem.h"

namespace {

using engine::Task;
using engine::Time;
using net::HttpRequest;
using net::HttpResult;

// Gives the tasks an owner: StartTask is called on a component, and the cancel test below ends
// that component's object in different ways.
class Host : public engine::Component {};

// The task writes here through a reference, so an Outcome must outlive its task, or the task must
// be ended first. `response` is filled last, which is why the tests wait on it: once it is set,
// both frame numbers are set too.
struct Outcome {
    int64_t sentFrame = -1;
    int64_t resumedFrame = -1;
    std::optional<net::HttpResponse> response;
};

// `url` is taken by value because a coroutine copies its parameters into its own frame: callers
// pass the temporary from server.Url(), and a reference to it would dangle after the first
// suspension. `http` and `out` stay references and must outlive the wait.
Task FetchOnce(sdk::HttpSystem& http, std::string url, Outcome& out) {
    out.sentFrame = Time::frameCount;
    net::HttpResponse r = co_await http.Send(HttpRequest::Get(url));
    out.resumedFrame = Time::frameCount;
    out.response = std::move(r);
}

class HttpSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        http_test::AddTestRoutes(server);
        ASSERT_TRUE(server.Start());
        rt.AddSystem(&http);
    }

    // Runs 60 fps frames until `done` holds; the wall-clock limit only stops a broken test.
    template <class Pred>
    bool FramesUntil(Pred done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            // The runtime advances by a fixed step while the server answers in real time, so the
            // sleep after each frame gives the server's side a chance to work.
            rt.Frame(1 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) {
            rt.Frame(1 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The frame in which each answer was handed out, taken from the client's log line.
    net::HttpSettings FrameRecording() {
        net::HttpSettings settings;
        // Captures `this` while the fixture is still being built; this works because
        // `deliveredFrames` is declared above `http` and so already exists.
        settings.log = [this](HttpResult, std::string_view) {
            deliveredFrames.push_back(Time::frameCount);
        };
        return settings;
    }

    // Members are destroyed bottom up: `http` goes before the vector its log callback writes to,
    // before the runtime it was added to and before the server it talks to.
    http_test::LoopbackServer server;
    engine::Runtime rt;
    std::vector<int64_t> deliveredFrames;
    sdk::HttpSystem http{FrameRecording()};
    engine::SceneObject& obj = rt.CreateObject("fetcher");
    Host& host = obj.AddComponent<Host>();
};

TEST_F(HttpSystemTest, TaskResumesInALaterFrameWithTheAnswer) {
    struct Case {
        std::string path;
        HttpResult result;
        int status;
        std::string body;
    };
    // A 404 still counts as an answer: the result is ProtocolError, but status and body arrive as
    // they do on success.
    const Case cases[] = {
        {"/text", HttpResult::Success, 200, "hello, piano"},
        {"/missing", HttpResult::ProtocolError, 404, "no such lesson"},
    };
    for (const Case& c : cases) {
        Outcome out;
        // Both cases share one client and one vector, so the frame of the previous case has to go
        // before the size is checked against 1.
        deliveredFrames.clear();
        host.StartTask(FetchOnce(http, server.Url(c.path), out));
        // StartTask runs the coroutine up to its first co_await, so the request is open before any
        // frame has run.
        EXPECT_EQ(http.OpenCalls(), 1u);
        ASSERT_TRUE(FramesUntil([&] { return out.response.has_value(); })) << c.path;
        EXPECT_GT(out.resumedFrame, out.sentFrame) << c.path;
        // Polled at the frame's start, so the task resumes in the very frame the answer came.
        ASSERT_EQ(deliveredFrames.size(), 1u);
        EXPECT_EQ(out.resumedFrame, deliveredFrames[0]) << c.path;
        EXPECT_EQ(out.response->result, c.result) << c.path;
        EXPECT_EQ(out.response->status, c.status) << c.path;
        EXPECT_EQ(out.response->body, c.body) << c.path;
        EXPECT_EQ(rt.Tasks().RunningCount(), 0u);
        EXPECT_EQ(http.OpenCalls(), 0u);
        EXPECT_EQ(http.Client().Pending(), 0u);
    }
}

TEST_F(HttpSystemTest, RequestsSentTogetherRunInParallelAndAwaitInAnyOrder) {
    std::string log;
    bool finished = false;
    // The lambda must stay without captures: they would live in the closure object, which is gone
    // after this statement, while parameters are copied into the coroutine's frame.
    host.StartTask([](sdk::HttpSystem& h, std::string base, std::string& got, bool& end) -> Task {
        sdk::HttpCall first = h.Send(HttpRequest::Get(base + "/number?n=1"));
        sdk::HttpCall second = h.Send(HttpRequest::Get(base + "/number?n=2"));
        EXPECT_EQ(h.OpenCalls(), 2u);
        // Awaited in reverse order of sending: "2" is appended first, then "1", then "+" because a
        // call stays Done after its answer was taken, which gives "21+".
        got += (co_await second).body;
        got += (co_await first).body;
        got += first.Done() ? "+" : "-";
        end = true;
    }(http, server.Url(""), log, finished));
    ASSERT_TRUE(FramesUntil([&] { return finished; }));
    EXPECT_EQ(log, "21+");
}

TEST_F(HttpSystemTest, EndingTheTaskBeforeTheAnswerCancelsTheRequest) {
    enum class End { DestroyObject, StopTask, DeactivateObject };
    for (End end : {End::DestroyObject, End::StopTask, End::DeactivateObject}) {
        engine::SceneObject& o = rt.CreateObject("short-lived");
        Host& h = o.AddComponent<Host>();
        // On the heap so that it can be freed below while the fixture, the client and the server
        // carry on.
        auto out = std::make_unique<Outcome>();
        engine::TaskHandle task = h.StartTask(FetchOnce(http, server.Url("/slow"), *out));
        RunFrames(5);  // the request is at the server, which holds it
        ASSERT_EQ(http.Client().Pending(), 1u);

        if (end == End::DestroyObject) rt.Destroy(&o);
        if (end == End::StopTask) h.StopTask(task);
        if (end == End::DeactivateObject) o.SetActive(false);
        rt.Frame(1 / 60.0);
        EXPECT_FALSE(task.Running());
        EXPECT_EQ(http.Client().Pending(), 0u) << "the transfer was cancelled";
        EXPECT_EQ(http.OpenCalls(), 0u);
        out.reset();  // anything left writing into the task's outcome would now hit freed memory

        // The server lets its answer go; nothing may pick it up.
        server.OpenGate();
        RunFrames(10);
        // The gate must be shut again, or the next round's /slow request would be answered at once
        // instead of being held.
        server.CloseGate();
    }
    // The system still serves new requests.
    Outcome after;
    host.StartTask(FetchOnce(http, server.Url("/text"), after));
    ASSERT_TRUE(FramesUntil([&] { return after.response.has_value(); }));
    EXPECT_EQ(after.response->body, "hello, piano");
}

TEST_F(HttpSystemTest, DiscardedOrCancelledCallDropsItsRequest) {
    { sdk::HttpCall dropped = http.Send(HttpRequest::Get(server.Url("/slow"))); }
    EXPECT_EQ(http.Client().Pending(), 0u);

    sdk::HttpCall call = http.Send(HttpRequest::Get(server.Url("/slow")));
    EXPECT_FALSE(call.Done());
    call.Cancel();
    EXPECT_TRUE(call.Done());
    EXPECT_EQ(http.Client().Pending(), 0u);
    // The test body is no coroutine, so it takes the answer by calling the awaiter's function
    // directly; the call is already Done at this point.
    net::HttpResponse r = call.await_resume();
    EXPECT_EQ(r.result, HttpResult::ConnectionError);
    EXPECT_EQ(r.error, "request cancelled");

    // Moving a call over another cancels the one overwritten.
    sdk::HttpCall a = http.Send(HttpRequest::Get(server.Url("/slow")));
    sdk::HttpCall b = http.Send(HttpRequest::Get(server.Url("/slow")));
    EXPECT_EQ(http.Client().Pending(), 2u);
    // `a` gives up its own request and takes over that of `b`, so the pending count drops from 2
    // to 1, not to 0.
    a = std::move(b);
    EXPECT_EQ(http.Client().Pending(), 1u);
}

TEST_F(HttpSystemTest, WaitingTaskResumesWithAnErrorWhenTheSystemGoesFirst) {
    Outcome out;
    {
        sdk::HttpSystem local;
        rt.AddSystem(&local);
        host.StartTask(FetchOnce(local, server.Url("/slow"), out));
        RunFrames(3);
    }  // leaves the runtime on the way out
    // The task belongs to `host`, which outlives the local system, so it is resumed with an error
    // rather than left waiting.
    ASSERT_TRUE(FramesUntil([&] { return out.response.has_value(); }));
    EXPECT_EQ(out.response->result, HttpResult::ConnectionError);
    EXPECT_EQ(out.response->error, "HTTP system shut down");
}

TEST_F(HttpSystemTest, ReferringSystemUsesTheCallersClient) {
    std::vector<std::string> lines;
    net::HttpSettings settings;
    settings.log = [&lines](HttpResult, std::string_view line) { lines.emplace_back(line); };
    net::HttpClient client(settings);
    Outcome out;
    {
        // The client is declared outside the block and must outlive the system, which here sends
        // through it instead of owning one.
        sdk::HttpSystem shared(client);
        rt.AddSystem(&shared);
        host.StartTask(FetchOnce(shared, server.Url("/text"), out));
        EXPECT_EQ(client.Pending(), 1u);
        ASSERT_TRUE(FramesUntil([&] { return out.response.has_value(); }));
    }
    EXPECT_EQ(out.response->body, "hello, piano");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("GET " + server.Url("/text") + " -> 200")) << lines[0];
}

TEST_F(HttpSystemTest, OwnedClientLogsToTheEngineLogWithoutSecrets) {
    // Has to exist before the requests are sent, so that their log lines land in it.
    engine::LogCapture capture;
    sdk::HttpSystem engineLogged;
    rt.AddSystem(&engineLogged);
    Outcome ok, missing;
    host.StartTask(FetchOnce(engineLogged, server.Url("/text?token=SECRET"), ok));
    host.StartTask(FetchOnce(engineLogged, server.Url("/missing?token=SECRET"), missing));
    ASSERT_TRUE(FramesUntil([&] { return ok.response && missing.response; }));
    auto logged = [&](engine::LogLevel level, const std::string& start) {
        for (const engine::LogEntry& e : capture.Entries())
            if (e.level == level && e.text.starts_with(start)) return true;
        return false;
    };
    // The expected text goes straight from the path to the arrow, so the query with its token must
    // have been cut. A 200 is logged at level Log, the 404 as a Warning.
    EXPECT_TRUE(logged(engine::LogLevel::Log, "HTTP GET " + server.Url("/text") + " -> 200 ("));
    EXPECT_TRUE(
        logged(engine::LogLevel::Warning, "HTTP GET " + server.Url("/missing") + " -> 404 ("));
    for (const engine::LogEntry& e : capture.Entries())
        EXPECT_EQ(e.text.find("SECRET"), std::string::npos) << e.text;
}

}  // namespace
