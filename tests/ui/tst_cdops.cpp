/*
 * Drives the CD options dialog through the main window and checks which directory the window holds
 * afterwards. Each test builds a Form1 on a recording device, sets its CD path, triggers the menu
 * action and looks the open dialog up. It then works the combo and the custom directory field by
 * simulated input and presses Done. The outcome is read from CDPath(), from whether the main
 * window takes input again, and from a message box when the choice is refused. Two tests open the
 * dialog a second time to show how the stored path steers the next opening.
 */
#include "support/Controls.h"
#include "support/RecordingDevice.h"
#include "ui/pane/ConsolePane.h"
#include "ui/windows/CDOps.h"
#include "ui/windows/Form1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
const QColor offGrey(0xC0, 0xC0, 0xC0);

// The tests also take a null result as the sign that the dialog has gone, so this can be polled
// while waiting for it to close.
CDOps* openDialog() {
    return openWindow<CDOps>();
}

// Runs an action that may open a message box, answers the box with its own OK button and
// tells what it showed: "title|text|number of buttons", or nothing when no box came.
QString answeringBoxes(const std::function<void()>& action) {
    QString seen;
    QTimer poll;
    // The timer has to run before the action starts: a box that blocks inside the action spins its
    // own event loop, and the poll answers it from there. Started afterwards, it would never get
    // its turn.
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&seen] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // The box is read before OK is clicked, because the click closes it.
            seen = box->windowTitle() + '|' + box->text() + '|' + QString::number(box->buttons().size());
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start();
    action();
    return seen;
}

// "on" or "off" for the custom directory field, its hint and the field's grey together.
QString customEntry(CDOps* dialog) {
    const bool field = control<QLineEdit>(dialog, "Text1")->isEnabled();
    const bool hint = control<QLabel>(dialog, "Label2")->isEnabled();
    // The colour is checked apart from the enabled state, since a disabled field need not have
    // this grey as its base.
    const bool grey = control<QLineEdit>(dialog, "Text1")->palette().color(QPalette::Base) == offGrey;
    if (field && hint && !grey)
        return QStringLiteral("on");
    if (!field && !hint && grey)
        return QStringLiteral("off");
    // Matches neither expected word, so a failed comparison prints which part disagrees. An
    // enabled field with a disabled hint and a grey base gives "mixed: field 1, hint 0, grey 1".
    return QStringLiteral("mixed: field %1, hint %2, grey %3").arg(field).arg(hint).arg(grey);
}
} // namespace

class CDOpsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutAtOpening();
    void steps_data();
    void steps();
    void reopeningShowsTheChosenPath();
    void customAsTheDirectoryTurnsCustomEntryOnAtTheNextOpening();

private:
    // One list is handed to the device of each window built here, and it lives as long as the test
    // object, across its test functions.
    std::shared_ptr<QStringList> m_commands = std::make_shared<QStringList>();
};

void CDOpsTest::layoutAtOpening() {
    Form1 w(std::make_unique<RecordingDevice>(m_commands));
    w.setCDPath(QStringLiteral("D:\\"));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    control<QAction>(&w, "mnuOpsCD")->trigger();
    CDOps* dialog = openDialog();
    QVERIFY(dialog);
    QVERIFY(!takesInput(&w));
    QVERIFY(dialog->isEnabled());

    QCOMPARE(dialog->windowTitle(), QStringLiteral("CD Options"));
    const Qt::WindowFlags flags = dialog->windowFlags();
    // Compared for equality after masking, because Qt::Tool shares bits with the other window
    // types and a plain bit test would also pass for an ordinary window.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(dialog->size(), QSize(137, 108));
    QCOMPARE(dialog->palette().color(QPalette::Window), dialog->palette().color(QPalette::Button));

    QStringList items;
    for (int i = 0; i < control<QComboBox>(dialog, "Combo1")->count(); ++i)
        items << control<QComboBox>(dialog, "Combo1")->itemText(i);
    QCOMPARE(items, QStringList({"C:\\", "D:\\", "E:\\", "F:\\", "G:\\", "H:\\", "CUSTOM"}));
    QVERIFY(control<QComboBox>(dialog, "Combo1")->isEditable());
    QCOMPARE(control<QComboBox>(dialog, "Combo1")->currentText(), QStringLiteral("D:\\"));
    QCOMPARE(control<QLabel>(dialog, "Label1")->text(), QStringLiteral("Dir Path:"));
    QCOMPARE(control<QLabel>(dialog, "Label2")->text(), QStringLiteral("(Type CUSTOM DIR here)"));
    QCOMPARE(control<QPushButton>(dialog, "SSCommand1")->text(), QStringLiteral("Done"));
    QVERIFY(control<QLineEdit>(dialog, "Text1")->text().isEmpty());
    QVERIFY(!control<QLineEdit>(dialog, "Text1")->isEnabled());
    QCOMPARE(control<QLineEdit>(dialog, "Text1")->palette().color(QPalette::Base), offGrey);
    QVERIFY(!control<QLabel>(dialog, "Label2")->isEnabled());
    QCOMPARE(control<QComboBox>(dialog, "Combo1")->geometry(), QRect(55, 10, 75, 21));
    QCOMPARE(control<QPushButton>(dialog, "SSCommand1")->geometry(), QRect(41, 84, 53, 18));

    // Activation arrives asynchronously from the window system, and the focus checks below depend
    // on it.
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    QCOMPARE(QApplication::focusWidget(), control<QComboBox>(dialog, "Combo1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab goes from the combo straight to the button because the disabled custom field cannot take
    // the focus.
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(dialog, "SSCommand1"));

    // The main window's shortcuts do not reach through the dialog: Load CD would write the panes.
    QTest::keyClick(dialog, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(control<ConsolePane>(&w, "Text1")->text().isEmpty());
    QCOMPARE(panelText(&w, 1), QStringLiteral("Idle..."));

    QTest::mouseClick(control<QPushButton>(dialog, "SSCommand1"), Qt::LeftButton);
    QVERIFY(takesInput(&w));
    QCOMPARE(w.CDPath(), QStringLiteral("D:\\"));
}

// Each step is "pick ITEM" (a click in the list), "type TEXT" (typed over the combo's text),
// "return" (Return in the combo) or "dir TEXT" (typed over the custom directory field).
void CDOpsTest::steps_data() {
    QTest::addColumn<QString>("cdPath");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("cdPathAfter");

    const QString blanks(3, ' ');
    QTest::newRow("unchanged drive") << "D:\\" << QStringList{} << "off" << false << "D:\\";
    QTest::newRow("drive picked") << "D:\\" << QStringList{"pick E:\\"} << "off" << false << "E:\\";
    QTest::newRow("custom directory")
        << "D:\\" << QStringList{"pick CUSTOM", "dir /home/me/games"} << "on" << false << "/home/me/games";
    // A refusal leaves the path as it was and keeps the dialog open.
    QTest::newRow("custom without text") << "D:\\" << QStringList{"pick CUSTOM"} << "on" << true << "D:\\";
    // Three blanks count as text: they are accepted and stored untrimmed.
    QTest::newRow("custom of blanks")
        << "D:\\" << QStringList{"pick CUSTOM", "dir " + blanks} << "on" << false << blanks;
    QTest::newRow("custom typed into the combo")
        << "D:\\" << QStringList{"type CUSTOM", "dir /mnt/disc/"} << "on" << false << "/mnt/disc/";
    QTest::newRow("custom, then a drive: directory ignored")
        << "D:\\" << QStringList{"pick CUSTOM", "dir /home/me/", "pick E:\\"} << "off" << false << "E:\\";
    QTest::newRow("lower-case custom") << "D:\\" << QStringList{"type custom"} << "off" << false << "custom";
    // Return in an editable combo can make Qt select a list item that differs only in case. The
    // typed "custom" must survive that and be stored as a plain path.
    QTest::newRow("lower-case custom and Return")
        << "D:\\" << QStringList{"type custom", "return"} << "off" << false << "custom";
    // The match with CUSTOM is exact, so one trailing blank makes it an ordinary path and the
    // directory is ignored.
    QTest::newRow("custom with a blank after it")
        << "D:\\" << QStringList{"type CUSTOM ", "dir /x/"} << "off" << false << "CUSTOM ";
    QTest::newRow("directory typed into the combo")
        << "D:\\" << QStringList{"type /media/cdrom/"} << "off" << false << "/media/cdrom/";
    // An empty path is accepted here; the demand for text applies to the custom field while CUSTOM
    // is chosen.
    QTest::newRow("emptied combo") << "D:\\" << QStringList{"type "} << "off" << false << "";
    QTest::newRow("path outside the list")
        << "sample-disc/" << QStringList{} << "off" << false << "sample-disc/";
    QTest::newRow("opened on CUSTOM") << "CUSTOM" << QStringList{} << "on" << true << "CUSTOM";
}

void CDOpsTest::steps() {
    QFETCH(QString, cdPath);
    QFETCH(QStringList, steps);
    QFETCH(QString, entry);
    QFETCH(bool, refused);
    QFETCH(QString, cdPathAfter);

    Form1 w(std::make_unique<RecordingDevice>(m_commands));
    w.setCDPath(cdPath);
    control<QAction>(&w, "mnuOpsCD")->trigger();
    // An accepted Done destroys the dialog, and the QPointer turns null when that happens, which
    // the end of this test relies on.
    QPointer<CDOps> dialog = openDialog();
    QVERIFY(dialog);
    QCOMPARE(control<QComboBox>(dialog, "Combo1")->currentText(), cdPath);
    for (const QString& step : steps) {
        const QString what = step.section(' ', 0, 0);
        // Everything after the first blank is kept, further blanks included: "type CUSTOM " gives
        // "CUSTOM " and "type " gives an empty text.
        const QString text = step.section(' ', 1);
        if (what == QLatin1String("pick"))
            pick(control<QComboBox>(dialog, "Combo1"), text);
        else if (what == QLatin1String("type"))
            retype(control<QComboBox>(dialog, "Combo1"), text);
        else if (what == QLatin1String("return"))
            QTest::keyClick(control<QComboBox>(dialog, "Combo1"), Qt::Key_Return);
        else
            retype(control<QLineEdit>(dialog, "Text1"), text);
        // A failed check inside a helper returns from that helper alone, so the loop has to stop
        // the test itself.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(customEntry(dialog), entry);

    const QString box = answeringBoxes(
        [&] { QTest::mouseClick(control<QPushButton>(dialog, "SSCommand1"), Qt::LeftButton); });
    if (refused) {
        QCOMPARE(box, QStringLiteral("Palvo|You must enter a directory if CUSTOM is chosen.|1"));
        // The pointer is tested first so that a dialog wrongly destroyed fails the check instead
        // of crashing it.
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(!takesInput(&w));
        QCOMPARE(customEntry(dialog), QStringLiteral("on"));
    } else {
        QVERIFY(box.isEmpty());
        QVERIFY(takesInput(&w));
        // Destruction may come after the click has returned, so the event loop is given time to
        // carry it out.
        QTRY_VERIFY(!dialog);
    }
    QCOMPARE(w.CDPath(), cdPathAfter);
}

void CDOpsTest::reopeningShowsTheChosenPath() {
    Form1 w(std::make_unique<RecordingDevice>(m_commands));
    w.setCDPath(QStringLiteral("D:\\"));
    control<QAction>(&w, "mnuOpsCD")->trigger();
    CDOps* dialog = openDialog();
    pick(control<QComboBox>(dialog, "Combo1"), QStringLiteral("CUSTOM"));
    QTest::keyClicks(control<QLineEdit>(dialog, "Text1"), QStringLiteral("/home/me/games/"));
    QTest::mouseClick(control<QPushButton>(dialog, "SSCommand1"), Qt::LeftButton);
    // Waits for the first dialog to go, so that the next lookup cannot find it in place of the new
    // one.
    QTRY_VERIFY(!openDialog());

    control<QAction>(&w, "mnuOpsCD")->trigger();
    dialog = openDialog();
    QVERIFY(dialog);
    QCOMPARE(control<QComboBox>(dialog, "Combo1")->currentText(), QStringLiteral("/home/me/games/"));
    // The stored directory comes back as the combo's text, not in the custom field. As that text
    // is not CUSTOM, custom entry is off, and a second Done stores the same path again.
    QVERIFY(control<QLineEdit>(dialog, "Text1")->text().isEmpty());
    QCOMPARE(customEntry(dialog), QStringLiteral("off"));
    QTest::mouseClick(control<QPushButton>(dialog, "SSCommand1"), Qt::LeftButton);
    QCOMPARE(w.CDPath(), QStringLiteral("/home/me/games/"));
}

void CDOpsTest::customAsTheDirectoryTurnsCustomEntryOnAtTheNextOpening() {
    Form1 w(std::make_unique<RecordingDevice>(m_commands));
    w.setCDPath(QStringLiteral("D:\\"));
    control<QAction>(&w, "mnuOpsCD")->trigger();
    CDOps* dialog = openDialog();
    pick(control<QComboBox>(dialog, "Combo1"), QStringLiteral("CUSTOM"));
    // The word is not empty, so it passes as a directory and is stored as it stands. The next
    // opening then reads it as the CUSTOM choice.
    QTest::keyClicks(control<QLineEdit>(dialog, "Text1"), QStringLiteral("CUSTOM"));
    QTest::mouseClick(control<QPushButton>(dialog, "SSCommand1"), Qt::LeftButton);
    QCOMPARE(w.CDPath(), QStringLiteral("CUSTOM"));
    QTRY_VERIFY(!openDialog());

    control<QAction>(&w, "mnuOpsCD")->trigger();
    dialog = openDialog();
    QVERIFY(dialog);
    QCOMPARE(control<QComboBox>(dialog, "Combo1")->currentText(), QStringLiteral("CUSTOM"));
    QCOMPARE(customEntry(dialog), QStringLiteral("on"));
    // The word went to the combo alone, so pressing Done now would meet the same refusal as the
    // "opened on CUSTOM" row.
    QVERIFY(control<QLineEdit>(dialog, "Text1")->text().isEmpty());
}

// Supplies the QApplication the widgets need. The moc include after it is required because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(CDOpsTest)
#include "tst_cdops.moc"
