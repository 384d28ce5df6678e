/*
 * Assembles one song card as a tree of UI objects and hands the references to its item component.
 * Build makes the card first and then its parts through Part, which Label and Star use as well, so
 * the children are placed by anchors alone. No song data is set here: title and artist get no
 * text, the cover is a plain coloured tile, and the play button stays inactive until the item is
 * set up.
 */
#include "app/library/SongItemTemplate.h"

#include <string>

#include "app/library/SongItemProperties.h"
#include "app/ui/StarSprite.h"
#include "engine/core/Runtime.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::Color;
using engine::Vector2;

const Color kCard = Color::FromBytes(34, 38, 58);
const Color kCoverPlaceholder = Color::FromBytes(70, 78, 110);  // the template picture
const Color kStarOn = Color::FromBytes(255, 196, 40);
const Color kStarOff = Color::FromBytes(86, 92, 116);
const Color kPlay = Color::FromBytes(64, 196, 255);
const Color kArtistText = Color::FromBytes(170, 178, 204);

// A child spanning the fraction box [min, max] of its parent.
engine::SceneObject& Part(const std::string& name, engine::SceneObject& parent, Vector2 min,
                          Vector2 max) {
    engine::SceneObject& o = engine::Runtime::Current().CreateObject(name, &parent.transform());
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.anchorMin = min;
    rect.anchorMax = max;
    // No size beyond the anchors, so the part is exactly its fraction box and follows the parent's
    // size. In a card of 160 by 264 the cover's box comes to about 141 by 149 pixels.
    rect.sizeDelta = {0, 0};
    return o;
}

engine::Text& Label(const std::string& name, engine::SceneObject& parent, Vector2 min, Vector2 max,
                    float size, Color color) {
    auto& text = Part(name, parent, min, max).AddComponent<engine::Text>();
    text.fontSize = size;
    text.color = color;
    // Text takes no hits, so a press on the play button's caption reaches the button beneath it.
    text.raycastTarget = false;
    return text;
}

engine::SceneObject& Star(const std::string& name, engine::SceneObject& parent, int position,
                          Color color) {
    // Positions 1..3 from the left, in the card's lower band.
    const float x = 0.07f + 0.11f * static_cast<float>(position - 1);
    // x is 0.07, 0.18 and 0.29 for positions 1 to 3. The last star ends at 0.38, clear of the play
    // button, which begins at 0.58.
    engine::SceneObject& star = Part(name, parent, {x, 0.05f}, {x + 0.09f, 0.11f});
    auto& image = star.AddComponent<engine::Image>();
    image.color = color;
    image.sprite = StarSprite();
    image.raycastTarget = false;
    return star;
}

}  // namespace

engine::SceneObject& SongItemTemplate::Build(engine::Transform* parent) {
    engine::SceneObject& card = engine::Runtime::Current().CreateObject("SongItem", parent);
    auto& rect = card.AddComponent<engine::RectTransform>();
    rect.sizeDelta = {160, 264};
    auto& background = card.AddComponent<engine::Image>();
    background.color = kCard;
    background.raycastTarget = false;
    auto& item = card.AddComponent<SongItemProperties>();

    auto& cover = Part(kCover, card, {0.06f, 0.40f}, {0.94f, 0.965f}).AddComponent<engine::Image>();
    cover.raycastTarget = false;
    // No picture yet: a plain tile until the download lands.
    cover.color = kCoverPlaceholder;
    item.cover = &cover;
    item.titleSong = &Label(kTitle, card, {0.06f, 0.26f}, {0.94f, 0.38f}, 15, Color::White());
    item.artistName = &Label(kArtist, card, {0.06f, 0.16f}, {0.94f, 0.26f}, 12, kArtistText);
    // A long title is drawn smaller rather than over the next card.
    item.titleSong->shrinkToFit = true;
    item.artistName->shrinkToFit = true;

    // Added from the left, so listStarsOn[0] is position 1. Positions 2 and 3 also get an empty
    // star in the same box; with both of a pair active, one would be drawn over the other.
    for (int i = 1; i <= 3; ++i)
        item.listStarsOn.emplace_back(&Star("StarOn" + std::to_string(i), card, i, kStarOn));
    // Empty stars: the first for position 3, the second for position 2.
    item.listStarsOff.emplace_back(&Star("StarOff3", card, 3, kStarOff));
    item.listStarsOff.emplace_back(&Star("StarOff2", card, 2, kStarOff));

    engine::SceneObject& play = Part(kPlayButton, card, {0.58f, 0.03f}, {0.94f, 0.14f});
    play.AddComponent<engine::Image>().color = kPlay;
    auto& button = play.AddComponent<engine::Button>();
    Label("Text", play, {0, 0}, {1, 1}, 13, Color::FromBytes(12, 16, 28)).text = "Play";
    // The listener holds a Ref instead of a plain pointer, so a click after the item is destroyed
    // does nothing.
    button.onClick.AddListener([ref = engine::Ref<SongItemProperties>(&item)] {
        if (SongItemProperties* it = ref.Get()) it->NextScene();
    });
    // Both references name the same button, so a change made through one shows in the other.
    item.songItemBtn = &button;
    item.nextSceneBtn = &button;
    // Hidden until the item's setup finds itself in a library scene.
    button.interactable = false;
    // Inactive and not interactable are separate states; both must be lifted before a press can
    // reach NextScene.
    play.SetActive(false);
    return card;
}
