// Easing curves: known values, exact ends, the In/Out/InOut relations of each family, and
// which curves overshoot.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/tween/Ease.h"

namespace {

using engine::Ease;
using engine::EaseValue;

struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

// Worked out by hand from the curve definitions.
const EasePoint kPoints[] = {
    {Ease::Linear, 0.25f, 0.25f},        {Ease::Linear, 0.75f, 0.75f},
    {Ease::InQuad, 0.5f, 0.25f},         {Ease::InQuad, 0.75f, 0.5625f},
    {Ease::OutQuad, 0.25f, 0.4375f},     {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::OutCubic, 0.25f, 0.578125f},  {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InOutSine, 0.25f, 0.146447f}, {Ease::InOutSine, 0.5f, 0.5f},
    {Ease::OutSine, 0.5f, 0.707107f},    {Ease::InSine, 0.5f, 0.292893f},
    {Ease::InQuart, 0.5f, 0.0625f},      {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::OutBack, 0.25f, 0.817410f},   {Ease::OutBack, 0.5f, 1.087698f},
    {Ease::OutBack, 0.75f, 1.064137f},   {Ease::InBack, 0.5f, -0.087698f},
    {Ease::OutBounce, 0.25f, 0.472656f}, {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::OutBounce, 0.75f, 0.972656f},
};

// OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. The tolerance of 1e-5 leaves room for table entries
// rounded to six decimals, such as 0.707107.
TEST(EaseTest, KnownValues) {
    for (const EasePoint& p : kPoints)
        EXPECT_NEAR(EaseValue(p.ease, p.t), p.expected, 1e-5f)
            << "ease " << static_cast<int>(p.ease) << " at " << p.t;
}

// Built on the first call and then shared by reference, so callers may loop over it freely.
const std::vector<Ease>& AllEases() {
    static const std::vector<Ease> all = [] {
        std::vector<Ease> v;
        // Relies on the enumerators being consecutive, with Linear first and InOutBounce last. A
        // curve added after InOutBounce would be left out of the tests that use this list until
        // the bound is moved.
        for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e)
            v.push_back(static_cast<Ease>(e));
        return v;
    }();
    return all;
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsExactlyAtOneAndClampsProgress) {
    for (Ease e : AllEases()) {
        // Compared without tolerance, so a curve whose formula only comes close to 0 or 1 at its
        // ends fails here.
        EXPECT_EQ(EaseValue(e, 0), 0.0f) << static_cast<int>(e);
        EXPECT_EQ(EaseValue(e, 1), 1.0f) << static_cast<int>(e);
        // Progress outside 0..1 must give the end values: -3 counts as 0 and 7 as 1.
        EXPECT_EQ(EaseValue(e, -3), 0.0f) << static_cast<int>(e);
        EXPECT_EQ(EaseValue(e, 7), 1.0f) << static_cast<int>(e);
    }
}

// Each family: Out is In mirrored, InOut is symmetric about the middle.
TEST(EaseTest, FamiliesAreMirrored) {
    const Ease families[][3] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const auto& f : families) {
        // Samples lie at about 0.05, 0.15 and so on up to 0.95, clear of both ends.
        for (float t = 0.05f; t < 1; t += 0.1f) {
            // For the quad family at 0.25, Out gives 0.4375 and In at 0.75 gives 0.5625, which is
            // 1 - 0.4375.
            EXPECT_NEAR(EaseValue(f[1], t), 1 - EaseValue(f[0], 1 - t), 1e-4f)
                << static_cast<int>(f[1]) << " " << t;
            // InOut is held against itself: InOutQuad gives 0.125 at 0.25 and 0.875 at 0.75, which
            // add up to 1.
            EXPECT_NEAR(EaseValue(f[2], t), 1 - EaseValue(f[2], 1 - t), 1e-4f)
                << static_cast<int>(f[2]) << " " << t;
        }
        // The loop steps over the middle, from 0.45 to 0.55, so it is checked on its own.
        EXPECT_NEAR(EaseValue(f[2], 0.5f), 0.5f, 1e-4f) << static_cast<int>(f[2]);
    }
}

TEST(EaseTest, OnlyBackAndElasticLeaveTheUnitRange) {
    for (Ease e : AllEases()) {
        // Starting from the bounds of the unit range, these move only when a sample falls outside
        // it.
        float lo = 0, hi = 1;
        for (int i = 1; i < 200; ++i) {
            float v = EaseValue(e, i / 200.0f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        const bool overshoots = lo < -1e-4f || hi > 1 + 1e-4f;
        const bool expected = e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack ||
                              e == Ease::InElastic || e == Ease::OutElastic ||
                              e == Ease::InOutElastic;
        // Equality works both ways: a Back or Elastic curve that stays inside the range fails just
        // as a Bounce curve that leaves it does.
        EXPECT_EQ(overshoots, expected) << static_cast<int>(e) << " range " << lo << ".." << hi;
    }
    // The usual back overshoot: about 10%.
    float peak = 0;
    // Steps of a thousandth may miss the very top of the curve, which the tolerance of 1e-3 below
    // absorbs.
    for (int i = 1; i < 1000; ++i) peak = std::max(peak, EaseValue(Ease::OutBack, i / 1000.0f));
    EXPECT_NEAR(peak, 1.0998f, 1e-3f);
}

}  // namespace
