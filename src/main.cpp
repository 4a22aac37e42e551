#include "ui/Splash.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Splash splash;
    if (!splash.load())
        return 1;
    splash.show();
    return app.exec();
}
