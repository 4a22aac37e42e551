#include "ui/menus/CommandGate.h"

#include "ui/menus/HeldInput.h"

#include <QAction>
#include <QWidget>

#include <utility>

CommandGate::CommandGate(QWidget* window, std::function<bool()> held, std::function<bool()> busy)
    : QObject(window), m_window(window), m_held(std::move(held)), m_busy(std::move(busy)) {
    setObjectName(QStringLiteral("commandGate"));
}

CommandGate* CommandGate::of(QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (auto* gate = widget->findChild<CommandGate*>(QString(), Qt::FindDirectChildrenOnly))
            return gate;
    }
    return nullptr;
}

// A box shown by a command that waits holds the window as any box does: nothing is chosen
// under it, not even for later.
CommandGate::Admission CommandGate::admission() const {
    if (m_held())
        return Admission::Refused;
    if (m_busy())
        return Admission::AfterTheCommandUnderWay;
    return Admission::Now;
}

void CommandGate::guard(QAction* item, std::function<void()> command) {
    connect(item, &QAction::triggered, this, [this, item, command = std::move(command)] {
        if (!admitsNow(item))
            return;
        {
            // What the user does while the command runs is handed on once it has ended.
            const HeldInput meanwhile;
            command();
        }
        chooseAgainWhatCameMeanwhile();
    });
}

void CommandGate::choose(QAction* item) {
    if (admitsNow(item))
        item->trigger();
}

// Whether item's command may run now; one chosen while a command is under way is kept for later.
bool CommandGate::admitsNow(QAction* item) {
    switch (admission()) {
    case Admission::Refused:
        return false;
    case Admission::AfterTheCommandUnderWay:
        m_chosenMeanwhile.append(item);
        return false;
    case Admission::Now:
        break;
    }
    return true;
}

bool CommandGate::admitsClose() {
    switch (admission()) {
    case Admission::Refused:
        return false;
    case Admission::AfterTheCommandUnderWay:
        m_closeMeanwhile = true;
        return false;
    case Admission::Now:
        break;
    }
    return true;
}

// What was chosen while a command was under way (the accessibility bus delivers choices while
// the window waits) is chosen again, in its order, and runs if the window then takes it and its
// item is still enabled; a close request waits the same way.
void CommandGate::chooseAgainWhatCameMeanwhile() {
    for (const QPointer<QAction>& chosen : std::exchange(m_chosenMeanwhile, {}))
        QMetaObject::invokeMethod(
            this,
            [this, chosen] {
                if (chosen)
                    choose(chosen);
            },
            Qt::QueuedConnection);
    if (std::exchange(m_closeMeanwhile, false))
        QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
}
