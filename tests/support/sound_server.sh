#!/usr/bin/env bash
# The tests' sound server, one null sink named test_sink whose monitor records exactly what was
# played into it, as both the Qt Test programs (support/NullSoundServer) and the end-to-end
# scripts (e2e/sound.sh) start it. Run with XDG_RUNTIME_DIR set to the server's private folder.
#   sound_server.sh pulseaudio ARGS...  runs the PulseAudio daemon with the sink (replaces this
#                                       shell, so its process id is the daemon's); ARGS are the
#                                       caller's own, such as --daemonize=yes
#   sound_server.sh pipewire-sink       once pipewire, wireplumber and pipewire-pulse answer:
#                                       holds PipeWire's clock at the CD's rate, in long cycles,
#                                       and makes the sink the default one
set -u

# Waits up to $1 tenths of a second for the command that follows to succeed.
wait_for() {
    local tenths=$1
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# Its clock at the CD's rate, so that CD audio passes bit for bit, and in cycles of 4096 frames
# (93 ms): without the real-time scheduling of a desktop, on a busy machine, PipeWire's default
# cycles of a few milliseconds now and then come too late, and the sink then mixes a cycle of
# silence into whatever plays. pw-metadata says nothing when the settings are not there yet:
# this looks until they hold both.
pipewire_at_cd_rate() {
    pw-metadata -n settings 0 clock.force-rate 44100 >/dev/null &&
        pw-metadata -n settings 0 clock.force-quantum 4096 >/dev/null &&
        pw-metadata -n settings | grep -q "key:'clock.force-rate' value:'44100'" &&
        pw-metadata -n settings | grep -q "key:'clock.force-quantum' value:'4096'"
}

case "${1:-}" in
pulseaudio)
    shift
    # Without norewinds the first second of a recording is lost.
    exec pulseaudio --system=false -n \
        --load="module-null-sink sink_name=test_sink rate=44100 channels=2 norewinds=1" \
        --load="module-native-protocol-unix auth-anonymous=1" "$@"
    ;;
pipewire-sink)
    wait_for 50 pipewire_at_cd_rate || { echo "PipeWire's clock could not be set" >&2; exit 1; }
    pactl load-module module-null-sink sink_name=test_sink rate=44100 channels=2 >/dev/null || exit 1
    wait_for 50 bash -c "pactl list short sinks | grep -q test_sink" || { echo "no test_sink" >&2; exit 1; }
    pactl set-default-sink test_sink
    ;;
*)
    echo "usage: $0 pulseaudio ARGS... | pipewire-sink" >&2
    exit 2
    ;;
esac
