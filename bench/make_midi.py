#!/usr/bin/env python3
"""Writes a large two-track Standard MIDI File for timing clavora-import.

usage: make_midi.py OUT.mid [NOTES]   (default 1,670,000 notes: about 10 MB)

Right hand above middle C, left hand below, running status, chords (a note-on of a pitch
still sounding now and then), a tempo change every few thousand notes: the shapes the
importer's note pairing and tempo map have to handle.
"""
import os
import random
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "content"))
from smf import _varlen as vlq  # noqa: E402  (the song writer's variable-length quantities)


def track(name, notes, low, high, seed, tempos):
    rnd = random.Random(seed)
    body = bytearray()
    body += b"\x00\xff\x03" + vlq(len(name)) + name
    body += b"\x00\xc0\x00"
    for i in range(notes):
        if tempos and i % 5000 == 0:
            body += b"\x00\xff\x51\x03" + struct.pack(">I", rnd.randint(300000, 700000))[1:]
        pitch = rnd.randint(low, high)
        status = b"\x90" if i == 0 else b""  # running status after the first note-on
        body += vlq(rnd.choice((0, 0, 1, 2, 4))) + status + bytes((pitch, rnd.randint(30, 120)))
        body += vlq(rnd.choice((5, 10, 15))) + bytes((pitch, 0))
    body += b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def main():
    out = sys.argv[1]
    total = int(sys.argv[2]) if len(sys.argv) > 2 else 1670000
    right = total // 2
    data = b"MThd" + struct.pack(">IHHH", 6, 1, 2, 480)
    data += track(b"Piano RH", right, 60, 108, 1, True)
    data += track(b"Piano LH", total - right, 21, 59, 2, False)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
