// Play session state: the catalogue entry, the single GameManager and the play settings.
#include <gtest/gtest.h>

#include "app/content/JoystickConfigs.h"
#include "app/core/session/GameManager.h"
#include "app/core/song/MusicNoteLoader.h"
#include "app/calibration/CalibrationManager.h"
#include "engine/core/Runtime.h"
#include "net/JsonMapper.h"

using namespace engine;

namespace {

// These tests follow a song from its catalogue JSON through copying into the static play settings,
// then check how a single GameManager is chosen and how the note loader fills its image.
// JoystickConfigs and GameManager::instance are static and outlast the Runtime of a test, so a
// test has to overwrite or reset what an earlier one may have left. Components are added first and
// usually given a frame before their effect is checked.
TEST(PianoSongTest, MapsCatalogueEntryAndCopiesWithOwnCover) {
    auto parsed = net::JsonNode::Parse(R"({"category_id":"classical","id":"ode","title":"Ode to Joy",
        "difficulty":2.5,"stretch_factor":120,"action_link":"ode_notes","default_tempo":75.9,
        "default_rh_vis":true,"gap_length_in_sec":1.5,"unknown":"x"})");
    ASSERT_TRUE(parsed.ok);
    auto song = net::JsonMapper::FromJson<Joystick::PianoSong>(parsed.node);
    EXPECT_EQ(song.category_id, "classical");
    EXPECT_FLOAT_EQ(song.difficulty, 2.5f);
    EXPECT_TRUE(song.default_rh_vis);
    // The left-hand flag and the video link aren't in the JSON, so both keep their defaults.
    EXPECT_FALSE(song.default_lh_vis);
    EXPECT_EQ(song.youtube_link, "");

    auto tex = std::make_shared<Texture2D>();
    tex->width = 64;
    tex->height = 32;
    song.CoverTexture2D = tex;
    song.timeTotal = 38.4;
    // Only the texture was set on the original. The copy makes its own sprite from it, covering
    // the full 64 by 32 area, while the texture itself stays shared.
    Joystick::PianoSong copy(song);
    EXPECT_EQ(copy.title, "Ode to Joy");
    EXPECT_DOUBLE_EQ(copy.timeTotal, 38.4);
    ASSERT_TRUE(copy.CoverSprite);
    EXPECT_EQ(copy.CoverSprite->texture, tex);
    EXPECT_EQ(copy.CoverSprite->rect, (Rect{0, 0, 64, 32}));
    EXPECT_EQ(copy.CoverSprite->pivot, (Vector2{0, 0}));
    Joystick::PianoSong noCover;
    // Without a texture there is nothing to build a sprite from, and copying must cope with that.
    EXPECT_FALSE(Joystick::PianoSong(noCover).CoverSprite);
}

TEST(PlaySettingsTest, SecondSongReplacesEverySetting) {
    Joystick::PianoSong a;
    a.stretch_factor = 100;
    a.youtube_link = "https://video.example/a";
    a.default_tempo = 125.7f;
    a.default_rh_vis = true;
    a.yt_transparency_alpha_value = 0.9f;
    a.gap_length_in_sec = 2;
    JoystickConfigs::SetPlaySettings(a);
    // The fraction is dropped, not rounded: 125.7 becomes 125, and the alpha of 0.9 on the next
    // line becomes 0.
    EXPECT_EQ(JoystickConfigs::default_Tempo, 125);
    EXPECT_EQ(JoystickConfigs::yt_Alpha, 0);
    EXPECT_TRUE(JoystickConfigs::default_RH_Hand);
    Joystick::PianoSong b;  // fields absent from its entry keep their defaults
    // The static settings still hold the values of the first song. Each one must be written even
    // when the new entry lacks it, or the first song would show through.
    JoystickConfigs::SetPlaySettings(b);
    EXPECT_EQ(JoystickConfigs::stretchFactor, 0);
    EXPECT_EQ(JoystickConfigs::youtubeLink, "");
    EXPECT_EQ(JoystickConfigs::default_Tempo, 0);
    EXPECT_FALSE(JoystickConfigs::default_RH_Hand);
    EXPECT_EQ(JoystickConfigs::noteGapinSec, 0);
}

TEST(GameManagerTest, FirstRegistersSecondIsIgnoredAndSurvivesLoads) {
    Runtime rt;
    rt.RegisterScene("Dashboard", nullptr);
    // Loading this scene creates a second manager, which competes with the one already registered.
    rt.RegisterScene("ScreenPiano", [&](Scene&) { rt.CreateObject("gm2").AddComponent<GameManager>(); });
    // With no manager in any scene the lookup gives null instead of creating one.
    EXPECT_EQ(GameManager::Instance(), nullptr);
    rt.LoadSceneImmediate("Dashboard");
    auto& first = rt.CreateObject("gm").AddComponent<GameManager>();
    first.gameMode = GameMode::RealPiano;
    rt.Frame(0.01);
    EXPECT_EQ(GameManager::Instance(), &first);
    rt.LoadScene("ScreenPiano");
    // The scene change asked for by LoadScene takes place during this frame; LoadSceneImmediate
    // above needs none.
    rt.Frame(0.01);
    EXPECT_EQ(GameManager::Instance(), &first);
    EXPECT_EQ(rt.FindObjectsOfType<GameManager>().size(), 2u) << "the second is kept, just not registered";
    EXPECT_EQ(first.gameMode, GameMode::RealPiano);
}

TEST(GameManagerTest, InstanceFoundInLoadedScenesBeforeAnyWakes) {
    Runtime rt;
    auto& obj = rt.CreateObject("gm");
    obj.SetActive(false);
    obj.AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(), nullptr) << "inactive objects are not found";
    // Clears the static reference so that the next call has to look for the manager again.
    GameManager::instance.Reset();
    obj.SetActive(true);
    // No frame runs in this test: the manager must be found as soon as its object is active.
    EXPECT_NE(GameManager::Instance(), nullptr);
}

TEST(GameManagerTest, SceneNameSetsPianoType) {
    // One scene name is the beginning of another, "Calibration + Notefall" and the same with "
    // Training", yet they give different types. A check that looks only at the beginning of the
    // name would confuse them.
    const std::pair<const char*, PianoType> cases[] = {
        {"Calibration + Notefall", PianoType::RealPiano},
        {"ScreenPiano", PianoType::ScreenPiano},
        {"Calibration + Notefall Training", PianoType::Training},
        {"Dashboard", PianoType::AirPiano},  // unchanged from what was there
    };
    for (auto [scene, expected] : cases) {
        Runtime rt;
        // Each pass has its own Runtime, so the reference to the previous pass's manager must go
        // first.
        GameManager::instance.Reset();
        rt.RegisterScene(scene, [&](Scene&) {
            auto& gm = rt.CreateObject("gm").AddComponent<GameManager>();
            // A starting value that none of the named piano scenes expects, so a changed type is
            // visible and the Dashboard row can show that nothing changed.
            gm.pianoType = PianoType::AirPiano;
            gm.gameMode = GameMode::RealPiano;
        });
        rt.LoadSceneImmediate(scene);
        EXPECT_EQ(GameManager::Instance()->gameMode, GameMode::RealPiano) << "set after Awake by the builder";
        // The type is compared only after this frame, by which time the scene name has replaced
        // the builder's value where a rule exists.
        rt.Frame(0.01);
        EXPECT_EQ(GameManager::Instance()->pianoType, expected) << scene;
    }
}

TEST(MusicNoteLoaderTest, FillAnimatesOverTwoTenthsAndMayOvershoot) {
    Runtime rt;
    // The loader takes its maximum from this manager, so the manager must exist before the first
    // frame.
    rt.CreateObject("cal").AddComponent<CalibrationManager>().maxPointCloud = 200;
    auto& obj = rt.CreateObject("loader");
    auto& img = obj.AddComponent<Image>();
    auto& loader = obj.AddComponent<MusicNoteLoader>();
    loader.loaderImg = &img;
    rt.Frame(0.05);
    EXPECT_FLOAT_EQ(loader.max, 200);
    EXPECT_FLOAT_EQ(img.fillAmount, 0);
    // The target is 100 / 200 = 0.5, reached over 0.2 s. The first step uses the 0.05 s of the
    // last frame: 0.5 * 0.05 / 0.2 = 0.125.
    loader.UpdateLoader(100);  // target 0.5
    EXPECT_NEAR(img.fillAmount, 0.125f, 1e-5);  // first step runs at once with this frame's time
    rt.Frame(0.05);
    EXPECT_NEAR(img.fillAmount, 0.25f, 1e-5);
    rt.Frame(0.07);
    rt.Frame(0.07);  // t = 0.24: overshoots
    // The time is 0.05 + 0.05 + 0.07 + 0.07 = 0.24 s and isn't cut off at 0.2, so the fill is 0.5
    // * 0.24 / 0.2 = 0.6.
    EXPECT_NEAR(img.fillAmount, 0.6f, 1e-5);
    rt.Frame(0.05);
    EXPECT_NEAR(img.fillAmount, 0.6f, 1e-5) << "ended after t reached 0.2";
    EXPECT_FALSE(loader.FillCompleted());
    // Completion depends on the fill of the image itself, so setting it by hand is enough.
    img.fillAmount = 1;
    EXPECT_TRUE(loader.FillCompleted());
}

}  // namespace
