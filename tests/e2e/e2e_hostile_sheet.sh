#!/bin/bash
# File > Load CD, then Play, in the real program, of a disc folder whose cue sheet is a
# megabyte of junk (a reader that complains for each character it cannot read would write a
# million lines), next to a link to /dev/zero named like a sheet and a link to a pipe named
# like an image. Load CD loads the image and Play plays nothing: what the program writes on
# its standard error, to the end of the run, is the CD audio device's one warning about the
# sheet.
# Usage: e2e_hostile_sheet.sh <program folder>
set -u

folder=$(realpath "${1:?program folder}")
source "$(dirname "$0")/display.sh"
trap finish_run EXIT

# A copy of the program folder whose Palvo.ini names the hostile disc.
mkdir -p "$work/program" "$work/disc"
cp -r "$folder"/. "$work/program/"
sed -i "s|^sample-disc/\r\?$|$work/disc/|" "$work/program/Palvo.ini"
grep -q "^$work/disc/" "$work/program/Palvo.ini" || fail "the copy's Palvo.ini does not name the disc"
head -c 4704 /dev/urandom >"$work/disc/game.bin"
yes '((junk)) "unclosed' | head -c 1048576 >"$work/disc/game.cue"
ln -s /dev/zero "$work/disc/0.cue"
mkfifo "$work/pipe"
ln -s "$work/pipe" "$work/disc/a.bin"

start_display || fail "the virtual display did not start"
cd "$work/program" || fail "no program folder"
./palvo >"$work/stdout.log" 2>"$work/stderr.log" &
palvo=$!
pids+=($palvo)
activate_main_window

# Keys wait while a command runs, so Play comes once Load CD has ended.
xdotool key --clearmodifiers ctrl+l
open_menu f
xdotool key --clearmodifiers p
wait_for 100 grep -q . "$work/stderr.log" || fail "the device said nothing of the sheet"
# Then the program is closed, and whatever it still had to say is on its standard error.
xdotool key --clearmodifiers alt+F4
wait_for 100 bash -c "! kill -0 $palvo" || fail "the program did not end"

lines=$(wc -l <"$work/stderr.log")
[ "$lines" -eq 1 ] || fail "$lines lines on standard error: $(head -c 2000 "$work/stderr.log")"
grep -q "^palvo.cdaudio: No disc image in $work/disc: game.cue: It is malformed" "$work/stderr.log" ||
    fail "not the device's warning about the sheet: $(cat "$work/stderr.log")"
echo "PASS: Load CD and Play of a disc of hostile files; one line on standard error: $(cat "$work/stderr.log")"
