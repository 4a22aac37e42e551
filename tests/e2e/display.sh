# A virtual X display with a window manager, for running the real program without a screen.
# Source it, call start_display, and stop_display when done (it also kills what was added to
# the pids array). Shortcuts work only in an active window, and only a window manager makes one.

pids=()
display_work=$(mktemp -d)

source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_for.sh"

# Given "bare", it starts no window manager: a window is then shown the moment it is mapped.
start_display() {
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$display_work/display" \
        >"$display_work/xvfb.log" 2>&1 &
    pids+=($!)
    wait_for 100 test -s "$display_work/display" || return 1
    export DISPLAY=":$(head -n1 "$display_work/display")"
    mkdir -p "$display_work/runtime"
    chmod 700 "$display_work/runtime"
    export XDG_RUNTIME_DIR="$display_work/runtime"
    [ "${1:-}" = bare ] && return 0
    openbox >"$display_work/openbox.log" 2>&1 &
    pids+=($!)
    wait_for 100 window_manager_ready
}

window_manager_ready() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

stop_display() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$display_work"
}

main_window() {
    xdotool search --onlyvisible --name '^Palvo - Sega Saturn Emulator$' | head -n1 | grep .
}

# Waits for the main window of the program just started and gives it the keyboard, as a user's
# click on it would; leaves its id in $window.
activate_main_window() {
    wait_for 150 main_window || fail "the main window did not appear"
    window=$(main_window)
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    wait_for 50 main_window_active || fail "the main window did not become active"
}
main_window_active() { [ "$(xdotool getactivewindow)" = "$window" ]; }

# Opens a menu of the main window by its access key and waits until the menu is on the display,
# so that the key that follows reaches it and not the window.
open_menu() {
    xdotool key --clearmodifiers "alt+$1"
    wait_for 50 menu_open || fail "the menu of Alt+$1 did not open"
}
# A menu is the program's one window that the window manager does not manage (Qt names it a
# drop-down menu only the first time it opens).
menu_open() {
    local shown
    for shown in $(xdotool search --onlyvisible --class '^palvo$' 2>/dev/null); do
        xwininfo -id "$shown" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}
menu_closed() { ! menu_open; }

# For scripts that check something: a folder of their own for logs and files, a way to say
# what failed with the logs beside it, and an end that tidies up whatever the outcome.
work=$(mktemp -d)

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log "$display_work"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -n 40 "$log" >&2; }
    done
    exit 1
}

finish_run() {
    local status=$?
    stop_display
    rm -rf "$work"
    exit "$status"
}
