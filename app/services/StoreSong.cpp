/*
 * Reports what happens to the current song by combining the static song fields with an event type
 * derived from the category, and handing both to AmplitudeController. The song fields must be set
 * before an event method is called, since each reads them at that moment. For a category without
 * an event type the song events are silently left out. Start also sets up a repeating tick that
 * reports play time.
 */
#include "app/services/StoreSong.h"

#include "app/core/playback/NotefallPlayer.h"
#include "app/core/session/GameManager.h"
#include "app/play/LayoutSwitch.h"
#include "app/services/AmplitudeController.h"
#include "engine/core/Runtime.h"

// The match is exact and case-sensitive: "pop" gives "102_Play_Pop", while "Pop" or an empty
// category gives nothing.
std::optional<std::string> StoreSong::CategoryEventType(const std::string& c) {
    if (c == "classical") return "100_Play_Classics";
    if (c == "reclassical") return "101_Play_Reclassics";
    if (c == "pop") return "102_Play_Pop";
    if (c == "training") return "103_Play_Training";
    if (c == "intro") return "104_Play_Intro";
    if (c == "children") return "105_Play_Children";
    return std::nullopt;
}

// A second instance removes its whole game object. Unlike AmplitudeController, the one that stays
// doesn't ask to outlive its scene, though the static song fields do.
void StoreSong::Awake() {
    if (instance && instance.Get() != this) {
        engine::Runtime::Current().Destroy(&gameObject());
        return;
    }
    instance = this;
}

// The first tick comes after 1 second and the next ones every 5, which makes about twelve reports
// for a minute of unbroken play.
void StoreSong::Start() { InvokeRepeating("PlayTimeTick", [this] { PlayTimeTick(); }, 1.0, 5.0); }

void StoreSong::PlayTimeTick() {
    // Ticks that fall in a pause are skipped, not caught up.
    if (NotefallPlayer::instance && NotefallPlayer::instance->isPlaying) PlayTimeFetcher();
}

void StoreSong::SendEvent() {
    if (auto type = CategoryEventType(category))
        AmplitudeController::StartSong(*type, actionLink, songName, category, songArtist, youtubeUrl);
}

void StoreSong::RestartSongEvent() {
    if (auto type = CategoryEventType(category))
        AmplitudeController::ReStartSong(*type, actionLink, songName, category, songArtist, youtubeUrl);
}

void StoreSong::PlayTimeFetcher() {
    if (auto type = CategoryEventType(category))
        AmplitudeController::PlayTimeCall(*type, actionLink, songName, category, songArtist, youtubeUrl);
}

void StoreSong::StopSongEvent() {
    if (auto type = CategoryEventType(category))
        AmplitudeController::SongEventProperties(*type, actionLink, songName, category, songArtist, youtubeUrl,
                                                 "STOP_SONG");
}

void StoreSong::ReturnHomeEvent() {
    if (auto type = CategoryEventType(category))
        AmplitudeController::SongEventProperties(*type, actionLink, songName, category, songArtist, youtubeUrl,
                                                 "RETRUN_HOME");
    // The reset must follow the event, because the event's play context is read from these same
    // fields and would otherwise say Idle. It runs for songs of unknown category too.
    if (GameManager* gm = GameManager::Instance()) {
        gm->gameMode = ::GameMode::Idle;
        gm->style = ::Style::Idle;
        gm->gameDiff = ::GameDiff::Idle;
    }
}

// eventType is the name of the event; the type derived from the category is sent as its
// "event_type".
void StoreSong::SendTempoEvent(const std::string& eventType, const std::string& tempoval) {
    if (auto type = CategoryEventType(category))
        AmplitudeController::SongTempoProperties(*type, actionLink, songName, category, songArtist, youtubeUrl,
                                                 tempoval, eventType);
}

void StoreSong::GameMode_EventCall(const std::string& val) {
    if (auto type = CategoryEventType(category))
        AmplitudeController::GameMode(val, *type, actionLink, songName, category, songArtist, youtubeUrl);
}

// Both val and mode are handed on, but AmplitudeController leaves them out of the event.
void StoreSong::GameStyle_EventCall(const std::string& val, int mode) {
    if (auto type = CategoryEventType(category))
        AmplitudeController::GameStyle(val, mode, *type, actionLink, songName, category, songArtist, youtubeUrl);
}

// The text e becomes the event's name and value its "toggle_state"; the toggle methods below
// differ mainly in the name they pass.
void StoreSong::ToggleAmplitudentEvent(const std::string& e, bool value) {
    if (auto type = CategoryEventType(category))
        AmplitudeController::ToggleEventProperties(*type, actionLink, songName, category, songArtist, youtubeUrl,
                                                   value, e);
}

void StoreSong::ToggleDisplayLHEvent(bool val) { ToggleAmplitudentEvent("150_LH_visual_toggle", val); }
void StoreSong::ToggleDisplayRHEvent(bool val) { ToggleAmplitudentEvent("150_RH_visual_toggle", val); }
void StoreSong::ToggleSoundLHEvent(bool val) { ToggleAmplitudentEvent("153_LH_audio_toggle", val); }
void StoreSong::ToggleSoundRHEvent(bool val) { ToggleAmplitudentEvent("153_RH_audio_toggle", val); }
void StoreSong::ToggleYoutubeScreen(bool val) { ToggleAmplitudentEvent("153_YT_Screen_Toggle", val); }

// True means sound on, hence the negation: val = false mutes track 0 and reports a toggle_state of
// false.
void StoreSong::ToggleYoutubeAudio(bool val) {
    // The learner's sound choice applies whether or not the song has an event category.
    if (youtube) youtube->SetDirectAudioMute(0, !val);
    ToggleAmplitudentEvent("153_YT_Audio_Toggle", val);
}

// Reports the switch's state as it is now, so call this after the layout has changed. Without a
// LayoutSwitch it reports false.
void StoreSong::ToggleRightPlayLayoutEvent() {
    bool state = LayoutSwitch::instance ? LayoutSwitch::instance->_layoutToggle : false;
    ToggleAmplitudentEvent("153_PlayLayout_Right", state);
}

void StoreSong::PauseEvent() { ToggleAmplitudentEvent("PauseButton_Pressed", true); }

// The three fixed tempos skip the category check, so they are sent for any song, with the play
// context but without the song's details.
void StoreSong::SendTempo75() { AmplitudeController::SendIntProperty("157_Tempo", "tempo", 75); }
void StoreSong::SendTempo100() { AmplitudeController::SendIntProperty("157_Tempo", "tempo", 100); }
void StoreSong::SendTempo125() { AmplitudeController::SendIntProperty("157_Tempo", "tempo", 125); }
