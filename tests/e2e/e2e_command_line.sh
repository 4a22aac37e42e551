#!/bin/bash
# The real program's command line, where there is no display at all, as over ssh: --help and
# --version answer and end with status 0, and an option Palvo does not know is named in one line
# and ends it with status 2. None of them may reach for a display: had the program gone on to
# start, Qt would have ended it with a status and a message of its own.
# Usage: e2e_command_line.sh <program folder>
set -u

palvo=$(realpath "${1:?program folder}")/palvo
[ -x "$palvo" ] || { echo "FAIL: no program in $1" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# Arguments | status | the standard output, whole | the standard error, whole
while IFS='|' read -r arguments status expected_out expected_err; do
    read -ra words <<<"$arguments"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$palvo" "${words[@]}" >"$work/out" 2>"$work/err"
    got=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    expected_out=$(printf '%b' "$expected_out")
    if [ "$got" != "$status" ] || [ "$out" != "$expected_out" ] || [ "$err" != "$expected_err" ]; then
        echo "FAIL: palvo $arguments ended with $got (expected $status)" >&2
        echo "--- its standard output:" >&2
        printf '%s\n' "$out" >&2
        echo "--- its standard error:" >&2
        printf '%s\n' "$err" >&2
        failures=$((failures + 1))
    fi
done <<'CASES'
--help|0|Usage: palvo [options]\n\nPalvo, a desktop front end for a Sega Saturn emulator. Started without\noptions, it shows its window and reads Palvo.ini in its program folder.\n\nOptions:\n  -h, --help     Show this help and end.\n  -v, --version  Show the version and end.\n\nQt's own options, such as -platform and -style, are passed on to Qt.|
-h|0|Usage: palvo [options]\n\nPalvo, a desktop front end for a Sega Saturn emulator. Started without\noptions, it shows its window and reads Palvo.ini in its program folder.\n\nOptions:\n  -h, --help     Show this help and end.\n  -v, --version  Show the version and end.\n\nQt's own options, such as -platform and -style, are passed on to Qt.|
--version|0|Palvo 0.07.b|
-platform xcb --version|0|Palvo 0.07.b|
--frobnicate|2||palvo: Unknown option 'frobnicate'.
-x|2||palvo: Unknown option 'x'.
--version --frobnicate|2||palvo: Unknown option 'frobnicate'.
disc.cue|2||palvo: Unexpected argument 'disc.cue'.
CASES

[ "$failures" = 0 ] || exit 1
echo "PASS: --help and --version answer without a display, and an unknown option ends with status 2"
