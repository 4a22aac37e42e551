#pragma once

class QWidget;

// The desktop shell's opener, shaped like the Windows shell's ShellExecuteA: it performs an
// operation on a file with the program that the desktop associates with the file's type, and
// returns at once without waiting for that program. Strings are single-byte, in the
// platform's file-name encoding (QFile::encodeName); operation and parameters may be null,
// a null operation meaning the type's default action.
namespace Shell {

// SW_SHOWNORMAL: the program opens in a normal window.
inline constexpr int showNormal = 1;

// True when the shell took the request; what the opened program then does is its own affair.
bool execute(QWidget* owner, const char* operation, const char* file, const char* parameters,
             const char* directory, int showCommand);

} // namespace Shell
