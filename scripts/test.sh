#!/usr/bin/env bash
# Builds Palvo and runs every test: the whole suite under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, the CD audio device's tests and the soak under ThreadSanitizer,
# the fuzz targets for a few seconds each (scripts/fuzz.sh SECONDS for a long run; every
# corpus is replayed in full by the suite), the plain suite on the release build, which is what
# the package ships, and last the Debian package, made from that build, installed, started and
# removed on this machine (as root only; it says when it skips). Any failure or sanitizer report fails the run,
# and so does a test whose tool is missing: it says what to install.
# Usage: scripts/test.sh [seconds of fuzzing a target, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds=${1:-10}

started=$SECONDS
times=()
stage() {
    local name=$1 from=$SECONDS
    shift
    echo "== $name"
    "$@"
    times+=("$(printf '%-28s %4d s' "$name" $((SECONDS - from)))")
}
report_times() {
    printf '%s\n' "== stage times" "${times[@]}" "$(printf '%-28s %4d s' total $((SECONDS - started)))"
}
trap report_times EXIT

stage "packages" bash scripts/packages.sh build test

# Every tree is compiled through ccache, whose cache stays on this machine between runs. Paths
# under the checkout are hashed relative to it, so that a clone in another folder, as CI makes,
# finds the objects of the last run.
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# A test that needs a tool this machine lacks fails, naming the package, instead of skipping.
export PALVO_REQUIRE_TOOLS=1
ccache --zero-stats >/dev/null

stage "asan configure" cmake --preset asan "${cache[@]}"
stage "asan build" cmake --build --preset asan
stage "asan ctest" ctest --preset asan

stage "tsan configure" cmake --preset tsan "${cache[@]}"
stage "tsan build" cmake --build --preset tsan
stage "tsan ctest" ctest --preset tsan

stage "fuzz configure" cmake --preset fuzz "${cache[@]}"
stage "fuzz build" cmake --build --preset fuzz
stage "fuzzing" bash scripts/fuzz.sh "$fuzz_seconds"

stage "release configure" cmake --preset release-tests "${cache[@]}"
stage "release build" cmake --build --preset release-tests
ccache --show-stats | grep -E '^ *(Hits|Misses):' || true
stage "release ctest" ctest --preset release-tests
# The package is made from the release tree just built and tested.
stage "package" bash tests/package/check_package.sh
