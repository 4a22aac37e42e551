#!/bin/bash
# Help > ReadMe, chosen by keyboard in the real program, hands <program folder>/readme.txt to
# the desktop's opener. A recording opener stands first on the search path; Xvfb with openbox
# gives the program a desktop whose windows can become active.
# Usage: e2e_help.sh <program folder>
set -u

folder=$(realpath "${1:?program folder}")
source "$(dirname "$0")/display.sh"
trap finish_run EXIT

[ -x "$folder/palvo" ] || fail "no program in $folder"
[ -f "$folder/readme.txt" ] || fail "readme.txt is not in the program folder"

mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$#" "\$@" >"$work/opened.part" && mv "$work/opened.part" "$work/opened"
EOF
chmod +x "$work/bin/xdg-open"

start_display || fail "the virtual display did not start"

# Started from elsewhere: the program finds its documents by its own folder.
cd "$work" || fail "no work folder"
PATH="$work/bin:$PATH" "$folder/palvo" >"$work/palvo.log" 2>&1 &
pids+=($!)

# The splash shows for 2.2 seconds before the main window.
wait_for 150 main_window || fail "the main window did not appear"
window=$(main_window)
xdotool windowactivate --sync "$window" || fail "the main window could not be activated"
active() { [ "$(xdotool getactivewindow)" = "$window" ]; }
wait_for 50 active || fail "the main window did not become active"

xdotool key --clearmodifiers alt+h
sleep 0.5
xdotool key --clearmodifiers r

wait_for 100 test -s "$work/opened" || fail "the opener was not called"
expected=$(printf '1\n%s' "$folder/readme.txt")
[ "$(cat "$work/opened")" = "$expected" ] ||
    fail "the opener got: $(cat "$work/opened"), expected one argument $folder/readme.txt"

# The main window stays usable while the document is open.
kill -0 "${pids[-1]}" 2>/dev/null || fail "the program ended"
active || fail "the main window lost its place"
echo "PASS: Help > ReadMe opened $folder/readme.txt"
