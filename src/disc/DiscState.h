#pragma once

// The three disc states, which the game disc's owner holds and the main window shows: the
// enabling of the File menu's disc items and the status bar's first two panels.
enum class DiscState { NoDisc, DiscLoaded, Playing };
