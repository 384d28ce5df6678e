// The in-game settings so far: the song's defaults copied when the component is made, applied
// once per scene, and the lesson video screen placed from the song's settings.
#include <gtest/gtest.h>

#include "app/play/SettingsControl.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace {

// The yt_Scale values become the screen's position, while yt_Size multiplies the scale the screen
// already has: {1, 0.5, 3} times 2 gives {2, 1, 6}.
TEST(SettingsControlTest, TrainingScreenRatioPlacesAndScalesTheScreen) {
    JoystickConfigs::yt_Scale_X = 0.1f;
    JoystickConfigs::yt_Scale_Y = -0.2f;
    JoystickConfigs::yt_Scale_Z = 1.5f;
    JoystickConfigs::yt_Size = 2.0f;
    engine::Runtime rt;
    auto& settings = rt.CreateObject("Settings").AddComponent<SettingsControl>();
    auto& screen = rt.CreateObject("Screen");
    screen.transform().localScale = {1, 0.5f, 3};
    settings.YT_CanvasScreen = &screen;
    settings.mat = std::make_shared<engine::Material>("Screen");
    settings.mat->SetColor(SettingsControl::kScreenColour, {1, 1, 1, 0.25f});
    // Gives deltaTime a value before the direct call below, which uses it for the fade.
    rt.Frame(0.05);
    settings.TrainingScreenRatio();
    EXPECT_EQ(screen.transform().localPosition, (engine::Vector3{0.1f, -0.2f, 1.5f}));
    EXPECT_EQ(screen.transform().localScale, (engine::Vector3{2, 1, 6}));
    // The alpha rises by 8 per second from where it stood: with a delta of 0.05 s it goes from
    // 0.25 to 0.65.
    EXPECT_NEAR(settings.mat->GetColor(SettingsControl::kScreenColour).a, 0.25 + 8 * engine::Time::deltaTime, 1e-6);
    EXPECT_FLOAT_EQ(settings.ytSize, 2.0f);
}

TEST(SettingsControlTest, DefaultsAreCopiedAtConstructionAndAppliedOnce) {
    JoystickConfigs::default_Tempo = 75;
    JoystickConfigs::default_LH_Hand = true;
    engine::Runtime rt;
    auto& settings = rt.CreateObject("Settings").AddComponent<SettingsControl>();
    JoystickConfigs::default_Tempo = 125;  // a later song choice does not change this scene
    EXPECT_EQ(settings.d_Tempo, 75);
    EXPECT_TRUE(settings.d_LH_Hand);
    EXPECT_FALSE(settings.useOnce);
    settings.defaultSettings();
    // The repeated call must leave the flag set; it does not toggle.
    settings.defaultSettings();
    EXPECT_TRUE(settings.useOnce);
}

TEST(SettingsControlTest, ASecondInstanceRemovesItsObject) {
    engine::Runtime rt;
    auto& first = rt.CreateObject("Settings").AddComponent<SettingsControl>();
    auto& other = rt.CreateObject("More settings");
    // The reference turns false once its object is destroyed, so the check below need not touch
    // the removed object.
    engine::Ref<engine::SceneObject> ref(&other);
    other.AddComponent<SettingsControl>();
    // Removal is checked after a frame has run, and the first instance must still be the
    // registered one.
    rt.Frame(0.02);
    EXPECT_FALSE(ref);
    EXPECT_EQ(SettingsControl::instance.Get(), &first);
}

}  // namespace
