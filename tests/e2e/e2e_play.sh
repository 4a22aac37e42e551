#!/bin/bash
# The real program plays a disc image into the null sink of a sound server of the test's own,
# PulseAudio or PipeWire's pulse server, and a recording of the sink is compared bit for bit:
# 1. Palvo starts with no sound server: Play is silent. Once a server is there, Load CD and Play
#    give every frame of the three audio tracks (20 s, well past the read-ahead) in order, with
#    nothing between them but their two pregaps, and silence after the last frame.
# 2. The server is killed while the disc plays and started again: Palvo goes on, and a Reset a
#    second later plays the first track again from its first sample.
# 3. Unload silences the sink within 200 ms of the stream's going, on the sink's own clock;
#    closing the window ends Palvo at once; Palvo said nothing on its standard error but the one
#    line about the server that went away.
# 4. On PulseAudio, the program folder as built plays the shipped sample disc, bit for bit.
# 5. On PulseAudio, a rip with float and Vorbis tracks of a quiet tone plays at the tone's level:
#    the float track bit for bit, the Vorbis track within a tenth of it.
# Usage: e2e_play.sh <program folder> pulseaudio|pipewire <recording_match tool>
set -u

folder=$(realpath "${1:?program folder}")
sound_server=${2:?pulseaudio or pipewire}
recording_match=${3:?the recording_match tool}
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/sound.sh"
trap finish_run EXIT
artifacts="$(dirname "$folder")/test-artifacts"

[ -x "$folder/palvo" ] || fail "no program in $folder"
for tool in parec pactl cmp python3 "$sound_server"; do
    command -v "$tool" >/dev/null || fail "$tool is needed"
done
second=$((44100 * 4))

# The disc, and a copy of the program whose Palvo.ini names the disc's folder.
python3 "$(dirname "$0")/make_disc.py" "$work/disc" || fail "the disc image could not be made"
expected="$work/disc/expected.raw"
audio_bytes=$(stat -c %s "$expected")
mkdir -p "$work/program"
cp "$folder/palvo" "$work/program/"
sed "s|^sample-disc/\r\?$|$work/disc/|" "$folder/Palvo.ini" >"$work/program/Palvo.ini"
grep -q "^$work/disc/" "$work/program/Palvo.ini" || fail "Palvo.ini does not name the disc"

menu() {
    open_menu f
    xdotool key --clearmodifiers "$1"
    wait_for 50 menu_closed || fail "the File menu stayed open after $1"
}
# Counts the lines Palvo has written on its standard error that hold $1; whether there are $2.
said() { grep -c "$1" "$work/palvo-stderr.log"; }
said_times() { [ "$(said "$1")" = "$2" ]; }

start_display || fail "the virtual display did not start"
"$work/program/palvo" >"$work/palvo-stdout.log" 2>"$work/palvo-stderr.log" &
palvo=$!
pids+=($palvo)
activate_main_window

# 1. No server yet: Play is silent and says why. With a server, it plays the disc.
xdotool key --clearmodifiers ctrl+l
menu p
wait_for 100 said_times 'No sound server' 1 || fail "Play without a sound server did not say why"
menu u
start_sound_server || fail "the sound server did not start"
record disc
xdotool key --clearmodifiers ctrl+l
menu p
holds "$work/disc.raw" "$audio_bytes" $((audio_bytes + second / 2)) "$expected" ||
    fail "the recording does not hold the disc's audio, gaps and silence after it bit for bit"
wait_for 50 streams_are 0 || fail "the stream stayed after the disc had played"
stop_recording

# 2. The server goes while the disc plays, and comes back.
xdotool key --clearmodifiers ctrl+r
wait_for 50 streams_are 1 || fail "nothing played after Reset"
kill_sound_server || fail "the sound server did not end"
wait_for 50 said_times 'went away' 1 || fail "Palvo did not say that the sound server went away"
start_sound_server || fail "the sound server did not start again"
kill -0 "$palvo" 2>/dev/null || fail "Palvo ended with its sound server"
record restarted
sleep 1 # the user's pause before Reset, part of what is tested
xdotool key --clearmodifiers ctrl+r
holds "$work/restarted.raw" "$second" "$second" "$expected" ||
    fail "after the restart, Reset did not play the disc from its first sample"
stop_recording

# 3. Unload while it plays: the sink plays no sound later than 200 ms after the stream has gone,
#    and then stays silent. A sink that cannot take back what it mixed plays on whatever the
#    player let it mix ahead, and a stream that let it mix a second ahead is heard that much
#    longer. Closing the window ends Palvo.
menu u
wait_for 50 streams_are 0 || fail "the stream stayed after Unload"
recording_latency=2000
if [ "$sound_server" = pipewire ]; then
    # The graph's cycles of 93 ms would hand the monitor whole cycles of sound; the bit-for-bit
    # comparisons are done, so the server's default cycle serves.
    pw-metadata -n settings 0 clock.force-quantum 0 >/dev/null || fail "PipeWire's cycle could not be set"
    recording_latency=10
fi
python3 "$(dirname "$0")/timed_recording.py" record "$work/unloaded.raw" $recording_latency &
recorder=$!
pids+=($recorder)
python3 "$(dirname "$0")/timed_recording.py" streams "$work/streams.log" &
pids+=($!)
wait_for 50 bash -c "[ \$(stat -c %s '$work/unloaded.raw' 2>/dev/null || echo 0) -ge $second ]" ||
    fail "parec recorded nothing"
# The sink's clock, while nothing plays and a recording of short latency holds the sink to mixing
# a few milliseconds ahead: two seconds of it.
parec -d test_sink.monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=5 >/dev/null 2>&1 &
pin=$!
pids+=($pin)
recorded=$(stat -c %s "$work/unloaded.raw")
wait_for 100 bash -c "[ \$(stat -c %s '$work/unloaded.raw') -ge $((recorded + 3 * second)) ]" ||
    fail "the recording stopped"
clock_until=${EPOCHREALTIME/,/.}
kill "$pin"
wait "$pin" 2>/dev/null
xdotool key --clearmodifiers ctrl+l
menu p
wait_for 100 streams_are 1 || fail "the disc did not play again"
start=
wait_for 100 eval 'start=$(first_sound "$work/unloaded.raw")' || fail "nothing played"
wait_for 50 bash -c "[ \$(stat -c %s '$work/unloaded.raw') -ge $((start + 2 * second)) ]" ||
    fail "the disc stopped playing"
menu u
wait_for 10 streams_are 0 || fail "the stream stayed after Unload"
recorded=$(stat -c %s "$work/unloaded.raw")
wait_for 50 bash -c "[ \$(stat -c %s '$work/unloaded.raw') -ge $((recorded + second)) ]" ||
    fail "nothing was recorded after Unload"
stop_recording
after=$(python3 "$(dirname "$0")/timed_recording.py" since "$work/unloaded.raw" "$clock_until" "$work/streams.log") ||
    fail "the time after Unload could not be told"
echo "the sink played its last sound $after ms after the stream went"
[ "$after" -le 200 ] || fail "the sink played sound $after ms after the stream went"
xdotool key --clearmodifiers alt+F4
wait_for 30 bash -c "! kill -0 $palvo" || fail "Palvo did not end when its window closed"
wait "$palvo" || fail "Palvo ended with status $?"
others=$(grep -v -e 'No sound server' -e 'went away' "$work/palvo-stderr.log")
[ -z "$others" ] || fail "Palvo wrote on its standard error: $others"

# 4. The shipped program folder and its sample disc.
if [ "$sound_server" = pulseaudio ]; then
    track="$folder/sample-disc/palvo-sample (Track 2).bin"
    # The track's file starts with its two-second gap, which a player skips on the first track.
    gap_bytes=$((150 * 2352))
    (cd "$folder" && exec ./palvo) >"$work/palvo-stdout.log" 2>"$work/palvo-stderr.log" &
    palvo=$!
    pids+=($palvo)
    activate_main_window
    record sample
    xdotool key --clearmodifiers ctrl+l
    menu p
    track_bytes=$(($(stat -c %s "$track") - gap_bytes))
    holds "$work/sample.raw" "$track_bytes" "$track_bytes" "$track" "$gap_bytes" ||
        fail "the sample disc's audio track did not play bit for bit"
    xdotool key --clearmodifiers alt+F4
    wait_for 30 bash -c "! kill -0 $palvo" || fail "Palvo did not end when its window closed"
    [ ! -s "$work/palvo-stderr.log" ] || fail "Palvo wrote on its standard error: $(cat "$work/palvo-stderr.log")"

    # 5. A rip with a float WAVE and an Ogg Vorbis track, a quiet tone in both, plays at its level.
    python3 "$(dirname "$0")/make_rip.py" "$work/rip" || fail "the rip could not be made"
    sed -i "s|^$work/disc/|$work/rip/|" "$work/program/Palvo.ini"
    "$work/program/palvo" >"$work/palvo-stdout.log" 2>"$work/palvo-stderr.log" &
    palvo=$!
    pids+=($palvo)
    activate_main_window
    record rip
    xdotool key --clearmodifiers ctrl+l
    menu p
    tone="$work/rip/tone.raw"
    tone_bytes=$(stat -c %s "$tone")
    holds "$work/rip.raw" "$tone_bytes" "$tone_bytes" "$tone" || fail "the float track did not play bit for bit"
    start=$(first_sound "$work/rip.raw")
    wait_for 100 bash -c "[ \$(stat -c %s '$work/rip.raw') -ge $((start + 2 * tone_bytes)) ]" ||
        fail "the Vorbis track did not play"
    stop_recording
    # Its level, away from its ends, against the tone's own.
    python3 - "$work/rip.raw" $((start + tone_bytes + second / 4)) "$tone" <<'LEVEL' ||
import array, math, sys
def level(path, at, count):
    samples = array.array("h")
    with open(path, "rb") as f:
        f.seek(at)
        samples.frombytes(f.read(count))
    return math.sqrt(sum(s * s for s in samples) / len(samples))
played, tone = level(sys.argv[1], int(sys.argv[2]), 44100 * 4), level(sys.argv[3], 0, 44100 * 4)
print(f"the Vorbis track played at {played:.0f}, the tone is at {tone:.0f}")
sys.exit(abs(played - tone) > tone / 10)
LEVEL
        fail "the Vorbis track did not play at its level"
    xdotool key --clearmodifiers alt+F4
    wait_for 30 bash -c "! kill -0 $palvo" || fail "Palvo did not end when its window closed"
    [ ! -s "$work/palvo-stderr.log" ] || fail "Palvo wrote on its standard error: $(cat "$work/palvo-stderr.log")"
fi

echo "PASS: on $sound_server, every frame of the disc and then silence; Reset after a restart of the server; Unload silences it within 200 ms"
