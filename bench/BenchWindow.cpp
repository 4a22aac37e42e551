#include "BenchWindow.h"

#include "disc/CdAudioDevice.h"
#include "ui/ConsolePane.h"
#include "ui/Form1.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdlib>
#include <iostream>

namespace {
class SilentDevice : public CdAudioDevice {
public:
    void open() override {}
    void play() override {}
    void stop() override {}
    void close() override {}
};

int endOf(ConsolePane* pane) {
    return pane->document()->characterCount() - 1;
}

void cutBack(ConsolePane* pane, int end) {
    if (endOf(pane) == end)
        return;
    QTextCursor cursor(pane->document());
    cursor.setPosition(end);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// Adds console lines of the program's own kinds to the pane until it holds at least the given
// number of characters.
void growPane(ConsolePane* pane, qsizetype characters) {
    if (characters == 0)
        return;
    // A session's worth of lines: loads, listings, plays and unloads, 20 characters a line
    // on average.
    const QStringList session = {QString(),
                                 QStringLiteral("Searching CD..."),
                                 QStringLiteral("CD Volume:  SATURN_GAME"),
                                 QStringLiteral("Loading /media/cdrom/game.bin...done"),
                                 QStringLiteral("Loading music...done"),
                                 QStringLiteral("SCU reset...done"),
                                 QStringLiteral("Unloading...done"),
                                 QStringLiteral("171  AB"),
                                 QStringLiteral("CD does not match loaded info!"),
                                 QStringLiteral("Saturn Control Unit (SCU)...done")};
    const QString lineBreak = QStringLiteral("\r\n");
    QString lines;
    lines.reserve(characters + 64);
    while (lines.size() < characters) {
        for (const QString& line : session)
            lines += lineBreak + line;
    }
    pane->appendText(lines);
    pane->moveCaretToEnd();
}
} // namespace

ConsolePane* BenchWindow::pane(const char* name) const {
    return m_form->findChild<ConsolePane*>(QLatin1String(name));
}

BenchWindow::BenchWindow(qsizetype activityCharacters)
    : m_form(std::make_unique<Form1>(std::make_unique<SilentDevice>())) {
    // The window loads the program folder's settings file, as it does at start-up.
    QDir::setCurrent(QStringLiteral(PALVO_PROGRAM_DIR));
    QString failure;
    if (!m_form->load(&failure)) {
        std::cerr << "The main window did not load: " << failure.toStdString() << '\n';
        std::exit(1);
    }
    growPane(pane("Text1"), activityCharacters);
    m_form->show();
    settle();
    mark();
}

BenchWindow::~BenchWindow() = default;

void BenchWindow::mark() {
    m_activityEnd = endOf(pane("Text1"));
    m_statusEnd = endOf(pane("Text2"));
}

int BenchWindow::grownSinceMark() const {
    return endOf(pane("Text1")) - m_activityEnd + endOf(pane("Text2")) - m_statusEnd;
}

void BenchWindow::rewind() {
    cutBack(pane("Text1"), m_activityEnd);
    cutBack(pane("Text2"), m_statusEnd);
    m_form->ConsoleWrite(QString(), ActivityAppend);
    settle();
}

void BenchWindow::settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
