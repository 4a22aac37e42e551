#!/bin/bash
# The real program on a disc folder whose share stops answering: Load CD gives up after its limit
# and leaves the question's thread held in the share; once the window is closed, the program waits
# for that thread only two seconds and then ends its main thread, and the rest of it goes as soon
# as the share lets go. A program that waited for the share as long as a user could stand would
# fail the bound here, which leaves a busy machine ten seconds for those two.
# It mounts a FUSE file system of its own, so it runs as root only, and shows as skipped elsewhere.
# Usage: e2e_dead_share.sh <program folder> <mirror_fs>
set -u

folder=$(realpath "${1:?program folder}")
mirror_fs=${2:?mirror_fs}
source "$(dirname "$0")/display.sh"
mirror=
finish_share() {
    local status=$?
    # Ended, the mirror frees every thread it held; then its mount is taken away.
    [ -n "$mirror" ] && kill -KILL "$mirror" 2>/dev/null
    umount -l "$work/share" 2>/dev/null
    (exit "$status")
    finish_run
}
trap finish_share EXIT
skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$(id -u)" = 0 ] && [ -w /dev/fuse ] || skip "mounting a FUSE file system needs /dev/fuse and root"
[ -x "$mirror_fs" ] || skip "mirror_fs was not built (libfuse3-dev is missing)"

python3 "$(dirname "$0")/make_disc.py" "$work/disc" || fail "the disc image could not be made"
mkdir -p "$work/share" "$work/program"
coproc share { exec "$mirror_fs" "$work/disc" "$work/share"; }
mirror=$share_PID
read -r -t 10 ready <&"${share[0]}" && [ "$ready" = ready ] || fail "the share was not mounted"
cp "$folder/palvo" "$work/program/"
sed "s|^sample-disc/\r\?$|$work/share/|" "$folder/Palvo.ini" >"$work/program/Palvo.ini"
grep -q "^$work/share/" "$work/program/Palvo.ini" || fail "Palvo.ini does not name the share"

start_display || fail "the virtual display did not start"
"$work/program/palvo" >"$work/palvo-stdout.log" 2>"$work/palvo-stderr.log" &
palvo=$!
pids+=($palvo)
activate_main_window

# The share's server stops: every question about it waits from now on.
kill -STOP "$mirror"
xdotool key --clearmodifiers ctrl+l
# Load CD's box, once the command has given up.
box_active() { [ "$(xdotool getactivewindow)" != "$window" ]; }
wait_for 600 box_active || fail "Load CD did not give up on the share"
xdotool key --clearmodifiers Return
wait_for 50 main_window_active || fail "the box stayed"

# The main thread ends once its wait for the held thread is over; the process stays until the
# share lets go of that thread.
main_thread_ended() { ! grep -q '^State:[[:space:]]*[RSD]' "/proc/$palvo/task/$palvo/status" 2>/dev/null; }
closed=$SECONDS
xdotool key --clearmodifiers alt+F4
wait_for 100 bash -c "! xdotool search --onlyvisible --name '^Palvo - Sega Saturn Emulator$'" ||
    fail "the window stayed after it was closed"
wait_for 100 main_thread_ended ||
    fail "the main thread still ran $((SECONDS - closed)) s after the window was closed"
echo "the main thread ended $((SECONDS - closed)) s after the window was closed"
kill -KILL "$mirror"
wait_for 100 bash -c "! kill -0 $palvo" || fail "the program did not end once the share let go"
echo "PASS: closed with a thread held in a dead share, the program ended its main thread within 10 s"
