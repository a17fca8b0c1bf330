#!/usr/bin/env bash
# Builds the Debian package of the game (Release, with Debian's hardening flags) and checks it:
# the desktop entry, the AppStream data and the .deb itself, printing what each validator finds.
# Installs the validators through apt when some are missing. Exit code 1 when a validator
# reports an error (lintian: an error-level tag), 0 otherwise; warnings are printed, not fatal.
set -euo pipefail

cd "$(dirname "$0")/.."
build_dir=${VELLIX_PACKAGE_BUILD_DIR:-build/package}

# The build's packages and the packaging tools, each installed only when missing.
./scripts/install-deps.sh desktop-file-utils appstream lintian dpkg-dev

# Debian's own compiler and linker flags (fortified functions, full RELRO, bind-now).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"

# CMake takes no CPPFLAGS; the preprocessor's flags (_FORTIFY_SOURCE) go with the compiler's.
# Given on the command line so that a build folder configured before takes them too.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVELLIX_BUILD_TESTS=OFF -DVELLIX_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS"
cmake --build "$build_dir" -j"${VELLIX_JOBS:-6}" --target vellix vellix_desktop_data
rm -f "$build_dir"/vellix_*.deb
(cd "$build_dir" && cpack -G DEB)
deb=$(ls "$build_dir"/vellix_*.deb)

failed=0
echo "== desktop-file-validate packaging/vellix.desktop"
desktop-file-validate packaging/vellix.desktop || failed=1
echo "== appstreamcli validate"
appstreamcli validate --no-net "$build_dir/packaging/io.github.vellix.Vellix.metainfo.xml" || failed=1
echo "== lintian $deb"
lintian_output=$(lintian --info --display-info "$deb" 2>&1 | grep -v '^running with root privileges' || true)
echo "$lintian_output"
if grep -q '^E: ' <<<"$lintian_output"; then
  failed=1
fi

echo "== $deb"
dpkg-deb --field "$deb" Package Version Depends
if [ $failed -ne 0 ]; then
  echo "The package has errors (above)."
  exit 1
fi
echo "The package is clean of errors."
