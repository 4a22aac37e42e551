// What the main window does while a disc command waits for a disc that is slow to answer: it
// paints at once, shows the wait cursor once the wait is one the user notices, gives the disc
// the command's whole limit, and keeps the keys and clicks that come meanwhile until the command
// has ended, then handles them in their order.

#include "files/ThreadsLeftBehind.h"
#include "support/Controls.h"
#include "support/MirrorFolder.h"
#include "support/RecordingDevice.h"
#include "ui/pane/ConsolePane.h"
#include "ui/windows/Form1.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {
// The program's own figures, written out: a test that read them from the program would move
// with them. A wait the user notices, when the wait cursor is due.
constexpr qint64 kNoticeableMs = 500;
// What one disc command may wait for the disc, all its questions together.
constexpr qint64 kLimitMs = 20000;
// A drive this slow to spin up is well within the limit.
constexpr int kSpinUpMs = 15000;
// What a busy machine may add to the moment the wait cursor is due; a cursor that came as late
// as 5 s would be well past it.
constexpr qint64 kCursorLateMs = 2000;

// What the user does while Load CD waits.
enum class Meanwhile { PaneKey, MenuAccessKey, MenuTitleClick, ItemShortcut };

// A disc folder holding an image, its header and little more.
bool writeImage(const QString& folder) {
    QFile image(folder + QStringLiteral("/game.bin"));
    return QDir().mkpath(folder) && image.open(QIODevice::WriteOnly) &&
           image.write(QByteArray(256, 'S')) == 256;
}

bool waitCursorShown() {
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Watches the window from inside a command's wait: when it first painted and when the wait
// cursor first showed, counted from the command's start, and whether something the test names
// happened meanwhile.
class WaitWatch : public QObject {
public:
    explicit WaitWatch(QWidget* window, std::function<bool()> happened = {})
        : m_window(window), m_happened(std::move(happened)) {
        window->installEventFilter(this);
        m_look.setInterval(5);
        connect(&m_look, &QTimer::timeout, this, [this] { look(); });
    }
    void commandStarts() {
        m_clock.start();
        m_look.start();
        m_window->update();
    }
    void commandEnded() {
        look();
        m_look.stop();
    }
    // Looks now, as well as every few milliseconds.
    void look() {
        if (waitCursorShown() && waitCursorFirstMs < 0)
            waitCursorFirstMs = m_clock.elapsed();
        if (m_happened && m_happened())
            happenedMeanwhile = true;
    }

    qint64 firstPaintMs = -1;
    qint64 waitCursorFirstMs = -1;
    bool happenedMeanwhile = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_look.isActive() && firstPaintMs < 0)
            firstPaintMs = m_clock.elapsed();
        return false;
    }

private:
    QWidget* m_window;
    std::function<bool()> m_happened;
    QTimer m_look;
    QElapsedTimer m_clock;
};
} // namespace

Q_DECLARE_METATYPE(Meanwhile)

class DiscWaitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void slowDriveLoadsWithinTheLimit();
    void inputMeanwhileIsHandledAfterTheCommand_data();
    void inputMeanwhileIsHandledAfterTheCommand();
    void shortcutMeanwhileOfAnItemTheCommandOffers();

private:
    // The window on a share that mirrors folder, shown with the keyboard.
    std::unique_ptr<Form1> windowOnTheShare(const QString& folder);

    QTemporaryDir m_root;
    std::unique_ptr<MirrorFolder> m_share;
    std::shared_ptr<QStringList> m_commands = std::make_shared<QStringList>();
};

void DiscWaitTest::cleanup() {
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (m_share)
        m_share->cutOff();
    QVERIFY(ThreadsLeftBehind::endAll(std::chrono::seconds(10)));
    m_share.reset();
    QVERIFY(!QGuiApplication::overrideCursor());
}

std::unique_ptr<Form1> DiscWaitTest::windowOnTheShare(const QString& folder) {
    if (!m_root.isValid() || !QDir().mkpath(m_root.filePath(folder)))
        return nullptr;
    m_share = std::make_unique<MirrorFolder>(m_root.filePath(folder));
    if (!m_share->error().isEmpty())
        return nullptr;
    m_commands->clear();
    auto w = std::make_unique<Form1>(std::make_unique<RecordingDevice>(m_commands));
    w->setCDPath(m_share->path() + QLatin1Char('/'));
    w->show();
    if (!QTest::qWaitForWindowActive(w.get()))
        return nullptr;
    return w;
}

#define REQUIRE_SHARE(w)                                                                                     \
    do {                                                                                                     \
        if (!(w) && m_share && m_share->error().contains(QLatin1String("needs")))                            \
            QSKIP(qPrintable(m_share->error()));                                                             \
        QVERIFY2((w), m_share ? qPrintable(m_share->error()) : "no share");                                  \
    } while (false)

// A drive that takes 15 s to spin up: Load CD waits for it, within the command's limit of 20 s,
// and loads. The window paints as soon as the wait is more than a glance, before the user
// notices the wait, and shows the wait cursor once the wait has lasted half a second, and not
// long after.
void DiscWaitTest::slowDriveLoadsWithinTheLimit() {
    QVERIFY(m_root.isValid() && writeImage(m_root.filePath(QStringLiteral("disc"))));
    std::unique_ptr<Form1> w = windowOnTheShare(QStringLiteral("disc"));
    REQUIRE_SHARE(w);
    QTimer spunUp;
    spunUp.setSingleShot(true);
    spunUp.setTimerType(Qt::PreciseTimer);
    connect(&spunUp, &QTimer::timeout, this, [this] { m_share->answerAgain(); });
    WaitWatch watch(w.get());
    // A Load CD that gave up on the drive would wait for its error box to be answered.
    bool gaveUp = false;
    QTimer errorBox;
    errorBox.setInterval(50);
    connect(&errorBox, &QTimer::timeout, this, [&gaveUp] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            gaveUp = true;
            box->done(QMessageBox::Ok);
        }
    });
    errorBox.start();

    m_share->stopAnswering();
    spunUp.start(kSpinUpMs);
    QElapsedTimer took;
    took.start();
    watch.commandStarts();
    control<QAction>(w, "mnuFileLoad")->trigger();
    watch.commandEnded();

    QVERIFY2(!gaveUp, "Load CD gave up on the drive");
    QVERIFY2(took.elapsed() >= kSpinUpMs && took.elapsed() < kLimitMs,
             qPrintable(QStringLiteral("Load CD took %1 ms").arg(took.elapsed())));
    QCOMPARE(panelText(w, 2), QStringLiteral("CD Loaded"));
    QVERIFY(control<ConsolePane>(w, "Text1")->text().endsWith(QStringLiteral("game.bin...done")));
    QVERIFY2(watch.firstPaintMs >= 0 && watch.firstPaintMs < kNoticeableMs,
             qPrintable(QStringLiteral("first painted after %1 ms").arg(watch.firstPaintMs)));
    QVERIFY2(watch.waitCursorFirstMs >= kNoticeableMs &&
                 watch.waitCursorFirstMs < kNoticeableMs + kCursorLateMs,
             qPrintable(QStringLiteral("wait cursor after %1 ms").arg(watch.waitCursorFirstMs)));
    QVERIFY(!QGuiApplication::overrideCursor());
}

void DiscWaitTest::inputMeanwhileIsHandledAfterTheCommand_data() {
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::newRow("a key the activity pane takes (select all)") << Meanwhile::PaneKey;
    QTest::newRow("a menu's access key (Alt+F)") << Meanwhile::MenuAccessKey;
    QTest::newRow("a click on a menu's title") << Meanwhile::MenuTitleClick;
    QTest::newRow("an item's shortcut (Ctrl+L)") << Meanwhile::ItemShortcut;
}

// Load CD of a share that holds no image waits for it to answer; meanwhile the user presses a
// key or clicks. The share answers once the input has come, and Load CD ends in "Not a valid
// CD.", Load CD still offered. What the user did has not happened while the command ran; once it
// has ended, it happens, once.
void DiscWaitTest::inputMeanwhileIsHandledAfterTheCommand() {
    QFETCH(Meanwhile, meanwhile);
    std::unique_ptr<Form1> w = windowOnTheShare(QStringLiteral("empty"));
    REQUIRE_SHARE(w);
    Form1* window = w.get();
    auto* pane = control<ConsolePane>(w, "Text1");
    auto* fileMenu = control<QMenu>(w, "mnuFile");
    pane->setFocus();
    QTRY_VERIFY(pane->hasFocus());
    const QString searching = QStringLiteral("Searching CD...");
    std::function<bool()> happened;
    switch (meanwhile) {
    case Meanwhile::PaneKey:
        happened = [pane] { return pane->hasSelection() && pane->selectedText() == pane->text(); };
        break;
    case Meanwhile::MenuAccessKey:
    case Meanwhile::MenuTitleClick:
        happened = [fileMenu] { return QApplication::activePopupWidget() == fileMenu; };
        break;
    case Meanwhile::ItemShortcut:
        happened = [pane, searching] { return pane->text().count(searching) == 2; };
        break;
    }
    WaitWatch watch(window, happened);

    m_share->stopAnswering();
    QTimer::singleShot(0, this, [this, window, meanwhile, &watch] {
        QWindow* handle = window->windowHandle();
        switch (meanwhile) {
        case Meanwhile::PaneKey:
            QTest::keyClick(handle, Qt::Key_A, Qt::ControlModifier);
            break;
        case Meanwhile::MenuAccessKey:
            QTest::keyClick(handle, Qt::Key_F, Qt::AltModifier);
            break;
        case Meanwhile::MenuTitleClick: {
            QMenuBar* bar = window->menuBar();
            const QRect title = bar->actionGeometry(control<QMenu>(window, "mnuFile")->menuAction());
            QTest::mouseClick(handle, Qt::LeftButton, {}, bar->mapTo(window, title.center()));
            break;
        }
        case Meanwhile::ItemShortcut:
            QTest::keyClick(handle, Qt::Key_L, Qt::ControlModifier);
            break;
        }
        watch.look();
        m_share->answerAgain();
    });
    watch.commandStarts();
    control<QAction>(w, "mnuFileLoad")->trigger();
    watch.commandEnded();

    QVERIFY(pane->text().endsWith(QStringLiteral("Not a valid CD.")));
    QCOMPARE(pane->text().count(searching), 1);
    QVERIFY2(!watch.happenedMeanwhile, "it happened inside the command");
    QTRY_VERIFY2(happened(), "it was lost");
    QCOMPARE(pane->text().count(searching), meanwhile == Meanwhile::ItemShortcut ? 2 : 1);
}

// Play of a loaded disc on a share slow to answer, and meanwhile Ctrl+R, the shortcut of Reset,
// which Play offers once it plays: the key is taken as it would be once Play has ended, and
// Reset runs then.
void DiscWaitTest::shortcutMeanwhileOfAnItemTheCommandOffers() {
    QVERIFY(m_root.isValid() && writeImage(m_root.filePath(QStringLiteral("disc"))));
    std::unique_ptr<Form1> w = windowOnTheShare(QStringLiteral("disc"));
    REQUIRE_SHARE(w);
    Form1* window = w.get();
    control<QAction>(w, "mnuFileLoad")->trigger();
    QCOMPARE(panelText(w, 2), QStringLiteral("CD Loaded"));
    QAction* reset = control<QAction>(w, "mnuFileReset");
    QVERIFY(!reset->isEnabled());
    bool offeredWhenPressed = true;

    m_share->stopAnswering();
    QTimer::singleShot(0, this, [this, window, reset, &offeredWhenPressed] {
        offeredWhenPressed = reset->isEnabled();
        QTest::keyClick(window->windowHandle(), Qt::Key_R, Qt::ControlModifier);
        m_share->answerAgain();
    });
    control<QAction>(w, "mnuFilePlay")->trigger();

    QVERIFY(!offeredWhenPressed);
    QCOMPARE(panelText(w, 1), QStringLiteral("Playing..."));
    QCOMPARE(*m_commands, (QStringList{"Open", "Play"}));
    QTRY_COMPARE(*m_commands, (QStringList{"Open", "Play", "Stop", "Close", "Open", "Play"}));
    QVERIFY(control<ConsolePane>(w, "Text2")
                ->text()
                .endsWith(QStringLiteral("SCU -->RESET\r\nSCU -->GO\r\nSCU -->CDPLAY")));
}

QTEST_MAIN(DiscWaitTest)
#include "tst_disc_wait.moc"
