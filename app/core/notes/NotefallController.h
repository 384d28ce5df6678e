#pragma once
// The falling-notes controller of a play scene: builds the keyboard, reads the song partition
// and builds the bars, in its start-up sequence.
#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/core/keyboard/NotefallKey.h"
#include "app/core/song/MidiNote.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "net/JsonNode.h"

class NotefallController : public engine::Component {
public:
    static inline engine::Ref<NotefallController> instance;

    // Song partition.
    std::vector<MidiNote> MidiPartition;
    int32_t notesCount = 0;
    float TotalPoints = 0;  // added to the note count to seed the score total (scene setting)
    bool partitionLoaded = false;  // false: no notes document, the start-up sequence stopped

    // Keyboard (scene settings first).
    engine::Ref<engine::SceneObject> keysContainer;
    engine::ObjectTemplate keyTemplate;
    float keyWidth = 0.0236f;
    std::vector<std::string> listWhiteNotes;
    std::array<float, 3> notePos_on_grid{};
    std::vector<NotefallKey*> listAllKeys;
    std::map<std::string, NotefallKey*> dicoKeys;
    std::map<int, engine::Vector2> dicoKeyboardSizes;
    std::vector<NotefallKey*> sortedKeyList;
    engine::Color keyPressColour = engine::Color::FromBytes(255, 200, 60);
    engine::Ref<engine::SceneObject> grid;
    engine::Ref<engine::SceneObject> notefallContainer;

    // Bars.
    engine::ObjectTemplate noteTemplate;
    std::vector<engine::Ref<engine::SceneObject>> listLeftHandNotes;
    std::vector<engine::Ref<engine::SceneObject>> listRightHandNotes;

    // Note batches and the grid follow.
    // Key span of one batch, as positions in listAllKeys.
    struct minMax {
        int32_t min = 0;
        int32_t max = 0;
        float average = 0;  // (min + max) / 2, integer division
        float range = 0;    // max - min
        minMax() = default;
        minMax(int32_t lowest, int32_t highest)
            : min(lowest),
              max(highest),
              average(static_cast<float>((lowest + highest) / 2)),
              range(static_cast<float>(highest - lowest)) {}
    };
    float joystickGap = 0;             // the song's note gap, seconds
    float smoothMovementDuration = 0;  // duration of each grid move: half the note gap
    std::vector<minMax> _minMax;       // one entry per batch, in batch order
    int32_t startNote = 0;             // first note of the batch being measured
    int32_t rightHandLeftMost = 88, rightHandRightMost = 0;
    int32_t leftHandLeftMost = 88, leftHandRightMost = 0;
    int32_t bothtHandLeftMost = 88, bothHandRightMost = 0;
    double xPos = 0, zPos = 0;  // the grid's target local x and z for the current batch

    // The 52 white-key names "A0", "B0", "C1", ..., "C8".
    [[nodiscard]] static std::vector<std::string> WhiteNoteNames();

    void Start() override;

    engine::Task Init();
    engine::Task LoadSong();
    engine::Task defineAllKeyboardSizes();
    engine::Task LoadWhiteKeys();
    engine::Task LoadBlackKeys();
    engine::Task SortListAllKeys();
    engine::Task ReadPartition();
    engine::Task PoolNotes();
    engine::Task NoteSorted();

    [[nodiscard]] bool checkIfVisible(int i) const;
    void InstantiateBlackKey(const std::string& baseNoteName, const std::string& keySharpNoteName);
    void FillPartition(const net::JsonNode& document);
    // The notes of a song document, in its order.
    [[nodiscard]] static std::vector<MidiNote> PartitionOf(const net::JsonNode& document);
    // The keyboard size the keyboard is built for: the learner's, or 88 when none (or an
    // unknown one) is stored.
    [[nodiscard]] int KeyboardSize() const;

    // Copies the song's note gap and the move duration derived from it.
    void ReadBatchSettings();
    // Position of batch `val` (no move when there is no such batch).
    void Calculate_xPos(int32_t val);
    void Calculate_zPos(int32_t val);
    // Measure the batch ending at note n of the right-hand, left-hand or whole list.
    void CalculateMid_of_rhBatch(int32_t n);
    void CalculateMid_of_lhBatch(int32_t n);
    void CalcualteMid_of_allBatch(int32_t n);
    // Grid moves; each waits while the screen is touched.
    engine::Task SmoothXMovement();
    engine::Task SmoothZMovement();

private:
    void BuildBars();
    NotefallKey& AddKey(engine::SceneObject& go, const std::string& note, int id);
    std::deque<NotefallKey> keys_;  // storage behind listAllKeys / dicoKeys

    // Appends the key span of list[first..last] to _minMax, through the given extremes.
    void MeasureBatch(const std::vector<MidiNote>& list, int32_t first, int32_t last, int32_t& lowest,
                      int32_t& highest);
    engine::Tween xMove_, zMove_;  // the grid moves under way; a newer move replaces an older one
};
