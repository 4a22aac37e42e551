#include "ui/ShellExecute.h"

#include <QWidget>

#include <windows.h>

#include <shellapi.h>

namespace Shell {

bool execute(QWidget* owner, const char* operation, const char* file, const char* parameters,
             const char* directory, int showCommand) {
    const HWND window = owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
    const HINSTANCE result = ShellExecuteA(window, operation, file, parameters, directory, showCommand);
    // The shell reports success with a value above 32 and its errors with 32 or less.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace Shell
