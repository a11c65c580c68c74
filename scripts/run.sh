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

# With no arguments: story 9's first chapter, in a window, or played by the demo's own taps
# headless, its log on standard output.
args=("$@")
if [ ${#args[@]} -eq 0 ]; then
  args=(--scene 9)
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    args+=(--headless --input assets/demo/story9-chapter1.input --frames 1600 --log -)
  fi
fi
exec "$build_dir/mirokan" --assets "$build_dir/assets" "${args[@]}"
