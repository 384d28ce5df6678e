// The mode page buttons: the mode and the style set the game manager's mode, style and
// difficulty, and each choice is reported with the play context of after the choice.
#include <gtest/gtest.h>

#include "app/play/SurfaceEvent.h"
#include "app/services/StoreSong.h"
#include "engine/log/Log.h"
#include "tests/app/services/AnalyticsTestHost.h"

namespace {

using testing_support::AnalyticsTestHost;

// The three game manager fields that a choice can change, used both to set up a play and to state
// the expected one.
struct Play {
    GameMode mode;
    Style style;
    GameDiff diff;
};

// The value is the string handed to the button. Before seeds the game manager; after is compared
// with the manager and, field by field, with the reported event.
struct ChoiceCase {
    const char* value;
    Play before, after;
};

// A mode page with its song events sender and the button's component.
struct ModePage {
    // The song statics and the events sender are in place before the button is made, and one frame
    // runs so that the components can start before a test presses anything.
    explicit ModePage(AnalyticsTestHost& host) {
        StoreSong::category = "pop";
        StoreSong::songName = "Ode";
        auto& rt = host.Runtime();
        rt.CreateObject("SongEvents").AddComponent<StoreSong>();
        button = &rt.CreateObject("Btn_RealPiano").AddComponent<SurfaceEvent>();
        rt.Frame(0.02);
    }
    // Points into the host's runtime, so the page must not be used after its host is gone.
    SurfaceEvent* button;
};

// The label names the failing case, since several cases share these checks within one loop.
void ExpectPlay(const GameManager& gm, const Play& p, const char* what) {
    EXPECT_EQ(gm.gameMode, p.mode) << what;
    EXPECT_EQ(gm.style, p.style) << what;
    EXPECT_EQ(gm.gameDiff, p.diff) << what;
}

void ExpectContext(const sdk::RecordedEvent& e, const Play& p, const char* what) {
    EXPECT_EQ(e.properties.GetString("game_mode"), ToString(p.mode)) << what;
    EXPECT_EQ(e.properties.GetString("game_style"), ToString(p.style)) << what;
    EXPECT_EQ(e.properties.GetString("game_Diff"), ToString(p.diff)) << what;
    // The event type is the same for mode and style choices; the event's name is what tells them
    // apart.
    EXPECT_EQ(e.properties.GetString("event_type"), "102_Play_Pop") << what;
}

// The two modes are not symmetrical: ScreenPiano also forces the style to Performance and the
// difficulty to Idle, while RealPiano keeps both as they were.
TEST(SurfaceEventTest, GameModeSetsTheModeAndReportsIt) {
    const ChoiceCase cases[] = {
        {"ScreenPiano", {GameMode::RealPiano, Style::Training, GameDiff::Easy},
         {GameMode::ScreenPiano, Style::Performance, GameDiff::Idle}},
        {"RealPiano", {GameMode::ScreenPiano, Style::Training, GameDiff::Medium},
         {GameMode::RealPiano, Style::Training, GameDiff::Medium}},
    };
    for (const ChoiceCase& c : cases) {
        // A fresh host for each case keeps events of earlier cases out of the recording, so the
        // single event read below belongs to this choice.
        AnalyticsTestHost host;
        auto& gm = host.Game(c.before.mode, c.before.style, c.before.diff);
        ModePage page(host);
        page.button->Game_Mode(c.value);
        ExpectPlay(gm, c.after, c.value);
        const auto* e = host.Single();
        ASSERT_NE(e, nullptr) << c.value;
        EXPECT_EQ(e->name, "GameMode_Selection") << c.value;
        ExpectContext(*e, c.after, c.value);
    }
}

// Easy and Medium each select Training together with that difficulty, whatever the style was.
// Performance always brings the Real difficulty with it. The mode is left alone.
TEST(SurfaceEventTest, GameStyleSetsStyleAndDifficultyAndReportsThem) {
    const ChoiceCase cases[] = {
        {"Easy", {GameMode::RealPiano, Style::Idle, GameDiff::Idle},
         {GameMode::RealPiano, Style::Training, GameDiff::Easy}},
        {"Medium", {GameMode::RealPiano, Style::Performance, GameDiff::Real},
         {GameMode::RealPiano, Style::Training, GameDiff::Medium}},
        {"Performance", {GameMode::RealPiano, Style::Training, GameDiff::Easy},
         {GameMode::RealPiano, Style::Performance, GameDiff::Real}},
    };
    for (const ChoiceCase& c : cases) {
        AnalyticsTestHost host;
        auto& gm = host.Game(c.before.mode, c.before.style, c.before.diff);
        ModePage page(host);
        page.button->Game_Style(c.value);
        ExpectPlay(gm, c.after, c.value);
        const auto* e = host.Single();
        ASSERT_NE(e, nullptr) << c.value;
        EXPECT_EQ(e->name, "Gamestyle_Selection") << c.value;
        ExpectContext(*e, c.after, c.value);
    }
}

TEST(SurfaceEventTest, UnknownChoicesLeaveThePlayAsItWas) {
    AnalyticsTestHost host;
    auto& gm = host.Game(GameMode::RealPiano, Style::Training, GameDiff::Medium);
    ModePage page(host);
    // Matching is exact and case-sensitive: "easy" and "Realpiano" differ from valid choices only
    // in case. Each string goes to both methods, and the play is checked after each pair, so a
    // partial change shows at once.
    for (const char* v : {"", "Hard", "easy", "Realpiano"}) {
        page.button->Game_Mode(v);
        page.button->Game_Style(v);
        ExpectPlay(gm, {GameMode::RealPiano, Style::Training, GameDiff::Medium}, v);
    }
}

TEST(SurfaceEventTest, SendEventToAmplitudeResetsThePlayAndSendsTheEvent) {
    AnalyticsTestHost host;
    auto& gm = host.Game(GameMode::RealPiano, Style::Training, GameDiff::Easy);
    ModePage page(host);
    engine::LogCapture log;
    // The argument is used as the event's name unchanged. The reset comes before the sending,
    // which is why the event reports the mode as Idle and not as RealPiano.
    page.button->SendEventToAmplitude("120_Back_To_Modes");
    ExpectPlay(gm, {GameMode::Idle, Style::Idle, GameDiff::Idle}, "reset");
    EXPECT_TRUE(log.Contains("Btn_RealPiano"));
    const auto* e = host.Single();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, "120_Back_To_Modes");
    EXPECT_EQ(e->properties.GetString("game_mode"), "Idle");
}

// No ModePage here, so the runtime has no StoreSong component to report through. The choices must
// still reach the game manager.
TEST(SurfaceEventTest, WithoutASongEventsSenderTheChoiceStillCounts) {
    AnalyticsTestHost host;
    auto& gm = host.Game(GameMode::Idle, Style::Idle, GameDiff::Idle);
    auto& button = host.Runtime().CreateObject("Btn").AddComponent<SurfaceEvent>();
    engine::LogCapture log;
    button.Game_Mode("RealPiano");
    button.Game_Style("Medium");
    ExpectPlay(gm, {GameMode::RealPiano, Style::Training, GameDiff::Medium}, "no sender");
    EXPECT_TRUE(host.client.Events().empty());
    // One warning for each of the two choices, in place of the event that could not be sent.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

}  // namespace
