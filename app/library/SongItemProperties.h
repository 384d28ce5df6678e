#pragma once
// One song item of a library scene: the entry's texts, stars and cover, a copy of its play
// settings, and the play button that hands the song to the play scene once its notes are in.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/core/session/PianoSong.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Joystick {
struct CallBack;
}

class SongItemProperties : public engine::Component {
  public:
    Joystick::PianoSong PianoSong;  // a copy of the entry; receives the downloaded cover
    engine::Ref<engine::Image> cover;
    engine::Ref<engine::Text> titleSong;
    engine::Ref<engine::Text> artistName;
    std::vector<engine::Ref<engine::SceneObject>> listStarsOn;   // filled stars 1, 2, 3
    std::vector<engine::Ref<engine::SceneObject>> listStarsOff;  // empty stars at 3 and at 2

    std::string actionLink, category, songId, songArtist, songName, youtubeUrl;
    float stretchFactor = 0, youtubeDelayTime = 0, midiDelayTime = 0;
    int32_t d_Tempo = 0;
    bool d_RH_Hand = false, d_LH_Hand = false, d_RH_Audio = false, d_LH_Audio = false;
    bool d_YT_Screen = false, d_YT_Audio = false, d_Play_Layout = false;
    float d_yt_Size = 0, noteGapinSec = 0;
    float d_ytScale_x = 0, d_ytScale_y = 0, d_ytScale_z = 0;
    int32_t d_yt_alpha = 0;
    float d_norm_tile_per_second_easy = 0, d_norm_tile_per_second_medium = 0;
    float d_slider_value_set_by_joystick_easy = 0, d_slider_value_set_by_joystick_medium = 0;
    float d_training_delta = 0;

    engine::Ref<engine::Button> songItemBtn;
    engine::Ref<engine::Button> nextSceneBtn;  // the play button
    std::map<std::string, int32_t> _loadingAttemptsCoverImage;

    // Fills the item from a catalogue entry and starts its cover download.
    void SetupItem(const Joystick::PianoSong& entry);
    // Stars for a difficulty of 1, 2 or 3; any other value shows none.
    void SetupDifficulty(int diff);
    // Downloads the cover from the storage and shows it. A failed download is asked again while
    // the name's attempts are at most ProjectConstants::MaxRequestForAPIAttempts (so at most 7
    // requests); then the item keeps its template picture.
    engine::Task LoadCover(std::string fileName);

    // The play button's action.
    void NextScene();
    void StartARmode();
    void sendEventStartBtn();
    void handleSuccess(const Joystick::CallBack& callBack);
    void handleError(const Joystick::CallBack& callBack);

  private:
    void CopyPlaySettings(const Joystick::PianoSong& entry);
    void ShowCover(engine::Texture2DPtr texture);
};
