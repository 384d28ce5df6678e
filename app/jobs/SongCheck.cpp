/*
 * Decides which notes of a song can be played, explains the rest, and can cut the song down to the
 * good ones. Of classifies each note by its time and key name, filling the counters, the per-note
 * flags and the warnings. PrepareCurrentSong runs that check, stops when nothing is playable, and
 * otherwise stores the filtered document for the caller and in the shared song table.
 */
#include "app/jobs/SongCheck.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <unordered_set>

#include "app/content/JoystickConfigs.h"
#include "app/core/notes/NotefallController.h"
#include "engine/audio/PianoSampleBank.h"
#include "engine/io/TerminalText.h"

namespace {

bool IsKeyName(const std::string& name) {
    // Built on the first call and reused, as the lookup runs for each note of a song.
    static const std::unordered_set<std::string> names = [] {
        std::unordered_set<std::string> all;
        for (int i = 0; i < engine::PianoSampleBank::kKeyCount; ++i) all.insert(engine::PianoSampleBank::KeyName(i));
        return all;
    }();
    return names.count(name) != 0;
}

std::string Seconds(double s) {
    char text[32];
    // Six significant digits: 21600.5 prints as "21600.5 s", 1234567 as "1.23457e+06 s".
    std::snprintf(text, sizeof text, "%.6g s", s);
    return text;
}

std::string Notes(int n) { return std::to_string(n) + (n == 1 ? " note" : " notes"); }

std::string Quoted(const std::string& name) { return "\"" + engine::TerminalText::Escape(name) + "\""; }

}  // namespace

SongCheck SongCheck::Of(const std::vector<MidiNote>& partition) {
    SongCheck c;
    c.notes = static_cast<int>(partition.size());
    c.usable.assign(partition.size(), false);
    c.kept_.assign(partition.size(), false);
    std::string firstName, firstUntimed, firstLate;
    for (size_t i = 0; i < partition.size(); ++i) {
        const MidiNote& n = partition[i];
        const std::string which = "note " + std::to_string(i) + " (" + Quoted(n.Note) + ")";
        // A NaN tempo fails the first comparison, so the divisions below run only with a positive,
        // finite tempo.
        const bool hasTime = n.Tempo > 0 && std::isfinite(n.Tempo) && std::isfinite(n.StartTime) &&
                             std::isfinite(n.Length);
        // Song units over tempo give seconds at speed 1: a start of 90 at tempo 30 is 3 s.
        const double start = hasTime ? n.StartTime / n.Tempo : 0;
        const double end = hasTime ? n.EndTime / n.Tempo : 0;
        const bool key = IsKeyName(n.Note);
        if (!hasTime) {
            // The old count is compared, so only the first such note is remembered for the
            // warning.
            if (c.untimed++ == 0) firstUntimed = which;
        } else if (!(std::fabs(start) <= kMaxSongSeconds && std::fabs(end) <= kMaxSongSeconds)) {
            // The negated range test also brings a NaN time here, since NaN fails any comparison.
            if (c.tooLate++ == 0)
                firstLate = which + " from " + Seconds(start) + " to " + Seconds(end);
        } else {
            c.kept_[i] = key;
        }
        // Counted separately from the time problems, so a note with both faults appears in two
        // warnings.
        if (!key && c.unplayableNames++ == 0) firstName = Quoted(n.Note) + " (note " + std::to_string(i) + ")";
        // A note starting before 0 stays in the kept document but is not usable: it adds nothing
        // to `playable` or the end time.
        if (c.kept_[i] && start >= 0) {
            c.usable[i] = true;
            ++c.playable;
            // A negative length would put the end before the start, hence the larger of the two.
            c.endSeconds = std::max(c.endSeconds, std::max(start, end));
        }
    }
    if (c.unplayableNames)
        c.warnings.push_back(Notes(c.unplayableNames) + " of " + std::to_string(c.notes) +
                             " with no key of the keyboard (A0..C8), left out; the first: " + firstName);
    if (c.untimed)
        c.warnings.push_back("left out " + Notes(c.untimed) + " with no usable time (tempo, start or length); the first: " +
                             firstUntimed);
    if (c.tooLate)
        c.warnings.push_back("left out " + Notes(c.tooLate) + " starting or ending beyond 6 hours; the first: " +
                             firstLate);
    return c;
}

net::JsonNode SongCheck::Kept(const net::JsonNode& document) const {
    if (untimed == 0 && tooLate == 0 && unplayableNames == 0) return document;
    nlohmann::json copy = document.Raw();
    nlohmann::json kept = nlohmann::json::array();
    const nlohmann::json& items = document.Raw()["data"]["Items"];
    // Relies on the partition and the document's items having the same order, as `kept_` is
    // indexed by partition.
    for (size_t i = 0; i < items.size() && i < kept_.size(); ++i)
        if (kept_[i]) kept.push_back(items[i]);
    copy["data"]["Items"] = std::move(kept);
    return net::JsonNode(std::move(copy));
}

void SongCheck::Warn(const std::string& song, std::ostream& err) const {
    for (const std::string& w : warnings) err << "clavora: " << song << ": warning: " << w << "\n";
}

std::string SongCheck::NothingToPlay() const {
    if (playable > 0) return {};
    if (notes == 0) return "the song has no notes";
    if (notes == 1) return "its only note cannot be played";
    return "none of its " + Notes(notes) + " can be played";
}

bool SongCheck::PrepareCurrentSong(const std::string& songId, net::JsonNode& document, const std::string& failure,
                                   std::ostream& err) {
    const SongCheck check = Of(NotefallController::PartitionOf(document));
    check.Warn(songId, err);
    if (const std::string nothing = check.NothingToPlay(); !nothing.empty()) {
        err << "clavora: " << songId << ": " << failure << ": " << nothing << "\n";
        return false;
    }
    // Notes beyond the six hours would hold the end of the song back for days; notes with no
    // key would count in the score total and make a line of the log each.
    document = check.Kept(document);
    // The table gets the same filtered document as the caller, so note indexes agree between them.
    JoystickConfigs::dicoSongs[songId] = document;
    return true;
}
