/*
 * Derives a catalogue entry from the notes alone and makes cheap sounds for the keys. The first
 * valid tempo sets the bar speed, the latest note end sets the total time, and the notes per
 * second choose the training targets.
 */
#include "app/jobs/SongEntry.h"

#include <algorithm>
#include <cmath>

#include "app/core/song/TrainingTargets.h"
#include "engine/audio/PianoSampleBank.h"

Joystick::PianoSong SongEntry::ForDocument(const std::string& id, const net::JsonNode& document) {
    const net::JsonNode items = document["data"]["Items"];
    float firstTempo = 0;
    int timed = 0;
    double end = 0;
    for (int i = 0; i < items.Count(); ++i) {
        const double tempo = items[i]["Tempo"].AsFloat();
        if (!(tempo > 0) || !std::isfinite(tempo)) continue;
        if (firstTempo == 0) firstTempo = static_cast<float>(tempo);
        // StartTime is in tempo units but Length is in seconds: start 960, length 2 and tempo 480
        // give (960 + 960) / 480 = 4 s.
        const double finish = (items[i]["StartTime"].AsFloat() + items[i]["Length"].AsFloat() * tempo) / tempo;
        if (std::isfinite(finish)) end = std::max(end, finish);
        ++timed;
    }
    Joystick::PianoSong e;
    e.id = id;
    e.title = id;
    e.action_link = id;
    e.category_id = "classical";
    e.stretch_factor = firstTempo * 2;
    e.default_tempo = 100;
    e.default_rh_vis = e.default_lh_vis = e.default_rh_audio = e.default_lh_audio = true;
    e.timeTotal = end;
    // A song shorter than a second is counted as one second, so 10 notes ending at 0.5 s give
    // density 10, not 20.
    TrainingTargets::ForDensity(end > 0 ? timed / std::max(end, 1.0) : 0).ApplyTo(e);
    return e;
}

std::vector<Sound> SongEntry::QuickTones(int sampleRate) {
    std::vector<Sound> sounds;
    for (int i = 0; i < 88; ++i) {
        auto clip = std::make_shared<engine::AudioClip>();
        clip->sampleRate = sampleRate;
        clip->channels = 1;
        // A tenth of a second at a constant level: 4800 samples at 48000 Hz.
        clip->samples.assign(static_cast<size_t>(sampleRate / 10), 0.25f);
        Sound s;
        s.name = engine::PianoSampleBank::KeyName(i);
        s.clip = clip;
        sounds.push_back(std::move(s));
    }
    return sounds;
}
