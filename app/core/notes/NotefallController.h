#pragma once
// The falling-notes controller of a play scene. Owns the song partition read from the current
// song's notes document.
#include <vector>

#include "app/core/song/MidiNote.h"
#include "engine/core/Component.h"
#include "net/JsonNode.h"

class NotefallController : public engine::Component {
public:
    static inline engine::Ref<NotefallController> instance;

    std::vector<MidiNote> MidiPartition;
    int32_t notesCount = 0;
    float TotalPoints = 0;  // added to the note count to seed the score total (scene setting)

    // False when the current song has no notes document: the start-up sequence stops there.
    bool partitionLoaded = false;

    void Start() override;

    // One-step frame task: fills the partition from the current song's document, seeds the
    // score total, then yields one frame.
    engine::Task ReadPartition();

    // Fills the partition from a parsed song document ("data" / "Items"); the document's order
    // is kept.
    void FillPartition(const net::JsonNode& document);
};
