#!/usr/bin/env bash
# Sets up, builds and plays the game. With no display it plays the headless demo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build_dir="${MIROKAN_BUILD_DIR:-build}"
jobs=$(nproc)

# A cold build takes a while: say so, show how far it is on a terminal, and how long it took.
build_log="$build_dir/run-build.log"
echo "run.sh: building the game in $build_dir/ (output in $build_log)" >&2
start=$SECONDS
progress() {
  local line
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$build_log"
    if [ -t 2 ] && [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
      printf '\rrun.sh: %3s%% built' "${BASH_REMATCH[1]}" >&2
    fi
  done
  if [ -t 2 ]; then printf '\r\033[K' >&2; fi
}
: >"$build_log"
if ! cmake --build "$build_dir" --target mirokan mirokan_assets -j "$jobs" 2>&1 | progress; then
  tail -n 30 "$build_log" >&2
  echo "run.sh: the build failed after $((SECONDS - start)) s; the whole output is in $build_log" >&2
  exit 1
fi
echo "run.sh: built in $((SECONDS - start)) s" >&2

# With arguments: the game as asked (`scripts/run.sh --autopilot` lets the game play itself in a
# window). With none: the game from its logo in a window, as a player's starts, or, with no display,
# the headless demo: story 9 played from the logo by the autopilot, its log in a file, a picture of
# every tenth page and of each menu in a folder, and a few lines of what it played.
if [ $# -gt 0 ]; then
  exec "$build_dir/mirokan" --assets "$build_dir/assets" "$@"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build_dir/mirokan" --assets "$build_dir/assets"
fi

game_log="$build_dir/run-headless.log"
shots="$build_dir/demo-shots"
demo_frames=400000
echo "run.sh: no display: story 9 plays headless from the logo, by the autopilot (seed 9)"
rm -rf "$shots"
status=0
"$build_dir/mirokan" --assets "$build_dir/assets" --headless --autopilot=9 --autopilot-story 9 \
  --shots "$shots" --frames "$demo_frames" --log "$game_log" --log-frames || status=$?
# The chapters' starts and ends as the log gives them, with their frame numbers.
awk -F'\t' '
  /script_index = / {
    if (chapter != "") print "run.sh:   chapter " chapter " of story " story ": from frame " from ", not ended"
    split($2, words, /[=,]/); chapter = words[2] + 0; story = words[4] + 0; from = $1
    next
  }
  /# script: cannot read / && chapter != "" {
    print "run.sh:   chapter " chapter " of story " story ": not among the assets; nothing more to play"
    chapter = ""; next
  }
  / ⇒ END$/ && chapter != "" {
    print "run.sh:   chapter " chapter " of story " story ": from frame " from " to its end at frame " $1
    chapter = ""; next
  }
  END { if (chapter != "") print "run.sh:   chapter " chapter " of story " story ": from frame " from ", still playing at the last frame" }
' "$game_log" 2>/dev/null || true
if [ "$status" -ne 0 ]; then
  echo "run.sh: the game ended with status $status; see the log" >&2
fi
pictures=$(find "$shots" -name '*.png' 2>/dev/null | wc -l || true)
echo "run.sh: $pictures pictures of its pages and menus are in $shots/"
echo "run.sh: the whole log is in $game_log"
exit "$status"
