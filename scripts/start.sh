#!/usr/bin/env bash
# Sets up and builds what is missing, then starts the program.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to open the window on: run it as 'xvfb-run -a bash scripts/start.sh' to start it on a virtual one." >&2
    exit 1
fi
exec build/tobirako
