#!/usr/bin/env bash
# The soak: builds the game and plays the soak chapters (soak/assets/, story 20 of
# the soak's own resource root BUILD/soak-assets) headless for FRAMES
# frames (default 1,000,000), driven by the taps of tools/soak/make_input.py, with
# the resident memory and the longest frame logged every 10,000 frames. Prints the
# figures (tools/soak/report.py) and exits non-zero when memory grew by 5 % or more
# after the first loop, when a frame took more than 16 ms, or when the chapters did
# not play as the taps meant.
#
#   scripts/soak.sh [FRAMES]
#
# Environment: MIROKAN_BUILD_DIR (default build), SOAK_OUT (default BUILD/soak: the
# input, the log, soak.csv, soak-rss.png), SOAK_EVERY (default 10000),
# SOAK_MAX_GROWTH (percent, default 5), SOAK_MAX_FRAME_MS (default 16; 0: not checked).
set -euo pipefail
cd "$(dirname "$0")/.."
frames="${1:-1000000}"
if ! [[ $frames =~ ^[1-9][0-9]*$ ]]; then
  echo "soak.sh: FRAMES must be a whole number above 0, not '$frames'" >&2
  exit 2
fi
build_dir="${MIROKAN_BUILD_DIR:-build}"
out="${SOAK_OUT:-$build_dir/soak}"
every="${SOAK_EVERY:-10000}"
python=/usr/bin/python3
[ -x "$python" ] || python=python3

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
echo "soak.sh: building the game in $build_dir/" >&2
if ! cmake --build "$build_dir" --target mirokan mirokan_soak_assets -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" \
     >"$build_dir/soak-build.log" 2>&1; then
  tail -n 30 "$build_dir/soak-build.log" >&2
  echo "soak.sh: the build failed; the whole output is in $build_dir/soak-build.log" >&2
  exit 1
fi

mkdir -p "$out"
data="$(mktemp -d "${TMPDIR:-/tmp}/mirokan-soak.XXXXXX")"
trap 'rm -rf "$data"' EXIT
"$python" tools/soak/make_input.py --frames "$frames" -o "$out/input.txt"
rm -f "$out/log.txt"
echo "soak.sh: playing $frames frames (log in $out/log.txt)" >&2
start=$SECONDS
status=0
"$build_dir/mirokan" --headless --assets "$build_dir/soak-assets" --scene 20 --chapter 1 --data "$data" \
  --input "$out/input.txt" --frames "$frames" --log "$out/log.txt" --log-frames --stats-every "$every" || status=$?
echo "soak.sh: the run took $((SECONDS - start)) s" >&2
if [ "$status" -ne 0 ]; then
  echo "soak.sh: the game exited with status $status" >&2
  tail -n 5 "$out/log.txt" >&2 || true
  exit 1
fi
plot=()
if "$python" -c "import PIL" 2>/dev/null; then plot=(--plot "$out/soak-rss.png"); fi
"$python" tools/soak/report.py "$out/log.txt" "$out/input.txt" --csv "$out/soak.csv" "${plot[@]}" \
  --max-growth "${SOAK_MAX_GROWTH:-5}" --max-frame-ms "${SOAK_MAX_FRAME_MS:-16}"
