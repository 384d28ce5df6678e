#pragma once
// Builds a library scene's rows from the song list: one item per entry, placed into every
// taking-part row of its category (once per song id), items as high as their row and 1/1.65
// as wide. Rows of up to two items are centred, longer ones aligned to the left. One per
// library scene: the first one wins, a later one removes its scene object.
#include <string>
#include <vector>

#include "app/library/SongItemLoader.h"
#include "app/library/SongItemProperties.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Task.h"

class SongItemController : public engine::Component {
  public:
    static inline engine::Ref<SongItemController> instance;
    // Width of an item: its row's height divided by this.
    static constexpr float kItemAspect = 1.65f;

    // Scene settings: the item template (an object with a SongItemProperties component and a
    // button) and the rows, in scene order.
    engine::ObjectTemplate itemTemplate;
    std::vector<SongItemLoader> listSongLoader;

    // The items placed by the last build.
    std::vector<engine::Ref<SongItemProperties>> listSongItemProperties;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Frame task; the argument is not used (the songs come from the loaded song list).
    engine::Task CreateSongItems(const std::vector<Joystick::PianoSong>* listSong = nullptr);
    void HandleConfigSuccess(const std::string& configName);

  private:
    void Place(SongItemProperties& item, SongItemLoader& row);
};
