#!/usr/bin/env bash
# Builds the Debian package build-package/tobirako_<version>_<arch>.deb and checks it. Packaging
# takes a path of its own: it installs only what building the program and checking the package
# need (no test tools, no clang), and builds only the program and its data, without the test
# suites and the benchmarks, in build-package/, with Debian's hardening flags. The check: the
# package's files and what they say (tests/installed_program.sh contents), then lintian.
# Install the package with
#   sudo apt-get install ./build-package/tobirako_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
packages_for=packaging
source scripts/packages.sh

build=build-package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DTOBIRAKO_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" --parallel "$(nproc)" -- --no-print-directory >/dev/null

rm -f "$build"/tobirako_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/tobirako_*.deb)

dpkg-deb --field "$package" Package Version Architecture Installed-Size Maintainer Depends
bash tests/installed_program.sh contents "$package"
# Errors fail the package; warnings and notes are shown for the packager to weigh.
lintian --fail-on error --display-info "$package"
echo "Built $package ($(du -h "$package" | cut -f1))"
