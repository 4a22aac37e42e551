// A disc folder on a file system that stops answering, as a network share does whose server
// has gone: Load CD and Play give up after their limit and take their failure paths, the window
// paints meanwhile, a command chosen meanwhile waits for the command to end, the next command
// works, and the thread left in the file system ends by itself once the share is gone.

#include "disc/DiscQuery.h"
#include "support/Controls.h"
#include "support/MirrorFolder.h"
#include "support/RecordingDevice.h"
#include "support/TestSupport.h"
#include "ui/ConsolePane.h"
#include "ui/Form1.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QByteArray header = QByteArray("SEGA SEGASATURN ").repeated(16);
// The limit, and what a busy machine may add to it before the failure shows.
constexpr qint64 kLimitMs = std::chrono::milliseconds(DiscQuery::kLongestWait).count();
constexpr qint64 kLateMs = 3000;

using TestSupport::threads;

bool writeImage(const QString& folder) {
    QFile file(folder + QStringLiteral("/game.bin"));
    return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) && file.write(header) == header.size();
}

// Counts the window's paint events that come while a command is under way.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window) : m_window(window) { window->installEventFilter(this); }
    bool commandUnderWay = false;
    int paintedMeanwhile = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Paint && commandUnderWay)
            ++paintedMeanwhile;
        return false;
    }

private:
    QWidget* m_window;
};
} // namespace

class UnansweringDiscTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void loadCdGivesUp();
    void playGivesUp();

private:
    // While the command waits: the window is asked to paint, and item is chosen, as the
    // accessibility bus would choose it.
    void meanwhile(Form1& w, const char* item);

    QTemporaryDir m_root;
    std::unique_ptr<MirrorFolder> m_share;
    std::shared_ptr<QStringList> m_commands = std::make_shared<QStringList>();
    // The threads there were before the disc stopped answering.
    int m_threadsBefore = 0;
};

void UnansweringDiscTest::init() {
    QVERIFY(m_root.isValid());
    QVERIFY(writeImage(m_root.filePath(QStringLiteral("share"))));
    QVERIFY(writeImage(m_root.filePath(QStringLiteral("local"))));
    m_share = std::make_unique<MirrorFolder>(m_root.filePath(QStringLiteral("share")));
    if (m_share->error().contains(QLatin1String("needs")))
        QSKIP(qPrintable(m_share->error()));
    QVERIFY2(m_share->error().isEmpty(), qPrintable(m_share->error()));
    m_commands->clear();
}

void UnansweringDiscTest::cleanup() {
    // The share's connection is lost: what waited for it fails, and its thread ends by itself.
    if (m_share)
        m_share->cutOff();
    QVERIFY(DiscQuery::endThreadsLeftBehind(std::chrono::seconds(10)));
    QTRY_VERIFY2(threads() <= m_threadsBefore, qPrintable(QString::number(threads())));
    m_share.reset();
}

void UnansweringDiscTest::meanwhile(Form1& w, const char* item) {
    QTimer::singleShot(0, &w, [&w, item] {
        w.update();
        control<QAction>(&w, item)->trigger();
    });
}

void UnansweringDiscTest::loadCdGivesUp() {
    Form1 w(std::make_unique<RecordingDevice>(m_commands));
    w.setCDPath(m_share->path() + QLatin1Char('/'));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    PaintWatch watch(&w);
    TestSupport::SeenBox box;
    TestSupport::answerNextBox(&box);

    m_threadsBefore = threads();
    m_share->stopAnswering();
    meanwhile(w, "mnuFileLoad");
    QElapsedTimer took;
    took.start();
    watch.commandUnderWay = true;
    control<QAction>(&w, "mnuFileLoad")->trigger();
    watch.commandUnderWay = false;

    // The error step, once, after the limit: the Load CD chosen meanwhile has not run yet.
    QVERIFY2(took.elapsed() >= kLimitMs && took.elapsed() < kLimitMs + kLateMs,
             qPrintable(QStringLiteral("Load CD took %1 ms").arg(took.elapsed())));
    // Were the program to end now, it would find the question still held by the share.
    QVERIFY(!DiscQuery::endThreadsLeftBehind(std::chrono::milliseconds(0)));
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("Please insert the CD and try again."));
    QCOMPARE(control<ConsolePane>(&w, "Text1")->text(), QStringLiteral("\r\n\r\nSearching CD...\r\nError"));
    QCOMPARE(control<ConsolePane>(&w, "Text2")->text(),
             QStringLiteral("\r\n\r\nSCU -->CDLOAD\r\nSCU -->FAIL"));
    QCOMPARE(panelText(&w, 1), QStringLiteral("Idle..."));
    QCOMPARE(panelText(&w, 2), QStringLiteral("No CD Loaded"));
    QVERIFY(watch.paintedMeanwhile > 0);

    // Then the Load CD chosen meanwhile runs, on a disc that answers.
    w.setCDPath(m_root.filePath(QStringLiteral("local/")));
    QTRY_COMPARE(panelText(&w, 2), QStringLiteral("CD Loaded"));
    QVERIFY(control<ConsolePane>(&w, "Text1")->text().endsWith(QStringLiteral("local/game.bin...done")));
    QVERIFY(m_commands->isEmpty());
}

void UnansweringDiscTest::playGivesUp() {
    Form1 w(std::make_unique<RecordingDevice>(m_commands));
    w.setCDPath(m_share->path() + QLatin1Char('/'));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    control<QAction>(&w, "mnuFileLoad")->trigger();
    QCOMPARE(panelText(&w, 2), QStringLiteral("CD Loaded"));
    control<ConsolePane>(&w, "Text1")->clear();
    control<ConsolePane>(&w, "Text2")->clear();
    PaintWatch watch(&w);

    m_threadsBefore = threads();
    m_share->stopAnswering();
    meanwhile(w, "mnuFileULoad");
    QElapsedTimer took;
    took.start();
    watch.commandUnderWay = true;
    control<QAction>(&w, "mnuFilePlay")->trigger();
    watch.commandUnderWay = false;

    // The disc does not answer, so it cannot be the one loaded: Play's mismatch.
    QVERIFY2(took.elapsed() >= kLimitMs && took.elapsed() < kLimitMs + kLateMs,
             qPrintable(QStringLiteral("Play took %1 ms").arg(took.elapsed())));
    // Were the program to end now, it would find the question still held by the share.
    QVERIFY(!DiscQuery::endThreadsLeftBehind(std::chrono::milliseconds(0)));
    const QString activity = QStringLiteral("\r\nCD does not match loaded info!\r\nUnloading...done");
    const QString status = QStringLiteral("\r\nSCU -->CDPLAY\r\nSCU -->FAIL");
    QCOMPARE(control<ConsolePane>(&w, "Text1")->text(), activity);
    QCOMPARE(control<ConsolePane>(&w, "Text2")->text(), status);
    QCOMPARE(panelText(&w, 2), QStringLiteral("No CD Loaded"));
    QVERIFY(watch.paintedMeanwhile > 0);

    // The Unload chosen meanwhile is chosen again, and no longer offered: it does nothing. The
    // next Load CD works.
    w.setCDPath(m_root.filePath(QStringLiteral("local/")));
    control<QAction>(&w, "mnuFileLoad")->trigger();
    QCOMPARE(panelText(&w, 2), QStringLiteral("CD Loaded"));
    QVERIFY(control<ConsolePane>(&w, "Text1")
                ->text()
                .startsWith(activity + QStringLiteral("\r\n\r\nSearching CD...")));
    QVERIFY(control<ConsolePane>(&w, "Text1")->text().endsWith(QStringLiteral("local/game.bin...done")));
    QVERIFY(!control<ConsolePane>(&w, "Text2")->text().contains(QStringLiteral("System -->GO")));
    QVERIFY(m_commands->isEmpty());
}

QTEST_MAIN(UnansweringDiscTest)
#include "tst_unanswering_disc.moc"
