#!/bin/bash
# Makes docs/main-window.png: the real program on a virtual display, after Load CD (Ctrl+L) of
# the sample disc that its shipped settings name.
# Usage: docs/make-screenshot.sh [program folder]   (default: build/release/palvo)
set -eu
cd "$(dirname "$0")/.."
folder=$(realpath "${1:-build/release/palvo}")
source tests/e2e/display.sh
trap finish_run EXIT

start_display
"$folder/palvo" >/dev/null 2>&1 &
pids+=($!)
wait_for 150 main_window
window=$(main_window)
xdotool windowactivate --sync "$window"
xdotool key --clearmodifiers ctrl+l
sleep 1
import -window "$window" -strip png8:docs/main-window.png
echo "wrote docs/main-window.png"
