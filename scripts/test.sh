#!/usr/bin/env bash
# Builds Palvo and runs every test: the whole suite and the fuzz targets (a few seconds each;
# scripts/fuzz.sh SECONDS for a long run, and every corpus is replayed in full by the suite) under
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, the tests of the threaded parts
# and the soak under ThreadSanitizer, and the Debian package, made from the release build, which is
# what it ships, installed, started and removed on this machine (as root only; elsewhere it shows
# as skipped). The release tree also builds the benchmarks, which it does not run. Any failure or
# sanitizer report fails the run, and so does a test whose tool is missing: it says what to install.
#
# The program is compiled three times: the AddressSanitizer tree, built first, whose ctest run
# holds every tree's tests, so that the locks of the tests that start sound servers or time
# something hold across all of them; and the ThreadSanitizer and release trees, which tests of
# that run build meanwhile at the lowest priority (cmake/Tests.cmake), while the others wait.
# Usage: scripts/test.sh [seconds of fuzzing a target, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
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
finish() {
    local status=$?
    printf '%s\n' "== stage times" "${times[@]}"
    # The builds that ran as tests meanwhile, as ctest timed them.
    if [ -f build/asan/suite.log ]; then
        sed -n 's/^.*Test *#[0-9]*: build_\([a-z]*\) .* \([0-9.]*\) sec$/  meanwhile: \1 build, \2 s/p' build/asan/suite.log
    fi
    printf '%-28s %4d s\n' total $((SECONDS - started))
    exit "$status"
}
trap finish EXIT

stage "packages" bash scripts/packages.sh build test

# Every tree is compiled through ccache, whose cache stays on this machine between runs. Paths
# under the checkout are hashed relative to it, so that a clone in another folder, as CI makes,
# finds the objects of the last run.
export CCACHE_BASEDIR=$root
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# A test that needs a tool this machine lacks fails, naming the package, instead of skipping.
export PALVO_REQUIRE_TOOLS=1
ccache --zero-stats >/dev/null

# The three trees at once: each configure mostly waits on the compilers' checks.
configure() {
    cmake --preset asan "${cache[@]}" -DPALVO_TREES_BESIDE="tsan;release" -DPALVO_FUZZ_SECONDS="$fuzz_seconds" >/dev/null &
    local asan=$!
    cmake --preset tsan "${cache[@]}" >/dev/null &
    local tsan=$!
    # The release tree as the package ships it, with the benchmarks, so that one that no longer
    # builds fails the run.
    cmake --preset release "${cache[@]}" -DPALVO_WERROR=ON -DPALVO_BUILD_BENCH=ON >/dev/null &
    local release=$!
    wait $asan && wait $tsan && wait $release
}
stage "configure" configure
stage "asan build" cmake --build --preset asan
# The tests share two cores (cmake/Tests.cmake gives each one, or the quarters of one it keeps
# busy where it mostly waits), beside the test that builds another tree, which takes none.
rm -f build/asan/suite.log
stage "tests" ctest --test-dir build/asan -j8 --resource-spec-file "$root/tests/two-cores.json" --output-on-failure \
    --no-tests=error --output-log "$root/build/asan/suite.log"
ccache --show-stats | grep -E '^ *(Hits|Misses):' || true
