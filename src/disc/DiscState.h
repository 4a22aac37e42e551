#pragma once

// The three disc states. No variable holds the state: the enabling of the File menu's disc
// items and the status bar's first two panels show it.
enum class DiscState { NoDisc, DiscLoaded, Playing };
