#!/usr/bin/env bash
# Builds Palvo with its tests and runs every test; then runs them all again under
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, and runs the fuzz targets for
# a minute each. Any failure or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/packages.sh build test
cmake --preset debug
cmake --build --preset debug
ctest --preset debug

cmake --preset asan
cmake --build --preset asan
ctest --preset asan

cmake --preset fuzz
cmake --build --preset fuzz
bash scripts/fuzz.sh 60
