// Palvo's main window as start-up leaves it, and nothing behind it: the same face (size, menu
// bar, console panes, disc strip with its picture and lines, and status bar), made by the same
// code as the main window's, with the start-up report in its panes, but with no splash, no
// settings file, no disc commands and no CD audio device. Palvo's start-up time and memory are
// held against it in the same run, so that what the rows show is what Palvo adds to the window
// it draws. The main window itself cannot be used, since it brings the disc layer and the audio
// libraries along.

#include "core/UnitReport.h"
#include "core/Version.h"
#include "ui/Centring.h"
#include "ui/ConsolePane.h"
#include "ui/MainWindowFace.h"

#include <QApplication>
#include <QMainWindow>

namespace {
class SkeletonWindow : public QMainWindow, private MainWindowFace {
public:
    SkeletonWindow() {
        createFace(*this);
        setPanelText(3, QStringLiteral("v") + QLatin1String(palvoVersion));
        centreOnScreen(this);
        keepCentredOnShow(this);
        writeStartupReport();
    }

private:
    void write(ConsolePane* pane, const QString& text, bool newLine);
    void writeStartupReport();
};

// One write as start-up makes it, followed by the caret going to the end of both panes.
void SkeletonWindow::write(ConsolePane* pane, const QString& text, bool newLine) {
    if (newLine)
        pane->appendLine(text);
    else
        pane->appendText(text);
    Text1->moveCaretToEnd();
    Text2->moveCaretToEnd();
}

// The report that start-up writes, one write at a time as start-up writes it.
void SkeletonWindow::writeStartupReport() {
    write(Text1, QStringLiteral("Init..."), false);
    write(Text2, QStringLiteral("Init..."), false);
    int failures = 0;
    for (const UnitReportRow& row : unitReport) {
        write(Text1, QString::fromLatin1(row.activity), true);
        write(Text2, QString::fromLatin1(row.status), true);
        if (row.countsAsFailure)
            ++failures;
        write(Text2, QString::fromLatin1(row.result), false);
        write(Text1, QStringLiteral("...done"), false);
    }
    write(Text2, initSummaryText(failures), true);
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.palvo.Palvo"));
    SkeletonWindow window;
    window.show();
    return app.exec();
}
