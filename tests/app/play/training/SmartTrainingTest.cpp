// The four-step tempo slider: value x 3 rounded to the nearest step, halves to even.
#include <gtest/gtest.h>

#include "app/play/SmartTraining.h"
#include "engine/core/Runtime.h"

namespace {

// Steps 0 to 3 give the tempos 0.5, 0.75, 1.0 and 1.25. For example 0.4 x 3 = 1.2 rounds to step
// 1, and 0.9 x 3 = 2.7 rounds to step 3.
TEST(SmartTrainingTest, SliderValueChoosesTheTempoStep) {
    const std::pair<float, float> cases[] = {
        {0.0f, 0.5f}, {0.4f, 0.75f}, {0.5f, 1.0f} /* 1.5 rounds to 2 */, {1.0f, 1.25f}, {0.1f, 0.5f}, {0.9f, 1.25f},
    };
    engine::Runtime rt;
    auto& o = rt.CreateObject("Tempo");
    auto& slider = o.AddComponent<engine::Slider>();
    auto& smart = o.AddComponent<SmartTraining>();
    smart.dynamicDifficultySlider = &slider;
    for (auto [value, tempo] : cases) {
        slider.SetValue(value);
        // The component picks up the slider during the frame; nothing calls it directly here.
        rt.Frame(1.0 / 60);
        EXPECT_FLOAT_EQ(smart.CurrentTempoValue, tempo) << value;
    }
}

TEST(SmartTrainingTest, ASliderReachingPastOneStaysOnTheOuterSteps) {
    engine::Runtime rt;
    auto& o = rt.CreateObject("Tempo");
    auto& slider = o.AddComponent<engine::Slider>();
    // The wider range lets the slider hold 3 and -1. Times 3 these are 9 and -9 / 3 = -3, both
    // outside the steps, so the step itself has to be limited to 0 to 3.
    slider.minValue = -1;
    slider.maxValue = 3;
    auto& smart = o.AddComponent<SmartTraining>();
    smart.dynamicDifficultySlider = &slider;
    slider.SetValue(3);
    smart.ChangeTempoWithSlider();
    EXPECT_FLOAT_EQ(smart.CurrentTempoValue, 1.25f);
    slider.SetValue(-1);
    smart.ChangeTempoWithSlider();
    EXPECT_FLOAT_EQ(smart.CurrentTempoValue, 0.5f);
    // Without a slider the last tempo stays, here the 0.5 of the call before.
    smart.dynamicDifficultySlider = nullptr;
    smart.ChangeTempoWithSlider();  // no slider: nothing to read
    EXPECT_FLOAT_EQ(smart.CurrentTempoValue, 0.5f);
}

}  // namespace
