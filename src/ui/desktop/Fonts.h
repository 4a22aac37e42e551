#pragma once

#include <QFont>
#include <QStringList>

namespace Fonts {
// "MS Sans Serif" 8.25 pt regular, the font of every control but the console panes.
QFont control();
// The faces that stand in for "MS Sans Serif" where it is missing, the first one installed taken.
QStringList controlStandIns();
// "Terminal" 6 pt bold in the OEM character set: the console panes.
QFont pane();
// Lays a few characters out in each face, and in the desktop's own. The first time, that reads the system's
// font set and finds the faces that stand in for the classic ones, which takes a while.
void prepare();
} // namespace Fonts
