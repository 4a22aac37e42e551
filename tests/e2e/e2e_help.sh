#!/bin/bash
# Help > ReadMe, chosen by keyboard in the real program, hands <program folder>/readme.txt to
# the desktop's opener. A recording opener stands first on the search path; Xvfb with openbox
# gives the program a desktop whose windows can become active.
# Usage: e2e_help.sh <program folder>
set -u

folder=$(realpath "${1:?program folder}")
work=$(mktemp -d)
pids=()

finish() {
    local status=$?
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
    exit "$status"
}
trap finish EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

# Waits up to $1 tenths of a second for the command that follows to succeed.
wait_for() {
    local tenths=$1
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

[ -x "$folder/palvo" ] || fail "no program in $folder"
[ -f "$folder/readme.txt" ] || fail "readme.txt is not in the program folder"

mkdir -p "$work/bin" "$work/runtime"
chmod 700 "$work/runtime"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$#" "\$@" >"$work/opened.part" && mv "$work/opened.part" "$work/opened"
EOF
chmod +x "$work/bin/xdg-open"

Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 100 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_RUNTIME_DIR="$work/runtime"

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for 100 wm_ready || fail "openbox did not start"

# Started from elsewhere: the program finds its documents by its own folder.
cd "$work" || fail "no work folder"
PATH="$work/bin:$PATH" "$folder/palvo" >"$work/palvo.log" 2>&1 &
pids+=($!)

# The splash shows for 2.2 seconds before the main window.
main_window() { xdotool search --name '^Palvo - Sega Saturn Emulator$'; }
wait_for 150 main_window || fail "the main window did not appear"
window=$(main_window | head -n1)
xdotool windowactivate --sync "$window" || fail "the main window could not be activated"
active() { [ "$(xdotool getactivewindow)" = "$window" ]; }
wait_for 50 active || fail "the main window did not become active"

xdotool key --clearmodifiers alt+h
sleep 0.5
xdotool key --clearmodifiers r

wait_for 100 test -s "$work/opened" || fail "the opener was not called"
expected=$(printf '1\n%s' "$folder/readme.txt")
[ "$(cat "$work/opened")" = "$expected" ] ||
    fail "the opener got: $(cat "$work/opened"), expected one argument $folder/readme.txt"

# The main window stays usable while the document is open.
kill -0 "${pids[-1]}" 2>/dev/null || fail "the program ended"
active || fail "the main window lost its place"
echo "PASS: Help > ReadMe opened $folder/readme.txt"
