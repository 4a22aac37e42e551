#!/usr/bin/env bash
# The tests' sound server, one null sink named test_sink whose monitor records exactly what was
# played into it, as both the Qt Test programs (support/NullSoundServer) and the end-to-end
# scripts (e2e/sound.sh) start it. XDG_RUNTIME_DIR names the server's private folder.
#   sound_server.sh pulseaudio ARGS...  runs the PulseAudio daemon with the sink (replaces this
#                                       shell, so its process id is the daemon's); ARGS are the
#                                       caller's own, such as --daemonize=yes
#   sound_server.sh pipewire LOGS       starts PipeWire with the sink (start_pipewire below),
#                                       prints "ready PID FRAMES" with the process id of its
#                                       pulse server and the frames of its cycle, and stays
#                                       until SIGTERM, when it ends the parts
# Sourced, it gives start_pipewire, which starts the parts as children of the sourcing shell.

source "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"

# PipeWire's parts in the order they started, and their process ids.
pipewire_parts=()
sound_pids=()

# Starts a part in the background, what it says going to $pipewire_logs/<part>.log.
pipewire_part() {
    local part=$1
    shift
    "$@" >>"$pipewire_logs/$part.log" 2>&1 &
    pipewire_parts+=("$part")
    sound_pids+=($!)
}

# Whether a process runs: a child that has ended but is not yet waited for does not.
part_running() { ps -o stat= -p "$1" | grep -qv '^Z'; }
part_ended() { ! part_running "$1"; }

# Says why PipeWire did not come up, and which of its parts had ended by then.
pipewire_failed() {
    local i states=
    for i in "${!sound_pids[@]}"; do
        part_running "${sound_pids[i]}" && states+=" ${pipewire_parts[i]} running" ||
            states+=" ${pipewire_parts[i]} ended"
    done
    echo "$1;$states" >&2
    return 1
}

# Its clock at the CD's rate, so that CD audio passes bit for bit, and in cycles of 4096 frames
# (93 ms): on a busy machine, PipeWire's default cycles of a few milliseconds now and then come
# too late, and the sink then mixes a cycle of silence into whatever plays. Even these long
# cycles now and then come out as silence on a busy machine; the tests allow for a few of them
# (support/RecordingMatch.h), and need their length for that. pw-metadata says nothing when the
# settings are not there yet: this looks until they hold both.
pipewire_cycle_frames=4096
pipewire_at_cd_rate() {
    pw-metadata -n settings 0 clock.force-rate 44100 >/dev/null &&
        pw-metadata -n settings 0 clock.force-quantum $pipewire_cycle_frames >/dev/null &&
        pw-metadata -n settings | grep -q "key:'clock.force-rate' value:'44100'" &&
        pw-metadata -n settings | grep -q "key:'clock.force-quantum' value:'$pipewire_cycle_frames'"
}

sink_made() { pactl list short sinks | grep -q test_sink; }

# PipeWire as a desktop runs it: a D-Bus of its own, then pipewire, its session manager
# wireplumber and its pulse server pipewire-pulse, each once what it needs answers; then the
# sink, made the default one. What each part says goes to $1/<part>.log. False, with the reason
# on standard error, when it does not come up; the parts started are in sound_pids either way.
start_pipewire() {
    pipewire_logs=$1
    pipewire_parts=()
    sound_pids=()
    local address="$pipewire_logs/pipewire-bus.address"
    rm -f "$address"
    dbus-daemon --session --nofork --print-address=3 3>"$address" >>"$pipewire_logs/dbus-daemon.log" 2>&1 &
    pipewire_parts=(dbus-daemon)
    sound_pids=($!)
    wait_for 50 test -s "$address" || pipewire_failed "dbus-daemon gave no address" || return 1
    local -x DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$address")
    # Their state stays in the server's private folder, not in the user's home.
    local -x XDG_STATE_HOME="$XDG_RUNTIME_DIR/state"
    # A desktop runs its sound server at real-time priority; beside the tests of a busy machine,
    # the test's own would otherwise come late to a cycle now and then, and the sink would mix a
    # cycle of silence into what plays. Where it may (as root), it runs ahead of them; elsewhere
    # nice says so in the part's log and runs it as it is.
    pipewire_part pipewire nice -n -11 pipewire
    wait_for 50 pw-cli info 0 || pipewire_failed "pipewire does not answer" || return 1
    # pipewire-pulse gives up if its folder appears between its look and its mkdir, as it does
    # when pactl, asking whether it answers yet, makes the folder first.
    mkdir -p -m 700 "$XDG_RUNTIME_DIR/pulse"
    pipewire_part wireplumber nice -n -11 wireplumber
    pipewire_part pipewire-pulse nice -n -11 pipewire-pulse
    wait_for 100 pactl info || pipewire_failed "pipewire-pulse does not answer" || return 1
    wait_for 50 pipewire_at_cd_rate || pipewire_failed "PipeWire's clock could not be set" || return 1
    pactl load-module module-null-sink sink_name=test_sink rate=44100 channels=2 >/dev/null ||
        pipewire_failed "the null sink could not be made" || return 1
    wait_for 50 sink_made || pipewire_failed "no test_sink" || return 1
    pactl set-default-sink test_sink
}

# Ends PipeWire's parts, the last started first, each by SIGTERM, or by SIGKILL after 5 s.
end_pipewire() {
    local i pid
    for ((i = ${#sound_pids[@]} - 1; i >= 0; i--)); do
        pid=${sound_pids[i]}
        kill -TERM "$pid" 2>/dev/null
        wait_for 50 part_ended "$pid" || kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    sound_pids=()
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -u
    case "${1:-}" in
    pulseaudio)
        shift
        # Without norewinds the first second of a recording is lost.
        exec pulseaudio --system=false -n \
            --load="module-null-sink sink_name=test_sink rate=44100 channels=2 norewinds=1" \
            --load="module-native-protocol-unix auth-anonymous=1" "$@"
        ;;
    pipewire)
        # SIGTERM comes when the caller is done, or when the caller dies (it asks for that).
        trap 'end_pipewire; exit 0' TERM INT HUP
        start_pipewire "${2:?the folder for what the parts say}" || { end_pipewire; exit 1; }
        echo "ready ${sound_pids[-1]} $pipewire_cycle_frames"
        wait
        ;;
    *)
        echo "usage: $0 pulseaudio ARGS... | pipewire LOGS" >&2
        exit 2
        ;;
    esac
fi
