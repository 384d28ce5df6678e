#!/usr/bin/env bash
# Plays every bundled song headless with the scripted learner (perfect, sloppy, none) and prints
# the accuracy of each play, one song a line.
#   bench/perfect_play.sh [CLAVORA_BINARY] [SPEED]
# The binary defaults to build/rel/app/clavora (a release build); the speed to 1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/rel/app/clavora}"
speed="${2:-1}"
[ -x "$bin" ] || { echo "perfect_play: no program at $bin (build the release first)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

printf '%-28s %6s %9s %9s %9s\n' song notes perfect sloppy none
worst=null
for song in "$root"/assets/songs/*.json "$root"/assets/content/song_*.json; do
  [ -f "$song" ] || continue
  case "$(basename "$song")" in song_library.json) continue ;; esac
  row=()
  notes=0
  # A configuration of the content bundle holds the notes bare; the song document wraps them.
  if [ "$(jq -r 'has("data")' "$song")" != true ]; then
    jq '{data: .}' "$song" >"$work/song.json"
    play="$work/song.json"
  else
    play="$song"
  fi
  for mode in perfect sloppy none; do
    report="$work/$mode.json"
    if ! timeout 600 "$bin" --headless --play --song "$play" --speed "$speed" --autoplay="$mode" \
        --report "$report" >"$work/out" 2>"$work/err"; then
      echo "perfect_play: $(basename "$song") $mode failed: $(head -c 300 "$work/err")" >&2
      row+=(failed)
      continue
    fi
    notes="$(jq -r .notes "$report")"
    row+=("$(jq -r '.accuracy | . * 10000 | round / 10000' "$report")")
  done
  printf '%-28s %6s %9s %9s %9s\n' "$(basename "$song" .json)" "$notes" "${row[@]}"
  if [ "${row[0]}" != failed ]; then
    worst="$(jq -n --argjson a "$worst" --argjson b "${row[0]}" '[$a, $b] | map(select(. != null)) | min')"
  fi
done
echo "lowest perfect accuracy: $worst"
