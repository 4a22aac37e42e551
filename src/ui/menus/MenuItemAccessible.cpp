#include "ui/menus/MenuItemAccessible.h"

#include "ui/menus/CommandGate.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>

namespace {
// The menu or menu bar that shows the action as one of its items.
QWidget* menuShowing(QAction* action) {
    for (QObject* shown : action->associatedObjects()) {
        auto* widget = qobject_cast<QWidget*>(shown);
        if ((qobject_cast<QMenu*>(widget) || qobject_cast<QMenuBar*>(widget)) &&
            widget->actions().contains(action))
            return widget;
    }
    return nullptr;
}

QAccessibleInterface* menuItemInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("QAction")) {
        auto* action = static_cast<QAction*>(object);
        if (QWidget* owner = menuShowing(action))
            return new MenuItemAccessible(owner, action);
    }
    return nullptr;
}

// A caption as it is read: the marks of the access key left out, "&&" read as "&".
QString withoutAccessKeyMarks(const QString& caption) {
    QString read;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && ++i == caption.size())
            break;
        read += caption.at(i);
    }
    return read;
}
} // namespace

MenuItemAccessible::MenuItemAccessible(QWidget* owner, QAction* action) : m_owner(owner), m_action(action) {}

void MenuItemAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(menuItemInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

bool MenuItemAccessible::isValid() const {
    return m_owner && m_action;
}

QObject* MenuItemAccessible::object() const {
    return m_action;
}

QWindow* MenuItemAccessible::window() const {
    // A menu that has not been opened yet has no window of its own; it opens over its parent's.
    for (QWidget* widget = m_owner; widget; widget = widget->parentWidget()) {
        if (QWindow* handle = widget->windowHandle())
            return handle;
    }
    return nullptr;
}

QAccessibleInterface* MenuItemAccessible::parent() const {
    return QAccessible::queryAccessibleInterface(m_owner);
}

QAccessibleInterface* MenuItemAccessible::child(int index) const {
    return index == 0 && m_action->menu() ? QAccessible::queryAccessibleInterface(m_action->menu()) : nullptr;
}

int MenuItemAccessible::childCount() const {
    return m_action->menu() ? 1 : 0;
}

int MenuItemAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return child && child->object() == m_action->menu() ? 0 : -1;
}

QAccessibleInterface* MenuItemAccessible::childAt(int x, int y) const {
    QAccessibleInterface* menu = child(0);
    return menu && menu->rect().contains(x, y) ? menu : nullptr;
}

QString MenuItemAccessible::text(QAccessible::Text kind) const {
    switch (kind) {
    case QAccessible::Name:
        return withoutAccessKeyMarks(m_action->text());
    case QAccessible::Accelerator:
        return (m_action->shortcut().isEmpty() ? QKeySequence::mnemonic(m_action->text())
                                               : m_action->shortcut())
            .toString(QKeySequence::NativeText);
    default:
        return {};
    }
}

void MenuItemAccessible::setText(QAccessible::Text, const QString&) {}

QRect MenuItemAccessible::rect() const {
    QRect place;
    if (auto* bar = qobject_cast<QMenuBar*>(m_owner))
        place = bar->actionGeometry(m_action);
    else if (auto* menu = qobject_cast<QMenu*>(m_owner))
        place = menu->actionGeometry(m_action);
    return place.translated(m_owner->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role MenuItemAccessible::role() const {
    return m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QAccessible::State MenuItemAccessible::state() const {
    QAccessible::State state;
    state.invisible = !m_owner->isVisible() || !m_action->isVisible();
    if (auto* bar = qobject_cast<QMenuBar*>(m_owner))
        state.focused = bar->activeAction() == m_action;
    else if (auto* menu = qobject_cast<QMenu*>(m_owner))
        state.focused = menu->activeAction() == m_action;
    state.hotTracked = m_owner->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, m_owner);
    state.disabled = m_action->isSeparator() || !m_action->isEnabled() || refused();
    state.checkable = m_action->isCheckable();
    state.checked = m_action->isChecked();
    return state;
}

void* MenuItemAccessible::interface_cast(QAccessible::InterfaceType type) {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList MenuItemAccessible::actionNames() const {
    if (m_action->isSeparator())
        return {};
    return {m_action->menu() ? showMenuAction() : pressAction()};
}

// A window held by a dialog takes no command: its items cannot be pressed, and say so.
bool MenuItemAccessible::refused() const {
    const CommandGate* gate = CommandGate::of(m_owner);
    return gate && gate->admission() == CommandGate::Admission::Refused;
}

void MenuItemAccessible::doAction(const QString& actionName) {
    if (!m_action->isEnabled() || refused())
        return;
    if (actionName == pressAction()) {
        // The caller has its answer before the command runs: the command waits in the event loop,
        // which then runs it whole, its steps in their order, as it runs a chosen menu item. A
        // message box that the command opens no longer holds the caller. The item is chosen
        // through its window's gate, which may have closed meanwhile.
        QMetaObject::invokeMethod(
            m_action,
            [owner = m_owner, action = m_action] {
                if (CommandGate* gate = CommandGate::of(owner))
                    gate->choose(action);
                else
                    action->trigger();
            },
            Qt::QueuedConnection);
    } else if (actionName == showMenuAction() && m_action->menu()) {
        if (m_action->menu()->isVisible())
            m_action->menu()->hide();
        else if (auto* bar = qobject_cast<QMenuBar*>(m_owner))
            bar->setActiveAction(m_action);
        else if (auto* menu = qobject_cast<QMenu*>(m_owner))
            menu->setActiveAction(m_action);
    }
}

QStringList MenuItemAccessible::keyBindingsForAction(const QString&) const {
    return {};
}
