// One frame of the falling-notes scene while a song plays (physics steps, zone reactions,
// clock), with 20,000 bars in the scene: sparse (a few dozen in the visible zone) and dense
// (about 2,000 in the visible zone).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "app/content/JoystickConfigs.h"
#include "app/core/audio/NotefallAudio.h"
#include "app/core/notes/NotefallController.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/core/session/GameManager.h"
#include "app/scenes/ScreenPianoScene.h"
#include "engine/audio/PianoSampleBank.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

constexpr int kBars = 20000;

std::string Song(double notesPerSecond) {
    std::mt19937 rng(11);
    std::string items;
    const double tempo = 480;
    for (int i = 0; i < kBars; ++i) {
        if (i) items += ',';
        const int key = static_cast<int>(rng() % 88);
        items += "{\"StartTime\":" + std::to_string(i / notesPerSecond * tempo) + ",\"Channel\":" +
                 std::to_string(1 + (key < 40)) + ",\"Note\":\"" + engine::PianoSampleBank::KeyName(key) +
                 "\",\"Length\":0.2,\"Velocity\":90,\"Tempo\":480}";
    }
    return "{\"data\":{\"Items\":[" + items + "]}}";
}

void BM_NotefallFrame(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    // The bars travel 0.5 units a second and show 2.6 units ahead: 5.2 s of song on screen.
    const double notesPerSecond = static_cast<double>(state.range(0));
    engine::Runtime rt;
    engine::PhysicsWorld physics;
    rt.AddSystem(&physics);
    auto& gm = rt.CreateObject("Session").AddComponent<GameManager>();
    gm.gameMode = GameMode::ScreenPiano;
    Joystick::PianoSong entry;
    entry.stretch_factor = 960;
    JoystickConfigs::SetPlaySettings(entry);
    JoystickConfigs::currentSongId = "bench";
    JoystickConfigs::dicoSongs["bench"] = net::JsonNode::Parse(Song(notesPerSecond)).node;
    scenes::ScreenPianoSettings settings;
    for (int i = 0; i < 88; ++i) {
        Sound s;
        s.name = engine::PianoSampleBank::KeyName(i);
        settings.pianoSounds.push_back(s);
    }
    scenes::RegisterScreenPiano(rt, settings);
    rt.LoadScene(scenes::kScreenPianoScene);
    for (int i = 0; i < 12; ++i) rt.Frame(1.0 / 60);
    NotefallPlayer& player = *NotefallPlayer::instance;
    player.ResetNotefall();
    player.StartPlay();
    for (int i = 0; i < 60 * 8; ++i) rt.Frame(1.0 / 60);  // well into the song
    for (auto _ : state) rt.Frame(1.0 / 60);
    state.counters["bars"] = static_cast<double>(NotefallController::instance->listLeftHandNotes.size() +
                                                 NotefallController::instance->listRightHandNotes.size());
    state.counters["bars_in_visible_zone"] = notesPerSecond * 5.2;
    rt.RemoveSystem(&physics);
}
BENCHMARK(BM_NotefallFrame)->Arg(10)->Arg(385)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
