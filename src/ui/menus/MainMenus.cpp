/*
 * Builds the window's menus from a constant table and later switches the disc items as the disc
 * state changes. The constructor walks the table, and addItem turns each entry into an action. The
 * entry's name becomes both the action's object name and its key in m_items, through which
 * showDiscState and item() find it again. A name in the table must therefore be unique, and the
 * names that showDiscState uses must stay the same in both places.
 */
#include "ui/menus/MainMenus.h"

#include "ui/menus/MenuItemAccessible.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {
// Checked also means enabled, and it is the only value that makes an item checkable.
enum class AtStart { Enabled, Disabled, Checked };

// An item of a menu; the caption "-" makes a separator.
struct Item {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
    AtStart atStart;
};

// The list does not own its items: it refers to an array that lives as long as the Menu it
// initialises. A Menu that is assigned a braced list later would be left referring to an array
// that is gone.
struct Menu {
    const char* name;
    const char* caption;
    std::initializer_list<Item> items;
};

// Stands before the table because the table copies it at start-up, and the objects of one source
// file are initialised in the order of their definitions.
const QKeySequence none;
const AtStart on = AtStart::Enabled;
const AtStart off = AtStart::Disabled;

// Every menu ends with a separator line.
const Menu menus[] = {
    {"mnuFile",
     "&File",
     {{"mnuFileLoad", "&Load CD", QKeySequence(Qt::CTRL | Qt::Key_L), on},
      {"mnuFileULoad", "&Unload", none, off},
      {"mnuFileSep", "-", none, on},
      {"mnuFileLState", "Loa&d State", none, off},
      {"mnuFileSState", "S&ave State", none, off},
      {"mnuFileSep2", "-", none, on},
      {"mnuFilePlay", "&Play", none, off},
      {"mnuFilePause", "Pau&se", none, off},
      {"mnuFileReset", "&Reset", QKeySequence(Qt::CTRL | Qt::Key_R), off},
      {"mnuFileSep3", "-", none, on},
      {"mnuFileExit", "E&xit", none, on},
      {"mnuFileSep4", "-", none, on}}},
    {"mnuOps",
     "&Options",
     {{"mnuOpsGame", "&Game", none, on},
      {"mnuOpsCon", "&Control", none, on},
      {"mnuOpsVid", "&Video", none, on},
      {"mnuOpsSnd", "&Sound", none, on},
      {"mnuOpsCD", "C&D-Rom", none, on},
      {"mnuOpsSep", "-", none, on}}},
    {"mnuDebug",
     "&Debug",
     {{"mnuDebugStart", "&Opcode History", none, off},
      {"mnuDebugBar", "-", none, on},
      {"mnuDebugHalt", "&Halt on unknown opcodes...", none, AtStart::Checked},
      {"mnuDebugSep", "-", none, on}}},
    {"mnuHelp",
     "&Help",
     {{"mnuHelpMe", "&Contents", QKeySequence(Qt::Key_F1), off},
      {"mnuHelpRM", "&ReadMe", none, on},
      {"mnuHelpFAQ", "FA&Q", none, on},
      {"mnuHelpCL", "Compatibility &List", none, on},
      {"mnuHelpSep", "-", none, on},
      {"mnuHelpAbout", "&About Palvo...", none, on},
      {"mnuHelpSep2", "-", none, on}}},
};

QAction* addItem(QMenu* menu, const Item& item) {
    const QString caption = QString::fromLatin1(item.caption);
    QAction* action = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    // Set before separators return, so that they can be found by name too.
    action->setObjectName(QLatin1String(item.name));
    if (action->isSeparator())
        return action;
    action->setShortcut(item.shortcut);
    // Checked passes this test as well, so "mnuDebugHalt" starts both enabled and checked.
    action->setEnabled(item.atStart != AtStart::Disabled);
    // The check mark is the item's own state: choosing the item shows or hides it.
    action->setCheckable(item.atStart == AtStart::Checked);
    action->setChecked(item.atStart == AtStart::Checked);
    return action;
}
} // namespace

MainMenus::MainMenus(QMainWindow& window) {
    // Comes before the first action is made, so that a screen reader asking early already gets
    // this interface.
    MenuItemAccessible::install();
    for (const Menu& menu : menus) {
        QMenu* shown = window.menuBar()->addMenu(QString::fromLatin1(menu.caption));
        shown->setObjectName(QLatin1String(menu.name));
        // Keep the trailing separator visible.
        shown->setSeparatorsCollapsible(false);
        // The hash holds plain pointers; each action belongs to the menu that made it. A repeated
        // name would replace the earlier entry.
        for (const Item& item : menu.items)
            m_items.insert(QLatin1String(item.name), addItem(shown, item));
    }
}

// NoDisc gives the same five states as the table does at start: Load enabled, the others not.
// DiscLoaded enables Unload and Play; Playing enables Unload, Pause and Reset. The operator []
// would add a null entry for an unknown name, so each name here needs its row in the table.
void MainMenus::showDiscState(DiscState state) {
    const bool noDisc = state == DiscState::NoDisc;
    const bool playing = state == DiscState::Playing;
    m_items[QStringLiteral("mnuFileLoad")]->setEnabled(noDisc);
    m_items[QStringLiteral("mnuFileULoad")]->setEnabled(!noDisc);
    m_items[QStringLiteral("mnuFilePlay")]->setEnabled(state == DiscState::DiscLoaded);
    m_items[QStringLiteral("mnuFilePause")]->setEnabled(playing);
    m_items[QStringLiteral("mnuFileReset")]->setEnabled(playing);
}
