#!/usr/bin/env bash
# Runs a test program on a virtual X display of its own, as on a desktop.
set -euo pipefail
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
done
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$@"
