#include "ui/ShellExecute.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace Shell {

// The freedesktop opener knows one action, the default one, and opens one file in whatever
// window its program chooses; there are no windows to own it and no parameters to pass on.
bool execute(QWidget* owner, const char* operation, const char* file, const char* parameters,
             const char* directory, int showCommand) {
    Q_UNUSED(owner);
    Q_UNUSED(parameters);
    Q_UNUSED(showCommand);
    if (operation && qstrcmp(operation, "open") != 0)
        return false;
    if (!file || !*file)
        return false;
    // A working directory that does not exist here (a drive letter) is passed over rather
    // than making the start fail.
    QString workingDirectory;
    if (directory && QFileInfo(QFile::decodeName(directory)).isDir())
        workingDirectory = QFile::decodeName(directory);
    return QProcess::startDetached(QStringLiteral("xdg-open"), {QFile::decodeName(file)}, workingDirectory);
}

} // namespace Shell
