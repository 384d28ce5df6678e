// The property sets of every sender operation, in order and with their value kinds, the play
// context read at the moment of sending, and keys a caller gives twice.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/app/services/AnalyticsTestHost.h"

namespace {

using testing_support::AnalyticsTestHost;
using testing_support::ExpectedProperties;
using AC = AmplitudeController;
using V = sdk::PropertyValue;

// Builds the value from a std::string, so that it is of the string kind and the bare pointer never
// has to convert to one of the variant's kinds.
V S(const char* s) { return V(std::string(s)); }

// The play context of the cases below: ScreenPiano, Performance, Medium.
const ExpectedProperties kContext = {
    {"game_mode", S("ScreenPiano")}, {"game_style", S("Performance")}, {"game_Diff", S("Medium")}};

// The order matters, because the entries are compared as a sequence. Genre comes before name here,
// although callers pass the name first. "event_type" must stay at index 0, since the GameMode and
// GameStyle cases split the list after it.
const ExpectedProperties kSong = {
    {"event_type", S("102_Play_Pop")},
    {"song_id", S("songs/let-it-be")},
    {"genre", S("pop")},
    {"name", S("Let It Be")},
    {"artist", S("The Beatles")},
    {"youtube_link", S("https://youtu.be/abc")},
};

// Appends the parts in the order given and merges nothing, so a key present in two parts would
// appear twice and fail the comparison.
ExpectedProperties Join(std::initializer_list<ExpectedProperties> parts) {
    ExpectedProperties out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A macro because it has to expand to six separate call arguments: event type, song id, name,
// genre, artist and link. The texts must match those in kSong.
#define SIX \
    "102_Play_Pop", "songs/let-it-be", "Let It Be", "pop", "The Beatles", "https://youtu.be/abc"

// The call is stored instead of made at once, so the test can set the play context and clear the
// client before it runs.
struct OperationCase {
    const char* operation;
    std::function<void()> send;
    const char* eventName;
    ExpectedProperties properties;
};

// The place of the play context differs by operation, and the cases pin it down. It usually comes
// last, but the tempo value follows it, and GameMode and GameStyle put it right after
// "event_type". SendEvent sends the context alone, without an "event_type".
std::vector<OperationCase> OperationCases() {
    // SendAmpEvent must pass this set through as it is: the caller's own "event_type" stays and no
    // play context is added. The lambda below captures the set by value because it runs after this
    // function has returned.
    sdk::EventProperties custom;
    custom.Set("screen", "dashboard");
    custom.Set("count", 3);
    custom.Set("event_type", "caller's own");
    return {
        {"SendEvent", [] { AC::SendEvent("Open_Dashboard"); }, "Open_Dashboard", kContext},
        {"SendStringProperty",
         [] { AC::SendStringProperty("30_Select_Piano", "piano", "Classic Piano"); },
         "30_Select_Piano",
         Join({{{"event_type", S("30_Select_Piano")}, {"piano", S("Classic Piano")}}, kContext})},
        {"SendIntProperty", [] { AC::SendIntProperty("157_Tempo", "tempo", 75); }, "157_Tempo",
         Join({{{"event_type", S("157_Tempo")}, {"tempo", V(int64_t{75})}}, kContext})},
        {"SendErrorProperty",
         [] {
             // The arguments after the event name become reason, errorAt, config, url and the
             // recall flag, in that order. The flag must arrive as a boolean.
             AC::SendErrorProperty("Error_Config", "timeout", "CheckAtStart", "songs",
                                   "https://x/y", true);
         },
         "Error_Config",
         Join({{{"event_type", S("Error_Config")},
                {"reason", S("timeout")},
                {"errorAt", S("CheckAtStart")},
                {"config", S("songs")},
                {"error for url", S("https://x/y")},
                {"Is recall", V(true)}},
               kContext})},
        {"SendPlaySong", [] { AC::SendPlaySong(SIX); }, "Play_Song", Join({kSong, kContext})},
        {"StartSong", [] { AC::StartSong(SIX); }, "START_SONG", Join({kSong, kContext})},
        {"ReStartSong", [] { AC::ReStartSong(SIX); }, "RESTART_SONG", Join({kSong, kContext})},
        {"PlayTimeCall", [] { AC::PlayTimeCall(SIX); }, "PLAYTIME_5SECTIME",
         Join({kSong, kContext})},
        {"SongEventProperties", [] { AC::SongEventProperties(SIX, "STOP_SONG"); }, "STOP_SONG",
         Join({kSong, kContext})},
        {"SongTempoProperties", [] { AC::SongTempoProperties(SIX, "0.8", "156_Tempo_Slider"); },
         "156_Tempo_Slider", Join({kSong, kContext, {{"Tempo_value", S("0.8")}}})},
        {"ToggleEventProperties",
         [] { AC::ToggleEventProperties(SIX, false, "150_LH_visual_toggle"); },
         "150_LH_visual_toggle", Join({kSong, {{"toggle_state", V(false)}}, kContext})},
        {"GameMode", [] { AC::GameMode("Training", SIX); }, "GameMode_Selection",
         Join({{kSong[0]}, kContext, {kSong.begin() + 1, kSong.end()}})},
        {"GameStyle", [] { AC::GameStyle("Easy", 2, SIX); }, "Gamestyle_Selection",
         Join({{kSong[0]}, kContext, {kSong.begin() + 1, kSong.end()}})},
        {"SendAmpEvent",
         [custom] { AC::SendAmpEvent("Custom", custom); },
         "Custom",
         {{"screen", S("dashboard")}, {"count", V(int64_t{3})}, {"event_type", S("caller's own")}}},
    };
}

TEST(AmplitudeControllerTest, EachOperationSendsItsPropertiesInOrder) {
    AnalyticsTestHost host;
    host.Game(GameMode::ScreenPiano, Style::Performance, GameDiff::Medium);
    for (const auto& c : OperationCases()) {
        // Drops the previous operation's event; Single() accepts exactly one, so without this the
        // second case would already fail.
        host.client.Clear();
        c.send();
        const auto* e = host.Single();
        // An ASSERT, not an EXPECT, because Single() returns null on a wrong count and the next
        // lines dereference the pointer.
        ASSERT_NE(e, nullptr) << c.operation;
        EXPECT_EQ(e->name, c.eventName) << c.operation;
        // Comparing the variants also compares the kind: a boolean sent as 1 fails.
        EXPECT_EQ(e->properties.Entries(), c.properties) << c.operation;
    }
}

TEST(AmplitudeControllerTest, PlayContextNamesAreReadAtTheMomentOfSending) {
    struct ContextCase {
        GameMode mode;
        Style style;
        GameDiff diff;
        const char* names[3];
    };
    // Between them the rows use three modes, three styles and four difficulties, and each name is
    // expected to be spelled like its enumerator.
    const ContextCase cases[] = {
        {GameMode::Idle, Style::Idle, GameDiff::Idle, {"Idle", "Idle", "Idle"}},
        {GameMode::ScreenPiano,
         Style::Training,
         GameDiff::Easy,
         {"ScreenPiano", "Training", "Easy"}},
        {GameMode::RealPiano,
         Style::Performance,
         GameDiff::Medium,
         {"RealPiano", "Performance", "Medium"}},
        {GameMode::RealPiano, Style::Training, GameDiff::Real, {"RealPiano", "Training", "Real"}},
    };
    AnalyticsTestHost host;
    // Sent before host.Game() has created a GameManager. The context is still present then, with
    // "Idle" for all three names.
    AC::SendEvent("no game manager");
    ASSERT_EQ(host.client.Events().size(), 1u);
    EXPECT_EQ(host.client.Events()[0].properties.Entries(),
              (ExpectedProperties{
                  {"game_mode", S("Idle")}, {"game_style", S("Idle")}, {"game_Diff", S("Idle")}}));
    for (const auto& c : cases) {
        host.client.Clear();
        // The first call creates the GameManager and later ones only change its fields. No frame
        // runs between the change and the send, so names cached at start or refreshed once per
        // frame would be out of date here.
        host.Game(c.mode, c.style, c.diff);
        AC::SendEvent("e");
        const auto* e = host.Single();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->properties.GetString("game_mode"), c.names[0]);
        EXPECT_EQ(e->properties.GetString("game_style"), c.names[1]);
        EXPECT_EQ(e->properties.GetString("game_Diff"), c.names[2]);
    }
}

TEST(AmplitudeControllerTest, AKeyGivenTwiceKeepsTheOperationsOwnValue) {
    AnalyticsTestHost host;
    // These names differ from the "x" and 5 passed below, so the check can tell which of the two
    // values was kept.
    host.Game(GameMode::RealPiano, Style::Training, GameDiff::Easy);
    struct DuplicateCase {
        const char* name;
        std::function<void()> send;
        const char* key;
        V expected;
    };
    // Each row passes a key that the operation also fills in itself. The operation's value must
    // win: "x" given for "game_mode" still arrives as "RealPiano".
    const DuplicateCase cases[] = {
        {"string event_type", [] { AC::SendStringProperty("P", "event_type", "x"); }, "event_type",
         S("P")},
        {"string game_mode", [] { AC::SendStringProperty("P", "game_mode", "x"); }, "game_mode",
         S("RealPiano")},
        {"string game_style", [] { AC::SendStringProperty("P", "game_style", "x"); }, "game_style",
         S("Training")},
        {"string game_Diff", [] { AC::SendStringProperty("P", "game_Diff", "x"); }, "game_Diff",
         S("Easy")},
        {"int event_type", [] { AC::SendIntProperty("P", "event_type", 5); }, "event_type", S("P")},
        {"int game_Diff", [] { AC::SendIntProperty("P", "game_Diff", 5); }, "game_Diff", S("Easy")},
    };
    for (const auto& c : cases) {
        host.client.Clear();
        // A repeated key has to be settled quietly; it must not turn into an exception in the
        // caller.
        EXPECT_NO_THROW(c.send()) << c.name;
        const auto* e = host.Single();
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(*e->properties.Find(c.key), c.expected) << c.name;
        // A normal call sends five entries: "event_type", the caller's key and three of context.
        // Here the caller's key coincides with one of the others, which leaves four.
        EXPECT_EQ(e->properties.Size(), 4u) << c.name << ": every key once";
    }
}

TEST(AmplitudeControllerTest, StoreUserIdSetsTheDeviceId) {
    AnalyticsTestHost host;
    // The device id travels with the events but is no sign-in, so the user id of the event below
    // stays unset.
    AC::StoreUserID("device-123");
    AC::SendEvent("after");
    EXPECT_EQ(host.client.DeviceId(), "device-123");
    ASSERT_EQ(host.client.Events().size(), 1u);
    EXPECT_EQ(host.client.Events()[0].deviceId, "device-123");
    EXPECT_EQ(host.client.Events()[0].userId, std::nullopt);
}

TEST(AmplitudeControllerTest, SetupSwitchesSessionEventsOnAndClientLoggingInDebugBuildsOnly) {
    ::setenv("CLAVORA_AMPLITUDE_API_KEY", "0123456789abcdef0123456789abcdef", 1);
    // The host starts the controller inside its constructor, so the key must be in the environment
    // before this line. It is removed straight afterwards so that later tests don't see it.
    AnalyticsTestHost host;
    ::unsetenv("CLAVORA_AMPLITUDE_API_KEY");
    EXPECT_TRUE(AC::IsInitialized());
    EXPECT_EQ(AC::amplitude(), &host.client);
    EXPECT_TRUE(host.client.Initialized());
    EXPECT_EQ(host.client.ApiKey(), "0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(host.client.SessionEventsEnabled());
#ifdef NDEBUG
    // The expected value follows the NDEBUG setting this test is compiled with.
    EXPECT_FALSE(host.client.LoggingEnabled())
        << "release builds keep ids and addresses out of the log";
#else
    EXPECT_TRUE(host.client.LoggingEnabled());
#endif
}

TEST(AmplitudeControllerTest, ASecondControllerRemovesItselfAndInitialisesNothing) {
    AnalyticsTestHost host;
    sdk::RecordingAnalyticsClient other;
    AC* first = AC::instance.Get();
    // Chosen before the second controller starts, so that if it did initialise a client, it would
    // be this one and the check on `other` would catch it.
    AC::UseClient(&other);
    auto& second = host.Runtime().CreateObject("second").AddComponent<AmplitudeController>();
    // The second controller is expected to go away during the frame, so only this Ref may be asked
    // about it afterwards.
    engine::Ref<AmplitudeController> secondRef(&second);
    host.Runtime().Frame(0.02);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(AC::instance.Get(), first);
    EXPECT_FALSE(other.Initialized());
    // Choosing another client does not redirect a running controller; the event still reaches the
    // one it was started with.
    AC::SendEvent("still the first client");
    EXPECT_EQ(host.client.Events().size(), 1u);
    EXPECT_TRUE(other.Events().empty());
    // `other` is declared after `host` and so is destroyed before it. Without this line the chosen
    // client would point at a dead object while the host shuts down.
    AC::UseClient(&host.client);
}

TEST(AmplitudeControllerTest, TheControllerSurvivesSceneLoads) {
    AnalyticsTestHost host;
    host.Runtime().RegisterScene("Dashboard", nullptr);
    // The controller's object was created before this load, so the instance and the event checked
    // below show that both it and its client connection are still there.
    ASSERT_TRUE(host.Runtime().LoadSceneImmediate("Dashboard"));
    host.Runtime().Frame(0.02);
    EXPECT_TRUE(AC::instance);
    AC::SendEvent("after the load");
    EXPECT_EQ(host.client.Events().size(), 1u);
}

}  // namespace
