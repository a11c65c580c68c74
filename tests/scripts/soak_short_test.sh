#!/usr/bin/env bash
# A short soak: the soak chapters played by the taps tools/soak/make_input.py
# makes, through chapter 4's loop twice, with the figures tools/soak/report.py
# reads. Checks that the chapters and the taps still agree (every chapter starts,
# each loop reaches its save point, no script fault); memory and frame times are
# left to the long run (scripts/soak.sh), as timings are no test's business.
set -euo pipefail
game="$1"
assets="$2"
source_dir="$3"
python="${4:-python3}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
frames=6000

"$python" "$source_dir/tools/soak/make_input.py" --frames "$frames" -o "$scratch/input.txt"
grep -q "loops 2$" "$scratch/input.txt" || { echo "FAIL: the input should play two loops: $(sed -n 2p "$scratch/input.txt")"; exit 1; }
"$game" --headless --assets "$assets" --scene 20 --chapter 1 --data "$scratch/data" --input "$scratch/input.txt" \
  --frames "$frames" --log "$scratch/log.txt" --log-frames --stats-every 1000
"$python" "$source_dir/tools/soak/report.py" "$scratch/log.txt" "$scratch/input.txt" --max-growth 0 --max-frame-ms 0
grep -q $'\t# SELECT3_EXEC$' "$scratch/log.txt" || { echo "FAIL: the question was never asked"; exit 1; }
grep -q $'\t## phase: SYSMENU ⇒ TEXTLOG$' "$scratch/log.txt" || { echo "FAIL: the back log was not opened from the panel"; exit 1; }
[ -s "$scratch/data/assets/data20" ] || { echo "FAIL: no save snapshot was written"; exit 1; }
echo "soak: $frames frames played as the taps meant"
