// Palvo's main window as start-up leaves it, and nothing behind it: the same face (size, menu
// bar, console panes, disc strip with its picture and lines, and status bar), made by the same
// code as the main window's, with the start-up report in its panes, but with no splash, no
// settings file, no disc commands and no CD audio device. Palvo's start-up time and memory are
// held against it in the same run, so that what the rows show is what Palvo adds to the window
// it draws. The main window itself cannot be used, since it brings the disc layer and the drive
// and sound-file libraries along.

#include "core/Console.h"
#include "core/UnitReport.h"
#include "core/Version.h"
#include "ui/desktop/Centring.h"
#include "ui/menus/MainMenus.h"
#include "ui/windows/MainWindowLayout.h"

#include <QApplication>
#include <QMainWindow>

namespace {
class SkeletonWindow : public QMainWindow, private Console {
public:
    SkeletonWindow() : m_layout(*this), m_menus(*this) {
        m_layout.setPanelText(3, QStringLiteral("v") + QLatin1String(palvoVersion));
        centreOnScreen(this);
        keepCentredOnShow(this);
        // The report that start-up writes, one write at a time as start-up writes it.
        ConsoleWrite(QStringLiteral("Init..."), ActivityAppend);
        ConsoleWrite(QStringLiteral("Init..."), StatusAppend);
        ConsoleWrite(initSummaryText(writeUnitReport(*this)), StatusNewLine);
    }

private:
    void ConsoleWrite(const QString& text, ConsoleMode mode) override { m_layout.writePane(text, mode); }

    MainWindowLayout m_layout;
    MainMenus m_menus;
};
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(palvoAppId));
    SkeletonWindow window;
    window.show();
    return app.exec();
}
