/*
 * Drives a whole Form1 through its actions, keys and close requests, then checks what it shows and
 * which commands its disc device received. Each test row starts from a new form and a new command
 * list, both set up by init(). Tests that check the commands sent after a disc is playing clear
 * the list first, so that it holds only what the step under test caused. Where a message box is
 * expected, its answer is arranged before the action that opens it is triggered. Controls and
 * actions are found by object name, so those names are part of what the tests hold fixed.
 */
#include "support/Controls.h"
#include "support/MirrorFolder.h"
#include "support/RecordingDevice.h"
#include "support/StartedForm.h"
#include "support/TestSupport.h"
#include "ui/pane/ConsolePane.h"
#include "ui/windows/Form1.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>

// The main window as the user meets it: its menus, its layout, the small commands and the
// three ways of leaving Palvo.
class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void menus_data();
    void menus();
    void layout_data();
    void layout();
    void windowFrame();
    void messages_data();
    void messages();
    void haltToggle();
    void shortcutsActOnlyWhileEnabled();
    void exitWithoutDisc();
    void exitWithDisc_data();
    void exitWithDisc();
    void closeRequestStopsTheDeviceOnce();
    void endOfSessionStopsTheDeviceOnce();
    // Qt Test looks for a slot named after the test plus _data, so each of the two dialog tests
    // has its own, and both fill the same table.
    void dialogsHoldTheWindow_data() { dialogs(); }
    void dialogsHoldTheWindow();
    void mainWindowGoingAwayTakesTheDialog_data() { dialogs(); }
    void mainWindowGoingAwayTakesTheDialog();
    void onlyThePanesTakeFocus();
    void volumeLabelShownAsWritten();

private:
    // Must stay out of the slots section: Qt Test would run it there as a test of its own.
    void dialogs();

    // Kept here as well as handed to the form's setup, so the commands can still be read once the
    // form has been destroyed.
    std::shared_ptr<QStringList> m_commands;
    // Owned here so that a test can destroy the window midway with reset(). After that nothing may
    // go through this pointer until init() fills it again.
    std::unique_ptr<Form1> m_form;
};

// Runs before each test function and, where there is a table, before each row, so menu state and
// commands do not carry over. The new form is built before the assignment destroys the one left by
// the row before, so for a moment both may exist.
void MainWindowTest::init() {
    m_commands = std::make_shared<QStringList>();
    m_form = TestSupport::startedForm(m_commands);
}

// Items are compared by position, so one added to a menu must be added here at the same place,
// separators included. An empty caption stands for a separator. In "mnuFileULoad|&Unload||d|-" the
// third field is empty: the item has no shortcut and starts disabled.
void MainWindowTest::menus_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");

    // Each item: object name | caption | shortcut | e(nabled) or d(isabled) | c(hecked) or -.
    QTest::newRow("File") << "mnuFile"
                          << "&File"
                          << QStringList{"mnuFileLoad|&Load CD|Ctrl+L|e|-",
                                         "mnuFileULoad|&Unload||d|-",
                                         "mnuFileSep|||e|-",
                                         "mnuFileLState|Loa&d State||d|-",
                                         "mnuFileSState|S&ave State||d|-",
                                         "mnuFileSep2|||e|-",
                                         "mnuFilePlay|&Play||d|-",
                                         "mnuFilePause|Pau&se||d|-",
                                         "mnuFileReset|&Reset|Ctrl+R|d|-",
                                         "mnuFileSep3|||e|-",
                                         "mnuFileExit|E&xit||e|-",
                                         "mnuFileSep4|||e|-"};
    QTest::newRow("Options") << "mnuOps"
                             << "&Options" << QStringList{"mnuOpsGame|&Game||e|-", "mnuOpsCon|&Control||e|-",
                                                          "mnuOpsVid|&Video||e|-", "mnuOpsSnd|&Sound||e|-",
                                                          "mnuOpsCD|C&D-Rom||e|-", "mnuOpsSep|||e|-"};
    QTest::newRow("Debug") << "mnuDebug"
                           << "&Debug"
                           << QStringList{"mnuDebugStart|&Opcode History||d|-", "mnuDebugBar|||e|-",
                                          "mnuDebugHalt|&Halt on unknown opcodes...||e|c",
                                          "mnuDebugSep|||e|-"};
    QTest::newRow("Help") << "mnuHelp"
                          << "&Help"
                          << QStringList{"mnuHelpMe|&Contents|F1|d|-", "mnuHelpRM|&ReadMe||e|-",
                                         "mnuHelpFAQ|FA&Q||e|-",       "mnuHelpCL|Compatibility &List||e|-",
                                         "mnuHelpSep|||e|-",           "mnuHelpAbout|&About Palvo...||e|-",
                                         "mnuHelpSep2|||e|-"};
}

void MainWindowTest::menus() {
    QFETCH(QString, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, items);

    const QList<QAction*> bar = m_form->menuBar()->actions();
    // The place in this list is the place in the menu bar: mnuDebug is at index 2 and so must be
    // the third menu. Every menu named in a row has to be listed here, since the lookup result is
    // used without a check.
    const QStringList order{"mnuFile", "mnuOps", "mnuDebug", "mnuHelp"};
    QMenu* dropDown = bar.value(order.indexOf(menu))->menu();
    QVERIFY(dropDown);
    QCOMPARE(dropDown->objectName(), menu);
    QCOMPARE(dropDown->title(), title);
    // Qt hides separators at the end of a menu unless collapsing is turned off, and each of these
    // menus ends with one.
    QVERIFY(!dropDown->separatorsCollapsible());

    const QList<QAction*> actions = dropDown->actions();
    // Has to hold before the loop, which walks both lists with one index.
    QCOMPARE(actions.size(), items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        // split() keeps empty parts, so a missing caption or shortcut does not shift the later
        // fields: index 3 is the enabled mark in every item.
        const QStringList expected = items[i].split(QLatin1Char('|'));
        QAction* action = actions[i];
        QCOMPARE(action->objectName(), expected[0]);
        QCOMPARE(action->isSeparator(), expected[1].isEmpty());
        QCOMPARE(action->text(), expected[1]);
        QCOMPARE(action->shortcut().toString(), expected[2]);
        QCOMPARE(action->isEnabled(), expected[3] == QLatin1String("e"));
        QCOMPARE(action->isChecked(), expected[4] == QLatin1String("c"));
    }
}

// Places are relative to the control's parent. An empty text means that the text is not checked,
// not that it must be empty.
void MainWindowTest::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");

    QTest::newRow("Text1") << "Text1" << QRect(3, 3, 209, 152) << QString();
    QTest::newRow("Text2") << "Text2" << QRect(213, 3, 209, 152) << QString();
    QTest::newRow("Image1") << "Image1" << QRect(3, 158, 58, 58) << QString();
    QTest::newRow("Shape1") << "Shape1" << QRect(61, 158, 362, 58) << QString();
    QTest::newRow("Label1") << "Label1" << QRect(70, 164, 289, 14) << "CD Volume:  N/A";
    QTest::newRow("Label2") << "Label2" << QRect(70, 181, 345, 14)
                            << "CD Type:  ONLY Saturn DATA CDs Supported (ie. no CD+G, etc.)";
    QTest::newRow("Label3") << "Label3" << QRect(70, 198, 289, 14) << "CD Track:  N/A";
    // A top of 263 is beyond the central widget's height of 219 that windowFrame() expects, so
    // these two pictures lie outside the visible area, yet they must exist and hold their pixmaps.
    QTest::newRow("Image2") << "Image2" << QRect(62, 263, 58, 58) << QString();
    QTest::newRow("Image3") << "Image3" << QRect(122, 263, 58, 58) << QString();
}

void MainWindowTest::layout() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, text);

    auto* control = m_form->centralWidget()->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), place);
    // Pictures are labels as well, so the cast alone does not tell them from text: the row's text
    // decides here, and the name's beginning decides below.
    if (auto* label = qobject_cast<QLabel*>(control); label && !text.isEmpty())
        QCOMPARE(label->text(), text);
    if (auto* picture = qobject_cast<QLabel*>(control); picture && name.startsWith(QLatin1String("Image")))
        QCOMPARE(picture->pixmap().size(), QSize(58, 58));
}

void MainWindowTest::windowFrame() {
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Palvo - Sega Saturn Emulator"));
    // The client area below the menu bar: the white ground and the docked status bar.
    QCOMPARE(m_form->centralWidget()->size(), QSize(425, 219));
    QCOMPARE(control<QStatusBar>(m_form.get(), "SBar")->geometry(), QRect(0, m_form->height() - 20, 425, 20));
    // The 239 is the central widget's 219 plus the status bar's 20. The menu bar is subtracted
    // because its height depends on style and font.
    QCOMPARE(m_form->height() - m_form->menuBar()->height(), 239);
    // Equal limits keep the user from resizing the window, which goes with the missing maximize
    // button below.
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!m_form->windowIcon().isNull());
    QCOMPARE(m_form->centralWidget()->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(control<QWidget>(m_form.get(), "Shape1")->palette().color(QPalette::Window),
             QColor(128, 128, 128));

    QStringList panels;
    QList<int> widths;
    // Only labels placed directly in the bar count as panels. They come in the order of the bar's
    // children, which the two lists below rely on.
    for (QLabel* panel : control<QStatusBar>(m_form.get(), "SBar")
                             ->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        panels << panel->text();
        widths << panel->width();
    }
    // The outer parentheses keep the macro from taking the commas between the braces as separators
    // of its own arguments.
    QCOMPARE(panels, (QStringList{"Idle...", "No CD Loaded", "v0.07.b"}));
    QCOMPARE(widths, (QList<int>{107, 213, 96}));
}

void MainWindowTest::messages_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    const QString placeholder = QStringLiteral("This function does not yet work.");
    QTest::newRow("Game") << "mnuOpsGame" << placeholder;
    QTest::newRow("Video") << "mnuOpsVid" << placeholder;
    QTest::newRow("Sound") << "mnuOpsSnd" << placeholder;
    QTest::newRow("Pause") << "mnuFilePause" << placeholder;
    QTest::newRow("Control")
        << "mnuOpsCon"
        << "KEYBOARD SUPPORT -->YES\r\nJOYSTICK SUPPORT    -->NO\r\nDefault keys will be used.";
}

void MainWindowTest::messages() {
    QFETCH(QString, item);
    QFETCH(QString, text);
    auto* action = m_form->findChild<QAction*>(item);
    QVERIFY(action);
    // Pause starts disabled, and trigger() does nothing on a disabled action, so its message could
    // not be reached without this.
    action->setEnabled(true);
    const QString activity = control<ConsolePane>(m_form.get(), "Text1")->text();

    TestSupport::SeenBox box;
    // Has to come before trigger(): the result is read as soon as trigger() returns, so the box
    // must be answered while the command is still running.
    TestSupport::answerNextBox(&box);
    action->trigger();
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Palvo"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.buttons, QStringList{"OK"});
    // The message must be the only effect: the activity pane keeps its text and the device
    // receives nothing.
    QCOMPARE(control<ConsolePane>(m_form.get(), "Text1")->text(), activity);
    QVERIFY(m_commands->isEmpty());
}

void MainWindowTest::haltToggle() {
    QVERIFY(control<QAction>(m_form.get(), "mnuDebugHalt")->isChecked());
    control<QAction>(m_form.get(), "mnuDebugHalt")->trigger();
    QVERIFY(!control<QAction>(m_form.get(), "mnuDebugHalt")->isChecked());
    control<QAction>(m_form.get(), "mnuDebugHalt")->trigger();
    QVERIFY(control<QAction>(m_form.get(), "mnuDebugHalt")->isChecked());
    QVERIFY(control<QAction>(m_form.get(), "mnuDebugHalt")->isEnabled());
}

void MainWindowTest::shortcutsActOnlyWhileEnabled() {
    m_form->show();
    // Qt matches shortcuts only for the active window, so without this wait the keys below could
    // go unnoticed and the first two checks would prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    const QString status = control<ConsolePane>(m_form.get(), "Text2")->text();

    // Reset is disabled without a playing disc, Contents always.
    QTest::keyClick(m_form.get(), Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(m_form.get(), Qt::Key_F1);
    QCOMPARE(control<ConsolePane>(m_form.get(), "Text2")->text(), status);
    QVERIFY(m_commands->isEmpty());

    // Enabled, Ctrl+R runs the reset script.
    QVERIFY(TestSupport::loadAndPlay(m_form.get()));
    // Drops what loading and playing sent, so that the comparison below sees the commands of the
    // reset alone.
    m_commands->clear();
    QTest::keyClick(m_form.get(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(control<ConsolePane>(m_form.get(), "Text2")->text().endsWith(QLatin1String("SCU -->CDPLAY")));
    QCOMPARE(*m_commands, (QStringList{"Stop", "Close", "Open", "Play"}));
}

void MainWindowTest::exitWithoutDisc() {
    m_form->show();
    // No answer is arranged, because without a disc the window must go away with no question
    // asked.
    control<QAction>(m_form.get(), "mnuFileExit")->trigger();
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_commands->isEmpty());
}

void MainWindowTest::exitWithDisc_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ends");
    QTest::newRow("Yes") << "Yes" << true;
    QTest::newRow("No") << "No" << false;
    // The text carries two things: the prefix asks for Escape and a close request first, and the
    // rest names the button to press afterwards. Cutting off the 14 characters of the prefix
    // leaves "No".
    QTest::newRow("Escape and close do not answer, then No") << "after Escape: No" << false;
}

void MainWindowTest::exitWithDisc() {
    QFETCH(QString, answer);
    QFETCH(bool, ends);
    m_form->show();
    QVERIFY(TestSupport::loadAndPlay(m_form.get()));
    m_commands->clear();

    TestSupport::SeenBox box;
    const QString afterEscape = QStringLiteral("after Escape: ");
    if (answer.startsWith(afterEscape))
        TestSupport::answerNextBoxAfterEscape(&box, answer.mid(afterEscape.size()));
    else
        TestSupport::answerNextBox(&box, answer);
    control<QAction>(m_form.get(), "mnuFileExit")->trigger();
    // True is expected only for the row with the prefix; in the other two the box is answered
    // directly.
    QCOMPARE(box.outlastedEscapeAndClose, answer.startsWith(afterEscape));
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Exit"));
    QCOMPARE(box.text, QStringLiteral("A game is loaded.  Are you sure?"));
    QCOMPARE(box.buttons.size(), 2);
    QCOMPARE(m_form->isVisible(), !ends);
    // Yes stops and closes the device before trigger() returns. No must send nothing, and the
    // checks below confirm that the disc is still playing.
    QCOMPARE(*m_commands, ends ? QStringList({"Stop", "Close"}) : QStringList());
    if (!ends) {
        // panelText() counts from 1: this is the panel that reads "Idle..." in windowFrame().
        QCOMPARE(panelText(m_form, 1), QStringLiteral("Playing..."));
        QVERIFY(control<QAction>(m_form.get(), "mnuFileReset")->isEnabled());
    }
    m_form.reset();
    // One Stop is right for both answers. After Yes it was sent by the exit, and destroying the
    // form must not repeat it; after No it is the destruction that sends it.
    QCOMPARE(m_commands->count(QStringLiteral("Stop")), 1);
}

void MainWindowTest::closeRequestStopsTheDeviceOnce() {
    m_form->show();
    QVERIFY(TestSupport::loadAndPlay(m_form.get()));
    m_commands->clear();
    // Unlike the Exit command, a close request is accepted without a question even while a disc
    // plays, so no answer is arranged here.
    QVERIFY(m_form->close());
    QCOMPARE(*m_commands, (QStringList{"Stop", "Close"}));
    m_form.reset();
    // Compares the whole list again: destroying a form that has already been closed must add no
    // command.
    QCOMPARE(*m_commands, (QStringList{"Stop", "Close"}));
}

// Logging out ends the program's event loop without asking its windows to close.
void MainWindowTest::endOfSessionStopsTheDeviceOnce() {
    m_form->show();
    QVERIFY(TestSupport::loadAndPlay(m_form.get()));
    m_commands->clear();
    // The zero timer fires only once the event loop runs. Calling quit() directly before exec()
    // would have no effect, and the loop would not end.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    // The device must already be stopped when exec() returns, while the form still exists, and not
    // only when the form is destroyed below.
    QCOMPARE(*m_commands, (QStringList{"Stop", "Close"}));
    m_form.reset();
    QCOMPARE(*m_commands, (QStringList{"Stop", "Close"}));
}

// The two windows a command opens above the main window: the command, the one button that
// closes the window, and the control that has the keyboard when it opens.
void MainWindowTest::dialogs() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("focused");
    QTest::newRow("CD options") << "mnuOpsCD"
                                << "SSCommand1"
                                << "Combo1";
    QTest::newRow("About") << "mnuHelpAbout"
                           << "Command1"
                           << "Command1";
}

// While the CD options dialog or the About window is open, it stays above the main window, which
// takes no input, a close request included, and looks as it did. Only the dialog's button ends
// that: not a close request, nor Escape.
void MainWindowTest::dialogsHoldTheWindow() {
    QFETCH(QString, command);
    QFETCH(QString, button);
    QFETCH(QString, focused);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QVERIFY(TestSupport::choose(m_form.get(), "mnuFileLoad"));
    // The dialog takes the keyboard, and with it the pane's caret; all else must stay as it is.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    const QImage before = m_form->grab().toImage();

    QVERIFY(TestSupport::choose(m_form.get(), qPrintable(command)));
    // A QPointer turns null when the dialog is deleted. The later checks depend on that, where a
    // plain pointer would be left dangling.
    QPointer<QWidget> dialog = QApplication::activeModalWidget();
    QVERIFY(dialog);
    QVERIFY(dialog->windowHandle());
    // The transient parent is what tells the window system to keep the dialog above the main
    // window.
    QCOMPARE(dialog->windowHandle()->transientParent(), m_form->windowHandle());
    QVERIFY(!takesInput(m_form.get()));
    QCOMPARE(m_form->grab().toImage(), before);
    QVERIFY(!m_form->close());
    QVERIFY(m_form->isVisible());
    // Loading may already have sent commands, so the list need not be empty. A Close at its end
    // would mean that the refused request had still reached the device.
    QVERIFY(m_commands->isEmpty() || m_commands->last() != QLatin1String("Close"));
    // A click on the main window, or on its task bar button, activates it: the dialog takes the
    // keyboard back.
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    QSignalSpy activated(qApp, &QGuiApplication::focusWindowChanged);
    m_form->activateWindow();
    // Shows that the main window really got the focus for a moment. Without this, the next check
    // would also pass if the dialog had never lost it. The whole record is searched because the
    // dialog may have taken the focus back already.
    QTRY_VERIFY(std::any_of(activated.cbegin(), activated.cend(), [this](const QList<QVariant>& change) {
        return qvariant_cast<QWindow*>(change.at(0)) == m_form->windowHandle();
    }));
    QTRY_COMPARE(QApplication::activeWindow(), dialog.data());

    QVERIFY(!dialog->close());
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Escape is sent to the focused control as well, since a control may treat the key differently
    // from the dialog around it. In the About row that control is the closing button itself.
    QTest::keyClick(control<QWidget>(dialog, qPrintable(focused)), Qt::Key_Escape);
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(!takesInput(m_form.get()));

    QTest::mouseClick(control<QPushButton>(dialog, qPrintable(button)), Qt::LeftButton);
    // The main window must take input again as soon as the click is handled, while the dialog
    // object may be deleted a little later, hence the retry below.
    QVERIFY(takesInput(m_form.get()));
    QTRY_VERIFY(!dialog);
    // The keyboard is back in the main window.
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == m_form.get());
}

void MainWindowTest::mainWindowGoingAwayTakesTheDialog() {
    QFETCH(QString, command);
    m_form->show();
    // trigger() returns with the dialog still open, which is what lets the test destroy the main
    // window underneath it.
    control<QAction>(m_form.get(), qPrintable(command))->trigger();
    QPointer<QWidget> dialog = QApplication::activeModalWidget();
    QVERIFY(dialog);
    m_form.reset();
    QTRY_VERIFY(!dialog);
}

void MainWindowTest::onlyThePanesTakeFocus() {
    for (QWidget* child : m_form->centralWidget()->findChildren<QWidget*>()) {
        const bool pane = child == control<ConsolePane>(m_form.get(), "Text1") ||
                          child == control<ConsolePane>(m_form.get(), "Text2");
        // The search also finds the inner parts of controls; only direct children of the central
        // widget are held to the rule.
        if (!pane && child->parentWidget() == m_form->centralWidget())
            QVERIFY2(child->focusPolicy() == Qt::NoFocus, qPrintable(child->objectName()));
    }
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QCOMPARE(QApplication::focusWidget(), control<ConsolePane>(m_form.get(), "Text1"));
    // Tab must move on rather than be taken as input by the pane. Going from Text1 to Text2 and
    // back shows that no other control is in the chain.
    QTest::keyClick(control<ConsolePane>(m_form.get(), "Text1"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<ConsolePane>(m_form.get(), "Text2"));
    QTest::keyClick(control<ConsolePane>(m_form.get(), "Text2"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<ConsolePane>(m_form.get(), "Text1"));
}

namespace {
// What a control draws of itself, without the background behind it.
QImage drawn(QWidget* control) {
    QImage image(control->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so without the fill two equal drawings could differ in
    // the pixels that nothing painted.
    image.fill(Qt::transparent);
    // Empty flags leave out the window background, which the default flags would draw. That lets a
    // label inside the form be compared with one that has no parent.
    control->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}
} // namespace

// A disc whose label holds markup, an entity and a tag is shown by that label as it is written:
// in the disc strip, to a screen reader, and in the activity pane.
void MainWindowTest::volumeLabelShownAsWritten() {
    // Read as rich text, this would appear as a heading of just three characters, so a control
    // that interprets it cannot match the text as written.
    const QString label = QStringLiteral("<h1>A&lt;B</h1>");
    // Declared before the mirrored disc, so it is destroyed after it: the folder lasts as long as
    // the disc made from it.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("disc"))));
    QFile image(root.filePath(QStringLiteral("disc/game.bin")));
    QVERIFY(image.open(QIODevice::WriteOnly));
    QCOMPARE(image.write(QByteArray(100, 'S')), 100);
    // Written bytes may still be buffered; closing hands them over before the folder is used as a
    // disc.
    image.close();
    // A disc that tells its label as a file system does.
    MirrorFolder disc(root.filePath(QStringLiteral("disc")), QString(), label);
    // An error that says something is needed counts as a limit of the machine and skips the test.
    // This has to come before the next check, which fails on every other error.
    if (disc.error().contains(QLatin1String("needs")))
        QSKIP(qPrintable(disc.error()));
    QVERIFY2(disc.error().isEmpty(), qPrintable(disc.error()));
    m_form->setCDPath(disc.path() + QLatin1Char('/'));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));

    control<QAction>(m_form, "mnuFileLoad")->trigger();
    QCOMPARE(panelText(m_form, 2), QStringLiteral("CD Loaded"));
    const QString line = QStringLiteral("CD Volume:  ") + label;
    auto* Label1 = control<QLabel>(m_form, "Label1");
    QCOMPARE(QAccessible::queryAccessibleInterface(Label1)->text(QAccessible::Name), line);
    // The line breaks on both sides make sure that the label stands on a line of its own, with
    // nothing added or cut.
    QVERIFY(control<ConsolePane>(m_form, "Text1")
                ->text()
                .contains(QStringLiteral("\r\n") + line + QStringLiteral("\r\n")));
    // Drawn as a line of plain text of the same font and colours is.
    QLabel plain;
    // Set explicitly because a QLabel by default guesses the format from its text and would take
    // this one for rich text.
    plain.setTextFormat(Qt::PlainText);
    plain.setFont(Label1->font());
    plain.setPalette(Label1->palette());
    // Images of different sizes never compare equal, so the reference label must have exactly the
    // size of the real one.
    plain.setFixedSize(Label1->size());
    plain.setText(line);
    QCOMPARE(drawn(Label1), drawn(&plain));
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
