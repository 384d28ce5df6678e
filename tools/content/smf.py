"""Standard MIDI File (format 1) writer for two-hand piano songs.

Track 0 holds the song name, tempo and time signature; then one track per hand, "Piano RH" on
MIDI channel 1 and "Piano LH" on channel 2, each with the acoustic grand piano program.
"""

import struct

PPQ = 480  # ticks per quarter note


def _varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def _chunk(kind, payload):
    return kind + struct.pack(">I", len(payload)) + payload


def _track(events):
    """events: (tick, order, bytes); order puts note-offs before note-ons at one tick."""
    data = bytearray()
    now = 0
    for tick, _, raw in sorted(events, key=lambda e: (e[0], e[1])):
        data += _varlen(tick - now) + raw
        now = tick
    data += _varlen(0) + b"\xff\x2f\x00"
    return _chunk(b"MTrk", bytes(data))


def _meta(kind, payload):
    return bytes([0xFF, kind]) + _varlen(len(payload)) + payload


def _time_signature(numerator, denominator):
    power = denominator.bit_length() - 1
    if 1 << power != denominator:
        raise ValueError(f"time signature denominator must be a power of two, not {denominator}")
    clocks = 24 * 4 // denominator
    return _meta(0x58, bytes([numerator, power, clocks, 8]))


def hand_track(name, channel, notes):
    """notes: (start_tick, end_tick, pitch, velocity); channel 0-based."""
    events = [(0, 0, _meta(0x03, name.encode("ascii"))),
              (0, 1, bytes([0xC0 | channel, 0]))]  # program 0: acoustic grand piano
    for start, end, key, velocity in notes:
        if not (0 <= key <= 127 and 1 <= velocity <= 127 and end > start >= 0):
            raise ValueError(f"bad note {key} ({start}..{end}, velocity {velocity}) in {name}")
        events.append((start, 3, bytes([0x90 | channel, key, velocity])))
        events.append((end, 2, bytes([0x80 | channel, key, 0])))
    return _track(events)


def song_file(title, bpm, meter, hands):
    """The file bytes. meter: (numerator, denominator); hands: [(track name, channel, notes)]."""
    tempo = round(60_000_000 / bpm)
    conductor = _track([
        (0, 0, _meta(0x03, title.encode("utf-8"))),
        (0, 1, _meta(0x51, tempo.to_bytes(3, "big"))),
        (0, 2, _time_signature(*meter)),
    ])
    tracks = [conductor] + [hand_track(name, channel, notes) for name, channel, notes in hands]
    header = _chunk(b"MThd", struct.pack(">HHH", 1, len(tracks), PPQ))
    return header + b"".join(tracks)
