#!/usr/bin/env bash
# Sets up, builds and plays the game. With no display it plays the headless demo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
cmake --build build --target mirokan mirokan_assets -j "$jobs" >/dev/null
args=("$@")
if [ ${#args[@]} -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  args=(--headless --frames 600 --log -)
fi
exec build/mirokan --assets build/assets "${args[@]}"
