#!/usr/bin/env bash
# Runs each fuzz target of the AddressSanitizer tree (build/asan, the asan preset builds them) for
# a bounded time, starting from the seed corpus kept in fuzz/corpus/<target> (which it never
# writes to), under the tests' sanitizer options. New inputs go to build/asan/fuzz/corpus, what
# crashes, hangs or leaks to build/asan/fuzz/artifacts. Any finding fails the run.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target...; default every target built]
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
build=build/asan/fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for binary in "$build"/fuzz_*; do
        [ -f "$binary" ] && [ -x "$binary" ] && targets+=("$(basename "${binary#"$build"/fuzz_}" | tr _ -)")
    done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz target is built: cmake --preset asan && cmake --build --preset asan"; exit 1; }
set -a
# shellcheck source=../tests/sanitizers.env
source tests/sanitizers.env
set +a

passed=0
failed=0
for target in "${targets[@]}"; do
    binary="$build/fuzz_${target//-/_}"
    work="$build/corpus/$target"
    log="$build/fuzz-$target.log"
    mkdir -p "$work" "$build/artifacts"
    echo "Fuzzing $target for $seconds s"
    # A single input that takes 10 s is a hang; 2 GB of memory is a runaway.
    if "$binary" "$work" "fuzz/corpus/$target" -dict="fuzz/$target.dict" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
        >"$log" 2>&1; then
        grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$log" | sed 's/^/  /'
        passed=$((passed + 1))
    else
        echo "FAIL: the $target fuzz target found a fault; the input is in $build/artifacts"
        grep -v '^"' "$log" | tail -n 60
        failed=$((failed + 1))
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
