/*
 * Builds a real main window over a device whose operations do nothing, fills its activity pane to
 * a requested size, and hands the same window out again whenever that size is asked for. The
 * constructor loads, shows, fills and then marks, so the marked text includes whatever start-up
 * wrote. Benchmarks write through the form and call rewind() between measurements, which puts the
 * marked text back once enough has been added.
 */
#include "BenchWindow.h"

#include "Fixtures.h"

#include "cdaudio/playback/CdAudioDevice.h"
#include "ui/pane/ConsolePane.h"
#include "ui/windows/Form1.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdlib>
#include <iostream>
#include <map>

namespace {
class SilentDevice : public CdAudioDevice {
public:
    void open(const DiscPlace&) override {}
    void play() override {}
    void stop() override {}
    void close() override {}
};

// A copy of its own, so that the pane's next write does not have to copy the text it shares.
QString copyOf(const QString& text) {
    return QStringView(text).toString();
}
} // namespace

// Adds whole sessions until the size is reached: a request for 1 character gives one session of
// 215, and a request for 0 gives an empty string.
QString consoleLines(qsizetype characters) {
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
    // The size is tested only between sessions, so the text can overshoot by almost one session;
    // the spare 512 characters take that without a reallocation.
    lines.reserve(characters + 512);
    while (lines.size() < characters) {
        for (const QString& line : session)
            lines += lineBreak + line;
    }
    return lines;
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
    // Shown first: a pane counts its rows at its own width.
    m_form->show();
    settle();
    if (activityCharacters > 0)
        m_form->ConsoleWrite(consoleLines(activityCharacters), ActivityAppend);
    settle();
    mark();
}

BenchWindow::~BenchWindow() = default;

ConsolePane& BenchWindow::activityPane() const {
    return *m_form->findChild<ConsolePane*>(QStringLiteral("Text1"));
}

ConsolePane& BenchWindow::statusPane() const {
    return *m_form->findChild<ConsolePane*>(QStringLiteral("Text2"));
}

void BenchWindow::mark() {
    m_activity = copyOf(activityPane().text());
    m_status = copyOf(statusPane().text());
}

// Small growth is left in place: after an empty mark up to 65536 characters may pile up, and with
// 100 MB marked about a million, so the costly refill stays rare.
void BenchWindow::rewind() {
    const qsizetype grown =
        activityPane().text().size() - m_activity.size() + statusPane().text().size() - m_status.size();
    if (grown <= std::max<qsizetype>(64 * 1024, (m_activity.size() + m_status.size()) / 100))
        return;
    for (auto [pane, text] : {std::pair(&activityPane(), &m_activity), std::pair(&statusPane(), &m_status)}) {
        pane->clear();
        pane->appendText(*text);
    }
    m_form->ConsoleWrite(QString(), ActivityAppend);
    settle();
}

void BenchWindow::settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

BenchWindow& benchWindow(qsizetype activityCharacters) {
    static std::map<qsizetype, BenchWindow*> windows;
    // A reference to the map's slot, so the assignment below stores the window. The map does not
    // own it: the pointer holds only until releaseFixtures().
    BenchWindow*& window = windows[activityCharacters];
    if (!window)
        window = &fixture<BenchWindow>(activityCharacters);
    return *window;
}
