// The service key never leaves the app in a log line or an analytics property, not even when a
// misconfigured address carries it in its query string.
#include <gtest/gtest.h>

#include "app/content/SongListLoader.h"
#include "engine/log/Log.h"
#include "tests/app/content/CloudTestHost.h"

namespace {

using testing_support::CallbackLog;
using testing_support::CloudTestHost;

// Collects all log lines and analytics events while requests fail in several ways, then searches
// them for the service key. The capture has to exist before the first request and the search has
// to come last, or some text would escape it. Only string properties are searched, as values of
// other types are skipped.
void ExpectNoKey(const engine::LogCapture& logs, const sdk::RecordingAnalyticsClient& analytics) {
    for (const engine::LogEntry& e : logs.Entries())
        EXPECT_EQ(e.text.find(CloudTestHost::kKey), std::string::npos) << e.text;
    for (const sdk::RecordedEvent& e : analytics.Events()) {
        for (const auto& [key, value] : e.properties.Entries()) {
            const auto* text = std::get_if<std::string>(&value);
            if (!text) continue;
            EXPECT_EQ(text->find(CloudTestHost::kKey), std::string::npos) << e.name << " " << key << " " << *text;
        }
    }
}

TEST(KeyLeakTest, NoLogLineOrReportCarriesTheKey) {
    CloudTestHost host;
    engine::LogCapture logs;
    JoystickController& c = host.Client();
    // The two broken answers go to whichever requests reach the server first, since the target
    // matches any name.
    host.Server().Faults().FailNext(localcloud::FaultInjector::kAnyTarget.data(), 2, localcloud::Fault::Garbage());
    CallbackLog log;
    std::vector<engine::TaskHandle> tasks{
        c.StartTask(c.RequireDataLegal("legal", nullptr, log.OnError(), true)),
        c.StartTask(c.RequireSong("ode", nullptr, log.OnError(), true)),
        c.StartTask(c.RequireDataLegal("a/b", nullptr, log.OnError(), true)),
        c.StartTask(c.LoadNewHash()),
    };
    // The key in the address's query string: every later request goes out with it.
    c.baseEndPoint = host.Server().ApiBaseUrl() + "?token=" + CloudTestHost::kKey;
    tasks.push_back(c.StartTask(c.RequireDataDefaultSettings("default_settings", nullptr, log.OnError(), true)));
    tasks.push_back(c.StartTask(c.LoadNewHash()));
    tasks.push_back(host.Configs().StartTask(host.Configs().DoAPILegal("legal")));
    ASSERT_TRUE(host.RunUntil([&] {
        return std::none_of(tasks.begin(), tasks.end(), [](auto& t) { return t.Running(); });
    }));

    // The loader begins after the address was changed, so its own log lines and reports also come
    // from requests that carry the key.
    auto& intro = host.Runtime().CreateObject("Intro").AddComponent<SongListLoader>();
    intro.Begin();
    ASSERT_TRUE(host.RunUntil([&] { return intro.state() == SongListLoader::State::Failed; }));

    // Four of the requests above pass this error callback, and all four must fail. The minimum
    // counts keep the search from passing just because nothing was recorded.
    EXPECT_GE(log.errors.size(), 4u);
    EXPECT_GE(host.analytics.Events().size(), 8u);
    bool sawQueryUrl = false;
    // One error must hold the full address. This proves that the key reached the error path, so
    // its absence from logs and reports means something.
    for (const auto& e : log.errors) sawQueryUrl = sawQueryUrl || e.URL.find("?token=") != std::string::npos;
    EXPECT_TRUE(sawQueryUrl) << "the callback itself holds the full URL";
    ExpectNoKey(logs, host.analytics);
}

}  // namespace
