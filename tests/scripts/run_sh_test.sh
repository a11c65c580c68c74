#!/usr/bin/env bash
# scripts/run.sh in a scratch tree with stand-ins for setup, cmake and the game:
# it must say that it builds and how long it took, show a failed build's output,
# and hand the game its arguments.
set -euo pipefail
source_dir="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/tree/scripts" "$scratch/tree/build" "$scratch/bin"
cp "$source_dir/scripts/run.sh" "$scratch/tree/scripts/run.sh"
printf '#!/usr/bin/env bash\nexit 0\n' >"$scratch/tree/scripts/setup.sh"
cat >"$scratch/bin/cmake" <<'STUB'
#!/usr/bin/env bash
echo "[ 50%] Building CXX object a.o"
if [ -n "${FAIL_BUILD:-}" ]; then echo "a.cpp:1: error: broken"; exit 2; fi
echo "[100%] Built target mirokan"
STUB
printf '#!/usr/bin/env bash\necho "game: $*"\n' >"$scratch/tree/build/mirokan"
chmod +x "$scratch/tree/scripts/"*.sh "$scratch/bin/cmake" "$scratch/tree/build/mirokan"

fail() { echo "FAIL: $*"; exit 1; }

out=$(PATH="$scratch/bin:$PATH" "$scratch/tree/scripts/run.sh" --headless --frames 3 2>"$scratch/err")
err=$(cat "$scratch/err")
grep -q '^run.sh: building the game in build/' <<<"$err" || fail "no line saying it builds: $err"
grep -Eq '^run.sh: built in [0-9]+ s$' <<<"$err" || fail "no line saying how long it took: $err"
[ "$out" = "game: --assets build/assets --headless --frames 3" ] || fail "the game was not run as asked: $out"
grep -q 'Built target mirokan' "$scratch/tree/build/run-build.log" || fail "the build output is not kept"

if FAIL_BUILD=1 PATH="$scratch/bin:$PATH" "$scratch/tree/scripts/run.sh" >"$scratch/out" 2>"$scratch/err"; then
  fail "a failed build was reported as success"
fi
grep -q 'a.cpp:1: error: broken' "$scratch/err" || fail "a failed build does not show its output: $(cat "$scratch/err")"
grep -q 'the build failed' "$scratch/err" || fail "a failed build is not said to fail"
[ ! -s "$scratch/out" ] || fail "the game ran after a failed build"
echo "run.sh: progress and failure reported"
