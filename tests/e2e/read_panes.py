"""Reads Palvo's two console panes through the accessibility bus, as a screen reader does, and
checks them against the start-up report, character for character; then, with CD options and then
About holding the main window, presses Load CD, Exit and About, which must read as not enabled
and run nothing; then has File > Load CD write into the activity pane and checks that the new
text and the caret's move are told; last, presses File > Exit, with the disc loaded, and
answers its question."""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from palvo_atspi import ACTIVITY, STATUS, exit_with_disc_loaded, find, held_window_takes_no_command, named


def check(pane, name, expected):
    problems = []
    states = pane.getState()
    if not states.contains(pyatspi.STATE_MULTI_LINE):
        problems.append("not multi-line")
    if states.contains(pyatspi.STATE_EDITABLE):
        problems.append("editable")
    text = pane.queryText()
    # The report is written before the window is shown; wait only for the bus to catch up.
    deadline = time.monotonic() + 10
    read = text.getText(0, -1)
    while read != expected and time.monotonic() < deadline:
        time.sleep(0.2)
        read = text.getText(0, -1)
    if read != expected:
        first = next((i for i, (a, b) in enumerate(zip(read, expected)) if a != b), min(len(read), len(expected)))
        problems.append(f"text differs from character {first}: read {read!r}, expected {expected!r}")
    if text.characterCount != len(expected):
        problems.append(f"{text.characterCount} characters, expected {len(expected)}")
    if text.caretOffset != len(expected):
        problems.append(f"caret at {text.caretOffset}, expected at the end, {len(expected)}")
    # Each line of the report, read line by line as a screen reader moves through it.
    offset = 0
    for line in expected.split("\n"):
        said, start, _ = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        if start != offset or not line.startswith(said.rstrip("\n")) or not said:
            problems.append(f"line at {offset} read as {said!r}, expected the start of {line!r}")
        offset += len(line) + 1
    if problems:
        print(f"FAIL: {name}: " + "; ".join(problems))
        return False
    return True


def check_announcements():
    heard = []

    def listen(event):
        if event.source is not None and event.source.name == "Activity pane":
            heard.append((event.type, event.detail1, event.any_data))
            told = "".join(text for kind, _, text in heard if kind.startswith("object:text-changed:insert"))
            moved = any(kind.startswith("object:text-caret-moved") for kind, _, _ in heard)
            if "Searching CD..." in told and moved:
                pyatspi.Registry.stop()

    def load_cd():
        subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+l"], check=False)
        return False

    def give_up():
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(listen, "object:text-changed:insert", "object:text-caret-moved")
    GLib.timeout_add(300, load_cd)
    GLib.timeout_add_seconds(15, give_up)
    pyatspi.Registry.start()

    inserted = [(at, text) for kind, at, text in heard if kind.startswith("object:text-changed:insert")]
    moves = [at for kind, at, _ in heard if kind.startswith("object:text-caret-moved")]
    problems = []
    # Each piece of new text is told where it was added: at the end of what was there before.
    end = len(ACTIVITY)
    for at, text in inserted:
        if at != end:
            problems.append(f"new text {text!r} told at {at}, expected at the end, {end}")
            break
        end += len(text)
    told = "".join(text for _, text in inserted)
    if "\nSearching CD..." not in told:
        problems.append(f"new text told as {told!r}, expected a line 'Searching CD...'")
    if not moves or moves[0] <= len(ACTIVITY):
        problems.append(f"caret moves told as {moves[:3]!r}, expected a move past {len(ACTIVITY)}")
    if problems:
        print("FAIL: Activity pane after Load CD: " + "; ".join(problems))
        return False
    return True


def main():
    panes = [("Activity pane", ACTIVITY), ("Status pane", STATUS)]
    results = [check(find(named(name), name), name, expected) for name, expected in panes]
    held_window_takes_no_command()
    results.append(check_announcements())
    find(named("Disc state: CD Loaded"), "disc state 'CD Loaded'")
    exit_with_disc_loaded()
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()
