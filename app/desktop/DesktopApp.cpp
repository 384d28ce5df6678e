#include "app/desktop/DesktopApp.h"

#include <ostream>

#include "app/content/JoystickConfigs.h"
#include "app/core/audio/SoundLibrary.h"
#include "app/core/session/GameManager.h"
#include "app/desktop/MidiSettingsPanel.h"
#include "app/desktop/PageCamera.h"
#include "app/desktop/PlayHud.h"
#include "app/jobs/RenderAudioJob.h"
#include "app/jobs/SongDocumentFile.h"
#include "app/jobs/SongEntry.h"
#include "app/play/RealPianoKeys.h"
#include "app/scenes/DashboardScene.h"
#include "app/scenes/SceneList.h"
#include "app/services/AmplitudeController.h"
#include "app/services/StoreSong.h"
#include "app/ui/ApplicationQuit.h"
#include "engine/audio/AudioSystem.h"
#include "engine/settings/DataDirectory.h"

namespace {

// The song to play until the learner picks one, as the song library sets it when a song is
// picked. Read before the window opens, so an unusable file is reported at once.
struct DefaultSong {
    Joystick::PianoSong entry;
    bool ok = false;
};

DefaultSong LoadDefaultSong(const std::filesystem::path& path, std::ostream& err) {
    net::JsonNode document;
    const std::string id = SongDocumentFile::LoadAsCurrentSong(
        path.empty() ? RenderAudioJob::DemoSong() : path, err, &document);
    if (id.empty()) return {};
    DefaultSong song{SongEntry::ForDocument(id, document), true};
    JoystickConfigs::SetPlaySettings(song.entry);
    return song;
}

}  // namespace

DesktopApp::OpenResult DesktopApp::Open(const DesktopAppOptions& options, std::ostream& err) {
    DefaultSong song = LoadDefaultSong(options.song, err);
    if (!song.ok) return {nullptr, 2};
    ApplicationQuit::Clear();
    std::unique_ptr<DesktopApp> app(new DesktopApp(options, err));
    app->defaultSong_ = song.entry;
    if (!app->OpenWindow(options)) return {nullptr, 2};

    scenes::SceneListSettings settings;
    const int rate = app->device_.Mixer().SampleRate();
    settings.screenPiano.pianoSounds =
        options.pianoSounds.empty() ? SoundLibrary::PianoSounds(rate) : options.pianoSounds;
    // As a phone starts: the song list first, then the page the learner left last (or the first
    // tutorial, which leads to the dashboard).
    settings.startup.firstPage.clear();
    scenes::StartApp(app->Runtime(), settings);
    PageCamera::Create(app->Runtime(), *app->shell_);
    app->OpenMidi(options.midiIn.empty() ? app->store_.GetString(kMidiInputKey) : options.midiIn);
    return {std::move(app), 0};
}

DesktopApp::DesktopApp(const DesktopAppOptions& options, std::ostream& err)
    : err_(err),
      device_(options.audio),
      mixer_(device_.Mixer().SampleRate()),
      world_(std::make_unique<World>(mixer_, device_.Mixer())),
      keys_(world_->input) {
    if (auto st = store_.Open(engine::DataDirectory::SettingsFile()); !st.ok)
        err_ << "clavora: settings: " << st.error << " (continuing without saved settings)\n";
    engine::SettingsStore::SetCurrent(&store_);
    engine::AudioSystem::SetMixer(&mixer_);
    // Without a usable audio device the device has said so once, and the app plays silently.
    // Analytics events are recorded in memory until a service client is configured.
    AmplitudeController::UseClient(&analytics_);
    World& w = *world_;
    for (engine::RuntimeSystem* s : std::initializer_list<engine::RuntimeSystem*>{
             &w.http, &w.physics, &w.input, &w.ui, &w.tweens, &w.audio})
        w.runtime.AddSystem(s);
    sdk::HttpSystem::SetCurrent(&w.http);
}

DesktopApp::~DesktopApp() {
    shell_.reset();
    keys_.ReleaseAll();
    World& w = *world_;
    for (engine::RuntimeSystem* s : std::initializer_list<engine::RuntimeSystem*>{
             &w.audio, &w.tweens, &w.ui, &w.input, &w.physics, &w.http})
        w.runtime.RemoveSystem(s);
    sdk::HttpSystem::SetCurrent(nullptr);
    world_.reset();
    engine::AudioSystem::SetMixer(nullptr);
    AmplitudeController::UseClient(nullptr);
    engine::SettingsStore::SetCurrent(nullptr);
}

bool DesktopApp::OpenWindow(const DesktopAppOptions& options) {
    auto opened = desktop::DesktopShell::Open(Runtime(), Input(), options.window);
    if (!opened.shell) {
        err_ << "clavora: " << opened.error << "\n"
             << "clavora: without a window, play headless: clavora --headless --play --autoplay "
                "(clavora --help lists the options)\n";
        return false;
    }
    shell_ = std::move(opened.shell);
    shell_->SetKeyListener(&piano_);
    shell_->AddFrameHook([this](double dt) { OnFrame(dt); });
    shell_->SetExitHook([this] { OnExit(); });
    return true;
}

void DesktopApp::OpenMidi(std::string input) {
    midiInput_ = input;
    midiError_.clear();
    if (input.empty()) return;
    desktop::MidiSource::OpenResult opened = desktop::MidiSource::Open(input);
    if (!opened.source) {
        midiError_ = opened.error;
        err_ << "clavora: MIDI keyboard \"" << input << "\": " << opened.error
             << " (playing without it; the PC keyboard and the mouse still play)\n";
        return;
    }
    midiIn_ = std::move(opened.source);
    midiConnected_ = midiIn_->IsConnected();
}

void DesktopApp::ChooseMidi(const std::string& input) {
    midi_.ReleaseAll();
    midiIn_.reset();
    midiConnected_ = false;
    store_.SetString(kMidiInputKey, input);
    // Kept at once, not only when the window closes.
    if (auto st = store_.Save(); !st.ok) err_ << "clavora: cannot save the settings: " << st.error << "\n";
    OpenMidi(input);
}

std::string DesktopApp::MidiStatus() const {
    if (midiInput_.empty()) return "No MIDI keyboard: the PC keyboard and the mouse play";
    if (!midiIn_) return "MIDI keyboard \"" + midiInput_ + "\": " + midiError_;
    if (midiIn_->IsConnected()) return "Playing with " + midiIn_->Name();
    return midiIn_->Name() + " is not connected; it plays as soon as it is there";
}

int DesktopApp::Run() {
    shell_->Run();
    return status_;
}

bool DesktopApp::Step(double dt) { return shell_->Step(dt); }

void DesktopApp::OnFrame(double dt) {
    device_.Update();
    if (ApplicationQuit::Requested()) shell_->RequestQuit();
    FollowScene();
    PollMidi(dt);
    piano_.FollowView();
    labels_.Update();
}

void DesktopApp::PollMidi(double dt) {
    std::vector<desktop::MidiEvent> events;
    bool connected = false;
    if (midiIn_) {
        events = midiIn_->Poll();
        // The source reports the keyboard going and coming back; keys held when it went come up.
        connected = midiIn_->IsConnected();
        if (connected != midiConnected_) {
            midiConnected_ = connected;
            if (!connected) midi_.ReleaseAll();
        }
    }
    midi_.OnFrame(dt, events, connected);
}

void DesktopApp::FollowScene() {
    // The default song is the selection until the learner picks one.
    if (!songChosen_) {
        if (GameManager* game = GameManager::Instance()) {
            songChosen_ = true;
            if (game->CurrentSelectedSong.id.empty()) {
                const Joystick::PianoSong& entry = defaultSong_;
                game->CurrentSelectedSong = entry;
                StoreSong::actionLink = entry.action_link;
                StoreSong::songName = entry.title;
                StoreSong::songArtist = entry.artist;
                StoreSong::category = entry.category_id;
                StoreSong::youtubeUrl = entry.youtube_link;
            }
        }
    }
    // The on-screen piano reached by a way that made no mode choice (a page link straight to
    // it) plays as the mode page's "on-screen piano" choice does: the performance style, which
    // ends the song with its results. A choice that was made is left alone.
    GameManager* game = GameManager::Instance();
    if (game && game->style == Style::Idle && Runtime().ActiveScene().name() == scenes::kScreenPianoScene) {
        game->gameMode = GameMode::ScreenPiano;
        game->style = Style::Performance;
        game->gameDiff = GameDiff::Idle;
    }
    if (!hud_ && (OnScreenKeyPress::KeyboardShown() || RealPianoKeys::instance))
        hud_ = &PlayHud::Create(piano_);
    if (!midiPanel_ && Runtime().ActiveScene().name() == scenes::kDashboardScene)
        if (engine::SceneObject* page = Runtime().Find("Page: Settings")) {
            MidiSettingsPanel::Hooks hooks;
            hooks.current = [this] { return midiInput_; };
            hooks.status = [this] { return MidiStatus(); };
            hooks.choose = [this](const std::string& input) { ChooseMidi(input); };
            midiPanel_ = &MidiSettingsPanel::Create(page->transform(), std::move(hooks));
        }
}

void DesktopApp::OnExit() {
    keys_.ReleaseAll();
    if (auto st = store_.Save(); !st.ok) {
        err_ << "clavora: cannot save the settings: " << st.error << "\n";
        status_ = 1;
    }
}
