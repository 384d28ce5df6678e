#!/usr/bin/env python3
"""Builds the bundled content from the song note lists.

    make_content.py check                      songs fit the rules (length, keys, bars)
    make_content.py midi                       assets/midi/<id>.mid for every song
    make_content.py covers                     assets/content/covers/<id>.png (+ reward icon)
    make_content.py configs --importer BIN     imports every .mid with clavora-import and writes
                                               assets/content/*.json
    make_content.py all --importer BIN         all of the above

The content directory holds one file per configuration, NAME.json, with the configuration's
data member: song_library.json, default_settings.json, legal.json, 109_retention_rewards.json
and one song_<id>.json of notes ({"Items": [...]}) per song.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source folder free of caches

import configs  # noqa: E402
import cover_png  # noqa: E402
import songs_classics  # noqa: E402
import songs_lessons  # noqa: E402
import songs_popular  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
MIDI_DIR = ROOT / "assets" / "midi"
CONTENT_DIR = ROOT / "assets" / "content"
NOTE_GAP_SECONDS = 1.0  # a rest longer than this starts a new note batch


def all_songs():
    return [make() for module in (songs_classics, songs_popular, songs_lessons) for make in module.SONGS]


def write_json(path, value):
    path.write_text(json.dumps(value, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")


def check(songs):
    failures = 0
    ids = set()
    for song in songs:
        problems = song.check()
        if song.id in ids:
            problems.append("duplicate id")
        ids.add(song.id)
        for problem in problems:
            print(f"{song.id}: {problem}", file=sys.stderr)
        failures += len(problems)
    return failures == 0


def write_midi(songs):
    MIDI_DIR.mkdir(parents=True, exist_ok=True)
    for song in songs:
        (MIDI_DIR / f"{song.id}.mid").write_bytes(song.midi_bytes())
    print(f"wrote {len(songs)} MIDI files to {MIDI_DIR.relative_to(ROOT)}")


def write_covers(songs):
    covers = CONTENT_DIR / "covers"
    covers.mkdir(parents=True, exist_ok=True)
    for song in songs:
        (covers / f"{song.id}.png").write_bytes(cover_png.cover(song.id, song.category))
    (covers / configs.REWARD_ICON).write_bytes(cover_png.cover("reward", "reward", 128))
    print(f"wrote {len(songs) + 1} images to {covers.relative_to(ROOT)}")


def import_song(importer, song, work):
    document, catalog = work / f"{song.id}.json", work / f"{song.id}.entry.json"
    command = [importer, str(MIDI_DIR / f"{song.id}.mid"), "-o", str(document), "--catalog", str(catalog),
               "--id", song.id, "--title", song.title, "--artist", song.artist, "--category", song.category,
               "--note-gap", str(NOTE_GAP_SECONDS)]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"{song.id}: clavora-import failed ({result.returncode}): {result.stderr.strip()}")
    return (json.loads(document.read_text(encoding="utf-8")),
            json.loads(catalog.read_text(encoding="utf-8")))


def write_configs(songs, importer):
    CONTENT_DIR.mkdir(parents=True, exist_ok=True)
    entries = []
    with tempfile.TemporaryDirectory() as tmp:
        for song in songs:
            document, catalog = import_song(importer, song, Path(tmp))
            write_json(CONTENT_DIR / f"{configs.notes_configuration(song.id)}.json", document["data"])
            entries.append(configs.library_entry(catalog, song))
            items = document["data"]["Items"]
            print(f"{song.id:24} {song.category:12} {song.seconds:5.1f} s {len(items):4} notes")
    write_json(CONTENT_DIR / "song_library.json", {"songs": entries})
    write_json(CONTENT_DIR / "default_settings.json", configs.DEFAULT_SETTINGS)
    write_json(CONTENT_DIR / "legal.json", configs.LEGAL)
    write_json(CONTENT_DIR / "109_retention_rewards.json", configs.retention_rewards())
    print(f"wrote {len(songs) + 4} configurations to {CONTENT_DIR.relative_to(ROOT)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("step", choices=["check", "midi", "covers", "configs", "all"])
    parser.add_argument("--importer", help="path of the clavora-import program")
    args = parser.parse_args()
    if args.step in ("configs", "all") and not (args.importer and os.access(args.importer, os.X_OK)):
        parser.error("configs needs --importer with the path of a built clavora-import")
    songs = all_songs()
    if not check(songs):
        return 1
    if args.step in ("midi", "all"):
        write_midi(songs)
    if args.step in ("covers", "all"):
        write_covers(songs)
    if args.step in ("configs", "all"):
        write_configs(songs, args.importer)
    return 0


if __name__ == "__main__":
    sys.exit(main())
