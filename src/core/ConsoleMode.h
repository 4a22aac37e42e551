#pragma once

#include <QtGlobal>

// How ConsoleWrite adds a text to the panes. Any other value of the 16-bit mode writes nothing.
enum ConsoleMode : qint16 {
    ActivityNewLine = 0,
    ActivityAppend = 1,
    StatusNewLine = 2,
    StatusAppend = 3,
};
