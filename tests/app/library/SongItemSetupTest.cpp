// Setting up one song item from a catalogue entry: its texts and copied values, the stars for
// its difficulty, and the play button that only the library scenes switch on.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "LibraryTestHost.h"
#include "app/library/SongItemProperties.h"
#include "app/library/SongItemTemplate.h"
#include "app/scenes/UiContent.h"

namespace {

using library_testing::Entry;

// Builds a song item from the template inside a newly opened scene, hands it a catalogue entry
// through SetupItem, and reads back the item's fields and the active flags of its objects. Card
// opens the scene and returns the item before any setup has run, so a test can look at the bare
// template first. The scene's name has to be settled at that point, because the play button's
// state after setup depends on it. Stars folds the five star objects into one array, which lets a
// whole pattern be compared at once.
class SongItemSetupTest : public ::testing::Test {
  protected:
    // A card on the canvas of a scene of that name.
    SongItemProperties& Card(const std::string& sceneName = "DASHBOARD") {
        // Filled by the callback while OpenScene runs; the return below dereferences it, so the
        // scene must be built before OpenScene comes back.
        SongItemProperties* item = nullptr;
        host.OpenScene(sceneName, [&item] {
            engine::Canvas& canvas = scenes::CanvasObject("Canvas");
            item = SongItemTemplate::Build(&canvas.transform()).GetComponent<SongItemProperties>();
        });
        return *item;
    }

    library_testing::LibraryTestHost host;
};

// Which of the five star objects show: filled 1, 2, 3, then empty at 3 and at 2.
std::array<bool, 5> Stars(const SongItemProperties& item) {
    // The lists are indexed unchecked, so their sizes (3 filled, 2 empty) have to be asserted
    // before the first call. Difficulty 2 gives filled 1 and 2 plus the empty star at 3: {true,
    // true, false, true, false}.
    return {item.listStarsOn[0]->activeSelf(), item.listStarsOn[1]->activeSelf(),
            item.listStarsOn[2]->activeSelf(), item.listStarsOff[0]->activeSelf(),
            item.listStarsOff[1]->activeSelf()};
}

TEST_F(SongItemSetupTest, StarsFollowTheDifficultyWithoutItsFraction) {
    // Outside 1 to 3 no star shows, not even an empty one. NaN and 3e12 have no int value, and C++
    // leaves such a conversion undefined, so these cases hold the setup to a defined result:
    // nothing shown.
    struct Case {
        float difficulty;
        std::array<bool, 5> shown;
    } cases[] = {
        {3, {true, true, true, false, false}},        {2, {true, true, false, true, false}},
        {2.9f, {true, true, false, true, false}},  // the fraction is dropped
        {1, {true, false, false, true, true}},        {1.5f, {true, false, false, true, true}},
        {0, {false, false, false, false, false}},     {4, {false, false, false, false, false}},
        {-2, {false, false, false, false, false}},    {NAN, {false, false, false, false, false}},
        {3e12f, {false, false, false, false, false}},
    };
    SongItemProperties& item = Card();
    ASSERT_EQ(item.listStarsOn.size(), 3u);
    ASSERT_EQ(item.listStarsOff.size(), 2u);
    for (const Case& c : cases) {
        item.SetupItem(Entry("song", "pop", c.difficulty));
        EXPECT_EQ(Stars(item), c.shown) << c.difficulty;
    }
    // A later setup hides the stars of the earlier one first.
    item.SetupDifficulty(3);
    // Were the stars of 3 left on, filled 2 and 3 would stay beside the empty ones of 1 and all
    // five would show.
    item.SetupDifficulty(1);
    EXPECT_EQ(Stars(item), (std::array<bool, 5>{true, false, false, true, true}));
}

TEST_F(SongItemSetupTest, TheEntrysValuesAreCopiedIntoTheItem) {
    Joystick::PianoSong e = Entry("fur_elise", "classical", 2);
    e.stretch_factor = 1.25f;
    e.youtube_delay = 0.75f;
    e.midi_delay = -0.5f;
    e.default_tempo = 99.9f;
    // One flag of each hand, audio and video pair is set and its partner expected false, so a
    // value copied from the wrong neighbour fails.
    e.default_rh_vis = true;
    e.default_lh_audio = true;
    e.default_yt_audio = true;
    e.default_play_layout_right = true;
    e.yt_size = 0.4f;
    e.gap_length_in_sec = 2.5f;
    e.yt_scale_x = 1.5f;
    e.yt_scale_y = 2.5f;
    e.yt_scale_z = 3.5f;
    e.yt_transparency_alpha_value = 200.7f;
    e.norm_tile_per_second_easy = 4;
    e.norm_tile_per_second_medium = 5;
    e.slider_value_set_by_joystick_easy = 0.3f;
    e.slider_value_set_by_joystick_medium = 0.6f;
    e.training_delta = 0.05f;

    SongItemProperties& item = Card();
    item.SetupItem(e);
    EXPECT_EQ(item.gameObject().name, "fur_elise");
    EXPECT_EQ(item.songId, "fur_elise");
    EXPECT_EQ(item.titleSong->text, e.title);
    EXPECT_EQ(item.artistName->text, e.artist);
    EXPECT_EQ(item.songName, e.title);
    EXPECT_EQ(item.songArtist, e.artist);
    EXPECT_EQ(item.actionLink, "song_fur_elise");
    EXPECT_EQ(item.category, "classical");
    EXPECT_EQ(item.youtubeUrl, e.youtube_link);
    EXPECT_EQ(item.stretchFactor, 1.25f);
    EXPECT_EQ(item.youtubeDelayTime, 0.75f);
    EXPECT_EQ(item.midiDelayTime, -0.5f);
    // The tempo loses its fraction and is not rounded: 99.9 becomes 99. The alpha below does the
    // same, 200.7 to 200.
    EXPECT_EQ(item.d_Tempo, 99);
    EXPECT_TRUE(item.d_RH_Hand);
    EXPECT_FALSE(item.d_LH_Hand);
    EXPECT_FALSE(item.d_RH_Audio);
    EXPECT_TRUE(item.d_LH_Audio);
    EXPECT_FALSE(item.d_YT_Screen);
    EXPECT_TRUE(item.d_YT_Audio);
    EXPECT_TRUE(item.d_Play_Layout);
    EXPECT_EQ(item.d_yt_Size, 0.4f);
    EXPECT_EQ(item.noteGapinSec, 2.5f);
    EXPECT_EQ(item.d_ytScale_x, 1.5f);
    EXPECT_EQ(item.d_ytScale_y, 2.5f);
    EXPECT_EQ(item.d_ytScale_z, 3.5f);
    EXPECT_EQ(item.d_yt_alpha, 200);
    EXPECT_EQ(item.d_norm_tile_per_second_easy, 4);
    EXPECT_EQ(item.d_norm_tile_per_second_medium, 5);
    EXPECT_EQ(item.d_slider_value_set_by_joystick_easy, 0.3f);
    EXPECT_EQ(item.d_slider_value_set_by_joystick_medium, 0.6f);
    EXPECT_EQ(item.d_training_delta, 0.05f);
    EXPECT_EQ(item.PianoSong.id, "fur_elise");
    EXPECT_EQ(item.PianoSong.training_delta, 0.05f);
    EXPECT_TRUE(item._loadingAttemptsCoverImage.empty()) << "no cover named, none asked for";
}

TEST_F(SongItemSetupTest, ThePlayButtonIsLiveOnlyInTheLibraryScenes) {
    struct Case {
        const char* scene;
        bool live;
    } cases[] = {{"DASHBOARD", true},
                 {"Choose intro song", true},
                 {"Profile", false},
                 {"Landing screen", false}};
    for (const Case& c : cases) {
        SongItemProperties& item = Card(c.scene);
        ASSERT_TRUE(item.nextSceneBtn);
        // Checked before SetupItem, so a live button afterwards is known to be the setup's doing.
        EXPECT_FALSE(item.nextSceneBtn->gameObject().activeSelf()) << "the template hides it";
        item.SetupItem(Entry("a", "pop"));
        EXPECT_EQ(item.nextSceneBtn->gameObject().activeSelf(), c.live) << c.scene;
        EXPECT_EQ(item.nextSceneBtn->IsInteractable(), c.live) << c.scene;
        // Holds in all four scenes: the item refers to the same button even where it stays
        // switched off.
        EXPECT_EQ(item.songItemBtn.Get(), item.nextSceneBtn.Get());
    }
}

}  // namespace
