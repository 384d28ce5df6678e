// The keyboard and the bars as built: sizes, positions, order, geometry, tags and colours.
#include "app/content/ProjectConstants.h"
#include "app/core/notes/NoteMeshProperties.h"
#include "app/core/notes/NoteProperties.h"
#include "app/core/notes/NoteVisualManager.h"
#include "engine/render/MeshRenderer.h"
#include "tests/scenario/ScreenPianoFixture.h"

namespace scenario {
namespace {

// Each test builds a small song through the fixture and then reads the resulting keys, bars,
// materials or player state straight from the controller, so most checks need no playing time.
// Only the last test starts play and lets frames pass. With the default tempo and stretch factor
// of 480 the two cancel out, so a note's length value equals its bar's length in scene units
// before the gap is taken off.
class LayoutTest : public ScreenPianoFixture {};

TEST_F(LayoutTest, KeyboardSizesSetTheActiveKeys) {
    struct Case {
        int size;
        const char* first;
        const char* last;
        int activeWhite;
        int activeBlack;
    };
    // In each row the white and black counts add up to the keyboard size, e.g. 45 + 31 = 76. Size
    // 0 expects the same range and counts as 88, so it acts as the full keyboard.
    const Case cases[] = {{88, "A0", "C8", 52, 36}, {76, "E1", "G7", 45, 31}, {61, "C2", "C7", 36, 25},
                          {49, "C2", "C6", 29, 20}, {37, "C3", "C6", 22, 15}, {25, "C3", "C5", 15, 10},
                          {0, "A0", "C8", 52, 36}};
    for (const Case& c : cases) {
        // Every size needs a fresh scene, so the previous one is torn down first. This also runs
        // before the first Build, so TearDown has to cope with nothing having been built.
        TearDown();
        Build({{0, 1, "C4", 0.5f}}, 480, c.size);
        int white = 0, black = 0;
        // A two-character name such as "C4" is a white key; the sharp sign makes a black key's
        // name three characters long.
        for (NotefallKey* k : controller().listAllKeys)
            (k->note.size() == 2 ? white : black) += k->keyObject->activeSelf() ? 1 : 0;
        EXPECT_EQ(white, c.activeWhite) << c.size;
        EXPECT_EQ(black, c.activeBlack) << c.size;
        EXPECT_TRUE(key(c.first).keyObject->activeSelf()) << c.size;
        EXPECT_TRUE(key(c.last).keyObject->activeSelf()) << c.size;
    }
}

TEST_F(LayoutTest, BlackKeyJustPastTheTopEdgeIsHidden) {
    // 25 keys run from C3 to C5, so C#5 lies one semitone beyond the last key while C#3 is inside
    // the range.
    Build({{0, 1, "C4", 0.5f}}, 480, 25);
    EXPECT_TRUE(key("C5").keyObject->activeSelf());
    EXPECT_FALSE(key("C#5").keyObject->activeSelf());
    EXPECT_TRUE(key("C#3").keyObject->activeSelf());
    EXPECT_FALSE(key("C#3").isVisible) << "black keys keep isVisible false";
}

TEST_F(LayoutTest, ChromaticOrderAndPositions) {
    Build({{0, 1, "C4", 0.5f}});
    auto& keys = controller().listAllKeys;
    ASSERT_EQ(keys.size(), 88u);
    // Ids count semitones from A0: three keys (A0, A#0, B0) come before C1, and three octaves of
    // 12 bring C4 to 3 + 36 = 39.
    const std::pair<int, const char*> order[] = {{0, "A0"}, {1, "A#0"}, {39, "C4"}, {40, "C#4"}, {87, "C8"}};
    for (auto [i, name] : order) EXPECT_EQ(keys[static_cast<size_t>(i)]->note, name);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i]->id, static_cast<int>(i));
    // Positions on the keyboard (the grid itself is placed in front of the camera later).
    const float w = controller().keyWidth;
    auto at = [&](const char* name) { return key(name).keyObject->transform().localPosition; };
    // Offsets count white keys from C4, which sits at x 0: A0 and B0 plus three octaves of seven
    // make 23 to the left, and four octaves make 28 to the right.
    EXPECT_NEAR(at("A0").x, -23 * w, 1e-5);
    EXPECT_NEAR(at("C4").x, 0, 1e-6);
    EXPECT_NEAR(at("C8").x, 28 * w, 1e-5);
    // A black key sits between its white neighbours, raised, at half width.
    EXPECT_NEAR(at("C#4").x, (0 + w - 0.005f) / 2, 1e-5);
    EXPECT_NEAR(at("C#4").y, -0.0005f, 1e-6);
    EXPECT_FLOAT_EQ(key("C#4").keyObject->transform().localScale.x, 0.5f);
}

TEST_F(LayoutTest, MiddleCLabelTurnsTealAndSharpLabelsAreWider) {
    Build({{0, 1, "C4", 0.5f}}, 480, 0, GameMode::RealPiano);
    EXPECT_EQ(key("C4").keyProps->noteText->color, KeyProperties::kMiddleCLabel);
    EXPECT_NE(key("D4").keyProps->noteText->color, KeyProperties::kMiddleCLabel);
    // The label widths below are read after HideKeyInfo has run on both keys, so they describe
    // that state and not the one Build leaves.
    key("C#4").keyProps->HideKeyInfo();
    key("D4").keyProps->HideKeyInfo();
    EXPECT_FLOAT_EQ(key("C#4").keyProps->noteText->transform().localScale.x, 0.8f);
    EXPECT_FLOAT_EQ(key("D4").keyProps->noteText->transform().localScale.x, 0.6f);
    EXPECT_FLOAT_EQ(key("D4").keyProps->noteText->transform().localScale.y, 1.8f);
}

TEST_F(LayoutTest, BarGeometryFollowsStartLengthTempoAndStretch) {
    // The first note starts later than the second, yet stays at index 0: the partition and the bar
    // names follow the order given, not the start times. The second note carries its own tempo of
    // 960, which doubles its length to 0.25 * 960 / 480 = 0.5 before the 0.009 gap.
    Build({{960, 1, "C4", 0.5f}, {0, 1, "D4", 0.25f, 960}});
    auto& bar = *controller().MidiPartition[0].NoteObject;
    EXPECT_NEAR(bar.transform().localPosition.z, 2.0f, 1e-5) << "960 / 480 units beyond the keyboard line";
    auto* props = bar.GetComponent<NoteProperties>();
    EXPECT_NEAR(props->noteMesh->endvalue, 0.491f, 1e-5);
    auto* collider = props->noteMesh->noteCollider.Get();
    EXPECT_NEAR(collider->size.z, 0.491f, 1e-5) << "the trigger spans the bar";
    // Half of 0.491, which puts the trigger's near face at the bar's origin.
    EXPECT_NEAR(collider->center.z, 0.2455f, 1e-5);
    EXPECT_EQ(bar.name, "note 0-C4");
    auto* second = controller().MidiPartition[1].NoteObject->GetComponent<NoteProperties>();
    EXPECT_NEAR(second->noteMesh->endvalue, 0.25f * 960 / 480 - 0.009f, 1e-5);
}

TEST_F(LayoutTest, TagsListsAndColoursByHandAndKeyColour) {
    // The second field is the hand: 1 right, 2 left, 3 undefined. "H2" names no key, so although
    // it is a right-hand note it must not add to the list counts below.
    Build({{0, 1, "C#4", 0.5f}, {0, 2, "D4", 0.5f}, {0, 3, "E4", 0.5f}, {0, 1, "H2", 0.5f}, {0, 2, "F#2", 0.5f}});
    auto& vm = *NoteVisualManager::instance;
    const auto& p = controller().MidiPartition;
    EXPECT_EQ(p[0].NoteObject->tag, ProjectConstants::TAG_BLACK_NOTE);
    EXPECT_EQ(p[1].NoteObject->tag, "LeftHand");
    EXPECT_EQ(p[2].NoteObject->tag, "UndefinedHand");
    EXPECT_FALSE(p[3].NoteObject) << "a note that is no key gets no bar";
    EXPECT_EQ(p[4].NoteObject->name, "note 4-F#2") << "later notes keep their own index";
    EXPECT_EQ(vm.listBlackRightHandNotes.size(), 1u);
    EXPECT_EQ(vm.listWhiteRightHandNotes.size(), 1u) << "the undefined hand is coloured as the right hand";
    EXPECT_EQ(vm.listBlackLeftHandNotes.size(), 1u);
    EXPECT_EQ(vm.listWhiteLeftHandNotes.size(), 1u);
    // The bar's visible mesh is its third child, so reordering the children of the bar breaks this
    // lookup.
    auto material = [](const MidiNote& n) {
        return n.NoteObject->transform().GetChild(2)->gameObject().GetComponent<engine::MeshRenderer>()->material();
    };
    EXPECT_EQ(material(p[2]), vm.whiteRightNote);
    EXPECT_EQ(material(p[0]), vm.blackRightNote);
    EXPECT_EQ(material(p[4]), vm.blackLeftNote);
    EXPECT_EQ(p[2].NoteObject->GetComponent<NoteProperties>()->highLightColor,
              vm.whiteRightNote->GetColor("Base_Color"));
}

TEST_F(LayoutTest, TransportSpeedSteps) {
    Build({{0, 1, "C4", 0.5f}});
    auto& pl = player();
    struct Case {
        float speed, step;
        bool up;
        float expected;
    };
    // Steps stop at 0 and round to one decimal, with halves going to the even digit: 1 + 0.25 =
    // 1.25 gives 1.2, and 1 - 0.25 = 0.75 gives 0.8.
    const Case cases[] = {{0.3f, 0.3f, false, 0}, {0, 0.3f, false, 0}, {1, 0.25f, true, 1.2f}, {1, 0.25f, false, 0.8f},
                          {1.2f, 0.1f, true, 1.3f}};
    for (const Case& c : cases) {
        // The speed is written directly, so that SetTempo's rounding to two decimals plays no part
        // in the step results.
        pl.speed = c.speed;
        pl.speedStep = c.step;
        c.up ? pl.SpeedAccelerate() : pl.SpeedDecelerate();
        EXPECT_FLOAT_EQ(pl.speed, c.expected) << c.speed << (c.up ? " + " : " - ") << c.step;
    }
    pl.SetTempo(0.625f);
    EXPECT_FLOAT_EQ(pl.speed, 0.62f) << "halves go to the even neighbour";
    pl.SetTempo(1.255f);
    EXPECT_FLOAT_EQ(pl.speed, 1.25f) << "1.255f is just below 1.255";
}

TEST_F(LayoutTest, ContainerTravelsTempoOverStretchUnitsPerSecond) {
    // A length of 60 makes a bar 60 units long, so the song is far from over when the measured
    // second ends.
    Build({{0, 1, "C4", 60}});
    for (float speed : {1.0f, 0.5f}) {
        player().ResetNotefall();
        player().SetTempo(speed);
        player().StartPlay();
        const float z0 = controller().notefallContainer->transform().localPosition.z;
        Frames(60);
        const float moved = z0 - controller().notefallContainer->transform().localPosition.z;
        // Sixty frames of 1/60 s make one second, so the distance equals the speed. The container
        // moves in 20 ms physics steps, so the reading may be one step off, 0.02 * speed, which
        // the tolerance just covers.
        EXPECT_NEAR(moved, speed, 0.021f * speed) << speed;
    }
}

}  // namespace
}  // namespace scenario
