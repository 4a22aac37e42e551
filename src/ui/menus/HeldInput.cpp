#include "ui/menus/HeldInput.h"

#include <QApplication>
#include <QEvent>

namespace {
// What the user does to the program. Pointer moves, hovering and paints are not among them:
// they change nothing, and the window shows them while it waits.
bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}
} // namespace

HeldInput::HeldInput() {
    QCoreApplication::instance()->installEventFilter(this);
}

HeldInput::~HeldInput() {
    QCoreApplication::instance()->removeEventFilter(this);
    for (Held& held : m_held) {
        if (held.receiver)
            QCoreApplication::postEvent(held.receiver, held.event.release());
    }
}

// An event is held where it first arrives, at the window or straight at a widget, so that it is
// handed on from there and takes the way it would have taken. A key is handed on as one from the
// program, which Qt matches against the shortcuts when it reaches its widget, as it would a key
// pressed then: Ctrl+R pressed during Play runs Reset once Play has ended and offers it.
bool HeldInput::eventFilter(QObject* receiver, QEvent* event) {
    if (!isInput(event->type()) || QApplication::activeModalWidget())
        return false;
    m_held.push_back(Held{receiver, std::unique_ptr<QEvent>(event->clone())});
    return true;
}
