# A sound server of the test's own with one null sink, test_sink, whose monitor records exactly
# what was played into it: PulseAudio, or PipeWire with its pulse server, started and set up by
# support/sound_server.sh as for the Qt Test programs. Source it after display.sh and
# start_display, whose runtime folder the server uses; set sound_server to pulseaudio or pipewire
# first. The server is ended with the display. A recording that does not hold what it should is
# kept in $artifacts.

# PipeWire's parts start as children of this shell, so that it can kill them and wait for them.
source "$(dirname "${BASH_SOURCE[0]}")/../support/sound_server.sh"

start_sound_server() {
    case "$sound_server" in
    pulseaudio)
        bash "$(dirname "${BASH_SOURCE[0]}")/../support/sound_server.sh" pulseaudio --daemonize=no \
            --exit-idle-time=-1 >>"$work/pulseaudio.log" 2>&1 &
        sound_pids=($!)
        pids+=("${sound_pids[@]}")
        wait_for 100 pactl info || return 1
        wait_for 50 sink_made || return 1
        pactl set-default-sink test_sink
        ;;
    pipewire)
        start_pipewire "$work" 2>>"$work/pipewire-start.log"
        local started=$?
        pids+=("${sound_pids[@]}")
        return $started
        ;;
    esac
}

# As a crash ends it: at once, with no goodbye to its clients.
kill_sound_server() {
    kill -KILL "${sound_pids[@]}" 2>/dev/null
    for pid in "${sound_pids[@]}"; do
        wait "$pid" 2>/dev/null
    done
    return 0
}

# Records the sink's monitor into $work/$1.raw until stop_recording.
# A recording just begun on PipeWire can lose the first block of a stream that starts at once:
# it has settled once it holds a quarter of a second.
record() {
    parec -d test_sink.monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=20 \
        >"$work/$1.raw" 2>>"$work/parec.log" &
    recorder=$!
    pids+=($recorder)
    wait_for 50 bash -c "[ \$(stat -c %s '$work/$1.raw') -ge 44100 ]" || fail "parec recorded nothing"
}
stop_recording() {
    kill "$recorder" 2>/dev/null
    wait "$recorder" 2>/dev/null
}

streams() { pactl list short sink-inputs | grep -c .; }
# Whether the server plays $1 streams: for wait_for, which runs it anew each time it asks.
streams_are() { [ "$(streams)" = "$1" ]; }

# The byte where sound starts in a recording (its first frame that is not silence), or nothing.
first_sound() {
    local differs
    differs=$(cmp "$1" /dev/zero 2>/dev/null | grep -o 'byte [0-9]*' | grep -o '[0-9]*') || return 1
    echo $(((differs - 1) / 4 * 4))
}

# Waits until the recording holds $3 bytes past its first sound, then compares the first $2 of
# them with the file $4 from its byte $5 on (0 when not given), and the rest with silence. On
# PipeWire a few of the server's cycles of silence in the audio's place are allowed for
# (support/RecordingMatch.h); recording_match, the tool that knows the rule, is $recording_match.
holds() {
    local recording=$1 bytes=$2 waited=$3 expected=$4 from=${5:-0} start cycle_bytes=0
    [ "$sound_server" = pipewire ] && cycle_bytes=$((pipewire_cycle_frames * 4))
    wait_for 400 bash -c "
        start=\$(cmp '$recording' /dev/zero 2>/dev/null | grep -o 'byte [0-9]*' | grep -o '[0-9]*') &&
        [ \$(stat -c %s '$recording') -ge \$((start + $waited + 4)) ]" || return 1
    if ! start=$("$recording_match" "$recording" "$expected" "$from" "$bytes" "$cycle_bytes" 2>"$work/cmp.log") ||
        { [ "$waited" -gt "$bytes" ] && ! cmp -n $((waited - bytes)) \
            <(tail -c +$((start + bytes + 1)) "$recording") /dev/zero >>"$work/cmp.log"; }; then
        # Kept for a look at what was heard.
        mkdir -p "$artifacts" && cp "$recording" "$artifacts/"
        return 1
    fi
    cat "$work/cmp.log"
}
