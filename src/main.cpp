#include "ui/Splash.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Ties the windows to the desktop's menu entry, which carries the name and the icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.palvo.Palvo"));
    // The splash releases itself once it has handed over to the main window.
    auto* splash = new Splash;
    if (!splash->load()) {
        delete splash;
        return 1;
    }
    splash->show();
    return app.exec();
}
