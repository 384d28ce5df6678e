// The PC keyboard's piano mapping: which note each key position plays at each octave, the
// octave keys and their limits, and that nothing touches the screen without a playing song.
#include <gtest/gtest.h>

#include "app/desktop/MidiKeyPress.h"
#include "app/desktop/PcKeyboardPiano.h"

namespace {

// Label and position get the same name, as on a layout where the two agree. The tests below tell
// keys apart by position.
desktop::KeyEvent Down(std::string physical, bool repeat = false) {
    desktop::KeyEvent e;
    e.key = e.physical = std::move(physical);
    e.down = true;
    e.repeat = repeat;
    return e;
}

desktop::KeyEvent Up(std::string physical) {
    desktop::KeyEvent e = Down(std::move(physical));
    e.down = false;
    return e;
}

TEST(PcKeyboardPianoTest, KeyPositionsPlayTwoOctavesWithinTheEightyEightKeys) {
    struct Case {
        int octave;
        const char* physical;
        const char* note;  // empty: beyond the piano, or not a piano key
    };
    // The z row starts at the C of the set octave, the q row 12 semitones higher, and i is 24
    // above z. At octave 0 the piano begins only at n (A0), so z is empty; at octave 6, i reaches
    // C8, the last key.
    const Case cases[] = {
        {3, "z", "C3"}, {3, "s", "C#3"}, {3, "m", "B3"}, {3, "q", "C4"}, {3, "2", "C#4"},
        {3, "u", "B4"}, {3, "i", "C5"},  {3, "a", ""},   {3, "1", ""},   {3, "-", ""},
        {0, "z", ""},   {0, "j", "A#0"}, {0, "n", "A0"}, {0, "q", "C1"}, {6, "i", "C8"},
        {6, "u", "B7"}, {6, "z", "C6"},
    };
    engine::InputSystem input;
    OnScreenKeyPress keys(input);
    PcKeyboardPiano piano(keys);
    for (const Case& c : cases) {
        piano.SetOctave(c.octave);
        EXPECT_EQ(piano.NoteFor(c.physical), c.note) << c.physical << " at octave " << c.octave;
    }
}

TEST(PcKeyboardPianoTest, OctaveKeysShiftWithinLimitsAndIgnoreRepeats) {
    engine::InputSystem input;
    OnScreenKeyPress keys(input);
    PcKeyboardPiano piano(keys);
    // The table below counts from the default octave, 3, so a changed default would shift its
    // expected values.
    ASSERT_EQ(piano.Octave(), PcKeyboardPiano::kDefaultOctave);
    struct Step {
        desktop::KeyEvent event;
        int octave;
    };
    // The steps build on each other: each row starts from the octave the row before left. Releases
    // and repeats change nothing, and the octave stops at 6 and at 0, where a further press leaves
    // it as it is.
    const Step steps[] = {
        {Down("="), 4}, {Up("="), 4},        {Down("pageup"), 5}, {Down("=", true), 5},
        {Down("="), 6}, {Down("pageup"), 6}, {Down("-"), 5},      {Down("pagedown"), 4},
        {Down("-"), 3}, {Down("-"), 2},      {Down("-"), 1},      {Down("pagedown"), 0},
        {Down("-"), 0},
    };
    for (const Step& s : steps) {
        piano.OnKey(s.event);
        EXPECT_EQ(piano.Octave(), s.octave)
            << s.event.physical << (s.event.repeat ? " (repeat)" : "");
    }
    desktop::KeyEvent ctrlMinus = Down("-");
    ctrlMinus.ctrl = true;
    piano.OnKey(ctrlMinus);
    EXPECT_EQ(piano.Octave(), 0) << "a shortcut is no octave key";
}

TEST(PcKeyboardPianoTest, WithoutAPlayingSongKeysTouchNothing) {
    engine::InputSystem input;
    OnScreenKeyPress keys(input);
    PcKeyboardPiano piano(keys);
    // At the default octave these positions are C3, C4 and C5, all real piano keys, so it is the
    // missing song that stops them and not the mapping.
    for (const char* k : {"z", "q", "i"}) {
        piano.OnKey(Down(k));
        piano.OnKey(Up(k));
    }
    EXPECT_EQ(piano.Presses(), 0);
    EXPECT_EQ(input.PendingEventCount(), 0u) << "no touch may land on whatever UI is on the screen";
    // The refusal comes from OnScreenKeyPress itself, so it holds for whoever calls Press and not
    // just for the PC keyboard.
    EXPECT_FALSE(keys.Press(PcKeyboardPiano::kFirstFinger, "C4"));
}

TEST(MidiKeyPressTest, KeyNumbersNameTheEightyEightKeys) {
    struct Case {
        int number;
        const char* note;
    };
    // The 88 keys run from 21 (A0) to 108 (C8), and 20 and 109 check the numbers just outside. The
    // octave is number / 12 - 1, so 60 gives 5 - 1 = 4, C4.
    const Case cases[] = {{20, ""},    {21, "A0"}, {22, "A#0"}, {60, "C4"},
                          {61, "C#4"}, {69, "A4"}, {107, "B7"}, {108, "C8"},
                          {109, ""},   {0, ""},    {127, ""}};
    for (const Case& c : cases) EXPECT_EQ(MidiKeyPress::NoteName(c.number), c.note) << c.number;
}

TEST(MidiKeyPressTest, WithoutAPlayingSongNotesPressNothingAndThePedalStillCounts) {
    engine::InputSystem input;
    OnScreenKeyPress keys(input);
    MidiKeyPress midi(keys);
    using T = desktop::MidiEventType;
    // All three events arrive in one frame and are taken in this order, so the note is released
    // while the pedal is already down, the case in which a pressed note would be sustained.
    const desktop::MidiEvent events[] = {
        {T::SustainOn, 0, 64, 127, {}},
        {T::NoteOn, 0, 60, 100, {}},
        {T::NoteOff, 0, 60, 0, {}},
    };
    midi.OnFrame(1.0 / 60, events);
    EXPECT_EQ(midi.Presses(), 0);
    EXPECT_TRUE(midi.SustainDown());
    EXPECT_TRUE(midi.Sustained().empty()) << "a note never pressed is not held by the pedal";
    EXPECT_EQ(input.PendingEventCount(), 0u);
    const desktop::MidiEvent up[] = {{T::SustainOff, 0, 64, 0, {}}};
    midi.OnFrame(1.0 / 60, up);
    EXPECT_FALSE(midi.SustainDown());
}

}  // namespace
