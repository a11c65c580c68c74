#!/bin/sh
# Checks every chapter of one story: mirokan-script check --assets on the built
# resource root. The story data packed into the story's archive (cut-ins and
# animations) is looked up under storydata/cNNN/ instead, and music and effects
# that the sound folder does not hold yet are only reported. Any other finding
# (a page that does not fit, a label no path reaches, a missing background or
# portrait...) fails.
#   check-story.sh SOURCE_DIR BUILD_DIR STORY
set -u
src=$1 build=$2 story=$3
dir=$(printf '%s/assets/Assets/c%03d/scripts' "$src" "$story")
data=$(printf '%s/storydata/c%03d' "$src" "$story")
set -- "$dir"/*.mas
[ -e "$1" ] || { echo "no chapters under $dir"; exit 1; }
out=$("$build/mirokan-script" check --assets "$build/assets" --story "$story" "$@" 2>&1)
status=0
printf '%s\n' "$out" | while IFS= read -r line; do
    [ -n "$line" ] || continue
    case $line in
    *": cut-in "*" has no file ("*|*": animation "*" has no file ("*)
        rel=${line##*has no file (}; rel=${rel%)}
        if [ -f "$data/$rel" ]; then continue; fi
        echo "$line (nor under $data)"; exit 1 ;;
    *": music "*" has no file ("*|*": effect "*" has no file ("*)
        echo "note: $line" ;;
    *"; no findings"*)
        ;;  # a chapter's summary line
    *)
        echo "$line"; exit 1 ;;
    esac
done || status=1
[ $status -eq 0 ] && echo "story $story: $# chapters check clean"
exit $status
