#pragma once

#include "core/ConsoleMode.h"

#include <QString>

// The two console panes as the program's scripts see them: the one operation that writes them.
class Console {
public:
    virtual ~Console() = default;

    virtual void ConsoleWrite(const QString& text, ConsoleMode mode) = 0;
};
