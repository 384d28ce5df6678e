#pragma once
// Interface sounds of the app (the click "clic"). The first instance lives for the whole run.
#include <vector>

#include "app/core/audio/Sound.h"
#include "engine/core/Component.h"

class AudioManager : public engine::Component {
public:
    static inline engine::Ref<AudioManager> instance;

    std::vector<Sound> sounds;

    void Awake() override;
    void Start() override;
    void Play(const std::string& name);
};
