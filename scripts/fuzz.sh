#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (ASan + UBSan) in build-fuzz
# and runs them, each for SECONDS (default 60), all of them when no TARGET is
# named. Each run starts from the seed corpus fuzz/corpus/TARGET and grows a
# working corpus in build-fuzz/corpus/TARGET; a crash leaves its input in
# build-fuzz/findings/TARGET/. Exits non-zero when a target found something.
#   scripts/fuzz.sh                 every target, 60 s each, one after another
#   scripts/fuzz.sh script 600      one target for ten minutes
#   FUZZ_JOBS=4 scripts/fuzz.sh     every target, four at a time
set -euo pipefail
cd "$(dirname "$0")/.."

target="${1:-all}"
seconds="${2:-60}"
jobs="${FUZZ_JOBS:-1}"
build=build-fuzz

case "$seconds" in
  ''|*[!0-9]*) echo "fuzz: SECONDS must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac

targets=()
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" _fuzz.cpp)
  if [ "$target" = all ] || [ "$target" = "$name" ]; then targets+=("$name"); fi
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no target '$target' (known: $(ls fuzz/*_fuzz.cpp | xargs -n1 basename | sed 's/_fuzz.cpp//' | tr '\n' ' '))" >&2
  exit 2
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIROKAN_FUZZ=ON -DMIROKAN_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
build_targets=()
for name in "${targets[@]}"; do build_targets+=("fuzz_$name"); done
cmake --build "$build" -j "$(nproc)" --target "${build_targets[@]}" mirokan_assets

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Engine singletons live for the whole process; leaks per input are what count.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_one() {
  local name=$1
  local corpus="$build/corpus/$name" findings="$build/findings/$name" log="$build/logs/$name.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  local dict=()
  if [ -f "fuzz/$name.dict" ]; then dict=(-dict="fuzz/$name.dict"); fi
  echo "fuzz: $name for ${seconds}s (log $log)"
  if "$build/fuzz_$name" "$corpus" "fuzz/corpus/$name" "${dict[@]}" \
      -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 -max_len=65536 \
      -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1; then
    echo "fuzz: $name: $(grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units)' "$log" | tail -2 | tr '\n' ' ')"
  else
    echo "fuzz: $name FOUND A FAULT, see $log and $findings/" >&2
    return 1
  fi
}

status=0
pids=()
for name in "${targets[@]}"; do
  if [ "$jobs" -le 1 ]; then
    run_one "$name" || status=1
  else
    run_one "$name" &
    pids+=($!)
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || status=1; done
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
