#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QAction;
class QWidget;

// What a screen reader finds in an item of a menu or of the menu bar: its caption, access key and
// shortcut, its state, and its one action, as Qt's own menu item shows them. Its Press action
// runs the item's command only once the screen reader has its answer: a command that opens a
// message box would otherwise hold the screen reader's call until the box is closed. While the
// window's gate refuses commands (a dialog holds the window), its items read as not enabled and
// cannot be pressed.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QWidget* owner, QAction* action);

    // Makes screen readers find this interface for every item of every menu.
    static void install();

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    bool refused() const;

    QPointer<QWidget> m_owner;
    QPointer<QAction> m_action;
};
