// A disc folder on a file system that answers late, as a drive does that spins up, or stops
// answering, as a network share does whose server has gone. A disc that answers within the limit
// loads and plays; one that never answers makes Load CD give up after its limit and take its
// error step, once. Meanwhile the window paints, shows the wait cursor once the wait is one the
// user notices, and keeps what is chosen through the accessibility bus until the command has
// ended; the next command works, and the thread left in the file system ends by itself once the
// share is gone.

#include "disc/DiscQuery.h"
#include "files/ThreadsLeftBehind.h"
#include "support/Controls.h"
#include "support/MirrorFolder.h"
#include "support/RecordingDevice.h"
#include "support/TestSupport.h"
#include "ui/pane/ConsolePane.h"
#include "ui/windows/Form1.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QByteArray header = QByteArray("SEGA SEGASATURN ").repeated(16);
// The limit, and what a busy machine may add to it before the failure shows (3.3 s was seen
// under load).
constexpr qint64 kLimitMs = std::chrono::milliseconds(DiscQuery::kLongestWait).count();
constexpr qint64 kLateMs = 8000;
constexpr qint64 kNoticeableMs = std::chrono::milliseconds(DiscQuery::kNoticeableWait).count();
// A drive that takes this long to spin up is well within the limit.
constexpr int kSpinUpMs = 8000;
// Late enough that a limit counted for each question, not for the whole command, would show:
// it would end this much after the limit, beyond what a busy machine may add.
constexpr int kFirstAnswerMs = 10000;
static_assert(kFirstAnswerMs > kLateMs);

using TestSupport::threads;

bool writeImage(const QString& folder) {
    QFile file(folder + QStringLiteral("/game.bin"));
    return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) && file.write(header) == header.size();
}

bool waitCursorShown() {
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Presses a menu item through its accessibility interface, as a screen reader does over the bus.
void pressOverTheBus(QAction* item) {
    QAccessible::queryAccessibleInterface(item)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
}

// While a command is under way: asks the window to paint every 100 ms, as the desktop does when
// it is uncovered, and notes for each paint whether the wait cursor was shown, and when.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window) : m_window(window) {
        window->installEventFilter(this);
        m_repaint.setInterval(100);
        connect(&m_repaint, &QTimer::timeout, window, qOverload<>(&QWidget::update));
    }
    void commandStarts() {
        m_clock.start();
        m_repaint.start();
        m_window->update();
    }
    void commandEnded() { m_repaint.stop(); }

    int paintedMeanwhile = 0;
    int paintedWithWaitCursor = 0;
    // The earliest a paint showed the wait cursor, counted from the command's start.
    qint64 waitCursorFirstMs = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window || event->type() != QEvent::Paint || !m_repaint.isActive())
            return false;
        ++paintedMeanwhile;
        if (waitCursorShown()) {
            ++paintedWithWaitCursor;
            if (waitCursorFirstMs < 0)
                waitCursorFirstMs = m_clock.elapsed();
        }
        return false;
    }

private:
    QWidget* m_window;
    QTimer m_repaint;
    QElapsedTimer m_clock;
};
} // namespace

class UnansweringDiscTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void slowDiscLoadsAndPlays();
    void silentDiscFailsOnceAfterTheLimit();
    void silentDiscAtPlayUnloadsOnce();

private:
    // The window on the share, shown.
    std::unique_ptr<Form1> windowOnTheShare();
    // Once the command has started: item is pressed over the accessibility bus.
    void pressMeanwhile(Form1& w, const char* item);
    // Runs command while the share spins up, with item meanwhile pressed over the bus.
    void runWhileSpinningUp(Form1& w, const char* command, const char* meanwhile);
    // Checks what the watch saw of a command that waited longer than the user notices.
    static void checkWaitShown(const PaintWatch& watch);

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
    QVERIFY(ThreadsLeftBehind::endAll(std::chrono::seconds(10)));
    QTRY_VERIFY2(threads() <= m_threadsBefore, qPrintable(QString::number(threads())));
    m_share.reset();
    QVERIFY(!QGuiApplication::overrideCursor());
}

std::unique_ptr<Form1> UnansweringDiscTest::windowOnTheShare() {
    auto w = std::make_unique<Form1>(std::make_unique<RecordingDevice>(m_commands));
    w->setCDPath(m_share->path() + QLatin1Char('/'));
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    m_threadsBefore = threads();
    return w;
}

void UnansweringDiscTest::pressMeanwhile(Form1& w, const char* item) {
    QTimer::singleShot(0, &w, [&w, item] { pressOverTheBus(control<QAction>(&w, item)); });
}

void UnansweringDiscTest::checkWaitShown(const PaintWatch& watch) {
    QVERIFY(watch.paintedMeanwhile > 0);
    QVERIFY(watch.paintedWithWaitCursor > 0);
    QVERIFY2(watch.waitCursorFirstMs >= kNoticeableMs, qPrintable(QString::number(watch.waitCursorFirstMs)));
    QVERIFY(!QGuiApplication::overrideCursor());
}

// A drive that spins up for 8 s before it answers, at Load CD and again at Play: both wait for
// it, the window painting with the wait cursor, and run their normal steps. What is pressed over
// the bus meanwhile, the halt toggle as any other item, runs once the command has ended.
void UnansweringDiscTest::slowDiscLoadsAndPlays() {
    std::unique_ptr<Form1> w = windowOnTheShare();
    QVERIFY(w);
    QAction* halt = control<QAction>(w, "mnuDebugHalt");

    runWhileSpinningUp(*w, "mnuFileLoad", "mnuDebugHalt");
    QCOMPARE(panelText(w, 2), QStringLiteral("CD Loaded"));
    QVERIFY(control<ConsolePane>(w, "Text1")->text().endsWith(QStringLiteral("game.bin...done")));
    QVERIFY(halt->isChecked());
    QTRY_VERIFY(!halt->isChecked());

    runWhileSpinningUp(*w, "mnuFilePlay", "mnuFileULoad");
    QCOMPARE(panelText(w, 1), QStringLiteral("Playing..."));
    QVERIFY(control<ConsolePane>(w, "Text1")->text().endsWith(QStringLiteral("\r\nLoading music...done")));
    QCOMPARE(*m_commands, (QStringList{"Open", "Play"}));
    QTRY_COMPARE(*m_commands, (QStringList{"Open", "Play", "Stop", "Close"}));
    QCOMPARE(panelText(w, 2), QStringLiteral("No CD Loaded"));
    QVERIFY(!halt->isChecked());
}

void UnansweringDiscTest::runWhileSpinningUp(Form1& w, const char* command, const char* meanwhile) {
    QTimer spunUp;
    spunUp.setSingleShot(true);
    spunUp.setTimerType(Qt::PreciseTimer);
    connect(&spunUp, &QTimer::timeout, this, [this] { m_share->answerAgain(); });
    PaintWatch watch(&w);
    m_share->stopAnswering();
    spunUp.start(kSpinUpMs);
    pressMeanwhile(w, meanwhile);
    QElapsedTimer took;
    took.start();
    watch.commandStarts();
    control<QAction>(&w, command)->trigger();
    watch.commandEnded();
    QVERIFY2(took.elapsed() >= kSpinUpMs && took.elapsed() < kLimitMs,
             qPrintable(QStringLiteral("%1 took %2 ms").arg(command).arg(took.elapsed())));
    checkWaitShown(watch);
}

// A share that answers its first question late, after 5 s, and then never answers again: Load
// CD takes its error step once, when the limit of the whole command has passed, the window
// painting with the wait cursor meanwhile. The Load CD pressed meanwhile runs afterwards.
void UnansweringDiscTest::silentDiscFailsOnceAfterTheLimit() {
    // The image is the name the share never answers for.
    m_share =
        std::make_unique<MirrorFolder>(m_root.filePath(QStringLiteral("share")), QStringLiteral("game.bin"));
    QVERIFY2(m_share->error().isEmpty(), qPrintable(m_share->error()));
    std::unique_ptr<Form1> w = windowOnTheShare();
    QVERIFY(w);
    PaintWatch watch(w.get());
    TestSupport::SeenBox box;
    TestSupport::answerNextBox(&box);
    QTimer answersOnce;
    answersOnce.setSingleShot(true);
    answersOnce.setTimerType(Qt::PreciseTimer);
    connect(&answersOnce, &QTimer::timeout, this, [this] { m_share->answerAgain(); });

    m_share->stopAnswering();
    answersOnce.start(kFirstAnswerMs);
    pressMeanwhile(*w, "mnuFileLoad");
    QElapsedTimer took;
    took.start();
    watch.commandStarts();
    control<QAction>(w, "mnuFileLoad")->trigger();
    watch.commandEnded();

    // The error step, once, after the limit: the Load CD pressed meanwhile has not run yet.
    QVERIFY2(took.elapsed() >= kLimitMs && took.elapsed() < kLimitMs + kLateMs,
             qPrintable(QStringLiteral("Load CD took %1 ms").arg(took.elapsed())));
    // Were the program to end now, it would find the question still held by the share.
    QVERIFY(!ThreadsLeftBehind::endAll(std::chrono::milliseconds(0)));
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("Please insert the CD and try again."));
    QCOMPARE(control<ConsolePane>(w, "Text1")->text(),
             QStringLiteral("\r\n\r\nSearching CD...\r\nCD Volume:  [No Name]\r\nError"));
    QCOMPARE(control<ConsolePane>(w, "Text2")->text(),
             QStringLiteral("\r\n\r\nSCU -->CDLOAD\r\nSCU -->FAIL"));
    QCOMPARE(panelText(w, 1), QStringLiteral("Idle..."));
    QCOMPARE(panelText(w, 2), QStringLiteral("No CD Loaded"));
    checkWaitShown(watch);

    // Then the Load CD pressed meanwhile runs, on a disc that answers.
    w->setCDPath(m_root.filePath(QStringLiteral("local/")));
    QTRY_COMPARE(panelText(w, 2), QStringLiteral("CD Loaded"));
    QVERIFY(control<ConsolePane>(w, "Text1")->text().endsWith(QStringLiteral("local/game.bin...done")));
    QVERIFY(m_commands->isEmpty());
}

// A disc loaded from a share that then stops answering: Play cannot find the disc it loaded, so
// once the limit has passed it takes the mismatch step, once, and unloads. The Unload pressed
// meanwhile is no longer offered when it runs, and the next Load CD works.
void UnansweringDiscTest::silentDiscAtPlayUnloadsOnce() {
    std::unique_ptr<Form1> w = windowOnTheShare();
    QVERIFY(w);
    control<QAction>(w, "mnuFileLoad")->trigger();
    QCOMPARE(panelText(w, 2), QStringLiteral("CD Loaded"));
    const QString activityBefore = control<ConsolePane>(w, "Text1")->text();
    const QString statusBefore = control<ConsolePane>(w, "Text2")->text();
    PaintWatch watch(w.get());

    m_share->stopAnswering();
    pressMeanwhile(*w, "mnuFileULoad");
    QElapsedTimer took;
    took.start();
    watch.commandStarts();
    control<QAction>(w, "mnuFilePlay")->trigger();
    watch.commandEnded();

    QVERIFY2(took.elapsed() >= kLimitMs && took.elapsed() < kLimitMs + kLateMs,
             qPrintable(QStringLiteral("Play took %1 ms").arg(took.elapsed())));
    // Were the program to end now, it would find the question still held by the share.
    QVERIFY(!ThreadsLeftBehind::endAll(std::chrono::milliseconds(0)));
    const QString activity = QStringLiteral("\r\nCD does not match loaded info!\r\nUnloading...done");
    QCOMPARE(control<ConsolePane>(w, "Text1")->text(), activityBefore + activity);
    QCOMPARE(control<ConsolePane>(w, "Text2")->text(),
             statusBefore + QStringLiteral("\r\nSCU -->CDPLAY\r\nSCU -->FAIL"));
    QCOMPARE(panelText(w, 2), QStringLiteral("No CD Loaded"));
    checkWaitShown(watch);

    w->setCDPath(m_root.filePath(QStringLiteral("local/")));
    control<QAction>(w, "mnuFileLoad")->trigger();
    QCOMPARE(panelText(w, 2), QStringLiteral("CD Loaded"));
    QVERIFY(control<ConsolePane>(w, "Text1")->text().startsWith(activityBefore + activity));
    QVERIFY(control<ConsolePane>(w, "Text1")->text().endsWith(QStringLiteral("local/game.bin...done")));
    QVERIFY(m_commands->isEmpty());
}

QTEST_MAIN(UnansweringDiscTest)
#include "tst_unanswering_disc.moc"
