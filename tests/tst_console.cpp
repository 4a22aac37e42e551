/*
 * Drives Form1 through ConsoleWrite and compares what its two panes, Text1 for activity and Text2
 * for status, then hold, select and show. Tests that depend on mouse positions or on what is in
 * view show the window and wait for its exposure first; the others work on a form that is never
 * shown. Each test function, and each row of the writes table, builds a new form, so no text,
 * selection or scroll position carries over.
 */
#include "support/Controls.h"
#include "support/RecordingDevice.h"
#include "ui/ConsolePane.h"
#include "ui/Form1.h"

#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

// ConsoleWrite's four modes, the caret rule on both panes, and the pane's look.
class ConsoleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writes_data();
    void writes();
    void caretRuleClearsBothSelections();
    void paneLooksLikeAConsole();
    void clickMovesOnlyThatPanesCaret();
    void writeBringsBothEndsIntoView();

private:
    // The form needs a device to be built, so it gets one that records into a list of its own,
    // which no test here reads.
    static std::unique_ptr<Form1> window() {
        return std::make_unique<Form1>(std::make_unique<RecordingDevice>(std::make_shared<QStringList>()));
    }
};

// texts and modes run in parallel: writes() takes the mode of a text by the same index, so both
// lists of a row need the same length.
void ConsoleTest::writes_data() {
    QTest::addColumn<QString>("activityBefore");
    QTest::addColumn<QString>("statusBefore");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("modes");
    QTest::addColumn<QString>("activityAfter");
    QTest::addColumn<QString>("statusAfter");

    // Mode 0 puts its line break first even when nothing stands before it.
    QTest::newRow("new line on an empty pane starts with a line break")
        << ""
        << "" << QStringList{"Searching CD..."} << QList<int>{0} << "\r\nSearching CD..."
        << "";
    QTest::newRow("append on an empty pane")
        << ""
        << "" << QStringList{"Searching CD..."} << QList<int>{1} << "Searching CD..."
        << "";
    // Mode 0 turns "Init..." into "Init...\r\nSound", then mode 1 adds "...done" with no break
    // between.
    QTest::newRow("new line then append")
        << "Init..."
        << "" << QStringList{"Sound", "...done"} << QList<int>{0, 1} << "Init...\r\nSound...done"
        << "";
    // Modes 2 and 3 do for Text2 what 0 and 1 do for Text1, and the empty activity column checks
    // that nothing lands in the other pane.
    QTest::newRow("status line built from pieces")
        << ""
        << "Init..." << QStringList{"SCU communication -->", "GO"} << QList<int>{2, 3} << ""
        << "Init...\r\nSCU communication -->GO";
    // The break comes from the mode, not from the text: an empty text in mode 0 makes "a\r\n" of
    // "a", and mode 2 makes "b\r\n" of "b".
    QTest::newRow("empty new lines add empty lines")
        << "a"
        << "b" << QStringList{"", ""} << QList<int>{0, 2} << "a\r\n"
        << "b\r\n";
    QTest::newRow("empty appends change nothing") << "a"
                                                  << "b" << QStringList{"", ""} << QList<int>{1, 3} << "a"
                                                  << "b";
    // 4 and -1 lie just outside either end of the range, 32767 far beyond it.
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
    // The starting texts go in past ConsoleWrite, so the row's own modes are the only ones at work
    // in the result.
    control<ConsolePane>(form, "Text1")->appendText(activityBefore);
    control<ConsolePane>(form, "Text2")->appendText(statusBefore);
    // The cast lets a row pass numbers that name no mode.
    for (qsizetype i = 0; i < texts.size(); ++i)
        form->ConsoleWrite(texts[i], static_cast<ConsoleMode>(modes[i]));

    QCOMPARE(control<ConsolePane>(form, "Text1")->text(), activityAfter);
    QCOMPARE(control<ConsolePane>(form, "Text2")->text(), statusAfter);
    // characterCount() includes the document's closing paragraph mark, so the last caret position
    // is one less: an empty pane counts 1 and has its caret at 0. text().size() would not do here,
    // since text() gives a line break as two characters, CR and LF, where the caret passes it in
    // one step.
    QCOMPARE(control<ConsolePane>(form, "Text1")->textCursor().position(),
             control<ConsolePane>(form, "Text1")->document()->characterCount() - 1);
    QCOMPARE(control<ConsolePane>(form, "Text2")->textCursor().position(),
             control<ConsolePane>(form, "Text2")->document()->characterCount() - 1);
}

void ConsoleTest::caretRuleClearsBothSelections() {
    auto form = window();
    form->ConsoleWrite(QStringLiteral("activity line"), ActivityAppend);
    form->ConsoleWrite(QStringLiteral("status line"), StatusAppend);
    for (ConsolePane* pane : {control<ConsolePane>(form, "Text1"), control<ConsolePane>(form, "Text2")}) {
        // A QTextCursor is a copy apart from the pane's own, so the selection of characters 2 to 4
        // takes effect only with setTextCursor().
        QTextCursor selection(pane->document());
        selection.setPosition(2);
        selection.setPosition(5, QTextCursor::KeepAnchor);
        pane->setTextCursor(selection);
    }

    // A write that changes no pane still brings both carets to the end with nothing selected.
    form->ConsoleWrite(QStringLiteral("ignored"), static_cast<ConsoleMode>(4));

    // Each pane holds one line without a break, so here text().size() is the end position too: 13
    // for "activity line", 11 for "status line".
    for (ConsolePane* pane : {control<ConsolePane>(form, "Text1"), control<ConsolePane>(form, "Text2")}) {
        QVERIFY(!pane->textCursor().hasSelection());
        QCOMPARE(pane->textCursor().position(), pane->text().size());
    }
}

void ConsoleTest::paneLooksLikeAConsole() {
    auto form = window();
    ConsolePane* pane = control<ConsolePane>(form, "Text1");
    QVERIFY(pane->isReadOnly());
    QCOMPARE(pane->palette().color(QPalette::Base), QColor(Qt::black));
    QCOMPARE(pane->palette().color(QPalette::Text), QColor(Qt::white));
    QCOMPARE(pane->frameShape(), QFrame::NoFrame);
    QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(pane->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The text area of a scrolling widget is its viewport, so that is where the mouse pointer's
    // shape is set, not on the pane itself.
    QCOMPARE(pane->viewport()->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(pane->font().bold());
    QCOMPARE(pane->font().pointSizeF(), 6.0);
    // Where "Terminal" is missing the pane must still get a monospace face.
    QVERIFY(QFontInfo(pane->font()).fixedPitch());

    // Typing into a pane changes nothing.
    form->ConsoleWrite(QStringLiteral("kept"), ActivityAppend);
    // The keys are sent straight to the pane, so this needs neither a shown window nor the focus.
    QTest::keyClicks(pane, QStringLiteral("typed"));
    QTest::keyClick(pane, Qt::Key_Backspace);
    QCOMPARE(pane->text(), QStringLiteral("kept"));
}

void ConsoleTest::clickMovesOnlyThatPanesCaret() {
    auto form = window();
    form->show();
    // The click below uses viewport coordinates, which need a window that has been laid out.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->ConsoleWrite(QStringLiteral("activity text"), ActivityAppend);
    form->ConsoleWrite(QStringLiteral("status text"), StatusAppend);
    // Both panes get a selection, "status" in Text2 and "acti" in Text1, so that one can be seen
    // to go while the other stays.
    QTextCursor selection(control<ConsolePane>(form, "Text2")->document());
    selection.setPosition(0);
    selection.setPosition(6, QTextCursor::KeepAnchor);
    control<ConsolePane>(form, "Text2")->setTextCursor(selection);
    QTextCursor activity(control<ConsolePane>(form, "Text1")->document());
    activity.setPosition(0);
    activity.setPosition(4, QTextCursor::KeepAnchor);
    control<ConsolePane>(form, "Text1")->setTextCursor(activity);

    // The point is near the start of the text, where a plain text widget would put its caret; the
    // pane must send it to the end instead.
    QTest::mouseClick(control<ConsolePane>(form, "Text2")->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(!control<ConsolePane>(form, "Text2")->textCursor().hasSelection());
    QCOMPARE(control<ConsolePane>(form, "Text2")->textCursor().position(),
             control<ConsolePane>(form, "Text2")->text().size());
    // A click differs here from a ConsoleWrite, which clears the selections of both panes.
    QCOMPARE(control<ConsolePane>(form, "Text1")->textCursor().selectedText(), QStringLiteral("acti"));

    // A double click selects a word in an ordinary text widget, so it is tried apart from the
    // single one.
    QTest::mouseDClick(control<ConsolePane>(form, "Text1")->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(!control<ConsolePane>(form, "Text1")->textCursor().hasSelection());
    QCOMPARE(control<ConsolePane>(form, "Text1")->textCursor().position(),
             control<ConsolePane>(form, "Text1")->text().size());
}

// The user scrolled both panes back while their carets stayed at the end: a write to either pane
// shows the newest lines of both again.
void ConsoleTest::writeBringsBothEndsIntoView() {
    auto form = window();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Enough lines to overflow both panes; without a scroll range the rest of the test would prove
    // nothing, hence the check of maximum() below.
    for (int line = 0; line < 200; ++line) {
        form->ConsoleWrite(QStringLiteral("activity %1").arg(line), ActivityNewLine);
        form->ConsoleWrite(QStringLiteral("status %1").arg(line), StatusNewLine);
    }
    for (ConsolePane* pane : {control<ConsolePane>(form, "Text1"), control<ConsolePane>(form, "Text2")}) {
        QVERIFY(pane->verticalScrollBar()->maximum() > 0);
        // Moving the scroll bar shifts the view and leaves the caret, so the pane is at its end by
        // caret yet shows its top.
        pane->verticalScrollBar()->setValue(0);
        QVERIFY(pane->textCursor().atEnd());
        // cursorRect() is in viewport coordinates, so lying outside the viewport's rectangle means
        // the caret is scrolled out of sight.
        QVERIFY(!pane->viewport()->rect().contains(pane->cursorRect()));
    }

    // Only Text2 receives this line, so Text1 cannot come back into view through new text of its
    // own.
    form->ConsoleWrite(QStringLiteral("SCU -->GO"), StatusNewLine);

    for (ConsolePane* pane : {control<ConsolePane>(form, "Text1"), control<ConsolePane>(form, "Text2")})
        QVERIFY(pane->viewport()->rect().contains(pane->cursorRect()));
}

QTEST_MAIN(ConsoleTest)
#include "tst_console.moc"
