#pragma once

#include <QApplication>
#include <QLabel>
#include <QObject>
#include <QTimer>
#include <QtGlobal>

#include <memory>

class QComboBox;

// A window's control found by its name, as a user finds it by its place: the windows keep their
// controls to themselves. A control that is not there ends the test at once.
template <class T> T* control(const QObject* window, const char* name) {
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("%s has no control %s of the expected kind", qPrintable(window->objectName()), name);
    return found;
}

template <class T, class W> T* control(const std::unique_ptr<W>& window, const char* name) {
    return control<T>(window.get(), name);
}

// The visible top-level window of the given kind, such as a dialog that a command opened, or
// null when none is open.
template <class Window> Window* openWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<Window*>(window); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// Replaces the text of a field by typing, as the user does: select all, then type (or delete,
// for no text).
void retype(QWidget* field, const QString& text);

// The text of one of the main window's status bar panels, 1 to 3.
inline QString panelText(const QObject* window, int panel) {
    return control<QLabel>(window, qPrintable(QStringLiteral("SBarPanel%1").arg(panel)))->text();
}

template <class W> QString panelText(const std::unique_ptr<W>& window, int panel) {
    return panelText(window.get(), panel);
}

// Whether a key typed at the window reaches it, as it does unless a dialog of its own holds it.
// The window must be shown.
bool takesInput(QWidget* window);

// Clicks an item in the combo's drop-down list, as the user picks a drive.
void pick(QComboBox* combo, const QString& item);
