#!/usr/bin/env bash
# Installs the build into a fresh prefix and starts the installed program there,
# headless, with no --assets: it must find its assets from its own place. Then
# checks the desktop entry and the AppStream metadata with the desktops' own
# validators, where they are installed.
#   tests/install/install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/mirokan bin/mirokan-script share/mirokan/Assets/c009/scripts/1.bin \
         share/applications/org.example.Mirokan.desktop share/metainfo/org.example.Mirokan.metainfo.xml \
         share/icons/hicolor/48x48/apps/org.example.Mirokan.png share/icons/hicolor/256x256/apps/org.example.Mirokan.png; do
  [ -e "$prefix/$f" ] || { echo "install: $f is missing from the prefix" >&2; exit 1; }
done
if find "$prefix/share/mirokan" -name '*.mas' | grep -q .; then
  echo "install: script sources were installed" >&2; exit 1
fi

# Started from elsewhere, as a desktop starts it.
cd "$prefix"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$prefix/bin/mirokan" --headless --frames 120 \
  --data "$prefix/data" --log "$prefix/log.txt"
grep -q "starting (headless)" "$prefix/log.txt" || { echo "install: the installed game did not start" >&2; exit 1; }
# The one file the demo does not ship is the named font, for which a stand-in is found.
missing=$(grep "not found" "$prefix/log.txt" | grep -v 'font "fonts/Hannari.ttf"' || true)
if [ -n "$missing" ]; then
  printf '%s\n' "$missing" | head -5 >&2
  echo "install: the installed game misses files" >&2; exit 1
fi
"$prefix/bin/mirokan-script" --help >/dev/null
# check is handed to the checker's own program, installed under libexec.
printf 'start:\n    MSGWIN -1\n    TEXT "霧が出てきた。"\n    PF\n    END\n' >"$prefix/page.mas"
checked=$("$prefix/bin/mirokan-script" check "$prefix/page.mas") ||
  { echo "install: the installed checker does not run: $checked" >&2; exit 1; }
case "$checked" in *"1 page,"*"no findings"*"measured with"*) ;; *) echo "install: the checker measured nothing: $checked" >&2; exit 1 ;; esac

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/org.example.Mirokan.desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.example.Mirokan.metainfo.xml" >/dev/null
fi
# The Debian package: built by CPack into a folder of its own, naming what the game needs.
if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$prefix/package" >/dev/null
  deb=$(ls "$prefix"/package/mirokan_*.deb)
  depends=$(dpkg-deb -f "$deb" Depends)
  for needed in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libzip4 fonts-ipaexfont-mincho; do
    case "$depends" in *"$needed"*) ;; *) echo "install: the package does not depend on $needed: $depends" >&2; exit 1 ;; esac
  done
  dpkg-deb -c "$deb" >"$prefix/package/contents.txt"
  grep -q './usr/share/mirokan/Assets/c009/scripts/1.bin' "$prefix/package/contents.txt" ||
    { echo "install: the package holds no assets" >&2; exit 1; }
fi
echo "install: the game installed into a prefix starts from there"
