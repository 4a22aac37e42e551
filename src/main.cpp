#include "ui/Splash.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Ties the windows to the desktop's menu entry, which carries the name and the icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.palvo.Palvo"));
    Splash splash;
    if (!splash.load())
        return 1;
    splash.show();
    return app.exec();
}
