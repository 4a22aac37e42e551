#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QEvent;

// What the user does while a command of the window runs. A disc command waits for the disc
// with the event loop turning, so that the window paints and the desktop's requests are
// answered; the user's keys, clicks, wheel turns, shortcuts and context menus that come
// meanwhile are kept instead, and handed on in their order once the command has ended: none
// runs inside the command and none is lost. A message box that the command shows takes its
// own input as usual. A close request is not input: the window's gate keeps it.
class HeldInput : public QObject {
public:
    // Holds input from now on, for as long as this lives.
    HeldInput();
    // Hands what was held to its receivers that still exist, in the order it came.
    ~HeldInput() override;
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Held> m_held;
};
