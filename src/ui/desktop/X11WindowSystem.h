#pragma once

#include "ui/desktop/WindowSystem.h"

#include <memory>

struct xcb_connection_t;

// The X11 window system, told and asked through the properties and messages that window
// managers read (ICCCM and the freedesktop.org window manager hints).
class X11WindowSystem : public WindowSystem {
public:
    X11WindowSystem();
    ~X11WindowSystem() override;

    // Writes WM_TRANSIENT_FOR, which Qt writes only for dialogs and clears whenever it maps a
    // window of another kind: so it is written once the window is shown.
    void setOwner(QWidget* window, QWidget* owner) override;

    // Asks the window manager for the frame it would give the window (_NET_REQUEST_FRAME_EXTENTS)
    // and waits a moment for its answer; none when it does not offer that or does not answer.
    std::optional<QMargins> frameBeforeMapping(QWidget* window) override;

private:
    struct Connection;
    // A connection of its own, which alone reads the window manager's answer: Qt's connection
    // hands its events to Qt's event loop, which must not run in the middle of a command.
    Connection* answers();

    std::unique_ptr<Connection> m_answers;
};
