/*
 * Leads from a finished play to a replay, the dashboard or the next song. PlayNext picks a song,
 * makes it current in the shared game and song state, and requests its notes; a successful answer
 * reaches Arrived, which loads the play scene. The static startOnArrival flag carries the wish to
 * start across that load, and Update acts on it once notes exist.
 */
#include "app/play/ResultsNavigation.h"

#include <set>

#include "app/content/JoystickConfigs.h"
#include "app/content/JoystickController.h"
#include "app/core/notes/NoteVisualManager.h"
#include "app/core/session/GameManager.h"
#include "app/library/UI_pageDashboard.h"
#include "app/services/StoreSong.h"
#include "app/ui/NavigationController.h"
#include "app/ui/PopupController.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace {

// One note in one of the four lists is enough, so a song written for a single hand also counts as
// ready.
bool BarsReady() {
    const NoteVisualManager* v = NoteVisualManager::instance.Get();
    return v && !(v->listWhiteRightHandNotes.empty() && v->listWhiteLeftHandNotes.empty() &&
                  v->listBlackRightHandNotes.empty() && v->listBlackLeftHandNotes.empty());
}

}  // namespace

// Flattens the rows into one play order, then steps once past the current id. Songs without an
// action_link are left out, and an id met twice keeps its first place. With the order a1, a2, b1,
// a2 leads to b1, b1 wraps to a1, and an unknown id gives a1. A lone song is its own successor.
// The result points into `songs`, so it is valid only as long as that vector is unchanged.
const Joystick::PianoSong* ResultsNavigation::NextSong(const std::vector<Joystick::PianoSong>& songs,
                                                       const std::vector<std::string>& rows,
                                                       const std::string& current) {
    std::vector<const Joystick::PianoSong*> order;
    std::set<std::string> seen;
    for (const std::string& row : rows)
        for (const Joystick::PianoSong& s : songs)
            if (s.category_id == row && !s.action_link.empty() && seen.insert(s.id).second) order.push_back(&s);
    if (order.empty()) return nullptr;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i]->id == current) return order[(i + 1) % order.size()];
    return order.front();
}

void ResultsNavigation::Update() {
    // The song brought in by "Play next" starts once its bars are there.
    if (startOnArrival && BarsReady() && startControl) {
        // Lowered before the click so that later frames do not start the song again.
        startOnArrival = false;
        startControl->onClick.Invoke();
    }
}

void ResultsNavigation::Replay() {
    if (startControl) startControl->onClick.Invoke();
}

void ResultsNavigation::MainMenu() {
    UI_pageDashboard::pageToReopen = UI_pageDashboard::lastPageShown;
    NavigationController::LoadScene("dashboard");
}

void ResultsNavigation::PlayNext() {
    JoystickController* client = JoystickController::instance.Get();
    GameManager* game = GameManager::Instance();
    // While requested_ is set, further taps do nothing; a failed request clears it so the player
    // can try again.
    if (!client || !game || requested_) return;
    const Joystick::PianoSong* next =
        NextSong(client->songsModel.data.songs, rowCategories, game->CurrentSelectedSong.id);
    if (!next) {
        engine::Log::Warning("ResultsNavigation : no next song; back to the dashboard");
        MainMenu();
        return;
    }
    // As a tap on the song's card does: the song and its play settings become current, then its
    // notes are fetched.
    game->CurrentSelectedSong = *next;
    JoystickConfigs::SetPlaySettings(*next);
    // This id holds the action link, not the song's id; the success callback compares the answer
    // with it and ignores an answer for a link that is no longer current.
    JoystickConfigs::currentSongId = next->action_link;
    StoreSong::actionLink = next->action_link;
    StoreSong::songName = next->title;
    StoreSong::songArtist = next->artist;
    StoreSong::category = next->category_id;
    StoreSong::youtubeUrl = next->youtube_link;
    if (PopupController* popups = PopupController::instance.Get()) popups->ToggleLoadingPanel(true);
    requested_ = true;
    StartTask(client->RequireSong(
                  next->action_link, [this](const Joystick::CallBack& cb) {
                      if (cb.Success && cb.Config == JoystickConfigs::currentSongId) Arrived(cb.Config);
                  },
                  [this](const Joystick::CallBack& cb) {
                      requested_ = false;
                      if (PopupController* popups = PopupController::instance.Get())
                          popups->ToggleLoadingPanel(false);
                      engine::Log::Warning("ResultsNavigation : next song not loaded: " + cb.Config);
                  },
                  false),
              "RequireSong");
}

void ResultsNavigation::Arrived(const std::string&) {
    if (PopupController* popups = PopupController::instance.Get()) popups->ToggleLoadingPanel(false);
    // Set before the load, so the flag is already up when the new scene's component first updates.
    startOnArrival = true;
    engine::Runtime::Current().LoadScene(playScene);
}
