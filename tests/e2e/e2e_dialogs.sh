#!/bin/bash
# CD options and About as the window manager (openbox) sees them: each is told to belong to the
# main window (WM_TRANSIENT_FOR) and to hold it (_NET_WM_STATE_MODAL); About keeps its own task bar
# entry and has no title bar. A click on the main window, and a request to activate it as its task
# bar button sends, leave the dialog above the main window (_NET_CLIENT_LIST_STACKING) with the
# keyboard (_NET_ACTIVE_WINDOW): the keys typed next work the dialog.
# Usage: e2e_dialogs.sh <program folder>
set -u

folder=$(realpath "${1:?program folder}")
source "$(dirname "$0")/display.sh"
trap finish_run EXIT

start_display || fail "the virtual display did not start"
"$folder/palvo" >"$work/palvo.log" 2>&1 &
palvo=$!
pids+=($palvo)
activate_main_window

other_window_active() { [ "$(xdotool getactivewindow)" != "$window" ]; }
property() { xprop -id "$1" "$2" 2>/dev/null; }
# The windows from bottom to top, as decimal ids.
stacking() {
    xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | while read -r id; do echo $((id)); done
}
dialog_on_top_with_keyboard() {
    [ "$(stacking | tail -n1)" = "$dialog" ] && [ "$(xdotool getactivewindow)" = "$dialog" ]
}

# Opens the dialog by its menu keys and checks what the window manager is told of it.
open_dialog() {
    local name=$1
    open_menu "$2"
    xdotool key --clearmodifiers "$3"
    wait_for 50 other_window_active || fail "$name did not open with the keyboard"
    dialog=$(xdotool getactivewindow)
    [ "$(property "$dialog" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*$' | xargs printf '%d')" = "$window" ] ||
        fail "$name does not belong to the main window: $(property "$dialog" WM_TRANSIENT_FOR)"
    property "$dialog" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL ||
        fail "$name does not hold the main window: $(property "$dialog" _NET_WM_STATE)"
}

# A click on the main window's left pane, then the main window's task bar button: the dialog
# stays above it and keeps the keyboard.
try_to_reach_main_window() {
    local name=$1
    xdotool mousemove --window "$window" 60 80 click 1
    wait_for 30 dialog_on_top_with_keyboard ||
        fail "after a click on the main window, $name is not above it with the keyboard: stacking $(stacking | xargs), active $(xdotool getactivewindow)"
    xdotool windowactivate "$window" 2>/dev/null
    wait_for 30 dialog_on_top_with_keyboard ||
        fail "after the main window's task bar button, $name is not above it with the keyboard: stacking $(stacking | xargs), active $(xdotool getactivewindow)"
}

# 1. CD options: Tab and Space, typed after the clicks, press Done.
open_dialog "CD options" o d
try_to_reach_main_window "CD options"
xdotool key --clearmodifiers Tab space
wait_for 50 main_window_active || fail "the keys typed after the clicks did not reach CD options"

# 2. About: its own task bar entry, no title bar, centred; Return, typed after the clicks, presses OK.
open_dialog About h a
property "$dialog" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR && fail "About has no task bar entry"
[ "$(property "$dialog" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ' ')" = "0,0,0,0" ] ||
    fail "About has a frame: $(property "$dialog" _NET_FRAME_EXTENTS)"
geometry=$(xwininfo -id "$dialog")
left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
(( left - (1024 - width) / 2 <= 1 && (1024 - width) / 2 - left <= 1 &&
   top - (768 - height) / 2 <= 1 && (768 - height) / 2 - top <= 1 )) ||
    fail "About is at ${width}x${height}+${left}+${top}, not centred"
try_to_reach_main_window About
xdotool key --clearmodifiers Return
wait_for 50 main_window_active || fail "the key typed after the clicks did not reach About"

kill -0 "$palvo" 2>/dev/null || fail "the program ended"
echo "PASS: CD options and About stay above the main window with the keyboard, told to the window manager"
