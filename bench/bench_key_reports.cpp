// One physics step of the on-screen piano with 10 bars in the hit zone and 10 keys held: every
// key receives every hit-zone report.
#include <benchmark/benchmark.h>

#include "app/content/JoystickConfigs.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/core/session/GameManager.h"
#include "app/jobs/AutoplayLearner.h"
#include "app/play/Key.h"
#include "app/scenes/ScreenPianoScene.h"
#include "engine/audio/PianoSampleBank.h"
#include "engine/input/InputSystem.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"

namespace {

// Builds a whole play scene in memory, brings a ten-note chord to the keys, presses a finger on
// each of them, and times single frames in that state. The song comes from a JSON string placed in
// the shared song table, and the scene is registered and loaded only after that table and the play
// settings are filled. Frames run between the stages because loading, falling bars and touches
// take effect as frames pass.
void BM_HeldChordStep(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Runtime rt;
    engine::PhysicsWorld physics;
    engine::InputSystem input;
    engine::TweenSystem tweens;
    rt.AddSystem(&physics);
    rt.AddSystem(&input);
    rt.AddSystem(&tweens);
    rt.CreateObject("Session").AddComponent<GameManager>().gameMode = GameMode::ScreenPiano;
    Joystick::PianoSong entry;
    entry.stretch_factor = 960;
    JoystickConfigs::SetPlaySettings(entry);
    const char* chord[10] = {"C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5", "D5", "E5"};
    std::string items;
    for (const char* n : chord) {
        if (!items.empty()) items += ',';
        // All ten notes share start time 0 and one length, so their bars arrive together.
        items += std::string("{\"StartTime\":0,\"Channel\":1,\"Note\":\"") + n +
                 "\",\"Length\":600,\"Velocity\":90,\"Tempo\":480}";
    }
    JoystickConfigs::currentSongId = "chord";
    JoystickConfigs::dicoSongs["chord"] = net::JsonNode::Parse("{\"data\":{\"Items\":[" + items + "]}}").node;
    scenes::ScreenPianoSettings settings;
    for (int i = 0; i < 88; ++i) {
        Sound s;
        s.name = engine::PianoSampleBank::KeyName(i);
        settings.pianoSounds.push_back(s);
    }
    scenes::RegisterScreenPiano(rt, settings);
    rt.LoadScene(scenes::kScreenPianoScene);
    for (int i = 0; i < 12; ++i) rt.Frame(1.0 / 60);
    NotefallPlayer::instance->StartPlay();
    for (int i = 0; i < 60 * 3; ++i) rt.Frame(1.0 / 60);  // the chord is in the hit zone
    // Each touch gets its own finger number, 1 to 10, so the presses count as separate fingers
    // held at once.
    int finger = 1;
    for (const char* n : chord) {
        Key* k = AutoplayLearner::OnScreenKey(n);
        engine::Vector3 s = engine::Camera::main->WorldToScreenPoint(AutoplayLearner::TouchPoint(*k));
        input.PressTouch(finger++, {s.x, s.y});
    }
    for (int i = 0; i < 5; ++i) rt.Frame(1.0 / 60);
    // Reported as a counter beside the timing: a value below 10 shows that the run did not measure
    // the full chord.
    int held = 0;
    for (const char* n : chord) held += AutoplayLearner::OnScreenKey(n)->IskeyOnHold ? 1 : 0;
    for (auto _ : state) rt.Frame(0.02);  // exactly one physics step a frame
    state.counters["keys_held"] = held;
    // The systems are declared after the runtime and so are destroyed before it; removing them
    // here keeps it from holding pointers to dead objects.
    rt.RemoveSystem(&tweens);
    rt.RemoveSystem(&input);
    rt.RemoveSystem(&physics);
}
// The fixed count makes 2000 steps of 0.02 s, 40 s of scene time, and spares the long setup from
// being repeated while the library searches for a count.
BENCHMARK(BM_HeldChordStep)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
