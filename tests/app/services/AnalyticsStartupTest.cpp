// What is sent before the analytics client is initialised (the first page's events, the user id
// loaded from the settings store, the device id) is kept and handed over once it is: identity
// first, then the events in the order they were sent, each with the context of its moment.
#include <gtest/gtest.h>

#include "app/account/PreferencesManager.h"
#include "engine/log/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tests/app/services/AnalyticsTestHost.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::AnalyticsTestHost;
using AC = AmplitudeController;

// The first page of the app: reports itself as soon as it starts.
class FirstPage : public engine::Component {
  public:
    // Runs in the first frame, where the page may start ahead of the analytics controller; the
    // event then has to wait for the client.
    void Start() override { AC::SendEvent("Intro_Video_Start"); }
};

// A settings file with a signed-in learner, installed as the app's store.
class StoredSignIn {
  public:
    // A null user id leaves the key unset, which stands for a learner who has not signed in.
    explicit StoredSignIn(const char* userId) {
        EXPECT_TRUE(store_.Open(dir_ / "settings.db").ok);
        if (userId) store_.SetString("userId", userId);
        engine::SettingsStore::SetCurrent(&store_);
    }
    // The app's store is a plain pointer to the member below, so it is cleared before that member
    // is destroyed.
    ~StoredSignIn() { engine::SettingsStore::SetCurrent(nullptr); }

  private:
    // Declared before the store so that it is destroyed after it: the database is closed before
    // its directory goes.
    testing_support::TempDir dir_;
    engine::SettingsStore store_;
};

std::vector<std::string> Names(const sdk::RecordingAnalyticsClient& client) {
    std::vector<std::string> names;
    for (const auto& e : client.Events()) names.push_back(e.name);
    return names;
}

TEST(AnalyticsStartupTest, TheFirstScenesEventsAndStoredUserIdReachTheClient) {
    // Declared before the host, so the runtime and its components are gone before the store is
    // taken away.
    StoredSignIn stored("uid-77");
    // With false the client is chosen but no controller starts, so what is sent now has to be
    // kept.
    AnalyticsTestHost host(false);
    auto& rt = host.Runtime();
    // Start order in the first scene: the page, the preferences, the analytics sender.
    rt.CreateObject("Intro").AddComponent<FirstPage>();
    rt.CreateObject("PreferencesManager").AddComponent<PreferencesManager>();
    AC::StoreUserID("device-9");
    // Sent directly, before a frame has run, so it precedes the page's event even though the page
    // object was created first.
    AC::SendEvent("Before_Init");
    EXPECT_TRUE(host.client.Events().empty()) << "nothing reaches an uninitialised client";
    rt.CreateObject("AmplitudeController").AddComponent<AmplitudeController>();
    rt.Frame(0.02);

    // The stored user id is loaded only in the frame, after "Before_Init" was sent. Both events
    // carry it all the same, because the identity is handed over before the queue.
    EXPECT_EQ(Names(host.client), (std::vector<std::string>{"Before_Init", "Intro_Video_Start"}));
    EXPECT_EQ(host.client.UserId(), "uid-77");
    EXPECT_EQ(host.client.DeviceId(), "device-9");
    for (const auto& e : host.client.Events()) {
        EXPECT_EQ(e.userId, "uid-77") << e.name << " belongs to the signed-in learner";
        EXPECT_EQ(e.deviceId, "device-9") << e.name;
    }

    AC::SendEvent("After_Init");
    // Two kept events plus this one make three; a queue that was not emptied at the handover would
    // add more.
    ASSERT_EQ(host.client.Events().size(), 3u) << "later events go straight out, once";
    EXPECT_EQ(host.client.Events()[2].userId, "uid-77");
}

TEST(AnalyticsStartupTest, EventsOverSeveralFramesKeepTheirOrderAndTheirPlayContext) {
    AnalyticsTestHost host(false);
    auto& game = host.Game(GameMode::ScreenPiano, Style::Training, GameDiff::Easy);
    for (int i = 0; i < 5; ++i) {
        AC::SendIntProperty("Queued", "index", i);
        host.Runtime().Frame(0.02);
    }
    // Changed after the sends but before the handover. If the context were read only at the
    // handover, the events would say "RealPiano".
    game.gameMode = GameMode::RealPiano;
    host.StartController();

    ASSERT_EQ(host.client.Events().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const auto& e = host.client.Events()[static_cast<size_t>(i)];
        EXPECT_EQ(*e.properties.Find("index"), sdk::PropertyValue(int64_t{i}));
        EXPECT_EQ(e.properties.GetString("game_mode"), "ScreenPiano")
            << "the context when it was sent";
        EXPECT_EQ(e.userId, std::nullopt) << "no stored user id, no sign-in";
    }
}

TEST(AnalyticsStartupTest, WithoutAStoredUserIdEventsCarryNone) {
    StoredSignIn stored(nullptr);
    AnalyticsTestHost host(false);
    auto& rt = host.Runtime();
    rt.CreateObject("Intro").AddComponent<FirstPage>();
    rt.CreateObject("PreferencesManager").AddComponent<PreferencesManager>();
    rt.CreateObject("AmplitudeController").AddComponent<AmplitudeController>();
    rt.Frame(0.02);
    AC::SendEvent("Later");
    // One event kept from the page's start and one sent directly: both paths must leave the user
    // id unset.
    ASSERT_EQ(host.client.Events().size(), 2u);
    for (const auto& e : host.client.Events()) EXPECT_EQ(e.userId, std::nullopt) << e.name;
    EXPECT_EQ(host.client.UserId(), std::nullopt);
}

TEST(AnalyticsStartupTest, TheLastIdentityBeforeInitialisationWins) {
    AnalyticsTestHost host(false);
    AC::SetUserId("first");
    // Sent while "first" was the user, yet it arrives under "second". Unlike the play context, the
    // identity is not stored with each waiting event; the latest one applies to them all.
    AC::SendEvent("A");
    AC::SetUserId("second");
    AC::StoreUserID("device-1");
    AC::StoreUserID("device-2");
    host.StartController();
    EXPECT_EQ(host.client.UserId(), "second");
    EXPECT_EQ(host.client.DeviceId(), "device-2");
    ASSERT_EQ(host.client.Events().size(), 1u);
    EXPECT_EQ(host.client.Events()[0].userId, "second");

    AC::SetUserId("");
    AC::SendEvent("B");
    EXPECT_EQ(host.client.Events().back().userId, std::nullopt) << "an empty user id signs out";
}

TEST(AnalyticsStartupTest, WithoutAClientTheQueueIsBounded) {
    // The test host would choose its own recording client, so this test builds a bare runtime with
    // none.
    AmplitudeController::UseClient(nullptr);
    engine::Runtime rt;
    engine::LogCapture log;
    rt.CreateObject("AmplitudeController").AddComponent<AmplitudeController>();
    rt.Frame(0.02);
    EXPECT_FALSE(AC::IsInitialized());
    // Goes 500 past the limit. The full queue must be reported once, not 500 times, which with the
    // missing client makes two warnings.
    const int sent = static_cast<int>(AC::kMaxPendingEvents) + 500;
    for (int i = 0; i < sent; ++i) AC::SendIntProperty("Queued", "index", i);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u)
        << "one for the missing client, one for the full queue";

    // A client chosen later: a controller started with it hands over what was kept.
    sdk::RecordingAnalyticsClient client;
    AmplitudeController::UseClient(&client);
    // A second controller removes itself while the first exists, so the old one must go, and the
    // frame lets that take effect. The kept events outlive it.
    rt.Destroy(&AC::instance->gameObject());
    rt.Frame(0.02);
    rt.CreateObject("AmplitudeController").AddComponent<AmplitudeController>();
    rt.Frame(0.02);
    ASSERT_EQ(client.Events().size(), AC::kMaxPendingEvents);
    // Indexes 0 to kMaxPendingEvents - 1 remain and the last 500 are dropped: a full queue refuses
    // new events instead of pushing out old ones.
    EXPECT_EQ(*client.Events().front().properties.Find("index"), sdk::PropertyValue(int64_t{0}));
    EXPECT_EQ(*client.Events().back().properties.Find("index"),
              sdk::PropertyValue(static_cast<int64_t>(AC::kMaxPendingEvents - 1)))
        << "the earliest events are the ones kept";
    // `client` is local and is destroyed before the runtime, so it must not stay chosen.
    AmplitudeController::UseClient(nullptr);
}

}  // namespace
