#!/usr/bin/env bash
# Builds Palvo's benchmarks in release mode, runs them and prints one table. Every row holds two
# figures measured in this same run against each other; the ratio is what meets its target or
# misses it, the figures themselves are printed for the record only. The machine may be shared
# and noisy, so every figure is a median of several runs.
#
#   scripts/bench.sh [flags for palvo_bench, e.g. --benchmark_repetitions=15]
#
# PALVO_BENCH_STARTS sets how many times each program is started for the start-up rows (21).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
starts=${PALVO_BENCH_STARTS:-21}
build=$root/build/release
splash_ms=2200
palvo_title="Palvo - Sega Saturn Emulator"
empty_title="Empty Qt window"

bash scripts/packages.sh build bench
# The release tree, which the package is made from, with the benchmarks beside the program.
cmake --preset release -DPALVO_BUILD_BENCH=ON >/dev/null
cmake --build --preset release >/dev/null
source tests/e2e/display.sh

work=$(mktemp -d)
cleanup() {
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT

median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "Running the benchmarks in one process (report: $build/bench-report.txt)..." >&2
"$build/bench/palvo_bench" "$@" >"$work/rows.tsv" 2>"$build/bench-report.txt"

# Start-up and memory are measured from outside the programs: each is started on a virtual X
# display with no window manager, so that a window is shown the moment the program maps it,
# and window_watch --shown notes when the window of the awaited title appears and how much memory
# the program has held at its peak a second later. Palvo is held against the skeleton window, its
# main window with nothing behind it; the empty window is the least any Qt window costs, and its
# rows are there for reference.
echo "Starting palvo, the skeleton window and the empty window $starts times each on a virtual display..." >&2
start_display bare || { echo "the virtual display did not start" >&2; exit 1; }
unset QT_QPA_PLATFORM
shown_after() { "$build/tests/x11/window_watch" --shown "$@"; }
for run in $(seq "$starts"); do
    # Take turns, so that whatever else the machine does falls on all three alike.
    shown_after "$palvo_title" 1000 "$build/palvo/palvo" >>"$work/palvo.txt"
    shown_after "$palvo_title" 1000 "$build/bench/skeleton_window" >>"$work/skeleton.txt"
    shown_after "$empty_title" 1000 "$build/bench/empty_window" >>"$work/empty.txt"
done
shown() { cut -d' ' -f1 "$work/$1.txt" | median; }
peak_mb() { cut -d' ' -f2 "$work/$1.txt" | median | awk '{ print $1 / 1024 }'; }
used() { cut -d' ' -f3 "$work/$1.txt" | median; }
palvo_shown=$(shown palvo | awk -v s="$splash_ms" '{ print $1 - s }')
# A row without a target is there for reference and passes or fails nothing.
{
    printf 'Start-up to the main window shown, less the splash, vs the skeleton window\t%s\t%s\tms\t1.1\n' \
        "$palvo_shown" "$(shown skeleton)"
    printf 'Start-up to the main window shown, less the splash, vs an empty Qt window\t%s\t%s\tms\t\n' \
        "$palvo_shown" "$(shown empty)"
    # What the programs did up to the map, without the time they waited for a processor.
    printf 'Processor time up to the main window shown vs the skeleton window\t%s\t%s\tms\t\n' \
        "$(used palvo)" "$(used skeleton)"
    printf 'Peak resident memory of a started Palvo vs the skeleton window\t%s\t%s\tMB\t1.1\n' \
        "$(peak_mb palvo)" "$(peak_mb skeleton)"
    printf 'Peak resident memory of a started Palvo vs an empty Qt window\t%s\t%s\tMB\t\n' \
        "$(peak_mb palvo)" "$(peak_mb empty)"
} >>"$work/rows.tsv"

# What Palvo costs while it waits, left alone and while a disc plays, on a display and a sound
# server of its own.
echo "Measuring Palvo's wake-ups and processor time while it waits (about three minutes)..." >&2
bash bench/waiting.sh "$build/palvo" >>"$work/rows.tsv"

awk -F'\t' '
    BEGIN { missed = 0 }
    {
        ratio = $3 > 0 ? $2 / $3 : 0
        result = $5 == "" ? "-" : ratio <= $5 ? "PASS" : "MISS"
        if (result == "MISS") missed++
        what[NR] = $1; measured[NR] = sprintf("%.4g %s", $2, $4); baseline[NR] = sprintf("%.4g %s", $3, $4)
        ratios[NR] = sprintf("%.2f", ratio); target[NR] = $5 == "" ? "-" : sprintf("<= %g", $5); results[NR] = result
        if (length($1) > width) width = length($1)
    }
    END {
        format = "%-" width "s  %14s  %14s  %6s  %7s  %s\n"
        printf format, "What", "Measured", "Against", "Ratio", "Target", "Result"
        for (i = 1; i <= NR; i++)
            printf format, what[i], measured[i], baseline[i], ratios[i], target[i], results[i]
        exit missed > 0
    }' "$work/rows.tsv"
