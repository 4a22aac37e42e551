#!/bin/bash
# The real program under a virtual display: it reads the Palvo.ini of its own folder whatever
# the current directory, shows its main window after the splash, and leaves by Alt+F4 and by
# File > Exit; without its settings file it shows the error and ends without a main window.
# Usage: e2e_startup.sh <program folder>
set -u

folder=$(realpath "${1:?program folder}")
source "$(dirname "$0")/display.sh"
trap finish_run EXIT
artifacts="$(dirname "$folder")/test-artifacts"

# A copy of the program folder, and a current directory whose Palvo.ini is unreadable.
mkdir -p "$work/program" "$work/elsewhere" "$artifacts"
cp -r "$folder"/. "$work/program/"
printf 'no sections here\r\n' >"$work/elsewhere/Palvo.ini"
start_display || fail "the virtual display did not start"
cd "$work/elsewhere" || fail "no work folder"

start_palvo() {
    "$work/program/palvo" >>"$work/palvo.log" 2>&1 &
    palvo=$!
    pids+=($palvo)
    started=$(date +%s%N)
}

# Waits for the program to end and checks its exit status.
ended_with() {
    local expected=$1 status
    wait_for 100 bash -c "! kill -0 $palvo" || fail "the program did not end"
    wait "$palvo"
    status=$?
    [ "$status" = "$expected" ] || fail "the program ended with $status, expected $expected"
}

# Whether the window's frame, title bar and border included, stands in the middle of the
# 1024 by 768 screen, to the pixel.
centred() {
    local geometry extents left top width height l r t b
    geometry=$(xwininfo -id "$1") || return 1
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$') || return 1
    IFS=', ' read -r l r t b <<<"$extents"
    left=$(( $(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry") - l ))
    top=$(( $(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry") - t ))
    width=$(( $(awk '/Width:/ {print $2}' <<<"$geometry") + l + r ))
    height=$(( $(awk '/Height:/ {print $2}' <<<"$geometry") + t + b ))
    frame="${width}x${height}+${left}+${top}"
    (( left - (1024 - width) / 2 <= 1 && (1024 - width) / 2 - left <= 1 &&
       top - (768 - height) / 2 <= 1 && (768 - height) / 2 - top <= 1 ))
}

# A menu of the program is open when it has a window besides the main window.
menu_open() { [ "$(xdotool search --onlyvisible --pid "$palvo" | wc -l)" -gt 1 ]; }

# 1. Started from elsewhere, it reads its own Palvo.ini and shows the main window after the splash,
# centred by its outer size once the window manager has framed it.
start_palvo
wait_for 150 main_window || fail "the main window did not appear"
shown=$(( ($(date +%s%N) - started) / 1000000 ))
[ "$shown" -ge 2150 ] || fail "the main window came after $shown ms, before the splash's 2.2 s"
wait_for 30 centred "$(main_window)" || { centred "$(main_window)"; fail "the main window's frame is at $frame, not centred"; }
import -window "$(main_window)" "$artifacts/main-window.png" || fail "no screenshot"
activate_main_window
xdotool key --clearmodifiers alt+F4
ended_with 0

# 2. File > Exit with no disc loaded ends at once.
start_palvo
activate_main_window
xdotool key --clearmodifiers alt+f
wait_for 50 menu_open || fail "the File menu did not open"
xdotool key --clearmodifiers x
ended_with 0

# 3. Without its settings file: the error after the splash, no main window, a failing status.
rm "$work/program/Palvo.ini"
cp "$folder/Palvo.ini" "$work/elsewhere/Palvo.ini"
start_palvo
error_box() { xdotool search --onlyvisible --name '^Palvo$' | head -n1 | grep .; }
wait_for 150 error_box || fail "no error message appeared"
main_window >/dev/null && fail "the main window appeared without a settings file"
box=$(error_box)
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key --clearmodifiers Return
ended_with 1
main_window >/dev/null && fail "the main window appeared after the error"

echo "PASS: start-up from another folder, Alt+F4, Exit, and the missing settings file"
