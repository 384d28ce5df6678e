#pragma once
// The remote-content store: parsed configurations held for the whole run. This part holds the
// current song (its notes document and play settings) and the previous catalogue hash.
#include <map>
#include <string>

#include "app/core/session/PianoSong.h"
#include "engine/core/Component.h"
#include "net/JsonNode.h"

class JoystickConfigs : public engine::Component {
public:
    // Current song.
    static inline std::string currentSongId;
    static inline std::map<std::string, net::JsonNode> dicoSongs;

    // Play settings of the chosen song.
    static inline float stretchFactor = 0;
    static inline std::string youtubeLink;
    static inline float YoutubeDelayTime = 0;
    static inline float MidiDelayTime = 0;
    static inline int default_Tempo = 0;
    static inline bool default_RH_Hand = false;
    static inline bool default_LH_Hand = false;
    static inline bool default_RH_Audio = false;
    static inline bool default_LH_Audio = false;
    static inline bool default_YT_Screen = false;
    static inline bool default_YT_Audio = false;
    static inline bool default_Play_Layout = false;
    static inline float yt_Scale_X = 0;
    static inline float yt_Scale_Y = 0;
    static inline float yt_Scale_Z = 0;
    static inline int yt_Alpha = 0;
    static inline float yt_Size = 0;
    static inline float noteGapinSec = 0;
    static inline float norm_tile_per_second_easy = 0;
    static inline float norm_tile_per_second_medium = 0;
    static inline float slider_value_set_by_joystick_easy = 0;
    static inline float slider_value_set_by_joystick_medium = 0;
    static inline float training_delta = 0;

    // The catalogue hash of the previous run.
    static inline net::JsonNode hashOld;

    // Copies every play setting from a catalogue entry (fractions of the tempo and alpha dropped).
    static void SetPlaySettings(const Joystick::PianoSong& entry);
};
