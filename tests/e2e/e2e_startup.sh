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

activate() {
    window=$(main_window)
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    wait_for 50 bash -c "[ \"\$(xdotool getactivewindow)\" = $window ]" || fail "the main window did not become active"
}

# 1. Started from elsewhere, it reads its own Palvo.ini and shows the main window after the splash.
start_palvo
wait_for 150 main_window || fail "the main window did not appear"
shown=$(( ($(date +%s%N) - started) / 1000000 ))
[ "$shown" -ge 2150 ] || fail "the main window came after $shown ms, before the splash's 2.2 s"
sleep 0.5
import -window "$(main_window)" "$artifacts/main-window.png" || fail "no screenshot"
activate
xdotool key --clearmodifiers alt+F4
ended_with 0

# 2. File > Exit with no disc loaded ends at once.
start_palvo
wait_for 150 main_window || fail "the main window did not appear the second time"
activate
xdotool key --clearmodifiers alt+f
sleep 0.3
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
