// The on-screen piano played with scripted touches: presses, holds, slides, releases, and the
// score they earn against the notes in the hit zone.
#include <cmath>

#include "app/jobs/AutoplayLearner.h"
#include "app/core/notes/NoteProperties.h"
#include "app/play/FeedbackManager.h"
#include "app/play/Key.h"
#include "app/play/KeyboardMaker.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/play/TouchObj.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "tests/scenario/ScreenPianoFixture.h"

namespace scenario {
namespace {

// Drives a built piano scene with scripted touches and checks what the keys and the score make of
// them. A key name becomes a key, then a screen point, which the input layer takes as a finger
// position. Key flags answer a touch only once a frame has run, so the tests alternate touches,
// frames and checks. The second group lets notes fall into the hit zone, or calls a key's hit zone
// methods directly, to check which bar the key follows. The scene must be built before a key or
// point is looked up.
class OnScreenPianoTest : public ScreenPianoFixture {
protected:
    Key& K(const std::string& name) { return *AutoplayLearner::OnScreenKey(name); }
    engine::Vector2 Point(const std::string& name) {
        engine::Vector3 s = engine::Camera::main->WorldToScreenPoint(AutoplayLearner::TouchPoint(K(name)));
        return {s.x, s.y};
    }
    void Press(int finger, const std::string& key) { input->PressTouch(finger, Point(key)); }
    ScreenPiano_ScoreManager& score() { return *ScreenPiano_ScoreManager::Instance; }
    // Plays a quiet scene (no note reaches the keys for a while) so touches are scanned.
    void StartQuiet() {
        // Ticks run at 480 a second, so tick 4800 puts the only note 10 s into the song, far
        // beyond what these tests play.
        Build({{4800, 1, "C8", 0.5f}});
        player().StartPlay();
        Frames(2);
    }
};

TEST_F(OnScreenPianoTest, TwoFingersPressTwoKeysLiftingOneReleasesOnlyIt) {
    StartQuiet();
    Press(1, "C4");
    Press(2, "G4");
    Frames(1);
    EXPECT_TRUE(K("C4").IsKeyPresed);
    EXPECT_TRUE(K("G4").IsKeyPresed);
    EXPECT_EQ(vibration.Count(), 2u);
    input->ReleaseTouch(2);
    Frames(2);
    EXPECT_TRUE(K("C4").IsKeyPresed);
    EXPECT_FALSE(K("G4").IsKeyPresed);
    EXPECT_TRUE(K("G4").isFingerUp);
}

TEST_F(OnScreenPianoTest, SlidingToTheNextKeyPressesItAndReleasesTheFirstInOneFrame) {
    StartQuiet();
    Press(1, "C4");
    Frames(1);
    // Drops the sound of C4, so the single entry expected below must come from the slide. The
    // vibration count is not cleared and reaches 2: one for C4, one for D4.
    sounded.clear();
    input->MoveTouch(1, Point("D4"));
    Frames(1);
    EXPECT_TRUE(K("D4").IsKeyPresed);
    EXPECT_FALSE(K("C4").IsKeyPresed);
    ASSERT_EQ(sounded.size(), 1u);
    EXPECT_EQ(sounded[0].name, "D4");
    EXPECT_EQ(vibration.Count(), 2u);
}

TEST_F(OnScreenPianoTest, RestingMakesAKeyHeldMovingKeepsItPressedOnly) {
    StartQuiet();
    Press(1, "C4");
    Frames(1);
    // The frame that first sees a touch presses the key without holding it; a second frame with
    // the finger unmoved makes it a hold.
    EXPECT_FALSE(K("C4").IskeyOnHold);
    Frames(1);
    EXPECT_TRUE(K("C4").IskeyOnHold) << "a stationary finger holds";
    Press(2, "E4");
    engine::Vector2 p = Point("E4");
    for (int i = 0; i < 5; ++i) {
        // The offset goes +1, 0, +1, 0, +1, so every move changes the position but never drifts
        // more than a pixel. The last move is scanned by the frame after the loop.
        p.x += (i % 2 ? -1.0f : 1.0f);
        Frames(1);
        input->MoveTouch(2, p);
    }
    Frames(1);
    EXPECT_TRUE(K("E4").IsKeyPresed);
    EXPECT_FALSE(K("E4").IskeyOnHold);
}

// A point on the top of a key at rest, at fractions of its width and length from its middle.
engine::Vector2 PointOnTop(const Key& key, float across, float along) {
    const auto* box = key.GetComponent<engine::BoxCollider>();
    // The fractions are of the collider's full size, so its edges lie at -0.5 and 0.5; half the
    // height lifts the point to the top face.
    const engine::Vector3 local = {box->center.x + box->size.x * across, box->center.y + box->size.y * 0.5f,
                                   box->center.z + box->size.z * along};
    const engine::Transform& t = key.transform();
    // Applies the key's own scale and position but leaves out its rotation, so the point is that
    // of an untilted key. The key must have a parent.
    const engine::Vector3 rest = t.parent()->TransformPoint(t.localPosition + engine::Vector3::Scale(t.localScale, local));
    const engine::Vector3 s = engine::Camera::main->WorldToScreenPoint(rest);
    return {s.x, s.y};
}

TEST_F(OnScreenPianoTest, StillFingerKeepsItsKeyWhileTheKeyTilts) {
    struct Spot {
        const char* key;
        float across, along;
    };
    // White keys in front of the black keys, near either side; black keys across their width.
    const Spot spots[] = {{"C4", -0.4f, 0.35f}, {"C4", 0.4f, 0.35f}, {"E2", -0.4f, 0.4f}, {"A6", 0.4f, 0.4f},
                          {"F#4", -0.4f, 0.0f}, {"F#4", 0.4f, 0.3f}, {"G1", 0.0f, 0.45f}, {"B6", 0.0f, 0.45f}};
    StartQuiet();
    int finger = 1;
    for (const Spot& s : spots) {
        SCOPED_TRACE(std::string(s.key) + " at " + std::to_string(s.across) + ", " + std::to_string(s.along));
        Key& key = K(s.key);
        input->PressTouch(finger, PointOnTop(key, s.across, s.along));
        Frames(1);
        ASSERT_TRUE(key.IsKeyPresed);
        Frames(20);  // the tilt is complete after 0.025 s
        // Shows that the tilt did happen; without it, the key staying down would prove nothing.
        EXPECT_GT(std::fabs(key.transform().localRotation.x), 1e-3f) << "the press is drawn tilted";
        EXPECT_TRUE(key.IsKeyPresed) << "a still finger keeps its key";
        EXPECT_TRUE(key.IskeyOnHold);
        input->ReleaseTouch(finger++);
        Frames(2);
        EXPECT_TRUE(key.isFingerUp);
    }
}

TEST_F(OnScreenPianoTest, LiftingAllFingersReleasesEveryKeyDown) {
    StartQuiet();
    Press(1, "C4");
    Press(2, "C#4");
    Frames(1);
    ASSERT_TRUE(K("C#4").IsKeyPresed);
    input->ReleaseTouch(1);
    input->ReleaseTouch(2);
    Frames(3);
    EXPECT_TRUE(K("C4").isFingerUp);
    EXPECT_TRUE(K("C#4").isFingerUp);
    EXPECT_FALSE(TouchObj::Instance->isTouched);
}

TEST_F(OnScreenPianoTest, TouchesAfterTheEndAreIgnored) {
    Build({{0, 1, "C4", 0.2f}});
    PlayToEnd();
    player().isPlaying = true;  // the scan only looks while the clock plays
    Press(1, "D4");
    Frames(2);
    EXPECT_FALSE(K("D4").IsKeyPresed);
}

// One way of playing the single note. A `pressFrame` of 1000 means no press at all; a negative one
// only selects a press half a second before the note is due, its size being unused.
struct Hold {
    const char* what;
    int pressFrame;  // frames after the note entered (negative: before)
    bool moving;
    float speed;
};

TEST_F(OnScreenPianoTest, ScoreOfOneNoteByHowItIsPlayed) {
    const Hold cases[] = {{"pressed at entry, held", 0, false, 1}, {"never pressed", 1000, false, 1},
                          {"pressed, always moving", 0, true, 1}, {"pressed before entry, held", -30, false, 1},
                          {"held at half speed", 0, false, 0.5f}};
    for (const Hold& c : cases) {
        TearDown();
        Build({{0, 1, "C4", 1.0f}});
        player().SetTempo(c.speed);
        player().ResetNotefall();
        score().Clear();
        player().StartPlay();
        const double t0 = engine::Time::time;
        // Seconds until the bar arrives: distance over speed, the two 480s cancelling out. With a
        // start distance of 1 at normal speed this is 1 s, so the early press comes at 0.5 s.
        const double due = player().distAtStart * 480 / 480 / c.speed;
        int entered = -1;
        bool pressed = false, released = false;
        engine::Vector2 p = Point("C4");
        for (int f = 0; f < 60 * 12 && !player().IsSongReachedEnd; ++f) {
            if (entered < 0 && K("C4").IsHitZoneEntered) entered = f;
            const bool now = c.pressFrame < 0 ? engine::Time::time - t0 >= due - 0.5
                                              : entered >= 0 && f - entered >= c.pressFrame;
            if (!pressed && now && c.pressFrame != 1000) {
                input->PressTouch(1, p);
                pressed = true;
            } else if (pressed && c.moving && !released) {
                // Half a pixel back and forth in alternate frames keeps the finger from being
                // still, and so from holding.
                p.x += (f % 2 ? -0.5f : 0.5f);
                input->MoveTouch(1, p);
            }
            if (pressed && !released && entered >= 0 && K("C4").IsKeyExit) {
                input->ReleaseTouch(1);
                released = true;
            }
            // Runs last, so a touch made in this pass is scanned at once, while the key flags read
            // above come from the frame before.
            rt->Frame(kFrame);
        }
        const float total = score().TotalScore, got = score().CurrentScore;
        const float hold = total - 1;  // the entry adds 1, the rest is 2.5 per second in the zone
        SCOPED_TRACE(c.what);
        // With almost no hold time, the tolerance of 0.15 below would accept a wrong rate.
        EXPECT_GT(hold, 2.0f);
        if (c.pressFrame == 1000) {
            EXPECT_FLOAT_EQ(got, 0);
        } else if (c.moving) {
            EXPECT_FLOAT_EQ(got, 1) << "only the first-press point";
        } else if (c.pressFrame < 0) {
            EXPECT_NEAR(got, hold, 0.15f) << "hold points but no first-press point";
        } else if (c.speed == 0.5f) {
            // A lower tempo slows the earning but not the reachable total: a hold part of 5 would
            // earn 2.5, plus the 1 for the first press.
            EXPECT_NEAR(got - 1, hold * 0.5f, 0.15f) << "hold points at half the rate of the total";
        } else {
            EXPECT_NEAR(got, total, 0.15f);
        }
    }
}

TEST_F(OnScreenPianoTest, AccuracyHistoryFirstAfterOneSecondThenTwiceASecond) {
    Build({{4800, 1, "C8", 0.5f}});
    auto* fm = score().fm.Get();
    ASSERT_NE(fm, nullptr);
    fm->accuracyCheckHistory.clear();
    const double start = engine::Time::time;
    while (fm->accuracyCheckHistory.empty()) rt->Frame(kFrame);
    // Twelve frames of the first second count as spent before `start`, so at 60 frames a second
    // about 0.8 s is left, give or take two frames.
    EXPECT_NEAR(engine::Time::time - start, 1.0 - 12 * kFrame, 2 * kFrame);
    const size_t before = fm->accuracyCheckHistory.size();
    Frames(60);
    EXPECT_EQ(fm->accuracyCheckHistory.size() - before, 2u);
}

}  // namespace
}  // namespace scenario

namespace scenario {
namespace {

class OnScreenGroupsTest : public ScreenPianoFixture {
protected:
    Key& K(const std::string& name) { return *AutoplayLearner::OnScreenKey(name); }
    engine::Vector2 Point(const std::string& name) {
        engine::Vector3 s = engine::Camera::main->WorldToScreenPoint(AutoplayLearner::TouchPoint(K(name)));
        return {s.x, s.y};
    }
    // Runs until the note of `key` is in the hit zone.
    void UntilEntered(const std::string& key) {
        // The flag is tested before each frame, so a note already in the zone costs no time. A
        // failed assertion returns from this helper only, not from the calling test.
        for (int i = 0; i < 60 * 10 && !K(key).IsHitZoneEntered; ++i) rt->Frame(kFrame);
        ASSERT_TRUE(K(key).IsHitZoneEntered) << key;
    }
};

TEST_F(OnScreenGroupsTest, BlackKeyTouchPlaysItsNeighbouringDueWhiteKey) {
    Build({{0, 1, "D4", 1.0f}});
    EXPECT_EQ(K("C#4").ChildKeys.size(), 3u) << "itself and C4, D4";
    player().StartPlay();
    UntilEntered("D4");
    sounded.clear();
    // D4 is the only due note, so the touch on the black key goes to it and C#4 itself stays up.
    input->PressTouch(1, Point("C#4"));
    Frames(2);
    EXPECT_TRUE(K("D4").IsKeyPresed);
    EXPECT_FALSE(K("C#4").IsKeyPresed);
    ASSERT_FALSE(sounded.empty());
    EXPECT_EQ(sounded.back().name, "D4");
}

TEST_F(OnScreenGroupsTest, InAChordOnlyTheLastStayReportKeepsItsFlag) {
    Build({{0, 1, "C4", 1.0f}, {0, 1, "E4", 1.0f}});
    player().StartPlay();
    UntilEntered("C4");
    Frames(3);
    ASSERT_TRUE(K("E4").IsHitZoneEntered);
    EXPECT_NE(K("C4").isKeyStayOnHitZone, K("E4").isKeyStayOnHitZone) << "exactly one key keeps the flag";
}

TEST_F(OnScreenGroupsTest, RepeatedNoteKeepsItsWindowWhenThePreviousBarLeaves) {
    // Tick 240 is 0.5 s, exactly where the first bar of length 0.5 ends, so the two bars meet
    // without a gap.
    Build({{0, 1, "C4", 0.5f}, {240, 1, "C4", 0.5f}});
    auto& key = K("C4");
    player().StartPlay();
    UntilEntered("C4");
    NoteProperties* first = key.notePropertie.Get();
    for (int i = 0; i < 60 * 3 && key.notePropertie.Get() == first; ++i) rt->Frame(kFrame);
    ASSERT_NE(key.notePropertie.Get(), nullptr) << "the second bar took the key";
    // An exit of the first bar now changes nothing.
    key.HitZoneExit(*first);
    EXPECT_TRUE(key.IsHitZoneEntered);
    EXPECT_FALSE(key.IsKeyExit);
}

TEST_F(OnScreenGroupsTest, LegatoRepeatEnteringAsThePreviousBarLeavesStartsWithoutAStayFlag) {
    Build({{0, 1, "C4", 0.5f}, {240, 1, "C4", 0.5f}});
    auto& key = K("C4");
    std::vector<NoteProperties*> bars;
    for (NoteProperties* n : rt->FindObjectsOfType<NoteProperties>(true))
        if (n->KeyName == "C4") bars.push_back(n);
    ASSERT_EQ(bars.size(), 2u);
    // The order of the search is not relied on; the reports below need the earlier bar first.
    if (bars[1]->midiNote.StartTime < bars[0]->midiNote.StartTime) std::swap(bars[0], bars[1]);
    // The reports of one physics step: the first bar stayed in the step before; now the second
    // enters and then the first leaves, its exit ignored as it is no longer the key's note.
    key.HitZoneEnter(*bars[0]);
    key.HitZoneStay(*bars[0]);
    ASSERT_TRUE(key.isKeyStayOnHitZone);
    // Taking over the key clears the stay flag left by the first bar; otherwise the new bar would
    // seem to have stayed before any report of it.
    key.HitZoneEnter(*bars[1]);
    key.HitZoneExit(*bars[0]);
    EXPECT_TRUE(key.IsHitZoneEntered);
    EXPECT_EQ(key.notePropertie.Get(), bars[1]);
    EXPECT_FALSE(key.isKeyStayOnHitZone) << "the new bar has had no stay report yet";
    key.HitZoneStay(*bars[1]);
    EXPECT_TRUE(key.isKeyStayOnHitZone);
}

TEST_F(OnScreenGroupsTest, OnePressEarnsTheFirstPressPointOfEveryBarOfItsKeyInTheZone) {
    // Both hands on C4 at once.
    Build({{0, 1, "C4", 1.0f}, {0, 2, "C4", 1.0f}});
    ScreenPiano_ScoreManager& score = *ScreenPiano_ScoreManager::Instance;
    auto& key = K("C4");
    player().StartPlay();
    score.Clear();
    UntilEntered("C4");
    const float total = score.TotalScore;
    EXPECT_FLOAT_EQ(total, 2) << "two bars entered";
    input->PressTouch(1, Point("C4"));
    Frames(1);
    ASSERT_TRUE(key.IsKeyPresed);
    EXPECT_FLOAT_EQ(score.CurrentScore, 2) << "one press, both first-press points";
    // A finger left still would become a hold on this second frame and earn points beyond 2;
    // reporting a move, even to the same point, keeps it a plain press.
    input->MoveTouch(1, Point("C4"));
    Frames(1);
    EXPECT_FLOAT_EQ(score.CurrentScore, 2) << "not again while the finger stays";
}

TEST_F(OnScreenGroupsTest, EveryKeyIsListedForTheRelease) {
    Build({{4800, 1, "C8", 0.5f}});
    // 52 white and 36 black keys make the 88 of a full piano.
    EXPECT_EQ(KeyboardMaker::instance->_whiteKeys.size(), 52u);
    EXPECT_EQ(KeyboardMaker::instance->_blackKeys.size(), 36u);
    EXPECT_TRUE(KeyboardMaker::instance->_whiteKeys.back()->keyName == "C8");
}

}  // namespace
}  // namespace scenario
