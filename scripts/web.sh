#!/usr/bin/env bash
# Builds Vellix for the browser (WebAssembly) into build/web/site, a folder any static web server
# can serve. `--serve` then serves it on http://127.0.0.1:8000; `--check` runs the web checks
# (the bot under Node against the native build, and the page in headless Chromium).
#
# Everything comes from Debian: emscripten, and the libraries (SDL2, SDL2_ttf with FreeType,
# SDL2_image, SDL2_mixer, Box2D, SQLite) built from Debian's own source packages into a prefix
# under build/web/prefix, once; later runs reuse it. The browser checks use Debian's chromium,
# driven by playwright-core from npm at the version pinned in web/package.json.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${VELLIX_JOBS:-$(nproc)}
library_jobs=$jobs
serve=0
check=0
for argument in "$@"; do
  case "$argument" in
    --serve) serve=1 ;;
    --check) check=1 ;;
    *) echo "usage: scripts/web.sh [--serve] [--check]" >&2; exit 2 ;;
  esac
done

fail() {
  echo "web.sh: $*" >&2
  exit 1
}

web=$root/build/web
prefix=$web/prefix
sources=$web/sources
site=$web/site
mkdir -p "$web" "$sources"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

# --- Debian packages -------------------------------------------------------------------------
# Node and npm may come from elsewhere than Debian (NodeSource's nodejs conflicts with Debian's
# npm): what is on the PATH already is used.
extra=()
command -v node >/dev/null 2>&1 || extra+=(nodejs)
if [ "$check" = 1 ]; then
  command -v npm >/dev/null 2>&1 || extra+=(npm)
  command -v chromium >/dev/null 2>&1 || extra+=(chromium)
  # The page's board check plays against a real board on Redis.
  command -v redis-server >/dev/null 2>&1 || extra+=(redis-server)
fi
./scripts/install-deps.sh emscripten dpkg-dev fonts-dejavu-core python3 "${extra[@]}" ||
  fail "installing the packages the web build needs failed"

# Debian's emscripten finds acorn through NODE_PATH; Node 20's own fetch confuses its runtime.
export NODE_PATH=/usr/share/nodejs
export EM_CACHE=$web/emcache
mkdir -p "$EM_CACHE"
# Debian's emscripten ships a frozen cache: copy it once so that it can add what it builds.
if [ ! -e "$EM_CACHE/.copied" ] && [ -d /usr/share/emscripten/cache ]; then
  cp -r /usr/share/emscripten/cache/. "$EM_CACHE/" 2>/dev/null || true
  touch "$EM_CACHE/.copied"
fi
command -v emcc >/dev/null || fail "emcc not found after installing emscripten"

# --- Source packages -------------------------------------------------------------------------
ensure_source_lines() {
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then return; fi
  local uri
  uri=$(grep -h '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v security | head -1 | awk '{print $2}')
  uri=${uri:-http://deb.debian.org/debian}
  echo "Adding a deb-src line for bookworm ($uri)" >&2
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' "$uri" |
    "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/vellix-web-src.sources >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq >&2
}

# Unpacks Debian's source package $1 under build/web/sources and prints its folder.
source_folder() {
  local package=$1
  local folder
  folder=$(find "$sources/$package" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -1 || true)
  if [ -z "$folder" ]; then
    ensure_source_lines
    rm -rf "$sources/$package"
    mkdir -p "$sources/$package"
    (cd "$sources/$package" && apt-get source -qq "$package" >/dev/null 2>&1) ||
      fail "apt-get source $package failed"
    folder=$(find "$sources/$package" -mindepth 1 -maxdepth 1 -type d | head -1)
  fi
  echo "$folder"
}

# Builds a CMake project for the web into the prefix, once (a stamp file marks it done).
build_cmake_library() {
  local name=$1 folder=$2
  shift 2
  [ -e "$prefix/.built-$name" ] && return
  echo "Building $name for the web"
  rm -rf "$web/lib-build/$name"
  emcmake cmake -S "$folder" -B "$web/lib-build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$web/lib-build-$name.log" 2>&1 ||
    fail "configuring $name failed: see $web/lib-build-$name.log"
  cmake --build "$web/lib-build/$name" -j"$library_jobs" >>"$web/lib-build-$name.log" 2>&1 ||
    fail "building $name failed: see $web/lib-build-$name.log"
  cmake --install "$web/lib-build/$name" >>"$web/lib-build-$name.log" 2>&1 ||
    fail "installing $name failed: see $web/lib-build-$name.log"
  touch "$prefix/.built-$name"
}

build_libraries() {
  mkdir -p "$prefix/include" "$prefix/lib"
  local began=$SECONDS
  # The source packages first (apt is one at a time), then SDL2 beside the libraries that do not
  # need it: most of a library's time is its configure checks, which run one after another.
  # Two builds at a time share the jobs asked for.
  library_jobs=$(((jobs + 1) / 2))
  local package
  for package in libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer box2d sqlite3 zlib; do
    source_folder "$package" >/dev/null
  done
  build_cmake_library SDL2 "$(source_folder libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF &
  local sdl=$!
  (
    # zlib first: FreeType uses it rather than the copy it would otherwise bundle, whose symbols
    # would clash with it (the stamp's name tells a prefix with the bundled copy to build again).
    build_zlib
    build_cmake_library freetype-zlib "$(source_folder freetype)" -DFT_DISABLE_ZLIB=OFF -DFT_REQUIRE_ZLIB=ON \
      -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DFT_DISABLE_BZIP2=ON \
      -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    build_cmake_library box2d "$(source_folder box2d)" -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF \
      -DBOX2D_BUILD_DOCS=OFF
    build_sqlite
  ) &
  local others=$!
  wait "$sdl" || fail "SDL2 could not be built for the web"
  wait "$others" || fail "FreeType, Box2D, SQLite or zlib could not be built for the web"
  library_jobs=$jobs
  build_cmake_library SDL2_ttf "$(source_folder libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
  build_cmake_library SDL2_image "$(source_folder libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2"
  build_cmake_library SDL2_mixer "$(source_folder libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
  # Header-only libraries come straight from Debian's packages.
  [ -d "$prefix/include/nlohmann" ] || cp -r /usr/include/nlohmann "$prefix/include/"
  [ -d "$prefix/include/CLI" ] || cp -r /usr/include/CLI "$prefix/include/"
  echo "Libraries ready in $prefix ($((SECONDS - began)) s)"
}

# zlib, which packs the replays, is a handful of C files: compiled with emcc straight from the
# source package (its CMake project wants Windows resources that Debian's source leaves out);
# the gz* file functions are left out: the game packs in memory.
build_zlib() {
  [ -e "$prefix/.built-zlib" ] && return
  echo "Building zlib for the web"
  local folder build=$web/lib-build/zlib
  folder=$(source_folder zlib)
  rm -rf "$build" && mkdir -p "$build"
  # The source package ships zconf.h as the template its configure script copies.
  cp "$folder/zconf.h.in" "$build/zconf.h"
  local file
  for file in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
    emcc -O2 -I"$build" -c "$folder/$file.c" -o "$build/$file.o" >>"$web/lib-build-zlib.log" 2>&1 || fail "compiling zlib's $file.c failed: see $web/lib-build-zlib.log"
  done
  emar rcs "$prefix/lib/libz.a" "$build"/*.o
  cp "$folder/zlib.h" "$build/zconf.h" "$prefix/include/"
  touch "$prefix/.built-zlib"
}

# SQLite's amalgamation is made natively from the source package, then compiled with emcc.
build_sqlite() {
  [ -e "$prefix/.built-sqlite" ] && return
  echo "Building SQLite for the web"
  local folder
  folder=$(source_folder sqlite3)
  local build=$web/lib-build/sqlite
  rm -rf "$build" && mkdir -p "$build"
  (cd "$build" && "$folder/configure" --disable-tcl >"$web/lib-build-sqlite.log" 2>&1 &&
    make sqlite3.c >>"$web/lib-build-sqlite.log" 2>&1) || fail "making sqlite3.c failed: see $web/lib-build-sqlite.log"
  emcc -O2 -c "$build/sqlite3.c" -o "$build/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
    -DSQLITE_DEFAULT_MEMSTATUS=0 >>"$web/lib-build-sqlite.log" 2>&1 || fail "compiling sqlite3.c failed"
  emar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite3.h" "$build/sqlite3ext.h" "$prefix/include/" 2>/dev/null || cp "$build"/sqlite3*.h "$prefix/include/"
  touch "$prefix/.built-sqlite"
}

# --- The game -----------------------------------------------------------------------------
build_game() {
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  emcmake cmake -S web -B "$web/game" -DCMAKE_BUILD_TYPE=Release -DVELLIX_WEB_PREFIX="$prefix" "${launcher[@]}" \
    >"$web/game.log" 2>&1 || { tail -30 "$web/game.log" >&2; fail "configuring the game failed: see $web/game.log"; }
  local began=$SECONDS
  cmake --build "$web/game" -j"$jobs" >>"$web/game.log" 2>&1 ||
    { grep -E "error|Error" "$web/game.log" | head -30 >&2; fail "building the game failed: see $web/game.log"; }
  echo "The game built for the web ($((SECONDS - began)) s)"
}

# The folder a static web server serves: the page, the game's three files, icons and a manifest.
write_site() {
  rm -rf "$site.new" && mkdir -p "$site.new"
  cp "$web/game/vellix.js" "$web/game/vellix.wasm" "$web/game/vellix.data" "$site.new/"
  cp web/page/index.html web/page/page.js web/page/manifest.webmanifest "$site.new/"
  node --no-experimental-fetch "$web/game/vellix_icons.js" "$web/icons" 192 512 >/dev/null || fail "drawing the icons failed"
  cp "$web/icons/192x192/apps/vellix.png" "$site.new/icon-192.png"
  cp "$web/icons/512x512/apps/vellix.png" "$site.new/icon-512.png"
  # The site's own settings for the page: the online board (VELLIX_WEB_BOARD_URL), or none.
  python3 -c 'import json,sys; print(json.dumps({"boardUrl": sys.argv[1]} if sys.argv[1] else {}))' \
    "${VELLIX_WEB_BOARD_URL:-}" >"$site.new/site.json"
  rm -rf "$site" && mv "$site.new" "$site"
}

build_libraries
build_game
write_site
echo "The web build is in $site"

if [ "$check" = 1 ]; then
  # The native build the bot's summary is held to, and the board the page plays against (the
  # release build's, made when missing; with VELLIX_NATIVE, the vellix-board beside it).
  native=${VELLIX_NATIVE:-$root/build/release/vellix}
  board=${VELLIX_BOARD:-$(dirname "$native")/vellix-board}
  if [ ! -x "$native" ] || [ ! -x "$board" ]; then
    ./scripts/install-deps.sh
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVELLIX_BUILD_TESTS=OFF -DVELLIX_BUILD_BENCH=OFF >/dev/null
    cmake --build build/release -j"$jobs" --target vellix vellix-board >/dev/null || fail "the native build failed"
    [ -x "$native" ] || native=$root/build/release/vellix
    [ -x "$board" ] || board=$root/build/release/vellix-board
  fi
  VELLIX_BOARD=$board ./web/check/run-checks.sh "$site" "$web" "$native"
fi
if [ "$serve" = 1 ]; then
  echo "Serving $site on http://127.0.0.1:8000 (Ctrl+C stops)"
  exec python3 -m http.server 8000 --bind 127.0.0.1 --directory "$site"
fi
