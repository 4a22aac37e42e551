/*
 * Opens the About window from Form1's help menu and checks its look, its text and its course in
 * time. The text box starts hidden and appears with the single tick of Timer1, after 800 ms or
 * more; OK closes the window before or after that. While About is open Form1 takes no input, and
 * on OK it takes input again at once, while the window object itself may go a little later. The
 * tests therefore hold it in a QPointer and wait for that to become null.
 */
#include "support/Controls.h"
#include "support/RecordingDevice.h"
#include "ui/windows/About.h"
#include "ui/windows/Form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {
// The last test takes a null result as the sign that no About window is open.
About* openAbout() {
    return openWindow<About>();
}

// Spelled out a second time so that a change to About::text() shows up; the blanks and CR LF count
// in the comparison.
const QString expectedText = QStringLiteral("\r\n"
                                            "                   Palvo\r\n"
                                            "       Sega Saturn Emulator\r\n"
                                            "\r\n"
                                            "            Version:  0.07.b\r\n"
                                            "\r\n"
                                            "\r\n"
                                            "Copyright (C) 2026\r\n"
                                            "the Palvo developers.\r\n");
} // namespace

class AboutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowAndText();
    void textAppearsAfter800ms();
    void okBeforeTheTextClosesWithoutATick();

private:
    // Handed to the device of every form built here; no test reads what it collects.
    std::shared_ptr<QStringList> m_commands = std::make_shared<QStringList>();
};

void AboutTest::windowAndText() {
    Form1 w(std::make_unique<RecordingDevice>(m_commands));
    // trigger() returns with the window still open, so the test can go on to look at both windows.
    control<QAction>(&w, "mnuHelpAbout")->trigger();
    About* about = openAbout();
    QVERIFY(about);
    QVERIFY(!takesInput(&w));
    QVERIFY(about->isEnabled());

    // No title bar at all, and a window of its own in the task bar.
    QVERIFY(about->windowTitle().isEmpty());
    // The mask leaves only the bits of the window type, so Qt::Window here rules out a dialog or
    // tool window; the hints are checked apart.
    QCOMPARE(about->windowFlags() & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(about->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(control<QWidget>(about, "client")->size(), QSize(178, 217));
    QCOMPARE(control<QLabel>(about, "picture")->pos(), QPoint(0, 0));
    QCOMPARE(control<QLabel>(about, "picture")->pixmap().size(), QSize(176, 176));
    QCOMPARE(control<QPushButton>(about, "Command1")->text(), QStringLiteral("OK"));

    QCOMPARE(About::text(), expectedText);
    // The widget gives its line breaks as LF alone, so they are turned back into CR LF to match.
    QString shown = control<QPlainTextEdit>(about, "Text1")->toPlainText();
    QCOMPARE(shown.replace('\n', QStringLiteral("\r\n")), expectedText);
    QVERIFY(control<QPlainTextEdit>(about, "Text1")->isReadOnly());
    QCOMPARE(control<QPlainTextEdit>(about, "Text1")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

void AboutTest::textAppearsAfter800ms() {
    Form1 w(std::make_unique<RecordingDevice>(m_commands));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The second round checks that a new opening starts over, with the text hidden and a full
    // delay.
    for (int opening = 1; opening <= 2; ++opening) {
        QElapsedTimer clock;
        clock.start();
        control<QAction>(&w, "mnuHelpAbout")->trigger();
        QPointer<About> about = openAbout();
        QVERIFY(about);
        // No events have been handled since the window opened, so the timer cannot have ticked
        // yet.
        QVERIFY(!control<QPlainTextEdit>(about, "Text1")->isVisible());
        qint64 tickAt = -1;
        int ticks = 0;
        // The lambda writes to locals of this round, which is why the round ends only after the
        // window, and its timer with it, is gone.
        connect(control<QTimer>(about, "Timer1"), &QTimer::timeout, this, [&] {
            tickAt = clock.elapsed();
            ++ticks;
        });
        // The clock started before the window, so text seen before 800 ms on it came too early.
        bool shownEarly = false;
        // Looks every 10 ms, since the wait further down would notice only that the text came, not
        // that it came too soon.
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (about && control<QPlainTextEdit>(about, "Text1")->isVisible() && clock.elapsed() < 800)
                shownEarly = true;
        });
        watch.start();
        QTRY_COMPARE(QApplication::activeWindow(), about.data());
        QCOMPARE(QApplication::focusWidget(), control<QPushButton>(about, "Command1"));
        // Waiting for the window to become active handles events, so on a slow desktop the text
        // may already be there; Tab would then rightly move to it.
        if (!control<QPlainTextEdit>(about, "Text1")->isVisible()) {
            // Tab finds nothing else while the text is hidden.
            QTest::keyClick(control<QPushButton>(about, "Command1"), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), control<QPushButton>(about, "Command1"));
        }

        QTRY_VERIFY_WITH_TIMEOUT(control<QPlainTextEdit>(about, "Text1")->isVisible(), 3000);
        QVERIFY(!shownEarly);
        // tickAt is still -1 if the text appeared without a tick, which fails here as well.
        QVERIFY2(tickAt >= 800, qPrintable(QString::number(tickAt)));
        QVERIFY(!control<QTimer>(about, "Timer1")->isActive());

        // With the text visible, Tab now has a second place to go.
        QTest::keyClick(control<QPushButton>(about, "Command1"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QPlainTextEdit>(about, "Text1"));
        // The box takes the focus but is read-only, so neither a typed letter nor Delete may
        // change it.
        QTest::keyClicks(control<QPlainTextEdit>(about, "Text1"), QStringLiteral("x"));
        QTest::keyClick(control<QPlainTextEdit>(about, "Text1"), Qt::Key_Delete);
        QCOMPARE(control<QPlainTextEdit>(about, "Text1")->toPlainText().replace('\n', QStringLiteral("\r\n")),
                 expectedText);
        // The ownership lines lie below the visible part of the box until it is scrolled.
        QVERIFY(control<QPlainTextEdit>(about, "Text1")->verticalScrollBar()->maximum() > 0);
        // Tab must leave the box rather than be taken as text, or the keyboard could not get back
        // to OK.
        QTest::keyClick(control<QPlainTextEdit>(about, "Text1"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QPushButton>(about, "Command1"));

        // Leaves time for a stray second tick before the count is taken.
        QTest::qWait(300);
        QCOMPARE(ticks, 1);
        QTest::mouseClick(control<QPushButton>(about, "Command1"), Qt::LeftButton);
        QVERIFY(takesInput(&w));
        QTRY_VERIFY(!about);
    }
}

void AboutTest::okBeforeTheTextClosesWithoutATick() {
    Form1 w(std::make_unique<RecordingDevice>(m_commands));
    control<QAction>(&w, "mnuHelpAbout")->trigger();
    QPointer<About> about = openAbout();
    QVERIFY(about);
    int ticks = 0;
    connect(control<QTimer>(about, "Timer1"), &QTimer::timeout, this, [&ticks] { ++ticks; });
    QTest::mouseClick(control<QPushButton>(about, "Command1"), Qt::LeftButton);
    QVERIFY(takesInput(&w));
    QTRY_VERIFY(!about);
    // 1200 ms is well past the 800 ms delay, so a timer that had outlived the window would have
    // ticked by now.
    QTest::qWait(1200);
    QCOMPARE(ticks, 0);
    QVERIFY(!openAbout());
}

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
