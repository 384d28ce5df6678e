// The song-list load over loopback: an in-process local cloud serves a song library of 200
// entries; each iteration runs the app's load from the request to the mapped SongsModel, frames
// driven as fast as the answer allows, with and without compressed answers. A second case maps an answer already in memory, to show
// what parsing and mapping cost by themselves.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "app/content/ExternalLinks.h"
#include "app/content/JoystickConfigs.h"
#include "app/content/JoystickController.h"
#include "app/content/SongListLoader.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "engine/settings/DataDirectory.h"
#include "localcloud/CloudServer.h"
#include "net/JsonMapper.h"
#include "sdk/http/HttpSystem.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kSongs = 200;
constexpr const char* kKey = "BenchBenchBenchBenchBenchBench00";

// Writes the song library as JSON text, with the entry's index worked into its id, title, artist,
// file names and link: entry 7 becomes "song-7" with cover "cover_7.png". The text is used in two
// ways: the rig saves it as the server's content file, and the mapping benchmark embeds it in a
// ready answer.
std::string SongLibrary(int count) {
    std::string songs;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        if (i) songs += ",\n";
        songs += R"({"category_id": "classics", "id": "song-)" + n + R"(", "title": "Song number )" + n +
                 R"(", "artist": "Composer )" + n + R"(", "difficulty": 2.5, "cover_image": "cover_)" + n +
                 R"(.png", "stretch_factor": 1.2, "action_link": "song_)" + n +
                 R"(", "youtube_link": "https://video.example/watch?v=abc)" + n +
                 R"(", "midi_delay": 0.25, "youtube_delay": 1.5, "song_preview_snippet": "preview_)" + n +
                 R"(.mp3", "rh_difficulty": 2, "lh_difficulty": 3, "default_tempo": 100, "default_rh_vis": true,
                 "default_lh_vis": true, "default_rh_audio": true, "default_lh_audio": false, "default_yt_vis": true,
                 "default_yt_audio": false, "default_play_layout_right": true, "yt_scale_x": 1, "yt_scale_y": 1,
                 "yt_scale_z": 1, "yt_transparency_alpha_value": 200, "yt_size": 0.8, "gap_length_in_sec": 0.5,
                 "norm_tile_per_second_easy": 2, "norm_tile_per_second_medium": 3,
                 "slider_value_set_by_joystick_easy": 0.4, "slider_value_set_by_joystick_medium": 0.6,
                 "training_delta": 0.1})";
    }
    return "{\"songs\": [\n" + songs + "\n]}";
}

// Holds a running local server and the app objects that load from it. Members are destroyed in
// reverse order of declaration, so the runtime and its components go first, then the HTTP system,
// the server, and last the temporary directory that the server's content lives in. Keep that order
// when adding members.
struct Rig {
    Rig() {
        engine::Log::SetConsoleEnabled(false);
        std::filesystem::create_directories(dir / "content" / "covers");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the server starts.
        std::ofstream(dir / "content" / "song_library.json") << SongLibrary(kSongs);
        engine::DataDirectory::Override(dir / "data");
        localcloud::CloudServerOptions options;
        options.contentDir = dir / "content";
        options.apiKey = kKey;
        server = std::make_unique<localcloud::CloudServer>(std::move(options));
        (void)server->Start();
        // Filled in after the server has started, because the client's address is read from the
        // server itself. The key is the same one the server was given.
        LinkSettings links;
        links.joystickServer = server->ApiBaseUrl();
        links.productionKey = kKey;
        ExternalLinks::Apply(links);
        runtime.AddSystem(&http);
        sdk::HttpSystem::SetCurrent(&http);
        client = &runtime.CreateObject("JoystickController").AddComponent<JoystickController>();
        runtime.CreateObject("JoystickConfigs").AddComponent<JoystickConfigs>().silenceConsoleLog = false;
        loader = &runtime.CreateObject("Intro").AddComponent<SongListLoader>();
        // One frame of zero length, so that work the new components do in their first frame stays
        // out of the timed loop.
        runtime.Frame(0.0);
    }
    // Runs before any member is destroyed, so the runtime and the global pointer both let go of
    // the HTTP system while it still exists.
    ~Rig() {
        runtime.RemoveSystem(&http);
        sdk::HttpSystem::SetCurrent(nullptr);
    }

    testing_support::TempDir dir;
    std::unique_ptr<localcloud::CloudServer> server;
    sdk::HttpSystem http;
    engine::Runtime runtime;
    JoystickController* client = nullptr;
    SongListLoader* loader = nullptr;
};

// Argument 0: the client offers every coding it can unpack (the local cloud then compresses);
// argument 1: it asks for the answer as it is, as the app does with the embedded local cloud.
void BM_SongListLoad(benchmark::State& state) {
    Rig rig;
    rig.client->acceptEncoding = state.range(0) ? "identity" : "";
    for (auto _ : state) {
        // Drops the payloads left by the previous iteration, so that each load begins from the
        // same state.
        rig.client->payloads.clear();
        rig.loader->Begin();
        // Waits up to 5 ms for network activity instead of spinning, then runs a frame so the app
        // side can take in what arrived. The frames pass zero time, so the game clock does not
        // advance while the request is pending.
        while (rig.loader->state() == SongListLoader::State::Requesting) {
            rig.http.Client().Wait(std::chrono::milliseconds(5));
            rig.runtime.Frame(0.0);
        }
        // Leaving the Requesting state does not by itself prove success, so the mapped model must
        // hold all 200 songs or the benchmark reports an error.
        if (rig.client->songsModel.data.songs.size() != static_cast<size_t>(kSongs)) {
            state.SkipWithError("song list not loaded");
            break;
        }
    }
    state.counters["songs"] = static_cast<double>(rig.client->songsModel.data.songs.size());
}
// Wall-clock time is used because much of a load is spent waiting on the server, which this
// thread's CPU time would not show.
BENCHMARK(BM_SongListLoad)->ArgName("identity")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The answer is assembled once, before the loop. Each iteration parses it and maps the node to a
// fresh model, and the release of both is timed too.
void BM_SongListMapOnly(benchmark::State& state) {
    const std::string answer = "{\"data\": " + SongLibrary(kSongs) + ", \"hash\": \"0123456789abcdef\"}";
    for (auto _ : state) {
        const net::JsonNode node = JoystickController::ParseData(answer);
        auto model = net::JsonMapper::FromJson<Joystick::SongsModel>(node);
        benchmark::DoNotOptimize(model.data.songs.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(answer.size()));
}
BENCHMARK(BM_SongListMapOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
