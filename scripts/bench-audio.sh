#!/usr/bin/env bash
# Builds the CD audio device's benchmark in release mode and prints its tables, one for
# PulseAudio and one for PipeWire's pulse server: CPU time per minute of playback, time to the
# first sample, the sink's silence after Stop and peak memory, each beside paplay playing the
# same bytes into the same null sink in the same run.
# Usage: scripts/bench-audio.sh [--runs N] [--seconds S] [--threads]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/packages.sh build bench
for tool in pulseaudio pactl parec paplay pipewire wireplumber pipewire-pulse pw-metadata dbus-daemon; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: install the Debian packages pulseaudio, pulseaudio-utils, pipewire," >&2
    echo "pipewire-bin, pipewire-pulse, wireplumber and dbus-daemon" >&2
    exit 1
  fi
done

# The release tree, which the package is made from, with the benchmarks beside the program.
cmake --preset release -DPALVO_BUILD_BENCH=ON >/dev/null
cmake --build --preset release --target palvo-bench-audio
build/release/bench/audio/palvo-bench-audio "$@"
