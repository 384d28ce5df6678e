// Starting a song from a library item: the analytics event of its category, the settings
// handed to the play scene, the notes download and the pre-calibration page once they are in;
// taps on two songs in a row, failures, and items without notes.
#include <gtest/gtest.h>

#include <string>

#include "LibraryTestHost.h"
#include "app/library/SongItemProperties.h"
#include "app/library/SongItemTemplate.h"
#include "app/scenes/UiContent.h"
#include "app/services/StoreSong.h"
#include "localcloud/FaultInjector.h"

namespace {

using library_testing::Entry;
using localcloud::Fault;

// Builds two cards whose buttons can be pressed through the pointer path, and reads the outcome
// from the loading panel and the active scene.
class SongItemPlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host.OpenScene("DASHBOARD", [this] {
            engine::Canvas& canvas = scenes::CanvasObject("Canvas");
            for (int i = 0; i < 2; ++i) {
                engine::SceneObject& card = SongItemTemplate::Build(&canvas.transform());
                auto* rect = card.GetComponent<engine::RectTransform>();
                // The cards stand 400 units apart, so that a finger press at one button's position
                // is not meant for the other card.
                rect->anchoredPosition = {i == 0 ? -200.0f : 200.0f, 0};
                items[i] = card.GetComponent<SongItemProperties>();
            }
        });
    }
    [[nodiscard]] bool LoadingShown() const { return host.popups->loadingPanel->activeSelf(); }
    [[nodiscard]] bool OnPreCalibration() {
        return host.rt->ActiveScene().name() == "Pre-Calibration";
    }

    library_testing::LibraryTestHost host;
    SongItemProperties* items[2] = {nullptr, nullptr};
};

// Gives neighbouring settings different values, so that a mix-up between two fields shows. The
// left-hand audio and video audio flags stay unset for the same reason, and the tempo and
// transparency have fractions to reveal how they become whole numbers.
Joystick::PianoSong RichEntry() {
    Joystick::PianoSong e = Entry("fur_elise", "classical", 3);
    e.stretch_factor = 1.25f;
    e.youtube_delay = 0.75f;
    e.midi_delay = -0.5f;
    e.default_tempo = 80.6f;
    e.default_rh_vis = true;
    e.default_lh_vis = true;
    e.default_rh_audio = true;
    e.default_yt_vis = true;
    e.default_play_layout_right = true;
    e.yt_scale_x = 1.1f;
    e.yt_scale_y = 1.2f;
    e.yt_scale_z = 1.3f;
    e.yt_transparency_alpha_value = 180.9f;
    e.yt_size = 0.35f;
    e.gap_length_in_sec = 1.5f;
    e.norm_tile_per_second_easy = 3.5f;
    e.norm_tile_per_second_medium = 4.5f;
    e.slider_value_set_by_joystick_easy = 0.25f;
    e.slider_value_set_by_joystick_medium = 0.5f;
    e.training_delta = 0.1f;
    return e;
}

TEST_F(SongItemPlayTest, PlayHandsTheSongToThePlaySceneAndOpensPreCalibrationOnceItsNotesAreIn) {
    const Joystick::PianoSong e = RichEntry();
    // The notes must be on the server before the tap, because the tap starts their download.
    host.WriteNotes(e.action_link);
    items[0]->SetupItem(e);
    host.Frames(1);
    ASSERT_TRUE(host.finger.Click(*host.rt, *items[0]->nextSceneBtn));

    // No frame is run by the test between the tap and these checks, so the settings have to be
    // handed over by the tap itself and not by the arriving notes.
    EXPECT_EQ(host.game->CurrentSelectedSong.id, "fur_elise");
    EXPECT_EQ(host.game->CurrentSelectedSong.action_link, e.action_link);
    // Holds the action link "song_fur_elise" and not the id "fur_elise"; the notes store uses the
    // same key.
    EXPECT_EQ(JoystickConfigs::currentSongId, e.action_link);
    EXPECT_EQ(JoystickConfigs::stretchFactor, 1.25f);
    EXPECT_EQ(JoystickConfigs::youtubeLink, e.youtube_link);
    EXPECT_EQ(JoystickConfigs::YoutubeDelayTime, 0.75f);
    EXPECT_EQ(JoystickConfigs::MidiDelayTime, -0.5f);
    // The fraction is cut off, not rounded: 80.6 becomes 80, where rounding would give 81. The
    // transparency below goes from 180.9 to 180 in the same way.
    EXPECT_EQ(JoystickConfigs::default_Tempo, 80);
    EXPECT_TRUE(JoystickConfigs::default_RH_Hand);
    EXPECT_TRUE(JoystickConfigs::default_LH_Hand);
    EXPECT_TRUE(JoystickConfigs::default_RH_Audio);
    EXPECT_FALSE(JoystickConfigs::default_LH_Audio);
    EXPECT_TRUE(JoystickConfigs::default_YT_Screen);
    EXPECT_FALSE(JoystickConfigs::default_YT_Audio);
    EXPECT_TRUE(JoystickConfigs::default_Play_Layout);
    EXPECT_EQ(JoystickConfigs::yt_Scale_X, 1.1f);
    EXPECT_EQ(JoystickConfigs::yt_Scale_Y, 1.2f);
    EXPECT_EQ(JoystickConfigs::yt_Scale_Z, 1.3f);
    EXPECT_EQ(JoystickConfigs::yt_Alpha, 180);
    EXPECT_EQ(JoystickConfigs::yt_Size, 0.35f);
    EXPECT_EQ(JoystickConfigs::noteGapinSec, 1.5f);
    EXPECT_EQ(JoystickConfigs::norm_tile_per_second_easy, 3.5f);
    EXPECT_EQ(JoystickConfigs::norm_tile_per_second_medium, 4.5f);
    EXPECT_EQ(JoystickConfigs::slider_value_set_by_joystick_easy, 0.25f);
    EXPECT_EQ(JoystickConfigs::slider_value_set_by_joystick_medium, 0.5f);
    EXPECT_EQ(JoystickConfigs::training_delta, 0.1f);
    EXPECT_EQ(StoreSong::actionLink, e.action_link);
    EXPECT_EQ(StoreSong::songName, e.title);
    EXPECT_EQ(StoreSong::songArtist, e.artist);
    EXPECT_EQ(StoreSong::category, "classical");
    EXPECT_EQ(StoreSong::youtubeUrl, e.youtube_link);

    const auto played = host.analytics.EventsNamed("Play_Song");
    // ASSERT, because the next line reads the first element and must not run on an empty list.
    ASSERT_EQ(played.size(), 1u);
    const sdk::EventProperties& p = played[0]->properties;
    EXPECT_EQ(p.GetString("event_type"), "100_Play_Classics");
    EXPECT_EQ(p.GetString("song_id"), e.action_link) << "the action link, not the id";
    EXPECT_EQ(p.GetString("name"), e.title);
    EXPECT_EQ(p.GetString("genre"), "classical");
    EXPECT_EQ(p.GetString("artist"), e.artist);
    EXPECT_EQ(p.GetString("youtube_link"), e.youtube_link);

    EXPECT_TRUE(LoadingShown()) << "while the notes download";
    ASSERT_TRUE(host.RunUntil([&] { return OnPreCalibration(); }));
    // The server tallies notes under the action link; a count of 1 shows that one tap causes one
    // download.
    EXPECT_EQ(host.cloud->Tally().Count(e.action_link), 1);
    EXPECT_TRUE(JoystickConfigs::dicoSongs.count(e.action_link)) << "the notes are in the store";
    // The history holds the navigation key "precalibration", which is spelled differently from the
    // scene name "Pre-Calibration".
    EXPECT_EQ(NavigationController::listPrevScenes.back(), "precalibration");
}

TEST_F(SongItemPlayTest, ThePlaySongEventTypeFollowsTheCategory) {
    struct Case {
        const char* category;
        const char* eventType;  // null: no event
    } cases[] = {
        {"classical", "100_Play_Classics"},
        {"reclassical", "101_Play_Reclassics"},
        {"pop", "102_Play_Pop"},
        {"training", "103_Play_Training"},
        {"intro", "104_Play_Intro"},
        {"children", "105_Play_Children"},
        {"Classical", nullptr},
        {"jazz", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // The recording client keeps collecting, so without this the events of earlier cases would
        // be counted again.
        host.analytics.Clear();
        items[0]->SetupItem(Entry("s", c.category));
        // Calls the event method directly, so no download or page change gets in between the
        // cases.
        items[0]->sendEventStartBtn();
        const auto sent = host.analytics.EventsNamed("Play_Song");
        // The match is exact and case-sensitive: "classical" gives one event, while "Classical",
        // an unknown category and an empty one give none.
        ASSERT_EQ(sent.size(), c.eventType ? 1u : 0u) << c.category;
        if (c.eventType) {
            EXPECT_EQ(sent[0]->properties.GetString("event_type"), c.eventType);
        }
    }
}

TEST_F(SongItemPlayTest, AnItemWithoutNotesDoesNothing) {
    Joystick::PianoSong e = RichEntry();
    // Cleared after the entry is built, because Entry turns an empty link into the default one.
    e.action_link = "";
    items[0]->SetupItem(e);
    // Marker values that differ from the entry's own link and its factor of 1.25, so a hand-over
    // that ran in spite of the missing notes would overwrite them.
    JoystickConfigs::currentSongId = "earlier";
    JoystickConfigs::stretchFactor = 7;
    host.Frames(1);
    ASSERT_TRUE(host.finger.Click(*host.rt, *items[0]->nextSceneBtn));
    // Half a second of app time, enough frames for a download or page change to show itself had
    // the tap started one.
    host.Frames(30);
    EXPECT_EQ(host.Count("Play_Song"), 0);
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(JoystickConfigs::currentSongId, "earlier");
    EXPECT_EQ(JoystickConfigs::stretchFactor, 7);
    EXPECT_TRUE(host.game->CurrentSelectedSong.id.empty());
    EXPECT_EQ(host.cloud->Tally().Total(), 0);
    EXPECT_TRUE(host.loads.empty());
}

TEST_F(SongItemPlayTest,
       TappingASecondSongBeforeTheFirstOnesNotesArriveWaitsForTheSecondOnesNotes) {
    host.WriteNotes("song_a");
    host.WriteNotes("song_b");
    // Holds back B's answer so that A's notes arrive well before it, which is the order this test
    // is about.
    host.cloud->Faults().DelayAnswers(std::chrono::milliseconds(600), "song_b");
    items[0]->SetupItem(Entry("a", "pop"));
    items[1]->SetupItem(Entry("b", "pop"));
    host.Frames(1);
    ASSERT_TRUE(host.finger.Click(*host.rt, *items[0]->nextSceneBtn));
    items[1]->nextSceneBtn->Click();  // the loading panel is up: the second tap comes from the
                                      // button itself
    EXPECT_EQ(JoystickConfigs::currentSongId, "song_b");

    // Once A's notes are stored, the moment has come at which a page change for the wrong song
    // could happen.
    ASSERT_TRUE(host.RunUntil([] { return JoystickConfigs::dicoSongs.count("song_a") == 1; }));
    // Gives a page change caused by A's arrival two more frames to appear before its absence is
    // checked.
    host.Frames(2);
    EXPECT_TRUE(host.loads.empty()) << "A's notes do not open the page for B";
    EXPECT_TRUE(LoadingShown());
    EXPECT_EQ(host.game->CurrentSelectedSong.id, "b");

    ASSERT_TRUE(host.RunUntil([&] { return OnPreCalibration(); }));
    // Compares the whole list, so a second opening of the page, one for each tap, would fail here
    // too.
    EXPECT_EQ(host.loads, std::vector<std::string>{"Pre-Calibration"});
    EXPECT_TRUE(JoystickConfigs::dicoSongs.count("song_b"))
        << "B's notes are there when its page opens";
}

TEST_F(SongItemPlayTest, TheFirstSongsFailureDoesNotCloseTheSecondSongsLoadingPanel) {
    host.WriteNotes("song_b");
    // Fails A's single request straight away, while the delay below keeps B's download open.
    host.cloud->Faults().FailNext("song_a", 1, Fault::WithStatus(500));
    host.cloud->Faults().DelayAnswers(std::chrono::milliseconds(600), "song_b");
    items[0]->SetupItem(Entry("a", "pop"));
    items[1]->SetupItem(Entry("b", "pop"));
    // Both taps go directly to the buttons, because the panel raised by the first would cover the
    // second.
    items[0]->nextSceneBtn->Click();
    items[1]->nextSceneBtn->Click();
    // The error event marks the point where the app has dealt with A's failure; checking the panel
    // any earlier would prove nothing.
    ASSERT_TRUE(
        host.RunUntil([&] { return host.Count("Requesting Song Joystick_request_error") == 1; }));
    host.Frames(2);
    EXPECT_TRUE(LoadingShown());
    // A's failure must not cancel B's download either: its page still opens once the delayed notes
    // are in.
    ASSERT_TRUE(host.RunUntil([&] { return OnPreCalibration(); }));
}

TEST_F(SongItemPlayTest, ANotesFailureClosesTheLoadingPanelAndStaysOnTheLibrary) {
    // One fault is enough, as a failed notes download is not expected to be repeated the way a
    // cover is; one error event is checked below.
    host.cloud->Faults().FailNext("song_a", 1, Fault::WithStatus(500));
    items[0]->SetupItem(Entry("a", "pop"));
    host.Frames(1);
    ASSERT_TRUE(host.finger.Click(*host.rt, *items[0]->nextSceneBtn));
    EXPECT_TRUE(LoadingShown());
    ASSERT_TRUE(host.RunUntil([&] { return !LoadingShown(); }));
    // A few frames after the panel has closed, so that a late page change would still be caught by
    // the empty `loads`.
    host.Frames(5);
    EXPECT_TRUE(host.loads.empty());
    EXPECT_EQ(host.rt->ActiveScene().name(), "DASHBOARD");
    EXPECT_EQ(host.Count("Requesting Song Joystick_request_error"), 1);
    // Checks the pointer path and not just the panel's flag: nothing may be left lying over the
    // button.
    EXPECT_TRUE(engine::UiTestDriver::IsReachable(*items[0]->nextSceneBtn))
        << "the learner can tap again";
}

}  // namespace
