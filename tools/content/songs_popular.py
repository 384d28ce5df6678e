"""Traditional tunes in a modern style, and children's songs (all public domain)."""

from notation import chords, voice
from songbook import Song


def amazing_grace():
    first = ("G4/h B4/e G4 | B4/h A4/q | G4/h E4/q | D4/h D4/q | G4/h B4/e G4 | B4/h A4/q | D5/h._ |"
             " D5/h B4/q |"
             " D5/h B4/e G4 | B4/h A4/q | G4/h E4/q | D4/h D4/q | G4/h B4/e G4 | B4/h A4/q | G4/h._ |")
    right = voice("D4/q | " + first + " G4/h D4/q | " + first + " G4/h.", 3)
    harmony = "G/h. | G | C | G | G | D | G | G | G | G7 | C | G | G | D | G | G |"
    left = (chords("r/q |", "root") + chords(harmony, "arp8", 3, floor=43) +
            chords(harmony.replace("G7", "G"), "waltz", 3))
    return Song("amazing_grace", "Amazing Grace (Modern)", "Traditional", "pop", 2, 84, (3, 4), right, left,
                legato=0.95)


def when_the_saints():
    tune = ("C4/q E4 F4 | G4/w | r/q C4 E4 F4 | G4/w | r/q C4 E4 F4 | G4/h E4 | C4 E4 | D4/w |"
            " r/q E4 E4 D4 | C4/h. C4/q | E4/h G4 | G4/q F4/h. | r/h E4/q F4 | G4/h E4 | C4 D4 | C4/w")
    first = voice("r/q " + tune, 4)
    second = voice("r/q " + tune, 4).transpose(12)
    right = first + second
    harmony = "C/w | C | C | C | C | C | G | G | C | C7 | F | C | C | C/h G | C/w"
    left = chords("r/w | " + harmony, "stride", 4) + chords("C/w | " + harmony, "arp8low", 4)
    return Song("when_the_saints", "When the Saints Go Marching In", "Traditional", "pop", 2, 132, (4, 4),
                right, left)


def twinkle_twinkle():
    opening = "C4/q C4 G4 G4 | A4 A4 G4/h | F4/q F4 E4 E4 | D4 D4 C4/h |"
    middle = "G4/q G4 F4 F4 | E4 E4 D4/h |"
    right = voice(opening + " " + middle + " " + middle + " " + opening, 4)
    left = chords("C/w | F/h C | F/h C | G/h C | C/h G | C/h G | C/h G | C/h G | C/w | F/h C | F/h C |"
                  " G/h C", "root", 4)
    return Song("twinkle_twinkle", "Twinkle Twinkle Little Star", "Traditional", "children", 1, 100, (4, 4),
                right, left)


def frere_jacques():
    tune = ("C4/q D4 E4 C4 | C4 D4 E4 C4 | E4 F4 G4/h | E4/q F4 G4/h | G4/e A4 G4 F4 E4/q C4 |"
            " G4/e A4 G4 F4 E4/q C4 | C4/q G3 C4/h | C4/q G3 C4/h |")
    ending = "G4/e A4 G4 F4 E4/q C4 | G4/e A4 G4 F4 E4/q C4 | C4/q G3 C4/h | C4/q G3 C4/h"
    right = voice(tune + " " + tune + " " + ending, 4)
    # The left hand sings the same tune an octave lower, four bars behind: a round.
    left = voice("r/w | r/w | r/w | r/w |", 4) + voice(tune + " " + tune, 4).transpose(-12)
    return Song("frere_jacques", "Frère Jacques", "Traditional", "children", 1, 120, (4, 4), right, left)


def mary_had_a_little_lamb():
    tune = ("E4/q D4 C4 D4 | E4 E4 E4/h | D4/q D4 D4/h | E4/q G4 G4/h | E4/q D4 C4 D4 | E4 E4 E4 E4 |"
            " D4 D4 E4 D4 | C4/w |")
    right = voice(tune + " " + tune, 4)
    harmony = "C/w | C | G | C | C | C | G | C |"
    left = chords(harmony, "root", 4) + chords(harmony, "half", 4)
    return Song("mary_had_a_little_lamb", "Mary Had a Little Lamb", "Traditional", "children", 1, 108, (4, 4),
                right, left)


def jingle_bells():
    verse = ("G3/q E4 D4 C4 | G3/h. G3/e G3 | G3/q E4 D4 C4 | A3/w | A3/q F4 E4 D4 | B3/w | G4/q G4 F4 D4 |"
             " E4/w | G3/q E4 D4 C4 | G3/w | G3/q E4 D4 C4 | A3/h. A3/q | A3 F4 E4 D4 | G4 G4 G4 G4 |"
             " A4 G4 F4 D4 | C4/h. r/q |")
    bells = "E4/q E4 E4/h | E4/q E4 E4/h | E4/q G4 C4/q. D4/e | E4/w | F4/q F4 F4/q. F4/e | F4/q E4 E4 E4/e E4 |"
    chorus = (bells + " E4/q D4 D4 E4 | D4/h G4 | " + bells + " G4/q G4 F4 D4 | C4/w")
    right = voice(verse + " " + chorus, 4)
    left = (chords("C/w | C | C | F | F | G | G7 | C | C | C | C | F | F | G | G7 | C |", "half", 4, floor=36) +
            chords("C/w | C | C | C | F | C | G | G | C | C | C | C | F | C | G7 | C", "stride", 4))
    return Song("jingle_bells", "Jingle Bells", "James Lord Pierpont", "children", 2, 144, (4, 4), right, left)


def brahms_lullaby():
    right = voice(
        "E4/e E4 | G4/h E4/e E4 | G4/h E4/e G4 | C5/q B4 A4/e A4 | G4/h D4/e E4 | F4/h D4/e E4 |"
        " F4/h D4/e F4 | B4/e A4 G4/q B4 | C5/h C4/e C4 | C5/h A4/e F4 | G4/h E4/e C4 | F4/q G4 A4 |"
        " G4/h C4/e C4 | C5/h A4/e F4 | G4/h E4/e C4 | F4/q E4 D4 | C4/h.", 3)
    left = chords("r/q | C/h. | C | F | G7 | G7 | G7 | G7 | C | F | C | G7 | C | F | C | G7 | C", "waltz", 3)
    return Song("brahms_lullaby", "Brahms' Lullaby", "Johannes Brahms", "children", 1, 72, (3, 4), right, left,
                legato=0.95, right_velocity=76, left_velocity=52)


SONGS = [amazing_grace, when_the_saints, twinkle_twinkle, frere_jacques, mary_had_a_little_lamb, jingle_bells,
         brahms_lullaby]
