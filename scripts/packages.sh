#!/usr/bin/env bash
# Installs the Debian packages a task needs, skipping those already installed.
# Usage: scripts/packages.sh build|run|test|bench ...
set -euo pipefail

build=(cmake ninja-build g++ pkg-config qt6-base-dev libpulse-dev libcdio-dev libsndfile1-dev libxcb1-dev libgl-dev)
run=(xvfb xauth x11-utils xdotool openbox imagemagick qt6-qpa-plugins fonts-dejavu-core fonts-liberation2)
test=(xvfb xauth x11-utils xdotool openbox pulseaudio pulseaudio-utils pipewire pipewire-bin pipewire-pulse wireplumber
      sox fonts-dejavu-core fonts-liberation2 imagemagick
      clang libclang-rt-dev dpkg-dev lintian desktop-file-utils appstream xclip dbus-daemon at-spi2-core python3-pyatspi
      weston qt6-wayland fuse3 libfuse3-dev e2fsprogs ccache lld libbenchmark-dev)

bench=(libbenchmark-dev xvfb openbox xdotool x11-utils at-spi2-core pulseaudio pulseaudio-utils pipewire pipewire-bin pipewire-pulse wireplumber dbus-daemon)

wanted=()
for task in "$@"; do
  case "$task" in
    build) wanted+=("${build[@]}") ;;
    run) wanted+=("${run[@]}") ;;
    test) wanted+=("${test[@]}") ;;
    bench) wanted+=("${bench[@]}") ;;
    *) echo "unknown package set: $task" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  # Installing needs root: as another user, sudo asks for the password where it exists;
  # without it the user is told the one command to run as root.
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      as_root=(sudo)
    else
      echo "These Debian packages are missing, and installing them needs root. Run as root:" >&2
      echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
