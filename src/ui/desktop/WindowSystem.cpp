/*
 * Chooses the implementation by Qt's platform name; the base class does nothing and reports the
 * frame as unknown.
 */
#include "ui/desktop/WindowSystem.h"

#include "ui/desktop/X11WindowSystem.h"

#include <QGuiApplication>

WindowSystem& WindowSystem::current() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Created on first use, then kept.
        static X11WindowSystem x11;
        return x11;
    }
    static WindowSystem other;
    return other;
}

void WindowSystem::setOwner(QWidget*, QWidget*) {}

std::optional<QMargins> WindowSystem::frameBeforeMapping(QWidget*) {
    return std::nullopt;
}
