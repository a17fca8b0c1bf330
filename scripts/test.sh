#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=${VELLIX_JOBS:-$(nproc)}
# ccache, when installed, keeps rebuilds of several checkouts cheap; the build does not need it.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# -O1 with line tables only: the sanitizers' reports keep their file and line, and the build
# takes about a third less time than -O2 with full debug information. Sources are compiled in
# batches (cmake/UnityBuild.cmake), which halves the build's CPU time again.
cmake -S . -B build/test "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" \
  -DVELLIX_SANITIZE=ON -DVELLIX_BUILD_BENCH=OFF -DCMAKE_UNITY_BUILD=ON
cmake --build build/test -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy
ctest --test-dir build/test --output-on-failure -j"$jobs" "$@"
