#!/bin/sh
# Runs a test program and passes its output on. A run that passed but skipped
# tests (Google Test's "[  SKIPPED ]") exits 77, which CTest shows as skipped;
# a failed run keeps its own exit status.
out=$("$@" 2>&1)
status=$?
printf '%s\n' "$out"
[ "$status" -ne 0 ] && exit "$status"
case "$out" in
    *"[  SKIPPED ]"*) exit 77 ;;
esac
exit 0
