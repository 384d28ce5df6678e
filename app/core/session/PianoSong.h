/*
 * Keeps the values in one plain struct and the copy rules in a type derived from it. Because the
 * base copies itself member by member, PianoSong only has to rebuild the cover sprite after a
 * copy. Fields passes each JSON name with its member to a visitor, so this one list ties names to
 * members.
 */
#pragma once
// One song catalogue entry, filled from the song list by the JSON mapper.
#include <string>

#include "engine/render/Sprite.h"

namespace Joystick {

// The entry's values; copied member by member.
struct PianoSongFields {
    std::string category_id;
    // DesktopApp::FollowScene takes an empty id to mean that no song is selected yet, and then
    // fills in the default song.
    std::string id;
    std::string title;
    std::string artist;
    float difficulty = 0;
    std::string cover_image;
    float stretch_factor = 0;
    std::string action_link;
    std::string youtube_link;
    float midi_delay = 0;
    float youtube_delay = 0;
    std::string song_preview_snippet;
    float rh_difficulty = 0;
    float lh_difficulty = 0;
    float default_tempo = 0;
    bool default_rh_vis = false;
    bool default_lh_vis = false;
    bool default_rh_audio = false;
    bool default_lh_audio = false;
    bool default_yt_vis = false;
    bool default_yt_audio = false;
    bool default_play_layout_right = false;
    float yt_scale_x = 0;
    float yt_scale_y = 0;
    float yt_scale_z = 0;
    float yt_transparency_alpha_value = 0;
    float yt_size = 0;
    float gap_length_in_sec = 0;

    // Run-time values, not part of the catalogue.
    double timeTotal = 0;
    engine::Texture2DPtr CoverTexture2D;
    engine::SpritePtr CoverSprite;
    float CurrentScore = 0;
    float TotalScore = 0;

    // Fields maps these five too, unlike the run-time values above, and TrainingTargets::ApplyTo
    // overwrites them. A density of 4 notes per second gives 3 for easy and 4 for medium.
    float norm_tile_per_second_easy = 0;
    float norm_tile_per_second_medium = 0;
    float slider_value_set_by_joystick_easy = 0;
    float slider_value_set_by_joystick_medium = 0;
    float training_delta = 0;

    // Catalogue fields, by their JSON names, for the JSON mapper.
    template <class V>
    void Fields(V& v) {
        // The names must match the JSON keys. A new member stays unmapped until it gets a line
        // here.
        v("category_id", category_id);
        v("id", id);
        v("title", title);
        v("artist", artist);
        v("difficulty", difficulty);
        v("cover_image", cover_image);
        v("stretch_factor", stretch_factor);
        v("action_link", action_link);
        v("youtube_link", youtube_link);
        v("midi_delay", midi_delay);
        v("youtube_delay", youtube_delay);
        v("song_preview_snippet", song_preview_snippet);
        v("rh_difficulty", rh_difficulty);
        v("lh_difficulty", lh_difficulty);
        v("default_tempo", default_tempo);
        v("default_rh_vis", default_rh_vis);
        v("default_lh_vis", default_lh_vis);
        v("default_rh_audio", default_rh_audio);
        v("default_lh_audio", default_lh_audio);
        v("default_yt_vis", default_yt_vis);
        v("default_yt_audio", default_yt_audio);
        v("default_play_layout_right", default_play_layout_right);
        v("yt_scale_x", yt_scale_x);
        v("yt_scale_y", yt_scale_y);
        v("yt_scale_z", yt_scale_z);
        v("yt_transparency_alpha_value", yt_transparency_alpha_value);
        v("yt_size", yt_size);
        v("gap_length_in_sec", gap_length_in_sec);
        v("norm_tile_per_second_easy", norm_tile_per_second_easy);
        v("norm_tile_per_second_medium", norm_tile_per_second_medium);
        v("slider_value_set_by_joystick_easy", slider_value_set_by_joystick_easy);
        v("slider_value_set_by_joystick_medium", slider_value_set_by_joystick_medium);
        v("training_delta", training_delta);
    }
};

struct PianoSong : PianoSongFields {
    PianoSong() = default;
    // Copies every field; a copy with a cover builds its own picture of the whole image,
    // anchored at its lower left corner.
    PianoSong(const PianoSong& other) : PianoSongFields(other) { OwnCoverSprite(); }
    // The base assignment has to come first, because it brings in the texture that OwnCoverSprite
    // reads.
    PianoSong& operator=(const PianoSong& other) {
        PianoSongFields::operator=(other);
        OwnCoverSprite();
        return *this;
    }
    // The copy operations above suppress the implicit moves. Without these two lines a move would
    // copy and build another sprite; defaulted, it takes over the existing one.
    PianoSong(PianoSong&&) = default;
    PianoSong& operator=(PianoSong&&) = default;

private:
    // Works on this object's own texture, so the fields must be copied before the call. It
    // replaces the sprite pointer copied from the other entry.
    void OwnCoverSprite();
};

}  // namespace Joystick
