#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing) and
# configures the build tree. Safe to run again and again.
#   --art  also the drawing and sound packages, for regenerating and checking tools/art/
set -euo pipefail
cd "$(dirname "$0")/.."

art=0
for arg in "$@"; do
  case "$arg" in
    --art) art=1 ;;
    *) echo "setup: unknown option $arg (known: --art)" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential cmake pkg-config ccache git
  libgtest-dev libgmock-dev libbenchmark-dev liblua5.4-dev lua5.4
  clang libclang-rt-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libpng-dev libjpeg62-turbo-dev
  libfontconfig-dev fonts-ipaexfont-mincho
  libzip-dev zlib1g-dev nlohmann-json3-dev
  xvfb xauth xdotool imagemagick
  appstream desktop-file-utils
)
if [ "$art" -eq 1 ]; then
  packages+=(python3-pil fonts-ipaexfont-gothic
             fluidsynth fluid-soundfont-gm sox libsox-fmt-mp3 lame)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir="${MIROKAN_BUILD_DIR:-build}"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
