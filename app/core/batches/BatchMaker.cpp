/*
 * Cuts the song into batches at its longer rests and keeps the bar that ends each batch.
 * BatchFinder drives the work: it takes over the play settings, sorts the notes by hand, then cuts
 * the list of the selected hand or hands. At each cut the falling-notes controller is told the
 * note's index so that it can measure the batch. InBatchList later tells whether a given bar is
 * one of the recorded ends.
 */
#include "app/core/batches/BatchMaker.h"

#include <cmath>

#include "app/content/JoystickConfigs.h"
#include "app/core/notes/NotefallController.h"
#include "app/core/session/GameManager.h"
#include "app/core/session/SingleInstance.h"
#include "engine/log/Log.h"
#include "engine/settings/SettingsStore.h"

namespace {

// A gap that is no number, or below zero, reads as no gap: every rest then ends a batch.
double UsableGap(float gap) { return std::isfinite(gap) && gap > 0 ? static_cast<double>(gap) : 0.0; }

}  // namespace

void BatchMaker::Awake() { ClaimInstance(instance, this); }

void BatchMaker::Start() { CopyPlaySettings(); }

// Without a game manager the piano type falls back to the screen piano.
void BatchMaker::CopyPlaySettings() {
    joystickGap = JoystickConfigs::noteGapinSec;
    GameManager* gm = GameManager::Instance();
    PianoSelection = std::string(ToString(gm ? gm->pianoType : PianoType::ScreenPiano));
    SongID = JoystickConfigs::currentSongId;
}

// The gap is scaled by the first note's tempo and the comparison is strict. With an end time of
// 10, a tempo of 2 and a gap of 1.5 the limit is 13: a next note at 13 stays in the batch, one at
// 13.5 starts a new one.
bool BatchMaker::EndsBatch(const MidiNote& a, const MidiNote& b) const {
    // Times that are no number compare false: such a note never splits the song.
    return a.EndTime + a.Tempo * UsableGap(joystickGap) < static_cast<double>(b.StartTime);
}

void BatchMaker::BatchFinder() {
    if (instance.Get() != this) return;
    NotefallController* nc = NotefallController::instance.Get();
    if (!nc) {
        engine::Log::Error("BatchFinder : no falling-notes controller; no batches");
        return;
    }
    if (batchesCut_) {
        engine::Log::Warning("BatchFinder : the batches are already cut");
        return;
    }
    // The lists are only ever appended to, so a second run would add its cuts again. The flag is
    // set after the controller check, which leaves a call made without a controller free to be
    // repeated.
    batchesCut_ = true;
    // The song may be cut before Start has run; the gap must be copied by then because every cut
    // depends on it.
    if (!started()) CopyPlaySettings();
    if (UsableGap(joystickGap) != static_cast<double>(joystickGap))
        engine::Log::Warning("BatchFinder : the song's note gap (" + std::to_string(joystickGap) +
                             ") is not usable; every rest ends a batch");
    nc->ReadBatchSettings();

    // Fills Rh_NoteList and Lh_NoteList, which the one-hand branches below read, so it has to come
    // before them.
    AllHandList();
    const engine::SettingsStore& store = engine::SettingsStore::Current();
    const int32_t rh = store.GetInt("S_RH_Hand");
    const int32_t lh = store.GetInt("S_LH_Hand");
    // A stored 0 selects the right hand, while the left hand needs exactly 1. So 0 and 0 mean
    // right hand only, 0 and 1 both hands, 2 and 1 left hand only, and 2 and 0 neither branch.
    const bool right = rh == 0 || rh == 1;
    const bool left = lh == 1;
    if (right && left) {
        engine::Log::Info("-->Both hand");
        bothHandSelected = true;
        AllHandList();
    } else if (right) {
        engine::Log::Info("-->Right hand");
        rightHandSelected = true;
        SortRightHandNotes();
    } else if (left) {
        engine::Log::Info("-->Left hand");
        leftHandSelected = true;
        SortLeftHandNotes();
    }

    if (isFirstbatch) {
        isFirstbatch = false;
        engine::Log::Info("xpos calculating for first batch ----------------------------------");
        nc->Calculate_xPos(0);
        nc->Calculate_zPos(0);
    }
}

void BatchMaker::AllHandList() {
    NotefallController* nc = NotefallController::instance.Get();
    if (!nc) return;
    arrayCount = static_cast<int32_t>(nc->MidiPartition.size());
    TotalNotesList = nc->MidiPartition;
    for (const MidiNote& note : TotalNotesList)
        (note.Hand == MidiNote::HandType::LH ? Lh_NoteList : Rh_NoteList).push_back(note);
    // Each note is compared with its successor, so an empty or one-note song makes no pass.
    // Writing n + 1 on the left avoids any trouble with a count of zero.
    for (int32_t n = 0; n + 1 < arrayCount; ++n) {
        const MidiNote& a = TotalNotesList[static_cast<size_t>(n)];
        if (!EndsBatch(a, TotalNotesList[static_cast<size_t>(n) + 1])) continue;
        Total_Batches.push_back(a.NoteObject);
        if (bothHandSelected) nc->CalcualteMid_of_allBatch(n);
    }
}

// Looks the bar up in an index from object to list positions, kept per list, instead of scanning
// the list on each call. The index is rebuilt when the list's storage or size differs from what it
// was built for, as after an append.
bool BatchMaker::InBatchList(const std::vector<engine::Ref<engine::SceneObject>>& list,
                             const engine::SceneObject* bar) const {
    if (!bar) return false;
    Lookup& l = lookups_[&list];
    if (l.data != list.data() || l.size != list.size()) {
        l.at.clear();
        for (size_t i = 0; i < list.size(); ++i)
            if (const engine::SceneObject* o = list[i].Get()) l.at.emplace(o, i);
        l.data = list.data();
        l.size = list.size();
    }
    // A place counts only while its bar is still that object (a gone bar's Ref reads null).
    auto [first, last] = l.at.equal_range(bar);
    // The same object may stand at several places, and a new object can get the address of a
    // destroyed one, so the list entry itself has the last word.
    for (auto it = first; it != last; ++it)
        if (list[it->second].Get() == bar) return true;
    return false;
}

void BatchMaker::SortRightHandNotes() { SortHandNotes(Rh_NoteList, RH_BatchList, &NotefallController::CalculateMid_of_rhBatch); }

void BatchMaker::SortLeftHandNotes() { SortHandNotes(Lh_NoteList, LH_BatchList, &NotefallController::CalculateMid_of_lhBatch); }

// Cuts one hand's list and calls `measure` with the index of the note before the cut, counted
// within that hand's list. For three notes with a rest only after the first, n = 0 records note 0
// and measures 0, then n = 1 records note 2 as the closing bar and measures 1. If a rest also
// precedes the last note, n = 1 records notes 1 and 2 and measures 1 for each.
void BatchMaker::SortHandNotes(const std::vector<MidiNote>& list, std::vector<engine::Ref<engine::SceneObject>>& batches,
                               void (NotefallController::*measure)(int32_t)) {
    NotefallController* nc = NotefallController::instance.Get();
    if (!nc) return;
    const int32_t count = static_cast<int32_t>(list.size());
    for (int32_t n = 0; n + 1 < count; ++n) {
        const MidiNote& a = list[static_cast<size_t>(n)];
        const MidiNote& b = list[static_cast<size_t>(n) + 1];
        if (EndsBatch(a, b)) {
            batches.push_back(a.NoteObject);
            (nc->*measure)(n);
        }
        // The hand's last bar closes its last batch.
        if (n + 1 == count - 1) {
            batches.push_back(b.NoteObject);
            (nc->*measure)(n);
        }
    }
}
