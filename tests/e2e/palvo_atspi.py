"""Palvo as a screen reader reaches it over the accessibility bus: its objects found by name and
role, its menu items and buttons pressed through their action, and the start-up report that its
two panes hold. Shared by the end-to-end scripts that drive Palvo this way."""

import sys
import time

import pyatspi

ACTIVITY = "\n".join([
    "Init...",
    "Saturn Control Unit (SCU)...done",
    "SH2 emulation...done",
    "VDP 1...done",
    "VDP 2...done",
    "Sound...done",
])
STATUS = "\n".join([
    "Init...",
    "SCU communication -->GO",
    "SH2 communication -->FAIL",
    "VDP 1 communication -->GO",
    "VDP 2 communication -->GO",
    "Sound communication -->GO",
    "WARNING:  There was 1 failure during initialization!",
])


def fail(message):
    sys.exit(f"FAIL: {message}")


def named(name, role=None):
    """Matches an object by its name, and by its role when one is given."""
    return lambda node: node is not None and node.name == name and (role is None or node.getRole() == role)


def search(predicate, root=None):
    """The first object that matches, in the given object or in any application; None if none."""
    roots = [root] if root is not None else [app for app in pyatspi.Registry.getDesktop(0) if app is not None]
    for each in roots:
        found = pyatspi.findDescendant(each, predicate)
        if found is not None:
            return found
    return None


def wait_until(condition, seconds, what):
    """Waits for the bus to tell that the condition holds, asking again every 50 ms."""
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            fail(f"{what}, after {seconds} s")
        time.sleep(0.05)


def find(predicate, what, root=None, seconds=30):
    return wait_until(lambda: search(predicate, root), seconds, f"no {what} on the accessibility bus")


def windows():
    """The names of the program's windows, as its application object lists them."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Palvo":
            return [window.name for window in app if window is not None]
    return []


def press(node, what):
    """Runs the object's first action, as a screen reader's "press"; returns how long it took."""
    action = node.queryAction()
    if action.nActions < 1:
        fail(f"{what} has no action")
    started = time.monotonic()
    action.doAction(0)
    return time.monotonic() - started


def press_item(caption):
    """Presses a menu item of the main window by its caption."""
    return press(find(named(caption, pyatspi.ROLE_MENU_ITEM), f"menu item {caption!r}"), f"menu item {caption!r}")


def enabled(node):
    """Whether the object reads as one the user can work."""
    states = node.getState()
    return states.contains(pyatspi.STATE_ENABLED) and states.contains(pyatspi.STATE_SENSITIVE)


def held_window_takes_no_command():
    """CD options, then About, each opened over the bus and closed by its button: while it holds
    the main window, Load CD, Exit and About read as not enabled, and pressing them runs nothing;
    once it has closed they read as enabled again. Call it with no disc loaded."""
    captions = ("Load CD", "Exit", "About Palvo...")
    for opener, window, button in (("CD-Rom", "CD Options", "Done"), ("About Palvo...", "About Palvo", "OK")):
        press_item(opener)
        wait_until(lambda: window in windows(), 10, f"{opener} did not open {window!r}: {windows()}")
        shown = find(lambda node: named(window)(node) and node.getState().contains(pyatspi.STATE_SHOWING),
                     f"window {window!r} shown")
        for caption in captions:
            item = find(named(caption, pyatspi.ROLE_MENU_ITEM), f"menu item {caption!r}")
            if enabled(item):
                fail(f"with {window!r} open, {caption!r} reads as enabled")
            press(item, f"menu item {caption!r}")
        press(find(named(button, pyatspi.ROLE_PUSH_BUTTON), f"{button} in {window!r}", root=shown), button)
        # The presses came before the button's, and so were handled first: what they ran shows now.
        wait_until(lambda: window not in windows(), 10, f"{button} did not close {window!r}: {windows()}")
        if windows() != ["Palvo - Sega Saturn Emulator"]:
            fail(f"with {window!r} open, the presses opened {windows()}")
        find(named("Disc state: No CD Loaded"), f"disc state 'No CD Loaded' after the presses with {window!r} open",
             seconds=2)
        for caption in captions:
            item = find(named(caption, pyatspi.ROLE_MENU_ITEM), f"menu item {caption!r}")
            wait_until(lambda: enabled(item), 10, f"{caption!r} does not read as enabled once {window!r} closed")


def exit_with_disc_loaded():
    """File > Exit with a disc loaded: the press comes back within a second, and the question is
    then open; Yes, pressed the same way, answers it."""
    took = press_item("Exit")
    if took >= 1:
        fail(f"the press on Exit took {took:.1f} s to come back")
    box = find(lambda node: named("Exit")(node) and node.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG),
               "question box 'Exit'", seconds=10)
    find(named("A game is loaded.  Are you sure?"), "question in the box", root=box)
    press(find(named("Yes", pyatspi.ROLE_PUSH_BUTTON), "Yes button", root=box), "Yes")
