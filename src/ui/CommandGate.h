#pragma once

class QAction;
class QWidget;

// The one place that decides whether a window takes a command now. Every route by which a
// command of the window can be chosen asks it: its menus and shortcuts, a request to close it,
// and a press of one of its menu items through the accessibility bus.
class CommandGate {
public:
    enum class Admission {
        // The command runs now.
        Now,
        // The window is busy with a command that waits; the chosen one runs once that has ended.
        AfterTheCommandUnderWay,
        // A dialog or a message box holds the window: the command does not run at all.
        Refused,
    };

    // The gate of the window that widget belongs to, if that window has one: a menu opens in a
    // window of its own, and belongs to the window of its menu bar.
    static CommandGate* of(QWidget* widget);

    virtual Admission admission() const = 0;
    // Chooses item as a user does, through the gate.
    virtual void choose(QAction* item) = 0;

protected:
    ~CommandGate() = default;
};
