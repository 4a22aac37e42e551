#include "core/Version.h"
#include "files/ThreadsLeftBehind.h"
#include "ui/Splash.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Ties the windows to the desktop's menu entry, which carries the name and the icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(palvoAppId));
    // The splash releases itself once it has handed over to the main window.
    auto* splash = new Splash;
    if (!splash->load()) {
        delete splash;
        return 1;
    }
    splash->show();
    const int status = app.exec();
    // The main window has gone, and the CD audio device with it. A reader thread that a drive
    // still holds in a read, or a disc question that a silent mount still holds, would run on
    // while the application and the statics are destroyed: the program then ends without
    // destroying them.
    if (!ThreadsLeftBehind::endAll(std::chrono::seconds(2))) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
