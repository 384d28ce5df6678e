// The 3-2-1 count-in: the image shows for 3.13 s, stepping to the next picture every
// duration / (number of pictures) seconds, while the menu and play/pause controls are hidden.
#include <gtest/gtest.h>

#include "app/play/LetsClavoraCountDown.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace {

// Fixed frame length for the virtual clock. The tests build a rig, start the count-in with
// Play321UI and step frames, reading the image, the controls and the index from outside. Times are
// only exact to a frame, so the checks allow that much slack.
constexpr double kFrame = 1.0 / 60;

// Wires the count-in to an image and two control objects, then runs one frame so its start code
// has hidden them before a test begins. The fields must be set before that frame. Each picture is
// a separate Sprite, so its address identifies it.
struct CountDownRig {
    explicit CountDownRig(int pictures, float duration = 3) {
        auto& o = rt.CreateObject("CountDown");
        image = &o.AddComponent<engine::Image>();
        burger = &rt.CreateObject("BurgerMenu");
        playPause = &rt.CreateObject("PlayPause");
        countdown = &o.AddComponent<LetsClavoraCountDown>();
        countdown->duration = duration;
        countdown->image = image;
        countdown->burgerMenu = burger;
        countdown->playPause = playPause;
        for (int i = 0; i < pictures; ++i) countdown->sprites.push_back(std::make_shared<engine::Sprite>());
        rt.Frame(kFrame);
    }
    engine::Runtime rt;
    engine::Image* image;
    engine::SceneObject* burger;
    engine::SceneObject* playPause;
    LetsClavoraCountDown* countdown;
};

TEST(CountDownTest, StartHidesTheImageAndTheControls) {
    CountDownRig rig(3);
    EXPECT_FALSE(rig.image->enabled());
    EXPECT_FALSE(rig.burger->activeSelf());
    EXPECT_FALSE(rig.playPause->activeSelf());
    EXPECT_FALSE(rig.countdown->isPlay321);
}

TEST(CountDownTest, PicturesStepByDurationOverCountAndTheImageShowsFor313Seconds) {
    CountDownRig rig(3, 3);
    // The rig has already run a frame, so times are measured from here.
    const double t0 = engine::Time::time;
    rig.countdown->Play321UI();
    EXPECT_TRUE(rig.image->enabled());
    EXPECT_TRUE(rig.countdown->isPlay321);
    std::vector<std::pair<double, const engine::Sprite*>> changes;
    const engine::Sprite* shown = rig.image->sprite.get();
    double hiddenAt = -1;
    // Runs past the hiding time, so a picture change after the end would be counted as well.
    while (engine::Time::time - t0 < 4) {
        rig.rt.Frame(kFrame);
        const double t = engine::Time::time - t0;
        if (rig.image->sprite.get() != shown) {
            shown = rig.image->sprite.get();
            changes.emplace_back(t, shown);
        }
        // Must come before the next check, because the controls return in the same frame the image
        // hides.
        if (hiddenAt < 0 && !rig.image->enabled()) hiddenAt = t;
        if (hiddenAt < 0) {
            EXPECT_FALSE(rig.burger->activeSelf()) << t;
            EXPECT_FALSE(rig.playPause->activeSelf()) << t;
        }
    }
    // With 3 s over 3 pictures the steps fall near 1, 2 and 3 s, and the image hides at 3.13 s,
    // before a step at 4 s.
    ASSERT_EQ(changes.size(), 3u) << "one picture a second, the fourth step falls after the end";
    // Each step restarts the timer at the frame it fires: a second, plus up to a frame.
    double previous = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_GE(changes[i].first - previous, 1.0 - 1e-6) << i;
        EXPECT_LT(changes[i].first - previous, 1.0 + 2 * kFrame) << i;
        EXPECT_EQ(changes[i].second, rig.countdown->sprites[i].get()) << i;
        previous = changes[i].first;
    }
    EXPECT_GE(hiddenAt, LetsClavoraCountDown::kShowSeconds - 1e-6);
    EXPECT_LT(hiddenAt, LetsClavoraCountDown::kShowSeconds + kFrame + 1e-6);
    EXPECT_TRUE(rig.burger->activeSelf());
    EXPECT_TRUE(rig.playPause->activeSelf());
    EXPECT_FALSE(rig.countdown->isPlay321);
    // Back at the first picture, ready for another count-in.
    EXPECT_EQ(rig.countdown->index, 0);
}

TEST(CountDownTest, WithoutPicturesTheCountInStillEnds) {
    // Duration over count would be 0 / 0 here, so the end must not depend on the picture steps.
    // The 200 frames below are 3.33 s, just past the 3.13 s.
    CountDownRig rig(0, 0);
    rig.countdown->Play321UI();
    for (int i = 0; i < 200; ++i) rig.rt.Frame(kFrame);
    EXPECT_FALSE(rig.countdown->isPlay321);
    EXPECT_FALSE(rig.image->enabled());
    EXPECT_TRUE(rig.burger->activeSelf());
}

}  // namespace
