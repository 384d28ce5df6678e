// Easing curves of the UI tweens.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/ui/AnimationCurve.h"

namespace {

// Compares AnimationCurve::Evaluate with worked values inside and outside the key range, then with
// degenerate keys and times that must still give finite results.
TEST(AnimationCurveTest, ValuesAlongTheCurveAndHeldOutsideIt) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 1);
    const AnimationCurve down = AnimationCurve::Linear(0, 1, 1, 0);
    // Flat at both ends, 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    const AnimationCurve wide = AnimationCurve::Linear(2, 10, 4, 20);
    // With zero tangents the middle of a segment is the mean of its end values: 1 between 0 and 2,
    // 1.5 between 2 and 1.
    const AnimationCurve bump({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}});
    struct Case {
        const AnimationCurve* curve;
        float time;
        float value;
    };
    const Case cases[] = {
        {&line, 0, 0},       {&line, 0.3f, 0.3f},  {&line, 1, 1},       {&line, -1, 0},  {&line, 7, 1},
        {&down, 0.25f, 0.75f}, {&ease, 0.5f, 0.5f}, {&ease, 0.25f, 0.15625f}, {&ease, 0.75f, 0.84375f},
        {&wide, 3, 15},      {&wide, 2.5f, 12.5f}, {&wide, 0, 10},      {&wide, 5, 20},
        {&bump, 0.5f, 2},    {&bump, 0.25f, 1},    {&bump, 0.75f, 1.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.time), c.value, 1e-5) << c.time;
}

TEST(AnimationCurveTest, DegenerateCurvesAndTimesGiveFiniteValues) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
    EXPECT_EQ(AnimationCurve({{0.5f, 3, 0, 0}}).Evaluate(0.9f), 3);
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 1);
    // NaN compares false with every number, so range checks alone would let it through.
    EXPECT_EQ(line.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(line.Evaluate(std::numeric_limits<float>::infinity()), 1);
    // Two keys at one time: a step.
    const AnimationCurve step({{0, 0, 0, 0}, {0.5f, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 1, 0, 0}});
    EXPECT_NEAR(step.Evaluate(0.25f), 0, 1e-6);
    EXPECT_NEAR(step.Evaluate(0.75f), 1, 1e-6);
    // Both keys lie at time 1; dividing by that zero length would not give a finite value.
    EXPECT_TRUE(std::isfinite(AnimationCurve::Linear(1, 0, 1, 1).Evaluate(1)));
}

}  // namespace
