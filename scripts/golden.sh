#!/usr/bin/env bash
# The golden replay: whole stories played by the autopilot, headless, with a
# fixed seed and clock, compared line by line with the committed play records
# in tests/golden/ (one line per event: scenes, chapters, phases, pages, the
# autopilot's picks, every 300th frame's pixel hash).
#
#   scripts/golden.sh [--build DIR] check NAME...   compare (what CTest runs); exit 1 on a difference
#   scripts/golden.sh [--build DIR] update [NAME...] regenerate after a deliberate change (all by default)
#
# A golden file's first line holds the game's arguments ("# args: ...", no
# spaces inside a value); a second line "# assets: DIR" names the resource root
# under the build folder (default assets; the soak's is soak-assets). Every run
# gets the clock 2026-12-25 10:00:00. On a
# difference the first differing line is named with its frame, and the frame
# is written as a picture under BUILD/test-artifacts/golden/NAME/ as
# FRAME-now.png, beside FRAME-golden.png when the goldens were made on this
# machine (update keeps their frames under BUILD/golden-frames/NAME/).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
if [ "${1:-}" = "--build" ]; then build=$2; shift 2; fi
mode=${1:-}; shift || true
game="$build/mirokan"
goldens=tests/golden
[ -x "$game" ] || { echo "golden: $game is not built" >&2; exit 2; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Every run has the same clock, so that calendar() and the saves' dates repeat.
clock="2026-12-25 10:00:00"
args_of() { sed -n '1s/^# args: //p' "$goldens/$1.golden"; }
assets_of() { local a; a=$(sed -n '2s/^# assets: //p' "$goldens/$1.golden"); echo "$build/${a:-assets}"; }
header_of() { sed -n '1,2{/^# /p}' "$goldens/$1.golden"; }   # the header lines, kept by update
events_of() { tail -n +"$(($(header_of "$1" | wc -l) + 1))" "$goldens/$1.golden"; }

play() {  # NAME RECORD [FRAMES_DIR]
  local name=$1 record=$2 frames=${3:-} data
  data=$(mktemp -d)
  local extra=()
  [ -n "$frames" ] && { rm -rf "$frames"; mkdir -p "$frames"; extra=(--record-frames "$frames"); }
  # shellcheck disable=SC2046
  "$game" --headless --assets "$(assets_of "$name")" --data "$data" --log "$data/log.txt" --time "$clock" \
    $(args_of "$name") --record "$record" "${extra[@]}" || { local s=$?; rm -rf "$data"; return $s; }
  rm -rf "$data"
}

case "$mode" in
  update)
    names=("$@")
    if [ ${#names[@]} -eq 0 ]; then for f in "$goldens"/*.golden; do names+=("$(basename "$f" .golden)"); done; fi
    for name in "${names[@]}"; do
      args=$(args_of "$name")
      [ -n "$args" ] || { echo "golden: $goldens/$name.golden has no '# args:' line" >&2; exit 2; }
      tmp=$(mktemp)
      play "$name" "$tmp" "$build/golden-frames/$name"
      { header_of "$name"; cat "$tmp"; } >"$goldens/$name.golden.tmp"
      mv "$goldens/$name.golden.tmp" "$goldens/$name.golden"
      echo "golden: $goldens/$name.golden: $(wc -l <"$tmp") events"
      rm -f "$tmp"
    done
    ;;
  check)
    [ $# -gt 0 ] || { echo "golden: check needs a name" >&2; exit 2; }
    status=0
    for name in "$@"; do
      now=$(mktemp)
      if ! play "$name" "$now"; then
        echo "golden $name: the run failed (status $?)" >&2; status=1; rm -f "$now"; continue
      fi
      first=$(diff <(events_of "$name") "$now" | sed -n '1p' || true)
      if [ -z "$first" ]; then
        echo "golden $name: same ($(wc -l <"$now") events)"
      else
        line=$(cmp <(events_of "$name") "$now" 2>/dev/null | sed -n 's/.* line \([0-9]*\).*/\1/p' || true)
        line=${line:-1}
        want=$(events_of "$name" | sed -n "${line}p")
        got=$(sed -n "${line}p" "$now")
        frame=${want%% *}; [ -n "$frame" ] || frame=${got%% *}
        echo "golden $name: differs first at event $line, frame $frame" >&2
        echo "  golden: ${want:-(nothing more)}" >&2
        echo "  now:    ${got:-(nothing more)}" >&2
        out="$build/test-artifacts/golden/$name"
        mkdir -p "$out"
        # The frame as it looks now (the run again, with a picture of that frame).
        shots=$(mktemp -d)
        printf '%s shot %s/%s-now.png\n' "$frame" "$(cd "$out" && pwd)" "$frame" >"$shots/input.txt"
        data=$(mktemp -d)
        # shellcheck disable=SC2046
        "$game" --headless --assets "$(assets_of "$name")" --data "$data" --log /dev/null --time "$clock" $(args_of "$name") \
          --frames "$frame" --input "$shots/input.txt" >/dev/null 2>&1 || true
        rm -rf "$data" "$shots"
        if [ -f "$build/golden-frames/$name/$frame.png" ]; then
          cp "$build/golden-frames/$name/$frame.png" "$out/$frame-golden.png"
        fi
        echo "  pictures: $out/$frame-now.png$( [ -f "$out/$frame-golden.png" ] && echo " and $frame-golden.png")" >&2
        status=1
      fi
      rm -f "$now"
    done
    exit $status
    ;;
  *) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
