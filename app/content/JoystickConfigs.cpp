#include "app/content/JoystickConfigs.h"

#include <cmath>
#include <limits>

namespace {

// Drops the fraction; values a 32-bit integer cannot hold saturate instead of overflowing.
int TruncateToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

void JoystickConfigs::SetPlaySettings(const Joystick::PianoSong& e) {
    stretchFactor = e.stretch_factor;
    youtubeLink = e.youtube_link;
    YoutubeDelayTime = e.youtube_delay;
    MidiDelayTime = e.midi_delay;
    default_Tempo = TruncateToInt(e.default_tempo);
    default_RH_Hand = e.default_rh_vis;
    default_LH_Hand = e.default_lh_vis;
    default_RH_Audio = e.default_rh_audio;
    default_LH_Audio = e.default_lh_audio;
    default_YT_Screen = e.default_yt_vis;
    default_YT_Audio = e.default_yt_audio;
    default_Play_Layout = e.default_play_layout_right;
    yt_Scale_X = e.yt_scale_x;
    yt_Scale_Y = e.yt_scale_y;
    yt_Scale_Z = e.yt_scale_z;
    yt_Alpha = TruncateToInt(e.yt_transparency_alpha_value);
    yt_Size = e.yt_size;
    noteGapinSec = e.gap_length_in_sec;
    norm_tile_per_second_easy = e.norm_tile_per_second_easy;
    norm_tile_per_second_medium = e.norm_tile_per_second_medium;
    slider_value_set_by_joystick_easy = e.slider_value_set_by_joystick_easy;
    slider_value_set_by_joystick_medium = e.slider_value_set_by_joystick_medium;
    training_delta = e.training_delta;
}
