#!/usr/bin/env bash
# Builds Palvo and starts it from its program folder. Without a display (a server, a
# container) it starts Palvo on a virtual X display, saves a screenshot of the main window
# and keeps Palvo running until you press Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/packages.sh build run
cmake --preset release
cmake --build --preset release
program="$PWD/build/release/palvo/palvo"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

source tests/e2e/display.sh
# Each process started from here in a process group of its own, so that Ctrl+C reaches this
# script alone, which ends Palvo first and its virtual display only once Palvo has gone: a display
# that went first would leave Palvo to end on a broken connection.
set -m
start_display
echo "No display found: Palvo runs on the virtual display $DISPLAY."
"$program" &
palvo=$!
end_palvo() {
    local status=$?
    kill "$palvo" 2>/dev/null && wait "$palvo" 2>/dev/null || true
    (exit "$status")
    finish_run
}
trap end_palvo EXIT
trap 'exit 0' INT TERM

if wait_for 300 main_window; then
  sleep 0.5
  shot="$PWD/build/release/palvo-main-window.png"
  import -window "$(main_window)" "$shot"
  echo "Palvo is up. A screenshot of its main window is in $shot"
else
  echo "Palvo's main window did not appear; see the messages above." >&2
fi
echo "Press Ctrl+C to end Palvo."
wait $palvo
