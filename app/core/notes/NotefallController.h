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
    // The keyboard size the keyboard is built for: the learner's, or 88 when none (or an
    // unknown one) is stored.
    [[nodiscard]] int KeyboardSize() const;

private:
    void BuildBars();
    NotefallKey& AddKey(engine::SceneObject& go, const std::string& note, int id);
    std::deque<NotefallKey> keys_;  // storage behind listAllKeys / dicoKeys
};
