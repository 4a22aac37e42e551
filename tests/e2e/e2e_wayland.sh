#!/bin/bash
# Palvo on a Wayland desktop: weston with its headless backend, and no X display, so that Qt picks
# its Wayland plugin by itself. Worked through the accessibility bus (wayland_session.py): the
# start-up report, Load CD of the sample disc, CD options and About opened and closed, and Exit
# answered. The compositor's record of the program's requests shows CD options and About made
# children of the main window's toplevel; the program ends well and writes nothing on stderr.
# Usage: e2e_wayland.sh <program folder>
set -u

folder=$(realpath "${1:?program folder}")
source "$(dirname "$0")/display.sh"
trap finish_run EXIT

mkdir -p "$display_work/runtime"
chmod 700 "$display_work/runtime"
export XDG_RUNTIME_DIR="$display_work/runtime"
export WAYLAND_DISPLAY=palvo-test
unset DISPLAY QT_QPA_PLATFORM
# The protocol scope of weston's log records every request of every client.
weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --width=1280 --height=1024 --use-pixman \
    --idle-time=0 --no-config --debug --logger-scopes=proto --log="$work/weston.record" >"$work/weston.out" 2>&1 &
pids+=($!)
wait_for 100 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "weston did not start"

dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/bus.pid" \
    2>"$work/dbus.log" || fail "no session bus"
pids+=($(cat "$work/bus.pid"))
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$folder/palvo" >"$work/palvo.out" 2>"$work/palvo-stderr.log" &
palvo=$!
pids+=($palvo)
/usr/bin/python3 "$(dirname "$0")/wayland_session.py" >"$work/session.log" 2>&1 || fail "$(cat "$work/session.log")"
wait_for 100 bash -c "! kill -0 $palvo" || fail "Yes to the question of Exit did not end the program"
wait "$palvo" || fail "the program ended with $?"
[ -s "$work/palvo-stderr.log" ] && fail "the program wrote on stderr: $(head -c 2000 "$work/palvo-stderr.log")"

# The main window is the toplevel titled as such; both dialogs are given it as their parent.
main=$(grep -o 'xdg_toplevel@[0-9]*\.set_title("Palvo - Sega Saturn Emulator")' "$work/weston.record" | head -n1 |
    cut -d. -f1)
[ -n "$main" ] || fail "the main window was not shown through Wayland"
children=$(grep -c "set_parent($main)" "$work/weston.record")
[ "$children" -ge 2 ] || fail "CD options and About were not both made children of the main window ($children)"

echo "PASS: on Wayland, the report, Load CD, both dialogs and Exit through the accessibility bus, quiet on stderr"
