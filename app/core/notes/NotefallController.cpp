/*
 * Builds the playable keyboard and then one bar per usable note of the current song, as a chain of
 * tasks that Init awaits one after another. The order matters: black keys are placed between white
 * keys that already exist, key ids are renumbered once both kinds are there, and bars find their
 * key by note name in dicoKeys. A song that isn't loaded ends the chain before any bar is built.
 * Colouring and batching come last because they work on the finished song.
 */
#include "app/core/notes/NotefallController.h"

#include <cmath>

#include "app/account/PreferencesManager.h"
#include "app/content/JoystickConfigs.h"
#include "app/core/batches/BatchMaker.h"
#include "app/core/audio/NotefallAudio.h"
#include "app/core/notes/NoteMeshProperties.h"
#include "app/core/notes/NoteProperties.h"
#include "app/core/notes/NoteVisualManager.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/core/session/GameManager.h"
#include "app/core/session/SingleInstance.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "engine/log/Log.h"

using engine::Vector3;

namespace {

GameMode CurrentGameMode() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->gameMode : GameMode::Idle;
}

// Highlight shape of a white key by its letter: C and F 0; D, G and A 1; E and B 2.
int WhiteShape(char letter) {
    switch (letter) {
        case 'C': case 'F': return 0;
        case 'E': case 'B': return 2;
        default: return 1;
    }
}

// The comparison with zero also rejects NaN, and isfinite rejects infinity, which would put every
// bar at z 0.
bool ValidStretch(float sf) { return sf > 0 && std::isfinite(sf); }

}  // namespace

std::vector<std::string> NotefallController::WhiteNoteNames() {
    std::vector<std::string> names = {"A0", "B0"};
    const char letters[] = {'C', 'D', 'E', 'F', 'G', 'A', 'B'};
    for (int octave = 1; octave <= 7; ++octave)
        for (char l : letters) names.push_back(std::string(1, l) + std::to_string(octave));
    names.push_back("C8");
    return names;
}

void NotefallController::Start() {
    // An instance that fails to claim the slot stops here and builds no second keyboard.
    if (!ClaimInstance(instance, this)) return;
    StartTask(Init(), "Init");
}

engine::Task NotefallController::Init() {
    co_await StartTask(defineAllKeyboardSizes());
    co_await StartTask(LoadWhiteKeys());
    co_await StartTask(LoadBlackKeys());
    co_await StartTask(SortListAllKeys());
    co_await StartTask(ReadPartition());
    if (!partitionLoaded) co_return;
    co_await StartTask(PoolNotes());
    co_await StartTask(NoteSorted());
    // The song is cut into note batches once its bars exist, before any bar reaches the keys.
    if (BatchMaker::instance) BatchMaker::instance->BatchFinder();
}

// Runs just the reading and building steps, so the keys must already be in dicoKeys. Colouring and
// batch finding are not part of it.
engine::Task NotefallController::LoadSong() {
    co_await StartTask(ReadPartition());
    if (!partitionLoaded) co_return;
    co_await StartTask(PoolNotes());
}

// Maps a keyboard size to its first and last visible white key, as inclusive indexes into the
// order of WhiteNoteNames. For 61 keys, {9, 44} runs from C2 to C7. KeyboardSize and
// checkIfVisible read this table, so it is filled before any key is made.
engine::Task NotefallController::defineAllKeyboardSizes() {
    dicoKeyboardSizes[88] = {0, 52};
    dicoKeyboardSizes[76] = {4, 48};
    dicoKeyboardSizes[61] = {9, 44};
    dicoKeyboardSizes[49] = {9, 37};
    dicoKeyboardSizes[37] = {16, 37};
    dicoKeyboardSizes[25] = {16, 30};
    co_await engine::NextFrame();
}

int NotefallController::KeyboardSize() const {
    int size = PreferencesManager::user.keyboardSize;
    return dicoKeyboardSizes.count(size) ? size : 88;
}

// The index counts white keys alone. Black keys take their visibility from the white key below
// them in InstantiateBlackKey.
bool NotefallController::checkIfVisible(int i) const {
    auto it = dicoKeyboardSizes.find(KeyboardSize());
    if (it == dicoKeyboardSizes.end()) return true;
    return it->second.x <= static_cast<float>(i) && static_cast<float>(i) <= it->second.y;
}

// The list and the map hold pointers into keys_. A deque keeps its elements in place when it grows
// at the end, so these pointers stay valid; a vector could move the keys and leave them dangling.
NotefallKey& NotefallController::AddKey(engine::SceneObject& go, const std::string& note, int id) {
    keys_.emplace_back(go, note, id);
    NotefallKey& key = keys_.back();
    listAllKeys.push_back(&key);
    dicoKeys[note] = &key;
    return key;
}

engine::Task NotefallController::LoadWhiteKeys() {
    const int size = PreferencesManager::user.keyboardSize;
    // A size of 0 counts as "none stored" and falls back to 88 without a warning.
    if (size != 0 && !dicoKeyboardSizes.count(size))
        engine::Log::Warning("keyboard size " + std::to_string(size) + " is not one of 25, 37, 49, 61, 76, 88; using 88");
    for (size_t idx = 0; idx < listWhiteNotes.size() && keyTemplate; ++idx) {
        const int i = static_cast<int>(idx);
        const std::string& s = listWhiteNotes[idx];
        engine::SceneObject& k = keyTemplate(keysContainer ? &keysContainer->transform() : nullptr);
        // On the keyboard itself (its container), so the keys stand on the keyboard line even
        // when the grid has already moved.
        k.transform().localPosition = {keyWidth * static_cast<float>(i) - keyWidth * 23, -0.001f, 0};
        k.name = s;
        k.SetActive(true);
        auto* props = k.GetComponent<KeyProperties>();
        const int shape = WhiteShape(s.empty() ? 'C' : s[0]);
        if (props && static_cast<size_t>(shape) < props->listKeyHighlights.size())
            props->preLight = props->listKeyHighlights[static_cast<size_t>(shape)];
        if (props && props->noteObject) {
            if (CurrentGameMode() == GameMode::ScreenPiano) {
                props->noteObject->SetActive(false);
            } else {
                // The height on the grid depends on the key's shape; shape is 0 to 2, which
                // matches the three entries of notePos_on_grid.
                auto& t = props->noteObject->transform();
                t.localPosition = {t.localPosition.x, notePos_on_grid[static_cast<size_t>(shape)], t.localPosition.z};
            }
        }
        const bool visible = checkIfVisible(i);
        k.SetActive(visible);
        // The id is the key's white index and, because white keys are added first, also its
        // position in listAllKeys. InstantiateBlackKey relies on both being equal.
        AddKey(k, s, i).isVisible = visible;
    }
    co_await engine::NextFrame();
}

engine::Task NotefallController::LoadBlackKeys() {
    static const char* kPairs[][2] = {{"A0", "A#0"}, {"C1", "C#1"}, {"D1", "D#1"},
                                      {"F1", "F#1"}, {"G1", "G#1"}, {"A1", "A#1"}};
    for (auto& p : kPairs) InstantiateBlackKey(p[0], p[1]);
    for (int n = 2; n <= 7; ++n)
        for (const char* l : {"C", "D", "F", "G", "A"}) {
            std::string base = l + std::to_string(n);
            InstantiateBlackKey(base, std::string(l) + "#" + std::to_string(n));
        }
    co_await engine::NextFrame();
}

// Places a black key between its base key and the next white key. It needs the white ids as
// LoadWhiteKeys assigned them, so it must run before SortListAllKeys changes them. If the base
// key, its neighbour or the template is missing, no key is made.
void NotefallController::InstantiateBlackKey(const std::string& base, const std::string& sharp) {
    auto it = dicoKeys.find(base);
    if (it == dicoKeys.end() || !keyTemplate) return;
    NotefallKey& baseKey = *it->second;
    const size_t nextIndex = static_cast<size_t>(baseKey.id + 1);
    if (nextIndex >= listAllKeys.size() || !baseKey.keyObject || !listAllKeys[nextIndex]->keyObject) return;
    Vector3 p1 = baseKey.keyObject->transform().localPosition;
    Vector3 p2 = listAllKeys[nextIndex]->keyObject->transform().localPosition;
    // Moves the key off the midpoint by half of d, since the sum is halved below. With C4 at x 0
    // and D4 at 0.0236, C#4 lands at (0.0236 - 0.005) / 2 = 0.0093 instead of 0.0118. D# and A#
    // shift the other way, and G# stays in the middle.
    float d = 0;
    if (sharp[0] == 'C' || sharp[0] == 'F') d = -0.005f;
    if (sharp[0] == 'D' || sharp[0] == 'A') d = 0.005f;
    engine::SceneObject& k = keyTemplate(keysContainer ? &keysContainer->transform() : nullptr);
    k.transform().localPosition = {(p1.x + p2.x + d) / 2, (p1.y + 0.001f + p2.y) / 2, (p1.z + p2.z) / 2};
    k.transform().localScale = {0.5f, 1, 1};
    k.name = sharp;
    k.SetActive(true);
    if (auto* props = k.GetComponent<KeyProperties>()) {
        // Entries 0 to 2 are the white shapes, and entry 3 is used for black keys. A shorter list
        // leaves preLight as it was.
        if (props->listKeyHighlights.size() > 3) props->preLight = props->listKeyHighlights[3];
        props->HideKeyInfo();
    }
    // A provisional id, kept clear of the white indexes 0 to 51 until SortListAllKeys replaces it.
    AddKey(k, sharp, baseKey.id + 100);
    // The black key just past the top of the learner's keyboard stays hidden.
    const int size = KeyboardSize();
    // The last white key of a range is visible, so its sharp would show too without this test.
    // With 25 keys the range ends at C5, and C#5 must be hidden.
    const bool pastTop = (size == 25 && base == "C5") || ((size == 37 || size == 49) && base == "C6") ||
                         (size == 61 && base == "C7") || (size == 76 && base == "G7") ||
                         (size == 88 && base == "C8");
    k.SetActive(baseKey.isVisible && !pastTop);
}

// Puts the keys in the order of the audio sounds and makes each id the index of its sound.
// Positions in listAllKeys then serve as key indexes for MeasureBatch. A key without a matching
// sound drops out of this list but can still be found in dicoKeys.
engine::Task NotefallController::SortListAllKeys() {
    sortedKeyList.clear();
    if (NotefallAudio* audio = NotefallAudio::instance.Get()) {
        for (size_t i = 0; i < audio->sounds.size(); ++i)
            for (NotefallKey* key : listAllKeys)
                if (key->note == audio->sounds[i].name) {
                    key->id = static_cast<int32_t>(i);
                    sortedKeyList.push_back(key);
                }
    }
    listAllKeys = sortedKeyList;
    co_await engine::NextFrame();
}

// The order must survive, because a note's position here becomes its noteNumber and part of its
// bar's name.
std::vector<MidiNote> NotefallController::PartitionOf(const net::JsonNode& document) {
    const net::JsonNode items = document["data"]["Items"];
    std::vector<MidiNote> partition;
    partition.reserve(static_cast<size_t>(items.Count()));
    for (int i = 0; i < items.Count(); ++i) {
        const net::JsonNode item = items[i];
        partition.emplace_back(item["StartTime"].AsFloat(), item["Channel"].AsInt(), item["Note"].AsString(),
                               item["Length"].AsFloat(), item["Velocity"].AsInt(), item["Tempo"].AsFloat());
    }
    return partition;
}

void NotefallController::FillPartition(const net::JsonNode& document) {
    MidiPartition = PartitionOf(document);
    notesCount = static_cast<int32_t>(MidiPartition.size());
}

engine::Task NotefallController::ReadPartition() {
    auto it = JoystickConfigs::dicoSongs.find(JoystickConfigs::currentSongId);
    if (it == JoystickConfigs::dicoSongs.end()) {
        // Nothing to play: the start-up sequence ends here, no bars are built.
        partitionLoaded = false;
        engine::Log::Error("ReadPartition : no notes loaded for song '" + JoystickConfigs::currentSongId + "'");
        co_return;
    }
    FillPartition(it->second);
    partitionLoaded = true;
    if (auto* score = ScreenPiano_ScoreManager::Instance.Get())
        score->TotalScore = TotalPoints + static_cast<float>(MidiPartition.size());
    co_await engine::NextFrame();
}

engine::Task NotefallController::PoolNotes() {
    BuildBars();
    co_await engine::NextFrame();
}

void NotefallController::BuildBars() {
    const float sf = JoystickConfigs::stretchFactor;
    if (!ValidStretch(sf)) {
        // Every position would be a division by it: the song stays still instead.
        engine::Log::Error("PoolNotes : the song has no usable stretch factor (" + std::to_string(sf) +
                           "); no bars built");
        return;
    }
    if (!noteTemplate || !notefallContainer) return;
    // The grid's x scale stretches the length term of the slider maximum below; without a grid it
    // counts as 1.
    const float gx = grid ? grid->transform().localScale.x : 1.0f;
    NotefallPlayer* player = NotefallPlayer::instance.Get();
    for (size_t idx = 0; idx < MidiPartition.size(); ++idx) {
        MidiNote& m = MidiPartition[idx];
        const int i = static_cast<int>(idx);
        auto keyIt = dicoKeys.find(m.Note);
        // Skipped notes still use up their index, so the numbers of later bars keep matching
        // MidiPartition.
        if (keyIt == dicoKeys.end() || !keyIt->second->keyObject) {
            engine::Log::Error("Key not found in dicoKey: " + m.Note);
            continue;
        }
        if (!std::isfinite(m.StartTime) || !std::isfinite(m.Length) || !std::isfinite(m.Tempo)) {
            engine::Log::Error("PoolNotes : note " + std::to_string(i) + " has no usable time; no bar");
            continue;
        }
        engine::Transform& k = keyIt->second->keyObject->transform();
        const Vector3 kp = k.localPosition;
        // Start times become distances along z, divided by the stretch factor: with the key at z
        // 0, a note at 4 seconds and a factor of 2 gives z 2. A larger factor packs the bars
        // closer together.
        const float z = (kp.z + m.StartTime) / sf;
        engine::SceneObject& bar = noteTemplate(nullptr);
        bar.transform().SetRotation(k.rotation());
        bar.transform().SetParent(&notefallContainer->transform(), true);
        // Scale and position are written after the parent is set, so they are relative to the
        // container, and moving the container carries the bars along.
        bar.transform().localScale = k.localScale;
        bar.transform().localPosition = {kp.x, kp.y, z};
        // Set before midiNote is copied below, so the copy in NoteProperties also carries the bar
        // and its number.
        m.NoteObject = &bar;
        m.NoteNumber = i;
        bar.name = "note " + std::to_string(i) + "-" + keyIt->second->note;
        auto* props = bar.GetComponent<NoteProperties>();
        if (props) {
            props->noteNumber = i;
            props->midiNote = m;
            props->nearEnd = (static_cast<double>(kp.z) + m.StartTime) / sf;
        }
        // The tag tells three cases apart, but the lists know two: a bar of any channel other than
        // 2 joins the right-hand list, even when tagged "UndefinedHand".
        bar.tag = m.Channel == 1 ? "RightHand" : m.Channel == 2 ? "LeftHand" : "UndefinedHand";
        bar.SetActive(true);
        // Each bar overwrites the maximum, so the last one built decides it. With z 10, gx 1,
        // Length 1, Tempo 1 and a stretch factor of 2, the result is 10 + 0.5 + 0.5 = 11.
        if (player && player->slider)
            player->slider->maxValue = z + gx * (m.Length * static_cast<float>(m.Tempo) / sf) + 0.5f;
        if (props) props->GenerateNoteMesh();
        (m.Channel == 2 ? listLeftHandNotes : listRightHandNotes).emplace_back(&bar);
    }
}

// Has to follow PoolNotes, since SortNotes splits the hand lists that BuildBars fills.
engine::Task NotefallController::NoteSorted() {
    if (NoteVisualManager::instance) NoteVisualManager::instance->SortNotes();
    co_await engine::NextFrame();
}
