#!/usr/bin/env bash
# Runs a test program on a virtual X display of its own, as on a desktop.
#
#   on_x11_display.sh [--window-manager] PROGRAM [ARGUMENTS...]
#
# With --window-manager, openbox manages the display's windows (frames, maximising) before the
# program starts; its process is handed to the program in TOBIRAKO_TEST_WM_PID, so that a test
# can hold the window manager up the way a busy desktop does.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
with_window_manager=false
if [ "${1:-}" = "--window-manager" ]; then
    with_window_manager=true
    shift
fi
work=$(mktemp -d)
server=
manager=
cleanup() {
    if [ -n "$manager" ]; then
        kill -CONT "$manager" 2>/dev/null || true
        kill "$manager" 2>/dev/null || true
    fi
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work"
if $with_window_manager; then
    # Its own configuration folder: the defaults, whatever the user running the tests has set.
    XDG_CONFIG_HOME="$work" openbox --sm-disable >/dev/null 2>&1 &
    manager=$!
    deadline=$((SECONDS + 30))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        if ! kill -0 "$manager" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
            echo "openbox did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
    export TOBIRAKO_TEST_WM_PID=$manager
fi
QT_QPA_PLATFORM=xcb "$@"
