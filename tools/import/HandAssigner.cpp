/*
 * Decides which hand plays each note of the kept tracks. A plan is made first for the whole file:
 * the rule, the tracks taking part and, where a track belongs to one hand, that hand. Assign then
 * walks the tracks in file order and asks the plan for the hand of each note, counting drum notes
 * instead of assigning them. Its result is not sorted by time.
 */
#include "tools/import/HandAssigner.h"

#include <cctype>

namespace songimport {

namespace {

// The cast matters because the character functions are undefined for negative values, which a
// non-ASCII byte can have where char is signed.
bool IsLower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
bool IsUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Words of a name, lower-cased: split at anything but letters and digits, between letters and
// digits, and at case changes ("PianoRH" -> piano, rh; "LHPiano" -> lh, piano).
std::vector<std::string> Words(std::string_view name) {
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) words.push_back(word);
        word.clear();
    };
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (!IsAlpha(c) && !IsDigit(c)) {
            flush();
            continue;
        }
        // A non-empty word means the previous character was a letter or digit of that same word,
        // so p can be compared with c.
        if (i > 0 && !word.empty()) {
            const char p = name[i - 1];
            // Looking ahead ends a run of capitals one letter early: in "LHPiano" the P follows a
            // capital but precedes a lower-case i, so "lh" is split off before it.
            const bool nextLower = i + 1 < name.size() && IsLower(name[i + 1]);
            if ((IsLower(p) && IsUpper(c)) || (IsUpper(p) && IsUpper(c) && nextLower) ||
                (IsDigit(p) != IsDigit(c)))
                flush();
        }
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    flush();
    return words;
}

bool HasPitchedNotes(const MidiTrack& t) { return t.PitchedNoteCount() > 0; }

}  // namespace

std::optional<int> HandAssigner::HandFromName(std::string_view name) {
    bool right = false, left = false;
    for (const std::string& w : Words(name)) {
        right = right || w == "right" || w == "rh";
        left = left || w == "left" || w == "lh";
    }
    // Equal means neither hand or both were named, as in "Left and Right"; either way the name
    // decides nothing.
    if (right == left) return std::nullopt;
    return right ? kRight : kLeft;
}

HandAssigner::Plan HandAssigner::MakePlan(const MidiFile& file, const std::vector<bool>& keep, HandMode mode) {
    Plan a;
    const size_t count = file.tracks.size();
    // Tracks beyond the end of a shorter keep list count as dropped.
    auto kept = [&](size_t i) { return i < keep.size() && keep[i]; };

    // Hand per track (0: decided per note), and which tracks take part.
    std::vector<int>& trackHand = a.trackHand;
    std::vector<bool>& use = a.use;
    trackHand.assign(count, 0);
    use.assign(count, false);
    for (size_t i = 0; i < count; ++i) use[i] = kept(i);

    HandMode rule = mode;
    if (mode == HandMode::Auto) {
        // Hand names count only on tracks that have notes: an empty "RH" track says nothing.
        bool named = false;
        for (size_t i = 0; i < count; ++i)
            if (kept(i) && HasPitchedNotes(file.tracks[i]) && HandFromName(file.tracks[i].name)) named = true;
        size_t withNotes = 0;
        for (size_t i = 0; i < count; ++i)
            if (kept(i) && HasPitchedNotes(file.tracks[i])) ++withNotes;
        if (named) {
            a.ruleText = "tracks named for a hand";
            for (size_t i = 0; i < count; ++i) {
                const auto hand = kept(i) ? HandFromName(file.tracks[i].name) : std::nullopt;
                // Once names decide, a kept track without a hand name no longer takes part. The
                // warning is only for those that had pitched notes to lose.
                use[i] = hand.has_value();
                trackHand[i] = hand.value_or(0);
                if (kept(i) && !hand && HasPitchedNotes(file.tracks[i]))
                    a.warnings.push_back("left out track " + std::to_string(i) + " '" + file.tracks[i].name +
                                         "': not named for a hand");
            }
        } else {
            // Exactly two tracks with notes are taken as one per hand; one, or three and more, are
            // split by pitch. In the named case rule stays Auto, so none of the branches below
            // run.
            rule = withNotes == 2 ? HandMode::Tracks : HandMode::Split;
        }
    }
    if (rule == HandMode::Tracks) {
        if (a.ruleText.empty()) a.ruleText = "by track (first right, then left)";
        bool first = true;
        for (size_t i = 0; i < count; ++i) {
            // Empty or drum-only tracks are passed over, so they cannot use up the right hand.
            // Every later track with notes goes left.
            if (!use[i] || !HasPitchedNotes(file.tracks[i])) continue;
            trackHand[i] = first ? kRight : kLeft;
            first = false;
        }
    }
    int rightChannel = -1;
    if (rule == HandMode::Channels) {
        a.ruleText = "by channel (lowest right, others left)";
        // Stops at the lowest channel in use: with notes on 3 and 5 it is 3. It stays -1 if only
        // drums are found.
        for (int c = 0; c < 16 && rightChannel < 0; ++c) {
            if (c == MidiTrack::kDrumChannel) continue;
            for (size_t i = 0; i < count; ++i)
                if (use[i] && file.tracks[i].UsesChannel(c)) rightChannel = c;
        }
    }
    if (rule == HandMode::Split) a.ruleText = "split at middle C";
    a.rule = rule;
    a.rightChannel = rightChannel;
    return a;
}

HandAssigner::Assignment HandAssigner::Assign(const MidiFile& file, const std::vector<bool>& keep, HandMode mode) {
    Plan plan = MakePlan(file, keep, mode);
    Assignment a;
    a.rule = std::move(plan.ruleText);
    a.warnings = std::move(plan.warnings);
    for (size_t i = 0; i < file.tracks.size(); ++i) {
        if (!plan.use[i]) continue;
        for (const MidiTrack::Note& n : file.tracks[i].notes) {
            if (n.channel == MidiTrack::kDrumChannel) {
                ++a.drumNotes;
                continue;
            }
            // Stores the address of the note inside the file, so the file must outlive the
            // assignment and its note lists must not change meanwhile.
            a.notes.push_back({&n, static_cast<int>(i), plan.HandOf(i, n)});
        }
    }
    return a;
}

}  // namespace songimport
