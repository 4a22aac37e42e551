#!/usr/bin/env bash
# Waits until scripts/test.sh has built a tree in the background, and ends as that build did,
# with the end of the build's output if it failed. scripts/test.sh holds a lock on the tree until
# its build has ended.
# Usage: scripts/built.sh <folder of the run> <preset>
set -u
suite=${1:?folder of the run}
preset=${2:?preset}
flock "$suite/$preset.lock" true || exit 1
status=$(cat "$suite/$preset.status" 2>/dev/null) || { echo "the $preset build did not end"; exit 1; }
if [ "$status" != 0 ]; then
    echo "the $preset build failed:"
    tail -n 60 "$suite/others.log"
fi
exit "$status"
