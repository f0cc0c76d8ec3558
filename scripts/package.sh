#!/usr/bin/env bash
# Builds the Debian package (build/tobirako_<version>_<arch>.deb) from the build in build/, then
# checks it: unpacked into a throw-away root with dpkg -x, its files and validators, and the
# program started from it on a virtual display. Install it with
#   sudo apt-get install ./build/tobirako_*.deb
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh

rm -f build/tobirako_*.deb
(cd build && cpack -G DEB >/dev/null)
package=$(ls build/tobirako_*.deb)

dpkg-deb --field "$package" Package Version Architecture Installed-Size Depends
bash tests/installed_program.sh layout "$package"
bash tests/installed_program.sh start "$package"
echo "Built $package ($(du -h "$package" | cut -f1))"
