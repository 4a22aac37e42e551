#pragma once

#include <QMargins>

#include <optional>

class QWidget;

// What Palvo's windows need of the desktop's window system beyond what Qt tells it by itself:
// that a window belongs to another, and the frame a window will get before it is shown. How to
// ask differs between window systems; the one in use is picked by the name of Qt's platform.
// Where nothing is known of the window system, it is told nothing and asked nothing.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // The window system that Qt's platform runs on.
    static WindowSystem& current();

    // Tells the window system that the shown window belongs to owner, so that it stays above
    // owner, yet keeps the look and the task bar button of its own kind. Qt tells the window's
    // transient parent, which Wayland compositors take as its owner; X11 window managers are told
    // it only for dialogs.
    virtual void setOwner(QWidget* window, QWidget* owner);

    // The frame that the window manager will put round the window, asked before the window is
    // mapped, so that it can be placed by its outer size at once; none when it cannot be told.
    virtual std::optional<QMargins> frameBeforeMapping(QWidget* window);
};
