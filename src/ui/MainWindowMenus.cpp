/*
 * Builds the main window's menu bar. Each builder adds one menu to the window's QMenuBar, then
 * fills it from top to bottom, storing every entry and separator in a member of the face so that
 * other code can reach them later. createMenus calls the builders in bar order and afterwards goes
 * through the four menu pointers, so that loop has to stay behind the calls that set them. No
 * entry is connected to a command here; this code only sets names, captions, shortcuts and
 * starting states.
 */
#include "ui/MainWindowFace.h"

#include "ui/MenuItemAccessible.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

// The four menus of the main window, in the order of the menu bar.

namespace {
// Sets the caller's member through the reference and returns the same pointer. The menu owns the
// action, so the member must not be deleted and is valid only as long as the menu lives. Leaving
// out the shortcut passes an empty key sequence, which gives the item none.
QAction* addItem(QMenu* menu, QAction*& item, const char* name, const QString& caption, bool enabled,
                 const QKeySequence& shortcut = {}) {
    item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    item->setEnabled(enabled);
    item->setShortcut(shortcut);
    return item;
}

// Qt makes a separator as a QAction too, so it is stored and named like an item and has the same
// owner.
void addSeparator(QMenu* menu, QAction*& separator, const char* name) {
    separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
}
} // namespace

void MainWindowFace::createMenus(QMainWindow& window) {
    MenuItemAccessible::install();
    createFileMenu(window);
    createOptionsMenu(window);
    createDebugMenu(window);
    createHelpMenu(window);
    for (QMenu* menu : {mnuFile, mnuOps, mnuDebug, mnuHelp}) {
        // Every menu ends with a separator line, so keep the trailing one visible.
        menu->setSeparatorsCollapsible(false);
    }
}

void MainWindowFace::createFileMenu(QMainWindow& window) {
    mnuFile = window.menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    // The ampersand marks the letter that picks the entry while the menu is open. Letters are kept
    // distinct within a menu: L is taken here, so "Loa&d State" uses D. Ctrl+L works without
    // opening the menu.
    addItem(mnuFile, mnuFileLoad, "mnuFileLoad", QStringLiteral("&Load CD"), true,
            QKeySequence(Qt::CTRL | Qt::Key_L));
    addItem(mnuFile, mnuFileULoad, "mnuFileULoad", QStringLiteral("&Unload"), false);
    addSeparator(mnuFile, mnuFileSep, "mnuFileSep");
    addItem(mnuFile, mnuFileLState, "mnuFileLState", QStringLiteral("Loa&d State"), false);
    addItem(mnuFile, mnuFileSState, "mnuFileSState", QStringLiteral("S&ave State"), false);
    addSeparator(mnuFile, mnuFileSep2, "mnuFileSep2");
    addItem(mnuFile, mnuFilePlay, "mnuFilePlay", QStringLiteral("&Play"), false);
    addItem(mnuFile, mnuFilePause, "mnuFilePause", QStringLiteral("Pau&se"), false);
    // A disabled action ignores its shortcut as well, so Ctrl+R does nothing until this item is
    // enabled. The same holds for F1 in the help menu.
    addItem(mnuFile, mnuFileReset, "mnuFileReset", QStringLiteral("&Reset"), false,
            QKeySequence(Qt::CTRL | Qt::Key_R));
    addSeparator(mnuFile, mnuFileSep3, "mnuFileSep3");
    addItem(mnuFile, mnuFileExit, "mnuFileExit", QStringLiteral("E&xit"), true);
    addSeparator(mnuFile, mnuFileSep4, "mnuFileSep4");
}

void MainWindowFace::createOptionsMenu(QMainWindow& window) {
    mnuOps = window.menuBar()->addMenu(QStringLiteral("&Options"));
    mnuOps->setObjectName(QStringLiteral("mnuOps"));
    addItem(mnuOps, mnuOpsGame, "mnuOpsGame", QStringLiteral("&Game"), true);
    addItem(mnuOps, mnuOpsCon, "mnuOpsCon", QStringLiteral("&Control"), true);
    addItem(mnuOps, mnuOpsVid, "mnuOpsVid", QStringLiteral("&Video"), true);
    addItem(mnuOps, mnuOpsSnd, "mnuOpsSnd", QStringLiteral("&Sound"), true);
    addItem(mnuOps, mnuOpsCD, "mnuOpsCD", QStringLiteral("C&D-Rom"), true);
    addSeparator(mnuOps, mnuOpsSep, "mnuOpsSep");
}

void MainWindowFace::createDebugMenu(QMainWindow& window) {
    mnuDebug = window.menuBar()->addMenu(QStringLiteral("&Debug"));
    mnuDebug->setObjectName(QStringLiteral("mnuDebug"));
    addItem(mnuDebug, mnuDebugStart, "mnuDebugStart", QStringLiteral("&Opcode History"), false);
    addSeparator(mnuDebug, mnuDebugBar, "mnuDebugBar");
    addItem(mnuDebug, mnuDebugHalt, "mnuDebugHalt", QStringLiteral("&Halt on unknown opcodes..."), true);
    mnuDebugHalt->setCheckable(true);
    // The tick needs a checkable action, hence the order. Nothing can be connected to this new
    // action yet, so the toggled signal for the starting state goes unheard; code that depends on
    // the setting must read isChecked() at first.
    mnuDebugHalt->setChecked(true);
    addSeparator(mnuDebug, mnuDebugSep, "mnuDebugSep");
}

void MainWindowFace::createHelpMenu(QMainWindow& window) {
    mnuHelp = window.menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    addItem(mnuHelp, mnuHelpMe, "mnuHelpMe", QStringLiteral("&Contents"), false, QKeySequence(Qt::Key_F1));
    addItem(mnuHelp, mnuHelpRM, "mnuHelpRM", QStringLiteral("&ReadMe"), true);
    addItem(mnuHelp, mnuHelpFAQ, "mnuHelpFAQ", QStringLiteral("FA&Q"), true);
    addItem(mnuHelp, mnuHelpCL, "mnuHelpCL", QStringLiteral("Compatibility &List"), true);
    addSeparator(mnuHelp, mnuHelpSep, "mnuHelpSep");
    addItem(mnuHelp, mnuHelpAbout, "mnuHelpAbout", QStringLiteral("&About Palvo..."), true);
    addSeparator(mnuHelp, mnuHelpSep2, "mnuHelpSep2");
}
