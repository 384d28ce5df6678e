#pragma once
// The whole desktop app in a window on a private Xvfb display (the window tests' XvfbTest,
// tests/platform/desktop/window/XvfbTest.h): software renderer, no vsync, the silent "dummy"
// audio driver, plain tones for the piano, and a scratch data directory. Helpers act as a
// learner does, through SDL's own event queue: clicks at a button's centre, keys by position.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/core/playback/NotefallPlayer.h"
#include "app/desktop/DesktopApp.h"
#include "app/library/SongItemProperties.h"
#include "engine/ui/UiTestDriver.h"
#include "app/play/Key.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/play/UI_PopUpScreenManager.h"
#include "app/scenes/ScreenPianoScene.h"
#include "engine/audio/PianoSampleBank.h"
#include "engine/settings/DataDirectory.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTestDriver.h"
#include "platform/desktop/window/XvfbTest.h"
#include "support/TempDir.h"

namespace desktop_app_test {


// 88 steady tones "A0" ... "C8", one shared clip. The live device plays in wall-clock time,
// which on a loaded machine runs far ahead of the stepped frames, so they last long enough that
// a held or pedalled note is still sounding when a test looks.
inline std::vector<Sound> Tones(int sampleRate, double seconds = 30.0) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->sampleRate = sampleRate;
    clip->channels = 1;
    clip->samples.assign(static_cast<size_t>(sampleRate * seconds), 0.2f);
    std::vector<Sound> sounds;
    for (int i = 0; i < engine::PianoSampleBank::kKeyCount; ++i) {
        Sound s;
        s.name = engine::PianoSampleBank::KeyName(i);
        s.clip = clip;
        sounds.push_back(std::move(s));
    }
    return sounds;
}

class DesktopAppTest : public window_test::XvfbTest {
  protected:
    void SetUp() override {
        UseDisplay();
        if (IsSkipped() || HasFatalFailure()) return;
        engine::DataDirectory::Override(data_.Path());
    }

    void TearDown() override {
        app_.reset();
        engine::DataDirectory::Override({});
    }

    // Opens the app; `midiIn` as --midi-in gives it.
    void Open(const std::string& midiIn = "") {
        DesktopAppOptions options;
        options.window.vsync = false;
        options.window.softwareRenderer = true;
        options.window.width = windowSize_.x;
        options.window.height = windowSize_.y;
        options.pianoSounds = Tones(options.audio.sampleRate);
        options.midiIn = midiIn;
        DesktopApp::OpenResult opened = DesktopApp::Open(options, messages_);
        ASSERT_TRUE(opened.app) << messages_.str();
        app_ = std::move(opened.app);
    }

    // Steps frames of 1/60 s until `done` holds, at most `seconds` of app time.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10) {
        for (int frames = static_cast<int>(seconds * 60); frames > 0 && !done(); --frames)
            if (!app_->Step(1.0 / 60)) break;
        return done();
    }
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) app_->Step(1.0 / 60);
    }
    [[nodiscard]] std::string SceneName() { return app_->Runtime().ActiveScene().name(); }
    bool OpenScene(const std::string& name) {
        return StepUntil([&] { return SceneName() == name; }, 30);
    }

    // A left click at the centre of the widget, as the window system reports it.
    void ClickWidget(const engine::Component& widget) {
        const auto centre = engine::UiTestDriver::CenterOf(widget);
        ASSERT_TRUE(centre) << widget.gameObject().name << " has no rect";
        ClickAt(*centre);
    }
    // A left click at a point of the UI's screen (y up), as the window system reports it.
    void ClickAt(engine::Vector2 point) {
        const desktop::ScreenMapping& m = app_->Shell().Window().Mapping();
        const int x = static_cast<int>(point.x / m.ScaleX());
        const int y =
            static_cast<int>((static_cast<float>(m.drawableHeight) - point.y) / m.ScaleY());
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = app_->Shell().Window().Id();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
            StepFrames(2);
        }
    }
    // Clicks the button on the object of that name.
    void Click(const std::string& objectName) {
        engine::SceneObject* object = app_->Runtime().Find(objectName);
        ASSERT_NE(object, nullptr) << objectName << " is not on the page " << SceneName();
        auto* button = object->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << objectName;
        ClickWidget(*button);
    }

    // A key at its position on the keyboard (a US-layout scancode), down or up.
    void PushKey(SDL_Scancode scancode, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = app_->Shell().Window().Id();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // The dashboard, by clicks: a first start lands on the first tutorial, whose start button
    // leads there; later starts open it directly.
    void OpenDashboard() {
        ASSERT_TRUE(StepUntil([this] { return SceneName() == "Landing screen" || SceneName() == "DASHBOARD"; }, 30))
            << SceneName();
        if (SceneName() == "Landing screen") {
            ASSERT_NO_FATAL_FAILURE(Click("Link: Start"));
        }
        ASSERT_TRUE(OpenScene("DASHBOARD")) << SceneName();
    }

    // A song on the dashboard's first page, by a click on its play button; its notes download and
    // the pre-calibration page opens.
    void TapFirstSong() {
        SongItemProperties* item = nullptr;
        ASSERT_TRUE(StepUntil([&] {
            for (SongItemProperties* p : app_->Runtime().FindObjectsOfType<SongItemProperties>())
                if (!item && p->nextSceneBtn && engine::UiTestDriver::IsReachable(*p->nextSceneBtn)) item = p;
            return item != nullptr;
        })) << "no song on the dashboard";
        ASSERT_NO_FATAL_FAILURE(ClickWidget(*item->nextSceneBtn.Get()));
        ASSERT_TRUE(OpenScene("Pre-Calibration")) << SceneName();
    }

    // The song of that id on the dashboard page shown, by a click on its play button.
    void TapSong(const std::string& id) {
        SongItemProperties* item = nullptr;
        ASSERT_TRUE(StepUntil([&] {
            for (SongItemProperties* p : app_->Runtime().FindObjectsOfType<SongItemProperties>())
                if (!item && p->PianoSong.id == id && p->nextSceneBtn &&
                    engine::UiTestDriver::IsReachable(*p->nextSceneBtn))
                    item = p;
            return item != nullptr;
        })) << id << " is not on the dashboard page shown";
        ASSERT_NO_FATAL_FAILURE(ClickWidget(*item->nextSceneBtn.Get()));
        ASSERT_TRUE(OpenScene("Pre-Calibration")) << SceneName();
    }

    // From the first page to the on-screen piano's song popup, by clicks: a song on the
    // dashboard (the first one there, or the song `id` of the first page), then the way to the
    // on-screen piano.
    void OpenOnScreenPiano(const std::string& id = "") {
        ASSERT_NO_FATAL_FAILURE(OpenDashboard());
        if (id.empty()) {
            ASSERT_NO_FATAL_FAILURE(TapFirstSong());
        } else {
            ASSERT_NO_FATAL_FAILURE(TapSong(id));
        }
        ASSERT_NO_FATAL_FAILURE(Click("Link: On-screen piano"));
        ASSERT_TRUE(OpenScene(scenes::kScreenPianoScene)) << SceneName();
        ASSERT_TRUE(StepUntil([] {
            return NotefallPlayer::instance && UI_PopUpScreenManager::Instance() &&
                   UI_PopUpScreenManager::Instance()->_startBtn;
        }));
        StepFrames(12);
    }

    // From the first page to the playing song: the on-screen piano, then the song popup's start
    // button.
    void PlayOnScreenPiano() {
        ASSERT_NO_FATAL_FAILURE(OpenOnScreenPiano());
        ASSERT_NO_FATAL_FAILURE(ClickWidget(*UI_PopUpScreenManager::Instance()->_startBtn.Get()));
        ASSERT_TRUE(StepUntil([] {
            return NotefallPlayer::instance && NotefallPlayer::instance->isPlaying;
        })) << "the song did not start";
    }

    // Steps until a bar is in the hit zone of a key on the screen whose note `playable` accepts
    // (asked again every frame); that note, or empty.
    std::string WaitForBarOn(const std::function<bool(const std::string&)>& playable,
                             double seconds = 30) {
        std::string found;
        StepUntil(
            [&] {
                for (int i = 0; i < engine::PianoSampleBank::kKeyCount; ++i) {
                    const std::string n = engine::PianoSampleBank::KeyName(i);
                    ::Key* k = OnScreenKeyPress::KeyNamed(n);
                    if (k && k->IsHitZoneEntered && !k->IsKeyPresed && playable(n) &&
                        OnScreenKeyPress::ScreenPoint(*k)) {
                        found = n;
                        return true;
                    }
                }
                return false;
            },
            seconds);
        return found;
    }

    [[nodiscard]] static float Score() {
        return ScreenPiano_ScoreManager::Instance ? ScreenPiano_ScoreManager::Instance->CurrentScore
                                                  : -1;
    }

    // The window's size in points; a test sets it before Open.
    struct Size {
        int x = 1280, y = 720;
    } windowSize_;
    testing_support::TempDir data_;
    std::ostringstream messages_;
    std::unique_ptr<DesktopApp> app_;
};

}  // namespace desktop_app_test
