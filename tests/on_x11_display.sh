#!/usr/bin/env bash
# Runs a test program on a virtual X display of its own, as on a desktop.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
work=$(mktemp -d)
server=
cleanup() {
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work"
QT_QPA_PLATFORM=xcb "$@"
