#!/usr/bin/env bash
# Builds Palvo and runs every test: the whole suite under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, the CD audio device's tests and the soak under ThreadSanitizer,
# the fuzz targets for a minute each, the Debian package's install,
# start and removal on this machine (as root only; it says when it skips), and last the plain
# suite, whose summary closes the run. Any failure or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/packages.sh build test

cmake --preset asan
cmake --build --preset asan
ctest --preset asan

cmake --preset tsan
cmake --build --preset tsan
ctest --preset tsan

cmake --preset fuzz
cmake --build --preset fuzz
bash scripts/fuzz.sh 60

bash tests/package/check_package.sh

cmake --preset debug
cmake --build --preset debug
ctest --preset debug
