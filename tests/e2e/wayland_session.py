"""Works Palvo under a Wayland compositor through the accessibility bus alone, as a screen reader
does, since the compositor has no keyboard or mouse here: the start-up report in both panes,
File > Load CD of the sample disc, CD options opened and closed by Done, About opened and
closed by OK, and File > Exit, whose question Yes answers."""

import pyatspi

from palvo_atspi import ACTIVITY, STATUS, exit_with_disc_loaded, find, named, press, press_item, wait_until, windows


def read(pane_name, expected):
    pane = find(named(pane_name), pane_name)
    text = pane.queryText()
    wait_until(lambda: text.getText(0, -1) == expected, 10,
               f"the {pane_name} reads {text.getText(0, -1)!r}, expected {expected!r}")


def open_and_close(item, window, button):
    """Opens a window by its menu item and closes it by its one button."""
    press_item(item)
    wait_until(lambda: window in windows(), 10, f"{item} did not open {window!r}: {windows()}")
    shown = find(lambda node: named(window)(node) and node.getState().contains(pyatspi.STATE_SHOWING),
                 f"window {window!r} shown")
    press(find(named(button, pyatspi.ROLE_PUSH_BUTTON), f"{button} in {window!r}", root=shown), button)
    wait_until(lambda: window not in windows(), 10, f"{button} did not close {window!r}: {windows()}")


def main():
    read("Activity pane", ACTIVITY)
    read("Status pane", STATUS)

    press_item("Load CD")
    find(named("Disc state: CD Loaded"), "disc state 'CD Loaded'", seconds=10)
    activity = find(named("Activity pane"), "Activity pane").queryText()
    wait_until(lambda: "\nLoading sample-disc/palvo-sample (Track 1).bin...done" in activity.getText(0, -1), 10,
               f"Load CD wrote {activity.getText(0, -1)!r}")

    open_and_close("CD-Rom", "CD Options", "Done")
    open_and_close("About Palvo...", "About Palvo", "OK")
    exit_with_disc_loaded()


if __name__ == "__main__":
    main()
