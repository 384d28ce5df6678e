#include "app/core/session/PianoSong.h"

namespace Joystick {

PianoSong::PianoSong(const PianoSong& other) { *this = other; }

PianoSong& PianoSong::operator=(const PianoSong& other) {
    if (this == &other) return *this;
    category_id = other.category_id;
    id = other.id;
    title = other.title;
    artist = other.artist;
    difficulty = other.difficulty;
    cover_image = other.cover_image;
    stretch_factor = other.stretch_factor;
    action_link = other.action_link;
    youtube_link = other.youtube_link;
    midi_delay = other.midi_delay;
    youtube_delay = other.youtube_delay;
    song_preview_snippet = other.song_preview_snippet;
    rh_difficulty = other.rh_difficulty;
    lh_difficulty = other.lh_difficulty;
    default_tempo = other.default_tempo;
    default_rh_vis = other.default_rh_vis;
    default_lh_vis = other.default_lh_vis;
    default_rh_audio = other.default_rh_audio;
    default_lh_audio = other.default_lh_audio;
    default_yt_vis = other.default_yt_vis;
    default_yt_audio = other.default_yt_audio;
    default_play_layout_right = other.default_play_layout_right;
    yt_scale_x = other.yt_scale_x;
    yt_scale_y = other.yt_scale_y;
    yt_scale_z = other.yt_scale_z;
    yt_transparency_alpha_value = other.yt_transparency_alpha_value;
    yt_size = other.yt_size;
    gap_length_in_sec = other.gap_length_in_sec;
    timeTotal = other.timeTotal;
    CoverTexture2D = other.CoverTexture2D;
    CoverSprite = nullptr;
    if (other.CoverTexture2D) {
        const auto& tex = *other.CoverTexture2D;
        CoverSprite = engine::Sprite::Create(
            other.CoverTexture2D,
            {0, 0, static_cast<float>(tex.width), static_cast<float>(tex.height)}, {0, 0});
    }
    CurrentScore = other.CurrentScore;
    TotalScore = other.TotalScore;
    norm_tile_per_second_easy = other.norm_tile_per_second_easy;
    norm_tile_per_second_medium = other.norm_tile_per_second_medium;
    slider_value_set_by_joystick_easy = other.slider_value_set_by_joystick_easy;
    slider_value_set_by_joystick_medium = other.slider_value_set_by_joystick_medium;
    training_delta = other.training_delta;
    return *this;
}

}  // namespace Joystick
