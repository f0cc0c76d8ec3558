#!/usr/bin/env bash
# Installs the Debian packages the program needs when any is missing, then configures and builds
# it in build/. Quick when nothing changed. Sourced by start.sh and test.sh.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

source "$(dirname "${BASH_SOURCE[0]}")/packages.sh"

if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --parallel "$(nproc)" -- --no-print-directory >/dev/null
