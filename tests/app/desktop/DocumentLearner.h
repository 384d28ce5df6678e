#pragma once
// A learner who reads the song and keeps time on their own: each note's due moment comes from
// the song document and its catalogue entry (the bundled files, not the running scene) and
// from the moment Start was clicked, as a person counting along with the 3-2-1 would. The test
// steps the app frame by frame and asks the plan which keys go down or up before each frame.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace desktop_app_test {

struct PlannedNote {
    std::string note;  // "C4"
    double due = 0;    // seconds after the Start click
    double length = 0;  // seconds
};

struct SongPlan {
    std::vector<PlannedNote> notes;
    double end = 0;  // when the last note ends, seconds after the Start click
};

// The notes of the bundled song `id` with their due moments: the count-in, the song's own
// notes delay, then the near end of a bar, `distAtStart` scene units ahead of the keyboard line
// at the start, reaching the line (distAtStart * stretch factor + StartTime) / Tempo seconds
// later. Empty when the files are missing or unreadable.
inline SongPlan PlanSong(const std::string& id, double countIn, double distAtStart) {
    const std::filesystem::path content = std::filesystem::path(CLAVORA_SOURCE_DIR) / "assets" / "content";
    SongPlan plan;
    std::ifstream libraryFile(content / "song_library.json");
    const nlohmann::json library = nlohmann::json::parse(libraryFile, nullptr, false);
    if (library.is_discarded()) return plan;
    double stretch = 0, delay = 0;
    std::string document;
    for (const auto& s : library.value("songs", nlohmann::json::array()))
        if (s.value("id", "") == id) {
            stretch = s.value("stretch_factor", 0.0);
            delay = s.value("midi_delay", 0.0);
            document = s.value("action_link", "");
        }
    if (document.empty() || stretch <= 0) return plan;
    std::ifstream songFile(content / (document + ".json"));
    const nlohmann::json song = nlohmann::json::parse(songFile, nullptr, false);
    if (song.is_discarded()) return plan;
    for (const auto& n : song.value("Items", nlohmann::json::array())) {
        const double tempo = n.value("Tempo", 0.0);
        if (tempo <= 0) continue;
        PlannedNote p;
        p.note = n.value("Note", "");
        p.due = countIn + delay + (distAtStart * stretch + n.value("StartTime", 0.0)) / tempo;
        p.length = n.value("Length", 0.0);
        plan.end = std::max(plan.end, p.due + p.length);
        plan.notes.push_back(std::move(p));
    }
    std::stable_sort(plan.notes.begin(), plan.notes.end(),
                     [](const PlannedNote& a, const PlannedNote& b) { return a.due < b.due; });
    return plan;
}

// Key moves in time order: each note goes down at its due moment plus `offset` and comes up
// its length later (a repeated key comes up before it goes down again).
struct KeyMove {
    double at = 0;
    std::string note;
    bool down = false;
};

inline std::vector<KeyMove> KeyMoves(const SongPlan& plan, double offset) {
    std::vector<KeyMove> moves;
    for (const PlannedNote& n : plan.notes) {
        moves.push_back({n.due + offset, n.note, true});
        // A little short of the length, so a key repeated at once is up in between.
        moves.push_back({n.due + offset + std::max(0.0, n.length - 0.02), n.note, false});
    }
    std::stable_sort(moves.begin(), moves.end(), [](const KeyMove& a, const KeyMove& b) {
        if (a.at != b.at) return a.at < b.at;
        return !a.down && b.down;  // up before down at the same moment
    });
    return moves;
}

}  // namespace desktop_app_test
