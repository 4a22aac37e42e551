// The least a Qt Widgets program does to show a window. Palvo's start-up time and memory are
// held against it in the same run.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty Qt window"));
    // About the outer size of Palvo's main window, so that both draw as many pixels.
    window.resize(425, 264);
    window.show();
    return app.exec();
}
