/*
 * Holds one song card of the library, from catalogue entry to the start of a play. SetupItem fills
 * labels, stars and play settings from the entry and starts a task that fetches the cover. A tap
 * leads through StartARmode, which publishes the song to the shared game, configuration and store
 * state and requests its notes; success loads the next scene, failure takes the loading panel
 * down. Several cards can have requests under way, so the answers are matched against the shared
 * current song id.
 */
#include "app/library/SongItemProperties.h"

#include <cmath>
#include <limits>

#include "app/content/JoystickConfigs.h"
#include "app/content/JoystickController.h"
#include "app/content/JoystickRecords.h"
#include "app/content/ProjectConstants.h"
#include "app/core/session/GameManager.h"
#include "app/library/CoverAddress.h"
#include "app/services/AmplitudeController.h"
#include "app/services/StoreSong.h"
#include "app/ui/NavigationController.h"
#include "app/ui/PopupController.h"
#include "engine/log/Log.h"
#include "engine/render/PngReader.h"
#include "net/http/HttpRequest.h"
#include "sdk/http/HttpSystem.h"

namespace {

// The library scenes, where an item's play button is live.
constexpr const char* kDashboardScene = "DASHBOARD";
constexpr const char* kChooseTutorialScene = "Choose intro song";

// Drops the fraction; values a 32-bit integer cannot hold saturate.
int32_t Truncate(float v) {
    // NaN fails both range tests below, and converting it to an integer is undefined.
    if (std::isnan(v)) return 0;
    // A float cannot hold 2147483647, so the literal rounds to 2147483648, the first value out of
    // range. Every smaller float fits.
    if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

// Cards may have fewer stars than the rating asks for; a missing or empty slot is skipped.
void Show(const std::vector<engine::Ref<engine::SceneObject>>& stars, size_t index, bool on) {
    if (index < stars.size() && stars[index]) stars[index]->SetActive(on);
}

}  // namespace

void SongItemProperties::SetupItem(const Joystick::PianoSong& entry) {
    gameObject().name = entry.id;
    songId = entry.id;
    SetText(titleSong, entry.title);
    SetText(artistName, entry.artist);
    songName = entry.title;
    songArtist = entry.artist;
    SetupDifficulty(Truncate(entry.difficulty));
    CopyPlaySettings(entry);
    // The copy must precede the cover task: ShowCover stores the texture and sprite in it, and a
    // later assignment would overwrite them.
    PianoSong = entry;

    const std::string& scene = gameObject().scene().name();
    // In other scenes the button keeps whatever state the template gave it.
    if (scene == kDashboardScene || scene == kChooseTutorialScene) {
        if (nextSceneBtn) {
            nextSceneBtn->gameObject().SetActive(true);
            nextSceneBtn->interactable = true;
        }
    }
    if (!entry.cover_image.empty()) StartTask(LoadCover(entry.cover_image), "LoadCover");
}

// Spreads the entry over the item's own fields. Tempo and transparency become integers by dropping
// the fraction, so a tempo of 99.9 turns into 99; the other values are assigned without rounding
// here.
void SongItemProperties::CopyPlaySettings(const Joystick::PianoSong& e) {
    actionLink = e.action_link;
    category = e.category_id;
    youtubeUrl = e.youtube_link;
    stretchFactor = e.stretch_factor;
    youtubeDelayTime = e.youtube_delay;
    midiDelayTime = e.midi_delay;
    d_Tempo = Truncate(e.default_tempo);
    d_RH_Hand = e.default_rh_vis;
    d_LH_Hand = e.default_lh_vis;
    d_RH_Audio = e.default_rh_audio;
    d_LH_Audio = e.default_lh_audio;
    d_YT_Screen = e.default_yt_vis;
    d_YT_Audio = e.default_yt_audio;
    d_Play_Layout = e.default_play_layout_right;
    d_yt_Size = e.yt_size;
    noteGapinSec = e.gap_length_in_sec;
    d_ytScale_x = e.yt_scale_x;
    d_ytScale_y = e.yt_scale_y;
    d_ytScale_z = e.yt_scale_z;
    d_yt_alpha = Truncate(e.yt_transparency_alpha_value);
    d_norm_tile_per_second_easy = e.norm_tile_per_second_easy;
    d_norm_tile_per_second_medium = e.norm_tile_per_second_medium;
    d_slider_value_set_by_joystick_easy = e.slider_value_set_by_joystick_easy;
    d_slider_value_set_by_joystick_medium = e.slider_value_set_by_joystick_medium;
    d_training_delta = e.training_delta;
}

// Hides all stars before showing those of the rating, so setting up a card again leaves none from
// the earlier one. The filled stars run from the left, while the empty ones are indexed from the
// right.
void SongItemProperties::SetupDifficulty(int diff) {
    for (size_t i = 0; i < listStarsOn.size(); ++i) Show(listStarsOn, i, false);
    for (size_t i = 0; i < listStarsOff.size(); ++i) Show(listStarsOff, i, false);
    switch (diff) {
        case 3:
            Show(listStarsOn, 0, true);
            Show(listStarsOn, 1, true);
            Show(listStarsOn, 2, true);
            break;
        case 2:
            Show(listStarsOn, 0, true);
            Show(listStarsOn, 1, true);
            Show(listStarsOff, 0, true);  // empty star at position 3
            break;
        case 1:
            Show(listStarsOn, 0, true);
            Show(listStarsOff, 1, true);  // positions 2 and 3
            Show(listStarsOff, 0, true);
            break;
        // A rating outside 1 to 3 shows no stars, not even empty ones.
        default:
            break;
    }
}

// The name is taken by value because the task suspends during the request and may outlive the
// caller's entry. Each early exit leaves the card's present picture alone.
engine::Task SongItemProperties::LoadCover(std::string fileName) {
    // Adds a zero count only for a new name; an existing count is kept, so earlier failures still
    // use up the limit.
    _loadingAttemptsCoverImage.try_emplace(fileName, 0);
    const std::optional<std::string> url =
        CoverAddress::For(JoystickConfigs::assetStorageUrl, fileName);
    if (!url) {
        engine::Log::Warning("SongItemProperties: cover name of " + songId +
                             " refused; the item keeps its picture");
        co_return;
    }
    sdk::HttpSystem* http = sdk::HttpSystem::Current();
    if (!http) {
        engine::Log::Warning("SongItemProperties: no HTTP system; the cover of " + songId +
                             " is not loaded");
        co_return;
    }
    // Repeats the request at once, without a pause, until a picture decodes or the attempts run
    // out.
    while (true) {
        net::HttpResponse answer = co_await http->Send(net::HttpRequest::Get(*url));
        std::string failure = answer.error;
        if (answer.Ok()) {
            engine::PngReadResult image = engine::PngReader::Decode(answer.body);
            if (image.Ok()) {
                ShowCover(std::move(image.texture));
                co_return;
            }
            failure = image.error;  // an answer that is no picture counts as a processing error
        }
        // Looked up after the wait, so no reference into the map is held while the task is
        // suspended.
        int32_t& attempts = _loadingAttemptsCoverImage[fileName];
        // The count is tested before it is raised: starting from 0 with a limit of 3, four
        // failures lead to another request and the fifth ends the task.
        if (attempts > ProjectConstants::MaxRequestForAPIAttempts) {
            engine::Log::Warning("SongItemProperties: cover of " + songId +
                                 " not loaded: " + failure);
            co_return;
        }
        ++attempts;
    }
}

// Puts the picture on the card and also into the item's song copy, so a song started later carries
// its cover along. The song copy is updated even when the card has no cover image.
void SongItemProperties::ShowCover(engine::Texture2DPtr texture) {
    const auto& tex = *texture;
    // The rectangle covers the whole texture in pixels. The texture is passed on here and moved
    // from only further down, so it is still valid for this call.
    engine::SpritePtr sprite = engine::Sprite::Create(
        texture, {0, 0, static_cast<float>(tex.width), static_cast<float>(tex.height)}, {0, 0});
    if (cover) {
        cover->sprite = sprite;
        cover->color = engine::Color::White();  // the picture as it is, not tinted
    }
    PianoSong.CoverTexture2D = std::move(texture);
    PianoSong.CoverSprite = std::move(sprite);
}

void SongItemProperties::NextScene() { StartARmode(); }

void SongItemProperties::StartARmode() {
    // Without an action link there is nothing to request, so the tap has no effect: no event and
    // no loading panel.
    if (actionLink.empty()) return;
    sendEventStartBtn();
    // The game gets the song as it is now; a cover that arrives after the tap is not in this copy.
    if (GameManager* game = GameManager::Instance()) game->CurrentSelectedSong = PianoSong;
    JoystickConfigs::SetPlaySettings(PianoSong);
    if (PopupController* popups = PopupController::instance.Get()) popups->ToggleLoadingPanel(true);
    // Set before the request starts, because both callbacks compare their answer with this id. A
    // tap on another card changes it and so makes the earlier answer stale.
    JoystickConfigs::currentSongId = actionLink;

    // The request runs as this item's task: it ends with the item, and no callback outlives it.
    if (JoystickController* client = JoystickController::instance.Get()) {
        StartTask(client->RequireSong(
                      actionLink, [this](const Joystick::CallBack& cb) { handleSuccess(cb); },
                      [this](const Joystick::CallBack& cb) { handleError(cb); }, false),
                  "RequireSong");
    } else {
        engine::Log::Warning("SongItemProperties: no remote-configuration client; " + actionLink +
                             " not requested");
        // With no request there will be no answer to take the loading panel down, so it is done
        // here.
        if (PopupController* popups = PopupController::instance.Get())
            popups->ToggleLoadingPanel(false);
    }

    // The store's copy of the song is written whether or not a request could be started.
    StoreSong::actionLink = actionLink;
    StoreSong::songName = songName;
    StoreSong::songArtist = songArtist;
    StoreSong::category = category;
    StoreSong::youtubeUrl = youtubeUrl;
}

// The category decides the event type; a category without one sends nothing.
void SongItemProperties::sendEventStartBtn() {
    if (std::optional<std::string> type = StoreSong::CategoryEventType(category))
        AmplitudeController::SendPlaySong(*type, actionLink, songName, category, songArtist,
                                          youtubeUrl);
}

// Goes on to the next scene only for a successful answer to the latest tap. If A is tapped and
// then B, A's answer is dropped here and B's loads the scene.
void SongItemProperties::handleSuccess(const Joystick::CallBack& callBack) {
    // An answer for a song tapped before the current one is not the current song's notes.
    if (!callBack.Success || callBack.Config != JoystickConfigs::currentSongId) return;
    NavigationController::LoadScene("precalibration");
}

void SongItemProperties::handleError(const Joystick::CallBack& callBack) {
    // An earlier song's failure leaves the current song's loading panel up.
    if (callBack.Config != JoystickConfigs::currentSongId) return;
    if (PopupController* popups = PopupController::instance.Get())
        popups->ToggleLoadingPanel(false);
}
