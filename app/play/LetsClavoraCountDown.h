#pragma once
// The 3-2-1 count-in before a song: plays the countdown sound and steps through the countdown
// images while the menu and play/pause controls are hidden.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class LetsClavoraCountDown : public engine::Component {
public:
    // How long the count-in shows, seconds.
    static constexpr double kShowSeconds = 3.13;

    float duration = 3;  // one round of all images, seconds (scene setting)
    engine::Ref<engine::SceneObject> burgerMenu, playPause;
    std::vector<engine::SpritePtr> sprites;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> label;  // the number counted (3, 2, 1), shown while it counts
    int index = 0;
    float timer = 0;
    bool isPlay321 = false;
    engine::AudioClipPtr audi321;  // the countdown sound
    engine::Ref<engine::AudioSource> audioSource;

    void Start() override;
    void Update() override;

    // Plays the sound and shows the count-in for 3.13 s.
    void Play321UI();

    // The number shown `elapsed` seconds into a count-in of `steps` numbers over `seconds`.
    [[nodiscard]] static int NumberAt(float elapsed, float seconds, int steps);

private:
    void ShowControls(bool show);
    float elapsed_ = 0;
    engine::Task Play321();
};
