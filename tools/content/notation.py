"""Note-list notation for the bundled songs.

A voice is written as tokens separated by blanks:

    E4/q E4 F4 G4 | G4/h. r/q | C3+E3+G3/w

* a pitch is a letter, an optional '#' or 'b' and an octave ("C#4"); 'r' is a rest;
  '+' joins pitches into a chord;
* '/w' '/h' '/q' '/e' '/s' give whole, half, quarter, eighth and sixteenth notes, a trailing
  '.' dots the value and 't' makes it a triplet value; a token without a value keeps the
  previous one;
* a trailing '_' ties the note to the next token of the same pitches;
* '|' is a bar line: every bar but the first and the last must fill the meter exactly, so a
  wrong duration shows up at once.

Accompaniment is written as a chord progression ("C/w | G/h C") and a pattern that turns each
chord into left-hand notes.
"""

from dataclasses import dataclass, field
from fractions import Fraction

_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
_VALUES = {"w": Fraction(4), "h": Fraction(2), "q": Fraction(1), "e": Fraction(1, 2), "s": Fraction(1, 4)}


@dataclass
class Event:
    start: Fraction  # beats (quarter notes) from the start of the part
    length: Fraction  # beats
    pitches: tuple  # MIDI note numbers
    tied: bool = False  # the note sounds to its full value (no gap before the next note)


@dataclass
class Part:
    """Notes of one hand, with the length of the passage in beats."""

    events: list = field(default_factory=list)
    length: Fraction = Fraction(0)

    def __add__(self, other):
        moved = [Event(e.start + self.length, e.length, e.pitches, e.tied) for e in other.events]
        return Part(self.events + moved, self.length + other.length)

    def transpose(self, semitones):
        return Part([Event(e.start, e.length, tuple(p + semitones for p in e.pitches), e.tied)
                     for e in self.events], self.length)

    def times(self, count):
        out = Part()
        for _ in range(count):
            out = out + self
        return out


def pitch(name):
    """MIDI number of "C4" (60), "F#3", "Bb2"."""
    letter = name[0].upper()
    if letter not in _STEPS:
        raise ValueError(f"not a pitch: {name!r}")
    rest = name[1:]
    shift = 0
    if rest[:1] == "#":
        shift, rest = 1, rest[1:]
    elif rest[:1] == "b":
        shift, rest = -1, rest[1:]
    if not rest.lstrip("-").isdigit():
        raise ValueError(f"pitch without octave: {name!r}")
    return 12 * (int(rest) + 1) + _STEPS[letter] + shift


def _value(code):
    dotted = code.endswith(".")
    triplet = code.endswith("t")
    base = code.rstrip(".t")
    if base not in _VALUES:
        raise ValueError(f"unknown note value: /{code}")
    value = _VALUES[base]
    if dotted:
        value *= Fraction(3, 2)
    if triplet:
        value *= Fraction(2, 3)
    return value


def _check_bars(bars, bar_length, text):
    for index, filled in enumerate(bars):
        if 0 < index < len(bars) - 1 and filled != bar_length:
            raise ValueError(f"bar {index + 1} holds {filled} beats, not {bar_length}: {text[:60]}...")


def voice(text, bar_length=None):
    """The Part written in `text`; with bar_length (beats) every inner bar is checked."""
    part = Part()
    value = Fraction(1)
    bars = [Fraction(0)]
    tie_open = False
    for token in text.split():
        if token == "|":
            bars.append(Fraction(0))
            continue
        tie = token.endswith("_")
        token = token.rstrip("_")
        notes, _, code = token.partition("/")
        if code:
            value = _value(code)
        if notes != "r":
            pitches = tuple(pitch(n) for n in notes.split("+"))
            last = part.events[-1] if part.events else None
            if tie_open and last and last.pitches == pitches and last.start + last.length == part.length:
                last.length += value
                last.tied = tie
            else:
                part.events.append(Event(part.length, value, pitches, tie))
        tie_open = tie
        part.length += value
        bars[-1] += value
    if bar_length is not None:
        _check_bars(bars, Fraction(bar_length), text)
    return part


# Chord qualities: intervals above the root (third, fifth, optional seventh).
_QUALITIES = {"": (4, 7), "m": (3, 7), "7": (4, 7, 10), "m7": (3, 7, 10)}


def chord_tones(name, floor):
    """Root at or above `floor` (MIDI), then the chord's other tones above it."""
    root_name = name[0] + (name[1] if len(name) > 1 and name[1] in "#b" else "")
    quality = name[len(root_name):]
    if quality not in _QUALITIES:
        raise ValueError(f"unknown chord: {name!r}")
    root = pitch(root_name + "0")
    while root < floor:
        root += 12
    return root, tuple(root + i for i in _QUALITIES[quality])


def _slots(length, step):
    t = Fraction(0)
    while t < length:
        yield t, min(step, length - t)
        t += step


def _pattern(kind, root, upper, length):
    """(offset, length, pitches) of one chord played for `length` beats."""
    third, fifth = upper[0], upper[1]
    if kind == "root":
        return [(Fraction(0), length, (root,))]
    if kind == "block":
        return [(Fraction(0), length, (root,) + upper)]
    if kind == "half":  # root, then the fifth for the second half
        if length < 2:
            return [(Fraction(0), length, (root,))]
        half = length / 2
        return [(Fraction(0), half, (root,)), (half, half, (fifth,))]
    if kind == "waltz":  # root on the first beat, the upper tones on the others
        return [(t, d, (root,) if t == 0 else upper) for t, d in _slots(length, Fraction(1))]
    if kind == "stride":  # root, chord, fifth, chord
        out = []
        for i, (t, d) in enumerate(_slots(length, Fraction(1))):
            out.append((t, d, upper if i % 2 else ((root,) if i % 4 == 0 else (fifth - 12,))))
        return out
    if kind == "arp8":  # eighths rising 1-5-8-10 and falling back
        cycle = (root, fifth, root + 12, third + 12, root + 12, fifth)
        return [(t, d, (cycle[i % len(cycle)],)) for i, (t, d) in enumerate(_slots(length, Fraction(1, 2)))]
    if kind == "arp8low":  # eighths 1-5-8-5, for chords close to the right hand
        cycle = (root, fifth, root + 12, fifth)
        return [(t, d, (cycle[i % len(cycle)],)) for i, (t, d) in enumerate(_slots(length, Fraction(1, 2)))]
    raise ValueError(f"unknown accompaniment pattern: {kind!r}")


def chords(progression, kind, bar_length=None, floor=41):
    """Left-hand Part for a progression such as "C/w | G/h C"; 'r' is a bar of rest."""
    part = Part()
    value = Fraction(1)
    bars = [Fraction(0)]
    for token in progression.split():
        if token == "|":
            bars.append(Fraction(0))
            continue
        name, _, code = token.partition("/")
        if code:
            value = _value(code)
        if name != "r":
            root, upper = chord_tones(name, floor)
            for offset, length, pitches in _pattern(kind, root, upper, value):
                part.events.append(Event(part.length + offset, length, pitches))
        part.length += value
        bars[-1] += value
    if bar_length is not None:
        _check_bars(bars, Fraction(bar_length), progression)
    return part
