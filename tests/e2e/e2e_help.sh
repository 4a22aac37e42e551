#!/bin/bash
# Help > ReadMe, chosen by keyboard in the real program, hands <program folder>/readme.txt to
# the desktop's opener. A recording opener stands first on the search path; Xvfb with openbox
# gives the program a desktop whose windows can become active.
# Usage: e2e_help.sh <program folder>
set -u

built=$(realpath "${1:?program folder}")
source "$(dirname "$0")/display.sh"
trap finish_run EXIT

[ -x "$built/palvo" ] || fail "no program in $built"
[ -f "$built/readme.txt" ] || fail "readme.txt is not in the program folder"

# The program runs from a copy of its folder whose name a shell would read as commands, quotes
# and wildcards: the document's path must reach the opener untouched all the same.
folder="$work/it's \"my\" \$(touch pwned) \`touch pwned\`; * ? [a] \$HOME ~ 100%"
mkdir -p "$folder" && cp -r "$built"/. "$folder"/ || fail "the program folder could not be copied"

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
palvo=$!
pids+=($palvo)

# The splash shows for 2.2 seconds before the main window.
activate_main_window

open_menu h
xdotool key --clearmodifiers r

wait_for 100 test -s "$work/opened" || fail "the opener was not called"
# The opener is given the document as a file URL; its path is the URL percent-decoded.
{ read -r count && read -r url; } <"$work/opened"
encoded=${url#file://}
path=$(printf '%b' "${encoded//%/\\x}")
[ "$count" = 1 ] && [ "$(wc -l <"$work/opened")" = 2 ] && [ "$path" = "$folder/readme.txt" ] ||
    fail "the opener got: $(cat "$work/opened"), expected one argument naming $folder/readme.txt"
[ -e "$work/pwned" ] || [ -e "$folder/pwned" ] && fail "a shell read the folder's name"

# The main window stays usable while the document is open.
kill -0 "${pids[-1]}" 2>/dev/null || fail "the program ended"
main_window_active || fail "the main window lost its place"
echo "PASS: Help > ReadMe opened $folder/readme.txt"
