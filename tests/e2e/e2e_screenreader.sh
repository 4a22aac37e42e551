#!/bin/bash
# The console panes as a screen reader reads them: the real program under a virtual display on
# a session bus with the accessibility bus, both panes read through AT-SPI and compared with the
# start-up report character for character; with CD options and then About open, Load CD, Exit
# and About read as not enabled and pressed through the bus run nothing; what Load CD writes is
# told as new text and a caret move. Then File > Exit, pressed through the bus with the disc loaded, comes back at once with
# its question open, and Yes ends the program.
# Usage: e2e_screenreader.sh <program folder>
set -u

folder=$(realpath "${1:?program folder}")
source "$(dirname "$0")/display.sh"
trap finish_run EXIT

start_display || fail "the virtual display did not start"
# A session bus of the run's own; it starts the accessibility bus when the program asks for it.
dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/bus.pid" \
    2>"$work/dbus.log" || fail "no session bus"
pids+=($(cat "$work/bus.pid"))
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")

# Without a desktop that turns accessibility on, Qt is told to. The reader runs on the
# system's Python, where Debian puts pyatspi.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$folder/palvo" >"$work/palvo.log" 2>&1 &
palvo=$!
pids+=($palvo)
# Keys reach only the active window; the reader presses Ctrl+L for Load CD.
activate_main_window
/usr/bin/python3 "$(dirname "$0")/read_panes.py" >"$work/reader.log" 2>&1 || fail "$(cat "$work/reader.log")"
wait_for 100 bash -c "! kill -0 $palvo" || fail "Yes to the question of Exit did not end the program"
wait "$palvo" || fail "the program ended with $?"

echo "PASS: both panes read through the accessibility bus as the start-up report, a held window's items not enabled and not run, new text told, and Exit answered at once"
