#include "core/ConsoleText.h"
#include "support/Controls.h"
#include "support/RecordingDevice.h"
#include "support/TestSupport.h"
#include "ui/pane/ConsolePane.h"
#include "ui/windows/Form1.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
const QString crlf = QStringLiteral("\r\n");

using TestSupport::readPane;

// Opens the pane's context menu as a right click does and clicks the item with the given text;
// gives the texts of the menu's items, each with a star when it was enabled.
QStringList chooseFromContextMenu(ConsolePane* pane, const QString& item) {
    QStringList seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, pane, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (QAction* action : menu->actions()) {
            seen.append(action->text() + (action->isEnabled() ? QStringLiteral("*") : QString()));
            if (action->text() == item)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        }
        menu->close();
    });
    poll.start();
    const QPoint at(4, 4);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, pane->viewport()->mapToGlobal(at));
    QApplication::sendEvent(pane->viewport(), &event);
    return seen;
}

// Whether the caret is drawn, as the user sees the pane: the caret is a white line on the black
// of the empty cell behind the text.
bool caretSeen(ConsolePane* pane) {
    const QRect caret = pane->cursorRect();
    return pane->viewport()->grab().toImage().pixelColor(caret.left(), caret.center().y()) == Qt::white;
}

// Watches a pane from outside while the test waits: how often the caret was seen to appear or
// go, and how often a timer woke the pane.
class CaretWatch : public QObject {
public:
    explicit CaretWatch(ConsolePane* pane) : m_pane(pane), m_seen(caretSeen(pane)) {
        pane->installEventFilter(this);
        m_look.setInterval(10);
        QObject::connect(&m_look, &QTimer::timeout, this, [this] {
            const bool seen = caretSeen(m_pane);
            m_changes += seen != m_seen;
            m_seen = seen;
        });
        m_look.start();
    }
    int changes() const { return m_changes; }
    int wakeUps() const { return m_wakeUps; }
    void reset() {
        m_seen = caretSeen(m_pane);
        m_changes = m_wakeUps = 0;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        m_wakeUps += event->type() == QEvent::Timer;
        return false;
    }

private:
    ConsolePane* m_pane;
    QTimer m_look;
    bool m_seen;
    int m_changes = 0;
    int m_wakeUps = 0;
};

// A point inside the cell of the given character, near its left edge, where a click puts the
// caret in front of it.
QPoint inFrontOf(ConsolePane* pane, qsizetype offset) {
    const QRect cell = pane->cellRect(offset);
    return QPoint(cell.left() + 1, cell.center().y());
}
} // namespace

// ConsoleWrite's four modes, the caret rule on both panes, and the pane's look and use.
class ConsoleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writes_data();
    void writes();
    void caretRuleClearsBothSelections();
    void paneLooksLikeAConsole();
    void clickMovesOnlyThatPanesCaret();
    void writeBringsBothEndsIntoView();
    void textReadsBackAsWritten_data();
    void textReadsBackAsWritten();
    void longLinesWrapAtThePaneWidth();
    void rowsFollowManyWrites();
    void selectAndCopyByKeyboardAndMouse();
    void contextMenuSelectsAllAndCopies();
    void keysAndWheelMoveThroughThePane();
    void hundredMegabytesWrittenAndReadBack();
    void caretStopsBlinkingWhenLeftAlone();
    void keysAndClicksWakeTheCaret_data();
    void keysAndClicksWakeTheCaret();

private:
    static std::unique_ptr<Form1> window() {
        return std::make_unique<Form1>(std::make_unique<RecordingDevice>(std::make_shared<QStringList>()));
    }
};

void ConsoleTest::writes_data() {
    QTest::addColumn<QString>("activityBefore");
    QTest::addColumn<QString>("statusBefore");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("modes");
    QTest::addColumn<QString>("activityAfter");
    QTest::addColumn<QString>("statusAfter");

    QTest::newRow("new line on an empty pane starts with a line break")
        << ""
        << "" << QStringList{"Searching CD..."} << QList<int>{0} << "\r\nSearching CD..."
        << "";
    QTest::newRow("append on an empty pane")
        << ""
        << "" << QStringList{"Searching CD..."} << QList<int>{1} << "Searching CD..."
        << "";
    QTest::newRow("new line then append")
        << "Init..."
        << "" << QStringList{"Sound", "...done"} << QList<int>{0, 1} << "Init...\r\nSound...done"
        << "";
    QTest::newRow("status line built from pieces")
        << ""
        << "Init..." << QStringList{"SCU communication -->", "GO"} << QList<int>{2, 3} << ""
        << "Init...\r\nSCU communication -->GO";
    QTest::newRow("empty new lines add empty lines")
        << "a"
        << "b" << QStringList{"", ""} << QList<int>{0, 2} << "a\r\n"
        << "b\r\n";
    QTest::newRow("empty appends change nothing") << "a"
                                                  << "b" << QStringList{"", ""} << QList<int>{1, 3} << "a"
                                                  << "b";
    QTest::newRow("modes outside 0 to 3 write nothing")
        << "a"
        << "b" << QStringList{"x", "y", "z"} << QList<int>{4, -1, 32767} << "a"
        << "b";
    QTest::newRow("a text holding CR LF keeps its lines")
        << ""
        << "" << QStringList{"one\r\ntwo"} << QList<int>{1} << "one\r\ntwo"
        << "";
}

void ConsoleTest::writes() {
    QFETCH(QString, activityBefore);
    QFETCH(QString, statusBefore);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, modes);
    QFETCH(QString, activityAfter);
    QFETCH(QString, statusAfter);

    auto form = window();
    control<ConsolePane>(form, "Text1")->appendText(activityBefore);
    control<ConsolePane>(form, "Text2")->appendText(statusBefore);
    for (qsizetype i = 0; i < texts.size(); ++i)
        form->ConsoleWrite(texts[i], static_cast<ConsoleMode>(modes[i]));

    QCOMPARE(control<ConsolePane>(form, "Text1")->text(), activityAfter);
    QCOMPARE(control<ConsolePane>(form, "Text2")->text(), statusAfter);
    QCOMPARE(control<ConsolePane>(form, "Text1")->caretPosition(), activityAfter.size());
    QCOMPARE(control<ConsolePane>(form, "Text2")->caretPosition(), statusAfter.size());
}

void ConsoleTest::caretRuleClearsBothSelections() {
    auto form = window();
    form->ConsoleWrite(QStringLiteral("activity line"), ActivityAppend);
    form->ConsoleWrite(QStringLiteral("status line"), StatusAppend);
    for (ConsolePane* pane : {control<ConsolePane>(form, "Text1"), control<ConsolePane>(form, "Text2")})
        pane->setSelection(2, 5);

    // A write that changes no pane still brings both carets to the end with nothing selected.
    form->ConsoleWrite(QStringLiteral("ignored"), static_cast<ConsoleMode>(4));

    for (ConsolePane* pane : {control<ConsolePane>(form, "Text1"), control<ConsolePane>(form, "Text2")}) {
        QVERIFY(!pane->hasSelection());
        QCOMPARE(pane->caretPosition(), pane->text().size());
    }
}

void ConsoleTest::paneLooksLikeAConsole() {
    auto form = window();
    ConsolePane* pane = control<ConsolePane>(form, "Text1");
    QVERIFY(QAccessible::queryAccessibleInterface(pane)->state().readOnly);
    QCOMPARE(pane->palette().color(QPalette::Base), QColor(Qt::black));
    QCOMPARE(pane->palette().color(QPalette::Text), QColor(Qt::white));
    QCOMPARE(pane->frameShape(), QFrame::NoFrame);
    QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(pane->viewport()->cursor().shape(), Qt::ArrowCursor);
    // Also once the mouse has moved over the text and pressed on it.
    const QPoint overText = pane->viewport()->rect().topLeft() + QPoint(4, 4);
    QTest::mouseMove(pane->viewport(), overText);
    QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, overText);
    QTest::mouseMove(pane->viewport(), overText + QPoint(8, 0));
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, overText + QPoint(8, 0));
    QCOMPARE(pane->viewport()->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(pane->font().bold());
    QCOMPARE(pane->font().pointSizeF(), 6.0);
    // Where "Terminal" is missing the pane must still get a monospace face.
    QVERIFY(QFontInfo(pane->font()).fixedPitch());

    // Typing into a pane changes nothing.
    form->ConsoleWrite(QStringLiteral("kept"), ActivityAppend);
    QTest::keyClicks(pane, QStringLiteral("typed"));
    QTest::keyClick(pane, Qt::Key_Backspace);
    QCOMPARE(pane->text(), QStringLiteral("kept"));
}

void ConsoleTest::clickMovesOnlyThatPanesCaret() {
    auto form = window();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->ConsoleWrite(QStringLiteral("activity text"), ActivityAppend);
    form->ConsoleWrite(QStringLiteral("status text"), StatusAppend);
    control<ConsolePane>(form, "Text2")->setSelection(0, 6);
    control<ConsolePane>(form, "Text1")->setSelection(0, 4);

    QTest::mouseClick(control<ConsolePane>(form, "Text2")->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(!control<ConsolePane>(form, "Text2")->hasSelection());
    QCOMPARE(control<ConsolePane>(form, "Text2")->caretPosition(),
             control<ConsolePane>(form, "Text2")->text().size());
    QCOMPARE(control<ConsolePane>(form, "Text1")->selectedText(), QStringLiteral("acti"));

    QTest::mouseDClick(control<ConsolePane>(form, "Text1")->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(!control<ConsolePane>(form, "Text1")->hasSelection());
    QCOMPARE(control<ConsolePane>(form, "Text1")->caretPosition(),
             control<ConsolePane>(form, "Text1")->text().size());
}

// The user scrolled both panes back while their carets stayed at the end: a write to either pane
// shows the newest lines of both again.
void ConsoleTest::writeBringsBothEndsIntoView() {
    auto form = window();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    for (int line = 0; line < 200; ++line) {
        form->ConsoleWrite(QStringLiteral("activity %1").arg(line), ActivityNewLine);
        form->ConsoleWrite(QStringLiteral("status %1").arg(line), StatusNewLine);
    }
    for (ConsolePane* pane : {control<ConsolePane>(form, "Text1"), control<ConsolePane>(form, "Text2")}) {
        QVERIFY(pane->verticalScrollBar()->maximum() > 0);
        pane->verticalScrollBar()->setValue(0);
        QCOMPARE(pane->caretPosition(), pane->text().size());
        QVERIFY(!pane->viewport()->rect().contains(pane->cursorRect()));
    }

    form->ConsoleWrite(QStringLiteral("SCU -->GO"), StatusNewLine);

    for (ConsolePane* pane : {control<ConsolePane>(form, "Text1"), control<ConsolePane>(form, "Text2")})
        QVERIFY(pane->viewport()->rect().contains(pane->cursorRect()));
}

void ConsoleTest::textReadsBackAsWritten_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("modes");
    QTest::addColumn<QString>("activity");
    QTest::addColumn<int>("lines");

    QTest::newRow("lone CR") << QStringList{"a\rb"} << QList<int>{1} << "a\rb" << 1;
    QTest::newRow("lone LF") << QStringList{"a\nb"} << QList<int>{1} << "a\nb" << 1;
    QTest::newRow("paragraph separator")
        << QStringList{QStringLiteral("a\u2029b")} << QList<int>{1} << QStringLiteral("a\u2029b") << 1;
    QTest::newRow("CR and LF in two writes")
        << QStringList{"a\r", "\nb"} << QList<int>{1, 1} << "a\r\nb" << 2;
    QTest::newRow("new line after a CR") << QStringList{"a\r", "b"} << QList<int>{1, 0} << "a\r\r\nb" << 2;
}

// The pane holds exactly the characters written; only CR LF breaks a line, and a screen reader
// hears each CR LF as one line feed.
void ConsoleTest::textReadsBackAsWritten() {
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, modes);
    QFETCH(QString, activity);
    QFETCH(int, lines);

    auto form = window();
    for (qsizetype i = 0; i < texts.size(); ++i)
        form->ConsoleWrite(texts[i], static_cast<ConsoleMode>(modes[i]));
    QCOMPARE(control<ConsolePane>(form, "Text1")->text(), activity);
    QCOMPARE(control<ConsolePane>(form, "Text1")->shownText().lineCount(), lines);
    QCOMPARE(readPane(control<ConsolePane>(form, "Text1")),
             QString(activity).replace(crlf, QStringLiteral("\n")));
    QCOMPARE(control<ConsolePane>(form, "Text1")->caretPosition(), activity.size());
}

void ConsoleTest::longLinesWrapAtThePaneWidth() {
    auto form = window();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    ConsolePane* pane = control<ConsolePane>(form, "Text2");
    const QString warning = QStringLiteral("WARNING:  There was 1 failure during initialization!");
    const QString unbroken(200, QLatin1Char('x'));
    form->ConsoleWrite(warning, StatusAppend);
    form->ConsoleWrite(unbroken, StatusNewLine);

    // Every character stands inside the pane; there is nothing to scroll to sideways.
    const int width = pane->viewport()->width();
    for (qsizetype at = 0; at < pane->text().size(); ++at)
        QVERIFY2(pane->cellRect(at).right() < width, qPrintable(QString::number(at)));
    // The warning breaks after a word, as a text box breaks it; a line without spaces anywhere.
    const ConsoleText& shown = pane->shownText();
    const ConsoleText::Place word = shown.placeOf(warning.indexOf(QLatin1String("initialization")));
    QCOMPARE(word.row, 1);
    QCOMPARE(word.column, 0);
    const qsizetype xs = shown.lineStart(1);
    QCOMPARE(shown.row(shown.placeOf(xs).row).length, shown.columns());
    QVERIFY(pane->cellRect(xs + shown.columns() - 1).right() >= width - pane->cellRect(xs).width() * 2);
    QCOMPARE(shown.placeOf(xs + shown.columns()).column, 0);
}

// The rows are counted as the lines arrive, and the scroll bar reaches exactly the last of them.
void ConsoleTest::rowsFollowManyWrites() {
    auto form = window();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    for (int line = 0; line < 500; ++line) {
        form->ConsoleWrite(QStringLiteral("Loading sample-disc/palvo-sample.bin..."), ActivityNewLine);
        form->ConsoleWrite(QString(line % 90, QLatin1Char('+')), ActivityAppend);
    }
    ConsolePane* pane = control<ConsolePane>(form, "Text1");
    ConsoleText counted;
    counted.setColumns(pane->shownText().columns());
    counted.append(pane->text());
    QCOMPARE(pane->shownText().rowCount(), counted.rowCount());
    QVERIFY(counted.rowCount() > 1000);
    const QScrollBar* bar = pane->verticalScrollBar();
    QCOMPARE(bar->maximum() + bar->pageStep(), counted.rowCount());
    QCOMPARE(bar->value(), bar->maximum());
}

void ConsoleTest::selectAndCopyByKeyboardAndMouse() {
    auto form = window();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->ConsoleWrite(QStringLiteral("line one"), ActivityAppend);
    form->ConsoleWrite(QStringLiteral("line two"), ActivityNewLine);
    ConsolePane* pane = control<ConsolePane>(form, "Text1");
    pane->setFocus();
    QTRY_VERIFY(pane->hasFocus());

    QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(pane->selectedText(), pane->text());
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("line one\nline two"));

    // A drag selects while the button is held; letting go is a click, which puts the caret at
    // the end.
    QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, inFrontOf(pane, 5));
    QTest::mouseMove(pane->viewport(), inFrontOf(pane, 12));
    QCOMPARE(pane->selectedText(), QStringLiteral("one\r\nli"));
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, inFrontOf(pane, 12));
    QVERIFY(!pane->hasSelection());
    QCOMPARE(pane->caretPosition(), pane->text().size());
}

void ConsoleTest::contextMenuSelectsAllAndCopies() {
    auto form = window();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->ConsoleWrite(QStringLiteral("SCU -->GO"), StatusAppend);
    form->ConsoleWrite(QStringLiteral("SCU -->CDPLAY"), StatusNewLine);
    ConsolePane* pane = control<ConsolePane>(form, "Text2");
    QGuiApplication::clipboard()->clear();

    QCOMPARE(chooseFromContextMenu(pane, QStringLiteral("Select All")),
             (QStringList{QStringLiteral("&Copy"), QStringLiteral("Select All*")}));
    QCOMPARE(pane->selectedText(), pane->text());
    QCOMPARE(chooseFromContextMenu(pane, QStringLiteral("&Copy")),
             (QStringList{QStringLiteral("&Copy*"), QStringLiteral("Select All*")}));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("SCU -->GO\nSCU -->CDPLAY"));
}

void ConsoleTest::keysAndWheelMoveThroughThePane() {
    auto form = window();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    for (int line = 0; line < 200; ++line)
        form->ConsoleWrite(QStringLiteral("activity %1").arg(line), ActivityNewLine);
    ConsolePane* pane = control<ConsolePane>(form, "Text1");
    pane->setFocus();
    QTRY_VERIFY(pane->hasFocus());
    QScrollBar* bar = pane->verticalScrollBar();
    const int page = bar->pageStep();
    QVERIFY(page > 1);

    QTest::keyClick(pane, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(pane->caretPosition(), 0);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(pane, Qt::Key_PageDown);
    QCOMPARE(bar->value(), page);
    QCOMPARE(pane->shownText().placeOf(pane->caretPosition()).row, page);
    QTest::keyClick(pane, Qt::Key_Down, Qt::ShiftModifier);
    const ConsoleText& shown = pane->shownText();
    QCOMPARE(pane->selectedText(),
             pane->text().mid(shown.lineStart(page), shown.lineStart(page + 1) - shown.lineStart(page)));
    QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(pane->caretPosition(), pane->text().size());
    QVERIFY(!pane->hasSelection());
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(pane, Qt::Key_PageUp);
    QCOMPARE(bar->value(), bar->maximum() - page);

    const QPoint middle = pane->viewport()->rect().center();
    QWheelEvent wheel(middle, pane->viewport()->mapToGlobal(middle), {}, QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane->viewport(), &wheel);
    QCOMPARE(bar->value(), bar->maximum() - page - QApplication::wheelScrollLines());
}

// However long the run, the pane keeps every character: a hundred million of them, written a
// megabyte at a time, come back in order, and a screen reader finds the last line.
void ConsoleTest::hundredMegabytesWrittenAndReadBack() {
    auto form = window();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QString piece;
    for (int line = 0; piece.size() < 1024 * 1024; ++line)
        piece += crlf + QStringLiteral("Loading sample-disc/palvo-sample.bin...done %1").arg(line);
    const qsizetype linesInPiece = piece.count(crlf);
    constexpr int pieces = 100;
    for (int i = 0; i < pieces; ++i)
        form->ConsoleWrite(piece, ActivityAppend);

    ConsolePane* pane = control<ConsolePane>(form, "Text1");
    const QString& text = pane->text();
    QCOMPARE(text.size(), pieces * piece.size());
    for (int i = 0; i < pieces; ++i)
        QVERIFY2(QStringView(text).mid(i * piece.size(), piece.size()) == piece,
                 qPrintable(QString::number(i)));
    QCOMPARE(pane->shownText().lineCount(), pieces * linesInPiece + 1);
    QCOMPARE(pane->caretPosition(), text.size());
    QVERIFY(pane->viewport()->rect().contains(pane->cursorRect()));

    QAccessibleTextInterface* reader = QAccessible::queryAccessibleInterface(pane)->textInterface();
    QCOMPARE(reader->characterCount(), text.size() - pieces * linesInPiece);
    const QString lastLine = piece.mid(piece.lastIndexOf(crlf) + 2);
    int start = 0;
    int end = 0;
    QCOMPARE(reader->textAtOffset(reader->characterCount() - 1, QAccessible::ParagraphBoundary, &start, &end),
             lastLine);
    QCOMPARE(end, reader->characterCount());
}

// The caret blinks while the user works in a pane, stands shown once the pane has had no key or
// click for the timeout, blinks again at the next key, shows at once where Tab brings the
// keyboard, and neither shows nor wakes the pane while another window is the active one.
void ConsoleTest::caretStopsBlinkingWhenLeftAlone() {
    QCOMPARE(ConsolePane::caretBlinkTimeout, std::chrono::seconds(10));
    constexpr int flash = 200;
    QApplication::setCursorFlashTime(flash);
    auto form = window();
    form->ConsoleWrite(QStringLiteral("Init..."), ActivityAppend);
    form->ConsoleWrite(QStringLiteral("Init..."), StatusAppend);
    ConsolePane* activity = control<ConsolePane>(form, "Text1");
    ConsolePane* status = control<ConsolePane>(form, "Text2");
    // Ten seconds of waiting would be the most of the test: each pane's own timer is shortened,
    // and the test waits for its events.
    QTimer* activityTimeout = nullptr;
    for (ConsolePane* pane : {activity, status}) {
        auto* timeout = control<QTimer>(pane, "caretBlinkTimeout");
        QCOMPARE(timeout->intervalAsDuration(), ConsolePane::caretBlinkTimeout);
        QCOMPARE(timeout->timerType(), Qt::PreciseTimer);
        QVERIFY(timeout->isSingleShot());
        timeout->setInterval(3 * flash);
        if (pane == activity)
            activityTimeout = timeout;
    }
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    activity->setFocus();
    QTRY_VERIFY(activity->hasFocus());
    CaretWatch watchActivity(activity);
    QTRY_VERIFY(watchActivity.changes() >= 2);

    QSignalSpy stopped(activityTimeout, &QTimer::timeout);
    QVERIFY(stopped.wait());
    QVERIFY(caretSeen(activity));
    watchActivity.reset();
    QTest::qWait(3 * flash);
    QCOMPARE(watchActivity.changes(), 0);
    QCOMPARE(watchActivity.wakeUps(), 0);
    QVERIFY(caretSeen(activity));

    QTest::keyClick(activity, Qt::Key_Left);
    QTRY_VERIFY(watchActivity.changes() >= 2);

    CaretWatch watchStatus(status);
    QTest::keyClick(activity, Qt::Key_Tab);
    QVERIFY(status->hasFocus());
    QVERIFY(caretSeen(status));
    QVERIFY(!caretSeen(activity));
    QTRY_VERIFY(watchStatus.changes() >= 2);

    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    watchActivity.reset();
    watchStatus.reset();
    QTest::qWait(3 * flash);
    QCOMPARE(watchStatus.changes() + watchActivity.changes(), 0);
    QCOMPARE(watchStatus.wakeUps() + watchActivity.wakeUps(), 0);
    QVERIFY(!caretSeen(status));

    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTRY_VERIFY(watchStatus.changes() >= 2);
}

namespace {
// The ways the user's work reaches a pane.
enum class Work { MovingKey, WindowShortcut, Click };

void doWork(ConsolePane* pane, Work work) {
    switch (work) {
    case Work::MovingKey:
        QTest::keyClick(pane, Qt::Key_Left);
        break;
    case Work::WindowShortcut:
        QTest::keyClick(pane, Qt::Key_F5);
        break;
    case Work::Click:
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, inFrontOf(pane, 2));
        break;
    }
}
} // namespace

Q_DECLARE_METATYPE(Work)

void ConsoleTest::keysAndClicksWakeTheCaret_data() {
    QTest::addColumn<Work>("work");
    QTest::newRow("a key that moves the caret") << Work::MovingKey;
    // The pane is only asked whether it wants the key, which then goes to the window. Without
    // a modifier, whose own key press the pane would see.
    QTest::newRow("a shortcut of the window") << Work::WindowShortcut;
    QTest::newRow("a click") << Work::Click;
}

// The user's work in the pane, a key or a click, halfway through the caret's blinking: the rest
// comes the whole timeout after it, not when it would have come. Once the caret stands, the same
// work sets it blinking again.
void ConsoleTest::keysAndClicksWakeTheCaret() {
    QFETCH(Work, work);
    constexpr int flash = 200;
    constexpr int rest = 1000;
    QApplication::setCursorFlashTime(flash);
    auto form = window();
    form->ConsoleWrite(QStringLiteral("Init..."), ActivityAppend);
    QAction shortcut(form.get());
    shortcut.setShortcut(QKeySequence(Qt::Key_F5));
    form->addAction(&shortcut);
    QSignalSpy shortcutTaken(&shortcut, &QAction::triggered);
    ConsolePane* pane = control<ConsolePane>(form, "Text1");
    auto* timeout = control<QTimer>(pane, "caretBlinkTimeout");
    timeout->setInterval(rest);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    pane->setFocus();
    QTRY_VERIFY(pane->hasFocus());
    QVERIFY(timeout->isActive());

    QSignalSpy rested(timeout, &QTimer::timeout);
    QElapsedTimer sinceWork;
    QTimer::singleShot(rest / 2, pane, [&] {
        sinceWork.start();
        doWork(pane, work);
    });
    QVERIFY(rested.wait(4 * rest));
    QVERIFY(sinceWork.isValid());
    QVERIFY2(sinceWork.elapsed() >= rest * 9 / 10,
             qPrintable(QStringLiteral("the caret rested %1 ms after the work").arg(sinceWork.elapsed())));
    QCOMPARE(shortcutTaken.count(), work == Work::WindowShortcut ? 1 : 0);

    CaretWatch watch(pane);
    QTest::qWait(3 * flash);
    QCOMPARE(watch.changes(), 0);
    doWork(pane, work);
    QTRY_VERIFY(watch.changes() >= 2);
}

QTEST_MAIN(ConsoleTest)
#include "tst_console.moc"
