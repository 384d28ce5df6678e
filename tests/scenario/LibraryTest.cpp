// The song library in the whole app on the virtual clock, against the local cloud: the song
// list arrives, the dashboard fills its rows with covers, a learner switches pages and taps a
// song, which opens the pre-calibration page with its notes; the intro-song chooser does the
// same; the links come from the downloaded configuration.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/content/ExternalLinks.h"
#include "app/content/JoystickConfigs.h"
#include "app/content/JoystickController.h"
#include "app/content/SongListLoader.h"
#include "app/core/session/GameManager.h"
#include "app/library/SongItemController.h"
#include "app/scenes/SceneList.h"
#include "app/services/AmplitudeController.h"
#include "app/ui/NavigationController.h"
#include "app/ui/PopupController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/PianoSampleBank.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/PngWriter.h"
#include "engine/settings/SettingsStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiTestDriver.h"
#include "localcloud/CloudServer.h"
#include "sdk/analytics/RecordingAnalyticsClient.h"
#include "sdk/device/RecordingUrlOpener.h"
#include "sdk/http/HttpSystem.h"
#include "tests/support/TempDir.h"

namespace {

// Handed to the local server as its API key and to the app as its production key; the two must
// match for the app's requests to be accepted.
const std::string kKey = "ScenarioKey0123456789abcdefABCDEF";

// Song list entries: two intro songs, one classical piece; every cover is in the storage.
const char* kSongList = R"({"songs": [
  {"category_id": "intro", "id": "hot_cross_buns", "title": "Hot Cross Buns", "artist": "Traditional",
   "difficulty": 1, "cover_image": "hot_cross_buns.png", "action_link": "song_hot_cross_buns", "default_tempo": 100},
  {"category_id": "intro", "id": "au_clair", "title": "Au Clair de la Lune", "artist": "Traditional",
   "difficulty": 1, "cover_image": "au_clair.png", "action_link": "song_au_clair"},
  {"category_id": "classical", "id": "fur_elise", "title": "Fur Elise", "artist": "Beethoven", "difficulty": 3,
   "cover_image": "fur_elise.png", "action_link": "song_fur_elise", "stretch_factor": 1.5, "midi_delay": 0.25}
]})";

class LibraryTest : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    // Much of what is set here is process-wide (history, current store, mixer, analytics client,
    // URL opener, links), so it is pointed at this fixture's objects before the app starts, and
    // TearDown takes most of it back.
    void SetUp() override {
        NavigationController::listPrevScenes.clear();
        engine::UiLayout::SetScreenSize(1280, 720);
        ASSERT_TRUE(store.Open(scratch / "settings.db").ok);
        engine::SettingsStore::SetCurrent(&store);
        // The content has to be on disk before the server that is pointed at the folder starts.
        WriteContent();
        localcloud::CloudServerOptions options;
        options.contentDir = scratch / "content";
        options.apiKey = kKey;
        cloud = std::make_unique<localcloud::CloudServer>(options);
        ASSERT_TRUE(cloud->Start().ok);
        LinkSettings links;
        // The addresses are asked of the server once it is running, and applied before StartApp so
        // that the app's first downloads already go to it.
        links.joystickServer = cloud->ApiBaseUrl();
        links.storageServer = cloud->CoversUrl();
        links.productionKey = kKey;
        // Differs from the support link in the downloaded settings, so the links test can tell
        // which of the two was used.
        links.urlSupport = "https://fallback.example/support";
        ExternalLinks::Apply(links);

        engine::AudioSystem::SetMixer(&mixer);
        AmplitudeController::UseClient(&analytics);
        sdk::UrlOpener::SetCurrent(&opener);
        rt = std::make_unique<engine::Runtime>();
        http = std::make_unique<sdk::HttpSystem>();
        sdk::HttpSystem::SetCurrent(http.get());
        audio = std::make_unique<engine::AudioSystem>(mixer);
        // Systems() returns the raw pointers of `audio` and `http`, so both must have been created
        // by now.
        for (engine::RuntimeSystem* s : Systems()) rt->AddSystem(s);

        scenes::SceneListSettings settings;
        // One sound for each of the 88 piano keys, named by KeyName. 480 samples at 48000 Hz make
        // a clip of 10 ms.
        for (int i = 0; i < 88; ++i) {
            Sound s;
            s.name = engine::PianoSampleBank::KeyName(i);
            auto clip = std::make_shared<engine::AudioClip>();
            clip->sampleRate = 48000;
            clip->channels = 1;
            clip->samples.assign(480, 0.1f);
            s.clip = clip;
            settings.screenPiano.pianoSounds.push_back(std::move(s));
        }
        ASSERT_TRUE(scenes::StartApp(*rt, settings));
        ASSERT_TRUE(RunUntil([this] { return Active() == "DASHBOARD"; }));
    }

    // The order matters: the systems leave the runtime while they still exist, then the runtime
    // goes, and the current HTTP pointer is cleared before its object is freed. The cloud is
    // stopped after the client that talks to it.
    void TearDown() override {
        for (engine::RuntimeSystem* s : Systems()) rt->RemoveSystem(s);
        rt.reset();
        sdk::HttpSystem::SetCurrent(nullptr);
        http.reset();
        audio.reset();
        sdk::UrlOpener::SetCurrent(nullptr);
        AmplitudeController::UseClient(nullptr);
        engine::AudioSystem::SetMixer(nullptr);
        engine::SettingsStore::SetCurrent(nullptr);
        cloud.reset();
        ExternalLinks::Forget();
    }

    // SetUp and TearDown both use this list, so a system added here is also removed again.
    std::vector<engine::RuntimeSystem*> Systems() {
        return {&physics, &input, &ui, &tweens, audio.get(), http.get()};
    }

    // Binary mode keeps the PNG bytes from being changed by newline translation. The stream is a
    // temporary, so the file is closed and complete when this returns.
    void Write(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // The file names must agree with kSongList: `cover_image` names a file under covers, and
    // `action_link` is the name of the notes file without its extension, such as song_fur_elise.
    void WriteContent() {
        const std::filesystem::path dir = scratch / "content";
        Write(dir / "song_library.json", kSongList);
        Write(dir / "legal.json", R"({"about_clavora": "https://remote.example/about",
            "terms_of_services": "https://remote.example/terms", "privacy_policy": "https://remote.example/privacy",
            "leave_feedback": "https://remote.example/feedback", "bug_reporting": "https://remote.example/bugs"})");
        Write(dir / "default_settings.json",
              R"({"support_url": "https://remote.example/support"})");
        Write(dir / "109_retention_rewards.json", R"({"retention_rewards": []})");
        engine::RasterImage image;
        image.Resize(33, 20);
        // Every fourth byte is alpha and set to 255, so the picture is opaque; the others repeat a
        // ramp from 0 to 199. Byte 3 becomes 255 and byte 201 becomes 1.
        for (size_t i = 0; i < image.rgba.size(); ++i)
            image.rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : i % 200);
        const std::vector<uint8_t> png = engine::PngWriter::Encode(image);
        for (const char* song : {"hot_cross_buns", "au_clair", "fur_elise"}) {
            Write(dir / "covers" / (std::string(song) + ".png"),
                  std::string(png.begin(), png.end()));
            Write(dir / ("song_" + std::string(song) + ".json"),
                  R"({"Items": [{"noteNumber": 60}]})");
        }
    }

    [[nodiscard]] const std::string& Active() { return rt->ActiveScene().name(); }
    // Runs frames (the cloud answers in real time) until the predicate holds or ~10 s pass.
    bool RunUntil(const std::function<bool()>& done, int limit = 2000) {
        // 2000 rounds with a 5 ms sleep give the 10 s. The predicate is evaluated several times
        // per round, so it must have no side effects. With one that stays false, the loop simply
        // runs `limit` frames, which the tests use to let a page switch play out.
        for (int i = 0; i < limit && !done(); ++i) {
            rt->Frame(kFrame);
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // The named object must exist and carry a T, since the component is dereferenced to return a
    // reference.
    template <class T>
    T& Widget(const std::string& name) {
        engine::SceneObject* o = rt->Find(name);
        EXPECT_NE(o, nullptr) << name << " on " << Active();
        return *o->GetComponent<T>();
    }
    // Goes through the simulated finger and the input system instead of calling the button, so the
    // widget has to be reachable on screen. A failed assertion leaves this helper, not the calling
    // test.
    void Tap(const engine::Component& widget) {
        ASSERT_TRUE(finger.Click(*rt, widget)) << widget.name();
    }
    // The song list load of the intro page: it opens the page the learner was on.
    void LoadSongList() {
        rt->CreateObject("SongListLoader").AddComponent<SongListLoader>().Begin();
        // First the song data must arrive, then the dashboard must be open with its three rows'
        // items built. Both instance pointers are tested because the objects behind them may not
        // exist yet while scenes change.
        ASSERT_TRUE(RunUntil([] {
            return JoystickController::instance &&
                   !JoystickController::instance->songsModel.data.songs.empty();
        }));
        ASSERT_TRUE(RunUntil([this] {
            return Active() == "DASHBOARD" && SongItemController::instance &&
                   SongItemController::instance->listSongItemProperties.size() == 3;
        }));
    }
    // An item that is gone counts as not shown. An empty list yields true, so the items have to be
    // waited for separately, as LoadSongList does.
    [[nodiscard]] static bool AllCoversShown() {
        for (const auto& item : SongItemController::instance->listSongItemProperties)
            if (!item || !item->cover->sprite) return false;
        return true;
    }
    // Looks the song up by its `id`, not its `action_link`, and returns null if the open page has
    // no such item. The caller does not own the result and should fetch it again after a page
    // change.
    [[nodiscard]] static SongItemProperties* Item(const std::string& id) {
        for (const auto& item : SongItemController::instance->listSongItemProperties)
            if (item && item->songId == id) return item.Get();
        return nullptr;
    }

    // Declared first and so destroyed last, after the store whose database file lies inside it.
    testing_support::TempDir scratch;
    engine::SettingsStore store;
    std::unique_ptr<localcloud::CloudServer> cloud;
    engine::AudioMixer mixer{48000};
    sdk::RecordingAnalyticsClient analytics;
    sdk::RecordingUrlOpener opener;
    engine::PhysicsWorld physics;
    engine::InputSystem input;
    // The event system and the finger are built on `input`, which must stay declared above them.
    engine::UiEventSystem ui{input};
    engine::UiTestDriver finger{input};
    engine::TweenSystem tweens;
    std::unique_ptr<engine::AudioSystem> audio;
    std::unique_ptr<sdk::HttpSystem> http;
    std::unique_ptr<engine::Runtime> rt;
};

TEST_F(LibraryTest, TheDashboardFillsFromTheSongListAndATappedSongOpensPreCalibration) {
    EXPECT_TRUE(SongItemController::instance->listSongItemProperties.empty()) << "no song list yet";
    LoadSongList();
    // One entry comes from start-up, the other from the dashboard that the song list load opened
    // again.
    EXPECT_EQ(NavigationController::listPrevScenes,
              (std::vector<std::string>{"dashboard", "dashboard"}));
    ASSERT_TRUE(RunUntil(AllCoversShown));
    // Each row holds its two scroll buttons and its songs.
    EXPECT_EQ(rt->Find("Row: intro")->transform().childCount(), 2 + 2);
    EXPECT_EQ(rt->Find("Row: classical")->transform().childCount(), 2 + 1);

    // The intro songs show on the welcome page; the classics are a menu entry away.
    EXPECT_TRUE(engine::UiTestDriver::IsReachable(*Item("hot_cross_buns")->nextSceneBtn));
    Tap(Widget<engine::Button>("Menu: Classics"));
    // Runs 40 frames, about 0.67 s of app time, for the switch to the classics page.
    RunUntil([] { return false; }, 40);
    SongItemProperties* furElise = Item("fur_elise");
    ASSERT_NE(furElise, nullptr);
    const auto center = engine::UiTestDriver::CenterOf(*furElise->nextSceneBtn);
    ASSERT_TRUE(center);
    EXPECT_GT(center->y, 0);
    EXPECT_LT(center->y, 720) << "the classics page is on screen";
    EXPECT_EQ(analytics.EventsNamed("Sideswitch").size(), 1u);

    Tap(*furElise->nextSceneBtn);
    // Checked before another frame is run here: the tap itself shows the loading panel and stores
    // the chosen song, ahead of the scene change.
    EXPECT_TRUE(PopupController::instance->loadingPanel->activeSelf());
    EXPECT_EQ(GameManager::Instance()->CurrentSelectedSong.id, "fur_elise");
    EXPECT_TRUE(GameManager::Instance()->CurrentSelectedSong.CoverSprite)
        << "the song carries its cover";
    // 1.5 and 0.25 come from the fur_elise entry of the song list; both are exact in binary, so
    // plain equality holds.
    EXPECT_EQ(JoystickConfigs::stretchFactor, 1.5f);
    EXPECT_EQ(JoystickConfigs::MidiDelayTime, 0.25f);
    ASSERT_EQ(analytics.EventsNamed("Play_Song").size(), 1u);
    EXPECT_EQ(analytics.EventsNamed("Play_Song")[0]->properties.GetString("event_type"),
              "100_Play_Classics");
    ASSERT_TRUE(RunUntil([this] { return Active() == "Pre-Calibration"; }));
    EXPECT_TRUE(JoystickConfigs::dicoSongs.count("song_fur_elise"));
    EXPECT_EQ(NavigationController::listPrevScenes.back(), "precalibration");
}

TEST_F(LibraryTest, TheIntroSongChooserOffersTheIntroSongs) {
    LoadSongList();
    NavigationController::LoadScene("choose tutorial");
    ASSERT_TRUE(RunUntil([this] { return Active() == "Choose intro song"; }));
    // The chooser has its own SongItemController, so the instance is tested before AllCoversShown
    // dereferences it.
    ASSERT_TRUE(RunUntil([] { return SongItemController::instance && AllCoversShown(); }));
    // Two of the three songs in the list have the intro category.
    EXPECT_EQ(SongItemController::instance->listSongItemProperties.size(), 2u);
    SongItemProperties* song = Item("au_clair");
    ASSERT_NE(song, nullptr);
    Tap(*song->nextSceneBtn);
    ASSERT_TRUE(RunUntil([this] { return Active() == "Pre-Calibration"; }));
    EXPECT_EQ(analytics.EventsNamed("Play_Song")[0]->properties.GetString("event_type"),
              "104_Play_Intro");
    // The current song id is the entry's `action_link`, not its `id`, which is plain au_clair.
    EXPECT_EQ(JoystickConfigs::currentSongId, "song_au_clair");
}

TEST_F(LibraryTest, TheDashboardLinksComeFromTheDownloadedConfiguration) {
    // Both downloads must be in before the taps, since the support link has a different fallback
    // value until then. The song list is not needed here.
    ASSERT_TRUE(RunUntil([] {
        return JoystickConfigs::IsLoaded("settings") && JoystickConfigs::IsLoaded("legal");
    }));
    Tap(Widget<engine::Button>("Menu: Settings"));
    RunUntil([] { return false; }, 40);
    Tap(Widget<engine::Button>("Link: Support"));
    Tap(Widget<engine::Button>("Link: Privacy Policy"));
    // The requests are compared in tap order, and the support link is the downloaded one, not the
    // fallback given in SetUp.
    EXPECT_EQ(opener.Requests(), (std::vector<std::string>{"https://remote.example/support",
                                                           "https://remote.example/privacy"}));
}

}  // namespace
