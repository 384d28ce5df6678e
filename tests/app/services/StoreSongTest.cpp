// The play scene's song events: the category decides the event type (or that nothing is sent),
// each operation's event name and extra property, and "RETRUN_HOME" resetting the play context.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/core/playback/NotefallPlayer.h"
#include "app/play/LayoutSwitch.h"
#include "app/services/StoreSong.h"
#include "engine/video/VideoPlayer.h"
#include "tests/app/services/AnalyticsTestHost.h"

namespace {

using testing_support::AnalyticsTestHost;
using V = sdk::PropertyValue;

// Runs a StoreSong component in a small runtime and checks the analytics events that arrive at the
// host's recording client. The current song lives in static fields of StoreSong, so it outlives a
// test's scene, and each test sets or clears it before sending. The tests build the host first,
// then a PlayScene on the host's runtime, then choose the song, call operations and read the
// recorded events. One table of operations serves two tests: with a known category each row must
// send one event, with an unknown one none.
void SetCurrentSong(const std::string& category) {
    StoreSong::songName = "Ode to Joy";
    StoreSong::songArtist = "Beethoven";
    StoreSong::category = category;
    StoreSong::actionLink = "songs/ode-to-joy";
    StoreSong::youtubeUrl = "https://youtu.be/ode";
}

// A play scene with a StoreSong, its lesson video and layout switch.
struct PlayScene {
    // The scene has to be registered and loaded before the objects are created, so that they
    // belong to the play scene. A null builder makes it an empty scene.
    explicit PlayScene(AnalyticsTestHost& host) {
        auto& rt = host.Runtime();
        rt.RegisterScene("ScreenPiano", nullptr);
        EXPECT_TRUE(rt.LoadSceneImmediate("ScreenPiano"));
        auto& o = rt.CreateObject("SongEvents");
        video = &rt.CreateObject("Lesson video").AddComponent<engine::VideoPlayer>();
        layout = &rt.CreateObject("Layout").AddComponent<LayoutSwitch>();
        song = &o.AddComponent<StoreSong>();
        // The video is the one link set by hand. The layout switch is not handed to the song, yet
        // the layout event reports its state, so the switch has to exist in the runtime.
        song->youtube = video;
        // One frame lets the new components start before a test calls them.
        rt.Frame(0.02);
    }
    // Borrowed pointers to components in the host's runtime: a PlayScene is usable only while its
    // host lives, so declare it after the host.
    StoreSong* song;
    engine::VideoPlayer* video;
    LayoutSwitch* layout;
};

TEST(StoreSongTest, CategoryEventTypes) {
    // Category on the left, expected event_type on the right. The category itself is also sent,
    // unchanged, as the genre.
    const std::pair<const char*, const char*> known[] = {
        {"classical", "100_Play_Classics"},
        {"reclassical", "101_Play_Reclassics"},
        {"pop", "102_Play_Pop"},
        {"training", "103_Play_Training"},
        {"intro", "104_Play_Intro"},
        {"children", "105_Play_Children"},
    };
    AnalyticsTestHost host;
    PlayScene scene(host);
    for (const auto& [category, type] : known) {
        // Without this, the second category would find two events recorded and the check for a
        // single one would fail.
        host.client.Clear();
        // The song changes while the component is already running, so the event has to read the
        // static fields at the moment of the call.
        SetCurrentSong(category);
        scene.song->SendEvent();
        const auto* e = host.Single();
        ASSERT_NE(e, nullptr) << category;
        EXPECT_EQ(e->name, "START_SONG");
        EXPECT_EQ(e->properties.GetString("event_type"), type) << category;
        EXPECT_EQ(e->properties.GetString("genre"), category);
        EXPECT_EQ(e->properties.GetString("song_id"), "songs/ode-to-joy");
        EXPECT_EQ(e->properties.GetString("name"), "Ode to Joy");
        EXPECT_EQ(e->properties.GetString("artist"), "Beethoven");
        EXPECT_EQ(e->properties.GetString("youtube_link"), "https://youtu.be/ode");
    }
    // Matching is exact: a capital letter, a trailing space, a similar word or an empty string
    // each give nullopt instead of a nearest match. The lookup is static and needs no scene.
    for (const char* unknown : {"jazz", "", "Classical", "pop ", "classics"})
        EXPECT_EQ(StoreSong::CategoryEventType(unknown), std::nullopt) << "'" << unknown << "'";
}

// One operation with the event it must send. A row allows for at most one property beyond those of
// the song and the play context, and the size check in the test relies on that.
struct SongOperationCase {
    const char* operation;
    // Takes the song as an argument, so a row can run against whichever scene the test has built.
    std::function<void(StoreSong&)> call;
    const char* eventName;
    const char* extraKey;  // nullptr: song properties and play context only
    // Compared only when extraKey is set; rows without a key leave it empty.
    V extraValue;
};

// ReturnHomeEvent has no row because it resets the play context, and the rows after it would no
// longer find game_style "Training". The fixed tempo events have none because they carry no song
// properties. SendTempoEvent and ToggleAmplitudentEvent take the event name from their argument,
// while the arguments of GameMode_EventCall and GameStyle_EventCall must not add a property.
std::vector<SongOperationCase> SongOperationCases() {
    return {
        {"SendEvent", [](StoreSong& s) { s.SendEvent(); }, "START_SONG", nullptr, {}},
        {"RestartSongEvent",
         [](StoreSong& s) { s.RestartSongEvent(); },
         "RESTART_SONG",
         nullptr,
         {}},
        {"PlayTimeFetcher",
         [](StoreSong& s) { s.PlayTimeFetcher(); },
         "PLAYTIME_5SECTIME",
         nullptr,
         {}},
        {"StopSongEvent", [](StoreSong& s) { s.StopSongEvent(); }, "STOP_SONG", nullptr, {}},
        {"SendTempoEvent", [](StoreSong& s) { s.SendTempoEvent("156_Tempo_Slider", "0.6"); },
         "156_Tempo_Slider", "Tempo_value", V(std::string("0.6"))},
        {"GameMode_EventCall",
         [](StoreSong& s) { s.GameMode_EventCall("Training"); },
         "GameMode_Selection",
         nullptr,
         {}},
        {"GameStyle_EventCall",
         [](StoreSong& s) { s.GameStyle_EventCall("Easy", 1); },
         "Gamestyle_Selection",
         nullptr,
         {}},
        {"ToggleAmplitudentEvent",
         [](StoreSong& s) { s.ToggleAmplitudentEvent("Any_Toggle", true); }, "Any_Toggle",
         "toggle_state", V(true)},
        {"ToggleDisplayLHEvent", [](StoreSong& s) { s.ToggleDisplayLHEvent(false); },
         "150_LH_visual_toggle", "toggle_state", V(false)},
        {"ToggleDisplayRHEvent", [](StoreSong& s) { s.ToggleDisplayRHEvent(true); },
         "150_RH_visual_toggle", "toggle_state", V(true)},
        {"ToggleSoundLHEvent", [](StoreSong& s) { s.ToggleSoundLHEvent(true); },
         "153_LH_audio_toggle", "toggle_state", V(true)},
        {"ToggleSoundRHEvent", [](StoreSong& s) { s.ToggleSoundRHEvent(false); },
         "153_RH_audio_toggle", "toggle_state", V(false)},
        {"ToggleYoutubeScreen", [](StoreSong& s) { s.ToggleYoutubeScreen(false); },
         "153_YT_Screen_Toggle", "toggle_state", V(false)},
        {"ToggleYoutubeAudio", [](StoreSong& s) { s.ToggleYoutubeAudio(true); },
         "153_YT_Audio_Toggle", "toggle_state", V(true)},
        {"ToggleRightPlayLayoutEvent", [](StoreSong& s) { s.ToggleRightPlayLayoutEvent(); },
         "153_PlayLayout_Right", "toggle_state", V(true)},
        {"PauseEvent", [](StoreSong& s) { s.PauseEvent(); }, "PauseButton_Pressed", "toggle_state",
         V(true)},
    };
}

TEST(StoreSongTest, EachOperationSendsItsEventAboutTheCurrentSong) {
    AnalyticsTestHost host;
    host.Game(GameMode::ScreenPiano, Style::Training, GameDiff::Easy);
    PlayScene scene(host);
    // The ToggleRightPlayLayoutEvent row expects toggle_state true, and that value comes from the
    // switch, not from an argument.
    scene.layout->_layoutToggle = true;
    SetCurrentSong("children");
    for (const auto& c : SongOperationCases()) {
        host.client.Clear();
        c.call(*scene.song);
        const auto* e = host.Single();
        ASSERT_NE(e, nullptr) << c.operation;
        EXPECT_EQ(e->name, c.eventName) << c.operation;
        EXPECT_EQ(e->properties.GetString("event_type"), "105_Play_Children") << c.operation;
        EXPECT_EQ(e->properties.GetString("song_id"), "songs/ode-to-joy") << c.operation;
        EXPECT_EQ(e->properties.GetString("game_style"), "Training") << c.operation;
        // Six song properties (event_type, genre, song_id, name, artist, youtube_link), three of
        // play context (game_mode, game_style, game_Diff) and the extra one if the row has it: 9
        // for SendEvent, 10 for PauseEvent. An exact count also catches a property nobody listed.
        const size_t expectedSize = 6 + 3 + (c.extraKey ? 1 : 0);
        EXPECT_EQ(e->properties.Size(), expectedSize) << c.operation;
        if (c.extraKey) {
            // Stops the test here if the property is absent, because the next line dereferences
            // the result of the lookup.
            ASSERT_TRUE(e->properties.Has(c.extraKey)) << c.operation;
            EXPECT_EQ(*e->properties.Find(c.extraKey), c.extraValue) << c.operation;
        }
    }
}

TEST(StoreSongTest, FixedTempoEventsGoOutWhateverTheCategory) {
    for (const char* category : {"pop", "jazz", ""}) {
        // A fresh host for each category starts with no recorded events, so the count of three
        // needs no clearing.
        AnalyticsTestHost host;
        PlayScene scene(host);
        SetCurrentSong(category);
        scene.song->SendTempo75();
        scene.song->SendTempo100();
        scene.song->SendTempo125();
        ASSERT_EQ(host.client.Events().size(), 3u) << category;
        // The fixed tempos are expected as 64-bit integers, unlike the slider's Tempo_value, which
        // is the string "0.6".
        const int64_t tempos[] = {75, 100, 125};
        for (size_t i = 0; i < 3; ++i) {
            const auto& e = host.client.Events()[i];
            EXPECT_EQ(e.name, "157_Tempo");
            // Comparing the whole key list fixes the order as well as the content, and shows that
            // no song property such as genre or song_id is sent along.
            EXPECT_EQ(e.properties.Keys(),
                      (std::vector<std::string>{"event_type", "tempo", "game_mode", "game_style",
                                                "game_Diff"}));
            // The type repeats the event's own name instead of coming from the category, which is
            // why an unknown category does not hold the event back.
            EXPECT_EQ(e.properties.GetString("event_type"), "157_Tempo");
            EXPECT_EQ(*e.properties.Find("tempo"), V(tempos[i])) << category;
        }
    }
}

TEST(StoreSongTest, ASongOutsideTheCategoriesSendsOnlyTheFixedTempoEvents) {
    AnalyticsTestHost host;
    host.Game(GameMode::ScreenPiano, Style::Performance, GameDiff::Medium);
    PlayScene scene(host);
    SetCurrentSong("jazz");
    auto& player = host.Runtime().CreateObject("Player").AddComponent<NotefallPlayer>();
    // With a player running, events sent in the course of play would also get their chance, and
    // they too must stay silent for this category.
    player.isPlaying = true;
    // Nothing is cleared between the calls, so the list of names at the end covers everything sent
    // since the scene was built.
    for (const auto& c : SongOperationCases()) c.call(*scene.song);
    scene.song->ReturnHomeEvent();
    scene.song->SendTempo75();
    scene.song->SendTempo100();
    scene.song->SendTempo125();
    for (int i = 0; i < 60; ++i) host.Runtime().Frame(0.25);  // 15 s of play

    std::vector<std::string> names;
    for (const auto& e : host.client.Events()) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"157_Tempo", "157_Tempo", "157_Tempo"}));
}

TEST(StoreSongTest, ReturnHomeSendsWithTheContextItLeavesThenResetsItToIdle) {
    AnalyticsTestHost host;
    // Values other than Idle, so that the event's context can be told apart from the state after
    // the reset.
    auto& game = host.Game(GameMode::RealPiano, Style::Training, GameDiff::Real);
    PlayScene scene(host);
    SetCurrentSong("classical");
    scene.song->ReturnHomeEvent();
    const auto* e = host.Single();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, "RETRUN_HOME");
    // The event still shows RealPiano although the game is Idle once the call returns: sending has
    // to come before the reset.
    EXPECT_EQ(e->properties.GetString("game_mode"), "RealPiano");
    EXPECT_EQ(e->properties.GetString("game_Diff"), "Real");
    EXPECT_EQ(game.gameMode, GameMode::Idle);
    EXPECT_EQ(game.style, Style::Idle);
    EXPECT_EQ(game.gameDiff, GameDiff::Idle);
}

TEST(StoreSongTest, ReturnHomeWithoutASongSendsNothingAndStillResets) {
    AnalyticsTestHost host;
    auto& game = host.Game(GameMode::ScreenPiano, Style::Performance, GameDiff::Medium);
    PlayScene scene(host);
    // The static song fields may still hold the song of an earlier test in the same process.
    StoreSong::category.clear();
    StoreSong::songName.clear();
    StoreSong::actionLink.clear();
    scene.song->ReturnHomeEvent();
    EXPECT_TRUE(host.client.Events().empty());
    EXPECT_EQ(game.gameMode, GameMode::Idle);
    EXPECT_EQ(game.style, Style::Idle);
    EXPECT_EQ(game.gameDiff, GameDiff::Idle);
    // An event sent directly still arrives, so the empty list above is not due to a client that
    // records nothing. Its "Idle" shows that later events pick up the reset context.
    AmplitudeController::SendEvent("Dashboard");
    EXPECT_EQ(host.client.Events().back().properties.GetString("game_mode"), "Idle");
}

TEST(StoreSongTest, YoutubeAudioToggleMutesTheFirstTrackEvenWithoutACategory) {
    // "jazz" sends no event, yet the track must be muted all the same: the mute does not depend on
    // the category.
    for (const char* category : {"pop", "jazz"}) {
        AnalyticsTestHost host;
        PlayScene scene(host);
        SetCurrentSong(category);
        scene.song->ToggleYoutubeAudio(false);
        // The argument means audio on, so false sets the mute and true lifts it.
        EXPECT_TRUE(scene.video->GetDirectAudioMute(0)) << category;
        EXPECT_FALSE(scene.video->GetDirectAudioMute(1)) << category << ": only the first track";
        scene.song->ToggleYoutubeAudio(true);
        EXPECT_FALSE(scene.video->GetDirectAudioMute(0)) << category;
    }
    AnalyticsTestHost host;
    PlayScene scene(host);
    scene.song->youtube = nullptr;
    SetCurrentSong("pop");
    EXPECT_NO_THROW(scene.song->ToggleYoutubeAudio(false)) << "no lesson video: just the event";
    EXPECT_EQ(host.client.Events().size(), 1u);
}

TEST(StoreSongTest, LayoutToggleReportsTheSwitchState) {
    AnalyticsTestHost host;
    PlayScene scene(host);
    SetCurrentSong("pop");
    // Two different states show that the event reports the switch as it stands: the call neither
    // flips the value first nor sends a constant.
    for (bool state : {false, true}) {
        host.client.Clear();
        scene.layout->_layoutToggle = state;
        scene.song->ToggleRightPlayLayoutEvent();
        ASSERT_EQ(host.client.Events().size(), 1u);
        EXPECT_EQ(*host.client.Events()[0].properties.Find("toggle_state"), V(state));
    }
}

}  // namespace
