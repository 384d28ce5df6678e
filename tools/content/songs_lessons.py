"""Exercises and first songs: scales, five-finger patterns and right-hand-only melodies."""

from notation import voice
from songbook import Song

_REST_BARS = "r/w | r/w | r/w | r/w |"


def c_major_scale():
    rh_scale = "C4/q D4 E4 F4 | G4 A4 B4 C5 | B4 A4 G4 F4 | E4 D4 C4/h |"
    lh_scale = "C3/q D3 E3 F3 | G3 A3 B3 C4 | B3 A3 G3 F3 | E3 D3 C3/h |"
    # Right hand alone, left hand alone, then both hands an octave apart.
    right = voice(rh_scale + " " + _REST_BARS + " " + rh_scale + " C4+E4+G4/w", 4)
    left = voice(_REST_BARS + " " + lh_scale + " " + lh_scale + " C3/w", 4)
    return Song("c_major_scale", "C Major Scale", "Clavora Exercises", "training", 1, 76, (4, 4), right, left)


def five_finger_warmup():
    rh = "C4/q D4 E4 F4 | G4 F4 E4 D4 | C4 E4 G4 E4 | C4/w |"
    lh = "C3/q D3 E3 F3 | G3 F3 E3 D3 | C3 E3 G3 E3 | C3/w |"
    rh_quick = "C4/e D4 E4 F4 G4 F4 E4 D4 | C4/e D4 E4 F4 G4 F4 E4 D4 | C4/q E4 G4 E4 | C4/w"
    right = voice(rh + " " + _REST_BARS + " " + rh + " " + rh_quick, 4)
    left = voice(_REST_BARS + " " + lh + " " + lh, 4) + voice(rh_quick, 4).transpose(-12)
    return Song("five_finger_warmup", "Five-Finger Warm-Up", "Clavora Exercises", "training", 1, 88, (4, 4),
                right, left)


def hot_cross_buns():
    tune = "E4/q D4 C4/h | E4/q D4 C4/h | C4/e C4 C4 C4 D4 D4 D4 D4 | E4/q D4 C4/h |"
    return Song("hot_cross_buns", "Hot Cross Buns", "Traditional", "intro", 1, 84, (4, 4),
                voice(" ".join([tune] * 3), 4))


def au_clair_de_la_lune():
    phrase = "G4/q G4 G4 A4 | B4/h A4 | G4/q B4 A4 A4 | G4/w |"
    bridge = "A4/q A4 A4 A4 | E4/h E4 | A4/q G4 F#4 E4 | D4/w |"
    return Song("au_clair_de_la_lune", "Au Clair de la Lune", "Traditional", "intro", 1, 100, (4, 4),
                voice(" ".join([phrase, phrase, bridge, phrase]), 4))


SONGS = [c_major_scale, five_finger_warmup, hot_cross_buns, au_clair_de_la_lune]
