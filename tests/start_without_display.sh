#!/usr/bin/env bash
# The start script without a display: it says so at once, in one line, and installs, configures
# and builds nothing. Run on a copy of the scripts alone, where any set-up step would show.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/scripts" "$work/scripts"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY bash "$work/scripts/start.sh" >"$work/out" 2>"$work/err" || status=$?

expected="No display to open the window on: run it as 'xvfb-run -a bash scripts/start.sh' to start it on a virtual one."
fail() {
    echo "FAIL: $1"
    echo "--- standard output"; cat "$work/out"
    echo "--- standard error"; cat "$work/err"
    exit 1
}
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ "$(cat "$work/err")" = "$expected" ] || fail "standard error is not the one line"
[ ! -s "$work/out" ] || fail "something was printed on standard output"
left=$(cd "$work" && ls -A | grep -vxE 'scripts|out|err' || true)
[ -z "$left" ] || fail "the script left: $left"
echo "PASS: refused at once without a display"
