/*
 * Runs the app around a local server for one test and takes it down again when the object goes.
 * The constructor resets static state, starts the server, points the app's links at it, and then
 * creates the runtime, its systems and the manager components. A test next writes content files or
 * supplies songs, opens a scene with its own builder, and moves everything forward through Frames
 * or RunUntil. Scene loads are collected in `loads`, which is emptied after set-up and after
 * OpenScene, so a test sees the page changes it caused itself.
 */
#pragma once
// A library test run: the local cloud over a scratch content folder (song notes, covers), a
// runtime with the pointer path and HTTP, recording stand-ins for analytics and the browser,
// and the long-lived managers the library talks to, started in a first scene "Boot". Every
// scene of the navigation table exists (empty) so page changes can be watched; a test gives
// the library scene it needs its own builder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/account/PreferencesManager.h"
#include "app/content/ExternalLinks.h"
#include "app/content/JoystickConfigs.h"
#include "app/content/JoystickController.h"
#include "app/core/session/GameManager.h"
#include "app/scenes/PopupContent.h"
#include "app/services/AmplitudeController.h"
#include "app/ui/NavigationController.h"
#include "app/ui/SceneTable.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/render/PngWriter.h"
#include "engine/settings/SettingsStore.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiTestDriver.h"
#include "localcloud/CloudServer.h"
#include "sdk/analytics/RecordingAnalyticsClient.h"
#include "sdk/device/RecordingUrlOpener.h"
#include "sdk/http/HttpSystem.h"
#include "support/TempDir.h"

namespace library_testing {

// Goes both into the server's options and into the links' `productionKey`; the two sides have to
// hold the same value.
inline const std::string kApiKey = "LibraryTestKey0123456789abcdefAB";

// A small opaque picture as PNG bytes.
inline std::string CoverPng(int w = 6, int h = 9) {
    engine::RasterImage image;
    image.Resize(w, h);
    // Every fourth byte is alpha and gets 255; the others run from 90 to 96. Byte 8, for example,
    // is 90 + 8 % 7 = 91.
    for (size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : 90 + i % 7);
    const std::vector<uint8_t> bytes = engine::PngWriter::Encode(image);
    // The iterator pair copies by length, so zero bytes inside the PNG survive in the string.
    return {bytes.begin(), bytes.end()};
}

// A catalogue entry: notes under `actionLink` (the id unless given), no cover unless given.
inline Joystick::PianoSong Entry(const std::string& id, const std::string& category,
                                 float difficulty = 1, const std::string& cover = "",
                                 const std::string& actionLink = "") {
    Joystick::PianoSong e;
    e.id = id;
    e.category_id = category;
    e.title = "Title of " + id;
    e.artist = "Artist of " + id;
    e.difficulty = difficulty;
    e.cover_image = cover;
    // An empty argument means the default, so Entry("a", "pop") gets "song_a". An entry without
    // notes cannot be asked for here; clear `action_link` on the result instead.
    e.action_link = actionLink.empty() ? "song_" + id : actionLink;
    e.youtube_link = "https://video.example/" + id;
    return e;
}

class LibraryTestHost {
  public:
    static constexpr double kFrame = 1.0 / 60;

    LibraryTestHost() {
        // Each test is a fresh run of the app, also when several run in one process.
        PreferencesManager::user = User();
        PreferencesManager::userId.clear();
        NavigationController::dicoScenes.clear();
        NavigationController::listPrevScenes.clear();
        JoystickConfigs::dicoConfigs.clear();
        JoystickConfigs::dicoSongs.clear();
        JoystickConfigs::currentSongId.clear();
        engine::UiLayout::SetScreenSize(1280, 720);
        EXPECT_TRUE(store.Open(dir / "settings.db").ok);
        engine::SettingsStore::SetCurrent(&store);
        // Has to exist before WriteCover or WriteNotes is called, because an output file stream
        // does not create folders.
        std::filesystem::create_directories(ContentDir() / "covers");
        localcloud::CloudServerOptions options;
        options.contentDir = ContentDir();
        options.apiKey = kApiKey;
        cloud = std::make_unique<localcloud::CloudServer>(options);
        const auto started = cloud->Start();
        // EXPECT rather than ASSERT, because the fatal macros cannot be used in a constructor. A
        // failed start is therefore reported while the set-up goes on.
        EXPECT_TRUE(started.ok) << started.error;

        LinkSettings links;
        links.joystickServer = cloud->ApiBaseUrl();
        links.storageServer = cloud->CoversUrl();
        links.productionKey = kApiKey;
        links.urlAbout = "https://fallback.example/about";
        links.urlTermOfService = "https://fallback.example/terms";
        links.urlPrivacyPolicy = "https://fallback.example/privacy";
        links.urlLeaveFeedback = "https://fallback.example/feedback";
        links.urlBugReporting = "https://fallback.example/bugs";
        links.urlSupport = "https://fallback.example/support";
        ExternalLinks::Apply(links);
        JoystickConfigs::Init();

        AmplitudeController::UseClient(&analytics);
        sdk::UrlOpener::SetCurrent(&opener);
        rt = std::make_unique<engine::Runtime>();
        http = std::make_unique<sdk::HttpSystem>();
        sdk::HttpSystem::SetCurrent(http.get());
        rt->AddSystem(&input);
        rt->AddSystem(&ui);
        rt->AddSystem(http.get());

        rt->RegisterScene("Boot", nullptr);
        // A negative index means the name is not registered yet, so a scene that stands in the
        // table more than once is registered a single time.
        for (const SceneKey& e : kSceneTable)
            if (rt->SceneIndex(e.scene) < 0) rt->RegisterScene(std::string(e.scene), nullptr);
        // The listener keeps `this`, so the host must stay at its address; its unique_ptr members
        // and declared destructor rule out copying and moving.
        rt->sceneLoaded.AddListener([this](engine::Scene& s) { loads.push_back(s.name()); });
        rt->LoadSceneImmediate("Boot");
        // The pointers kept from here on are used after other scenes have been opened, so these
        // components must outlive the "Boot" scene.
        game = &rt->CreateObject("GameManager").AddComponent<GameManager>();
        rt->CreateObject("NavigationController").AddComponent<NavigationController>();
        popups = &scenes::AddPopupController();
        prefs = &rt->CreateObject("PreferencesManager").AddComponent<PreferencesManager>();
        rt->CreateObject("AmplitudeController").AddComponent<AmplitudeController>();
        joystick = &rt->CreateObject("JoystickController").AddComponent<JoystickController>();
        Frames(1);
        loads.clear();
    }

    // Undoes the set-up roughly in reverse. The systems leave the runtime before it is destroyed,
    // and each global pointer is cleared while the object behind it still exists. The server goes
    // last, once the HTTP system that talks to it is gone.
    ~LibraryTestHost() {
        for (engine::RuntimeSystem* s :
             std::vector<engine::RuntimeSystem*>{&input, &ui, http.get()})
            rt->RemoveSystem(s);
        rt.reset();
        sdk::HttpSystem::SetCurrent(nullptr);
        http.reset();
        sdk::UrlOpener::SetCurrent(nullptr);
        AmplitudeController::UseClient(nullptr);
        engine::SettingsStore::SetCurrent(nullptr);
        cloud.reset();
    }

    [[nodiscard]] std::filesystem::path ContentDir() const { return dir / "content"; }
    // Binary mode keeps PNG bytes unchanged, and an existing file is replaced. A failed ASSERT
    // leaves just this function, so the calling test carries on.
    void WriteFile(const std::filesystem::path& file, const std::string& bytes) const {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good()) << file;
    }
    void WriteCover(const std::string& name, const std::string& bytes) const {
        WriteFile(ContentDir() / "covers" / name, bytes);
    }
    // A song's notes document, served under its action link.
    void WriteNotes(const std::string& actionLink) const {
        // WriteNotes("song_a") creates song_a.json in the content folder, holding one note and
        // naming the song again in "song".
        WriteFile(ContentDir() / (actionLink + ".json"),
                  R"({"Items": [{"noteNumber": 60, "start": 0.5, "duration": 0.25}], "song": ")" +
                      actionLink + "\"}");
    }

    void SetSongs(std::vector<Joystick::PianoSong> songs) {
        joystick->songsModel.data.songs = std::move(songs);
    }

    // Opens `sceneName` built by `builder` (replacing that scene's builder) and runs the frame
    // in which its components start.
    void OpenScene(const std::string& sceneName, std::function<void()> builder) {
        // The runtime keeps the builder and runs it whenever the scene is loaded, so whatever it
        // captures by reference has to live as long as the host.
        rt->RegisterScene(sceneName, [builder = std::move(builder)](engine::Scene&) { builder(); });
        EXPECT_TRUE(rt->LoadSceneImmediate(sceneName));
        Frames(1);
        loads.clear();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt->Frame(kFrame);
    }
    // Runs frames (real time passes for the server) until the predicate holds or ~10 s pass.
    bool RunUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 0; i < limit && !done(); ++i) {
            rt->Frame(kFrame);
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // Returns true at once when no call has been started, so the request must be under way before
    // this is called.
    bool RunUntilNoOpenCalls() {
        return RunUntil([this] { return http->OpenCalls() == 0; });
    }

    [[nodiscard]] int Count(const char* eventName) const {
        return static_cast<int>(analytics.EventsNamed(eventName).size());
    }

    // Members are destroyed in reverse order, so the folder declared first outlasts the settings
    // store that has its file in it.
    testing_support::TempDir dir;
    engine::SettingsStore store;
    std::unique_ptr<localcloud::CloudServer> cloud;
    sdk::RecordingAnalyticsClient analytics;
    sdk::RecordingUrlOpener opener;
    engine::InputSystem input;
    // Takes a reference to `input`, as `finger` does, so `input` must be declared before both.
    engine::UiEventSystem ui{input};
    engine::UiTestDriver finger{input};
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<sdk::HttpSystem> http;
    // These four do not own anything: the objects belong to the runtime and the pointers dangle
    // once `rt` is reset.
    GameManager* game = nullptr;
    PopupController* popups = nullptr;
    PreferencesManager* prefs = nullptr;
    JoystickController* joystick = nullptr;
    std::vector<std::string> loads;
};

}  // namespace library_testing
