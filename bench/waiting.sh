#!/bin/bash
# What Palvo costs while it waits: how often its threads wake and how much processor time they
# take, counted from outside over all the program's threads (/proc/PID/task/*), left alone and
# while a disc plays, each with the accessibility bus off and on. Printed as rows for
# scripts/bench.sh (tab-separated: what, measured, against, unit, target).
#
# Each case runs on a virtual display with a window manager, so that the main window is the
# active one and its caret blinks as on a desktop; the measuring starts once the caret has been
# left alone for its 10 s. Playing is measured on a PulseAudio null sink of the script's own,
# with a disc of a minute's tone; the sound server's own thread in Palvo (libpulse's main loop,
# named "Palvo CD audio", which wakes whenever the server writes to the stream's channel) is
# counted apart, and pacat playing the same audio on the same server is measured for reference.
# Usage: bench/waiting.sh <program folder> [seconds measured, 10]
set -u

folder=$(realpath "${1:?program folder}")
seconds=${2:-10}
source "$(dirname "$0")/../tests/e2e/display.sh"
source "$(dirname "$0")/../tests/e2e/sound.sh"
sound_server=pulseaudio
trap finish_run EXIT
# The caret's time without a key or click before it stands still, and a second more.
settle=11

# Voluntary and involuntary context switches, and nanoseconds on a processor, summed over the
# threads of $1; with $2, only over the threads named so, with !$2 over all the others.
counts() {
    local pid=$1 only=${2:-} task name
    for task in /proc/"$pid"/task/*; do
        name=$(cat "$task/comm" 2>/dev/null) || continue
        case "$only" in
        "") ;;
        !*) [ "$name" = "${only#!}" ] && continue ;;
        *) [ "$name" = "$only" ] || continue ;;
        esac
        awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { printf "%d ", s }' "$task/status" 2>/dev/null
        cut -d' ' -f1 "$task/schedstat" 2>/dev/null
    done | awk '{ w += $1; c += $2 } END { printf "%d %d\n", w, c }'
}

# Wake-ups a second and processor milliseconds a second of $1 over the measured seconds.
measure() {
    local pid=$1 only=${2:-} before after
    before=$(counts "$pid" "$only")
    sleep "$seconds"
    after=$(counts "$pid" "$only")
    echo "$before $after" | awk -v s="$seconds" '{ printf "%.2f %.3f\n", ($3 - $1) / s, ($4 - $2) / s / 1e6 }'
}

# The disc: a data track and a minute's tone on an audio track, one BIN a track.
disc=$work/disc
mkdir -p "$disc"
python3 - "$disc" <<'EOF'
import math, struct, sys
folder = sys.argv[1]
open(f"{folder}/bench (Track 1).bin", "wb").write(bytes(150 * 2352))
tone = b"".join(struct.pack("<hh", s, s) for s in
                (int(8000 * math.sin(2 * math.pi * 441 * i / 44100)) for i in range(44100)))
open(f"{folder}/bench (Track 2).bin", "wb").write(tone * 60)
open(f"{folder}/bench.cue", "w").write(
    'FILE "bench (Track 1).bin" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n'
    'FILE "bench (Track 2).bin" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n')
EOF
mkdir -p "$work/program"
cp "$folder/palvo" "$work/program/"
[ -e "$folder/palvo-audio-output.so" ] && ln -s "$folder/palvo-audio-output.so" "$work/program/"
sed "s|^sample-disc/\r\?$|$disc/|" "$folder/Palvo.ini" >"$work/program/Palvo.ini"

start_display || fail "the virtual display did not start"
start_sound_server || fail "the sound server did not start"

# A session bus with the accessibility bus running, as a desktop with a screen reader has it.
start_accessibility_bus() {
    dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/bus.pid" \
        2>"$work/dbus.log" || fail "no session bus"
    pids+=($(cat "$work/bus.pid"))
    export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >"$work/a11y.log" 2>&1 || fail "the accessibility bus did not start"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# One case: Palvo started, left alone or playing, measured once the caret stands still.
# Prints "wake-ups cpu" for all threads, then for those beside the sound server's thread.
run_case() {
    local playing=$1 palvo
    "$work/program/palvo" >"$work/palvo.log" 2>&1 &
    palvo=$!
    pids+=($palvo)
    activate_main_window
    if [ "$playing" = yes ]; then
        xdotool key --clearmodifiers ctrl+l
        sleep 0.5
        open_menu f
        xdotool key --clearmodifiers p
        wait_for 100 streams_are 1 || fail "the disc did not play"
    fi
    sleep "$settle"
    if [ "$playing" = yes ]; then
        pactl list sink-inputs | grep -q 'application.version = "' || fail "the stream does not say Palvo's version"
        before_all=$(counts "$palvo")
        before_beside=$(counts "$palvo" '!Palvo CD audio')
        sleep "$seconds"
        after_all=$(counts "$palvo")
        after_beside=$(counts "$palvo" '!Palvo CD audio')
        [ "$(streams)" = 1 ] || fail "the disc stopped playing while it was measured"
        echo "$before_all $after_all $before_beside $after_beside" | awk -v s="$seconds" \
            '{ printf "%.2f %.3f %.2f %.3f\n", ($3 - $1) / s, ($4 - $2) / s / 1e6, ($7 - $5) / s, ($8 - $6) / s / 1e6 }'
    else
        measure "$palvo"
    fi
    kill "$palvo"
    wait "$palvo" 2>/dev/null
}

# pacat playing the same audio, for what a plain player's stream is asked by the same server.
pacat_case() {
    pacat --format=s16le --rate=44100 --channels=2 "$disc/bench (Track 2).bin" &
    local pacat=$!
    pids+=($pacat)
    sleep 2
    measure "$pacat"
    kill "$pacat"
    wait "$pacat" 2>/dev/null
}

# Run in this shell, not a subshell, so that a failure ends the programs started with it.
run_case no >"$work/alone_off"
run_case yes >"$work/playing_off"
pacat_case >"$work/reference"
start_accessibility_bus
run_case no >"$work/alone_on"
run_case yes >"$work/playing_on"

row() { printf '%s\t%s\t%s\t%s\t%s\n' "$@"; }
for bus in off on; do
    read -r wakes cpu <"$work/alone_$bus"
    read -r wakes_all cpu_all wakes_beside cpu_beside <"$work/playing_$bus"
    row "Wake-ups a second, left alone, accessibility bus $bus, vs the limit" "$wakes" 1 /s 1
    row "Processor time a second, left alone, accessibility bus $bus, vs the limit" "$cpu" 1 ms/s 1
    row "Wake-ups a second, a disc playing, accessibility bus $bus, less the sound thread, vs the limit" \
        "$wakes_beside" 3 /s 1
    read -r pacat_wakes pacat_cpu <"$work/reference"
    row "Wake-ups a second, a disc playing, accessibility bus $bus, vs pacat playing it" \
        "$wakes_all" "$pacat_wakes" /s ""
    row "Processor time a second, a disc playing, accessibility bus $bus, vs pacat playing it" \
        "$cpu_all" "$pacat_cpu" ms/s ""
done
