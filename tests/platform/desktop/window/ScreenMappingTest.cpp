#include <gtest/gtest.h>

#include "desktop/window/ScreenMapping.h"

namespace {

using desktop::ScreenMapping;
using engine::Vector2;

TEST(ScreenMappingTest, WindowPointsBecomeDrawablePixelCentresWithYUp) {
    struct Case {
        ScreenMapping mapping;
        float x, y;
        Vector2 expected;
    } cases[] = {
        // Same size: the pixel under the point, flipped.
        {{1280, 720, 1280, 720}, 0, 0, {0.5f, 719.5f}},
        {{1280, 720, 1280, 720}, 1279, 719, {1279.5f, 0.5f}},
        {{1280, 720, 1280, 720}, 100.7f, 20.2f, {100.5f, 699.5f}},
        // High DPI, two pixels a point: a point covers a 2x2 block, named by its first pixel.
        {{640, 360, 1280, 720}, 0, 0, {0.5f, 719.5f}},
        {{640, 360, 1280, 720}, 639, 359, {1278.5f, 1.5f}},
        {{640, 360, 1280, 720}, 320.5f, 180, {641.5f, 359.5f}},
        // A drag outside the window keeps going past the edge.
        {{800, 600, 800, 600}, -10, 610, {-9.5f, -10.5f}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mapping.FromWindow(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(ScreenMappingTest, NormalisedTouchesCoverTheDrawable) {
    const ScreenMapping hiDpi{640, 360, 1280, 720};
    EXPECT_EQ(hiDpi.FromNormalized(0, 0), (Vector2{0, 720}));
    EXPECT_EQ(hiDpi.FromNormalized(1, 1), (Vector2{1280, 0}));
    EXPECT_EQ(hiDpi.FromNormalized(0.25f, 0.75f), (Vector2{320, 180}));
}

TEST(ScreenMappingTest, AnEmptyWindowDoesNotDivideByZero) {
    const ScreenMapping empty{0, 0, 0, 0};
    const Vector2 p = empty.FromWindow(5, 5);
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_FLOAT_EQ(p.y, -0.5f);
}

}  // namespace
