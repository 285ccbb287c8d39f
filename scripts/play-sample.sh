#!/usr/bin/env bash
# Installs the dependencies, builds lumeko-player and plays the bundled sample book: in a window
# when there is a display, else headless for a moment, leaving a screenshot of its first page.
#
#   bash scripts/play-sample.sh                 # build in build/
#   LUMEKO_BUILD_DIR=other bash scripts/play-sample.sh
#   LUMEKO_SCREENSHOT=/some/file.png bash scripts/play-sample.sh   # headless screenshot path
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${LUMEKO_BUILD_DIR:-build}
book=books/sample

bash scripts/install-deps.sh

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" --target lumeko-player

player="$build_dir/hosts/desktop/lumeko-player"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "play-sample: playing $book in a window (close it or press the exit key to stop)"
  exec "$player" "$book"
fi

# No display: play the title page for two seconds of virtual time (its arrow jumps when the page
# appears) and keep the last frame.
screenshot=${LUMEKO_SCREENSHOT:-$build_dir/sample-book.png}
mkdir -p "$(dirname "$screenshot")"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  "$player" --headless --frames 120 --screenshot "$screenshot" "$book"
echo "play-sample: no display, played $book headless; screenshot: $(realpath "$screenshot")"
