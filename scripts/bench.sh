#!/usr/bin/env bash
# Runs every benchmark (build/mirokan_bench, medians of repeated runs) and the
# start-up time of the game, and prints each figure beside its target.
# Exits 0 whether or not the targets are met: it reports, it does not judge.
#   scripts/bench.sh             build, then run
#   BENCH_FILTER=Frame scripts/bench.sh   only the benchmarks matching a regex
#   BENCH_JSON=out.json scripts/bench.sh  keep Google Benchmark's JSON output
#   BENCH_REPORT=out.json scripts/bench.sh  only report a run kept that way
#   BENCH_COMPILER=clang scripts/bench.sh   build with clang (in build-clang/) instead of g++
#   BENCH_BUILD_TYPE=Release scripts/bench.sh  a Release build at -O3 (in build-release/, or
#                                             build-clang-release/ with clang)
# Besides the benchmarks it times the game's start-up, mirokan-script asm and disasm of
# 1 MB as whole processes, and the peak resident memory of a headless story.
set -euo pipefail
cd "$(dirname "$0")/.."
compiler="${BENCH_COMPILER:-gcc}"
build_type_wanted="${BENCH_BUILD_TYPE:-RelWithDebInfo}"
case "$compiler" in
  gcc) default_build=build; cc=gcc; cxx=g++ ;;
  clang) default_build=build-clang; cc=clang; cxx=clang++ ;;
  *) echo "bench: BENCH_COMPILER is gcc or clang, not '$compiler'" >&2; exit 2 ;;
esac
case "$build_type_wanted" in
  RelWithDebInfo) extra_flags=() ;;
  Release) default_build="$default_build-release"; extra_flags=(-DCMAKE_CXX_FLAGS_RELEASE=-O3) ;;
  *) echo "bench: BENCH_BUILD_TYPE is RelWithDebInfo or Release, not '$build_type_wanted'" >&2; exit 2 ;;
esac
build="${MIROKAN_BUILD_DIR:-$default_build}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
json="${BENCH_REPORT:-${BENCH_JSON:-$work/bench.json}}"
startup=()

if [ -z "${BENCH_REPORT:-}" ]; then
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC="$cc" CXX="$cxx" cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="$build_type_wanted" "${extra_flags[@]}" >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target mirokan_bench mirokan mirokan-script mirokan_soak_assets >/dev/null

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$build/mirokan_bench" --benchmark_filter="${BENCH_FILTER:-.}" \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json >"$work/bench.txt" 2>&1 || {
  cat "$work/bench.txt" >&2
  echo "bench: mirokan_bench failed" >&2
  exit 1
}

# Start-up: from exec to exit of a headless run of one frame, several runs.
for _ in 1 2 3 4 5 6 7; do
  mkdir -p "$work/data"
  start=$(date +%s%N)
  "$build/mirokan" --headless --frames 1 --assets "$build/assets" --data "$work/data" >/dev/null 2>&1
  end=$(date +%s%N)
  startup+=($(( (end - start) / 1000 )))
done
# The flag loop as whole processes against lua5.4, with the rounds a frame does here.
rounds=$(python3 -c 'import json,sys; print(next((int(b["rounds"]) for b in json.load(open(sys.argv[1]))["benchmarks"] if "rounds" in b), 6383))' "$json")
export FLAGLOOP_PROCESS="$(scripts/flagloop-process.sh "$build" "$rounds" 2>&1 || true)"

# The script tools as whole processes on 1 MB of compiled script (the source of
# bench/AdvBench.cpp's largeSource), several runs each: wall time from fork to exit.
python3 - "$work" "$build/mirokan-script" >"$work/tools.txt" <<'PY'
import os, statistics, sys, time
work, tool = sys.argv[1], sys.argv[2]
parts, size, block = [".tag 30000, smoke\n"], 18, 0
while size < 2100 * 1024:
    n = str(block)
    chunk = (f"b{n}:\n    TEXT \"捜査記録 {n} の%C1赤い%Cメモと%%NM%%\"\n"
             f"    SET F[{block % 256}], F[3] * (SF[4] + {n}) - max(F[5], 2)\n"
             f"    IF F[1] >= 3 && !SF[2], b{block + 1}\n    SELECT \"どうする？\"\n"
             f"    SELECT_SET F[9] == 1, b{n}, 0, \"調べる\"\n    SELECT_EXEC\n"
             f"    DRB {block % 40}, 8, 0, 0\n    SAVETAG {block % 30000}\n    PF\n")
    parts.append(chunk)
    size += len(chunk.encode())
    block += 1
parts.append(f"b{block}:\nsmoke:\n    RET\n")
with open(f"{work}/large.mas", "w", encoding="utf-8") as f:
    f.write("".join(parts))
def run(args):
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, 1)
        os.dup2(null, 2)
        os.execv(tool, [tool] + args)
    _, status, _ = os.wait4(pid, 0)
    if status != 0:
        sys.exit(f"bench: mirokan-script {args[0]} failed")
    return (time.perf_counter() - start) * 1000
asm = ["asm", f"{work}/large.mas", "-o", f"{work}/large.bin"]
disasm = ["disasm", f"{work}/large.bin", "-o", f"{work}/large.dis"]
run(asm)
times = {"asm": [], "disasm": []}
for _ in range(11):
    times["asm"].append(run(asm))
    times["disasm"].append(run(disasm))
print(os.path.getsize(f"{work}/large.bin"), statistics.median(times["asm"]), statistics.median(times["disasm"]))
PY

# Peak resident memory of the soak chapters (story 20 of BUILD/soak-assets) for 6,000 frames (two loops), headless.
peak_kb=""
if [ -x /usr/bin/time ]; then
  mkdir -p "$work/story"
  python3 tools/soak/make_input.py --frames 6000 -o "$work/story.input" >/dev/null
  /usr/bin/time -f "%M" -o "$work/story.rss" "$build/mirokan" --headless --assets "$build/soak-assets" --scene 20 \
    --chapter 1 --data "$work/story" --input "$work/story.input" --frames 6000 >/dev/null 2>&1 &&
    peak_kb=$(tail -n 1 "$work/story.rss")
  # Each story of the game played whole by the autopilot, as its golden replay plays it, side by side.
  for s in 9 17 20; do
    args=$(sed -n '1s/^# args: //p' "tests/golden/story$s.golden")
    mkdir -p "$work/whole$s"
    # shellcheck disable=SC2086  # the golden line holds the arguments, no spaces inside a value
    /usr/bin/time -f "%M" -o "$work/whole$s.rss" "$build/mirokan" --headless $args --time "2026-12-25 10:00:00" \
      --data "$work/whole$s" >/dev/null 2>&1 &
  done
  wait
  whole_kb=""
  for s in 9 17 20; do whole_kb+="$s:$(tail -n 1 "$work/whole$s.rss" 2>/dev/null) "; done
fi
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
# Which build made the figures: the compiler, its version and the flags of the build type.
compiler_path=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
compiler_id=$("${compiler_path:-c++}" --version 2>/dev/null | head -n 1 || true)
type_upper=$(echo "${build_type:-}" | tr '[:lower:]' '[:upper:]')
type_flags=$(sed -n "s/^CMAKE_CXX_FLAGS_${type_upper}:[A-Z]*=//p" "$build/CMakeCache.txt" 2>/dev/null || true)
export BENCH_BUILD_DESCRIPTION="${build_type:-?} (${type_flags:-no flags}) with ${compiler_id:-an unknown compiler}"
export BENCH_TOOLS="$(cat "$work/tools.txt" 2>/dev/null || true)" BENCH_PEAK_KB="${peak_kb:-}" BENCH_WHOLE_KB="${whole_kb:-}"

python3 - "$json" "${build_type:-?}" "${startup[@]}" <<'PY'
import json, os, re, statistics, sys

data = json.load(open(sys.argv[1]))
build_type = sys.argv[2]
startup_us = [int(v) for v in sys.argv[3:]]
to_ms = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

# name -> the median row (or the only row when a benchmark ran once)
rows = {}
for b in data["benchmarks"]:
    # "/repeats:5" and "/iterations:20" say how it ran, not what it measures.
    name = re.sub(r"/(repeats|iterations):\d+", "", b.get("run_name", b["name"]))
    if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
        continue
    rows[name] = b

def ms(row):
    return row["real_time"] * to_ms[row["time_unit"]]

# (pattern, what, limit, unit, how the figure is made from the row)
per_char = {"BM_SjisToUtf8C_OneCharacter": 1, "BM_SjisToUtf8_Line48": 24, "BM_Utf8ToSjis_Name": 2}
TARGETS = [
    (r"^BM_MakeSnapshot/sync:0$", "snapshot, no sync", 1.0, "ms", lambda r: ms(r)),
    (r"^BM_MakeSnapshot/sync:1$", "snapshot with fsync (reported apart)", None, "ms", lambda r: ms(r)),
    (r"^BM_InterpreterVersusLuaFlagLoop$", "interpreter speed / Lua 5.4", 1.0, "x", lambda r: r["ratio_to_lua"]),
    (r"^BM_AssembleOneMegabyte$", "assembling 1 MB of script", 100.0, "ms",
     lambda r: ms(r) * (1 << 20) / r["script_bytes"]),
    (r"^(BM_SjisToUtf8C_OneCharacter|BM_SjisToUtf8_Line48|BM_Utf8ToSjis_Name)$", "conversion per character", 2.0, "us",
     lambda r: ms(r) * 1000 / per_char[r["name"].split("_median")[0].split("/")[0]]),
    (r"Update", "update", 0.2, "ms", lambda r: ms(r)),
    (r"/draw:0$", "update (the frame without its drawing)", 0.2, "ms", lambda r: ms(r)),
    (r"^BM_CommandMenuOpenAndScroll40Rows$", "slowest frame while the menu opens and scrolls", 4.0, "ms",
     lambda r: r["frame_max_ms"]),
    (r"OpenAnd", "opening, once (no frame target)", None, "ms", lambda r: ms(r)),
    (r"^BM_\w*Frame", "frame", 4.0, "ms", lambda r: ms(r)),
]

def judge(value, limit, higher_is_better):
    if limit is None:
        return "(no target)"
    ok = value >= limit if higher_is_better else value <= limit
    return "ok" if ok else "MISSED"

print(f"{'benchmark':<52} {'figure':>12}  {'target':<16} verdict")
missed = 0
def line(name, value, unit, limit, what):
    global missed
    higher = unit == "x"
    target = "-" if limit is None else (">= " if higher else "<= ") + f"{limit:g} {unit}"
    verdict = judge(value, limit, higher)
    missed += verdict == "MISSED"
    print(f"{name:<52} {value:>9.4g} {unit:<2}  {target:<16} {verdict}  {what}")

for name, row in sorted(rows.items()):
    for pattern, what, limit, unit, figure in TARGETS:
        if re.search(pattern, name):
            line(name, figure(row), unit, limit, what)
            break
    else:
        line(name, ms(row), "ms", None, "")
lua = rows.get("BM_InterpreterVersusLuaFlagLoop")
if lua:
    print(f"{'':<52} the flag loop: {lua['ns_per_round']:.0f} ns a round here, {lua['lua_ns_per_round']:.0f} ns in Lua 5.4")
log_off, log_file = rows.get("BM_InterpreterFlagLoopLogOff"), rows.get("BM_InterpreterFlagLoopLogToFile")
if log_off and log_file:
    line("the flag loop logged to a file / log off", ms(log_file) / ms(log_off), "times", 3.0, "as long")
process = os.environ.get("FLAGLOOP_PROCESS", "").split()
if len(process) == 10 and process[0] == "game":
    game, idle, lua = float(process[1]), float(process[3]), float(process[5])
    print(f"{'':<52} the flag loop as processes, {process[7]} rounds: mirokan --headless {game:.3f} s "
          f"(its frames alone {idle:.3f} s), lua5.4 {lua:.3f} s")
    line("  lua5.4 / the whole game process", lua / game, "x", None, "start-up and every frame's drawing included")
    if game > idle:
        line("  lua5.4 / the interpreter in the game (no --log)", lua / (game - idle), "x", 1.0, "the game's time less its frames alone")
elif process:
    print("the flag loop as processes: " + " ".join(process))
if startup_us:
    line("start-up (mirokan --headless --frames 1, median of %d)" % len(startup_us),
         statistics.median(startup_us) / 1000, "ms", 300.0, "exec to exit")
import os
tools = os.environ.get("BENCH_TOOLS", "").split()
if len(tools) == 3:
    per_mb = (1 << 20) / int(tools[0])
    line("mirokan-script asm, 1 MB, a whole process", float(tools[1]) * per_mb, "ms", 60.0,
         "fork to exit, files in and out, median of 11")
    line("mirokan-script disasm, 1 MB, a whole process", float(tools[2]) * per_mb, "ms", 60.0,
         "fork to exit, files in and out, median of 11")
if os.environ.get("BENCH_PEAK_KB"):
    line("peak RSS, the soak chapters headless, 6,000 frames", int(os.environ["BENCH_PEAK_KB"]) / 1000, "MB", 120.0,
         "/usr/bin/time, maximum resident set")
for story, kb in (item.split(":") for item in os.environ.get("BENCH_WHOLE_KB", "").split()):
    if kb.isdigit():
        line(f"peak RSS, story {story} whole, headless", int(kb) / 1000, "MB", 120.0,
             "/usr/bin/time; the autopilot plays it as its golden replay does")
ctx = data.get("context", {})
with open("/proc/loadavg") as f:
    load = " ".join(f.read().split()[:3])
print(f"\nmachine: {ctx.get('host_name', '?')}, {ctx.get('num_cpus', '?')} CPUs at {ctx.get('mhz_per_cpu', '?')} MHz, "
      f"load average {load}; medians of 5 repetitions; {missed} target(s) missed")
print(f"build: {os.environ.get('BENCH_BUILD_DESCRIPTION', build_type)}")
PY
