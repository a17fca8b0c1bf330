#!/usr/bin/env bash
# Builds the game (Release) and runs it: in a window when a display is available, otherwise a
# headless bot-played run that prints its summary and writes a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=${VELLIX_JOBS:-$(nproc)}
# ccache, when installed, keeps rebuilds of several checkouts cheap; the build does not need it.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/release "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$jobs" --target vellix
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "$#" -eq 0 ]; then
  exec build/release/vellix
elif [ "$#" -eq 0 ]; then
  exec build/release/vellix --headless --bot --seconds 120 --screenshot vellix-headless.png
else
  exec build/release/vellix "$@"
fi
