#!/bin/bash
# A close request while Load CD waits for a disc folder that has stopped answering (a network
# share whose server has gone): Alt+F4 during the wait. Load CD gives the disc its limit, shows
# its error box, and once the box is answered the program ends, as a close request ends it at
# any other time.
# Usage: e2e_close_while_waiting.sh <program folder> <mirror_fs>
set -u

folder=$(realpath "${1:?program folder}")
mirror_fs=$(realpath "${2:?mirror_fs}")
source "$(dirname "$0")/display.sh"
trap finish_run EXIT

if [ "$(id -u)" != 0 ] || [ ! -w /dev/fuse ]; then
    echo "SKIP: mounting the share's FUSE mirror needs /dev/fuse and the superuser"
    exit 0
fi

# A copy of the program folder whose Palvo.ini names the share.
mkdir -p "$work/program" "$work/disc" "$work/share"
cp -r "$folder"/. "$work/program/"
sed -i "s|^sample-disc/\r\?$|$work/share/|" "$work/program/Palvo.ini"
grep -q "^$work/share/" "$work/program/Palvo.ini" || fail "the copy's Palvo.ini does not name the share"
head -c 4704 /dev/zero >"$work/disc/game.bin"

# The share: a mirror of the disc folder, which stops answering once stopped. It runs as long as
# its standard input stays open.
mkfifo "$work/mirror.in"
"$mirror_fs" "$work/disc" "$work/share" <"$work/mirror.in" >"$work/mirror.log" 2>&1 &
mirror=$!
exec 4>"$work/mirror.in"
ended_mirror() {
    kill -KILL "$mirror" 2>/dev/null
    wait "$mirror" 2>/dev/null
    umount -l "$work/share" 2>/dev/null
}
trap 'status=$?; ended_mirror; (exit "$status"); finish_run' EXIT
wait_for 100 grep -qx ready "$work/mirror.log" || fail "the share's mirror did not mount"

start_display || fail "the virtual display did not start"
cd "$work/program" || fail "no program folder"
./palvo >"$work/palvo.log" 2>&1 &
palvo=$!
pids+=($palvo)
activate_main_window
kill -STOP "$mirror"

# Load CD, and a close request once it waits for the share: one of the program's threads is
# then held in the file system.
held_by_the_share() { cat /proc/"$palvo"/task/*/wchan | grep -q request_wait_answer; }
xdotool key --clearmodifiers ctrl+l
wait_for 100 held_by_the_share || fail "Load CD did not ask the share"
xdotool key --clearmodifiers alt+F4

# After the limit, the error box, answered with Return.
box_shown() { xdotool search --onlyvisible --name '^Palvo$' | grep -q .; }
wait_for 300 box_shown || fail "Load CD's error box did not come"
box=$(xdotool search --onlyvisible --name '^Palvo$' | head -n1)
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key --clearmodifiers Return
wait_for 50 bash -c "! xdotool search --onlyvisible --name '^Palvo$' | grep -q ." ||
    fail "the error box was not answered"

# The close request is carried out: the main window goes, and once the share's connection is
# gone, which frees the thread it holds, the program ends.
wait_for 100 bash -c "! xdotool search --onlyvisible --name '^Palvo - Sega Saturn Emulator$' | grep -q ." ||
    fail "the main window is still there after the box was answered"
ended_mirror
wait_for 100 bash -c "! kill -0 $palvo" || fail "the program did not end"
echo "PASS: a close request during Load CD's wait for a silent share ends the program after the error box"
