/*
 * Brings up a complete real-piano play scene in one call and gives tests direct access to its live
 * objects. BuildRealPiano first connects the mixer, the engine systems and the recording client,
 * then writes the session, the joystick settings and the song statics, and loads the scene last.
 * The scene's components are reached through their static instances or by searching the runtime,
 * so the accessors need a built scene. Notes that sound come back through a callback into the
 * sounded list, where tests can compare names and times.
 */
#pragma once
// The real-piano play scenes ("Calibration + Notefall" and "... Training") on the virtual clock,
// with everything the on-screen piano fixture provides (real physics, recorded mixer, short
// tones, the song given as items) and the analytics sender on a recording client.
#include <string>

#include "app/play/GameStart.h"
#include "app/play/LetsClavoraCountDown.h"
#include "app/play/RealPiano_ScoreManager.h"
#include "app/play/TrainingMode.h"
#include "app/play/UI_PopUpScreenManager.h"
#include "app/play/UI_pageARmenu.h"
#include "app/scenes/RealPianoScene.h"
#include "app/services/AmplitudeController.h"
#include "app/services/StoreSong.h"
#include "app/video/YTControl.h"
#include "engine/ui/Button.h"
#include "sdk/analytics/RecordingAnalyticsClient.h"
#include "tests/scenario/ScreenPianoFixture.h"

namespace training_test {

class RealPianoSceneFixture : public scenario::ScreenPianoFixture {
protected:
    sdk::RecordingAnalyticsClient client;

    // The client is a member of this fixture while the sender's pointer to it is static, so the
    // pointer is cleared before the fixture goes. Clearing it after the base teardown keeps the
    // client in place for events sent during that teardown.
    void TearDown() override {
        ScreenPianoFixture::TearDown();
        AmplitudeController::UseClient(nullptr);
    }

    // Builds the scene for the song (the entry gives delays and training targets) and runs its
    // first frames. Style and difficulty follow the scene: Performance / Real, or Training / diff.
    void BuildRealPiano(const std::vector<scenario::Note>& notes, const char* scene, GameDiff diff,
                        Joystick::PianoSong entry = {}) {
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
        PreferencesManager::user.keyboardSize = 0;
        // Installed before the sender component exists, so that events from its startup onwards go
        // to the recording.
        AmplitudeController::UseClient(&client);
        rt->CreateObject("AmplitudeController").AddComponent<AmplitudeController>();
        auto& gm = rt->CreateObject("Session").AddComponent<GameManager>();
        // Only an exact match counts as training. With another scene name the diff argument is
        // ignored: Easy becomes Real.
        const bool training = std::string(scene) == scenes::kRealPianoTrainingScene;
        gm.gameMode = GameMode::RealPiano;
        gm.style = training ? Style::Training : Style::Performance;
        gm.gameDiff = training ? diff : GameDiff::Real;
        // These two values replace what the caller put in the entry. Both the session and the
        // joystick settings receive the entry afterwards, so they agree on the gap.
        entry.stretch_factor = 480;
        entry.gap_length_in_sec = noteGap;
        gm.CurrentSelectedSong = entry;
        JoystickConfigs::SetPlaySettings(entry);
        JoystickConfigs::currentSongId = "song";
        JoystickConfigs::dicoSongs["song"] = net::JsonNode::Parse(scenario::SongJson(notes)).node;
        StoreSong::category = "pop";
        StoreSong::songName = "Scales";
        scenes::RealPianoSettings settings;
        // One clip for each of the 88 keys: 4800 samples at 48000 a second make a constant tone of
        // 0.1 s.
        for (int i = 0; i < 88; ++i) {
            Sound s;
            s.name = engine::PianoSampleBank::KeyName(i);
            auto clip = std::make_shared<engine::AudioClip>();
            clip->sampleRate = 48000;
            clip->channels = 1;
            clip->samples.assign(4800, 0.2f);
            s.clip = clip;
            settings.pianoSounds.push_back(std::move(s));
        }
        scenes::RegisterRealPiano(*rt, settings);
        scenes::RegisterRealPianoTraining(*rt, settings);
        rt->LoadScene(scene);
        Frames(12);
        // Hooked up after the first twelve frames because the instance is used without a check and
        // must exist by then. Notes sounding during those frames are not in the list.
        NotefallAudio::instance->onNoteSounded.push_back(
            [this](const std::string& name, double at) { sounded.push_back({name, at}); });
    }

    engine::Button& StartButton() { return *rt->Find("StartButton")->GetComponent<engine::Button>(); }
    LetsClavoraCountDown& CountDown() { return *rt->FindObjectOfType<LetsClavoraCountDown>(); }
    YTControl& Video() { return *YTControl::instance; }
    TrainingMode& Training() { return *TrainingMode::instance; }
    double Now() const { return engine::Time::time; }
};

}  // namespace training_test
