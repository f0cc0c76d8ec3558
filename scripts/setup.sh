#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need when any is missing, then
# configures and builds everything in build/. Quick when nothing changed. Sourced by test.sh.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

source "$(dirname "${BASH_SOURCE[0]}")/packages.sh"

# A folder that start.sh configured before the test tools were there is configured again, so
# that it finds what was installed since (the benchmark library, for one).
if [ ! -f build/CMakeCache.txt ] || [ ${#missing[@]} -gt 0 ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --parallel "$(nproc)" -- --no-print-directory >/dev/null
