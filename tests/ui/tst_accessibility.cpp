// What a screen reader finds in Palvo's windows, read through Qt's accessibility interfaces as
// an assistive tool reads them, and the dialogs worked by keyboard alone.

#include "core/UnitReport.h"
#include "support/Controls.h"
#include "support/RecordingDevice.h"
#include "support/TestSupport.h"
#include "ui/pane/ConsolePane.h"
#include "ui/windows/About.h"
#include "ui/windows/CDOps.h"
#include "ui/windows/Form1.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {
// Roles of the objects that show the user something and so must have a name to be said.
bool showsSomething(QAccessible::Role role) {
    // Panes, layouts, separators and other roles in the default branch may go unnamed, since they
    // only hold or divide what is said.
    switch (role) {
    case QAccessible::StaticText:
    case QAccessible::Graphic:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::MenuItem:
    case QAccessible::Window:
    case QAccessible::Dialog:
    case QAccessible::AlertMessage:
        return true;
    default:
        return false;
    }
}

// Builds one step of the path in a failure message, such as "QLabel Image1". A node with no
// QObject behind it has no class to name, so it reads "item".
QString describe(QAccessibleInterface* node) {
    QObject* object = node->object();
    QString what = object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("item");
    if (object && !object->objectName().isEmpty())
        what += QLatin1Char(' ') + object->objectName();
    return what;
}

// Walks the tree as a screen reader does, down through child() and back up through parent(),
// and lists what is shown without a name. A combo box is said as a whole.
void findUnnamed(QAccessibleInterface* node, const QString& path, QStringList* unnamed) {
    // Returning here leaves out the whole subtree, so a control is checked only if it is on view
    // when the walk runs. Tests must bring a window to the state they mean to check first.
    if (node->state().invisible)
        return;
    const QString here = path + QLatin1Char('/') + describe(node);
    // A name made only of blanks counts as missing, because nothing would be said for it.
    if (showsSomething(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty())
        unnamed->append(here);
    // The combo box itself has been checked by now; its inner list and edit field are not visited,
    // so their lack of a name is no failure.
    if (node->role() == QAccessible::ComboBox)
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child)
            continue;
        // The objects are compared, not the interface pointers. A child that reports no parent
        // passes; one that names a different parent would lead a reader out of this branch on the
        // way back up.
        if (child->parent() && child->parent()->object() != node->object())
            unnamed->append(here + QStringLiteral(" (child %1 leads back elsewhere)").arg(i));
        findUnnamed(child, here, unnamed);
    }
}

// Starts the walk with an empty path, so each entry begins with a slash and the window's own
// class. An empty list means that everything visible has a name.
QStringList unnamedIn(QWidget* window) {
    QStringList unnamed;
    findUnnamed(QAccessible::queryAccessibleInterface(window), QString(), &unnamed);
    return unnamed;
}

// An object without an interface gives a text that no expected name equals, so the comparison
// fails with a readable message instead of dereferencing null.
QString nameOf(QObject* object) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(object);
    return node ? node->text(QAccessible::Name) : QStringLiteral("(no interface)");
}

using TestSupport::readPane;

// Types into whatever has the keyboard focus, as the user does.
void type(const QString& text) {
    // The focus widget is looked up at the call, so the text goes wherever the last Tab or click
    // left the keyboard. All the characters then go to that one widget.
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Looks up the focus anew for each key, so a Tab sent through here decides which widget the next
// call reaches. Some widget of the program must hold the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Chooses a menu item the way a keyboard user does: Alt and the menu's access key, then the
// item's access key.
void chooseByKeyboard(Form1& w, Qt::Key menu, Qt::Key item) {
    // The first key carries Alt and goes to the window, which opens the menu. The second goes
    // plain to the popup, so the popup must be up before it is sent; the wait runs the event loop
    // until it is.
    QTest::keyClick(&w, menu, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), item);
}
} // namespace

// Qt Test runs each private slot as a test, once per row where a slot with the same name and
// "_data" supplies rows. init() and cleanup() surround every single row, so no row sees the window
// or the working folder another row left behind.
class AccessibilityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void everyShownControlHasAName_data();
    void everyShownControlHasAName();
    void mainWindowSaysWhatItShows();
    void namesFollowALoadedDisc();
    void messageBoxesAreReadAndAnsweredByKeyboard_data();
    void messageBoxesAreReadAndAnsweredByKeyboard();
    void menusHaveDistinctAccessKeys();
    void cdOptionsByKeyboardAlone();
    void aboutByKeyboardAlone();
    void menuItemsAreReadAsShown();
    void menuItemPressedByAScreenReaderAnswersAtOnce();
    void heldWindowTakesNoPress_data();
    void heldWindowTakesNoPress();
    void loadErrorBoxHoldsTheWindow_data();
    void loadErrorBoxHoldsTheWindow();
    void paneTextPieces_data();
    void paneTextPieces();
    void paneCaretAndSelection();

private:
    // A main window loaded from the program folder, whose settings name the sample disc.
    void loadMainWindow();

    // The status pane of a shown window, holding three lines.
    ConsolePane* threeLinePane();

    // The working folder as it was before the test. It belongs to the whole process and
    // loadMainWindow() changes it, so cleanup() has to put it back.
    QString m_startFolder;
    // Made anew by init() and owned here; the raw pointers the tests take from it are good only
    // until cleanup() resets it.
    std::unique_ptr<Form1> m_form;
};

void AccessibilityTest::init() {
    m_startFolder = QDir::currentPath();
    // The window is built but neither loaded nor shown. Tests that need only its menus use it like
    // this, and the others call loadMainWindow() or threeLinePane(). The list handed to the
    // recording device is not kept, as no test here reads it.
    m_form = std::make_unique<Form1>(std::make_unique<RecordingDevice>(std::make_shared<QStringList>()));
}

// The window is destroyed first, while the folder it was loaded from is still the current one;
// only then is the starting folder restored.
void AccessibilityTest::cleanup() {
    m_form.reset();
    QDir::setCurrent(m_startFolder);
}

// The folder must be changed before load(), which is to find the program's settings there. The
// last wait matters to the keyboard tests: QApplication reports a focus widget only while one of
// the program's windows is active.
void AccessibilityTest::loadMainWindow() {
    QVERIFY(QDir::setCurrent(TestSupport::programDir()));
    QString failure;
    QVERIFY2(m_form->load(&failure), qPrintable(failure));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

// The column's text picks the branch in the test that opens the window, so a new row needs a
// matching branch there; a text that matches none checks the plain main window.
void AccessibilityTest::everyShownControlHasAName_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "main";
    QTest::newRow("main window with a disc") << "main with disc";
    QTest::newRow("CD options") << "cd options";
    QTest::newRow("CD options, custom entry") << "cd options custom";
    QTest::newRow("About, text shown") << "about";
}

// Brings the wanted window to the state the row names, then walks it once. For "main" no branch
// applies and the window is read as it stands after loading.
void AccessibilityTest::everyShownControlHasAName() {
    QFETCH(QString, window);
    loadMainWindow();
    QWidget* shown = m_form.get();
    if (window == QLatin1String("main with disc")) {
        control<QAction>(m_form.get(), "mnuFileLoad")->trigger();
        QCOMPARE(panelText(m_form, 2), QStringLiteral("CD Loaded"));
    } else if (window.startsWith(QLatin1String("cd options"))) {
        // Both CD options rows come through here, as both texts start with "cd options"; only the
        // one ending in "custom" changes the combo box.
        control<QAction>(m_form.get(), "mnuOpsCD")->trigger();
        auto* dialog = openWindow<CDOps>();
        QVERIFY(dialog);
        if (window.endsWith(QLatin1String("custom")))
            control<QComboBox>(dialog, "Combo1")->setEditText(QStringLiteral("CUSTOM"));
        shown = dialog;
    } else if (window == QLatin1String("about")) {
        control<QAction>(m_form.get(), "mnuHelpAbout")->trigger();
        auto* about = openWindow<About>();
        QVERIFY(about);
        // The walk passes over invisible controls, so starting before the text is on view would
        // leave it unchecked and the row would still pass.
        QTRY_VERIFY(control<QPlainTextEdit>(about, "Text1")->isVisible());
        shown = about;
    }
    // The walk gathers every unnamed control before the check, so one failure message lists them
    // all.
    const QStringList unnamed = unnamedIn(shown);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
}

void AccessibilityTest::mainWindowSaysWhatItShows() {
    loadMainWindow();
    // The names expected just after loading, before any disc. The status bar's labels are said
    // with a word in front of what they show: the panel with "No CD Loaded" is named "Disc state:
    // No CD Loaded".
    const struct {
        QObject* object;
        QAccessible::Role role;
        QString name;
    } expected[] = {
        {m_form.get(), QAccessible::Window, QStringLiteral("Palvo - Sega Saturn Emulator")},
        {control<ConsolePane>(m_form.get(), "Text1"), QAccessible::EditableText,
         QStringLiteral("Activity pane")},
        {control<ConsolePane>(m_form.get(), "Text2"), QAccessible::EditableText,
         QStringLiteral("Status pane")},
        {control<QLabel>(m_form.get(), "Image1"), QAccessible::Graphic,
         QStringLiteral("Disc picture: no disc")},
        {control<QLabel>(m_form.get(), "Label1"), QAccessible::StaticText, QStringLiteral("CD Volume:  N/A")},
        {control<QLabel>(m_form.get(), "Label2"), QAccessible::StaticText,
         QStringLiteral("CD Type:  ONLY Saturn DATA CDs Supported (ie. no CD+G, etc.)")},
        {control<QLabel>(m_form.get(), "Label3"), QAccessible::StaticText, QStringLiteral("CD Track:  N/A")},
        {control<QStatusBar>(m_form.get(), "SBar")->findChild<QLabel*>(QStringLiteral("SBarPanel1")),
         QAccessible::StaticText, QStringLiteral("Activity: Idle...")},
        {control<QStatusBar>(m_form.get(), "SBar")->findChild<QLabel*>(QStringLiteral("SBarPanel2")),
         QAccessible::StaticText, QStringLiteral("Disc state: No CD Loaded")},
        {control<QStatusBar>(m_form.get(), "SBar")->findChild<QLabel*>(QStringLiteral("SBarPanel3")),
         QAccessible::StaticText, QStringLiteral("Version: v0.07.b")},
    };
    for (const auto& each : expected) {
        // If a label was not found, the object is null and so is its interface; the check then
        // fails with the name that was expected rather than crashing on the role.
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(each.object);
        QVERIFY2(node, qPrintable(each.name));
        QCOMPARE(node->role(), each.role);
        QCOMPARE(node->text(QAccessible::Name), each.name);
    }

    // The start-up report is read out of the panes, each line as it stands there.
    const QString activity = readPane(control<ConsolePane>(m_form.get(), "Text1"));
    const QString status = readPane(control<ConsolePane>(m_form.get(), "Text2"));
    // The pane keeps CR LF between its lines while the reader gets a single LF, so the pane's own
    // text is converted before the two are compared.
    QCOMPARE(activity, control<ConsolePane>(m_form.get(), "Text1")
                           ->text()
                           .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(status, control<ConsolePane>(m_form.get(), "Text2")
                         ->text()
                         .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QVERIFY2(activity.startsWith(QStringLiteral("Init...")), qPrintable(activity));
    // The line break in front of the summary requires it to stand on a line of its own at the very
    // end, not merely to end the last line.
    QVERIFY2(status.endsWith(QLatin1Char('\n') + initSummaryText(m_form->InitFailures())),
             qPrintable(status));

    // Only the panes take the keyboard, and they say they can.
    for (ConsolePane* pane :
         {control<ConsolePane>(m_form.get(), "Text1"), control<ConsolePane>(m_form.get(), "Text2")}) {
        // Focusable lets a reader's user move into the pane and go through its text; read-only
        // tells that user that typing will not change it.
        const QAccessible::State state = QAccessible::queryAccessibleInterface(pane)->state();
        QVERIFY(state.focusable);
        QVERIFY(state.readOnly);
    }
}

// Takes one window through load, play and unload and reads the names after each step. A name set
// once at start-up and never renewed would pass the test of the start-up names but fail here.
void AccessibilityTest::namesFollowALoadedDisc() {
    loadMainWindow();
    control<QAction>(m_form.get(), "mnuFileLoad")->trigger();
    // Compared at once, without waiting, so the load command must have finished by the time
    // trigger() returns.
    QCOMPARE(panelText(m_form, 2), QStringLiteral("CD Loaded"));
    QCOMPARE(nameOf(control<QLabel>(m_form.get(), "Image1")), QStringLiteral("Disc picture: disc loaded"));
    QCOMPARE(nameOf(control<QLabel>(m_form.get(), "Label1")),
             control<QLabel>(m_form.get(), "Label1")->text());
    // The comparison above would also hold if the label had never changed, so this makes sure that
    // loading really replaced the start-up text.
    QVERIFY(control<QLabel>(m_form.get(), "Label1")->text() != QStringLiteral("CD Volume:  N/A"));
    QCOMPARE(
        nameOf(control<QStatusBar>(m_form.get(), "SBar")->findChild<QLabel*>(QStringLiteral("SBarPanel2"))),
        QStringLiteral("Disc state: CD Loaded"));

    control<QAction>(m_form.get(), "mnuFilePlay")->trigger();
    QCOMPARE(
        nameOf(control<QStatusBar>(m_form.get(), "SBar")->findChild<QLabel*>(QStringLiteral("SBarPanel1"))),
        QStringLiteral("Activity: Playing..."));

    // Unloads while the activity still reads "Playing...", and the picture and the disc state must
    // return to their start-up names.
    control<QAction>(m_form.get(), "mnuFileULoad")->trigger();
    QCOMPARE(nameOf(control<QLabel>(m_form.get(), "Image1")), QStringLiteral("Disc picture: no disc"));
    QCOMPARE(
        nameOf(control<QStatusBar>(m_form.get(), "SBar")->findChild<QLabel*>(QStringLiteral("SBarPanel2"))),
        QStringLiteral("Disc state: No CD Loaded"));
}

// Each row gives the menu action to trigger and the exact text the box must say, line breaks
// included.
void AccessibilityTest::messageBoxesAreReadAndAnsweredByKeyboard_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::newRow("placeholder") << "mnuOpsGame"
                                 << "This function does not yet work.";
    QTest::newRow("controls") << "mnuOpsCon"
                              << "KEYBOARD SUPPORT -->YES\r\nJOYSTICK SUPPORT    -->NO\r\n"
                                 "Default keys will be used.";
}

void AccessibilityTest::messageBoxesAreReadAndAnsweredByKeyboard() {
    QFETCH(QString, item);
    QFETCH(QString, text);
    loadMainWindow();

    // A screen reader announces a box by its role, its caption and its text; the keyboard
    // stands on its one button, so Return answers it.
    QString seen;
    // A message box runs its own event loop, so trigger() below does not return until the box is
    // answered. The timer fires inside that loop and does the reading and answering from there.
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&seen, &poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Visible is not enough: until the box is the active window the Return key may not reach
        // its button, so the poll waits for another turn.
        if (!box || !box->isActiveWindow())
            return;
        // Stopped before the key is sent, so that a further tick cannot read and answer the same
        // box again.
        poll.stop();
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(box);
        QStringList texts;
        // Every visible piece of static text is gathered and joined with "#", so a second text in
        // the box would spoil the comparison instead of going unnoticed.
        for (int i = 0; i < node->childCount(); ++i) {
            if (node->child(i)->role() == QAccessible::StaticText && !node->child(i)->state().invisible)
                texts << node->child(i)->text(QAccessible::Name);
        }
        const bool alert = node->role() == QAccessible::AlertMessage || node->role() == QAccessible::Dialog;
        // Puts role, caption, text and focused button into one line, as in "alert|Palvo|This
        // function does not yet work.|OK". An unexpected role shows as its number. The arg() with
        // several strings fills all places in one pass, so a percent sign in the box's text is not
        // taken for a place.
        seen =
            QStringLiteral("%1|%2|%3|%4")
                .arg(alert ? QStringLiteral("alert") : QStringLiteral("role %1").arg(node->role()),
                     node->text(QAccessible::Name), texts.join(QLatin1Char('#')), nameOf(box->focusWidget()));
        QTest::keyClick(box->focusWidget(), Qt::Key_Return);
    });
    poll.start();
    m_form->findChild<QAction*>(item)->trigger();
    // If the box never became active, the string would still be empty here, and the comparison
    // that follows fails.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(seen, QStringLiteral("alert|Palvo|%1|OK").arg(text));
}

void AccessibilityTest::menusHaveDistinctAccessKeys() {
    // Each menu, and the menu bar itself, can be worked by access keys alone only when no two
    // of its entries share a key.
    QList<QList<QAction*>> levels{m_form->menuBar()->actions()};
    // The bar comes first, then the four menus, each as a level of its own: a key may be used
    // again in another menu, since only one level listens at a time.
    for (QMenu* menu : {control<QMenu>(m_form.get(), "mnuFile"), control<QMenu>(m_form.get(), "mnuOps"),
                        control<QMenu>(m_form.get(), "mnuDebug"), control<QMenu>(m_form.get(), "mnuHelp")})
        levels.append(menu->actions());
    for (const auto& actions : levels) {
        QStringList keys;
        for (QAction* action : actions) {
            if (action->isSeparator())
                continue;
            // The access key comes from the ampersand in the text: "&File" gives Alt+F, and a text
            // without one gives an empty sequence, which fails the check below.
            const QKeySequence key = QKeySequence::mnemonic(action->text());
            QVERIFY2(!key.isEmpty(), qPrintable(action->text()));
            QVERIFY2(!keys.contains(key.toString()), qPrintable(action->text()));
            keys << key.toString();
        }
    }
}

void AccessibilityTest::cdOptionsByKeyboardAlone() {
    loadMainWindow();
    chooseByKeyboard(*m_form, Qt::Key_O, Qt::Key_D);
    auto* dialog = openWindow<CDOps>();
    QVERIFY(dialog);
    // The dialog can exist before it is active, and the focus checks that follow hold only once it
    // is.
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    QCOMPARE(QApplication::focusWidget(), control<QComboBox>(dialog, "Combo1"));

    // The field is said with its label, the directory field by its own name.
    QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(control<QComboBox>(dialog, "Combo1"));
    // The combo box is tied to its label by a relation, not by its own name. Exactly one label
    // must be tied to it, or a reader could say the wrong one or several.
    const auto labels = combo->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("Dir Path:"));
    QCOMPARE(nameOf(control<QLineEdit>(dialog, "Text1")), QStringLiteral("Custom directory"));

    // Selects what the field already holds, so that the typed word replaces it instead of being
    // added to it.
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("CUSTOM"));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(dialog, "SSCommand1"));

    // Done with no directory: the box is answered by keyboard and the dialog stays.
    QTimer answer;
    // Armed before the button is pressed, because that press returns only after the box it opens
    // has been answered.
    answer.setInterval(5);
    connect(&answer, &QTimer::timeout, this, [&answer] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && box->isActiveWindow()) {
            answer.stop();
            QTest::keyClick(box->focusWidget(), Qt::Key_Space);
        }
    });
    answer.start();
    press(Qt::Key_Space);
    // The timer is stopped only where the box is answered, so a stopped timer proves that the box
    // appeared.
    QVERIFY(!answer.isActive());
    QVERIFY(dialog->isVisible());
    // A window manager gives the keyboard back to the dialog; the test platform leaves that
    // to the program. The dialog still knows where its focus stood.
    dialog->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(dialog, "SSCommand1"));

    // Tab leads from the button to the directory field, and Backtab returns to the button, so the
    // same button is pressed again, this time with a directory given.
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(dialog, "Text1"));
    type(QStringLiteral("/media/games/"));
    press(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(dialog, "SSCommand1"));
    press(Qt::Key_Space);
    QTRY_VERIFY(!openWindow<CDOps>());
    // The path arrives exactly as typed, closing slash included, and the main window takes input
    // again once the dialog is gone.
    QCOMPARE(m_form->CDPath(), QStringLiteral("/media/games/"));
    QVERIFY(takesInput(m_form.get()));
}

void AccessibilityTest::aboutByKeyboardAlone() {
    loadMainWindow();
    chooseByKeyboard(*m_form, Qt::Key_H, Qt::Key_A);
    auto* about = openWindow<About>();
    QVERIFY(about);
    QTRY_COMPARE(QApplication::activeWindow(), about);
    QCOMPARE(nameOf(about), QStringLiteral("About Palvo"));
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(about, "Command1"));
    // The text may come into view after the dialog has opened; waiting for it also makes it a stop
    // for the Tab key below.
    QTRY_VERIFY(control<QPlainTextEdit>(about, "Text1")->isVisible());
    QCOMPARE(readPane(control<QPlainTextEdit>(about, "Text1")),
             control<QPlainTextEdit>(about, "Text1")->toPlainText());

    // Two Tabs must come round to the button again: the text lets the keyboard go, so its user is
    // never caught in it.
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<QPlainTextEdit>(about, "Text1"));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(about, "Command1"));
    press(Qt::Key_Space);
    QTRY_VERIFY(!openWindow<About>());
    QVERIFY(takesInput(m_form.get()));
}

// What a screen reader reads of each item of the File and Debug menus, and of the menu bar.
void AccessibilityTest::menuItemsAreReadAsShown() {
    // The window is not loaded here, so the states read are those it is built with. Each title is
    // read as its name and the actions it offers, as in "File|ShowMenu"; a title opens a menu and
    // is not pressed.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(m_form->menuBar());
    QStringList titles;
    for (int i = 0; i < bar->childCount(); ++i)
        titles << bar->child(i)->text(QAccessible::Name) + QLatin1Char('|') +
                      bar->child(i)->actionInterface()->actionNames().join(QLatin1Char(','));
    QCOMPARE(titles, (QStringList{"File|ShowMenu", "Options|ShowMenu", "Debug|ShowMenu", "Help|ShowMenu"}));

    // Each item: name | key | role | state, as shown with no disc.
    const auto read = [](QAccessibleInterface* menu) -> QStringList {
        QStringList items;
        for (int i = 0; i < menu->childCount(); ++i) {
            QAccessibleInterface* item = menu->child(i);
            const QAccessible::State state = item->state();
            // Both directions must agree: the item names this menu as its parent, and the menu
            // finds the item at the index it was read from. Otherwise the item is marked as not in
            // its menu.
            const bool placed = item->parent()->object() == menu->object() && menu->indexOfChild(item) == i;
            // An ordinary item reads like "Load CD|Ctrl+L|item|on". A separator has neither name
            // nor key, so it reads "||-|off".
            items << QStringLiteral("%1|%2|%3|%4%5%6")
                         .arg(item->text(QAccessible::Name), item->text(QAccessible::Accelerator),
                              item->role() == QAccessible::Separator ? QStringLiteral("-")
                                                                     : QStringLiteral("item"),
                              state.disabled ? QStringLiteral("off") : QStringLiteral("on"),
                              state.checked ? QStringLiteral(" checked") : QString(),
                              placed ? QString() : QStringLiteral(" (not in its menu)"));
        }
        return items;
    };
    // The bar's child is the title, and the title's one child is the menu that holds the items,
    // hence the two steps down.
    QCOMPARE(read(bar->child(0)->child(0)),
             (QStringList{"Load CD|Ctrl+L|item|on", "Unload|Alt+U|item|off", "||-|off",
                          "Load State|Alt+D|item|off", "Save State|Alt+A|item|off", "||-|off",
                          "Play|Alt+P|item|off", "Pause|Alt+S|item|off", "Reset|Ctrl+R|item|off", "||-|off",
                          "Exit|Alt+X|item|on", "||-|off"}));
    QCOMPARE(read(bar->child(2)->child(0)),
             (QStringList{"Opcode History|Alt+O|item|off", "||-|off",
                          "Halt on unknown opcodes...|Alt+H|item|on checked", "||-|off"}));
}

// A screen reader that presses Exit, with a disc loaded, has its answer before the question is
// asked: the question no longer holds its call. The command then runs as a chosen one does.
void AccessibilityTest::menuItemPressedByAScreenReaderAnswersAtOnce() {
    loadMainWindow();
    control<QAction>(m_form.get(), "mnuFileLoad")->trigger();
    QAccessibleInterface* exit =
        QAccessible::queryAccessibleInterface(control<QAction>(m_form.get(), "mnuFileExit"));
    QVERIFY(exit && exit->actionInterface());
    // A plain command offers the press and nothing else, unlike the titles on the bar, which offer
    // to show a menu.
    QCOMPARE(exit->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    bool answered = false;
    bool askedBeforeTheAnswer = false;
    QTimer watch;
    watch.setInterval(5);
    // The timer can fire during the press only if the press runs an event loop. A question seen
    // while the flag is still false was therefore asked before the caller had its answer.
    connect(&watch, &QTimer::timeout, this, [&] {
        if (QApplication::activeModalWidget() && !answered)
            askedBeforeTheAnswer = true;
    });
    watch.start();
    TestSupport::SeenBox box;
    // Set up before the press, since the question appears later, from the event loop, and has to
    // be answered there. "No" keeps the window open for the checks that follow.
    TestSupport::answerNextBox(&box, QStringLiteral("No"));
    exit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    answered = true;
    QVERIFY(!askedBeforeTheAnswer);
    // Only this wait lets the event loop run, so this is where the command starts and the question
    // appears.
    QTRY_VERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Exit"));
    QCOMPARE(box.text, QStringLiteral("A game is loaded.  Are you sure?"));
    QVERIFY(m_form->isVisible());

    // The check mark of Halt flips once, after the press has returned.
    QAccessibleInterface* halt =
        QAccessible::queryAccessibleInterface(control<QAction>(m_form.get(), "mnuDebugHalt"));
    halt->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!control<QAction>(m_form.get(), "mnuDebugHalt")->isChecked());
    // A second flip arriving late would set the mark again, so the state is read once more after
    // giving it time to come.
    QTest::qWait(20);
    QVERIFY(!control<QAction>(m_form.get(), "mnuDebugHalt")->isChecked());
}

// Crosses three things that hold the window with three items to press, nine rows in all. An empty
// button marks the message box, which is closed by its first button instead of by name.
void AccessibilityTest::heldWindowTakesNoPress_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("item");
    const struct {
        const char* name;
        const char* opener;
        const char* button;
    } dialogs[] = {{"About", "mnuHelpAbout", "Command1"},
                   {"CD options", "mnuOpsCD", "SSCommand1"},
                   {"controls message", "mnuOpsCon", ""}};
    const struct {
        const char* name;
        const char* item;
    } items[] = {{"Load CD", "mnuFileLoad"}, {"Exit", "mnuFileExit"}, {"About", "mnuHelpAbout"}};
    for (const auto& dialog : dialogs) {
        for (const auto& item : items)
            QTest::addRow("%s open, %s", dialog.name, item.name)
                << dialog.opener << dialog.button << item.item;
    }
}

// While About, CD options or a message box holds the main window, a screen reader reads the
// window's items as not enabled, and pressing one runs nothing; once the dialog has closed, the
// item runs.
void AccessibilityTest::heldWindowTakesNoPress() {
    QFETCH(QString, opener);
    QFETCH(QString, button);
    QFETCH(QString, item);
    loadMainWindow();
    // What the commands pressed here change: the disc state, and the windows shown.
    const auto shown = [this] {
        // Takes a snapshot as one string, such as "No CD Loaded|About,Form1". The class names are
        // sorted because Qt promises no order for the top-level windows, and two snapshots must
        // compare equal when nothing has changed.
        QStringList windows;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                windows << QString::fromLatin1(window->metaObject()->className());
        }
        windows.sort();
        return panelText(m_form, 2) + QLatin1Char('|') + windows.join(QLatin1Char(','));
    };
    QAccessibleInterface* node =
        QAccessible::queryAccessibleInterface(control<QAction>(m_form, qPrintable(item)));
    QVERIFY(node && node->actionInterface());
    // Hides the keyboard helper of the same name: in this test a press goes through the
    // accessibility interface.
    const auto press = [node] {
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };

    // While the dialog holds the window: what the press changed, and how the item read.
    QString held;
    QString heldAfterPress;
    bool readAsDisabled = false;
    // The order matters. The snapshot comes before the press, the posted events are delivered so
    // that a command the press had queued would show, and the item's state is read before the
    // click that closes the dialog and releases the window.
    const auto whileHeld = [&](QWidget* dialog) {
        held = shown();
        press();
        QCoreApplication::sendPostedEvents();
        heldAfterPress = shown();
        readAsDisabled = node->state().disabled;
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QTest::mouseClick(box ? box->buttons().constFirst()
                              : control<QPushButton>(dialog, qPrintable(button)),
                          Qt::LeftButton);
    };
    // The two kinds need different handling: the message box keeps trigger() from returning, so
    // its checks run from a timer, while About and CD options are open when trigger() returns and
    // are checked directly.
    if (button.isEmpty()) {
        // A message box holds the window from inside its own event loop.
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                box && box->isVisible()) {
                poll.stop();
                whileHeld(box);
            }
        });
        poll.start();
        control<QAction>(m_form, qPrintable(opener))->trigger();
    } else {
        control<QAction>(m_form, qPrintable(opener))->trigger();
        QVERIFY(QApplication::activeModalWidget());
        whileHeld(QApplication::activeModalWidget());
    }
    // A snapshot always contains its dividing bar, so an empty string here means that the checks
    // under the dialog never ran.
    QVERIFY(!held.isEmpty());
    QCOMPARE(heldAfterPress, held);
    QVERIFY(readAsDisabled);

    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The item must work again, or a press that never does anything would pass the first half.
    // Load CD changes the disc state, and the other two change the windows shown.
    const QString released = shown();
    QVERIFY(!node->state().disabled);
    press();
    QTRY_VERIFY(shown() != released);
}

// The Load CD row presses the very command whose error box is open; the other two press commands
// that would end the program or open a window.
void AccessibilityTest::loadErrorBoxHoldsTheWindow_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("Load CD") << QStringLiteral("mnuFileLoad");
    QTest::newRow("Exit") << QStringLiteral("mnuFileExit");
    QTest::newRow("About") << QStringLiteral("mnuHelpAbout");
}

// Load CD's error box holds the main window as every box does, though the command that shows it
// is still under way: a screen reader reads the window's items as not enabled, and a press of
// one runs nothing, neither under the box nor once the box has been answered.
void AccessibilityTest::loadErrorBoxHoldsTheWindow() {
    QFETCH(QString, item);
    loadMainWindow();
    // Points the program at a folder that is not there, so that Load CD fails and shows its error
    // box.
    m_form->setCDPath(QDir::current().filePath(QStringLiteral("no such disc/")));
    QAccessibleInterface* node =
        QAccessible::queryAccessibleInterface(control<QAction>(m_form, qPrintable(item)));
    QVERIFY(node && node->actionInterface());

    int boxes = 0;
    bool readAsDisabled = false;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box can stay the modal one for another tick after its click, so it is marked when
        // answered and not counted twice.
        if (!box || !box->isVisible() || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        // Only the first box gets the press. The timer keeps running, so if the press led to a
        // second box, that one would be counted and closed too, and the test would fail on the
        // count instead of hanging.
        if (++boxes == 1) {
            node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QCoreApplication::sendPostedEvents();
            readAsDisabled = node->state().disabled;
        }
        QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
    });
    poll.start();
    control<QAction>(m_form, "mnuFileLoad")->trigger();
    // Whatever the press left for later runs from the event queue once the command has ended.
    bool drained = false;
    // Posted events of one thread are delivered in the order they were posted, so once this call
    // has run, anything the press queued earlier has run as well. Without it the checks could pass
    // simply by coming too early.
    QMetaObject::invokeMethod(
        this, [&drained] { drained = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(drained);
    poll.stop();

    QVERIFY(readAsDisabled);
    // One box and, below, one "Searching CD..." line show that Load CD ran once; the visible
    // window rules out Exit, and the missing About window rules out About.
    QCOMPARE(boxes, 1);
    QVERIFY2(m_form->isVisible(), "the program ended");
    QVERIFY(!openWindow<About>());
    QCOMPARE(TestSupport::readPane(control<ConsolePane>(m_form.get(), "Text1"))
                 .count(QStringLiteral("Searching CD...")),
             1);
}

// Shows the window without loading it, so the pane holds these three lines and no start-up report.
// Returns null if the window never appears, which callers must check. The later lines put their
// break in front, so the text ends without one.
ConsolePane* AccessibilityTest::threeLinePane() {
    m_form->show();
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        return nullptr;
    m_form->ConsoleWrite(QStringLiteral("Init..."), StatusAppend);
    m_form->ConsoleWrite(QStringLiteral("SCU communication -->GO"), StatusNewLine);
    m_form->ConsoleWrite(QStringLiteral("Sound...done"), StatusNewLine);
    return control<ConsolePane>(m_form.get(), "Text2");
}

// Each row asks for the piece at, before or after an offset and gives the offset where it must
// start. The lines start at 0, 8 and 32, the first two being 7 and 23 characters long with one
// break after each.
void AccessibilityTest::paneTextPieces_data() {
    QTest::addColumn<int>("boundary");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("start");

    // The reader's text: "Init...\nSCU communication -->GO\nSound...done".
    QTest::newRow("character") << int(QAccessible::CharBoundary) << "at" << 8 << "S" << 8;
    // The break counts as one character at offset 7, although the pane keeps two there.
    QTest::newRow("character before") << int(QAccessible::CharBoundary) << "before" << 8 << "\n" << 7;
    QTest::newRow("character after") << int(QAccessible::CharBoundary) << "after" << 8 << "C" << 9;
    QTest::newRow("word") << int(QAccessible::WordBoundary) << "at" << 14 << "communication" << 12;
    // Offset 14 lies inside "communication", which starts at 12; the piece before it runs from 8
    // to 12 and so takes in the space after the word.
    QTest::newRow("word before") << int(QAccessible::WordBoundary) << "before" << 14 << "SCU " << 8;
    QTest::newRow("line") << int(QAccessible::LineBoundary) << "at" << 10 << "SCU communication -->GO" << 8;
    // A line is given without its break: the first one ends at 7, not at 8.
    QTest::newRow("line before") << int(QAccessible::LineBoundary) << "before" << 10 << "Init..." << 0;
    QTest::newRow("line after") << int(QAccessible::LineBoundary) << "after" << 10 << "Sound...done" << 32;
    // Offset 7 is the break itself and still belongs to the first line, so the line after it is
    // the second.
    QTest::newRow("line after the first")
        << int(QAccessible::LineBoundary) << "after" << 7 << "SCU communication -->GO" << 8;
    QTest::newRow("paragraph") << int(QAccessible::ParagraphBoundary) << "at" << 40 << "Sound...done" << 32;
    QTest::newRow("whole text") << int(QAccessible::NoBoundary) << "at" << 3
                                << "Init...\nSCU communication -->GO\nSound...done" << 0;
}

// A screen reader moves through a pane by character, word and line, as through a text box.
void AccessibilityTest::paneTextPieces() {
    QFETCH(int, boundary);
    QFETCH(QString, where);
    QFETCH(int, offset);
    QFETCH(QString, piece);
    QFETCH(int, start);

    ConsolePane* pane = threeLinePane();
    QVERIFY(pane);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(pane)->textInterface();
    const auto type = static_cast<QAccessible::TextBoundaryType>(boundary);
    // Both start at -1, which no row expects, so a call that leaves them unset fails.
    int from = -1;
    int to = -1;
    // Any word other than "at" or "before" is read as "after".
    const QString read = where == QLatin1String("at")       ? text->textAtOffset(offset, type, &from, &to)
                         : where == QLatin1String("before") ? text->textBeforeOffset(offset, type, &from, &to)
                                                            : text->textAfterOffset(offset, type, &from, &to);
    QCOMPARE(read, piece);
    QCOMPARE(from, start);
    // The end is the offset just past the piece: "communication" starts at 12, has 13 characters
    // and ends at 25.
    QCOMPARE(to, start + piece.size());
}

void AccessibilityTest::paneCaretAndSelection() {
    ConsolePane* pane = threeLinePane();
    QVERIFY(pane);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(pane)->textInterface();
    // The count is 7 + 1 + 23 + 1 + 12 = 44, each break taken as one character. The caret stands
    // at the end, where the last write left it.
    QCOMPARE(text->characterCount(), 44);
    QCOMPARE(text->cursorPosition(), 44);
    QCOMPARE(text->selectionCount(), 0);

    // The reader's offset 8 is the first character of the second line, after CR LF in the pane.
    text->setCursorPosition(8);
    // One break lies before this place and the pane stores it as two characters, so the reader's 8
    // becomes the pane's 9. The caret is set through one side and read through the other to test
    // that conversion.
    QCOMPARE(pane->caretPosition(), 9);
    text->setSelection(0, 8, 11);
    // The end is exclusive: 8 to 11 covers three characters.
    QCOMPARE(pane->selectedText(), QStringLiteral("SCU"));
    int start = 0;
    int end = 0;
    // Read back, the selection must be in the reader's offsets again, not in the pane's, which are
    // one higher on this line.
    text->selection(0, &start, &end);
    QCOMPARE(start, 8);
    QCOMPARE(end, 11);
    QCOMPARE(text->selectionCount(), 1);
    // Character rectangles are in screen coordinates, so the pane's area is moved to the screen
    // before the two are compared.
    QVERIFY(
        text->characterRect(8).intersects(QRect(pane->viewport()->mapToGlobal(QPoint(0, 0)), pane->size())));
    // Goes from offset to place and back. The centre is used because a point on the edge could
    // belong to either neighbour.
    QCOMPARE(text->offsetAtPoint(text->characterRect(9).center()), 9);
}

// Supplies a main() that creates the QApplication which the widgets and the accessibility
// interfaces need. The moc output is included after it because the test class is declared in this
// source and not in a header.
QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
