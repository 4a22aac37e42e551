#!/usr/bin/env bash
# Builds Palvo with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/packages.sh build test
cmake --preset debug
cmake --build --preset debug
ctest --preset debug
