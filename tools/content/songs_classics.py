"""Classical pieces and their modern re-arrangements (all public domain)."""

from notation import chords, voice
from songbook import Song


def ode_to_joy():
    line_a = "E4/q E4 F4 G4 | G4 F4 E4 D4 | C4 C4 D4 E4 |"
    right = voice(
        line_a + " E4/q. D4/e D4/h | " + line_a + " D4/q. C4/e C4/h |"
        " D4/q D4 E4 C4 | D4 E4/e F4 E4/q C4 | D4 E4/e F4 E4/q D4 | C4 D4 G3/h |"
        " " + line_a + " D4/q. C4/e C4/h", 4)
    left = chords("C/w | G | C | G | C | G | C | G/h C | G/h C | G/h C | G/w | C/h G |"
                  " C/w | G | C | G/h C", "half", 4)
    return Song("ode_to_joy", "Ode to Joy", "Ludwig van Beethoven", "classical", 1, 100, (4, 4), right, left)


def fur_elise():
    turn = " E5/s D#5 E5 B4 D5 C5 |"
    a_bar, e_bar = " A4/e r/s C4 E4 A4 |", " B4/e r/s E4 G#4 B4 |"
    theme = turn + a_bar + e_bar + " C5/e r/s E4 E5 D#5 |" + turn + a_bar
    right = voice(
        "E5/s D#5 |" + theme + " B4/e r/s E4 C5 B4 | A4/e r/e E5/s D#5 |"
        + theme + " B4/e r/s E4 C5 B4 | A4/e r/s B4 C5 D5 |"
        " E5/e. G4/s F5 E5 | D5/e. F4/s E5 D5 | C5/e. E4/s D5 C5 | B4/e r/s E4 E5 D#5 |"
        + theme + " B4/e r/s E4 C5 B4 | A4/q.", 1.5)
    rest, a_lh, e_lh = " r/q. |", " A2/s E3 A3 r/e. |", " E2/s E3 G#3 r/e. |"
    lh_theme = rest + a_lh + e_lh + a_lh + rest + a_lh + e_lh + a_lh
    left = voice(
        "r/e |" + lh_theme + lh_theme +
        " C3/s G3 C4 r/e. | G2/s G3 B3 r/e. | A2/s E3 A3 r/e. | E2/s E3 G#3 r/e. |"
        + rest + a_lh + e_lh + a_lh + rest + a_lh + e_lh + " A2+E3+A3/q.", 1.5)
    return Song("fur_elise", "Für Elise", "Ludwig van Beethoven", "classical", 3, 66, (3, 8), right, left,
                legato=0.95)


def minuet_in_g():
    first = "D5/q G4/e A4 B4 C5 | D5/q G4 G4 | E5/q C5/e D5 E5 F#5 | G5/q G4 G4 | C5/q D5/e C5 B4 A4 |" \
            " B4/q C5/e B4 A4 G4 |"
    right = voice(
        first + " F#4/q G4/e A4 B4 G4 | A4/h. | " + first + " A4/q B4/e A4 G4 F#4 | G4/h. |"
        " B5/q G5/e A5 B5 G5 | A5/q D5/e E5 F#5 D5 | G5/q E5/e F#5 G5 D5 | C#5/q B4/e C#5 A4/q |"
        " A4/e B4 C#5 D5 E5 F#5 | G5/q F#5 E5 | F#5/q A4 C#5 | D5/h. |"
        " D5/q G4/e F#4 G4/q | E5/q G4/e F#4 G4/q | D5/q C5 B4 | A4/e G4 F#4 G4 A4/q |"
        " D4/e E4 F#4 G4 A4 B4 | C5/q B4 A4 | B4/e D5 G4/q F#4 | G4/h.", 3)
    left = voice(
        "G3+B3/h A3/q | B3/h. | C4/h. | B3/h. | A3/h. | G3/h. | D4/q B3 G3 | D4/q D3/e C4 B3 A3 |"
        " B3/h A3/q | G3/q B3 G3 | C4/h. | B3/q C4/e B3 A3 G3 | A3/h F#3/q | G3/h B3/q | C4/q D4 D3 |"
        " G3/h G2/q |"
        " G3/h. | F#3/h. | E3/h. | A3/h A2/q | A3/h. | B3/q A3 G3 | F#3/q A3 D3 | D3/h. |"
        " B3/h. | C4/h. | B3/q A3 G3 | D4/h F#3/q | G3/h. | E3/h. | D3/h. | G2/h.", 3)
    return Song("minuet_in_g", "Minuet in G", "Christian Petzold", "classical", 2, 112, (3, 4), right, left)


def canon_in_d():
    progression = "D/h A | Bm F#m | G D | G A | "
    cycles = [
        "F#5/h E5 | D5 C#5 | B4 A4 | B4 C#5 |",
        "D5/h C#5 | B4 A4 | G4 F#4 | G4 E4 |",
        "D4/q F#4 A4 G4 | F#4 D4 F#4 E4 | D4 B3 D4 A4 | G4 B4 A4 G4 |",
        "D5/e C#5 D5 A4 C#5 B4 C#5 E5 | D5 B4 D5 F#5 C#5 A4 C#5 F#5 | B4 G4 B4 D5 A4 F#4 A4 D5 |"
        " B4 D5 G5 D5 C#5 E5 A5 E5 |",
        "F#5/h E5 | D5 C#5 | B4 A4 | B4 C#5 |",
    ]
    right = voice(" ".join(cycles) + " D5+F#5/w", 4)
    # The quarter-note cycle lies low in the right hand: the left hand leaves out its tenths there.
    left = (chords(progression * 2, "arp8", 4, floor=38) + chords(progression, "arp8low", 4, floor=38) +
            chords(progression * 2, "arp8", 4, floor=38) + chords("D/w", "block", floor=38))
    return Song("canon_in_d", "Canon in D (Reimagined)", "Johann Pachelbel", "reclassical", 2, 76, (4, 4),
                right, left, legato=0.95)


def greensleeves():
    verse = ("C5/h D5/q | E5/q. F5/e E5/q | D5/h B4/q | G4/q. A4/e B4/q | C5/h A4/q | A4/q. G#4/e A4/q |"
             " B4/h G#4/q | E4/h A4/q |"
             " C5/h D5/q | E5/q. F5/e E5/q | D5/h B4/q | G4/q. A4/e B4/q | C5/q. B4/e A4/q |"
             " G#4/q. F#4/e G#4/q | A4/h. |")
    chorus_half = "G5/h. | G5/q. F#5/e E5/q | D5/h B4/q | G4/q. A4/e B4/q |"
    chorus = (chorus_half + " C5/h A4/q | A4/q. G#4/e A4/q | B4/h G#4/q | E4/h. | " + chorus_half +
              " C5/q. B4/e A4/q | G#4/q. F#4/e G#4/q | A4/h.")
    right = voice("A4/q | " + verse + " " + chorus, 3)
    left = chords("r/q | Am/h. | C | G | Em | Am | Am | E | E | Am | C | G | Em | Am | E | Am |"
                  " C | C | G | Em | Am | Am | E | E | C | C | G | Em | Am | E | Am", "arp8", 3, floor=40)
    return Song("greensleeves", "Greensleeves (Reimagined)", "Traditional", "reclassical", 2, 96, (3, 4),
                right, left, legato=0.95)


SONGS = [ode_to_joy, fur_elise, minuet_in_g, canon_in_d, greensleeves]
