#pragma once
// In-game settings of a play scene: the song's defaults (tempo, hands shown and sounded, lesson
// video screen and sound) and the lesson video screen's placement. So far it places the video
// screen and marks the defaults as applied; the switches themselves come with the in-play menu.
#include "app/content/JoystickConfigs.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"

class SettingsControl : public engine::Component {
public:
    static inline engine::Ref<SettingsControl> instance;

    // The chosen song's defaults, copied when the component is made.
    int d_Tempo = JoystickConfigs::default_Tempo;
    bool d_RH_Hand = JoystickConfigs::default_RH_Hand;
    bool d_LH_Hand = JoystickConfigs::default_LH_Hand;
    bool d_RH_Audio = JoystickConfigs::default_RH_Audio;
    bool d_LH_Audio = JoystickConfigs::default_LH_Audio;
    bool d_YT_Screen = JoystickConfigs::default_YT_Screen;
    bool d_YT_Audio = JoystickConfigs::default_YT_Audio;
    bool d_Play_LayoutRight = JoystickConfigs::default_Play_Layout;

    engine::Ref<engine::SceneObject> YT_CanvasScreen;  // the lesson video screen
    engine::MaterialPtr mat;                           // the screen's material
    engine::Vector3 ytPosition;
    float ytSize = 0;
    bool useOnce = false;  // the defaults have been applied

    // The colour property of the screen's material whose alpha fades in.
    static constexpr const char* kScreenColour = "_Color";

    void Awake() override;

    // Applies the song's defaults once per scene.
    void defaultSettings();
    // Places and scales the lesson video screen from the song's settings and starts its fade-in.
    void TrainingScreenRatio();
};
