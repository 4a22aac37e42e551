#!/bin/bash
# The real program under a virtual display: it reads the Palvo.ini of its own folder whatever
# the current directory, shows its main window after the splash, maps each of its four windows
# where it stays, centred, and leaves by Alt+F4 and by File > Exit; without its settings file it
# shows the error and ends without a main window.
# Usage: e2e_startup.sh <program folder> <window_watch>
set -u

folder=$(realpath "${1:?program folder}")
watcher=$(realpath "${2:?window_watch}")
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

# The window with the keyboard is another than the main window.
other_window_active() { [ "$(xdotool getactivewindow)" != "$window" ]; }

# Opens a menu by its access key and chooses an item by its own.
choose() {
    open_menu "$1"
    xdotool key --clearmodifiers "$2"
}

# 1. Started from elsewhere, it reads its own Palvo.ini and shows the main window after the
# splash. The splash, the main window, CD options and About are each mapped where they stay,
# centred by their outer size: watched from the moment each is mapped, every 10 ms, its frame
# never moves. The program is held back until the watch has begun, so that it sees every window.
mkfifo "$work/go"
( read -r _ <"$work/go"; exec "$work/program/palvo" ) >>"$work/palvo.log" 2>&1 &
palvo=$!
pids+=($palvo)
"$watcher" "$palvo" >"$work/windows.txt" 2>"$work/watch.log" &
watch=$!
pids+=($watch)
wait_for 50 grep -qx ready "$work/windows.txt" || fail "the window watch did not start"
echo go >"$work/go"
started=$(date +%s%N)
wait_for 150 main_window || fail "the main window did not appear"
shown=$(( ($(date +%s%N) - started) / 1000000 ))
[ "$shown" -ge 2150 ] || fail "the main window came after $shown ms, before the splash's 2.2 s"
import -window "$(main_window)" "$artifacts/main-window.png" || fail "no screenshot"
activate_main_window
choose o d
wait_for 50 xdotool search --onlyvisible --name '^CD Options$' || fail "CD options did not open"
wait_for 50 other_window_active || fail "CD options did not take the keyboard"
xdotool key --clearmodifiers Tab space
wait_for 50 main_window_active || fail "Done did not give the main window the keyboard back"
choose h a
wait_for 50 other_window_active || fail "About did not open with the keyboard"
xdotool key --clearmodifiers Return
wait_for 50 main_window_active || fail "OK did not give the main window the keyboard back"
xdotool key --clearmodifiers alt+F4
ended_with 0
kill -TERM "$watch" && wait "$watch" || fail "the window watch failed"

# Each window by its title, or by its outer size where it has none: one frame throughout, in the
# middle of the 1024 by 768 screen to the pixel.
declare -A expected=([main]='Palvo - Sega Saturn Emulator' ['CD options']='CD Options'
                     [splash]='170x112' [About]='180x219')
for name in "${!expected[@]}"; do
    line=$(awk -F' [|] ' -v want="${expected[$name]}" \
        '$1 == want || (NF == 3 && $3 ~ ("^" want "[+]")) {print; exit}' "$work/windows.txt")
    [ -n "$line" ] || fail "the $name window was not seen mapped: $(cat "$work/windows.txt")"
    IFS='|' read -r _ samples frames <<<"$line"
    read -r -a frames <<<"$frames"
    [ "${#frames[@]}" = 1 ] || fail "the $name window moved after it was mapped: ${frames[*]} ($samples samples)"
    IFS='x+' read -r width height left top <<<"${frames[0]}"
    (( left - (1024 - width) / 2 <= 1 && (1024 - width) / 2 - left <= 1 &&
       top - (768 - height) / 2 <= 1 && (768 - height) / 2 - top <= 1 )) ||
        fail "the $name window's frame is at ${frames[0]}, not centred"
done

# 2. File > Exit with no disc loaded ends at once.
start_palvo
activate_main_window
open_menu f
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

echo "PASS: start-up from another folder, four windows mapped centred where they stay, Alt+F4, Exit, and the missing settings file"
