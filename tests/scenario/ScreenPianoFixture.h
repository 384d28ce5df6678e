/*
 * Builds a complete falling-notes scene in memory and steps it by hand, a sixtieth of a second per
 * frame. A list of Note values becomes song JSON, stored in JoystickConfigs under the current song
 * id; once the scene is up, sounded notes are collected with their times. Build must come first,
 * because the accessors dereference singletons of the loaded scene. Several settings and device
 * pointers are static, so TearDown resets the mixer and vibration, and a test may call TearDown
 * and Build again for another run.
 */
#pragma once
// A headless "ScreenPiano" scene on the virtual clock: real physics, real mixer (recorded),
// short tones for the 88 notes, and a song given as items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/account/PreferencesManager.h"
#include "app/content/JoystickConfigs.h"
#include "app/core/batches/GridTransition.h"
#include "app/core/audio/NotefallAudio.h"
#include "app/core/notes/NotefallController.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/core/session/GameManager.h"
#include "app/scenes/ScreenPianoScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/PianoSampleBank.h"
#include "engine/audio/RecorderOutput.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenSystem.h"
#include "sdk/device/Vibration.h"

namespace scenario {

// The start is in song units and the length in seconds. Tempo is units per second, so at 480 a
// start of 240 is due half a second into the song.
struct Note {
    float start;
    int channel;
    std::string name;
    float length;
    float tempo = 480;
    int velocity = 100;
};

// Names go into the JSON unescaped, so they must hold no quotes or backslashes. An empty list
// gives an empty Items array.
inline std::string SongJson(const std::vector<Note>& notes) {
    std::string items;
    for (const Note& n : notes) {
        if (!items.empty()) items += ",";
        items += "{\"StartTime\":" + std::to_string(n.start) + ",\"Channel\":" + std::to_string(n.channel) +
                 ",\"Note\":\"" + n.name + "\",\"Length\":" + std::to_string(n.length) +
                 ",\"Velocity\":" + std::to_string(n.velocity) + ",\"Tempo\":" + std::to_string(n.tempo) + "}";
    }
    return "{\"data\":{\"Items\":[" + items + "]}}";
}

class ScreenPianoFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    // The audio system is built on this mixer, so the mixer is declared first and destroyed last.
    engine::AudioMixer mixer{48000};
    engine::RecorderOutput recorder;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<engine::PhysicsWorld> physics;
    std::unique_ptr<engine::AudioSystem> audio;
    std::unique_ptr<engine::InputSystem> input;
    std::unique_ptr<engine::TweenSystem> tweens;
    sdk::RecordingVibration vibration;
    struct Sounded {
        std::string name;
        double at;
    };
    std::vector<Sounded> sounded;
    float noteGap = 0;  // the song's note gap in seconds, set before Build

    // Systems leave the runtime before they are destroyed, and the runtime goes before them. The
    // check on rt lets this run before the first Build or twice in a row. The sounded list is
    // kept, so a test that builds again clears it itself.
    void TearDown() override {
        if (rt) {
            rt->RemoveSystem(audio.get());
            rt->RemoveSystem(tweens.get());
            rt->RemoveSystem(input.get());
            rt->RemoveSystem(physics.get());
        }
        rt.reset();
        audio.reset();
        tweens.reset();
        input.reset();
        physics.reset();
        sdk::Vibration::SetCurrent(nullptr);
        engine::AudioSystem::SetMixer(nullptr);
    }

    // Builds the scene for the song and runs its start-up sequence.
    void Build(const std::vector<Note>& notes, float stretchFactor = 480, int keyboardSize = 0,
               GameMode mode = GameMode::ScreenPiano) {
        engine::AudioSystem::SetMixer(&mixer);
        mixer.AddOutput(&recorder);
        rt = std::make_unique<engine::Runtime>();
        physics = std::make_unique<engine::PhysicsWorld>();
        audio = std::make_unique<engine::AudioSystem>(mixer);
        input = std::make_unique<engine::InputSystem>();
        tweens = std::make_unique<engine::TweenSystem>();
        sdk::Vibration::SetCurrent(&vibration);
        rt->AddSystem(physics.get());
        rt->AddSystem(input.get());
        rt->AddSystem(tweens.get());
        rt->AddSystem(audio.get());
        // This preference is static, so it is written on each Build to keep one test's keyboard
        // size out of the next.
        PreferencesManager::user.keyboardSize = keyboardSize;
        auto& gm = rt->CreateObject("Session").AddComponent<GameManager>();
        gm.gameMode = mode;
        gm.style = Style::Performance;
        Joystick::PianoSong entry;
        entry.stretch_factor = stretchFactor;
        entry.gap_length_in_sec = noteGap;
        JoystickConfigs::SetPlaySettings(entry);
        JoystickConfigs::currentSongId = "song";
        JoystickConfigs::dicoSongs["song"] = net::JsonNode::Parse(SongJson(notes)).node;
        scenes::ScreenPianoSettings settings;
        for (int i = 0; i < 88; ++i) {
            Sound s;
            s.name = engine::PianoSampleBank::KeyName(i);
            auto clip = std::make_shared<engine::AudioClip>();
            clip->sampleRate = 48000;
            clip->channels = 1;
            // 4800 samples at 48000 a second make a tone of 0.1 s.
            clip->samples.assign(4800, 0.2f);
            s.clip = clip;
            settings.pianoSounds.push_back(std::move(s));
        }
        scenes::RegisterScreenPiano(*rt, settings);
        rt->LoadScene(scenes::kScreenPianoScene);
        Frames(12);
        // The intro zoom ends when play starts (as the play-start sequence does).
        if (GridTransition::instance) GridTransition::instance->isIntro = false;
        // Added after the start-up frames, so the list holds notes sounded from here on.
        NotefallAudio::instance->onNoteSounded.push_back(
            [this](const std::string& name, double at) { sounded.push_back({name, at}); });
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt->Frame(kFrame);
    }
    // Plays until the song has ended (or the frame limit), returning the play start time.
    double PlayToEnd(float speed = 1, int limit = 60 * 120) {
        // The start time is read before the first frame runs. The default limit of 7200 frames is
        // 120 s of virtual time; the return value is the same when it runs out, so callers check
        // IsSongReachedEnd.
        player().SetTempo(speed);
        player().ResetNotefall();
        player().StartPlay();
        double t0 = engine::Time::fixedTime;
        for (int i = 0; i < limit && !player().IsSongReachedEnd; ++i) rt->Frame(kFrame);
        return t0;
    }
    NotefallController& controller() { return *NotefallController::instance; }
    NotefallPlayer& player() { return *NotefallPlayer::instance; }
    // The name must be one the controller knows, since at() throws on a missing key.
    NotefallKey& key(const std::string& name) { return *controller().dicoKeys.at(name); }
};

}  // namespace scenario
