// The app's start-up against a real local cloud: the start-up check in the first scene reads the
// stored catalogue, fetches the fresh one, and downloads the start-up configurations (first
// start) or compares the hashes (later starts).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "app/account/PreferencesManager.h"
#include "app/content/CheckAtStart.h"
#include "app/content/EmbeddedCloud.h"
#include "app/content/ExternalLinks.h"
#include "app/content/JoystickConfigs.h"
#include "app/content/JoystickController.h"
#include "app/scenes/SceneList.h"
#include "app/services/AmplitudeController.h"
#include "app/ui/LoadingController.h"
#include "app/ui/NavigationController.h"
#include "app/ui/UI_pageNoJoystick.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/settings/DataDirectory.h"
#include "engine/settings/SettingsStore.h"
#include "engine/tween/TweenSystem.h"
#include "localcloud/CloudServer.h"
#include "sdk/analytics/RecordingAnalyticsClient.h"
#include "sdk/device/Vibration.h"
#include "sdk/http/HttpSystem.h"
#include "tests/support/TempDir.h"

namespace {

// Runs the app's start-up against a cloud server in the same process and checks the requests it
// gets, the stored catalogue, the error reports and the loading bar. SetUp writes the served
// files, starts the server and points the app's links at it; a test may then store a catalogue or
// plan faults before StartApp builds the runtime. Frames advance on a virtual clock while the
// network takes real time, so the run helpers alternate a frame with a short wait until a
// condition or a deadline is met. The server's log and tally are the record of what was asked.
constexpr const char* kKey = "StartStartStartStartStartStart77";
constexpr double kFrame = 1.0 / 60;

class StartupCheckTest : public ::testing::Test {
  protected:
    // The order matters: the content is written before the server starts, and the links are
    // applied after it, because their addresses are taken from the running server.
    void SetUp() override {
        // The store is static, as it is for a run of the app; each test is a new run.
        NavigationController::listPrevScenes.clear();
        JoystickConfigs::dicoConfigs.clear();
        JoystickConfigs::dicoConfigNames.clear();
        JoystickConfigs::hashNew = {};
        JoystickConfigs::hashOld = {};
        std::filesystem::create_directories(content / "covers");
        Write("default_settings", R"({"support_url": "https://help.example"})");
        Write("legal", R"({"about_clavora": "About", "terms_of_services": "Terms"})");
        Write("109_retention_rewards", R"({"retention_rewards": [{"day": 1}]})");
        Write("song_library", R"({"songs": []})");
        // Sends the app's data directory into the temporary one, so a run neither reads nor
        // changes data outside it.
        engine::DataDirectory::Override(dir / "data");
        ASSERT_TRUE(store.Open(dir / "settings.db").ok);
        engine::SettingsStore::SetCurrent(&store);

        localcloud::CloudServerOptions options;
        options.contentDir = content;
        options.apiKey = kKey;
        // Cuts the last word off the log line, so tests compare method and path alone. The lock
        // pairs with the one in Requests, which the test calls while the server may be logging.
        options.requestLog = [this](const std::string& line) {
            std::lock_guard lock(mutex);
            requests.push_back(line.substr(0, line.rfind(' ')));
        };
        server = std::make_unique<localcloud::CloudServer>(std::move(options));
        ASSERT_TRUE(server->Start().ok);
        LinkSettings links;
        links.joystickServer = server->ApiBaseUrl();
        links.storageServer = server->CoversUrl();
        links.productionKey = kKey;
        ExternalLinks::Apply(links);

        engine::AudioSystem::SetMixer(&mixer);
        AmplitudeController::UseClient(&analytics);
        sdk::Vibration::SetCurrent(&vibration);
        sdk::HttpSystem::SetCurrent(&http);
    }

    // Systems are detached while they still exist, then the runtime goes, and after it the static
    // pointers to members of this fixture are cleared. A test that fails before StartApp has no
    // runtime, hence the check.
    void TearDown() override {
        if (rt) {
            for (engine::RuntimeSystem* s : Systems()) rt->RemoveSystem(s);
            rt.reset();
        }
        audio.reset();
        sdk::HttpSystem::SetCurrent(nullptr);
        sdk::Vibration::SetCurrent(nullptr);
        AmplitudeController::UseClient(nullptr);
        engine::AudioSystem::SetMixer(nullptr);
        engine::SettingsStore::SetCurrent(nullptr);
        engine::DataDirectory::Override({});
        // The offline test leaves the embedded server running, so it is stopped here for the next
        // test.
        EmbeddedCloud::Stop();
        ExternalLinks::Forget();
        server->Stop();  // its request log writes into this fixture
    }

    // The stream is a temporary, so the file is closed when the statement ends and the server can
    // read it whole. Writing an existing name replaces its content, which is how tests change a
    // configuration.
    void Write(const std::string& name, const std::string& json) {
        std::ofstream(content / (name + ".json"), std::ios::binary) << json;
    }

    // Starts the whole app with a loading bar that outlives the start-up scene.
    // With `songList` it starts as the app does: the song list first, then the page it opens.
    void StartApp(bool songList = false) {
        rt = std::make_unique<engine::Runtime>();
        // Must come before the call to Systems, which hands out the raw audio pointer.
        audio = std::make_unique<engine::AudioSystem>(mixer);
        for (engine::RuntimeSystem* s : Systems()) rt->AddSystem(s);
        scenes::SceneListSettings settings;
        // With no first page set, the start-up goes through the song list instead of stopping at a
        // fixed page.
        if (songList) settings.startup.firstPage.clear();
        scenes::RegisterSceneList(*rt, settings);
        auto& barObject = rt->CreateObject("LoadingBar");
        bar = &barObject.AddComponent<LoadingController>();
        // The bar starts with one expected request that gets no success in these tests; the
        // start-up adds one for each configuration it downloads. Three downloads therefore end as
        // a total of 4 with 3 successes.
        bar->totalRequestCount = 1;
        rt->DontDestroyOnLoad(barObject);
        ASSERT_TRUE(rt->LoadSceneImmediate(scenes::kStartupScene));
    }

    // The 20 seconds are real time, not frames. The name is compared once more at the end, so a
    // timeout returns false and a change on the last frame still counts.
    bool RunUntilScene(std::string_view name) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end && rt->ActiveScene().name() != name) {
            rt->Frame(kFrame);
            // Gives the network up to 2 ms of real time per frame; without it the loop would race
            // through virtual time while an answer is under way.
            http.Client().Wait(std::chrono::milliseconds(2));
        }
        return rt->ActiveScene().name() == name;
    }
    // A failed assertion here leaves this helper but not the calling test, which goes on to its
    // next line.
    void Click(const std::string& objectName) {
        engine::SceneObject* o = rt->Find(objectName);
        ASSERT_NE(o, nullptr) << objectName << " on " << rt->ActiveScene().name();
        o->GetComponent<engine::Button>()->Click();
    }

    // Waits for the check to finish, then for the log to catch up with the server's tally, so that
    // a test can compare the request list right away. Both waits share one deadline.
    bool RunUntilChecked() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            rt->Frame(kFrame);
            http.Client().Wait(std::chrono::milliseconds(2));
            if (CheckAtStart::instance && CheckAtStart::instance->finished()) break;
        }
        // The server logs a request once its answer is out, which may be after the app has it.
        while (std::chrono::steady_clock::now() < end && Requests().size() < size_t(server->Tally().Total()))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return CheckAtStart::instance && CheckAtStart::instance->finished();
    }

    // The catalogue as the service has it now, fetched outside the app.
    std::string FetchCatalogue() {
        // A client of its own keeps this fetch apart from the app's HTTP system, so it works
        // before any runtime exists.
        net::HttpClient client;
        net::HttpRequest r = net::HttpRequest::Get(server->ApiBaseUrl() + "/env/catalog");
        r.headers.push_back({"X-Api-Key", kKey});
        // Taken before sending, so the wait at the end can tell when this request has been logged.
        // Otherwise its late entry could land in the list after a test has cleared it.
        const size_t logged = Requests().size();
        std::string body;
        bool done = false;
        client.Send(r, [&](net::HttpResponse a) {
            body = a.body;
            done = true;
        });
        // The callback writes to locals of this function, so it must not return before the answer
        // has arrived.
        while (!done) {
            client.Wait(std::chrono::milliseconds(10));
            client.Poll();
        }
        while (Requests().size() == logged) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return body;
    }

    // Stores the whole catalogue text under the key the start-up check compares with, and saves it
    // as an earlier run would have done.
    void StoreHash(const std::string& text) {
        store.SetString("hash", text);
        ASSERT_TRUE(store.Save().ok);
    }

    // A later start: the catalogue is stored, and the server's count starts afresh.
    void StartWithStoredCatalogue(const std::string& catalogue) {
        StoreHash(catalogue);
        requests.clear();
        // The tally and the request list must be reset together. If the tally kept the earlier
        // fetch, RunUntilChecked would wait for a log entry that never comes, up to its deadline.
        server->Tally().Reset();
        StartApp();
    }

    // Returns a copy made under the lock, so the caller can compare it while the server goes on
    // logging.
    std::vector<std::string> Requests() {
        std::lock_guard lock(mutex);
        return requests;
    }

    // Adding and removing use this same list. The audio pointer is null until StartApp has created
    // the system.
    std::vector<engine::RuntimeSystem*> Systems() { return {&http, &physics, &input, &tweens, audio.get()}; }

    // Declared first and so destroyed last, after the store and the server that use files in it.
    // The content path is derived from it and must follow it.
    testing_support::TempDir dir;
    std::filesystem::path content = dir / "content";
    engine::SettingsStore store;
    // Declared before the mutex and the list its log callback uses, so it would outlive them on
    // destruction; TearDown stops it before that.
    std::unique_ptr<localcloud::CloudServer> server;
    std::mutex mutex;
    std::vector<std::string> requests;

    engine::AudioMixer mixer{48000};
    sdk::RecordingAnalyticsClient analytics;
    sdk::RecordingVibration vibration;
    sdk::HttpSystem http;
    engine::PhysicsWorld physics;
    engine::InputSystem input;
    engine::TweenSystem tweens;
    std::unique_ptr<engine::AudioSystem> audio;
    std::unique_ptr<engine::Runtime> rt;
    // Not owned: the component belongs to an object of the runtime and is gone once the runtime is
    // reset.
    LoadingController* bar = nullptr;
};

TEST_F(StartupCheckTest, FirstStartDownloadsSettingsLegalAndRetentionOneAfterAnother) {
    // A slow first answer: the next request must still wait for it.
    server->Faults().DelayAnswers(std::chrono::milliseconds(300), "default_settings");
    StartApp();
    ASSERT_TRUE(RunUntilChecked());

    // The comparison includes the order. Had the requests been sent together, the delayed first
    // answer would not hold back the other two.
    EXPECT_EQ(Requests(), (std::vector<std::string>{
                              "GET /api/v1/env/catalog",
                              "POST /api/v1/config/default_settings/dynamic",
                              "POST /api/v1/config/legal/dynamic",
                              "POST /api/v1/config/109_retention_rewards/dynamic",
                          }));
    EXPECT_EQ(bar->totalRequestCount, 1 + 3);
    EXPECT_EQ(bar->successRequestCount(), 3);
    EXPECT_EQ(JoystickConfigs::SupportLink(), "https://help.example");
    EXPECT_EQ(JoystickConfigs::TermsLink(), "Terms");
    EXPECT_NE(JoystickController::instance->retentionData.find("retention_rewards"), std::string::npos);
    // One entry for each of the four files written in SetUp, the song library included, though
    // that one is not downloaded here.
    EXPECT_EQ(JoystickConfigs::hashNew["catalog"].Count(), 4);
    EXPECT_FALSE(store.HasKey("hash")) << "only a comparison writes the catalogue";
    EXPECT_EQ(analytics.EventsNamed("02_Splashscreen").size(), 1u);
    EXPECT_TRUE(analytics.EventsNamed("Joystick_request_error").empty());
}

TEST_F(StartupCheckTest, AStoredCatalogueEqualToTheFreshOneWritesNothingButDownloadsWhatIsMissing) {
    const std::string catalogue = FetchCatalogue();
    StartWithStoredCatalogue(catalogue);
    ASSERT_TRUE(RunUntilChecked());
    // Equal hashes say the service has not changed; this run still holds none of the three.
    EXPECT_EQ(Requests(), (std::vector<std::string>{
                              "GET /api/v1/env/catalog",
                              "POST /api/v1/config/default_settings/dynamic",
                              "POST /api/v1/config/legal/dynamic",
                              "POST /api/v1/config/109_retention_rewards/dynamic",
                          }));
    // The stored text must be the same character for character, not just equal in its hashes.
    EXPECT_EQ(store.GetString("hash"), catalogue);
    EXPECT_EQ(bar->totalRequestCount, 1 + 3);
    EXPECT_EQ(bar->successRequestCount(), 3);
    EXPECT_EQ(JoystickConfigs::SupportLink(), "https://help.example");
    EXPECT_EQ(JoystickConfigs::TermsLink(), "Terms");
}

TEST_F(StartupCheckTest, AStoredCatalogueDownloadsOnlyWhatTheRunDoesNotHold) {
    // Puts a configuration in memory before the start. Its text differs from the served one, so
    // the last check shows that the held value was neither fetched again nor overwritten.
    JoystickConfigs::dicoConfigs["legal"] = net::JsonNode::Parse(R"({"data": {"terms_of_services": "Held"}})").node;
    StartWithStoredCatalogue(FetchCatalogue());
    ASSERT_TRUE(RunUntilChecked());
    EXPECT_EQ(Requests(), (std::vector<std::string>{
                              "GET /api/v1/env/catalog",
                              "POST /api/v1/config/default_settings/dynamic",
                              "POST /api/v1/config/109_retention_rewards/dynamic",
                          }));
    // One for the bar's starting count and two for the configurations that are missing.
    EXPECT_EQ(bar->totalRequestCount, 1 + 2);
    EXPECT_EQ(bar->successRequestCount(), 2) << "the bar fills and hides";
    EXPECT_EQ(JoystickConfigs::TermsLink(), "Held");
}

TEST_F(StartupCheckTest, AChangedConfigurationUpdatesOnlyItsStoredHash) {
    // The order sets up the change: the old catalogue is fetched and stored, then the file is
    // rewritten, then the new catalogue is fetched for comparison.
    const std::string before = FetchCatalogue();
    StoreHash(before);
    Write("legal", R"({"about_clavora": "New text"})");
    const net::JsonNode fresh = net::JsonNode::Parse(FetchCatalogue()).node;
    requests.clear();
    server->Tally().Reset();
    StartApp();
    ASSERT_TRUE(RunUntilChecked());

    EXPECT_EQ(Requests().size(), 4u) << "the catalogue, then the three configurations this run lacks";
    const net::JsonNode saved = net::JsonNode::Parse(store.GetString("hash")).node;
    const net::JsonNode old = net::JsonNode::Parse(before).node;
    // The three catalogues are compared by position, so this relies on the service listing its
    // configurations in the same order each time.
    for (int i = 0; i < saved["catalog"].Count(); ++i) {
        const std::string name = saved["catalog"][i]["n"].AsString();
        SCOPED_TRACE(name);
        // The changed configuration must carry its new hash; the other entries must still have the
        // stored one.
        const std::string expected = name == "legal" ? fresh["catalog"][i]["h"].AsString()
                                                     : old["catalog"][i]["h"].AsString();
        EXPECT_EQ(saved["catalog"][i]["h"].AsString(), expected);
    }
    EXPECT_NE(store.GetString("hash"), before);
}

TEST_F(StartupCheckTest, AFailedCatalogueWithAStoredOneWritesNothing) {
    const std::string catalogue = FetchCatalogue();
    StoreHash(catalogue);
    requests.clear();
    server->Tally().Reset();
    // The fault is used up by one request, so the catalogue fails once and the configurations
    // after it are answered normally.
    server->Faults().FailNext(localcloud::FaultInjector::CatalogTarget(), 1, localcloud::Fault::WithStatus(503));
    StartApp();
    ASSERT_TRUE(RunUntilChecked());
    EXPECT_EQ(store.GetString("hash"), catalogue);
    // A failed catalogue does not stop the start-up: with nothing held in memory, the three
    // configurations are still requested.
    EXPECT_EQ(Requests().size(), 4u) << "the failed catalogue, then the three configurations";
    const auto reports = analytics.EventsNamed("Joystick_request_error");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]->properties.GetString("config"), "hash data");
}

TEST_F(StartupCheckTest, FailingStartUpConfigurationsAreReportedOnceEachAndTheBarStaysShort) {
    // Ten faults per name are more than the single request expected, so a repeated request would
    // fail as well and show up in the count.
    for (const char* name : {"default_settings", "legal", "109_retention_rewards"})
        server->Faults().FailNext(name, 10, localcloud::Fault::Garbage());
    StartApp();
    ASSERT_TRUE(RunUntilChecked());
    EXPECT_EQ(Requests().size(), 4u) << "the catalogue and one request each";
    const auto reports = analytics.EventsNamed("Joystick_request_error");
    ASSERT_EQ(reports.size(), 3u);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // second report is for legal because the configurations are requested in a fixed order.
    EXPECT_EQ(reports[1]->properties.GetString("ErrorType").rfind("URL is , HandleError is config is legal,  error is "
                                                                  "answer is not JSON",
                                                                  0),
              0u);
    // Failures leave the success count at zero while the total keeps its three added requests, so
    // the bar does not fill.
    EXPECT_EQ(bar->successRequestCount(), 0);
    EXPECT_EQ(bar->totalRequestCount, 4);
    EXPECT_EQ(JoystickConfigs::SupportLink(), "") << "no fallback configured in this run";
    EXPECT_TRUE(JoystickConfigs::dicoConfigs.empty());
}

TEST_F(StartupCheckTest, ASongListThatCannotBeHadOpensTheNoConnectionPageWhoseRetryLoadsIt) {
    Write("song_library", R"({"songs": [{"id": "ode", "title": "Ode", "action_link": "song_ode"}]})");
    server->Faults().FailNext("song_library", 6, localcloud::Fault::WithStatus(503));  // the first load and its recalls
    StartApp(true);
    ASSERT_TRUE(RunUntilScene("No Joystick Connection")) << "not left on a blank start page";
    EXPECT_EQ(rt->Find("Status")->GetComponent<engine::Text>()->text, UI_pageNoJoystick::kMessage);
    // Six requests use up the six planned faults: one load and five recalls. The next request,
    // made by the retry, gets the real answer.
    EXPECT_EQ(server->Tally().Count("song_library"), 6);

    Click("RetryButton");
    // Read before another frame runs, so the button must be disabled within the click itself.
    EXPECT_FALSE(rt->Find("RetryButton")->GetComponent<engine::Button>()->interactable) << "one load at a time";
    ASSERT_TRUE(RunUntilScene("Landing screen"));
    ASSERT_EQ(JoystickController::instance->songsModel.data.songs.size(), 1u);
    EXPECT_EQ(JoystickController::instance->songsModel.data.songs[0].id, "ode");
}

TEST_F(StartupCheckTest, WithTheServiceGoneTheBundledSongsPlayOffline) {
    // Far more faults than the test sends requests, so the song library stays unavailable
    // throughout.
    server->Faults().FailNext("song_library", 1000, localcloud::Fault::WithStatus(503));
    StartApp(true);
    ASSERT_TRUE(RunUntilScene("No Joystick Connection"));
    // A retry against the dead service ends on the same page, saying so.
    Click("RetryButton");
    // The scene stays the same after a failed retry, so RunUntilScene could not tell when it is
    // over; the status text is watched instead.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end &&
           rt->Find("Status")->GetComponent<engine::Text>()->text != UI_pageNoJoystick::kStillNothing) {
        rt->Frame(kFrame);
        http.Client().Wait(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(rt->Find("Status")->GetComponent<engine::Text>()->text, UI_pageNoJoystick::kStillNothing);
    EXPECT_EQ(rt->ActiveScene().name(), "No Joystick Connection");
    // Six requests from the first load and six from the retry.
    EXPECT_EQ(server->Tally().Count("song_library"), 12) << "a retry has its own recalls";

    Click("OfflineButton");
    ASSERT_TRUE(RunUntilScene("Landing screen"));
    const auto& songs = JoystickController::instance->songsModel.data.songs;
    ASSERT_GT(songs.size(), 3u) << "the songs that come with the app";
    ASSERT_NE(EmbeddedCloud::Server(), nullptr);
    // Going offline moves both the API address and the cover address to the embedded server, so
    // later requests go there.
    EXPECT_EQ(JoystickController::instance->baseEndPoint, EmbeddedCloud::Server()->ApiBaseUrl());
    EXPECT_EQ(JoystickConfigs::assetStorageUrl, EmbeddedCloud::Server()->CoversUrl());
    EXPECT_EQ(server->Tally().Count("song_library"), 12) << "the dead service is not asked again";

    // A bundled song's notes come from the same place.
    bool notes = false;
    // The task runs on the controller's object and needs frames to advance. Its callback sets a
    // local flag by reference, and the loop below keeps stepping until that is set or ten seconds
    // have passed.
    rt->Find("JoystickController")
        ->GetComponent<JoystickController>()
        ->StartTask(JoystickController::instance->RequireSong(
            songs[0].action_link, [&](const Joystick::CallBack&) { notes = true; }, nullptr, false));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!notes && std::chrono::steady_clock::now() < until) {
        rt->Frame(kFrame);
        http.Client().Wait(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(notes);
    // The song is stored under its action link, the same name it was requested by.
    EXPECT_TRUE(JoystickConfigs::dicoSongs.contains(songs[0].action_link));
}

}  // namespace
