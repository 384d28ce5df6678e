#pragma once
// Cuts the song into note batches (runs of notes separated by a rest longer than the song's
// note gap), measures each batch's key span for the grid follow, and applies the first one.
#include <string>
#include <unordered_map>
#include <vector>

#include "app/core/song/MidiNote.h"
#include "engine/core/Component.h"

class NotefallController;

class BatchMaker : public engine::Component {
public:
    static inline engine::Ref<BatchMaker> instance;

    std::vector<MidiNote> TotalNotesList;  // a copy of the partition
    std::vector<MidiNote> Rh_NoteList, Lh_NoteList;
    // The last bar of each batch: both hands, right hand, left hand.
    std::vector<engine::Ref<engine::SceneObject>> Total_Batches, RH_BatchList, LH_BatchList;
    bool bothHandSelected = false, rightHandSelected = false, leftHandSelected = false;
    bool isFirstbatch = true;  // the first batch's position is still to be applied
    int32_t arrayCount = 0;
    float joystickGap = 0;  // the song's note gap, seconds
    std::string PianoSelection, SongID;

    void Awake() override;
    void Start() override;

    // Cuts the batches once the bars exist and applies the first batch's position. Runs once;
    // a later call changes nothing.
    void BatchFinder();
    void AllHandList();
    void SortRightHandNotes();
    void SortLeftHandNotes();

    // True when note a ends a batch before the next note b: a rest longer than the note gap
    // (both in song units) lies between them.
    [[nodiscard]] bool EndsBatch(const MidiNote& a, const MidiNote& b) const;
    // Whether `bar` is in `list` (one of the three lists above), by a lookup kept per list and
    // made again whenever the list has grown, rather than a walk over every batch.
    [[nodiscard]] bool InBatchList(const std::vector<engine::Ref<engine::SceneObject>>& list,
                                   const engine::SceneObject* bar) const;

private:
    void CopyPlaySettings();
    void SortHandNotes(const std::vector<MidiNote>& list, std::vector<engine::Ref<engine::SceneObject>>& batches,
                       void (NotefallController::*measure)(int32_t));
    bool batchesCut_ = false;
    struct Lookup {
        const void* data = nullptr;
        size_t size = 0;
        std::unordered_multimap<const engine::SceneObject*, size_t> at;  // bar -> its places in the list
    };
    mutable std::unordered_map<const void*, Lookup> lookups_;
};
