#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QWidget;

// The one place that decides whether a window takes a command now. Every route by which a
// command of the window can be chosen asks it: its menus and shortcuts, a request to close it,
// and a press of one of its menu items through the accessibility bus. A dialog or a message box
// that holds the window comes first: then nothing runs. Next, a command that waits (for a disc
// that is slow to answer): what is chosen meanwhile runs, in its order, once it has ended.
class CommandGate : public QObject {
    Q_OBJECT
public:
    enum class Admission {
        Now,
        AfterTheCommandUnderWay,
        Refused,
    };

    // held tells whether a dialog or a message box holds window; busy whether a command of the
    // window is under way.
    CommandGate(QWidget* window, std::function<bool()> held, std::function<bool()> busy);

    // The gate of the window that widget belongs to, if that window has one: a menu opens in a
    // window of its own, and belongs to the window of its menu bar.
    static CommandGate* of(QWidget* widget);

    Admission admission() const;
    // Makes choosing item run command, through the gate.
    void guard(QAction* item, std::function<void()> command);
    // Chooses item as a user does, through the gate.
    void choose(QAction* item);
    // Whether a request to close the window may close it now; one that comes while a command
    // waits closes it once the command has ended.
    bool admitsClose();

private:
    bool admitsNow(QAction* item);
    void chooseAgainWhatCameMeanwhile();

    QWidget* m_window;
    std::function<bool()> m_held;
    std::function<bool()> m_busy;
    QList<QPointer<QAction>> m_chosenMeanwhile;
    bool m_closeMeanwhile = false;
};
