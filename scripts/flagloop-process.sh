#!/usr/bin/env bash
# The flag loop of bench/FlagLoop.h as whole processes: the game playing it
# headless without --log, as a player runs it (the demo chapter replaced by the
# loop), against lua5.4 running as many rounds. The same game with a chapter
# that only waits gives what the frames cost without the loop.
#   scripts/flagloop-process.sh [BUILD_DIR [ROUNDS_PER_FRAME]]
# ROUNDS_PER_FRAME is what one frame's budget of the loop does (the benchmark
# BM_InterpreterVersusLuaFlagLoop counts it: 6383). Prints one line:
#   game SECONDS idle SECONDS lua SECONDS rounds N frames N
# (median wall times of 5 runs each).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
rounds_per_frame="${2:-6383}"
frames="${FLAGLOOP_FRAMES:-1200}"
command -v lua5.4 >/dev/null || { echo "flagloop-process: lua5.4 is not installed (scripts/setup.sh)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The two texts, as the benchmark holds them.
python3 - "$work" bench/FlagLoop.h <<'PY'
import re, sys
work, header = sys.argv[1], open(sys.argv[2]).read()
def literal(name):
    body = re.search(name + r"\s*=\s*((?:\s*\"(?:[^\"\\]|\\.)*\")+)\s*;", header).group(1)
    return "".join(bytes(s, "utf-8").decode("unicode_escape") for s in re.findall(r"\"((?:[^\"\\]|\\.)*)\"", body))
open(work + "/loop.mas", "w").write(literal("kFlagLoop"))
open(work + "/idle.mas", "w").write("idle:\n    WAIT 1, 0\n    GOTO idle\n")
open(work + "/loop.lua", "w").write(literal("kLuaFlagLoop") + "run(tonumber(arg[1]))\nprint(F[1], F[2], F[3])\n")
PY

for chapter in loop idle; do
  mkdir -p "$work/$chapter/assets"
  cp -rs "$PWD/$build/assets/." "$work/$chapter/assets/"
  rm -f "$work/$chapter/assets/Assets/c009/scripts/1.bin"
  "$build/mirokan-script" asm "$work/$chapter.mas" -o "$work/$chapter/assets/Assets/c009/scripts/1.bin"
done

now() { date +%s%N; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
play() {  # chapter -> nanoseconds; the pauses it wrote to standard error in $work/err.txt
  local start end
  rm -rf "$work/data"
  start=$(now)
  "$build/mirokan" --headless --frames "$frames" --scene 9 --story 9 --chapter 1 \
    --assets "$work/$1/assets" --data "$work/data" 2>"$work/err.txt" >/dev/null
  end=$(now)
  echo $(( end - start ))
}

game=() idle=() lua=()
for _ in 1 2 3 4 5; do game+=("$(play loop)"); done
# Every frame of the loop ends at the instruction budget, with its warning.
loop_frames=$(grep -c "instructions without a wait in one frame" "$work/err.txt" || true)
for _ in 1 2 3 4 5; do idle+=("$(play idle)"); done
rounds=$(( loop_frames * rounds_per_frame ))
for _ in 1 2 3 4 5; do
  start=$(now)
  lua5.4 "$work/loop.lua" "$rounds" >/dev/null
  end=$(now)
  lua+=($(( end - start )))
done
awk -v g="$(median "${game[@]}")" -v i="$(median "${idle[@]}")" -v l="$(median "${lua[@]}")" \
    -v r="$rounds" -v f="$loop_frames" \
    'BEGIN { printf "game %.4f idle %.4f lua %.4f rounds %d frames %d\n", g / 1e9, i / 1e9, l / 1e9, r, f }'
