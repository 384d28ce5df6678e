"""A bundled song: its catalogue names, its tempo and meter, and the notes of both hands."""

from dataclasses import dataclass
from fractions import Fraction
from typing import Optional

import smf
from notation import Part

CATEGORIES = ("classical", "reclassical", "pop", "training", "intro", "children")


@dataclass
class Song:
    id: str
    title: str
    artist: str
    category: str
    difficulty: int  # stars, 1..3
    bpm: float  # quarter notes a minute
    meter: tuple  # (numerator, denominator)
    right: Part
    left: Optional[Part] = None  # None: a right-hand-only song
    legato: float = 0.9  # share of each note's value that sounds
    right_velocity: int = 84
    left_velocity: int = 60

    @property
    def bar_beats(self):
        return Fraction(self.meter[0] * 4, self.meter[1])

    @property
    def seconds(self):
        end = max(e.start + e.length for part in self.parts() for e in part.events)
        return float(end) * 60 / self.bpm

    def parts(self):
        return [self.right] + ([self.left] if self.left else [])

    def check(self):
        """Problems that would make the song unplayable or unpleasant; empty when none."""
        problems = []
        if self.category not in CATEGORIES:
            problems.append(f"unknown category {self.category}")
        if not 20 <= self.seconds <= 90:
            problems.append(f"{self.seconds:.1f} s long, outside 20..90 s")
        notes = [(e.start, e.start + e.length, p, hand)
                 for hand, part in enumerate(self.parts()) for e in part.events for p in e.pitches]
        for start, end, key, _ in notes:
            if not 21 <= key <= 108:
                problems.append(f"key {key} at beat {start} is off the keyboard")
        # The same key may not sound twice at once, in one hand or across the hands.
        notes.sort()
        for i, (start, end, key, hand) in enumerate(notes):
            for other in notes[i + 1:]:
                if other[0] >= end:
                    break
                if other[2] == key:
                    problems.append(f"key {key} sounds twice at beat {float(other[0])} (hands {hand}, {other[3]})")
        return problems

    def _velocity(self, base, start):
        """Accents: the first beat of a bar leads, off-beats give way."""
        in_bar = Fraction(start) % self.bar_beats
        if in_bar == 0:
            return min(127, base + 8)
        if in_bar.denominator != 1:
            return max(1, base - 6)
        return base

    def _midi_notes(self, part, base):
        ticks = smf.PPQ
        out = []
        for e in part.events:
            start = int(e.start * ticks)
            sounding = e.length if e.tied else e.length * Fraction(self.legato).limit_denominator(100)
            end = max(start + 1, int((e.start + sounding) * ticks))
            for key in e.pitches:
                out.append((start, end, key, self._velocity(base, e.start)))
        return out

    def midi_bytes(self):
        hands = [("Piano RH", 0, self._midi_notes(self.right, self.right_velocity))]
        if self.left:
            hands.append(("Piano LH", 1, self._midi_notes(self.left, self.left_velocity)))
        return smf.song_file(self.title, self.bpm, self.meter, hands)
