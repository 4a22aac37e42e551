#pragma once

#include <QStringList>

#include <optional>

// What Palvo answers on its command line instead of starting: its usage, its version, or the
// one word it does not know. Qt's own options (-platform, -style and the like) are left to Qt.
struct CommandLineAnswer {
    int exitCode = 0;
    QString output;
    QString error;
};

// Nothing when Palvo is to start as it always does: no arguments, or Qt's options alone.
std::optional<CommandLineAnswer> answerCommandLine(const QStringList& arguments);
