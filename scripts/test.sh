#!/usr/bin/env bash
# Builds Palvo and runs every test: the whole suite under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, the CD audio device's tests and the soak under ThreadSanitizer,
# the fuzz targets for a few seconds each (scripts/fuzz.sh SECONDS for a long run; every corpus
# is replayed in full by the suite), and the Debian package, made from the release build, which
# is what it ships, installed, started and removed on this machine (as root only; it says when it
# skips). Any failure or sanitizer report fails the run, and so does a test whose tool is missing:
# it says what to install.
#
# The four trees' tests run in one ctest run, two at a time, so that the locks of the tests that
# start sound servers or time something hold across all of them. It starts once the AddressSanitizer
# tree is built; the other three trees build meanwhile at the lowest priority, on what the running
# tests leave of the processors, and their tests wait for them.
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
suite=$root/build/suite
others_pid=
finish() {
    local status=$?
    if [ -n "$others_pid" ]; then
        kill -- -"$others_pid" 2>/dev/null || true
    fi
    printf '%s\n' "== stage times" "${times[@]}"
    if [ -f "$suite/others.log" ]; then
        grep '^built ' "$suite/others.log" | sed 's/^built /  meanwhile: /' || true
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

# The trees that build while the tests run: each one's tests wait for the fixture that says so.
configure() {
    cmake --preset asan "${cache[@]}" >/dev/null
    cmake --preset tsan "${cache[@]}" -DPALVO_TEST_FIXTURE=tsan_built >/dev/null
    cmake --preset fuzz "${cache[@]}" -DPALVO_TEST_FIXTURE=fuzz_built -DPALVO_FUZZ_SECONDS="$fuzz_seconds" >/dev/null
    cmake --preset release "${cache[@]}" -DPALVO_WERROR=ON >/dev/null
}
stage "configure" configure
stage "asan build" cmake --build --preset asan

# The other trees, one after the other, at the lowest priority for processor and disk. Each is
# locked until it is built; a test of the run waits for that lock and tells how the build ended.
others=(tsan fuzz release)
rm -rf "$suite"
mkdir -p "$suite"
locks=()
for preset in "${others[@]}"; do
    exec {fd}>"$suite/$preset.lock"
    flock "$fd"
    locks+=("$fd")
done
set -m
(
    chrt --idle -p 0 $BASHPID >/dev/null
    ionice -c 3 -p $BASHPID
    for i in "${!others[@]}"; do
        preset=${others[i]} from=$SECONDS status=0
        cmake --build --preset "$preset" || status=$?
        echo "$status" >"$suite/$preset.status"
        echo "built $(printf '%-17s %4d s' "$preset" $((SECONDS - from)))"
        fd=${locks[i]}
        exec {fd}>&-
    done
) >"$suite/others.log" 2>&1 &
others_pid=$!
set +m
for fd in "${locks[@]}"; do
    exec {fd}>&-
done

{
    echo "# Every tree's tests in one ctest run, written by scripts/test.sh."
    for tree in asan tsan fuzz; do
        echo "subdirs(\"$root/build/$tree\")"
    done
    for preset in "${others[@]}"; do
        echo "add_test(${preset}_built bash \"$root/scripts/built.sh\" \"$suite\" $preset)"
        echo "set_tests_properties(${preset}_built PROPERTIES FIXTURES_SETUP ${preset}_built TIMEOUT 3600)"
    done
    echo "add_test(package bash \"$root/tests/package/check_package.sh\")"
    echo "set_tests_properties(package PROPERTIES FIXTURES_REQUIRED release_built RESOURCE_GROUPS cores:1 TIMEOUT 600)"
} >"$suite/CTestTestfile.cmake"
echo '{ "version": { "major": 1, "minor": 0 }, "local": [ { "cores": [ { "id": "0", "slots": 2 } ] } ] }' \
    >"$suite/cores.json"
# Two tests at a time, beside the three that wait for builds.
stage "tests" ctest --test-dir "$suite" -j5 --resource-spec-file "$suite/cores.json" --output-on-failure \
    --no-tests=error
others_pid=
ccache --show-stats | grep -E '^ *(Hits|Misses):' || true
