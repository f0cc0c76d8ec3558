#!/usr/bin/env bash
# Starts the program: installs what building and running it needs when anything is missing, and
# builds the program alone (the test suites and benchmarks are test.sh's), showing the progress.
# Without a display it says so at once, before anything is installed or built.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to open the window on: run it as 'xvfb-run -a bash scripts/start.sh' to start it on a virtual one." >&2
    exit 1
fi
packages_for=running
source scripts/packages.sh
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target tobirako --parallel "$(nproc)" -- --no-print-directory |
    { grep --line-buffered -E '^\[ *[0-9]+%\] (Building|Linking)' || true; }
exec build/tobirako
