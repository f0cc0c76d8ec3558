# Sourced by the tests that need an X display of their own: start_xvfb FOLDER starts Xvfb on a
# display it picks itself (a number chosen here could be taken by another server by the time it
# starts), sets `server` to its process and exports DISPLAY once it accepts clients. FOLDER
# receives the display number. Returns 1, having said why, when no display came up.
start_xvfb() {
    local folder=$1
    # -noreset: by default the server starts afresh whenever its last client leaves, and hangs up
    # on a client that connects meanwhile; a test's xdotool, asking for a window before the
    # program has connected, would end the program that way.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$folder/display" >/dev/null 2>&1 &
    server=$!
    local deadline=$((SECONDS + 30))
    while ! grep -q '[0-9]' "$folder/display" 2>/dev/null; do
        if ! kill -0 "$server" 2>/dev/null; then
            echo "Xvfb did not start" >&2
            return 1
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "Xvfb gave no display" >&2
            return 1
        fi
        sleep 0.1
    done
    export DISPLAY=":$(tr -dc 0-9 <"$folder/display")"
}
