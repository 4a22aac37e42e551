# A sound server of the test's own with one null sink, test_sink, whose monitor records exactly
# what was played into it: PulseAudio, or PipeWire with its pulse server, set up by
# support/sound_server.sh as for the Qt Test programs. Source it after display.sh and
# start_display, whose runtime folder the server uses; set sound_server to pulseaudio or pipewire
# first. The server is ended with the display. A recording that does not hold what it should is kept in
# $artifacts.

sound_pids=()
sound_server_script="$(dirname "${BASH_SOURCE[0]}")/../support/sound_server.sh"

start_sound_server() {
    case "$sound_server" in
    pulseaudio)
        bash "$sound_server_script" pulseaudio --daemonize=no --exit-idle-time=-1 \
            >>"$work/pulseaudio.log" 2>&1 &
        sound_pids=($!)
        ;;
    pipewire)
        # A desktop runs its sound server at real-time priority; beside the tests of a busy
        # machine, the test's own would otherwise come late to a cycle now and then, and the sink
        # would mix a cycle of silence into what plays. As root it runs ahead of them.
        nice -n -11 pipewire >>"$work/pipewire.log" 2>&1 &
        sound_pids=($!)
        wait_for 50 pw-cli info 0 || return 1
        # pipewire-pulse gives up if its folder appears between its look and its mkdir, as it
        # does when pactl, asking whether it answers yet, makes the folder first.
        mkdir -p -m 700 "$XDG_RUNTIME_DIR/pulse"
        # Their state stays in the test's folder, not in the user's home.
        XDG_STATE_HOME="$work/state" nice -n -11 wireplumber >>"$work/wireplumber.log" 2>&1 &
        sound_pids+=($!)
        XDG_STATE_HOME="$work/state" nice -n -11 pipewire-pulse >>"$work/pipewire-pulse.log" 2>&1 &
        sound_pids+=($!)
        ;;
    esac
    pids+=("${sound_pids[@]}")
    wait_for 100 pactl info || return 1
    if [ "$sound_server" = pipewire ]; then
        bash "$sound_server_script" pipewire-sink >>"$work/pipewire-sink.log" 2>&1 || return 1
    else
        wait_for 50 bash -c "pactl list short sinks | grep -q test_sink" || return 1
        pactl set-default-sink test_sink
    fi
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
# them with the file $4 from its byte $5 on (0 when not given), and the rest with silence.
holds() {
    local recording=$1 bytes=$2 waited=$3 expected=$4 from=${5:-0} start
    wait_for 400 bash -c "
        start=\$(cmp '$recording' /dev/zero 2>/dev/null | grep -o 'byte [0-9]*' | grep -o '[0-9]*') &&
        [ \$(stat -c %s '$recording') -ge \$((start + $waited + 4)) ]" || return 1
    start=$(first_sound "$recording") || return 1
    echo "the sound starts at byte $start of $recording" >"$work/cmp.log"
    if ! cmp -n "$bytes" <(tail -c +$((start + 1)) "$recording") <(tail -c +$((from + 1)) "$expected") \
        >>"$work/cmp.log" || { [ "$waited" -gt "$bytes" ] && ! cmp -n $((waited - bytes)) \
        <(tail -c +$((start + bytes + 1)) "$recording") /dev/zero >>"$work/cmp.log"; }; then
        # Kept for a look at what was heard.
        mkdir -p "$artifacts" && cp "$recording" "$artifacts/"
        return 1
    fi
}
