#!/bin/bash
# File > Load CD, then Play, of the shipped sample disc in the real program, from its program
# folder, into the null sink of a sound server of the test's own: a recording of the sink holds
# the audio track bit for bit; Reset starts it again from its first sample; Unload silences it.
# Usage: e2e_play.sh <program folder>
set -u

folder=$(realpath "${1:?program folder}")
source "$(dirname "$0")/display.sh"

[ -x "$folder/palvo" ] || fail "no program in $folder"
for tool in pulseaudio parec pactl cmp; do
    command -v "$tool" >/dev/null || fail "$tool is needed"
done
track="$folder/sample-disc/palvo-sample (Track 2).bin"
[ -f "$track" ] || fail "the sample disc's audio track is not in the program folder"
# The track's file starts with its two-second gap, which a player skips on the first track.
gap_bytes=$((150 * 2352))
track_bytes=$(($(stat -c %s "$track") - gap_bytes))
second=$((44100 * 4))

stop_sound_server() {
    pactl exit >/dev/null 2>&1
    finish_run
}
trap stop_sound_server EXIT

start_display || fail "the virtual display did not start"
pulseaudio --daemonize=yes --system=false -n --exit-idle-time=-1 --disallow-exit=no \
    --load="module-null-sink sink_name=test_sink rate=44100 channels=2 norewinds=1" \
    --load="module-native-protocol-unix auth-anonymous=1" >"$work/pulseaudio.log" 2>&1 ||
    fail "the sound server did not start"
wait_for 50 pactl info || fail "the sound server does not answer"
pactl set-default-sink test_sink

# Records the sink's monitor into $work/$1.raw until stopped.
record() {
    parec -d test_sink.monitor --format=s16le --rate=44100 --channels=2 --raw >"$work/$1.raw" 2>>"$work/parec.log" &
    recorder=$!
    pids+=($recorder)
    wait_for 50 bash -c "pactl list short source-outputs | grep -q ." || fail "parec did not start"
}
stop_recording() {
    kill "$recorder" 2>/dev/null
    wait "$recorder" 2>/dev/null
}
# The byte where sound starts in a recording (the first frame that is not silence), or nothing.
first_sound() {
    local differs
    differs=$(cmp "$1" /dev/zero 2>/dev/null | grep -o 'byte [0-9]*' | grep -o '[0-9]*') || return 1
    echo $(((differs - 1) / 4 * 4))
}
# Waits until the recording holds $2 bytes from its first sound, then compares them with the track.
holds_track_start() {
    local recording=$1 bytes=$2 start
    wait_for 200 bash -c "
        start=\$(cmp '$recording' /dev/zero 2>/dev/null | grep -o 'byte [0-9]*' | grep -o '[0-9]*') &&
        [ \$(stat -c %s '$recording') -ge \$((start + $bytes + 4)) ]" || return 1
    start=$(first_sound "$recording") || return 1
    cmp -n "$bytes" <(tail -c +$((start + 1)) "$recording") <(tail -c +$((gap_bytes + 1)) "$track") >"$work/cmp.log"
}
streams() { pactl list short sink-inputs | grep -c .; }
menu() {
    xdotool key --clearmodifiers alt+f
    sleep 0.3
    xdotool key --clearmodifiers "$1"
    sleep 0.3
}

# Started from its program folder, as the menu entry starts it.
cd "$folder" || fail "no program folder"
./palvo >"$work/palvo.log" 2>&1 &
palvo=$!
pids+=($palvo)
activate_main_window

# 1. Load CD, then Play: the whole audio track, bit for bit, then the stream goes.
record play
xdotool key --clearmodifiers ctrl+l
menu p
holds_track_start "$work/play.raw" "$track_bytes" || fail "the recording does not hold the audio track"
wait_for 100 test "$(streams)" = 0 || fail "the stream stayed after the track had played"
stop_recording

# 2. Reset plays it again from its first sample.
record reset
xdotool key --clearmodifiers ctrl+r
holds_track_start "$work/reset.raw" "$second" || fail "after Reset the recording does not start with the track"

# 3. Unload, while it plays, silences the sink at once.
[ "$(streams)" -ge 1 ] || fail "nothing played after Reset"
stop_recording
menu u
wait_for 10 test "$(streams)" = 0 || fail "the sound went on after Unload"
record unloaded
wait_for 50 bash -c "[ \$(stat -c %s '$work/unloaded.raw') -ge $second ]" || fail "nothing was recorded after Unload"
stop_recording
[ -z "$(first_sound "$work/unloaded.raw")" ] || fail "the sink was not silent after Unload"

kill -0 "$palvo" 2>/dev/null || fail "the program ended"
echo "PASS: Load CD and Play of the sample disc, bit for bit; Reset from the start; Unload silences it"
