#!/usr/bin/env bash
# Builds Palvo with its tests and runs every test, then builds the Debian package and checks
# that it installs, runs and goes again on this machine (as root only; it says when it skips).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/packages.sh build test
cmake --preset debug
cmake --build --preset debug
ctest --preset debug
bash tests/package/check_package.sh
