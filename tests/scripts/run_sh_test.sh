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
# The game says how it was run; given --log, it writes a log there (replacing the file) as the demo's run does.
cat >"$scratch/tree/build/mirokan" <<'STUB'
#!/usr/bin/env bash
echo "game: $*"
while [ $# -gt 0 ]; do
  if [ "$1" = --log ]; then
    printf '%s\n' "0	mirokan: starting (headless)" "60	script_index = 1, story_no = 9" "61	# SET F0 1" \
      "1261	## phase: GWAIT ⇒ END" "1322	script_index = 2, story_no = 9" \
      "1322	# script: cannot read \"Assets/c009/scripts/2.bin\"; the script ends" "1323	## phase: SCRIPT ⇒ END" >"$2"
  fi
  shift
done
STUB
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
# No arguments and no display: the headless demo, its log in a file it names, a few lines of what it played.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY PATH="$scratch/bin:$PATH" "$scratch/tree/scripts/run.sh" 2>"$scratch/err")
[ "$(wc -l <<<"$out")" -le 7 ] || fail "more than a few lines: $out"
grep -q -- "--headless --autopilot=9 --autopilot-story 9 --shots build/demo-shots --frames 400000 --log build/run-headless.log" <<<"$out" ||
  fail "the demo was not played by the autopilot with its log in a file: $out"
grep -q '^run.sh: .*story 9 plays headless from the logo, by the autopilot' <<<"$out" || fail "it does not say what it plays: $out"
grep -q '^run.sh: [0-9]* pictures of its pages and menus are in build/demo-shots/$' <<<"$out" || fail "it does not say where the pictures are: $out"
grep -q '^run.sh:   chapter 1 of story 9: from frame 60 to its end at frame 1261$' <<<"$out" || fail "no line for chapter 1: $out"
grep -q '^run.sh:   chapter 2 of story 9: not among the assets' <<<"$out" || fail "no line for the missing chapter 2: $out"
grep -q '^run.sh: the whole log is in build/run-headless.log$' <<<"$out" || fail "it does not say where the log is: $out"
if grep -q 'SET F0\|cannot read' <<<"$out"; then fail "the game's log reached the terminal: $out"; fi
grep -q '# SET F0 1' "$scratch/tree/build/run-headless.log" || fail "the log file does not hold the game's log"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY PATH="$scratch/bin:$PATH" "$scratch/tree/scripts/run.sh" 2>"$scratch/err")
[ "$(grep -c 'chapter 1 of story 9' <<<"$out")" -eq 1 ] || fail "a second run also reports the first one: $out"
echo "run.sh: progress and failure reported; the headless demo names its log"
