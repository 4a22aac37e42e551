#pragma once

#include "disc/DiscState.h"

#include <QHash>
#include <QString>

class QAction;
class QMainWindow;

// The main window's four menus, File, Options, Debug and Help, built on its menu bar from one
// table of their items: name, caption with its access key, shortcut, and state at start. The
// window gives the items their commands; this is the one place that enables the five disc items
// for a disc state.
class MainMenus {
public:
    explicit MainMenus(QMainWindow& window);

    // The item of that name, or null when the menus have none.
    QAction* item(const QString& name) const { return m_items.value(name); }
    void showDiscState(DiscState state);

private:
    QHash<QString, QAction*> m_items;
};
